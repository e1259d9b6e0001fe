// The notes window: its controls and focus, the notes action, and the printed page.
#include "main/goods/fwbxmr07.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/common/bas_common.h"
#include "platform/core/clock.h"
#include "platform/forms/controls.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/goods/notes_fixture.h"

namespace goods {
namespace {

// The main window as far as the notes window sees it: the part-code entry box, second in tab
// order.
// Stands in for the main window, as far as the notes window uses it.
class StandInMain : public forms::Form, public common::MainWindow {
 public:
  // txtCarName is added first so that txtBuCode is not the first stop. The focus test can then
  // tell a FocusPartCode call from the focus a new form starts with.
  explicit StandInMain(forms::Application& app) : forms::Form(app, "fWBxmr01") {
    Move(0, 0, 9000, 6000);
    Add<forms::TextBox>("txtCarName")->Move(100, 100, 2000, 300);
    txtBuCode = Add<forms::TextBox>("txtBuCode");
    txtBuCode->Move(100, 600, 2000, 300);
  }
  // The one override with an effect. The status of SetFocus is dropped, so a failed move shows up
  // only in the test that compares ActiveControl.
  void FocusPartCode() override { txtBuCode->SetFocus().IgnoreError(); }
  std::string LineCount() const override { return ""; }
  void SetLineCount(std::string_view) override {}
  void RefreshLines() override {}
  void mnuT_Honyaku_Click() override {}
  std::string VehicleSearchText(std::int16_t) const override { return ""; }

  forms::TextBox* txtBuCode = nullptr;
};

// Runs the notes window over a main window, a printer and a clock that the test controls. Open
// feeds it through the shared state, and a driver script does the user's part while the window is
// modal.
class NotesWindow : public NotesFixture {
 protected:
  void SetUp() override {
    NotesFixture::SetUp();
    b_->g.gstrVornDir = "C:\\VORN";
    b_->g.gstrKeyIni = "qrvornky.ini";
    b_->app = &app_;
    backend().SetPrinter(forms::PrinterInfo{"Office Laser", "drv", "LPT1"});
    RegisterScreens(b_->screens);
    // The main window is loaded, made known to the screens and shown before a notes window opens,
    // because the focus test expects that window to have moved the focus in it.
    main_ = app_.Load<StandInMain>("fWBxmr01").value();
    b_->screens.set_main_window(main_);
    ASSERT_TRUE(main_->Show(forms::kModeless).ok());
    // 2026-12-15 20:35 local time.
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 15;
    tm.tm_hour = 20;
    tm.tm_min = 35;
    // -1 lets mktime decide about summer time, so the printed hour stays 20 in whatever zone the
    // test runs.
    tm.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // The lambda returns the same moment at each call, which makes the date line of the printed
    // page comparable as fixed text.
    core::SetClock([when] { return when; });
  }
  // The clock is set through a free function and not through the fixture, so the fixed time has to
  // be taken out again before other tests run.
  void TearDown() override { core::SetClock({}); }
  // The cast is to a reference, so an application with another backend ends the test with
  // std::bad_cast instead of a null pointer.
  forms::HeadlessBackend& backend() {
    return dynamic_cast<forms::HeadlessBackend&>(app_.GetBackend());
  }
  // Opens the window on the given text and runs `script` while it is shown.
  void Open(const std::string& text, const std::string& number,
            std::function<void(forms::Form&)> script) {
    // The text and number go into the shared state before the load, since the window takes no such
    // arguments. The script is registered before Show, because a modal Show returns only after the
    // window has closed; the script therefore has to close it. A failed ASSERT leaves this helper
    // only, and the calling test goes on.
    b_->g.gstrTokkiText = text;
    b_->g.gstrCurBxmrBno = number;
    d_.OnModal("fWBxmr07", std::move(script));
    auto w = app_.Load<fWBxmr07>("fWBxmr07", *b_);
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(w.value()->Show(forms::kModal).ok());
  }

