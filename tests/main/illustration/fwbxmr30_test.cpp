// The viewer fWBxmr30 through the scripted driver on the headless back end: opening, the
// current reference, picking by key and mouse, paging, printing, the layout, the colour
// schemes, and the picks into the estimate.
#include "main/illustration/fwbxmr30.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/illustration/bas_wbxmr30.h"
#include "platform/core/clock.h"
#include "platform/forms/controls.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "platform/imagewin/imagewin.h"
#include "tests/main/illustration/illust_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/in_a_child.h"

namespace illustration {
namespace {

// The attributes of scheme 0: plain, picked, current, picked and current.
constexpr int kPlain = 1 * 256, kPicked = 5 * 256, kCurrent = 6 * 256, kBoth = 4 * 256;

// Stands in for the main window, as far as the viewer uses it.
class StandInMain : public forms::Form, public common::MainWindow {
 public:
  explicit StandInMain(forms::Application& app) : forms::Form(app, "fWBxmr01") {
    Move(0, 0, 9000, 6000);
    txtBuCode = Add<forms::TextBox>("txtBuCode");
    txtBuCode->Move(100, 600, 2000, 300);
  }
  void FocusPartCode() override { txtBuCode->SetFocus().IgnoreError(); }
  std::string LineCount() const override { return count; }
  void SetLineCount(std::string_view c) override { count = std::string(c); }
  void RefreshLines() override { ++refreshes; }
  void mnuT_Honyaku_Click() override { ++translations; }
  std::string VehicleSearchText(std::int16_t) const override { return ""; }
  bool TakesPartCodes() const override { return takes_part_codes; }

  forms::TextBox* txtBuCode = nullptr;
  bool takes_part_codes = true;
  std::string count;
  int refreshes = 0;
  int translations = 0;
};

class Viewer : public IllustFixture {
 protected:
  void SetUp() override {
    IllustFixture::SetUp();
    b_->app = &app_;
    RegisterScreens(b_->screens);
    main_ = app_.Load<StandInMain>("fWBxmr01").value();
    b_->screens.set_main_window(main_);
    ASSERT_TRUE(main_->Show(forms::kModeless).ok());
    imagewin::SetPrintSink([this](const imagewin::PrintRequest& r) {
      prints_.push_back(r);
      return printed_;
    });
    const core::TimePoint when = LocalTime(2026, 12, 16, 7, 4);
    core::SetClock([when] { return when; });
  }
  void TearDown() override {
    core::SetClock({});
    imagewin::SetPrintSink({});
  }

  // The index opened from the main window; the viewer, or nullptr when it did not open.
  fWBxmr30* Open() {
    OpenIllustrationIndex(*b_);
    return dynamic_cast<fWBxmr30*>(app_.Forms().Find("fWBxmr30"));
  }
  common::IllustState& v() { return b_->g.illust; }
  int Attr(int index) { return imagewin::Inspect(v().ImageWindow)->attributes.at(index); }
  std::vector<int> Attrs() { return imagewin::Inspect(v().ImageWindow)->attributes; }
  // A mouse press at a reference's point (the headless image window is not scaled).
  core::Status Press(fWBxmr30& w, int button, const RefSpec& r) {
    return d_.Mouse(*w.Picture1, button, r.x * 15.0, r.y * 15.0);
  }
  std::string Caption(fWBxmr30& w, int i) { return w.Label2(i)->Caption(); }

