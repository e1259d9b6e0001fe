// The client end of a link as a control of the toolkit offers it: a link topic
// "application|topic", a link item, a link mode that opens and closes the conversation, a
// time-out in tenths of a second, and the execute and poke commands of the open link.
//
// Mode 1 (automatic) opens the conversation and links the item, so that the other program's new
// values of the item reach `LinkChange`; mode 0 (none) ends it. Setting the mode to what it is
// already does nothing.
#ifndef PLATFORM_DDE_LINK_H_
#define PLATFORM_DDE_LINK_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/status.h"
#include "platform/dde/conversation.h"

namespace dde {

class Link {
 public:
  enum Mode { kNone = 0, kAutomatic = 1 };

  // `runtime_dir`: the host folder of the exchange's sockets.
  explicit Link(std::string runtime_dir) : runtime_dir_(std::move(runtime_dir)) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  const std::string& LinkTopic() const { return topic_; }
  void SetLinkTopic(std::string_view topic) { topic_ = topic; }
  const std::string& LinkItem() const { return item_; }
  void SetLinkItem(std::string_view item) { item_ = item; }
  // Tenths of a second, for each step of the conversation; 50 unless set.
  int LinkTimeout() const { return timeout_tenths_; }
  void SetLinkTimeout(int tenths) { timeout_tenths_ = tenths; }

  int LinkMode() const { return mode_; }
  // kNone ends the conversation (always succeeds). kAutomatic opens it: kErrBadLinkTopic when
  // the topic is not "application|topic", kErrNoAnswer when no program answers, kErrTimeout when
  // the connection or the opening takes longer than the link's time-out, and the conversation's
  // status when the item cannot be linked; the mode then stays kNone. Other modes:
  // kErrInvalidValue.
  core::Status SetLinkMode(int mode);

  // kErrNoChannel while the mode is kNone. A failed command leaves the conversation as the
  // failure left it: a time-out closes it, so the mode reads kNone afterwards.
  core::Status LinkExecute(std::string_view command);
  core::Status LinkPoke(std::string_view value);

  // A new value of the linked item.
  std::function<void(std::string_view value)> LinkChange;

 private:
  core::Status Open();
  // The conversation that a failed request has closed counts as gone.
  void ForgetClosed();

  std::string runtime_dir_;
  std::string topic_;
  std::string item_;
  int timeout_tenths_ = 50;
  int mode_ = kNone;
  std::unique_ptr<Conversation> conversation_;
};

}  // namespace dde

#endif  // PLATFORM_DDE_LINK_H_