  // Declared before d_, which is built from it; members are initialised in the order of
  // declaration.
  forms::Application app_;
  forms::Driver d_{app_};
  StandInMain* main_ = nullptr;
};

// Checks the window as it stands when first shown, then that closing it unloads it.
TEST_F(NotesWindow, ControlsAndFocus) {
  Open("球　種　名　：Ｈ４\r\n", "1234567890AB", [&](forms::Form& f) {
    EXPECT_EQ(f.Caption(), "特記表示");
    EXPECT_EQ(f.ScaleWidth(), 9765);
    EXPECT_EQ(f.ScaleHeight(), 4875);
    EXPECT_EQ(f.FindAs<forms::Label>("lblBBango")->Caption(), "部品番号");
    // The twelve characters are split five, five and the rest: "1234567890AB" becomes
    // 12345-67890-AB.
    EXPECT_EQ(f.FindAs<forms::Label>("lblBBangoWt")->Caption(), "12345-67890-AB");
    auto* text = f.FindAs<forms::TextBox>("Text1");
    EXPECT_EQ(text->Text(), "球　種　名　：Ｈ４\r\n");
    EXPECT_TRUE(text->MultiLine());
    EXPECT_EQ(text->FontName(), "ＭＳ ゴシック");
    // Both buttons are called cmdOk and are told apart by index: 0 closes the window, 1 prints.
    EXPECT_EQ(f.FindAs<forms::CommandButton>("cmdOk", 0)->Caption(), "閉じる");
    EXPECT_EQ(f.FindAs<forms::CommandButton>("cmdOk", 1)->Caption(), "印  刷");
    std::vector<std::string> order;
    for (forms::Control* c : f.TabOrder()) order.push_back(c->Name());
    // The names cannot say which cmdOk comes first; the ActiveControl check that follows settles
    // that the focus starts on index 0, the closing button.
    EXPECT_EQ(order, (std::vector<std::string>{"cmdOk", "Text1", "cmdOk"}));
    EXPECT_EQ(f.ActiveControl(), f.Find("cmdOk", 0));
    // While the notes window is up, the main window's own focus already stands on the part-code
    // box, although txtCarName precedes it.
    EXPECT_EQ(main_->ActiveControl(), main_->Find("txtBuCode"));
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
  });
  // A closed window must be gone from the application's forms, not merely hidden.
  EXPECT_EQ(app_.Forms().Find("fWBxmr07"), nullptr);
}

// Five characters are too few for the hyphenated form, so the label stays empty. Printing still
// works: the page has its heading, with nothing after the part-number caption, and an empty text
// adds no line to it.
TEST_F(NotesWindow, ShortNumberLeavesThePartNumberEmpty) {
  Open("", "12345", [&](forms::Form& f) {
    EXPECT_EQ(f.FindAs<forms::Label>("lblBBangoWt")->Caption(), "");
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 1)).ok());
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
  });
  ASSERT_EQ(backend().PrintJobs().size(), 1u);
  const auto& lines = backend().PrintJobs()[0].pages.at(0).lines;
  ASSERT_EQ(lines.size(), 12u);  // the heading and nothing else
  // Index 9 is the tenth heading line. The twenty spaces are the left indent that the printed
  // notes lines have too.
  EXPECT_EQ(lines[9].text, std::string(20, ' ') + "部品番号：");
}