  forms::Application app_;
  forms::Driver d_{app_};
  StandInMain* main_ = nullptr;
  std::vector<imagewin::PrintRequest> prints_;
  int printed_ = 1;  // what the printing answers: 1 printed, 0 not
};

TEST_F(Viewer, OpensOnTheFirstGroup) {
  Disc({{"フロント", "FRONT001", Refs(3)}, {"リヤ", "REAR0001", Refs(2, "Q")}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_TRUE(w->Visible());
  EXPECT_FALSE(w->IsModal());
  EXPECT_EQ(w->Caption(), "絵目次");
  EXPECT_EQ(Caption(*w, 1), "フロント" + std::string(32, ' '));
  EXPECT_EQ(Caption(*w, 2), "1");
  EXPECT_EQ(w->Label1(3)->Caption(), "/");
  EXPECT_EQ(Caption(*w, 4), "2");
  EXPECT_EQ(Caption(*w, 5), "R01    ");
  EXPECT_EQ(Caption(*w, 6), kPickHint);
  EXPECT_FALSE(w->Command1(2)->Enabled());
  EXPECT_TRUE(w->Command1(3)->Enabled());
  EXPECT_EQ(w->ActiveControl(), w->Picture1);
  EXPECT_EQ(w->Toolbar1->ButtonCount(), 5);
  EXPECT_EQ(w->Toolbar1->ButtonAt(5).tool_tip, "翻訳");
  EXPECT_EQ(Attrs(), (std::vector<int>{kCurrent, kPlain, kPlain}));
  EXPECT_TRUE(tmp_.Exists("C/TMP/2BEXA.BMP"));
  EXPECT_TRUE(tmp_.Exists("C/TMP/2BEXA.LOC"));
  EXPECT_EQ(imagewin::Inspect(v().ImageWindow)->image_width, 200);
}

TEST_F(Viewer, UnusableFilesShowMessage29AndNoViewer) {
  struct Case {
    const char* what;
    void (*spoil)(common::TempRoot&);
  };
  const Case cases[] = {
      {"no group file",
       [](common::TempRoot& t) { std::filesystem::remove(t.At("Q/BXMR/ILLUST/BEXGROUP.TXT")); }},
      {"image named in lower case",
       [](common::TempRoot& t) {
         t.Write("Q/BXMR/ILLUST/BEXGROUP.TXT", GroupRecord("前", "front001"));
         t.Write("Q/BXMR/ILLUST/BEXLOC.TXT", LocRecord("A", "a", "0100", "0300", "front001"));
       }},
      {"empty image", [](common::TempRoot& t) { t.Write("Q/BXMR/ILLUST/FRONT001.IMG", ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_->boxes.clear();
    Disc({{"前", "FRONT001", Refs(2)}});
    c.spoil(tmp_);
    EXPECT_EQ(Open(), nullptr);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text, "絵目次関連のファイルが不正です。");
  }
}

// A file of the disc's index that is no plain file is one that cannot be used: message 29, at
// once. A FIFO held the index (F2) in its open, a link to /dev/zero was read without end.
TEST_F(Viewer, IndexFilesOfTheWrongKindShowMessage29AndHoldNothingUp) {
  struct Case {
    const char* file;  // in the disc's ILLUST folder
    const char* kind;
  };
  const Case cases[] = {
      {"BEXGROUP.TXT", "fifo"}, {"BEXGROUP.TXT", "folder"}, {"BEXGROUP.TXT", "zero"},
      {"BEXLOC.TXT", "fifo"},   {"BEXLOC.TXT", "folder"},   {"BEXLOC.TXT", "zero"},
      {"FRONT001.IMG", "fifo"}, {"FRONT001.IMG", "zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.kind);
    host_->boxes.clear();
    Disc({{"前", "FRONT001", Refs(2)}});
    const std::string path = tmp_.At("Q/BXMR/ILLUST/") + c.file;
    std::filesystem::remove(path);
    const std::string kind = c.kind;
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    if (kind == "folder") std::filesystem::create_directory(path);
    if (kind == "zero") {
      ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    }
    EXPECT_TRUE(testsupport::ReturnsTrueInAChild([&] {
      return Open() == nullptr && host_->boxes.size() == 1 &&
             host_->boxes[0].text == "絵目次関連のファイルが不正です。";
    }));
    std::filesystem::remove_all(path);
  }
}

TEST_F(Viewer, ArrowKeysMoveTheCurrentReference) {
  Disc({{"前", "FRONT001", Refs(12)}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    int from;
    int key;
    int to;
  };
  const Case cases[] = {{11, forms::kKeyRight, 0}, {0, forms::kKeyLeft, 11}, {3, forms::kKeyUp, 3},
                        {8, forms::kKeyDown, 8},   {6, forms::kKeyDown, 11}, {7, forms::kKeyUp, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
    v().CurrentRef = static_cast<std::uint8_t>(c.from);
    ASSERT_TRUE(d_.Press(*w->Picture1, c.key).ok());
    EXPECT_EQ(v().CurrentRef, c.to);
    if (c.from != c.to) {
      EXPECT_EQ(Attr(c.to), kCurrent);
      EXPECT_EQ(Attr(c.from), kPlain);
      EXPECT_EQ(Caption(*w, 5), Refs(12)[c.to].code + std::string(7 - 3, ' '));
    }
  }
  // The name labels: the left button moves back, the right button on.
  v().CurrentRef = 0;
  ASSERT_TRUE(d_.Mouse(*w->Label2(6), forms::kLeftButton, 10, 10).ok());
  EXPECT_EQ(v().CurrentRef, 11);
  ASSERT_TRUE(d_.Mouse(*w->Label2(5), forms::kRightButton, 10, 10).ok());
  EXPECT_EQ(v().CurrentRef, 0);
}

TEST_F(Viewer, EnterAndTheMousePickAndUnpick) {
  const std::vector<RefSpec> refs = Refs(6);
  Disc({{"前", "FRONT001", refs}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  // Enter right after opening picks reference 0 with its own name, not the hint.
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  EXPECT_TRUE(IsPicked(*b_, 1, 0));
  EXPECT_EQ(v().PickTable[0][0].name, "部品R01" + std::string(33, ' '));
  EXPECT_EQ(Attr(0), kBoth);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  EXPECT_FALSE(IsPicked(*b_, 1, 0));
  EXPECT_EQ(Attr(0), kCurrent);

  // The right button makes a reference current without picking it; the left one picks.
  ASSERT_TRUE(Press(*w, forms::kRightButton, refs[4]).ok());
  EXPECT_EQ(v().CurrentRef, 4);
  EXPECT_FALSE(IsPicked(*b_, 1, 4));
  EXPECT_EQ(Attr(0), kPlain);
  EXPECT_EQ(Attr(4), kCurrent);
  EXPECT_EQ(Caption(*w, 6), "部品R05" + std::string(33, ' '));
  ASSERT_TRUE(Press(*w, forms::kLeftButton, refs[4]).ok());
  ASSERT_TRUE(Press(*w, forms::kLeftButton, refs[4]).ok());  // stays picked
  EXPECT_TRUE(IsPicked(*b_, 1, 4));
  EXPECT_EQ(Attr(4), kBoth);
  // Moving away leaves a picked reference marked as picked.
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyRight).ok());
  EXPECT_EQ(Attr(4), kPicked);
  EXPECT_EQ(Attr(5), kCurrent);
  // A press outside every area changes nothing.
  const auto before = Attrs();
  ASSERT_TRUE(d_.Mouse(*w->Picture1, forms::kLeftButton, 190 * 15.0, 95 * 15.0).ok());
  EXPECT_EQ(v().CurrentRef, 5);
  EXPECT_EQ(Attrs(), before);
  // The right button unpicks.
  ASSERT_TRUE(Press(*w, forms::kRightButton, refs[4]).ok());
  EXPECT_FALSE(IsPicked(*b_, 1, 4));
  EXPECT_EQ(Attr(4), kCurrent);
}

TEST_F(Viewer, PagingWithKeysAndButtonsRedrawsThePicks) {
  Disc({{"一", "GROUP001", Refs(4)},
        {"二", "GROUP002", Refs(2, "Q")},
        {"三", "GROUP003", Refs(3, "S")}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyRight).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyRight).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());  // reference 2 of group 1
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF12).ok());
  EXPECT_EQ(Caption(*w, 1), "二" + std::string(38, ' '));
  EXPECT_EQ(Caption(*w, 2), "2");
  EXPECT_EQ(Caption(*w, 5), "Q01    ");
  EXPECT_EQ(Caption(*w, 6), kPickHint);
  EXPECT_EQ(v().CurrentRef, 0);
  EXPECT_TRUE(w->Command1(2)->Enabled());
  EXPECT_TRUE(w->Command1(3)->Enabled());
  ASSERT_TRUE(d_.Click(*w->Command1(3)).ok());
  EXPECT_EQ(Caption(*w, 2), "3");
  EXPECT_FALSE(w->Command1(3)->Enabled());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF12).ok());  // nothing beyond the last group
  EXPECT_EQ(Caption(*w, 2), "3");
  ASSERT_TRUE(d_.Click(*w->Command1(2)).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF11).ok());
  EXPECT_EQ(Caption(*w, 2), "1");
  EXPECT_FALSE(w->Command1(2)->Enabled());
  EXPECT_EQ(Attrs(), (std::vector<int>{kCurrent, kPlain, kPicked, kPlain}));
  EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.LOC").find(" 1Q01"), std::string::npos);
}

TEST_F(Viewer, OneGroupHasNoPages) {
  Disc({{"一", "GROUP001", Refs(2)}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Command1(2)->Enabled());
  EXPECT_FALSE(w->Command1(3)->Enabled());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF12).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF11).ok());
  EXPECT_EQ(Caption(*w, 2), "1");
}

// A group that cannot be shown leaves the viewer exactly as it was, and says nothing.
TEST_F(Viewer, FailedPageChangeLeavesTheViewerAsItWas) {
  Disc({{"一", "GROUP001", Refs(3)}, {"二", "GROUP002", Refs(2, "Q")}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyRight).ok());
  tmp_.Write("Q/BXMR/ILLUST/GROUP002.IMG", "");
  const std::string spots = tmp_.Read("C/TMP/2BEXA.LOC");
  const imagewin::Handle window = v().ImageWindow;
  ASSERT_TRUE(d_.Click(*w->Command1(3)).ok());
  EXPECT_EQ(Caption(*w, 2), "1");
  EXPECT_EQ(Caption(*w, 5), "R02    ");
  EXPECT_EQ(v().CurrentRef, 1);
  EXPECT_EQ(v().Page.image, "GROUP001");
  EXPECT_TRUE(w->Command1(3)->Enabled());
  EXPECT_EQ(v().ImageWindow, window);
  EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.LOC"), spots);
  EXPECT_TRUE(host_->boxes.empty());
}

// A temporary pair that the disk refuses is told as the write that failed, naming the file and
// why; the disc's files are not blamed (message 29). On opening no viewer opens; on a page change
// the viewer stays as it was.
TEST_F(Viewer, ARefusedTemporaryPairIsToldAsAWriteFailure) {
  Disc({{"一", "GROUP001", Refs(3)}, {"二", "GROUP002", Refs(2, "Q")}});
  const std::string box =
      std::string(kPairNotWrittenText) + "\r「C:\\TMP\\2BEXA.BMP」が大きすぎます。\rErrCode= 75";
  {
    testsupport::FileSizeLimit full(1000);  // the image is larger
    EXPECT_EQ(Open(), nullptr);
  }
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, box);
  EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
  EXPECT_EQ(host_->boxes[0].title, b_->g.gstrTitle);

