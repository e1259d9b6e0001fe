// ddeserver: answers conversations of the exchange for one application and topic and writes
// everything it receives into a log, one line per message. With a send directory it also does
// what an order-entry program does with a request: on every command it logs the request file
// tobisaki.dat and the order file download.vrn (and send2.dat when there is one) and then
// removes the order file, so that the next request is not refused.
//
//   ddeserver [--application UOE] [--topic frmquorinuoe] [--log FILE] [--send-dir DIR]
//             [--runtime-dir DIR]
//
// Without options it reads them from the settings file beside its program file (the program's
// path with ".INI" or ".ini" appended), section [Server], keys Application, Topic, Log and
// SendDir; so the demo installation can start it as its order-entry program with no arguments.
// Paths are Windows paths of the drive map ($BXMR_ROOT) or host paths beginning with "/". The log
// defaults to the program's path with ".log" appended. The socket lives in this user's folder of
// the exchange ($XDG_RUNTIME_DIR, else /tmp/bexmora-<uid>); a folder that is not private to the
// user is refused with a message. It ends on SIGTERM or SIGINT.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/names.h"
#include "platform/dde/server.h"
#include "platform/dde/wire.h"
#include "platform/winapi/files.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/profile.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

struct Options {
  std::string application = "UOE";
  std::string topic = "frmquorinuoe";
  std::string log;
  std::string send_dir;
  std::string runtime_dir;
};

std::string ProgramPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

// The [Server] keys of the settings file beside the program, where there is one.
void ReadSettingsFile(const winapi::Root& root, const std::string& program, Options& o) {
  for (const char* ext : {".INI", ".ini"}) {
    const std::string file = program + ext;
    if (!std::filesystem::exists(file)) continue;
    auto read = [&](const char* key, std::string& value) {
      std::string v;
      winapi::GetPrivateProfileString(root, "Server", key, "", &v, 1024, file);
      if (!v.empty()) value = v;
    };
    read("Application", o.application);
    read("Topic", o.topic);
    read("Log", o.log);
    read("SendDir", o.send_dir);
    return;
  }
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string* target = nullptr;
    if (arg == "--application") target = &o.application;
    if (arg == "--topic") target = &o.topic;
    if (arg == "--log") target = &o.log;
    if (arg == "--send-dir") target = &o.send_dir;
    if (arg == "--runtime-dir") target = &o.runtime_dir;
    if (target == nullptr || i + 1 >= argc) {
      std::cerr << "usage: ddeserver [--application NAME] [--topic NAME] [--log FILE]"
                   " [--send-dir DIR] [--runtime-dir DIR]\n";
      return false;
    }
    *target = argv[++i];
  }
  return true;
}

class Log {
 public:
  Log(const winapi::Root& root, const std::string& path) {
    auto host = root.Map(path);
    if (host.ok()) out_.open(host.value(), std::ios::app);
  }
  bool ok() const { return out_.is_open(); }
  void Line(const std::string& text) {
    out_ << text << "\n";
    out_.flush();
  }

 private:
  std::ofstream out_;
};

// The request as the order-entry program finds it in the send directory.
void TakeRequest(const winapi::Root& root, const std::string& send_dir, Log& log) {
  std::string dir = send_dir;
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  for (const char* name : {"tobisaki.dat", "download.vrn", "send2.dat"}) {
    core::Result<winapi::File> f = winapi::File::Open(root, dir + name, winapi::File::Mode::kInput);
    if (!f.ok()) continue;
    for (;;) {
      core::Result<std::string> line = f.value().LineInput();
      if (!line.ok()) break;
      log.Line(std::string("  ") + name + " |" + line.value() + "|");
    }
  }
  if (winapi::Kill(root, dir + "download.vrn").ok()) log.Line("  download.vrn taken");
}

}  // namespace

int main(int argc, char** argv) {
  const winapi::Root& root = winapi::Root::Default();
  const std::string program = ProgramPath();
  Options o;
  if (argc == 1 && !program.empty()) ReadSettingsFile(root, program, o);
  if (!ParseArgs(argc, argv, o)) return 2;
  if (o.log.empty()) o.log = program + ".log";
  if (o.runtime_dir.empty()) o.runtime_dir = dde::SocketFolder();
  Log log(root, o.log);
  if (!log.ok()) {
    std::cerr << "ddeserver: the log " << o.log << " cannot be written\n";
    return 1;
  }

  dde::ServerHandlers handlers;
  handlers.initiate = [&](int c, std::string_view topic) {
    const bool ok = core::EqualsNoCase(topic, o.topic);
    log.Line("initiate " + std::to_string(c) + " " + std::string(topic) + (ok ? "" : " refused"));
    return ok;
  };
  handlers.advise = [&](int c, std::string_view item) {
    log.Line("advise " + std::to_string(c) + " " + std::string(item));
    return true;
  };
  handlers.unadvise = [&](int c, std::string_view item) {
    log.Line("unadvise " + std::to_string(c) + " " + std::string(item));
    return true;
  };
  handlers.execute = [&](int c, std::string_view command) {
    log.Line("execute " + std::to_string(c) + " " + std::string(command));
    if (!o.send_dir.empty()) TakeRequest(root, o.send_dir, log);
    return true;
  };
  handlers.poke = [&](int c, std::string_view item, std::string_view value) {
    log.Line("poke " + std::to_string(c) + " " + std::string(item) + " " + std::string(value));
    return true;
  };
  handlers.terminate = [&](int c) { log.Line("terminate " + std::to_string(c)); };

  core::Result<std::unique_ptr<dde::Server>> server =
      dde::Server::Listen(o.runtime_dir, o.application, std::move(handlers));
  if (!server.ok()) {
    log.Line("not listening: " + server.status().message());
    std::cerr << "ddeserver: " << server.status().message() << "\n";
    return 1;
  }
  log.Line("listening " + o.application + " pid " + std::to_string(::getpid()));

  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  while (!g_stop) {
    if (!server.value()->Serve(std::chrono::milliseconds(200)).ok()) return 1;
  }
  log.Line("stopped");
  return 0;
}
