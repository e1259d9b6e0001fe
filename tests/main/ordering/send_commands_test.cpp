// The send commands of the estimate lines and of the genuine list: checks, files, clear and the
// command that goes out, on both lists through the one controller.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main/ordering/bas_wbxmruoe.h"
#include "main/ordering/send_commands.h"
#include "platform/dde/errors.h"
#include "platform/winapi/paths.h"
#include "platform/workdb/errors.h"
#include "tests/main/ordering/fixture.h"
#include "tests/platform/dde/raw_peer.h"
#include "tests/support/stuck_listener.h"

namespace ordering {
namespace {

using List = SendScreen::List;

class Send : public Ordering {
 protected:
  void SetUp() override {
    Ordering::SetUp();
    InsertFixtures();
    host->processes = {{1, "init"}, {2, "UOE.EXE"}};
    uoe_ = std::make_unique<UoeServer>(runtime_dir());
  }

  // The controller of a screen that records its own steps.
  SendController Controller(List list) {
    SendScreen screen;
    screen.list = list;
    if (list == List::kEstimateLines) {
      screen.save_header = [this] { calls_.push_back("header"); };
      screen.stock_keeps_list_in_class_2 = true;
    } else {
      screen.after_package = [this] { calls_.push_back("closed"); };
    }
    screen.clear = [this] {
      calls_.push_back("clear");
      return clear_result_;
    };
    return SendController(*b_, std::move(screen));
  }
  void Reset() {
    for (const char* f : {"C/SEND/tobisaki.dat", "C/SEND/download.vrn", "C/SEND/send2.dat"}) {
      std::filesystem::remove(tmp_.At(f));
    }
    calls_.clear();
    host->boxes.clear();
    host->started.clear();
  }
  // Leaves the fixture lines that every order goes out with, so that an order asks nothing of
  // the lines it leaves out (the tests of that question have lists of their own).
  void OnlyOrderedLines() {
    Exec("DELETE FROM WBXMR01 WHERE CID IN (4, 5, 6)");
    Exec("DELETE FROM WBXMR20 WHERE CID IN (3, 4, 5, 6)");
  }
  void OnlineMode(const char* exe, const char* prm) {
    b_->g.gstrSendClass = "2";
    b_->g.gstrOnline = "HARROW";
    common::Settings s = common::DefaultSettings();
    if (exe != nullptr) s["Condition"]["OnlineExe"] = exe;
    if (prm != nullptr) s["Condition"]["OnlinePrm"] = prm;
    WriteSettings(s);
    tmp_.Write("C/HARROW/HRW.EXE", "the online program");
  }

  std::unique_ptr<UoeServer> uoe_;
  std::vector<std::string> calls_;
  core::Status clear_result_;
};

TEST_F(Send, TheOrderGoesOutByClass) {
  struct Case {
    List list;
    const char* send_class;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {List::kEstimateLines, "1", {"QUORIN;HACCHU"}},
      {List::kEstimateLines, "3", {"QUORIN;HACCHU"}},
      {List::kEstimateLines, "4", {"QUORIN;HACCHU"}},
      {List::kGenuineList, "4", {"QUORIN;HACCHU"}},
      {List::kEstimateLines, "2", {"QUORIN;URIAGE"}},
      {List::kGenuineList, "2", {"QUORIN;URIAGE"}},
      {List::kEstimateLines, "5", {}},
      // The class as the menu reads it, a number: these show 発注 (売上処理) there, and send.
      {List::kEstimateLines, "04", {"QUORIN;HACCHU"}},
      {List::kEstimateLines, "4.0", {"QUORIN;HACCHU"}},
      {List::kGenuineList, "+4", {"QUORIN;HACCHU"}},
      {List::kEstimateLines, " 1", {"QUORIN;HACCHU"}},
      {List::kGenuineList, "02", {"QUORIN;URIAGE"}},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.send_class) + (c.list == List::kGenuineList ? " genuine" : ""));
    Reset();
    b_->g.gstrSendClass = c.send_class;
    Controller(c.list).Order();
    EXPECT_EQ(File("C/SEND/tobisaki.dat"), "1\r\n");
    EXPECT_EQ(File("C/SEND/download.vrn"),
              Golden(c.list == List::kGenuineList ? "download_wbxmr20.vrn"
                                                  : "download_wbxmr01.vrn"));
    const std::vector<std::string> steps =
        c.list == List::kGenuineList ? std::vector<std::string>{"clear"}
                                     : std::vector<std::string>{"header", "clear"};
    EXPECT_EQ(calls_, steps);
    // The lines the order leaves out are named first; the box's default answer sends the rest.
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find(c.list == List::kGenuineList
                                           ? "\rNO.3、NO.4、NO.5：部品番号がありません。\r"
                                             "NO.6：数量がありません。\r"
                                           : "\rNO.4、NO.5：部品番号がありません。\r"
                                             "NO.6：数量がありません。\r"),
              std::string::npos)
        << host->boxes[0].text;
    expected.insert(expected.end(), c.commands.begin(), c.commands.end());
    EXPECT_EQ(uoe_->Commands(), expected);
  }
}