  host_->boxes.clear();
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  const std::string spots = tmp_.Read("C/TMP/2BEXA.LOC");
  {
    testsupport::FileSizeLimit full(1000);
    ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF12).ok());
  }
  EXPECT_EQ(Caption(*w, 2), "1");
  EXPECT_EQ(v().Page.image, "GROUP001");
  EXPECT_EQ(tmp_.Read("C/TMP/2BEXA.LOC"), spots);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, box);
}

TEST_F(Viewer, TranslatePutsThePicksIntoTheEstimateAndTranslates) {
  Disc({{"一", "GROUP001", Refs(3)}, {"二", "GROUP002", Refs(2, "Q")}});
  PartCodes({"R01", "R02", "R03", "Q01", "Q02"});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF12).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF11).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyLeft).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  ASSERT_TRUE(d_.Click(*w->Command1(0)).ok());
  EXPECT_EQ(app_.Forms().Find("fWBxmr30"), nullptr);
  EXPECT_EQ(Rows("SELECT CID, PARTSNO, HONFLG FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1|R03    |0", "2|Q01    |0"}));
  EXPECT_EQ(main_->count, "2");
  EXPECT_EQ(main_->refreshes, 1);
  EXPECT_EQ(main_->translations, 1);
  EXPECT_FALSE(tmp_.Exists("C/TMP/2BEXA.BMP"));
  EXPECT_FALSE(tmp_.Exists("C/TMP/2BEXA.LOC"));
  // The picks are kept until the index opens again.
  EXPECT_TRUE(IsPicked(*b_, 2, 0));
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(IsPicked(*b_, 2, 0));
  EXPECT_FALSE(IsPicked(*b_, 1, 2));
}

