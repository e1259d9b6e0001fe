// A log of raised events for the event-order tables of the forms tests.
#ifndef TESTS_PLATFORM_FORMS_EVENT_LOG_H_
#define TESTS_PLATFORM_FORMS_EVENT_LOG_H_

#include <string>
#include <vector>

#include "platform/forms/application.h"

namespace forms_test {

struct EventLog {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  // Installs logging handlers for focus and key events on a control (keeps no other handler).
  void Watch(forms::Control& c) {
    std::string n = c.Key();
    c.GotFocus = [this, n] { Add(n + ".GotFocus"); };
    c.LostFocus = [this, n] { Add(n + ".LostFocus"); };
    c.KeyDown = [this, n](int& k, int s) {
      Add(n + ".KeyDown " + std::to_string(k) + "," + std::to_string(s));
    };
    c.KeyPress = [this, n](int& a) { Add(n + ".KeyPress " + std::to_string(a)); };
    c.KeyUp = [this, n](int& k, int) { Add(n + ".KeyUp " + std::to_string(k)); };
    c.Click = [this, n] { Add(n + ".Click"); };
  }
  // Adds MouseDown and MouseUp (with the button) to what Watch logs.
  void WatchMouse(forms::Control& c) {
    std::string n = c.Key();
    c.MouseDown = [this, n](int b, int, forms::Twips, forms::Twips) {
      Add(n + ".MouseDown " + std::to_string(b));
    };
    c.MouseUp = [this, n](int b, int, forms::Twips, forms::Twips) {
      Add(n + ".MouseUp " + std::to_string(b));
    };
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

}  // namespace forms_test

#endif  // TESTS_PLATFORM_FORMS_EVENT_LOG_H_