// An order that leaves lines of the screen out of its order file names them and why before
// anything is held, written or sent: OK sends the rest and clears the screen, Cancel leaves
// everything as it was. An order of none of the lines is refused; a list of no line, or one
// whose lines all go, is ordered without a box (the empty order file brings up the order-entry
// program's order screen). Before, the lines left out were cleared with the rest unseen, and a
// list of no line was refused.
TEST_F(Send, AnOrderThatLeavesLinesOutSaysWhichAndWhy) {
  struct Case {
    const char* what;
    List list;
    const char* send_class;
    std::vector<EstimateLine> lines;
    int answer;       // to the box
    const char* box;  // nullptr: none
    int ordered;      // lines in the order file; -1: nothing written or sent
  };
  auto asked = [](const char* request, const std::string& rows) {
    const std::string r = request;
    return "次の明細は" + r + "されません。部品番号と数量の入った明細だけが" + r + "されます。\r" +
           rows + "\rOKで残りの明細を" + r + "します。キャンセルで" + r + "を中止します。";
  };
  const std::string no_part_no = asked("発注", "NO.2、NO.3：部品番号がありません。");
  const std::string no_quantity = asked("発注", "NO.2、NO.3：数量がありません。");
  const std::string both = asked("発注",
                                 "NO.3：部品番号がありません。\rNO.2の下の行：数量がありません。"
                                 "\rNO.2：部品番号と数量がありません。");
  const std::string sales = asked("売上処理", "NO.1：部品番号と数量がありません。");
  const char kRefused[] =
      "発注する明細がありません。部品番号と数量の入った明細だけが発注されます。";
  const EstimateLine kOrdered = {1, "12345-67890", "2", "バルブ", "     1,500", nullptr};
  const std::vector<EstimateLine> untranslated = {kOrdered,
                                                  {2, "該当部番ナシ", "1", "ワイパー", "", nullptr},
                                                  {3, nullptr, "1", "オイル", "", nullptr}};
  const std::vector<EstimateLine> without_quantity = {
      kOrdered,
      {2, "12345-67891", nullptr, "ブレーキパッド", "     1,500", nullptr},
      {3, "12345-67892", "  ", "ベルト", "       800", nullptr}};
  // A candidate not chosen, a sub-row without a quantity, the genuine-number marker.
  const std::vector<EstimateLine> mixed = {
      kOrdered,
      {2, "選択されませんでした", nullptr, "バルブ", "", nullptr},
      {3, "54321-09876", nullptr, "バルブ", "       980", nullptr, true},
      {4, "ｼﾞｭﾝｾｲｦｼﾖｳ", "1", "純正品", "     3,000", nullptr}};
  const Case cases[] = {
      {"no part number", List::kEstimateLines, "4", untranslated, forms::kIdOk, no_part_no.c_str(),
       1},
      {"no part number, cancelled", List::kEstimateLines, "4", untranslated, forms::kIdCancel,
       no_part_no.c_str(), -1},
      {"no quantity", List::kGenuineList, "1", without_quantity, forms::kIdOk, no_quantity.c_str(),
       1},
      {"no quantity, cancelled", List::kGenuineList, "1", without_quantity, forms::kIdCancel,
       no_quantity.c_str(), -1},
      {"both and a sub-row", List::kEstimateLines, "4", mixed, forms::kIdOk, both.c_str(), 1},
      {"sales, cancelled",
       List::kGenuineList,
       "2",
       {{1, "", nullptr, "名称なし", "       100", nullptr},
        {2, "12345-67890", "1", "ランプ", "", nullptr}},
       forms::kIdCancel,
       sales.c_str(),
       -1},
      {"none left out", List::kEstimateLines, "4", {kOrdered}, forms::kIdOk, nullptr, 1},
      {"none left out, genuine", List::kGenuineList, "1", {kOrdered}, forms::kIdOk, nullptr, 1},
      {"all left out",
       List::kEstimateLines,
       "4",
       {{1, "1234567890", "1", "バッテリー", "     9,800", nullptr},
        {2, "12345-67891", "", "ワイパー", "       800", nullptr}},
       forms::kIdOk,
       kRefused,
       -1},
      {"all left out, genuine",
       List::kGenuineList,
       "1",
       {{1, "12345-6789", "2", "ベルト", "       800", nullptr}},
       forms::kIdOk,
       kRefused,
       -1},
      {"empty estimate", List::kEstimateLines, "4", {}, forms::kIdOk, nullptr, 0},
      {"empty genuine list", List::kGenuineList, "1", {}, forms::kIdOk, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM WBXMR20");
    Insert(c.list == List::kGenuineList ? "WBXMR20" : "WBXMR01", c.lines);
    b_->g.gstrSendClass = c.send_class;
    host->answers = {c.answer};
    const std::size_t sent = uoe_->Commands().size();
    Controller(c.list).Order();
    if (c.box != nullptr) {
      ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.box});
      EXPECT_EQ(host->boxes[0].style,
                forms::kMbExclamation | (c.box == kRefused ? 0 : forms::kMbOkCancel));
    } else {
      EXPECT_TRUE(host->boxes.empty()) << BoxTexts()[0];
    }
    if (c.ordered < 0) {
      EXPECT_EQ(File("C/SEND/tobisaki.dat"), "<none>");
      EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
      EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "clear"), 0);
      EXPECT_EQ(uoe_->Commands().size(), sent);
      continue;
    }
    EXPECT_EQ(File("C/SEND/tobisaki.dat"), "1\r\n");
    const std::string order_file = File("C/SEND/download.vrn");
    EXPECT_EQ(std::count(order_file.begin(), order_file.end(), '\n'), c.ordered) << order_file;
    if (c.ordered > 0) {
      EXPECT_EQ(order_file.substr(0, 13), "01234567890  ");
    }
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "clear"), 1);
    ASSERT_EQ(uoe_->Commands().size(), sent + 1);
    EXPECT_EQ(uoe_->Commands().back(),
              c.send_class == std::string("2") ? "QUORIN;URIAGE" : "QUORIN;HACCHU");
  }
}