// Compares a whole page, font sizes included, because the gaps between notes are made of pairs of
// empty 3-point lines that the text alone would not tell from other blank lines.
TEST_F(NotesWindow, PrintedPage) {
  // The text holds the cases that matter for spacing: an ordinary line, a long one, a
  // continuation, an empty line and a last line without a line end. The fourteen spaces before "y"
  // match the caption 純正部番特記：, seven full-width characters at two columns each.
  const std::string text = "ＪＩＳ型式　：55B24R\r\n純正部番特記：" + std::string(60, 'x') +
                           "\r\n" + std::string(14, ' ') + "y\r\n\r\n" + std::string(73, '-');
  Open(text, "1111122222", [&](forms::Form& f) {
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 1)).ok());
    // Closes the form itself instead of clicking cmdOk 0, so this way out is exercised as well.
    EXPECT_TRUE(d_.Close(f).ok());
  });
  ASSERT_EQ(backend().PrintJobs().size(), 1u);
  const forms::PrintJob& job = backend().PrintJobs()[0];
  ASSERT_EQ(job.pages.size(), 1u);
  std::vector<std::pair<double, std::string>> got;
  for (const auto& l : job.pages[0].lines) {
    EXPECT_EQ(l.font_name, "ＭＳ ゴシック");
    got.emplace_back(l.font_size, l.text);
  }
  const std::string in(20, ' ');
  // The first twelve entries are the heading, the same twelve that an empty text prints. After
  // them a 3-point pair stands between two notes lines unless the second is a continuation: the
  // "y" line follows directly, while the empty line has a pair before and after it. No pair
  // precedes the first notes line or follows the last.
  const std::vector<std::pair<double, std::string>> want = {
      {11, ""},
      {11, ""},
      {11, std::string(87, ' ') + "26/12/15  20:35"},
      {8, ""},
      {8, ""},
      {11, std::string(40, ' ') + "＊＊＊　特記　＊＊＊"},
      {11, ""},
      {8, ""},
      {8, ""},
      {11, in + "部品番号：11111-22222"},
      {8, ""},
      {8, ""},
      {11, in + "ＪＩＳ型式　：55B24R"},
      {3, ""},
      {3, ""},
      {11, in + "純正部番特記：" + std::string(60, 'x')},
      {11, in + std::string(14, ' ') + "y"},  // a continuation line: no gap
      {3, ""},
      {3, ""},
      {11, in},  // the empty line gets its gap
      {3, ""},
      {3, ""},
      {11, in + std::string(73, '-')},  // the last line has no line end and is printed whole
  };
  EXPECT_EQ(got, want);
}

// Printing takes what the text box holds at that moment, while the shared text stays as it was.
TEST_F(NotesWindow, EditsArePrintedButNotKept) {
  Open("元の特記\r\n", "1111122222", [&](forms::Form& f) {
    EXPECT_TRUE(d_.Type(*f.Find("Text1"), "追記").ok());
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 1)).ok());
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
  });
  ASSERT_EQ(backend().PrintJobs().size(), 1u);
  const auto& lines = backend().PrintJobs()[0].pages[0].lines;
  // Index 12 is the first line after the twelve heading lines. A search is used because the place
  // where typed text lands within the line is not the point here.
  EXPECT_NE(lines[12].text.find("追記"), std::string::npos);
  // Reopens on whatever the shared state holds now; an edit written back by the first window would
  // appear in this box.
  Open(b_->g.gstrTokkiText, "1111122222", [&](forms::Form& f) {
    EXPECT_EQ(f.FindAs<forms::TextBox>("Text1")->Text(), "元の特記\r\n");
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
  });
}

TEST_F(NotesWindow, FailedPrintEndsTheJobAndSaysSo) {
  // Having no printer at all makes the print fail, while the click itself still has to return ok.
  backend().SetPrinter(std::nullopt);
  Open("特記\r\n", "1111122222", [&](forms::Form& f) {
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 1)).ok());
    EXPECT_NE(app_.Forms().Find("fWBxmr07"), nullptr);  // the window stays open
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
  });
  // Exactly one box is expected for the failed print, and closing the window afterwards must add
  // none.
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, kNotesPrintFailedText);
  EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [1]");
  // A printer that comes back prints a document of its own.
  backend().SetPrinter(forms::PrinterInfo{"Office Laser", "drv", "LPT1"});
  Open("特記\r\n", "1111122222", [&](forms::Form& f) {
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 1)).ok());
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
  });
  // One job in total: the failed attempt left none behind. Its thirteen lines are twelve of
  // heading and one of notes, so no lines of the failed attempt were carried over into this page.
  ASSERT_EQ(backend().PrintJobs().size(), 1u);
  EXPECT_EQ(backend().PrintJobs()[0].pages[0].lines[0].text, "");
  EXPECT_EQ(backend().PrintJobs()[0].pages[0].lines.size(), 13u);
}

