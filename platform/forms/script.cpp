/*
 * Turns script text into a tree of steps and performs them on a program through a Driver, writing
 * a transcript as it goes. ParseScript cuts the text into lines, has Tokenize split each into a
 * command and arguments, and nests the lines between "modal" and "end" in the body of the modal
 * step. ScriptRunner hooks itself to the headless back end's events, so step lines and event lines
 * share one stream. Run hands each step to Step and counts failures; a modal body runs through the
 * same Run from a handler, so it shares the failure count and the first failure.
 */
#include "platform/forms/script.h"
#include "platform/forms/utf8.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/core/clock.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"

namespace forms {

namespace {

using utf8::LowerName;

// Serves the parser as well as Step, which reports wrong arguments in the same form.
core::Status Syntax(int line, const std::string& what) {
  return core::Status(kErrInvalidCall, "line " + std::to_string(line) + ": " + what);
}

// Splits a line into words and "quoted strings" (\" \\ \n \t escapes); # starts a comment
// outside quotes.
core::Status Tokenize(std::string_view line, int n, ScriptStep& step, size_t* used) {
  // used ends just past the last word, leaving out trailing blanks and a comment: for "click F.Ok
  // # go" it is 10.
  size_t i = 0;
  *used = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only at the start of a word, so "a#b" remains one word.
    if (c == '#') break;
    std::string word;
    bool quoted = false;
    if (c == '"') {
      quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        } else {
          word += d;
        }
      }
      if (!closed) return Syntax(n, "unterminated string");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        word += line[i++];
      }
    }
    // A quoted word never becomes the command. The two pushes below stay paired, so quoted[i]
    // describes args[i].
    if (step.command.empty() && !quoted) {
      step.command = LowerName(word);
    } else {
      step.args.push_back(word);
      step.quoted.push_back(quoted);
    }
    *used = i;
  }
  return core::Status::Ok();
}

bool IsInteger(const std::string& s) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  // A lone "-" has no digits and is refused.
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Key names of scripts: Enter, Escape, Tab, Up, F5, Ctrl+P, a letter or digit…
Shortcut ParseKey(std::string_view text) {
  // When no key name matches, key_code is left as Shortcut initialises it; Step treats 0 as an
  // unknown key.
  std::string lower = LowerName(text);
  Shortcut s;
  std::string rest = lower;
  auto take = [&](const std::string& prefix, int bit) {
    // The prefix must leave something behind it, so "ctrl+" alone is not taken as a modifier.
    if (rest.rfind(prefix, 0) == 0 && rest.size() > prefix.size()) {
      rest = rest.substr(prefix.size());
      s.shift |= bit;
      return true;
    }
    return false;
  };
  // Strips modifiers in whatever order they come: "Ctrl+Shift+F5" leaves "f5" with shift 2 | 1 =
  // 3.
  while (take("ctrl+", kCtrlMask) || take("alt+", kAltMask) || take("shift+", kShiftMask)) {
  }
  static const std::pair<const char*, int> kNames[] = {
      {"enter", kKeyReturn}, {"return", kKeyReturn}, {"escape", kKeyEscape},
      {"esc", kKeyEscape},   {"tab", kKeyTab},       {"up", kKeyUp},
      {"down", kKeyDown},    {"left", kKeyLeft},     {"right", kKeyRight},
      {"home", kKeyHome},    {"end", kKeyEnd},       {"delete", kKeyDelete},
      {"del", kKeyDelete},   {"back", kKeyBack},     {"backspace", kKeyBack},
      {"space", kKeySpace},  {"pageup", kKeyPageUp}, {"pagedown", kKeyPageDown},
      {"insert", kKeyInsert}};
  for (const auto& [name, code] : kNames) {
    if (rest == name) {
      s.key_code = code;
      return s;
    }
  }
  // The length test lets a plain "f" through to the letter case below. "f5" gives 112 + 5 - 1 =
  // 116, while "f13" gets no code.
  if (rest.size() >= 2 && rest[0] == 'f' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
    int n = std::atoi(rest.c_str() + 1);
    if (n >= 1 && n <= 12) s.key_code = kKeyF1 + n - 1;
    return s;
  }
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    // Letter key codes are the upper-case ASCII codes, so "p" becomes 80.
    s.key_code = std::toupper(static_cast<unsigned char>(rest[0]));
  }
  return s;
}

}  // namespace