TEST_F(Send, TheStockEnquiryKeepsTheEstimateOnlyInClass2) {
  struct Case {
    List list;
    const char* send_class;
    bool cleared;
  };
  const Case cases[] = {{List::kEstimateLines, "1", true},
                        {List::kEstimateLines, "2", false},
                        {List::kGenuineList, "2", true},
                        {List::kGenuineList, "4", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send_class);
    Reset();
    b_->g.gstrSendClass = c.send_class;
    Controller(c.list).StockEnquiry();
    EXPECT_EQ(File("C/SEND/tobisaki.dat"), "2\r\n");
    EXPECT_EQ(std::find(calls_.begin(), calls_.end(), "clear") != calls_.end(), c.cleared);
  }
  EXPECT_EQ(uoe_->Commands(), std::vector<std::string>(4, "QUORIN;ZAIKO"));
}

TEST_F(Send, TheEstimateEnquiryKeepsTheListAndAddsTheEstimateListForTheGenuineOne) {
  Controller(List::kEstimateLines).EstimateEnquiry();
  EXPECT_EQ(File("C/SEND/tobisaki.dat"), "3\r\n");
  EXPECT_EQ(File("C/SEND/send2.dat"), "<none>");
  EXPECT_EQ(calls_, std::vector<std::string>{"header"});
  Reset();
  // In the online-program mode too the estimate goes by dynamic data exchange.
  OnlineMode("C:\\HARROW\\HRW.EXE", "");
  Controller(List::kGenuineList).EstimateEnquiry();
  EXPECT_EQ(File("C/SEND/download.vrn"), Golden("download_wbxmr20.vrn"));
  EXPECT_EQ(File("C/SEND/send2.dat"), Golden("send2.dat"));
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(host->started.empty());
  EXPECT_EQ(uoe_->Commands(), std::vector<std::string>(2, "QUORIN;MITUMORI"));
}

// A pending request refuses the next before anything is asked, written or cleared. Both lists
// hold lines an order leaves out: the order (the sales request) that is refused asks nothing of
// them. Before, the order asked first, and the clerk who answered OK was then refused.
TEST_F(Send, APendingRequestRefusesTheNext) {
  struct Mode {
    const char* what;
    const char* send_class;
    bool online;  // the online-program mode, its program running
  };
  // The online mode last: its settings stay.
  const Mode modes[] = {
      {"order", "4", false}, {"sales", "2", false}, {"online program running", "2", true}};
  // The order file as the order-entry program has not yet taken it (the test looks it up as
  // DOWNLOAD.VRN).
  const std::vector<std::pair<const char*, std::function<void(SendController&)>>> commands = {
      {"order", [](SendController& c) { c.Order(); }},
      {"stock", [](SendController& c) { c.StockEnquiry(); }},
      {"estimate", [](SendController& c) { c.EstimateEnquiry(); }}};
  for (const Mode& mode : modes) {
    for (List list : {List::kEstimateLines, List::kGenuineList}) {
      for (const auto& [what, command] : commands) {
        SCOPED_TRACE(std::string(mode.what) + ", " + what +
                     (list == List::kGenuineList ? ", genuine" : ""));
        Reset();
        if (mode.online) {
          OnlineMode("C:\\HARROW\\HRW.EXE", "");
          host->processes = {{1, "init"}, {7, "HRW.EXE"}};
        }
        b_->g.gstrSendClass = mode.send_class;
        tmp_.Write("C/SEND/download.vrn", "pending");
        SendController controller = Controller(list);
        command(controller);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kRequestPending});
        EXPECT_EQ(host->boxes[0].style, forms::kMbCritical);
        EXPECT_EQ(File("C/SEND/tobisaki.dat"), "<none>");
        EXPECT_EQ(File("C/SEND/download.vrn"), "pending");
        EXPECT_TRUE(std::find(calls_.begin(), calls_.end(), "clear") == calls_.end());
        EXPECT_TRUE(host->started.empty());
      }
    }
  }
  EXPECT_TRUE(uoe_->Commands().empty());
}