// Goes through ShowNotes, which builds the text itself, instead of setting the shared text by hand
// as Open does.
TEST_F(NotesWindow, ShowNotesOpensTheWindowOrSaysWhy) {
  using B = recmgr::Blv01Record;
  Catalogue(
      "BLV_01.BTR", "Blv01Record",
      {Rec<B>({{B::kPARTSNO, "1000010"}, {B::kBXMRBNO, "1111122222"}, {B::kKYUNAME, "Ｈ４"}})});
  Line(1, "030", "1000010", "バルブ", "11111-22222");
  Line(2, "030", "1999999", "バルブ", "11111-22222");
  // Stored under the window's name before it loads, so that the window is expected to come up at
  // Top 720.
  common::WriteVornDirIni(*b_, "fWBxmr07", "top", "720");

  // Copied out while the script runs, because the form no longer exists once ShowNotes returns.
  std::string shown;
  double top = 0;
  d_.OnModal("fWBxmr07", [&](forms::Form& f) {
    shown = f.FindAs<forms::TextBox>("Text1")->Text();
    top = f.Top();
    EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
  });
  b_->g.gstrCurBxmrBno = "1111122222";
  ShowNotes(*b_, 1);
  EXPECT_EQ(b_->g.gintCurCid, 1);
  EXPECT_EQ(shown.substr(0, shown.find("\r\n")), "球　種　名　：Ｈ４");
  EXPECT_EQ(top, 720);
  EXPECT_TRUE(host_->boxes.empty());

  // The second line's part code is not in the catalogue: a box, and no window with the first
  // line's notes.
  ShowNotes(*b_, 2);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, kNotesNotBuiltText);
  EXPECT_EQ(b_->g.gstrTokkiText, "");
  EXPECT_EQ(app_.Forms().Find("fWBxmr07"), nullptr);
}

