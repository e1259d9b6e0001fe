#include "platform/dde/server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/names.h"
#include "platform/dde/errors.h"
#include "platform/dde/wire.h"

namespace dde {
namespace {

// An empty handler acknowledges.
template <class Handler, class... Args>
bool Answer(const Handler& handler, Args&&... args) {
  return !handler || handler(std::forward<Args>(args)...);
}

// Topics and items are names: compared without case.
bool Links(const std::vector<std::string>& links, std::string_view item) {
  for (const std::string& l : links) {
    if (core::EqualsNoCase(l, item)) return true;
  }
  return false;
}

std::string UpperName(std::string_view application) {
  std::string name(application);
  for (char& c : name) c = core::UpperAscii(c);
  return name;
}

// Only this user's programs are served: the folder keeps others away from the socket, and this
// keeps them out should they reach it all the same.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// How long a client that stops reading may hold the server up, per message.
constexpr std::chrono::seconds kSendLimit{5};
// How long the listening socket is left alone when no descriptor is free for a connection and no
// conversation could be ended to make one.
constexpr std::chrono::milliseconds kAcceptPause{250};

}  // namespace

core::Result<std::unique_ptr<Server>> Server::Listen(std::string_view runtime_dir,
                                                     std::string_view application,
                                                     ServerHandlers handlers) {
  if (core::Status private_folder = CheckSocketFolder(runtime_dir); !private_folder.ok()) {
    return private_folder;
  }
  core::Result<winapi::NamedLock> lock =
      winapi::AcquireLockIn(runtime_dir, "dde", UpperName(application));
  if (!lock.ok()) {
    if (lock.status().code() == winapi::kErrAlreadyExists) {
      return core::Status(kErrServerExists,
                          "a server for " + std::string(application) + " is running already");
    }
    return core::Status(kErrSocket, lock.status().message());
  }
  core::Result<sockaddr_un> address = SocketAddress(runtime_dir, application);
  if (!address.ok()) return address.status();
  const std::string path = address.value().sun_path;
  // Whatever socket file is there belongs to a server that has gone: the lock is ours.
  ::unlink(path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return core::Status(kErrSocket, "no socket for the exchange");
  // Whatever the umask says: the socket is for this user alone.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return core::Status(kErrSocket, path + ": " + why);
  }
  return std::unique_ptr<Server>(
      new Server(std::move(lock.value()), fd, path, std::move(handlers)));
}

Server::~Server() {
  for (auto& [id, client] : clients_) ::close(client.fd);
  clients_.clear();
  if (fd_ >= 0) ::close(fd_);
  ::unlink(path_.c_str());
}

int Server::ConversationCount() const {
  int n = 0;
  for (const auto& [id, client] : clients_) {
    if (client.topic) ++n;
  }
  return n;
}

core::Status Server::Serve(std::chrono::milliseconds timeout) {
  // While no descriptor is free for a waiting connection the listening socket stays readable:
  // polling it then would only spin.
  const Clock::time_point now = Clock::now();
  const bool listening = now >= accept_resumes_;
  int wait = static_cast<int>(timeout.count());
  if (!listening) {
    const auto pause = std::chrono::ceil<std::chrono::milliseconds>(accept_resumes_ - now);
    if (wait < 0 || pause.count() < wait) wait = static_cast<int>(pause.count());
  }
  std::vector<pollfd> polled;
  if (listening) polled.push_back({fd_, POLLIN, 0});
  const std::size_t first_client = polled.size();
  std::vector<int> ids;
  for (const auto& [id, client] : clients_) {
    polled.push_back({client.fd, POLLIN, 0});
    ids.push_back(id);
  }
  int ready;
  do {
    ready = ::poll(polled.data(), polled.size(), wait);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return core::Status(kErrSocket, "the exchange's socket cannot be read");
  if (listening && (polled[0].revents & POLLIN)) Accept();
  for (std::size_t i = first_client; i < polled.size(); ++i) {
    if (polled[i].revents == 0) continue;
    const int id = ids[i - first_client];
    auto it = clients_.find(id);
    if (it == clients_.end()) continue;
    char chunk[4096];
    ssize_t n;
    do {
      n = ::recv(it->second.fd, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      Drop(id);
      continue;
    }
    it->second.buffer.append(chunk, static_cast<std::size_t>(n));
    it->second.last_active = Clock::now();
    if (!Handle(id, it->second)) Drop(id);
  }
  return core::Status::Ok();
}

void Server::Accept() {
  bool made_room = false;
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // No descriptor (or no memory) for the connection, which stays queued. Ending the
      // conversation that has been idle longest makes room for it; when that does not help,
      // the listening socket is left alone for a while.
      if (!made_room && DropIdlest()) {
        made_room = true;
        continue;
      }
      accept_resumes_ = Clock::now() + kAcceptPause;
      return;
    }
    made_room = false;
    if (!SameUser(fd)) {
      // Refused without a word.
      ::close(fd);
      continue;
    }
    Client& client = clients_[next_id_++];
    client.fd = fd;
    client.last_active = Clock::now();
  }
}

bool Server::DropIdlest() {
  auto idlest = clients_.end();
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (idlest == clients_.end() || it->second.last_active < idlest->second.last_active) {
      idlest = it;
    }
  }
  if (idlest == clients_.end()) return false;
  Drop(idlest->first);
  return true;
}