// Whatever keeps the send directory from being held refuses the request before anything is
// written, and the box says which file and why: a folder, a FIFO or a link that a writer of the
// folder left in the place of the hold's file, a file system without locks. Before, the request
// went on as if this copy were the only one, and two clerks ordering at once lost orders. The
// lists hold lines an order leaves out: the refused order asks nothing of them.
TEST_F(Send, ASendFolderThatCannotBeHeldRefusesTheRequestAndSaysWhy) {
  const std::string hold_file = tmp_.At("C/SEND/BXMRHOLD.LCK");
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* why;
  };
  const Case cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(hold_file); }, "はフォルダです。"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(hold_file.c_str(), 0622), 0); },
       "は通常のファイルではありません。"},
      {"a link", [&] { std::filesystem::create_symlink(tmp_.At("C/elsewhere"), hold_file); },
       "はリンクのため、書き込みませんでした。"},
      {"no lock",
       [&] {
         host->refuse_hold =
             core::Status(75, "no locks", core::Cause::kNoLock).About("C:\\SEND\\BXMRHOLD.LCK");
       },
       "をロックできません。"},
  };
  const std::vector<std::function<void(SendController&)>> commands = {
      [](SendController& c) { c.Order(); }, [](SendController& c) { c.StockEnquiry(); },
      [](SendController& c) { c.EstimateEnquiry(); }};
  for (const Case& c : cases) {
    for (List list : {List::kEstimateLines, List::kGenuineList}) {
      for (const auto& command : commands) {
        SCOPED_TRACE(c.what);
        Reset();
        std::filesystem::remove_all(hold_file);
        host->refuse_hold.reset();
        c.plant();
        SendController controller = Controller(list);
        command(controller);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(kRequestNotHeld) +
                                                       "\r「C:\\SEND\\BXMRHOLD.LCK」" + c.why +
                                                       "\rErrCode= 75"});
        EXPECT_EQ(File("C/SEND/tobisaki.dat"), "<none>");
        EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
        EXPECT_EQ(File("C/SEND/send2.dat"), "<none>");
        EXPECT_TRUE(std::find(calls_.begin(), calls_.end(), "clear") == calls_.end());
      }
    }
  }
  EXPECT_TRUE(uoe_->Commands().empty());
}

// A second copy of the program on the installation (MultiScreen): its own host, state, screens
// and work-database copy BEX_3.MDB holding one line of its own, the same send directory.
class SecondCopy {
 public:
  SecondCopy(const winapi::Root& root, const common::BxmrState& first, const std::string& mdb,
             const std::string& template_mdb)
      : host(root), b(host) {
    b.app = &app;
    RegisterScreens(b.screens);
    common::BxmrState& g = b.g;
    for (auto [mine, theirs] : {std::pair{&g.gstrWinDir, &first.gstrWinDir},
                                {&g.gstrKeyIni, &first.gstrKeyIni},
                                {&g.gstrVornDir, &first.gstrVornDir},
                                {&g.gstrSendDir, &first.gstrSendDir},
                                {&g.gstrSendClass, &first.gstrSendClass},
                                {&g.gstrTitle, &first.gstrTitle}}) {
      *mine = *theirs;
    }
    g.gstrComment = "Second";
    host.processes = {{2, "UOE.EXE"}};
    std::filesystem::copy_file(template_mdb, mdb);
    auto db = workdb::Database::Open(mdb);
    EXPECT_TRUE(db.ok()) << db.status().message();
    g.gdbWork = db.value();
    EXPECT_TRUE(g.gdbWork
                    .Execute("INSERT INTO WBXMR01 (CID, BXMRBNO, SURYO, PTSNAME, TEKIYOU, HONFLG) "
                             "VALUES (1, '54321-09876', '5', 'COOLANT', '2,000', '1')")
                    .ok());
  }
  ~SecondCopy() {
    b.screens.Unload("vorn2uoe");
    b.g.gdbWork.Close();
  }
  SendController Controller() {
    SendScreen screen;
    screen.clear = [this] {
      cleared = true;
      return core::Status::Ok();
    };
    return SendController(b, std::move(screen));
  }

  forms::Application app;
  OrderingHost host;
  common::Bxmr b;
  bool cleared = false;
};

