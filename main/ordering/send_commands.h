// The send commands of a list: the order (the sales request in send class 2), the stock
// enquiry, the estimate enquiry and the package linkage, as the main window's send menu and the
// genuine part-number screen's order menu run them. One controller serves both; the screen says
// which list it hands over and what it does around the hand-off.
//
// Each command checks before it writes: in the online-program mode that the online program is
// set and exists, then that no request is pending (the order file download.vrn in the send
// directory; in the online-program mode a leftover file is removed while the online program is
// not running). Then the request file, the order file (and for the genuine list's estimate
// enquiry the estimate list), the command: by dynamic data exchange, or the online program
// started with "URIAGE" or "ZAIKO"; and once the request has gone out, the screen's clear. An
// order that would leave lines of the screen out of its order file (no quantity, no part number)
// names them once those checks have let it go, before anything is written, and goes on only when
// the clerk says so (a refused order asks nothing); one that would hold none of the lines is
// refused, and told (a list of no line is ordered as it is: the order-entry program
// then shows its order screen). When a file cannot be written the request stops there: nothing
// is sent, the screen keeps its list, and no order file is left behind to block the next request
// (one that cannot be removed is told by its name).
//
// A request that the order-entry program did not take keeps the list on the screen and is told
// to the clerk: when no conversation could be opened no program can have it, and the files it
// wrote go, so that it can be sent again once the order-entry program runs; when the command went
// out but was not acknowledged, the order file stays for the program, which may still act on it.
// A clear that fails after a request went out is told as well, with the news that the request
// itself was sent: the lines still on the screen must not be ordered twice, so every request of
// that screen is refused from then on until a clear of its list has succeeded.
//
// A request is one step against every other copy of the program that uses the send directory
// (MultiScreen runs several; a shared machine runs those of several users): from the pending
// test to the command, the copy holds the send directory. While another copy holds it, its
// request is under way, and the new one is refused as pending, its list kept; so a second order
// can never take the place of a first one that the order-entry program has not taken yet. A
// send directory that cannot be held (what stands in the place of its hold's file, a file system
// without locks) refuses the request before anything is written, and the box says why.
#ifndef MAIN_ORDERING_SEND_COMMANDS_H_
#define MAIN_ORDERING_SEND_COMMANDS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/forms/menu.h"

namespace ordering {

// The messages of the checks.
inline constexpr char kOnlineExeNotSet[] = "OnlineExeが設定されていません";
inline constexpr char kOnlineExeInvalid[] = "OnlineExeに設定されているExeは有効ではありません";
inline constexpr char kRequestPending[] = "送信実行中。処理を中断します。";
// The send directory cannot be held for the request (the reason follows on a line of its own).
inline constexpr char kRequestNotHeld[] = "送信フォルダを確保できません。処理を中断します。";
// The order file of a request that did not go out stays (the reason follows on a line of its
// own): while it is there every request is refused as pending.
inline constexpr char kOrderFileNotRemoved[] =
    "送信ファイルを削除できませんでした。このファイルを削除するまで送信できません。";

// What a screen tells of a clear that the work database refused: the screen keeps its list, and
// what the list belongs to, as they were.
inline constexpr char kScreenNotCleared[] = "画面をクリアできませんでした。";
void ShowClearFailure(common::Bxmr& b, const core::Status& failure);

struct SendScreen {
  enum class List { kEstimateLines, kGenuineList };
  List list = List::kEstimateLines;
  // Before every command (the main window saves the vehicle header); may be empty.
  std::function<void()> save_header;
  // Empties the screen after an order, and after a stock enquiry, once it has gone out; the
  // status of a clear that failed.
  std::function<core::Status()> clear;
  // The main window keeps its estimate after a stock enquiry of send class 2.
  bool stock_keeps_list_in_class_2 = false;
  // After the package linkage (the genuine screen closes); may be empty.
  std::function<void()> after_package;
};

// The send menu of a screen: its title and the order, stock, estimate, separator and package
// items.
struct SendMenu {
  forms::Menu* title;
  forms::Menu* order;
  forms::Menu* stock;
  forms::Menu* estimate;
  forms::Menu* line;
  forms::Menu* package;
};
// The items and captions the send class offers: class 1 order, stock and estimate; class 2 sales
// and stock when the handheld folder exists, the platform is not of the NT family or the online
// mode is set; class 4 also the package linkage; otherwise (a class that is no number too) the
// whole menu hidden.
void ShowSendMenu(common::Bxmr& b, const SendMenu& menu);

class SendController {
 public:
  SendController(common::Bxmr& b, SendScreen screen) : b_(b), screen_(std::move(screen)) {}