// While the main window takes no part code (no vehicle identified) the index takes no pick and
// puts none into the estimate, those made before included; once it takes part codes again it does.
TEST_F(Viewer, NoPicksIntoAnEstimateWithoutAVehicle) {
  const std::vector<RefSpec> refs = Refs(3);
  Disc({{"一", "GROUP001", refs}});
  PartCodes({"R01", "R02", "R03"});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  ASSERT_TRUE(IsPicked(*b_, 1, 0));
  // The clear, and back to the index.
  main_->takes_part_codes = false;
  ASSERT_TRUE(d_.Focus(*main_->txtBuCode).ok());
  ASSERT_TRUE(d_.Focus(*w->Picture1).ok());
  ASSERT_TRUE(Press(*w, forms::kLeftButton, refs[1]).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyRight).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  EXPECT_FALSE(IsPicked(*b_, 1, 1));
  EXPECT_FALSE(IsPicked(*b_, 1, 2));
  EXPECT_EQ(Attrs(), (std::vector<int>{kPicked, kPlain, kCurrent}));
  EXPECT_FALSE(w->Command1(0)->Enabled());
  EXPECT_FALSE(w->Toolbar1->ButtonAt(5).enabled);
  EXPECT_FALSE(d_.Click(*w->Command1(0)).ok());
  EXPECT_FALSE(d_.ClickToolbar(*w->Toolbar1, 5).ok());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF5).ok());
  EXPECT_EQ(app_.Forms().Find("fWBxmr30"), w);
  EXPECT_TRUE(Rows("SELECT * FROM WBXMR01").empty());
  EXPECT_EQ(main_->translations, 0);
  EXPECT_EQ(main_->refreshes, 0);
  EXPECT_TRUE(host_->boxes.empty());
  // A vehicle identified again.
  main_->takes_part_codes = true;
  ASSERT_TRUE(d_.Focus(*main_->txtBuCode).ok());
  ASSERT_TRUE(d_.Focus(*w->Picture1).ok());
  EXPECT_TRUE(w->Command1(0)->Enabled());
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  ASSERT_TRUE(d_.Click(*w->Command1(0)).ok());
  EXPECT_EQ(Rows("SELECT CID, PARTSNO FROM WBXMR01 ORDER BY CID"),
            (std::vector<std::string>{"1|R01    ", "2|R03    "}));
  EXPECT_EQ(main_->translations, 1);
}

