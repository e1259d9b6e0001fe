// The main window's send menu and its hand-over at the end, on the headless back end with an
// order-entry program on a thread of the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/mainscreen/fwbxmr01.h"
#include "main/ordering/vorn2uoe.h"
#include "platform/forms/driver.h"
#include "platform/forms/menu.h"
#include "platform/text/sjis.h"
#include "platform/winapi/files.h"
#include "tests/main/full_disk.h"
#include "tests/main/mainscreen/screen_fixture.h"
#include "tests/support/recording_server.h"

namespace mainscreen {
namespace {

class SendMenu : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    std::filesystem::create_directories(At("C/SEND"));
    auto& g = b_->g;
    g.gstrKeyIni = "qrvornky.ini";
    g.gstrSendDir = "C:\\SEND";
    g.gstrSendClass = "4";
    g.gstrWorkDbPath = "C:\\VORN\\BEX_3.MDB";
    host_->processes = {{1, "init"}, {2, "UOE.EXE"}};
    ordering::RegisterScreens(b_->screens);
    auto w = app_.Load<fWBxmr01>("fWBxmr01", *b_);
    ASSERT_TRUE(w.ok()) << w.status().message();
    w_ = w.value();
    ASSERT_TRUE(w_->Show(forms::kModeless).ok());
    w_->SetVehicleEntryState(true);
    Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, BXMRBNO, SURYO, PTSNAME, TEKIYOU, HONFLG) "
         "VALUES (1, 1, 'HL001', '12345-67890', 2, 'バルブ', '     1,500', '1')");
    w_->txtComment->SetText("山田様");
    host_->boxes.clear();
  }

  core::Status Menu(forms::Menu* item) { return forms::Driver(app_).ChooseMenu(*item); }
  std::string Read(const std::string& rel) {
    std::ifstream in(At(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& rel) { return std::filesystem::exists(At(rel)); }

  fWBxmr01* w_ = nullptr;
};

TEST_F(SendMenu, EachItemSavesTheHeaderAndHandsTheEstimateOn) {
  testsupport::RecordingServer uoe(RootDir());
  // The estimate enquiry keeps the screen; the order file it leaves stands for the pending
  // request until the order-entry program takes it.
  ASSERT_TRUE(Menu(w_->mnuU_Mitsumori).ok());
  EXPECT_EQ(Read("C/SEND/tobisaki.dat"), "3\r\n");
  EXPECT_EQ(Rows("SELECT COMMENT FROM HED_TBL"), std::vector<std::string>{"山田様"});
  EXPECT_EQ(Rows("SELECT CID FROM WBXMR01"), std::vector<std::string>{"1"});
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  EXPECT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "送信実行中。処理を中断します。");
  EXPECT_EQ(Rows("SELECT CID FROM WBXMR01"), std::vector<std::string>{"1"});

  std::filesystem::remove(At("C/SEND/download.vrn"));
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  EXPECT_EQ(Read("C/SEND/tobisaki.dat"), "1\r\n");
  EXPECT_EQ(Read("C/SEND/download.vrn").substr(0, 17), "01234567890     2");
  EXPECT_TRUE(Rows("SELECT CID FROM WBXMR01").empty()) << "the order clears the screen";
  EXPECT_EQ(uoe.Commands(), (std::vector<std::string>{"QUORIN;MITUMORI", "QUORIN;HACCHU"}));

  // The package linkage never looks at the order file.
  Exec("INSERT INTO WBXMR01 (CID, BXMRBNO, SURYO) VALUES (1, '12345-67890', 3)");
  w_->txtComment->SetText("再送");
  ASSERT_TRUE(Menu(w_->mnuU_Rendou).ok());
  EXPECT_EQ(Read("C/VORN/RENDOU/BUPKG.FIL").size(), 2u * 501);
  EXPECT_EQ(Rows("SELECT COMMENT FROM HED_TBL"), std::vector<std::string>{"再送"});
  EXPECT_EQ(host_->boxes.size(), 1u);
}

// 発注 with a line F5 could not translate: while a request is pending it is refused and asks
// nothing; then the box names the line and why; Cancel keeps the estimate and sends nothing, OK
// sends the other line and clears the screen. The empty estimate then orders again (the
// order-entry program shows its order screen). Before, the untranslated line was cleared with
// the rest unseen, and an empty estimate was refused; then the box asked before the refusal.
TEST_F(SendMenu, AnOrderThatLeavesALineOutAsksFirstAndAnEmptyEstimateOrders) {
  testsupport::RecordingServer uoe(RootDir());
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, PTSNAME, HONFLG) "
      "VALUES (2, 2, 'WB011', 2, 'ワイパー', '0')");
  const std::string question =
      "次の明細は発注されません。部品番号と数量の入った明細だけが発注されます。\r"
      "NO.2：部品番号がありません。\r"
      "OKで残りの明細を発注します。キャンセルで発注を中止します。";
  std::ofstream(At("C/SEND/download.vrn")) << "pending";
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, "送信実行中。処理を中断します。");
  EXPECT_EQ(Rows("SELECT CID FROM WBXMR01"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Read("C/SEND/download.vrn"), "pending");
  std::filesystem::remove(At("C/SEND/download.vrn"));

  host_->boxes.clear();
  host_->answers = {forms::kIdCancel};
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, question);
  EXPECT_EQ(host_->boxes[0].style, forms::kMbOkCancel | forms::kMbExclamation);
  EXPECT_EQ(Rows("SELECT CID FROM WBXMR01"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(w_->txtComment->Text(), "山田様");
  EXPECT_FALSE(Exists("C/SEND/tobisaki.dat"));
  EXPECT_FALSE(Exists("C/SEND/download.vrn"));
  EXPECT_TRUE(uoe.Commands().empty());

  host_->boxes.clear();
  host_->answers = {forms::kIdOk};
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, question);
  EXPECT_EQ(Read("C/SEND/download.vrn").substr(0, 17), "01234567890     2");
  const std::string order_file = Read("C/SEND/download.vrn");
  EXPECT_EQ(std::count(order_file.begin(), order_file.end(), '\n'), 1) << order_file;
  EXPECT_TRUE(Rows("SELECT CID FROM WBXMR01").empty());
  EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;HACCHU"});

  // The order-entry program has taken the order file.
  std::filesystem::remove(At("C/SEND/download.vrn"));
  host_->boxes.clear();
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(Read("C/SEND/tobisaki.dat"), "1\r\n");
  EXPECT_TRUE(Exists("C/SEND/download.vrn"));
  EXPECT_EQ(Read("C/SEND/download.vrn"), "");
  EXPECT_EQ(uoe.Commands(), (std::vector<std::string>{"QUORIN;HACCHU", "QUORIN;HACCHU"}));
}