  void Order();
  void StockEnquiry();
  void EstimateEnquiry();
  void PackageLinkage();
  // True when the stock enquiry keeps the screen's list (the main window in send class 2); the
  // order always clears it.
  bool StockEnquiryKeepsList() const;
  // The screen's list has been emptied (by any of its clears): after a request whose list a
  // failed clear kept, requests go out again.
  void ListCleared() { sent_list_kept_ = 0; }

 private:
  // The online program of the online-program mode: its path, its parameter text and its file
  // name, upper-cased.
  struct OnlineProgram {
    std::string exe;
    std::string prm;
    std::string name;
  };
  bool genuine() const { return screen_.list == SendScreen::List::kGenuineList; }
  void SaveHeader();
  // False when the command ends (its message shown).
  bool CheckOnlineProgram(bool online, OnlineProgram& program);
  // Holds the send directory in `step` for this request: false, with the pending request's
  // message, while another copy holds it for its own, and with kRequestNotHeld and the reason
  // when it cannot be held (the folder missing goes on: its writers tell).
  bool BeginRequest(std::unique_ptr<common::FolderHold>& step);
  bool CheckPending(bool online, bool estimate, const OnlineProgram& program);
  // An order (a sales request) that leaves lines of the screen out of its order file (no
  // quantity, no part number the order file takes): a box names them and why, and the order
  // goes on with the rest only on OK; false on Cancel. When it would hold none of them, it is
  // refused with a box that says why. A list of no line goes as it is.
  bool ConfirmLeftOut(std::int16_t kind);
  // The request file and the order file (and the estimate list); false when one failed, which
  // leaves no order file.
  bool WriteRequest(std::int16_t kind, bool with_estimate_list);
  // The order's and the stock enquiry's start: header, online program, the step begun in
  // `step`, pending request, the order's lines left out, files. False when the command ends
  // there.
  bool PrepareOrderOrStock(std::int16_t kind, bool& online, OnlineProgram& program,
                           std::unique_ptr<common::FolderHold>& step);
  // True when the online program started; a failed start is told.
  bool StartOnlineProgram(const OnlineProgram& program, const char* request);
  // Sends `command` for the request of `kind`: true when the order-entry program took it.
  // Otherwise the clerk is told, and when no conversation could be opened the files of the
  // request (with the estimate list, send2.dat too) are removed.
  bool SendCommand(const char* command, std::int16_t kind, bool with_estimate_list);
  // The screen's clear after a request of `kind` went out; a failure is told, and refuses the
  // next requests until the list has been cleared.
  void ClearAfterRequest(std::int16_t kind);
  // True, with its box, while the list of a request that went out is still on the screen.
  bool RefusedUntilCleared();
  // The request of `kind` as the clerk's menu names it.
  std::string RequestName(std::int16_t kind) const;
  // The send class, read as a number, is 2 (the sales system).
  bool SendClass2() const;
  void Stop(std::string_view text);

  common::Bxmr& b_;
  SendScreen screen_;
  // The kind of the request that went out while its list stayed (a failed clear); 0 for none.
  std::int16_t sent_list_kept_ = 0;
};

}  // namespace ordering

#endif  // MAIN_ORDERING_SEND_COMMANDS_H_