TEST_F(Viewer, ToolbarAndMenus) {
  Disc({{"ランプ", "GROUP001", Refs(2)}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF6).ok());
  ASSERT_TRUE(d_.ClickToolbar(*w->Toolbar1, 3).ok());
  ASSERT_EQ(prints_.size(), 2u);
  EXPECT_EQ(prints_[0].window, v().ImageWindow);
  EXPECT_EQ(prints_[0].header, "グループ：ランプ" + std::string(34 + 23, ' ') + "26-12-16 07:04");
  EXPECT_EQ(prints_[0].footer, " ");
  ASSERT_TRUE(d_.ClickToolbar(*w->Toolbar1, 1).ok());
  EXPECT_EQ(app_.Forms().Find("fWBxmr30"), nullptr);
  EXPECT_EQ(main_->translations, 0);
  w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF5).ok());  // 翻訳(&T)
  EXPECT_EQ(app_.Forms().Find("fWBxmr30"), nullptr);
  EXPECT_EQ(main_->translations, 1);
}

// A print that the image library could not make (no printer, a refused write) is told; one that
// it made is not.
TEST_F(Viewer, APrintNotMadeIsTold) {
  Disc({{"ランプ", "GROUP001", Refs(2)}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  host_->boxes.clear();
  for (int printed : {1, 0}) {
    SCOPED_TRACE(printed);
    printed_ = printed;
    ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyF6).ok());
  }
  ASSERT_EQ(prints_.size(), 2u);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, kIllustrationNotPrintedText);
  EXPECT_EQ(host_->boxes[0].style, forms::kMbExclamation);
}