// Two copies order at about the same moment: while the first copy's request is under way (its
// pending test made, its request file written, its order file not yet), the second copy's
// request is refused as pending and its list kept, so that its order file cannot take the place
// of the first one's before the order-entry program takes it (which here happens only after
// both). Once the first request is over and its order taken, the second goes out. Refused, the
// second copy's order asks nothing of a line it would leave out.
TEST_F(Send, ASecondCopysRequestWaitsForTheFirstOne) {
  OnlyOrderedLines();
  const std::vector<std::pair<const char*, std::function<void(SendController&)>>> commands = {
      {"order", [](SendController& c) { c.Order(); }},
      {"stock", [](SendController& c) { c.StockEnquiry(); }},
      {"estimate", [](SendController& c) { c.EstimateEnquiry(); }}};
  int copies = 0;
  for (const auto& [what, command] : commands) {
    SCOPED_TRACE(what);
    Reset();
    SecondCopy second(*root_, b_->g, tmp_.At("C/VORN/BEX_" + std::to_string(3 + copies++) + ".MDB"),
                      TemplatePath());
    ASSERT_TRUE(second.b.g.gdbWork
                    .Execute("INSERT INTO WBXMR01 (CID, PTSNAME, HONFLG) VALUES (2, 'WIPER', '0')")
                    .ok());
    bool asked = false;
    host->on_processes = [&, &command = command] {
      if (asked) return;
      asked = true;
      EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
      SendController c = second.Controller();
      command(c);
    };
    Controller(List::kEstimateLines).Order();
    host->on_processes = {};
    ASSERT_TRUE(asked);
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(calls_, (std::vector<std::string>{"header", "clear"}));
    ASSERT_EQ(second.host.boxes.size(), 1u);
    EXPECT_EQ(second.host.boxes[0].text, kRequestPending);
    EXPECT_EQ(second.host.boxes[0].style, forms::kMbCritical);
    EXPECT_FALSE(second.cleared);
    // The first copy's order alone stands for the one command sent.
    EXPECT_EQ(File("C/SEND/download.vrn"), Golden("download_wbxmr01.vrn"));
    EXPECT_EQ(File("C/SEND/tobisaki.dat"), "1\r\n");
    EXPECT_EQ(uoe_->Commands(), std::vector<std::string>{"QUORIN;HACCHU"});

    // The order-entry program takes the order; the second copy's request now goes out.
    std::filesystem::remove(tmp_.At("C/SEND/download.vrn"));
    ASSERT_TRUE(second.b.g.gdbWork.Execute("DELETE FROM WBXMR01 WHERE CID = 2").ok());
    second.host.boxes.clear();
    SendController c = second.Controller();
    command(c);
    EXPECT_TRUE(second.host.boxes.empty());
    EXPECT_NE(File("C/SEND/download.vrn").find("COOLANT"), std::string::npos);
    EXPECT_EQ(uoe_->Commands().size(), 2u);
    uoe_.reset();
    uoe_ = std::make_unique<UoeServer>(runtime_dir());
  }
}

