#include "platform/dde/wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/core/names.h"
#include "platform/dde/errors.h"
#include "platform/winapi/instance.h"

namespace dde {
namespace {

void PutLength(std::string& out, std::size_t n) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((n >> shift) & 0xFF);
  }
}

std::size_t GetLength(std::string_view in, std::size_t at) {
  std::size_t n = 0;
  for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(in[at + i]);
  return n;
}

bool IsKnownKind(char c) {
  for (Kind k : {Kind::kInitiate, Kind::kAdvise, Kind::kUnadvise, Kind::kExecute, Kind::kPoke,
                 Kind::kData, Kind::kAck, Kind::kNack, Kind::kTerminate}) {
    if (c == static_cast<char>(k)) return true;
  }
  return false;
}

core::Status WrongFormat(const char* what) {
  return core::Status(kErrWrongFormat, std::string("exchange message: ") + what);
}

}  // namespace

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
    if (n > body.size() - at) return WrongFormat("cut field");
    frame.fields.emplace_back(body.substr(at, n));
    at += n;
  }
  buffer.erase(0, 4 + length);
  return std::optional<Frame>(std::move(frame));
}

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
  if (path.size() >= sizeof address.sun_path) {
    return core::Status(kErrSocket, path + ": the path is too long for a socket");
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

core::Status SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return core::Status(kErrOtherQuit, "the other program has gone");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return core::Status::Ok();
}

core::Status ReceiveSome(int fd, std::string& buffer, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) return core::Status(kErrTimeout, "no answer within the time-out");
  if (ready < 0) return core::Status(kErrOtherQuit, "the conversation cannot be read");
  char chunk[4096];
  ssize_t n;
  do {
    n = ::recv(fd, chunk, sizeof chunk, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return core::Status(kErrOtherQuit, "the other program ended the conversation");
  buffer.append(chunk, static_cast<std::size_t>(n));
  return core::Status::Ok();
}

}  // namespace dde
