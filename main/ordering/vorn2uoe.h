// vorn2uoe: the hidden form of the exchange with the order-entry program, and vorn2uoe_bas's
// SendUoeCommand. The form's text box TEXT is the client end of the conversation: its link
// topic, item and mode open the conversation, its link execute sends the command.
#ifndef MAIN_ORDERING_VORN2UOE_H_
#define MAIN_ORDERING_VORN2UOE_H_

#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/dde/link.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace ordering {

// The conversation of the order hand-off and its commands.
inline constexpr char kUoeLinkTopic[] = "UOE|frmquorinuoe";
inline constexpr char kUoeLinkItem[] = "dderecv";
inline constexpr char kCommandOrder[] = "QUORIN;HACCHU";
inline constexpr char kCommandSales[] = "QUORIN;URIAGE";
inline constexpr char kCommandStock[] = "QUORIN;ZAIKO";
inline constexpr char kCommandEstimate[] = "QUORIN;MITUMORI";

class vorn2uoe : public forms::Form {
 public:
  vorn2uoe(forms::Application& app, common::Bxmr& b);

  // The link of TEXT: the values the order-entry program sends for the item become its text.
  dde::Link& TextLink() { return link_; }

  // The form's one control, made by the constructor.
  forms::TextBox* TEXT = nullptr;

 private:
  dde::Link link_;
};

// Sends one command to the order-entry program: the form loaded (it stays hidden), a
// conversation opened on the item, the command executed, the conversation closed and the form
// unloaded. When the request-file writer has just started the order-entry program
// (order_entry_started) the conversation is tried again, with events pumped, for up to
// order_entry_wait while no program answers. A failure shows nothing here: the link mode is
// back to none, the form stays loaded, and the status says what happened. When `opened` is
// given it tells whether the conversation was opened, so that the command went out (a failed
// command may still have reached the program); false means no program can have received it.
core::Status SendUoeCommand(common::Bxmr& b, std::string_view command, bool* opened = nullptr);

// Registers the forms of the order hand-off.
void RegisterScreens(common::ScreenRegistry& screens);

}  // namespace ordering

#endif  // MAIN_ORDERING_VORN2UOE_H_
