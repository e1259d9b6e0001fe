// The server end of the exchange: one application's socket in the runtime directory, the
// conversations on it, and what they send.
//
// A server holds the lock "bexmora-dde-<APPLICATION>.lock" while it listens, so a second server
// for the same application is refused (kErrServerExists) and the socket of a server that died
// is taken over by the next one. It listens only in a folder private to this user (see
// CheckSocketFolder), its socket is for this user alone (mode 0600), and a connection from a
// program of another user is closed without an answer. Everything runs on the caller's thread:
// Serve waits for something to do and handles all that has arrived, then returns.
#ifndef PLATFORM_DDE_SERVER_H_
#define PLATFORM_DDE_SERVER_H_

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/winapi/instance.h"

namespace dde {

// What the server answers. Each handler returns true to acknowledge, false to refuse; a handler
// left empty acknowledges everything. `conversation` numbers the conversations from 1.
struct ServerHandlers {
  std::function<bool(int conversation, std::string_view topic)> initiate;
  std::function<bool(int conversation, std::string_view item)> advise;
  std::function<bool(int conversation, std::string_view item)> unadvise;
  std::function<bool(int conversation, std::string_view command)> execute;
  std::function<bool(int conversation, std::string_view item, std::string_view value)> poke;
  // The conversation ended: terminated by the client, or its connection gone.
  std::function<void(int conversation)> terminate;
};

class Server {
 public:
  // Listens for `application` (compared without case) in `runtime_dir` (a host folder). Fails with
  // kErrSocket, saying why, when the folder is not private to this user.
  static core::Result<std::unique_ptr<Server>> Listen(std::string_view runtime_dir,
                                                      std::string_view application,
                                                      ServerHandlers handlers);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // Closes every conversation and the socket, and removes the socket file.
  ~Server();

  // Waits up to `timeout` for a connection or a message, then handles everything that has
  // arrived. Fails only when the socket itself fails. When no descriptor is left for a new
  // connection, the conversation idle longest is ended to make room.
  core::Status Serve(std::chrono::milliseconds timeout);

  // The item's new value, sent to every conversation on `topic` that links it.
  void SetItem(std::string_view topic, std::string_view item, std::string_view value);

  // Conversations that are open (initiated and not ended).
  int ConversationCount() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Client {
    int fd = -1;
    std::string buffer;
    std::optional<std::string> topic;  // set once the conversation is initiated
    std::vector<std::string> links;  // linked items
    Clock::time_point last_active;  // connected, or last message
  };
  Server(winapi::NamedLock lock, int fd, std::string path, ServerHandlers handlers)
      : lock_(std::move(lock)), fd_(fd), path_(std::move(path)), handlers_(std::move(handlers)) {}
  void Accept();
  // Ends the conversation idle longest; false when there is none.
  bool DropIdlest();
  // Handles the complete frames in the client's buffer; false when the conversation ended.
  bool Handle(int id, Client& client);
  void Drop(int id);

  winapi::NamedLock lock_;
  int fd_ = -1;
  std::string path_;
  ServerHandlers handlers_;
  std::map<int, Client> clients_;
  int next_id_ = 1;
  // The listening socket is not polled before then (no descriptor was free).
  Clock::time_point accept_resumes_;
};

}  // namespace dde

#endif  // PLATFORM_DDE_SERVER_H_
