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

using Clock = std::chrono::steady_clock;

// The folder of this user's sockets: $XDG_RUNTIME_DIR when it is set, else "/tmp/bexmora-<uid>",
// made with mode 0700 when it does not exist yet. Never the installation's root, which other users
// may share. Whether it is fit for sockets is checked where it is used (CheckSocketFolder).
std::string SocketFolder();
// Ok when `dir` is a folder (not a link to one) of this user that no one else may enter: mode
// 0700. kErrSocket saying what is wrong otherwise. Anyone else who could write there could bind an
// application's name first and take its conversations.
core::Status CheckSocketFolder(std::string_view dir);

// The host path of the application's socket.
std::string SocketPath(std::string_view runtime_dir, std::string_view application);
// The socket address of the application; kErrSocket when its path is too long for one.
core::Result<sockaddr_un> SocketAddress(std::string_view runtime_dir,
                                        std::string_view application);

// Connects the socket to the address by `deadline`: kErrTimeout when the server's queue of
// connections stays full that long (it has stopped accepting), kErrNoAnswer when nobody listens
// there.
core::Status Connect(int fd, const sockaddr_un& address, Clock::time_point deadline);
// Writes all of `bytes` by `deadline` (no signal when the other side has gone): kErrTimeout when
// the other side does not take them in time, kErrOtherQuit when it has gone.
core::Status SendAll(int fd, std::string_view bytes, Clock::time_point deadline);
// Waits until `deadline` for bytes and appends what arrived to `buffer`. Fails with kErrTimeout
// once the deadline has passed, even while bytes keep coming, and with kErrOtherQuit when the
// other side closed.
core::Status ReceiveSome(int fd, std::string& buffer, Clock::time_point deadline);

}  // namespace dde

#endif  // PLATFORM_DDE_WIRE_H_