bool Server::Handle(int id, Client& client) {
  for (;;) {
    core::Result<std::optional<Frame>> next = Decode(client.buffer);
    if (!next.ok()) return false;
    if (!next.value().has_value()) return true;
    const Frame& f = *next.value();
    auto field = [&f](std::size_t i) -> std::string_view {
      return i < f.fields.size() ? std::string_view(f.fields[i]) : std::string_view();
    };
    if (f.kind == Kind::kTerminate) return false;
    bool ok = false;
    const bool opening = f.kind == Kind::kInitiate && !client.topic;
    if (opening) {
      ok = Answer(handlers_.initiate, id, field(0));
      if (ok) client.topic = std::string(field(0));
    } else if (!client.topic || f.kind == Kind::kInitiate) {
      // Nothing but the topic before the conversation is open, and the topic only once: a
      // second opening is refused and the conversation goes on.
      ok = false;
    } else if (f.kind == Kind::kAdvise) {
      ok = Answer(handlers_.advise, id, field(0));
      if (ok && !Links(client.links, field(0))) client.links.emplace_back(field(0));
    } else if (f.kind == Kind::kUnadvise) {
      ok = Answer(handlers_.unadvise, id, field(0));
      if (ok) {
        std::erase_if(client.links,
                      [&](const std::string& l) { return core::EqualsNoCase(l, field(0)); });
      }
    } else if (f.kind == Kind::kExecute) {
      ok = Answer(handlers_.execute, id, field(0));
    } else if (f.kind == Kind::kPoke) {
      ok = Answer(handlers_.poke, id, field(0), field(1));
    }
    Frame answer{ok ? Kind::kAck : Kind::kNack, {}};
    if (!SendAll(client.fd, Encode(answer), Clock::now() + kSendLimit).ok()) return false;
    if (opening && !ok) return false;
  }
}

void Server::Drop(int id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  const bool was_open = it->second.topic.has_value();
  ::close(it->second.fd);
  clients_.erase(it);
  // A descriptor is free again for a waiting connection.
  accept_resumes_ = Clock::time_point();
  if (was_open && handlers_.terminate) handlers_.terminate(id);
}

void Server::SetItem(std::string_view topic, std::string_view item, std::string_view value) {
  const std::string encoded = Encode({Kind::kData, {std::string(item), std::string(value)}});
  std::vector<int> gone;
  for (auto& [id, client] : clients_) {
    if (!client.topic || !core::EqualsNoCase(*client.topic, topic)) continue;
    if (!Links(client.links, item)) continue;
    if (!SendAll(client.fd, encoded, Clock::now() + kSendLimit).ok()) gone.push_back(id);
  }
  for (int id : gone) Drop(id);
}

}  // namespace dde
