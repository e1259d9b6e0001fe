/*
 * Drives one client conversation from a topic, an item and a mode. Setting the mode to automatic
 * builds a conversation and links the item, if there is one; only when all of that succeeds is the
 * conversation kept. Execute and poke go through the kept conversation and drop it once it is
 * closed, which puts the mode back to none.
 */
#include "platform/dde/link.h"

#include <chrono>

#include "platform/core/names.h"
#include "platform/dde/errors.h"

namespace dde {

core::Status Link::SetLinkMode(int mode) {
  if (mode == mode_ && (mode_ == kNone || conversation_ != nullptr)) return core::Status::Ok();
  if (mode == kNone) {
    conversation_.reset();
    mode_ = kNone;
    return core::Status::Ok();
  }
  if (mode != kAutomatic) return core::Status(kErrInvalidValue, "link mode not offered");
  return Open();
}

core::Status Link::Open() {
  const std::size_t bar = topic_.find('|');
  // The first bar splits: "A|B|C" gives application "A" and topic "B|C". An empty application is
  // refused here, an empty topic is passed on.
  if (bar == std::string::npos || bar == 0) {
    return core::Status(kErrBadLinkTopic, "the link topic is not application|topic: " + topic_);
  }
  // 50 tenths become 5000 ms.
  const std::chrono::milliseconds timeout(static_cast<long>(timeout_tenths_) * 100);
  core::Result<std::unique_ptr<Conversation>> opened = Conversation::Initiate(
      runtime_dir_, std::string_view(topic_).substr(0, bar),
      std::string_view(topic_).substr(bar + 1), timeout);
  if (!opened.ok()) return opened.status();
  std::unique_ptr<Conversation> c = std::move(opened.value());
  // Set before Advise, since a value may arrive while that still waits for its answer.
  c->data = [this](std::string_view item, std::string_view value) {
    if (LinkChange && core::EqualsNoCase(item, item_)) LinkChange(value);
  };
  if (!item_.empty()) {
    core::Status linked = c->Advise(item_);
    if (!linked.ok()) return linked;
  }
  conversation_ = std::move(c);
  mode_ = kAutomatic;
  return core::Status::Ok();
}

core::Status Link::LinkExecute(std::string_view command) {
  if (conversation_ == nullptr) return core::Status(kErrNoChannel, "no conversation is open");
  core::Status done = conversation_->Execute(command);
  ForgetClosed();
  return done;
}

core::Status Link::LinkPoke(std::string_view value) {
  if (conversation_ == nullptr) return core::Status(kErrNoChannel, "no conversation is open");
  core::Status done = conversation_->Poke(item_, value);
  ForgetClosed();
  return done;
}

void Link::ForgetClosed() {
  if (conversation_ != nullptr && !conversation_->IsOpen()) {
    conversation_.reset();
    mode_ = kNone;
  }
}

}  // namespace dde
