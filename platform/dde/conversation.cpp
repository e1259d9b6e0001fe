/*
 * Runs the client side of a conversation over a Unix stream socket. Initiate checks the socket
 * folder, connects, and then sends the opening frame through Request, the same path that Advise,
 * Unadvise, Execute and Poke take. Request sends one frame and reads frames into buffer_ until an
 * acknowledgement or a refusal arrives, handing values that come in between to the data callback.
 * A refusal leaves the socket open, while a failed send or receive, a malformed or unexpected
 * frame, or the server's own ending closes it, after which requests return kErrNoChannel.
 */
#include "platform/dde/conversation.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/dde/errors.h"
#include "platform/dde/wire.h"

namespace dde {
namespace {

core::Status NoAnswer(std::string_view application, std::string_view topic) {
  return core::Status(kErrNoAnswer, "no program answered " + std::string(application) + "|" +
                                        std::string(topic));
}

}  // namespace

core::Result<std::unique_ptr<Conversation>> Conversation::Initiate(
    std::string_view runtime_dir, std::string_view application, std::string_view topic,
    std::chrono::milliseconds timeout) {
  // A socket in a folder that others may write to could be anybody's: no program of ours
  // answers there.
  if (core::Status private_folder = CheckSocketFolder(runtime_dir); !private_folder.ok()) {
    return core::Status(kErrNoAnswer, private_folder.message());
  }
  core::Result<sockaddr_un> address = SocketAddress(runtime_dir, application);
  if (!address.ok()) return address.status();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return core::Status(kErrSocket, "no socket for the exchange");
  // This deadline covers the connection alone. Request starts a new one for the opening frame, so
  // with 5000 ms the two steps together may take about 10 seconds.
  core::Status connected = Connect(fd, address.value(), Clock::now() + timeout);
  if (!connected.ok()) {
    ::close(fd);
    if (connected.code() == kErrNoAnswer) return NoAnswer(application, topic);
    return connected;
  }
  // From here the object owns fd, and its destructor closes it on every return.
  std::unique_ptr<Conversation> c(new Conversation(fd, timeout));
  core::Status opened = c->Request(static_cast<char>(Kind::kInitiate), {topic}, kErrNoAnswer);
  if (!opened.ok()) {
    // Closed before c is destroyed, so that the destructor's Terminate finds fd_ at -1 and sends
    // no farewell frame.
    c->Close();
    // A server that hangs up instead of answering (it does not serve this user) has not
    // answered either.
    if (opened.code() == kErrNoAnswer || opened.code() == kErrOtherQuit) {
      return NoAnswer(application, topic);
    }
    return opened;
  }
  return c;
}

Conversation::~Conversation() { Terminate(); }

core::Status Conversation::Advise(std::string_view item) {
  return Request(static_cast<char>(Kind::kAdvise), {item}, kErrRefused);
}

core::Status Conversation::Unadvise(std::string_view item) {
  return Request(static_cast<char>(Kind::kUnadvise), {item}, kErrRefused);
}

core::Status Conversation::Execute(std::string_view command) {
  return Request(static_cast<char>(Kind::kExecute), {command}, kErrRefused);
}

core::Status Conversation::Poke(std::string_view item, std::string_view value) {
  return Request(static_cast<char>(Kind::kPoke), {item, value}, kErrRefused);
}

void Conversation::Terminate() {
  if (fd_ < 0) return;
  // Whatever the other side still takes at once: ending a conversation never waits.
  SendAll(fd_, Encode({Kind::kTerminate, {}}), Clock::now()).IgnoreError();
  Close();
}

void Conversation::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

core::Status Conversation::Request(char kind, std::initializer_list<std::string_view> fields,
                                   int refused_code) {
  if (fd_ < 0) return core::Status(kErrNoChannel, "no conversation is open");
  Frame frame{static_cast<Kind>(kind), {}};
  for (std::string_view f : fields) frame.fields.emplace_back(f);
  // The request and its answer share one deadline.
  const Clock::time_point deadline = Clock::now() + timeout_;
  core::Status sent = SendAll(fd_, Encode(frame), deadline);
  if (!sent.ok()) {
    Close();
    return sent;
  }
  for (;;) {
    // Decoding comes before receiving because buffer_ outlives a request: a value that arrived
    // right behind the last acknowledgement may already wait there whole. An empty optional means
    // that more bytes are needed.
    core::Result<std::optional<Frame>> next = Decode(buffer_);
    if (!next.ok()) {
      Close();
      return next.status();
    }
    if (next.value().has_value()) {
      const Frame& answer = *next.value();
      switch (answer.kind) {
        case Kind::kAck:
          return core::Status::Ok();
        case Kind::kNack:
          return core::Status(refused_code, answer.fields.empty() ? "refused" : answer.fields[0]);
        case Kind::kData:
          // The views point into this frame and end with it, so a callback that keeps a value must
          // copy it. Values do not extend the deadline, and a frame without exactly two fields is
          // dropped.
          if (data && answer.fields.size() == 2) data(answer.fields[0], answer.fields[1]);
          continue;
        case Kind::kTerminate:
          Close();
          return core::Status(kErrOtherQuit, "the other program ended the conversation");
        default:
          Close();
          return core::Status(kErrWrongFormat, "exchange message: not an answer");
      }
    }
    core::Status got = ReceiveSome(fd_, buffer_, deadline);
    if (!got.ok()) {
      // A conversation whose answer is late is out of step: it cannot be used again.
      Close();
      return got;
    }
  }
}

}  // namespace dde
