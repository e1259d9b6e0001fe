#include "platform/dde/server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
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

}  // namespace

core::Result<std::unique_ptr<Server>> Server::Listen(std::string_view runtime_dir,
                                                     std::string_view application,
                                                     ServerHandlers handlers) {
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
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0 ||
      ::listen(fd, 16) != 0) {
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
  std::vector<pollfd> polled{{fd_, POLLIN, 0}};
  std::vector<int> ids;
  for (const auto& [id, client] : clients_) {
    polled.push_back({client.fd, POLLIN, 0});
    ids.push_back(id);
  }
  int ready;
  do {
    ready = ::poll(polled.data(), polled.size(), static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return core::Status(kErrSocket, "the exchange's socket cannot be read");
  if (polled[0].revents & POLLIN) Accept();
  for (std::size_t i = 1; i < polled.size(); ++i) {
    if (polled[i].revents == 0) continue;
    const int id = ids[i - 1];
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
    if (!Handle(id, it->second)) Drop(id);
  }
  return core::Status::Ok();
}

void Server::Accept() {
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // A client that stops reading must not hold the server up for long.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    clients_[next_id_++].fd = fd;
  }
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
    if (f.kind == Kind::kInitiate && !client.topic) {
      ok = Answer(handlers_.initiate, id, field(0));
      if (ok) client.topic = std::string(field(0));
    } else if (!client.topic) {
      // Nothing but the topic before the conversation is open.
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
    if (!SendAll(client.fd, Encode(answer)).ok()) return false;
    if (f.kind == Kind::kInitiate && !ok) return false;
  }
}

void Server::Drop(int id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  const bool was_open = it->second.topic.has_value();
  ::close(it->second.fd);
  clients_.erase(it);
  if (was_open && handlers_.terminate) handlers_.terminate(id);
}

void Server::SetItem(std::string_view topic, std::string_view item, std::string_view value) {
  const std::string encoded = Encode({Kind::kData, {std::string(item), std::string(value)}});
  std::vector<int> gone;
  for (auto& [id, client] : clients_) {
    if (!client.topic || !core::EqualsNoCase(*client.topic, topic)) continue;
    if (!Links(client.links, item)) continue;
    if (!SendAll(client.fd, encoded).ok()) gone.push_back(id);
  }
  for (int id : gone) Drop(id);
}

}  // namespace dde
