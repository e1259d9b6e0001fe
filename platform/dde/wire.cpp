/*
 * Turns frames into bytes and back, finds and checks the folder and path of an application's
 * socket, and moves bytes over a connection against a deadline. ReceiveSome appends to a buffer
 * and Decode takes frames off its front; one read may bring part of a frame or several, so Decode
 * has to be repeated until it yields nothing. Deadlines are points in time, so a retry after a
 * signal or a partial send does not start the limit afresh.
 */
#include "platform/dde/wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/names.h"
#include "platform/dde/errors.h"
#include "platform/winapi/instance.h"

namespace dde {
namespace {

// Highest byte first: 300 goes out as 00 00 01 2C.
void PutLength(std::string& out, std::size_t n) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((n >> shift) & 0xFF);
  }
}

// The caller makes sure that four bytes are there from `at` on. Without the unsigned cast a byte
// of 0x80 or more could be sign-extended and spoil the higher bits.
std::size_t GetLength(std::string_view in, std::size_t at) {
  std::size_t n = 0;
  for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(in[at + i]);
  return n;
}

bool IsKnownKind(char c) {
  // A new Kind has to be added to this list too, or Decode refuses its frames.
  for (Kind k : {Kind::kInitiate, Kind::kAdvise, Kind::kUnadvise, Kind::kExecute, Kind::kPoke,
                 Kind::kData, Kind::kAck, Kind::kNack, Kind::kTerminate}) {
    if (c == static_cast<char>(k)) return true;
  }
  return false;
}

core::Status WrongFormat(const char* what) {
  return core::Status(kErrWrongFormat, std::string("exchange message: ") + what);
}

core::Status Late() { return core::Status(kErrTimeout, "no answer within the time-out"); }

// Waits until `deadline` for the socket to be ready for `events`. The deadline is looked at
// first, so a peer that keeps the socket ready cannot keep a wait going past it.
core::Status Wait(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Rounded up, so that a last fraction of a millisecond is still waited for and does not count
    // as late.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Late();
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    // An error or hang-up on the socket also counts as ready; the send or recv that follows
    // reports it.
    if (ready > 0) return core::Status::Ok();
    if (ready < 0 && errno != EINTR) {
      return core::Status(kErrOtherQuit, "the conversation cannot be used");
    }
  }
}

}  // namespace

// The body is built first because the leading length counts the kind byte and all fields. A poke
// of "A" and "12" has a body of 1 + (4 + 1) + (4 + 2) = 12 bytes, 16 with the length.
std::string Encode(const Frame& frame) {
  std::string body(1, static_cast<char>(frame.kind));
  for (const std::string& f : frame.fields) {
    PutLength(body, f.size());
    body += f;
  }
  std::string out;
  PutLength(out, body.size());
  return out + body;
}

core::Result<std::optional<Frame>> Decode(std::string& buffer) {
  if (buffer.size() < 4) return std::optional<Frame>();
  const std::size_t length = GetLength(buffer, 0);
  // Checked before waiting for the rest, so an oversized frame is refused from its first four
  // bytes. A length of 0 would leave no kind byte to read.
  if (length == 0 || length > kMaxFrame) return WrongFormat("bad length");
  if (buffer.size() < 4 + length) return std::optional<Frame>();
  const std::string_view body(buffer.data() + 4, length);
  if (!IsKnownKind(body[0])) return WrongFormat("unknown kind");
  Frame frame;
  frame.kind = static_cast<Kind>(body[0]);
  for (std::size_t at = 1; at < body.size();) {
    if (body.size() - at < 4) return WrongFormat("cut field");
    const std::size_t n = GetLength(body, at);
    at += 4;
    // Compared with what is left rather than by adding n to `at`, so a huge n cannot wrap round.
    if (n > body.size() - at) return WrongFormat("cut field");
    frame.fields.emplace_back(body.substr(at, n));
    at += n;
  }
  // `body` points into the buffer and is invalid from here on; the fields are copies. Bytes after
  // the frame stay as the start of the next one.
  buffer.erase(0, 4 + length);
  return std::optional<Frame>(std::move(frame));
}