TEST_F(Viewer, LayoutFollowsTheWindowAndIsKept) {
  Disc({{"一", "GROUP001", Refs(2)}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Resize(*w, 12000 + 1500, 8475 + 900).ok());
  EXPECT_EQ(w->Command1(3)->Left(), 11520);
  EXPECT_EQ(w->Command1(3)->Top(), 8220);
  EXPECT_EQ(w->Picture1->Width(), 13215);
  EXPECT_EQ(w->Picture1->Height(), 6795);
  EXPECT_EQ(w->Label2(4)->Left(), 12900);
  EXPECT_EQ(w->Label3->Top(), 8475 + 900 - 1535);
  ASSERT_TRUE(d_.Resize(*w, 9000, 6000).ok());
  EXPECT_EQ(w->Width(), 12000);
  EXPECT_EQ(w->Height(), 8475);
  EXPECT_EQ(w->Command1(3)->Left(), 10020);
  ASSERT_TRUE(d_.Resize(*w, 12600, 9000).ok());
  const imagewin::Handle shown = v().ImageWindow;
  ASSERT_TRUE(d_.Minimize(*w).ok());
  EXPECT_EQ(v().ImageWindow, shown);
  ASSERT_TRUE(d_.Restore(*w).ok());
  ASSERT_TRUE(d_.Close(*w).ok());
  EXPECT_FALSE(tmp_.Exists("C/TMP/2BEXA.BMP"));
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Width(), 12600);
  EXPECT_EQ(w->Height(), 9000);
}

// The keypad's "*" steps through the five schemes, each time on a new image window with the
// marks drawn again; the window before is gone, and its handle does nothing any more.
TEST_F(Viewer, ColourSchemesCycleOnNewImageWindows) {
  Disc({{"一", "GROUP001", Refs(3)}});
  fWBxmr30* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(d_.Press(*w->Picture1, forms::kKeyReturn).ok());
  const int expected_plain[] = {0 * 256 + 3, 0 * 256 + 6, 1 * 256 + 5, 7 * 256 + 1, 1 * 256 + 0};
  const int expected_both[] = {4 * 256 + 3, 4 * 256 + 6, 4 * 256 + 5, 4 * 256 + 1, 4 * 256 + 0};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const imagewin::Handle before = v().ImageWindow;
    ASSERT_TRUE(d_.Press(*w->Picture1, 106).ok());
    EXPECT_NE(v().ImageWindow, before);
    EXPECT_FALSE(imagewin::Inspect(before).has_value());
    imagewin::ImpDoHilight(before, 0, kBoth);  // a stale handle is harmless
    EXPECT_EQ(imagewin::Inspect(v().ImageWindow)->plain_attribute, expected_plain[i]);
    EXPECT_EQ(Attr(0), expected_both[i]);
  }
  EXPECT_EQ(v().ColourScheme, 0);
}

TEST(ColourSchemes, HighlightCodesPerScheme) {
  struct Case {
    std::uint8_t state;
    std::uint8_t scheme;
    int attribute;
  };
  const Case cases[] = {
      {kStateCurrent, 0, 6 * 256 + 0}, {kStatePicked, 3, 6 * 256 + 5},
      {kStateCurrent, 2, 7 * 256 + 6}, {kStateCurrent, 3, 0 * 256 + 5},
      {kStatePlain, 4, 7 * 256 + 1},   {kStatePickedCurrent, 1, 4 * 256 + 3},
      {kStatePicked, 9, 5 * 256 + 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HighlightAttribute(c.state, 0, c.scheme), c.attribute)
        << int(c.state) << " in scheme " << int(c.scheme);
  }
  std::uint8_t scheme = 7;
  EXPECT_EQ(SchemeColours(scheme), (std::pair<std::uint8_t, std::uint8_t>{1, 0}));
  EXPECT_EQ(scheme, 0);
}

}  // namespace
}  // namespace illustration
