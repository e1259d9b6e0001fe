#include "main/ordering/send_commands.h"

#include <initializer_list>
#include <optional>
#include <vector>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/ordering/bas_wbxmruoe.h"
#include "main/ordering/vorn2uoe.h"
#include "main/startup/bas_hto_i.h"
#include "platform/core/failure_words.h"
#include "platform/text/vb.h"
#include "platform/winapi/process.h"

namespace ordering {

void ShowSendMenu(common::Bxmr& b, const SendMenu& menu) {
  struct Item {
    forms::Menu* menu;
    const char* caption;  // nullptr: hidden
  };
  auto show = [&](const char* title, std::initializer_list<Item> items) {
    menu.title->SetCaption(title);
    for (const Item& i : items) {
      i.menu->SetVisible(i.caption != nullptr);
      if (i.caption != nullptr) i.menu->SetCaption(i.caption);
    }
  };
  const std::optional<double> klass = startup::SendClassNumber(b);
  if (klass == 1) {
    show("UOE(&U)", {{menu.order, "発注(&H)"},
                     {menu.stock, "在庫確認(&S)"},
                     {menu.estimate, "見積照会(&E)"},
                     {menu.line, nullptr},
                     {menu.package, nullptr}});
  } else if (klass == 2 && (startup::HandheldFolderExists(b) || !startup::IsWinNT() ||
                            startup::IsHarrowMode(b))) {
    show("ｵﾝﾗｲﾝ(&U)", {{menu.order, "売上処理(&H)"},
                       {menu.stock, "在庫問合わせ(&S)"},
                       {menu.estimate, nullptr},
                       {menu.line, nullptr},
                       {menu.package, nullptr}});
  } else if (klass == 4) {
    show("UOE/連動(&P)", {{menu.order, "発注(&H)"},
                          {menu.stock, "在庫確認(&S)"},
                          {menu.estimate, "見積照会(&E)"},
                          {menu.line, "-"},
                          {menu.package, "ﾊﾟｯｹｰｼﾞ連動(&P)"}});
  } else {
    menu.title->SetVisible(false);
  }
}

void ShowClearFailure(common::Bxmr& b, const core::Status& failure) {
  b.host.MsgBox(common::RefusalText(kScreenNotCleared, failure), forms::kMbCritical, b.g.gstrTitle);
}

void SendController::SaveHeader() {
  if (screen_.save_header) screen_.save_header();
}

void SendController::Stop(std::string_view text) {
  b_.host.MsgBox(text, forms::kMbCritical, b_.g.gstrTitle);
}

bool SendController::CheckOnlineProgram(bool online, OnlineProgram& program) {
  if (!online) return true;
  program.exe = text::vb::Trim(common::ReadIni(b_, b_.g.gstrKeyIni, "Condition", "OnlineExe"));
  if (program.exe.empty()) {
    Stop(kOnlineExeNotSet);
    return false;
  }
  program.prm = text::vb::Trim(common::ReadIni(b_, b_.g.gstrKeyIni, "Condition", "OnlinePrm"));
  const std::string found = b_.host.FindProgram(program.exe);
  if (found.empty()) {
    Stop(kOnlineExeInvalid);
    return false;
  }
  program.name = text::vb::UCase(found);
  return true;
}

bool SendController::BeginRequest(std::unique_ptr<common::FolderHold>& step) {
  std::string folder = SendDirFile(b_, "");
  folder.pop_back();
  core::Result<std::unique_ptr<common::FolderHold>> held = b_.host.HoldFolder(folder);
  if (held.ok()) {
    step = std::move(held.value());
    return true;
  }
  const core::Status& refused = held.status();
  // No folder to hold: the writers then say what is wrong with it.
  if (refused.code() == common::kErrFolderMissing) return true;
  if (refused.code() == common::kErrFolderHeld) {
    // Another copy's request is under way.
    Stop(kRequestPending);
  } else {
    // Without the hold another copy's request could take this one's place unseen.
    Stop(std::string(kRequestNotHeld) + "\r" + core::FailureWords(refused));
  }
  return false;
}

bool SendController::CheckPending(bool online, bool estimate, const OnlineProgram& program) {
  const std::string marker = SendDirFile(b_, kPendingMarker);
  if (b_.host.Dir(marker).empty()) return true;
  // In the online-program mode an order file that no running online program works on is left
  // over from a request that never went out; the order and stock requests remove it.
  if (online && !estimate && !startup::IsProcessRunning(b_, program.name) &&
      b_.host.Kill(marker).ok()) {
    return true;
  }
  Stop(kRequestPending);
  return false;
}

bool SendController::ConfirmLeftOut(std::int16_t kind) {
  const core::Result<DownloadSurvey> survey =
      genuine() ? SurveyDownloadFromWbxmr20(b_) : SurveyDownloadFromWbxmr01(b_);
  if (!survey.ok()) return false;
  const std::vector<LeftOutRow>& left_out = survey.value().left_out;
  // Every line goes, or the list holds none (an empty order brings up the order-entry
  // program's order screen).
  if (left_out.empty()) return true;
  const std::string request = RequestName(kind);
  const std::string rule = "部品番号と数量の入った明細だけが" + request + "されます。";
  if (left_out.size() == static_cast<std::size_t>(survey.value().rows)) {
    // An order of none of the lines would go out empty and clear them all.
    b_.host.MsgBox(request + "する明細がありません。" + rule, forms::kMbExclamation,
                   b_.g.gstrTitle);
    return false;
  }
  // The lines that stay out, by why: the clerk sees which lines of the screen the order-entry
  // program will not have, before the screen is cleared of them.
  std::string text = "次の明細は" + request + "されません。" + rule;
  struct Reason {
    bool no_part_no;
    bool no_quantity;
    const char* why;
  };
  for (const Reason& reason :
       {Reason{true, false, "部品番号がありません。"}, Reason{false, true, "数量がありません。"},
        Reason{true, true, "部品番号と数量がありません。"}}) {
    std::string names;
    for (const LeftOutRow& row : left_out) {
      if (row.no_part_no != reason.no_part_no || row.no_quantity != reason.no_quantity) continue;
      names += (names.empty() ? "" : "、") + row.name;
    }
    if (!names.empty()) text += "\r" + names + "：" + reason.why;
  }
  text += "\rOKで残りの明細を" + request + "します。キャンセルで" + request + "を中止します。";
  return b_.host.MsgBox(text, forms::kMbOkCancel | forms::kMbExclamation, b_.g.gstrTitle) ==
         forms::kIdOk;
}

bool SendController::WriteRequest(std::int16_t kind, bool with_estimate_list) {
  if (!WriteTobisaki(b_, kind).ok()) return false;
  const core::Status order_file =
      genuine() ? WriteDownloadFromWbxmr20(b_) : WriteDownloadFromWbxmr01(b_);
  if (!order_file.ok()) return false;
  if (with_estimate_list && !WriteSend2FromWbxmr20(b_).ok()) {
    // Nothing goes out: the order file must not stand for a pending request. One that stays
    // refuses every later request as pending, so the clerk is told which file to remove.
    const std::string order_file = SendDirFile(b_, kDownloadFile);
    const core::Status removed = b_.host.Kill(order_file);
    if (!removed.ok()) {
      Stop(std::string(kOrderFileNotRemoved) + "\r" +
           core::FailureWords(removed.About(order_file)));
    }
    return false;
  }
  return true;
}

bool SendController::StartOnlineProgram(const OnlineProgram& program, const char* request) {
  std::vector<std::string> argv = {program.exe, request};
  for (std::string& arg : winapi::SplitArguments(program.prm)) argv.push_back(std::move(arg));
  core::Status started = b_.host.StartProgram(argv);
  if (!started.ok()) common::ShowFailure(b_, started);
  return started.ok();
}

bool SendController::SendClass2() const { return startup::SendClassNumber(b_) == 2; }

std::string SendController::RequestName(std::int16_t kind) const {
  const bool sales = SendClass2();
  switch (kind) {
    case kRequestOrder:
      return sales ? "売上処理" : "発注";
    case kRequestStock:
      return sales ? "在庫問合わせ" : "在庫確認";
    default:
      return "見積照会";
  }
}

bool SendController::SendCommand(const char* command, std::int16_t kind, bool with_estimate_list) {
  bool opened = false;
  const core::Status sent = SendUoeCommand(b_, command, &opened);
  if (sent.ok()) return true;
  const std::string request = RequestName(kind);
  const std::string order_file = SendDirFile(b_, kDownloadFile);
  const std::string code = "\rErrCode= " + std::to_string(sent.code());
  // No conversation, no command: nothing can have taken the files, and left behind the order
  // file would refuse every later request as pending.
  bool removed = false;
  if (!opened) {
    b_.host.Kill(SendDirFile(b_, kTobisakiFile)).IgnoreError();
    if (with_estimate_list) b_.host.Kill(SendDirFile(b_, kSend2File)).IgnoreError();
    removed = b_.host.Kill(order_file).ok();
  }
  if (removed) {
    Stop("UOEが" + request + "を受け付けませんでした。UOEが応答しません。\r" + request +
         "は送信されていません。UOEを起動してから、もう一度送信して下さい。" + code);
  } else {
    // The command went out (or its order file could not be taken back): the order-entry program
    // may still act on it.
    Stop("UOEが" + request + "を受け付けませんでした。\r送信ファイル " + order_file +
         " はUOEのために残してあります。\r" + request + "がUOEで処理されたか確認して下さい。" +
         code);
  }
  return false;
}

void SendController::ClearAfterRequest(std::int16_t kind) {
  if (!screen_.clear) return;
  const core::Status cleared = screen_.clear();
  if (cleared.ok()) return;
  sent_list_kept_ = kind;
  const std::string request = RequestName(kind);
  Stop(request + "は送信済みです。同じ" + request + "をもう一度送信しないで下さい。\r" +
       common::RefusalText(kScreenNotCleared, cleared));
}

// The lines that went out are still on the screen: any request would hand them on again.
bool SendController::RefusedUntilCleared() {
  if (sent_list_kept_ == 0) return false;
  Stop(RequestName(sent_list_kept_) + "は送信済みです。画面をクリアするまで送信できません。");
  return true;
}

bool SendController::PrepareOrderOrStock(std::int16_t kind, bool& online, OnlineProgram& program,
                                         std::unique_ptr<common::FolderHold>& step) {
  SaveHeader();
  online = startup::IsHarrowMode(b_);
  // The order's question comes once the request may go out (the online program there, the send
  // directory held, no request pending): a refused order asks nothing. While the clerk answers,
  // another copy's request is refused as pending; a Cancel lets the send directory go with
  // nothing written.
  return CheckOnlineProgram(online, program) && BeginRequest(step) &&
         CheckPending(online, false, program) && (kind != kRequestOrder || ConfirmLeftOut(kind)) &&
         WriteRequest(kind, false);
}

void SendController::Order() {
  if (RefusedUntilCleared()) return;
  bool online = false;
  OnlineProgram program;
  std::unique_ptr<common::FolderHold> step;
  if (!PrepareOrderOrStock(kRequestOrder, online, program, step)) return;
  const std::optional<double> send_class = startup::SendClassNumber(b_);
  bool gone_out = true;
  if (send_class == 1 || send_class == 3 || send_class == 4) {
    gone_out = SendCommand(kCommandOrder, kRequestOrder, false);
  } else if (send_class == 2) {
    gone_out = online ? StartOnlineProgram(program, "URIAGE")
                      : SendCommand(kCommandSales, kRequestOrder, false);
  }
  if (gone_out) ClearAfterRequest(kRequestOrder);
}

void SendController::StockEnquiry() {
  if (RefusedUntilCleared()) return;
  bool online = false;
  OnlineProgram program;
  std::unique_ptr<common::FolderHold> step;
  if (!PrepareOrderOrStock(kRequestStock, online, program, step)) return;
  const bool gone_out = online ? StartOnlineProgram(program, "ZAIKO")
                               : SendCommand(kCommandStock, kRequestStock, false);
  if (gone_out && !StockEnquiryKeepsList()) ClearAfterRequest(kRequestStock);
}

bool SendController::StockEnquiryKeepsList() const {
  return screen_.stock_keeps_list_in_class_2 && SendClass2();
}

void SendController::EstimateEnquiry() {
  if (RefusedUntilCleared()) return;
  SaveHeader();
  // The estimate always goes by dynamic data exchange: no online program is asked.
  std::unique_ptr<common::FolderHold> step;
  if (!BeginRequest(step) || !CheckPending(false, true, {})) return;
  if (!WriteRequest(kRequestEstimate, genuine())) return;
  SendCommand(kCommandEstimate, kRequestEstimate, genuine());
}

void SendController::PackageLinkage() {
  if (RefusedUntilCleared()) return;
  SaveHeader();
  // A linkage file that was not written has told why; the screen keeps its list for the next
  // try instead of closing on it.
  const core::Status written = genuine() ? WriteRendouFromWbxmr20(b_) : WriteRendouFromWbxmr01(b_);
  if (written.ok() && screen_.after_package) screen_.after_package();
}

}  // namespace ordering