std::string SocketFolder() {
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt != nullptr && *rt != '\0') return rt;
  const std::string dir = "/tmp/bexmora-" + std::to_string(::geteuid());
  // Made here it is ours; the umask may have taken bits the folder needs. A folder of that name
  // that was there already is whatever its maker left, and the check on use decides.
  if (::mkdir(dir.c_str(), 0700) == 0) ::chmod(dir.c_str(), 0700);
  return dir;
}

core::Status CheckSocketFolder(std::string_view dir) {
  std::string path(dir);
  // "dir/" would name what a link points to.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto refused = [&path](const std::string& why) {
    return core::Status(kErrSocket, path + ": not a folder for the exchange's sockets: " + why);
  };
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it and hide it from the next test.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return refused(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return refused("it is a link");
  if (!S_ISDIR(st.st_mode)) return refused("it is not a folder");
  if (st.st_uid != ::geteuid()) {
    return refused("it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" +
                   std::to_string(::geteuid()) + ")");
  }
  // Only the permission bits are compared, so 01700 passes; the message shows the special bits as
  // well.
  if ((st.st_mode & 0777) != 0700) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return refused(std::string("its mode is ") + mode + ", not 0700");
  }
  return core::Status::Ok();
}

// "Calc" and "CALC" give the same path, so client and server meet whatever case each uses.
std::string SocketPath(std::string_view runtime_dir, std::string_view application) {
  std::string name(application);
  for (char& c : name) c = core::UpperAscii(c);
  return winapi::RuntimeFile(runtime_dir, "dde", name, "sock");
}

core::Result<sockaddr_un> SocketAddress(std::string_view runtime_dir,
                                        std::string_view application) {
  const std::string path = SocketPath(runtime_dir, application);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The equal case is refused too, because the closing null needs a byte of its own.
  if (path.size() >= sizeof address.sun_path) {
    return core::Status(kErrSocket, path + ": the path is too long for a socket");
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

core::Status Connect(int fd, const sockaddr_un& address, Clock::time_point deadline) {
  for (;;) {
    // Rounded up so that the limit is at least one microsecond: a zero send time-out means no
    // limit at all.
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Late();
    // A blocking connect to a server whose queue is full waits for room as long as the send
    // time-out of the socket lets it; without one it would wait for ever.
    timeval limit{static_cast<time_t>(left.count() / 1000000),
                  static_cast<suseconds_t>(left.count() % 1000000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return core::Status::Ok();
    }
    if (errno == EINTR) continue;
    // The send time-out ran out while the server's queue was still full.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Late();
    return core::Status(kErrNoAnswer, std::string(address.sun_path) + ": " + std::strerror(errno));
  }
}

core::Status SendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    // MSG_DONTWAIT keeps even a blocking socket from waiting here, so all waiting happens in Wait,
    // under the deadline. After a failure part of the bytes may already be sent, which leaves the
    // stream in the middle of a frame.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return core::Status(kErrOtherQuit, "the other program has gone");
    }
    core::Status room = Wait(fd, POLLOUT, deadline);
    if (!room.ok()) return room;
  }
  return core::Status::Ok();
}

core::Status ReceiveSome(int fd, std::string& buffer, Clock::time_point deadline) {
  core::Status ready = Wait(fd, POLLIN, deadline);
  if (!ready.ok()) return ready;
  char chunk[4096];
  ssize_t n;
  do {
    n = ::recv(fd, chunk, sizeof chunk, 0);
  } while (n < 0 && errno == EINTR);
  // 0 means the other side closed in good order; a failed read is reported the same way.
  if (n <= 0) return core::Status(kErrOtherQuit, "the other program ended the conversation");
  buffer.append(chunk, static_cast<std::size_t>(n));
  return core::Status::Ok();
}

}  // namespace dde