core::Result<std::vector<ScriptStep>> ParseScript(std::string_view text) {
  std::vector<ScriptStep> top;
  // The last entry is the list that receives the next step: top itself, or the body of the
  // innermost open modal block.
  std::vector<std::vector<ScriptStep>*> stack{&top};
  std::vector<int> open_lines;
  int n = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines are counted too, so that messages name the line as an editor shows
    // it.
    ++n;
    ScriptStep step;
    step.line = n;
    size_t used = 0;
    core::Status s = Tokenize(line, n, step, &used);
    if (!s.ok()) return s;
    if (step.command.empty()) {
      if (end == text.size()) break;
      continue;
    }
    size_t a = line.find_first_not_of(" \t");
    // Both offsets count from the start of the line: "  click F.Ok  # go" has a = 2 and used = 12,
    // giving the 10 characters "click F.Ok".
    step.text = std::string(line.substr(a, used - a));
    if (step.command == "end") {
      // The bottom entry is top, which no "end" may close.
      if (stack.size() == 1) return Syntax(n, "end without modal");
      stack.pop_back();
      open_lines.pop_back();
    } else if (step.command == "modal") {
      if (step.args.size() != 1) return Syntax(n, "modal needs a form name");
      stack.back()->push_back(std::move(step));
      // This pointer into the outer list stays valid because that list gets no further step until
      // "end" pops the body; growing it earlier could move its elements.
      stack.push_back(&stack.back()->back().body);
      open_lines.push_back(n);
    } else {
      stack.back()->push_back(std::move(step));
    }
    if (end == text.size()) break;
  }
  // Names the innermost block still open, whose line was pushed last.
  if (stack.size() > 1) return Syntax(open_lines.back(), "modal without end");
  return top;
}

ScriptRunner::ScriptRunner(Application& app, std::ostream& transcript)
    : app_(app), out_(transcript) {
  // The reference cast throws std::bad_cast on any other back end. The hook below captures this,
  // so the destructor has to remove it, and the application must outlive the runner.
  auto& backend = dynamic_cast<HeadlessBackend&>(app_.GetBackend());
  backend.on_event = [this](const std::string& line) { Write(line); };
}

ScriptRunner::~ScriptRunner() {
  auto& backend = dynamic_cast<HeadlessBackend&>(app_.GetBackend());
  backend.on_event = nullptr;
}

void ScriptRunner::Write(const std::string& line) { out_ << line << "\n"; }

core::Status ScriptRunner::Run(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& step : steps) {
    // Checked before each step, so the step that ends the program is the last one run.
    if (app_.Ended()) break;
    core::Status s = Step(step);
    if (!s.ok()) {
      ++failures_;
      if (first_failure_.ok()) first_failure_ = s;
      Write("error line " + std::to_string(step.line) + ": " + s.message());
    }
  }
  // The first failure since the runner was made, not since this call: a modal body without
  // failures still answers an earlier step's status.
  return first_failure_;
}

void ScriptRunner::Finish() {
  // A program that has not ended is marked, as in "end exit=0 (running)".
  Write("end exit=" + std::to_string(app_.ExitCode()) + (app_.Ended() ? "" : " (running)"));
  out_.flush();
}