TEST_F(Send, TheOnlineProgramTakesOrderAndStock) {
  OnlyOrderedLines();
  struct Case {
    const char* what;
    const char* exe;  // nullptr: not set
    const char* prm;
    bool pending;
    bool running;
    std::vector<std::string> boxes;
    std::vector<std::string> started;  // empty: nothing started
  };
  const char* exe = "C:\\HARROW\\HRW.EXE";
  const Case cases[] = {
      {"not set", nullptr, nullptr, false, false, {kOnlineExeNotSet}, {}},
      {"blank", "   ", nullptr, false, false, {kOnlineExeNotSet}, {}},
      {"missing", "C:\\HARROW\\NONE.EXE", nullptr, false, false, {kOnlineExeInvalid}, {}},
      {"pending, running", exe, nullptr, true, true, {kRequestPending}, {}},
      {"pending, not running", exe, "-a \"two words\"", true, false, {},
       {exe, "URIAGE", "-a", "two words"}},
      {"no parameter", exe, "", false, false, {}, {exe, "URIAGE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    OnlineMode(c.exe, c.prm);
    if (c.pending) tmp_.Write("C/SEND/download.vrn", "left over");
    host->processes = {{1, "init"}};
    if (c.running) host->processes.push_back({7, "HRW.EXE"});
    Controller(List::kEstimateLines).Order();
    EXPECT_EQ(BoxTexts(), c.boxes);
    if (c.started.empty()) {
      EXPECT_TRUE(host->started.empty());
      EXPECT_EQ(File("C/SEND/tobisaki.dat"), "<none>");
      EXPECT_EQ(calls_, std::vector<std::string>{"header"});
    } else {
      ASSERT_EQ(host->started.size(), 1u);
      EXPECT_EQ(host->started[0], c.started);
      EXPECT_EQ(File("C/SEND/download.vrn"), Golden("download_wbxmr01.vrn"));
      EXPECT_EQ(calls_, (std::vector<std::string>{"header", "clear"}));
    }
  }
  Reset();
  Controller(List::kGenuineList).StockEnquiry();
  ASSERT_EQ(host->started.size(), 1u);
  EXPECT_EQ(host->started[0], (std::vector<std::string>{exe, "ZAIKO"}));
  EXPECT_TRUE(uoe_->Commands().empty()) << "nothing by dynamic data exchange";
}

// The online program could not start: nothing took the request, and the list stays (before, it
// was cleared first); the failed start is told.
TEST_F(Send, AnOnlineProgramThatCannotStartKeepsTheList) {
  OnlyOrderedLines();
  OnlineMode("C:\\HARROW\\HRW.EXE", "");
  host->processes = {{1, "init"}};
  host->start_status = core::Status(53, "C:\\HARROW\\HRW.EXE: cannot start");
  const std::vector<std::function<void(SendController&)>> commands = {
      [](SendController& c) { c.Order(); }, [](SendController& c) { c.StockEnquiry(); }};
  for (List list : {List::kEstimateLines, List::kGenuineList}) {
    for (const auto& command : commands) {
      Reset();
      SendController controller = Controller(list);
      command(controller);
      EXPECT_EQ(host->started.size(), 1u);
      EXPECT_EQ(host->boxes.size(), 1u);
      EXPECT_TRUE(std::find(calls_.begin(), calls_.end(), "clear") == calls_.end());
    }
  }
}

// A file that cannot be written stops the request: nothing is sent, the list stays, and no order
// file is left to refuse the next request.
TEST_F(Send, AFailedFileSendsNothingAndKeepsTheList) {
  OnlyOrderedLines();
  b_->g.gstrSendClass = "1";
  Exec("UPDATE WBXMR01 SET PTSNAME = ? WHERE CID = 2", {std::string(41, 'N')});
  Controller(List::kEstimateLines).Order();
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"[DOWNLOAD.VRN]ファイルの出力に失敗しました。\r"
                                     "部品名称 「" +
                                     std::string(41, 'N') + "」が40バイトに収まりません。"});
  EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
  EXPECT_EQ(calls_, std::vector<std::string>{"header"});

  Reset();
  // Ten million yen and more does not fit the estimate list even without its separators.
  Exec("UPDATE WBXMR20 SET TEKIYOU = '12,345,678' WHERE CID = 1");
  Controller(List::kGenuineList).EstimateEnquiry();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"[SEND2.DAT]ファイルの出力に失敗しました.\r価格 "
                                                 "「12345678」が7バイトに収まりません。"});
  EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
  EXPECT_EQ(File("C/SEND/send2.dat"), "<none>");

  Reset();
  b_->g.gstrSendDir = "C:\\NOSEND";
  Controller(List::kGenuineList).Order();
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                "[TOBISAKI.DAT]ファイルの出力に失敗しました。\r「C:\\NOSEND\\tobisaki.dat」"
                "またはそのフォルダが見つかりません。\rErrCode= 76"});
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(uoe_->Commands().empty());
}

// The estimate list fails after the order file was written, and the order file cannot be taken
// back (a file the send folder's owner keeps): the clerk is told which file stays and why, and
// nothing is sent. Before, the failed removal was passed over and every later request was
// 送信実行中 with no box naming the file.
TEST_F(Send, AnOrderFileThatCannotBeTakenBackIsToldByName) {
  Exec("UPDATE WBXMR20 SET TEKIYOU = '12,345,678' WHERE CID = 1");
  host->refuse_kill =
      core::Status(75, "download.vrn: permission denied", core::Cause::kAccessDenied);
  Controller(List::kGenuineList).EstimateEnquiry();
  EXPECT_EQ(
      BoxTexts(),
      (std::vector<std::string>{
          "[SEND2.DAT]ファイルの出力に失敗しました.\r価格 「12345678」が7バイトに収まりません。",
          "送信ファイルを削除できませんでした。このファイルを削除するまで送信できません。\r"
          "「C:\\SEND\\download.vrn」へのアクセスが拒否されました。\rErrCode= 75"}));
  EXPECT_EQ(host->boxes[1].style, forms::kMbCritical);
  EXPECT_NE(File("C/SEND/download.vrn"), "<none>");
  EXPECT_TRUE(uoe_->Commands().empty());
}

// The requests as the clerk's menus name them, for the boxes that tell their fate.
struct Request {
  const char* name;
  const char* send_class;
  std::function<void(SendController&)> command;
  bool clears;  // once it has gone out
};
const Request kRequests[] = {
    {"発注", "4", [](SendController& c) { c.Order(); }, true},
    {"売上処理", "2", [](SendController& c) { c.Order(); }, true},
    {"在庫確認", "1", [](SendController& c) { c.StockEnquiry(); }, true},
    {"見積照会", "4", [](SendController& c) { c.EstimateEnquiry(); }, false},
};