// A record the notes work table refuses is told, and no notes lacking it are shown or printed as
// if they were whole: neither the record refused first nor one refused after another was kept.
TEST_F(NotesWindow, ARefusedNotesRowIsToldAndNoPartialNotesAreShown) {
  using B = recmgr::Blv01Record;
  using C = recmgr::Chm01Record;
  using T = recmgr::Bat01Record;
  using S = recmgr::SyotbRecord;
  const auto bulb = [](const std::string& youto) {
    return Rec<B>({{B::kPARTSNO, "1000010"}, {B::kBXMRBNO, "1111122222"}, {B::kYOUTO, youto}});
  };
  // Here only HAIKIR varies. SHAKATA "ABC" equals the vehicle type code set before the loop.
  const auto other = [](const std::string& haikir) {
    return Rec<S>({{S::kSHAKATA, "ABC"},
                   {S::kSHOCODE, "010"},
                   {S::kPARTSNO, "5000010"},
                   {S::kBXMRBNO, "1111122222"},
                   {S::kENGINE, "EN1"},
                   {S::kHAIKIR, haikir},
                   {S::kSAIYO, "199001"},
                   {S::kHAISHI, "199912"},
                   {S::kVINFROM, "0000000"},
                   {S::kVINTO, "1234567"}});
  };
  // `table` is the work table whose INSERT is made to fail, and `refused` is the SQL condition for
  // it: "1" holds for each row, so the first one fails, while "NEW.RECID = 2" lets one row in and
  // fails the next.
  struct Case {
    const char* what;
    const char* file;
    const char* type;
    std::vector<std::string> records;
    const char* shocode;
    const char* parts_no;
    const char* table;
    const char* refused;
  };
  // Two kinds of goods fail at once and two after a first row was kept. The second sort would
  // leave partial notes if the rows already stored were taken for the whole.
  const Case cases[] = {
      {"bulbs, the second record",
       "BLV_01.BTR",
       "Blv01Record",
       {bulb("ヘッド"), bulb("フォグ")},
       "030",
       "1000010",
       "BLV_TBL_WK_TOKKI",
       "NEW.RECID = 2"},
      {"chemicals, the first record",
       "CHM_01.BTR",
       "Chm01Record",
       {Rec<C>({{C::kPARTSNO, "3000010"}, {C::kBXMRBNO, "1111122222"}, {C::kNISUGATA, "缶"}})},
       "070",
       "3000010",
       "CHM_TBL_WK_TOKKI",
       "1"},
      {"batteries, the first record",
       "BAT_01.BTR",
       "Bat01Record",
       {Rec<T>({{T::kPARTSNO, "2000010"}, {T::kBXMRBNO, "1111122222"}, {T::kJISKATA, "55B24R"}})},
       "090",
       "2000010",
       "BAT_TBL_WK_TOKKI",
       "1"},
      {"other goods, the second record",
       "SYOTB.BTR",
       "SyotbRecord",
       {other("1500"), other("2000")},
       "010",
       "5000010",
       "SHO_TBL",
       "NEW.RECID = 2"},
  };
  b_->g.gstrShakata = "ABC";
  b_->g.gstrCurBxmrBno = "1111122222";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy of the work database for each refusal.
    b_->g.gdbWork.Close();
    std::filesystem::remove(tmp_.At("C/VORN/BEX_1.MDB"));
    OpenCatalogueAndWorkCopy();
    Catalogue(c.file, c.type, c.records);
    Line(1, c.shocode, c.parts_no, "部品", "11111-22222");
    // Placed after the reopening, since it acts on the database that is open now.
    testsupport::FillTheDiskOnWrites(b_->g.gdbWork, c.table, "INSERT", c.refused);
    host_->boxes.clear();
    bool shown = false;
    // The script closes the window even though none should open, so a wrong opening ends as a
    // failed check on `shown`.
    d_.OnModal("fWBxmr07", [&](forms::Form& f) {
      shown = true;
      EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
    });

    ShowNotes(*b_, 1);
    std::vector<std::string> told;
    for (const auto& box : host_->boxes) told.push_back(box.text);
    // The order counts: first the cause, then that no notes could be built.
    EXPECT_EQ(told, (std::vector<std::string>{testsupport::kFullDiskBox, kNotesNotBuiltText}));
    EXPECT_FALSE(shown);
    EXPECT_EQ(b_->g.gstrTokkiText, "");
    EXPECT_TRUE(backend().PrintJobs().empty());
  }
}

