// The program's screens by name, and what every screen may ask of the main window.
//
// Each subsystem registers the loaders of its forms under the forms' names when the program is
// put together (its RegisterScreens). A command opens a screen by name, modal or modeless, and
// never needs the screen's class: a subsystem reaches the screens of the subsystems above it in
// the dependency line this way. A name that no subsystem has registered is a screen that is not
// built yet: opening it does nothing and answers kErrScreenNotBuilt, and that is the one place
// where this is decided.
//
// The main window registers itself as the program's MainWindow when it is made; the other
// screens call back into it only through that interface.
#ifndef MAIN_COMMON_SCREENS_H_
#define MAIN_COMMON_SCREENS_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/status.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace common {

struct Bxmr;

// The status of a screen that no subsystem has registered (the platform's "object required").
inline constexpr int kErrScreenNotBuilt = 424;

// What the other screens use of the main window fWBxmr01.
class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // The focus into the part-code box txtBuCode.
  virtual void FocusPartCode() = 0;
  // The number of estimate lines as the window shows it (lblColCount: decimal text, "" for
  // none), and a new one after a screen has added lines.
  virtual std::string LineCount() const = 0;
  virtual void SetLineCount(std::string_view count) = 0;
  // Re-reads the estimate lines into the grid (the data control's refresh).
  virtual void RefreshLines() = 0;
  // The translation command of the menu: the vehicle header saved, the lines in state '0'
  // translated, then the selection, message 28 or the refreshed list.
  virtual void mnuT_Honyaku_Click() = 0;
  // The key of a vehicle search as typed, unchanged: kind 0 the classification number
  // (txtRuibetu1 followed by txtRuibetu2), kind 2 the vehicle type code (txtCarTypeCode).
  virtual std::string VehicleSearchText(std::int16_t kind) const = 0;
  // The CID of the grid's current line (column 0 of its current row); 0 when no line is current.
  virtual int CurrentLineCid() const { return 0; }
  // Makes line `cid` the current line of the grid (after a screen has added lines).
  virtual void ShowLine(int cid) { (void)cid; }
  // Empties the part-code and quantity boxes and puts the focus into the part-code box; the next
  // code typed is a new line.
  virtual void ClearPartCodeEntry() {}
  // Whether the window takes part codes (a vehicle identified, its part-code entry open).
  virtual bool TakesPartCodes() const { return true; }

  // --- the vehicle as the window shows it, for the screens that show it again and hand back
  // what the clerk changed there (the part-number selection)
  // Whether the vehicle's maker is identified by chassis number (the chassis-number title is
  // shown) and by year-month (the year-month title is shown).
  virtual bool ShowsChassisNumber() const { return false; }
  virtual bool ShowsYearMonth() const { return false; }
  // The production period as shown (lblSaiyo).
  virtual std::string ProductionPeriod() const { return ""; }
  // The displacement the window holds: its list's text, else its label's caption ("" for none).
  virtual std::string Displacement() const { return ""; }
  // The year-month box, the displacement list and the chassis-number box take these texts.
  virtual void SetVehicleBoxes(std::string_view /*year_month*/, std::string_view /*displacement*/,
                               std::string_view /*chassis_number*/) {}
  // The estimate's comment box.
  virtual std::string Comment() const { return ""; }
  virtual void SetComment(std::string_view /*comment*/) {}
  // The focus into the year-month box when it is shown, else into the chassis-number box.
  virtual void FocusYearOrChassis() {}
};

// A grid whose column widths are restored when its screen opens: its name on the screen and the
// key suffix of the widths in the layout file.
struct GridLayout {
  std::string_view grid;
  std::string_view suffix;
};

class ScreenRegistry {
 public:
  // Loads the form: constructs it and raises its Load (Application::Load), without showing it.
  using Loader = std::function<core::Result<forms::Form*>(Bxmr& b)>;

  // REQUIRES: b outlives the registry (the registry is a member of b).
  explicit ScreenRegistry(Bxmr& b) : b_(b) {}
  ScreenRegistry(const ScreenRegistry&) = delete;
  ScreenRegistry& operator=(const ScreenRegistry&) = delete;

  // A later registration under the same name replaces the earlier one.
  void Register(std::string name, Loader loader);
  // The loader of form class T, constructed as T(app, b).
  template <class T>
  void RegisterForm(std::string name) {
    Register(name, [name](Bxmr& b) -> core::Result<forms::Form*> { return LoadAs<T>(b, name); });
  }
  bool IsRegistered(std::string_view name) const;
  // Whether a form of that name is loaded.
  bool IsLoaded(std::string_view name) const;

  // The loaded form of that name, or the form loaded now. Fails with kErrScreenNotBuilt when no
  // form is loaded under the name and none is registered, with kErrInvalidCall when the program
  // has no windows, and with the loader's status when it did not load.
  core::Result<forms::Form*> Load(std::string_view name);
  // The form's saved position and size (RestoreFormPos) and the column widths of its grids.
  void Place(forms::Form& form, std::initializer_list<GridLayout> grids = {});
  // Load, Place, Show: a modal Show returns when the form has gone. Fails as Load does (nothing
  // happens then) or with the status of the Show.
  core::Status Show(std::string_view name, int modal, std::initializer_list<GridLayout> grids = {});
  // Unloads the form when it is loaded.
  void Unload(std::string_view name);

  // The main window, while it exists; nullptr otherwise.
  MainWindow* main_window() const { return main_window_; }
  void set_main_window(MainWindow* window) { main_window_ = window; }

 private:
  template <class T>
  static core::Result<forms::Form*> LoadAs(Bxmr& b, const std::string& name);

  Bxmr& b_;
  std::map<std::string, Loader, std::less<>> loaders_;
  MainWindow* main_window_ = nullptr;
};

}  // namespace common

#endif  // MAIN_COMMON_SCREENS_H_