// Each command checks its argument count, looks up its control or form, checks the control's kind
// where it matters, and then calls the Driver. The first check that fails becomes the step's
// status.
core::Status ScriptRunner::Step(const ScriptStep& step) {
  Driver d(app_);
  const auto& a = step.args;
  // Checks a minimum only, because "key", "answer", "note" and "screenshot" take further
  // arguments.
  auto need = [&](size_t n) -> core::Status {
    if (a.size() < n)
      return Syntax(step.line, step.command + " needs " + std::to_string(n) + " arguments");
    return core::Status::Ok();
  };
  auto control = [&](const std::string& path, Control** out) -> core::Status {
    *out = d.Find(path);
    if (*out == nullptr) return core::Status(kErrItemNotFound, "no control " + path);
    return core::Status::Ok();
  };
  auto form = [&](const std::string& name, Form** out) -> core::Status {
    *out = d.FindForm(name);
    if (*out == nullptr) return core::Status(kErrItemNotFound, "form " + name + " is not loaded");
    return core::Status::Ok();
  };
  const std::string& cmd = step.command;
  // A modal step only registers a handler here; its begin and end lines are written when the
  // handler runs.
  if (cmd != "modal") Write("step " + std::to_string(step.line) + ": " + step.text);

  core::Status s;
  Control* c = nullptr;
  Form* f = nullptr;
  if (cmd == "type") {
    // The order matters: need must succeed before a[0] is read, and s keeps the status of
    // whichever check failed.
    if (!(s = need(2)).ok() || !(s = control(a[0], &c)).ok()) return s;
    return d.Type(*c, a[1]);
  }
  if (cmd == "key") {
    if (!(s = need(1)).ok()) return s;
    size_t first = 0;
    // An unquoted first argument with a dot is a control path, anything else a key name.
    if (a[0].find('.') != std::string::npos && !step.quoted[0]) {
      if (!(s = control(a[0], &c)).ok()) return s;
      first = 1;
    }
    if (first >= a.size()) return Syntax(step.line, "key needs a key name");
    for (size_t i = first; i < a.size(); ++i) {
      Shortcut k = ParseKey(a[i]);
      if (k.key_code == 0) return Syntax(step.line, "unknown key " + a[i]);
      // Only the first key is addressed to the named control. In "key F.Name Tab Enter", Tab goes
      // to F.Name and Enter is pressed without naming a control.
      s = (c != nullptr && i == first) ? d.Press(*c, k.key_code, k.shift)
                                       : d.Press(k.key_code, k.shift);
      if (!s.ok()) return s;
    }
    return s;
  }
  if (cmd == "click" || cmd == "dblclick" || cmd == "focus" || cmd == "dropdown" || cmd == "up" ||
      cmd == "down") {
    if (!(s = need(1)).ok() || !(s = control(a[0], &c)).ok()) return s;
    if (cmd == "click") return d.Click(*c);
    if (cmd == "dblclick") return d.DblClick(*c);
    if (cmd == "focus") return d.Focus(*c);
    if (cmd == "dropdown") {
      auto* combo = dynamic_cast<ComboBox*>(c);
      if (combo == nullptr) return Syntax(step.line, a[0] + " is not a combo box");
      return d.DropDown(*combo);
    }
    auto* ud = dynamic_cast<UpDown*>(c);
    if (ud == nullptr) return Syntax(step.line, a[0] + " is not an up-down");
    return d.UpDownClick(*ud, cmd == "up");
  }
  if (cmd == "pick") {
    if (!(s = need(2)).ok() || !(s = control(a[0], &c)).ok()) return s;
    auto* list = dynamic_cast<ListControl*>(c);
    if (list == nullptr) return Syntax(step.line, a[0] + " is not a list");
    // An unquoted integer picks by number and a quoted one by text, so a list entry reading "3" is
    // picked with "\"3\"" written in quotes.
    if (!step.quoted[1] && IsInteger(a[1])) return d.Pick(*list, std::atoi(a[1].c_str()));
    return d.Pick(*list, std::string_view(a[1]));
  }
  if (cmd == "menu") {
    if (!(s = need(1)).ok()) return s;
    Menu* m = d.FindMenu(a[0]);
    if (m == nullptr) return core::Status(kErrItemNotFound, "no menu " + a[0]);
    return d.ChooseMenu(*m);
  }
  if (cmd == "toolbar") {
    if (!(s = need(2)).ok() || !(s = control(a[0], &c)).ok()) return s;
    auto* tb = dynamic_cast<forms::Toolbar*>(c);
    if (tb == nullptr) return Syntax(step.line, a[0] + " is not a toolbar");
    return d.ClickToolbar(*tb, std::atoi(a[1].c_str()));
  }
  if (cmd == "cell" || cmd == "dblcell" || cmd == "rightcell" || cmd == "edit") {
    if (!(s = need(cmd == "edit" ? 4 : 3)).ok() || !(s = control(a[0], &c)).ok()) return s;
    auto* g = dynamic_cast<Grid*>(c);
    if (g == nullptr) return Syntax(step.line, a[0] + " is not a grid");
    // Only the row is shifted: "cell F.G 1 2" means row 0 and column 2 for the Driver.
    int row = std::atoi(a[1].c_str()) - 1;  // scripts count rows from 1
    int col = std::atoi(a[2].c_str());
    if (cmd == "cell") return d.ClickCell(*g, row, col);
    if (cmd == "rightcell") return d.ClickCell(*g, row, col, kRightButton);
    if (cmd == "dblcell") return d.DblClickCell(*g, row, col);
    return d.EditCell(*g, row, col, a[3]);
  }
  if (cmd == "colwidth") {
    if (!(s = need(3)).ok() || !(s = control(a[0], &c)).ok()) return s;
    auto* g = dynamic_cast<Grid*>(c);
    if (g == nullptr) return Syntax(step.line, a[0] + " is not a grid");
    return d.ResizeColumn(*g, std::atoi(a[1].c_str()), std::atof(a[2].c_str()));
  }
  if (cmd == "select") {
    if (!(s = need(3)).ok() || !(s = control(a[0], &c)).ok()) return s;
    return d.Select(*c, std::atoi(a[1].c_str()), std::atoi(a[2].c_str()));
  }
  if (cmd == "mouse") {
    if (!(s = need(4)).ok() || !(s = control(a[0], &c)).ok()) return s;
    return d.Mouse(*c, std::atoi(a[1].c_str()), std::atof(a[2].c_str()), std::atof(a[3].c_str()));
  }
  if (cmd == "close" || cmd == "dump" || cmd == "resize" || cmd == "activate") {
    if (!(s = need(cmd == "resize" ? 3 : 1)).ok() || !(s = form(a[0], &f)).ok()) return s;
    if (cmd == "close") return d.Close(*f);
    if (cmd == "activate") return app_.Input().Activate(*f);
    if (cmd == "resize") return d.Resize(*f, std::atof(a[1].c_str()), std::atof(a[2].c_str()));
    std::string text = f->Dump();
    size_t p = 0;
    // Each line of the dump is indented by two spaces; a final newline adds no empty line, since p
    // then equals the size.
    while (p < text.size()) {
      size_t e = text.find('\n', p);
      if (e == std::string::npos) e = text.size();
      Write("  " + text.substr(p, e - p));
      p = e + 1;
    }
    return core::Status::Ok();
  }
  if (cmd == "answer") {
    if (!(s = need(1)).ok()) return s;
    for (const std::string& word : a) {
      int answer = ParseAnswer(word);
      // 0 can mean unknown because the message-box results start at 1. Answers before the bad word
      // have already been handed over.
      if (answer == 0) return Syntax(step.line, "unknown answer " + word);
      d.AnswerNextMessageBox(answer);
    }
    return core::Status::Ok();
  }
  if (cmd == "modal") {
    // The handler gets its own copies of the body and name, so it does not depend on the step
    // still existing when it runs. The parser has made sure that a[0] is there.
    std::vector<ScriptStep> body = step.body;
    std::string name = a[0];
    d.OnModal(name, [this, body, name](Form&) {
      Write("modal " + name + " begin");
      Run(body).IgnoreError();
      Write("modal " + name + " end");
    });
    return core::Status::Ok();
  }
  if (cmd == "expect") {
    if (!(s = need(3)).ok()) return s;
    core::Result<std::string> got = core::Status(kErrItemNotFound, "");
    // A name without a dot is a form, one with a dot a control path.
    if (a[0].find('.') == std::string::npos) {
      if (!(s = form(a[0], &f)).ok()) return s;
      got = d.Property(*f, a[1]);
    } else {
      if (!(s = control(a[0], &c)).ok()) return s;
      got = d.Property(*c, a[1]);
    }
    if (!got.ok()) return got.status();
    // Compares exact text, so case counts and "1" does not equal "1.0".
    if (got.value() != a[2]) {
      return core::Status(kErrInvalidPropertyValue, "expected " + a[0] + "." + a[1] + " = " +
                                                        QuoteText(a[2]) + ", got " +
                                                        QuoteText(got.value()));
    }
    return core::Status::Ok();
  }
  if (cmd == "clock") {
    // A fixed program clock for deterministic Date/Time panels and printed dates.
    if (!(s = need(2)).ok()) return s;
    std::tm tm{};
    if (std::sscanf((a[0] + " " + a[1]).c_str(), "%d-%d-%d %d:%d", &tm.tm_year, &tm.tm_mon,
                    &tm.tm_mday, &tm.tm_hour, &tm.tm_min) != 5) {
      return Syntax(step.line, "clock needs YYYY-MM-DD HH:MM");
    }
    // std::tm counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2, 5. The
    // -1 below leaves it to mktime to decide whether daylight saving applies.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // The clock stands still at this moment, and the runner does not put the earlier one back.
    core::SetClock([fixed] { return fixed; });
    return core::Status::Ok();
  }
  if (cmd == "screenshot") {
    if (!(s = need(1)).ok() || !(s = form(a[0], &f)).ok()) return s;
    // Without a file name the form's own is used: a form named Main gives "Main.png".
    std::string file = a.size() > 1 ? a[1] : f->Name() + ".png";
    auto& backend = dynamic_cast<HeadlessBackend&>(app_.GetBackend());
    if (backend.Mirror() == nullptr) {
      // Not a failure: the same script runs headless in the tests and on the renderer for a look.
      Write("screenshot " + f->Name() + ": no picture, a headless run has no pixels");
      return core::Status::Ok();
    }
    if (!(s = backend.Screenshot(*f, file)).ok()) return s;
    Write("screenshot " + f->Name() + " " + QuoteText(file));
    return core::Status::Ok();
  }
  if (cmd == "doevents") {
    app_.DoEvents();
    return core::Status::Ok();
  }
  if (cmd == "note") {
    std::string text;
    // Words are joined by single spaces, whatever the spacing in the script.
    for (const std::string& w : a) text += (text.empty() ? "" : " ") + w;
    Write("note " + text);
    return core::Status::Ok();
  }
  // The parser accepts any command word, so an unknown one fails only when its step is run, and
  // the steps after it still go on.
  return Syntax(step.line, "unknown command " + cmd);
}

}  // namespace forms