// No conversation could be opened (no order-entry program, one that has stopped accepting, a
// peer that answers with bytes that are no message of the exchange): no program can have the
// request. The clerk is told, the list stays, the request's files go, and once the order-entry
// program answers the same request goes out. Before, the screen was cleared without a word and
// the order file that nobody took refused every later request as pending.
TEST_F(Send, ARequestNoProgramReceivedIsToldItsListKeptAndItsFilesRemoved) {
  OnlyOrderedLines();
  enum class Peer { kNone, kStuck, kGarbage };
  for (Peer peer : {Peer::kNone, Peer::kStuck, Peer::kGarbage}) {
    for (const Request& r : kRequests) {
      for (List list : {List::kEstimateLines, List::kGenuineList}) {
        SCOPED_TRACE(std::string(r.name) + (list == List::kGenuineList ? " genuine" : "") +
                     " peer " + std::to_string(static_cast<int>(peer)));
        Reset();
        b_->g.gstrSendClass = r.send_class;
        uoe_.reset();
        std::optional<testsupport::StuckListener> stuck;
        std::optional<dde::RawServer> garbage;
        int code = dde::kErrNoAnswer;
        if (peer == Peer::kStuck) {
          stuck.emplace(runtime_dir(), "UOE");
          ASSERT_TRUE(b_->screens.Load("vorn2uoe").ok());
          dynamic_cast<vorn2uoe*>(app_.Forms().Find("vorn2uoe"))->TextLink().SetLinkTimeout(2);
          code = dde::kErrTimeout;
        } else if (peer == Peer::kGarbage) {
          garbage.emplace(runtime_dir(), [](int fd, const std::atomic<bool>& stop) {
            const std::string junk = "HTTP/1.0 200 OK\r\n\r\n";
            EXPECT_EQ(::write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
            while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          });
          code = dde::kErrWrongFormat;
        }
        SendController controller = Controller(list);
        r.command(controller);
        ASSERT_EQ(BoxTexts(),
                  std::vector<std::string>{
                      std::string("UOEが") + r.name +
                      "を受け付けませんでした。UOEが応答しません。\r" + r.name +
                      "は送信されていません。UOEを起動してから、もう一度送信して下さい。"
                      "\rErrCode= " +
                      std::to_string(code)});
        EXPECT_EQ(host->boxes[0].style, forms::kMbCritical);
        EXPECT_TRUE(std::find(calls_.begin(), calls_.end(), "clear") == calls_.end());
        for (const char* f : {"C/SEND/tobisaki.dat", "C/SEND/download.vrn", "C/SEND/send2.dat"}) {
          EXPECT_EQ(File(f), "<none>") << f;
        }

        stuck.reset();
        garbage.reset();
        uoe_ = std::make_unique<UoeServer>(runtime_dir());
        host->boxes.clear();
        calls_.clear();
        r.command(controller);
        EXPECT_TRUE(host->boxes.empty());
        EXPECT_EQ(uoe_->Commands().size(), 1u);
        EXPECT_EQ(std::find(calls_.begin(), calls_.end(), "clear") != calls_.end(), r.clears);
      }
    }
  }
}

// The command went out in an open conversation, but the order-entry program refused it or did
// not acknowledge it in time: it may still act on the order file, which stays for it, and the
// list stays on the screen. The clerk is told so, and the next request waits for that file.
TEST_F(Send, ACommandThatWentOutUntakenKeepsTheOrderFileAndTheListAndIsTold) {
  OnlyOrderedLines();
  struct Case {
    const char* what;
    UoeServer::ExecuteAnswer answer;
    int code;
  };
  const Case cases[] = {
      {"refused", [](dde::Server&, std::string_view) { return false; }, dde::kErrRefused},
      {"late",
       [](dde::Server&, std::string_view) {
         std::this_thread::sleep_for(std::chrono::milliseconds(600));
         return true;
       },
       dde::kErrTimeout},
  };
  for (const Case& c : cases) {
    for (const Request& r : kRequests) {
      for (List list : {List::kEstimateLines, List::kGenuineList}) {
        SCOPED_TRACE(std::string(c.what) + " " + r.name +
                     (list == List::kGenuineList ? " genuine" : ""));
        Reset();
        b_->g.gstrSendClass = r.send_class;
        uoe_.reset();
        uoe_ = std::make_unique<UoeServer>(runtime_dir(), "UOE", c.answer);
        ASSERT_TRUE(b_->screens.Load("vorn2uoe").ok());
        dynamic_cast<vorn2uoe*>(app_.Forms().Find("vorn2uoe"))->TextLink().SetLinkTimeout(3);
        SendController controller = Controller(list);
        r.command(controller);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  std::string("UOEが") + r.name +
                                  "を受け付けませんでした。\r送信ファイル "
                                  "C:\\SEND\\download.vrn はUOEのために残してあります。\r" +
                                  r.name +
                                  "がUOEで処理されたか確認して下さい。"
                                  "\rErrCode= " +
                                  std::to_string(c.code)});
        EXPECT_TRUE(std::find(calls_.begin(), calls_.end(), "clear") == calls_.end());
        EXPECT_EQ(
            File("C/SEND/download.vrn"),
            Golden(list == List::kGenuineList ? "download_wbxmr20.vrn" : "download_wbxmr01.vrn"));
        host->boxes.clear();
        r.command(controller);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kRequestPending});
      }
    }
  }
}

