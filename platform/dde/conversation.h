// The client end of one conversation with another program: application and topic, a link on an
// item, execute commands and pokes, each acknowledged within a time-out.
//
// A conversation that no program answers fails at once with kErrNoAnswer: no server for the
// application (no socket, or a socket nobody listens on any more), a server that does not take
// the topic or does not serve this user, or a socket folder that is not private to this user.
// Every step waits at most the time-out: the connection (a server that has stopped accepting),
// the opening and each request until its answer; a step that runs out fails with kErrTimeout.
// Nothing here shows anything; the caller decides what a failure means.
#ifndef PLATFORM_DDE_CONVERSATION_H_
#define PLATFORM_DDE_CONVERSATION_H_

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/status.h"

namespace dde {

// How long an answer is waited for unless the caller says otherwise (the toolkit's default link
// time-out, five seconds).
inline constexpr std::chrono::milliseconds kDefaultTimeout{5000};

class Conversation {
 public:
  // Opens a conversation with `application` (compared without case) on `topic`, through the
  // sockets of `runtime_dir` (a host folder private to this user, see CheckSocketFolder).
  static core::Result<std::unique_ptr<Conversation>> Initiate(
      std::string_view runtime_dir, std::string_view application, std::string_view topic,
      std::chrono::milliseconds timeout = kDefaultTimeout);

  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;
  // Terminates the conversation when it is still open.
  ~Conversation();

  // Links the item: from now on the server sends its new values, which reach `data`.
  core::Status Advise(std::string_view item);
  core::Status Unadvise(std::string_view item);
  // One command, acknowledged (kErrRefused when the server refuses it).
  core::Status Execute(std::string_view command);
  // Gives the item a value.
  core::Status Poke(std::string_view item, std::string_view value);
  // Ends the conversation; later requests fail with kErrNoChannel.
  void Terminate();

  bool IsOpen() const { return fd_ >= 0; }
  void set_timeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

  // A value the server sent for a linked item (item, value); called while a request waits for
  // its answer.
  std::function<void(std::string_view item, std::string_view value)> data;

 private:
  Conversation(int fd, std::chrono::milliseconds timeout) : fd_(fd), timeout_(timeout) {}
  // Sends the frame and waits for its acknowledgement; a refusal is `refused_code`.
  core::Status Request(char kind, std::initializer_list<std::string_view> fields,
                       int refused_code);
  void Close();

  int fd_ = -1;
  std::chrono::milliseconds timeout_;
  std::string buffer_;
};

}  // namespace dde

#endif  // PLATFORM_DDE_CONVERSATION_H_