// No order-entry program answers the order: the estimate stays on the screen, the clerk is told,
// and nothing is left to refuse the order once the order-entry program runs. Before, the
// estimate was cleared without a word and every later request refused as pending.
TEST_F(SendMenu, AnOrderNoProgramTookKeepsTheEstimate) {
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "UOEが発注を受け付けませんでした。UOEが応答しません。\r発注は送信されていません。"
            "UOEを起動してから、もう一度送信して下さい。\rErrCode= 282");
  EXPECT_EQ(Rows("SELECT CID FROM WBXMR01"), std::vector<std::string>{"1"});
  EXPECT_EQ(w_->txtComment->Text(), "山田様");
  EXPECT_FALSE(Exists("C/SEND/download.vrn"));

  testsupport::RecordingServer uoe(RootDir());
  host_->boxes.clear();
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;HACCHU"});
  EXPECT_TRUE(Rows("SELECT CID FROM WBXMR01").empty());
}

// The order goes out, but the work database cannot empty the estimate (a full disk): the lines
// stay, and the clerk is told that the order was sent, so that it is not sent twice. Before,
// the comment and the vehicle cleared, the ordered lines stayed, and nothing was said.
TEST_F(SendMenu, AnOrderWhoseEstimateCannotBeClearedIsToldAsSent) {
  testsupport::RecordingServer uoe(RootDir());
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "WBXMR01", "DELETE");
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;HACCHU"});
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "発注は送信済みです。同じ発注をもう一度送信しないで下さい。\r"
            "画面をクリアできませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026");
  EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
  EXPECT_EQ(Rows("SELECT CID FROM WBXMR01"), std::vector<std::string>{"1"});
  EXPECT_EQ(w_->txtComment->Text(), "山田様");

  // The order-entry program has taken the order file. The lines that went out are still there:
  // the next 発注 is refused, also after a clear that fails again, until one has emptied them.
  // Before, it wrote and sent them a second time.
  for (const char* step : {"after the order", "after a refused clear"}) {
    SCOPED_TRACE(step);
    std::filesystem::remove(At("C/SEND/download.vrn"));
    host_->boxes.clear();
    ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].text, "発注は送信済みです。画面をクリアするまで送信できません。");
    EXPECT_FALSE(Exists("C/SEND/download.vrn"));
    EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;HACCHU"});
    ASSERT_TRUE(forms::Driver(app_).Press(forms::kKeyF12).ok());
  }
  ASSERT_TRUE(b_->g.gdbWork.Execute("DROP TRIGGER full_WBXMR01_DELETE").ok());
  ASSERT_TRUE(forms::Driver(app_).Press(forms::kKeyF12).ok());
  EXPECT_TRUE(Rows("SELECT CID FROM WBXMR01").empty());
  Exec("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, BXMRBNO, SURYO, PTSNAME, TEKIYOU, HONFLG) "
       "VALUES (1, 1, 'HL002', '12345-67891', 1, 'バルブ', '     1,500', '1')");
  host_->boxes.clear();
  ASSERT_TRUE(Menu(w_->mnuU_Hachu).ok());
  EXPECT_TRUE(host_->boxes.empty());
  EXPECT_EQ(uoe.Commands(), (std::vector<std::string>{"QUORIN;HACCHU", "QUORIN;HACCHU"}));
}

TEST_F(SendMenu, TheEndHandsTheEstimateOverBeforeTheWorkDatabaseGoes) {
  w_->HandOverAndClose();
  EXPECT_EQ(Read("C/SEND/BEX_OUT.DAT"),
            "1234567890      2" + text::FitSjis("バルブ", 40) + "   1500\r\n");
  EXPECT_FALSE(Exists("C/VORN/BEX_3.MDB"));
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(SendMenu, AFailedHandOverIsToldWhileTheWorkDatabaseIsStillThere) {
  std::ofstream(At("C/SEND/BEX_OUT.DAT")) << "";
  auto other = winapi::File::Open(*root_, "C:\\SEND\\BEX_OUT.DAT", winapi::File::Mode::kAppend,
                                  winapi::File::Lock::kWrite);
  ASSERT_TRUE(other.ok());
  bool database_there = false;
  host_->on_box = [&](const common::Box&) { database_there = Exists("C/VORN/BEX_3.MDB"); };
  w_->HandOverAndClose();
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_TRUE(host_->boxes[0].text.starts_with("[BEX_OUT.DAT]ファイルの出力に失敗しました。"))
      << host_->boxes[0].text;
  EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
  EXPECT_TRUE(database_there);
  EXPECT_FALSE(Exists("C/VORN/BEX_3.MDB"));
}

}  // namespace
}  // namespace mainscreen
