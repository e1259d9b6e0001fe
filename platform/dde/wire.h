// The messages of the exchange and how they travel.
//
// One conversation is one connection to the socket of its application, in the runtime directory
// ("bexmora-dde-<APPLICATION>.sock", the name upper-cased: application names compare without
// case). A message is a frame: four bytes of length (big-endian, of what follows), one byte of
// kind, then its fields, each four bytes of length and its bytes. Texts travel as the programs
// hand them over (UTF-8 here); nothing is converted.
//
// The client opens with kInitiate (the topic) and waits for kAck or kNack; every request after
// that (kAdvise, kUnadvise, kExecute, kPoke) is answered by kAck or kNack. Once an item is
// linked the server may send kData (item, value) at any time, also while the client waits for an
// answer. kTerminate ends the conversation from either side and gets no answer.
#ifndef PLATFORM_DDE_WIRE_H_
#define PLATFORM_DDE_WIRE_H_

#include <sys/un.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"

namespace dde {

enum class Kind : char {
  kInitiate = 'I',
  kAdvise = 'L',
  kUnadvise = 'U',
  kExecute = 'E',
  kPoke = 'P',
  kData = 'D',
  kAck = 'A',
  kNack = 'N',
  kTerminate = 'T',
};

struct Frame {
  Kind kind = Kind::kAck;
  std::vector<std::string> fields;
};

// A frame larger than this is no message of the exchange.
inline constexpr std::size_t kMaxFrame = 1 << 20;

std::string Encode(const Frame& frame);
// Takes the first frame off `buffer` when the buffer holds all of it; nullopt when more bytes
// are needed. Fails with kErrWrongFormat on bytes that are no frame.
core::Result<std::optional<Frame>> Decode(std::string& buffer);

// The host path of the application's socket.
std::string SocketPath(std::string_view runtime_dir, std::string_view application);
// The socket address of the application; kErrSocket when its path is too long for one.
core::Result<sockaddr_un> SocketAddress(std::string_view runtime_dir,
                                        std::string_view application);

// Writes all of `bytes` to the socket (no signal when the other side has gone).
core::Status SendAll(int fd, std::string_view bytes);
// Waits up to `timeout` for bytes and appends what arrived to `buffer`. Fails with kErrTimeout
// when nothing came, kErrOtherQuit when the other side closed.
core::Status ReceiveSome(int fd, std::string& buffer, std::chrono::milliseconds timeout);

}  // namespace dde

#endif  // PLATFORM_DDE_WIRE_H_