// A request went out, but the screen could not be cleared (the work database refuses writes on
// a full disk): the lines are still there, and the clerk is told that the request was sent, so
// that the same lines are not ordered again. Before, nothing was said.
TEST_F(Send, AClearThatFailsAfterTheRequestWentOutIsTold) {
  OnlyOrderedLines();
  clear_result_ = core::Status(workdb::kErrDiskFull, "database or disk is full");
  for (const Request& r : kRequests) {
    if (!r.clears) continue;
    for (List list : {List::kEstimateLines, List::kGenuineList}) {
      SCOPED_TRACE(std::string(r.name) + (list == List::kGenuineList ? " genuine" : ""));
      Reset();
      b_->g.gstrSendClass = r.send_class;
      SendController controller = Controller(list);
      r.command(controller);
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                std::string(r.name) + "は送信済みです。同じ" + r.name +
                                "をもう一度送信しないで下さい。\r画面をクリアできません"
                                "でした。\rディスクの空き容量が足りません。\rErrCode= 3026"});
      EXPECT_EQ(host->boxes[0].style, forms::kMbCritical);
    }
  }
  EXPECT_EQ(uoe_->Commands().size(), 6u);
}

// A request went out and its clear failed: the lines that went out are still on the screen, so
// every request of that screen is refused, nothing written, saved or sent, until a clear has
// emptied the list; then requests go out again. Before, the next 発注 wrote and sent the same
// lines a second time.
TEST_F(Send, ALineListThatWentOutGoesNoMoreUntilItIsCleared) {
  OnlyOrderedLines();
  for (List list : {List::kEstimateLines, List::kGenuineList}) {
    SCOPED_TRACE(list == List::kGenuineList ? "genuine" : "estimate");
    Reset();
    b_->g.gstrSendClass = "4";
    SendController controller = Controller(list);
    clear_result_ = core::Status(workdb::kErrDiskFull, "database or disk is full");
    controller.Order();
    ASSERT_EQ(host->boxes.size(), 1u);
    clear_result_ = core::Status::Ok();
    const std::size_t sent = uoe_->Commands().size();
    const std::function<void()> requests[] = {
        [&] { controller.Order(); }, [&] { controller.StockEnquiry(); },
        [&] { controller.EstimateEnquiry(); }, [&] { controller.PackageLinkage(); }};
    for (const auto& request : requests) {
      Reset();
      request();
      ASSERT_EQ(BoxTexts(), std::vector<std::string>{
                                "発注は送信済みです。画面をクリアするまで送信できません。"});
      EXPECT_EQ(host->boxes[0].style, forms::kMbCritical);
      EXPECT_TRUE(calls_.empty());
      EXPECT_EQ(File("C/SEND/tobisaki.dat"), "<none>");
      EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
      EXPECT_EQ(File("C/VORN/RENDOU/BUPKG.FIL"), "<none>");
    }
    EXPECT_EQ(uoe_->Commands().size(), sent);

    Reset();
    controller.ListCleared();
    controller.Order();
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(uoe_->Commands().size(), sent + 1);
    EXPECT_EQ(calls_.back(), "clear");
  }
}

// A package linkage whose file could not be written has told why; the genuine screen stays
// open on its list for the next try. Before, it closed, and its next opening emptied the list.
TEST_F(Send, APackageLinkageNotWrittenKeepsTheGenuineScreen) {
  host->refuse_writes = core::Status(winapi::kErrPathFileAccess, "write: No space left on device",
                                     core::CauseOfErrno(ENOSPC));
  Controller(List::kGenuineList).PackageLinkage();
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_TRUE(calls_.empty());
  host->refuse_writes.reset();
  Controller(List::kGenuineList).PackageLinkage();
  EXPECT_EQ(calls_, std::vector<std::string>{"closed"});
}

TEST_F(Send, ThePackageLinkageAppendsEveryTimeAndIgnoresPendingRequests) {
  tmp_.Write("C/SEND/download.vrn", "pending");
  Controller(List::kEstimateLines).PackageLinkage();
  Controller(List::kGenuineList).PackageLinkage();
  EXPECT_EQ(File("C/VORN/RENDOU/BUPKG.FIL"), Golden("BUPKG.FIL").substr(501));
  EXPECT_EQ(calls_, (std::vector<std::string>{"header", "closed"}));
  EXPECT_TRUE(host->boxes.empty());
  EXPECT_TRUE(uoe_->Commands().empty());
}

}  // namespace
}  // namespace ordering
