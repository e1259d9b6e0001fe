/*
 * Carries one command over the link of a hidden form and registers the screens of the hand-off.
 * SendUoeCommand loads the form by the name RegisterScreens gives it, sets topic and item while
 * the link is closed, and lets OpenLink start the conversation. Both clear order_entry_started, so
 * a program start earns retries for one command only.
 */
#include "main/ordering/vorn2uoe.h"

#include <chrono>
#include <thread>

#include "main/ordering/fwbxmr20.h"
#include "platform/dde/errors.h"

namespace ordering {

vorn2uoe::vorn2uoe(forms::Application& app, common::Bxmr& b)
    : forms::Form(app, "vorn2uoe"), link_(b.host.RuntimeDirectory()) {
  SetCaption("DDE");
  TEXT = Add<forms::TextBox>("TEXT");
  TEXT->SetText("Text1");
  link_.SetLinkItem(kUoeLinkItem);
  link_.LinkChange = [this](std::string_view value) { TEXT->SetText(value); };
}

namespace {

// Opens the link; while the order-entry program is starting, tries again until it answers or
// the wait is over.
core::Status OpenLink(common::Bxmr& b, dde::Link& link) {
  using Clock = std::chrono::steady_clock;
  const bool starting = b.g.order_entry_started;
  b.g.order_entry_started = false;
  const Clock::time_point deadline = Clock::now() + b.g.order_entry_wait;
  for (;;) {
    core::Status opened = link.SetLinkMode(dde::Link::kAutomatic);
    // Only kErrNoAnswer after a fresh start is tried again. The deadline is tested after the
    // attempt, so even a wait of zero gets one try.
    if (opened.ok() || !starting || opened.code() != dde::kErrNoAnswer ||
        Clock::now() >= deadline) {
      return opened;
    }
    b.host.DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

core::Status SendUoeCommand(common::Bxmr& b, std::string_view command, bool* opened) {
  if (opened != nullptr) *opened = false;
  core::Result<forms::Form*> loaded = b.screens.Load("vorn2uoe");
  auto* form = loaded.ok() ? dynamic_cast<vorn2uoe*>(loaded.value()) : nullptr;
  if (form == nullptr) {
    b.g.order_entry_started = false;
    return loaded.ok() ? core::Status(forms::kErrInvalidCall, "vorn2uoe") : loaded.status();
  }
  dde::Link& link = form->TextLink();
  // A failed command leaves the form loaded, so the link may have been used before.
  link.SetLinkMode(dde::Link::kNone).IgnoreError();
  link.SetLinkTopic(kUoeLinkTopic);
  link.SetLinkItem(kUoeLinkItem);
  b.host.DoEvents();
  core::Status sent = OpenLink(b, link);
  if (sent.ok()) {
    // Set before the command runs: SendCommand removes the request's files only while this is
    // false.
    if (opened != nullptr) *opened = true;
    sent = link.LinkExecute(command);
  }
  link.SetLinkMode(dde::Link::kNone).IgnoreError();
  if (sent.ok()) b.screens.Unload("vorn2uoe");
  return sent;
}

void RegisterScreens(common::ScreenRegistry& screens) {
  screens.RegisterForm<vorn2uoe>("vorn2uoe");
  screens.RegisterForm<fWBxmr20>("fWBxmr20");
}

}  // namespace ordering