// A goods file that cannot be read (damaged, taken away, its reads failing after the open) is
// told by its Windows path, and no notes are shown as if the line had none; so is the notes file
// of a record that names a note.
TEST_F(NotesWindow, AnUnreadableGoodsFileIsNamedAndNoNotesAreShown) {
  using B = recmgr::Blv01Record;
  using C = recmgr::Chm01Record;
  using T = recmgr::Bat01Record;
  using S = recmgr::SyotbRecord;
  using N = recmgr::TkextRecord;
  struct Catalogued {
    const char* file;
    const char* type;
    std::string record;
  };
  // Builds a record for the vehicle type "ABC"; `note` is the key under which the notes file is
  // searched, and blanks name no note.
  auto other = [](const char* parts_no, const char* note) {
    return Catalogued{"SYOTB.BTR", "SyotbRecord",
                      Rec<S>({{S::kSHAKATA, "ABC"},
                              {S::kPARTSNO, parts_no},
                              {S::kBXMRBNO, "1111122222"},
                              {S::kSAIYO, "199001"},
                              {S::kHAISHI, "199912"},
                              {S::kVINFROM, "0000000"},
                              {S::kVINTO, "1234567"},
                              {S::kTOKEXT, note}})};
  };
  // `file` is the one made unreadable and need not be the one holding the goods record, which is
  // why the catalogue is a list of its own.
  struct Kind {
    const char* file;  // the file that cannot be read
    std::vector<Catalogued> catalogue;
    const char* shocode;
    const char* parts_no;
    const char* shows = "";  // a text the whole file's notes show
  };
  // The last kind keeps SYOTB.BTR readable and damages TKEXT.BTR, reached through the note key
  // T001. The goods record is then found, and the failure comes one step later.
  const Kind kinds[] = {
      {"BLV_01.BTR",
       {{"BLV_01.BTR", "Blv01Record",
         Rec<B>({{B::kPARTSNO, "1000010"}, {B::kBXMRBNO, "1111122222"}, {B::kYOUTO, "ヘッド"}})}},
       "030",
       "1000010"},
      {"CHM_01.BTR",
       {{"CHM_01.BTR", "Chm01Record",
         Rec<C>({{C::kPARTSNO, "3000010"}, {C::kBXMRBNO, "1111122222"}, {C::kNISUGATA, "缶"}})}},
       "070",
       "3000010"},
      {"BAT_01.BTR",
       {{"BAT_01.BTR", "Bat01Record",
         Rec<T>({{T::kPARTSNO, "2000010"}, {T::kBXMRBNO, "1111122222"}, {T::kJISKATA, "55B24R"}})}},
       "090",
       "2000010"},
      {"SYOTB.BTR", {other("5000010", "    ")}, "010", "5000010"},
      {"TKEXT.BTR",
       {other("5000020", "T001"),
        {"TKEXT.BTR", "TkextRecord",
         Rec<N>({{N::kTOKEXT, "T001"}, {N::kTEXT1, "寒冷地仕様車を除く"}})}},
       "010",
       "5000020",
       "純正部番特記：寒冷地仕様車を除く"},
  };
  b_->g.gstrShakata = "ABC";
  b_->g.gstrCurBxmrBno = "1111122222";
  // The work database is kept across the kinds, so each gets a line number of its own.
  int cid = 0;
  for (const Kind& k : kinds) {
    for (const Catalogued& c : k.catalogue) Catalogue(c.file, c.type, {c.record});
    Line(++cid, k.shocode, k.parts_no, "部品", "11111-22222");
    const std::string rel = std::string("Q/BXMR/") + k.file;
    // The file's bytes are kept both to make the unreadable states from and to put it back
    // afterwards.
    const std::string whole = tmp_.Read(rel);
    bool shown = false;
    d_.OnModal("fWBxmr07", [&](forms::Form& f) {
      shown = true;
      EXPECT_TRUE(d_.Click(*f.Find("cmdOk", 0)).ok());
    });
    host_->boxes.clear();
    // The same line is shown with the file whole first. This proves that the data yields a window
    // and no box, so a missing window below is due to the file's state.
    ShowNotes(*b_, static_cast<std::int16_t>(cid));
    ASSERT_TRUE(shown) << k.file << " whole";
    ASSERT_TRUE(host_->boxes.empty()) << k.file << " whole";
    EXPECT_NE(b_->g.gstrTokkiText.find(k.shows), std::string::npos) << b_->g.gstrTokkiText;
    for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
      SCOPED_TRACE(std::string(k.file) + " " + state.what);
      // Each state starts with a new record manager, so that what the earlier reads left in the
      // old one has no part in this result.
      NewRecordManager();
      host_->boxes.clear();
      shown = false;
      {
        // Held in a variable for the whole block, so that its lifetime covers the ShowNotes call
        // and ends before the boxes are checked.
        const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
        ShowNotes(*b_, static_cast<std::int16_t>(cid));
      }
      std::vector<std::string> told;
      for (const auto& box : host_->boxes) told.push_back(box.text);
      // The box is expected to name the Windows path under Q:\BXMR, not the path of the test's
      // temporary directory.
      EXPECT_EQ(told, (std::vector<std::string>{
                          testsupport::ToldBox(state, "Q:\\BXMR\\" + std::string(k.file)),
                          kNotesNotBuiltText}));
      EXPECT_FALSE(shown);
      EXPECT_EQ(b_->g.gstrTokkiText, "");
    }
    // Puts the whole file back before the next kind runs.
    tmp_.Write(rel, whole);
  }
}

}  // namespace
}  // namespace goods
