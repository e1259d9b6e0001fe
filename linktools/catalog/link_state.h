// The state of one run of a link tool: the machine it runs on (drive map, catalogue library,
// record manager, dialogs) and the program-wide objects of the run, created by the start
// procedure and reached by every class and dialog through this one object.
#ifndef LINKTOOLS_CATALOG_LINK_STATE_H_
#define LINKTOOLS_CATALOG_LINK_STATE_H_

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "linktools/catalog/ansi_buffer.h"
#include "platform/recmgr/recmgr.h"
#include "platform/vorn32/catalog_library.h"
#include "platform/winapi/files.h"
#include "platform/winapi/paths.h"

namespace linktools {

class clsEnviroment;
class clsInterface;
class clsCarInfo;
class clsPartsInfo;
class clsFRS;

// A failure the run cannot go on from (a value that does not convert, a dialog that cannot be
// shown): the start procedure catches it, logs it and ends with exit code 1.
class RunTimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The dialogs the start procedure opens, each shown modally. The programs show forms (the
// window system is started only when the first dialog is needed); tests record the calls.
// A dialog that cannot be shown raises RunTimeError.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The position dialog frmQVA011.
  virtual void ShowPositionDialog() = 0;
  // VRAuto01: the hit selection dialog frmQVA051 and the alternative-part dialog frmQVR010.
  virtual void ShowHitDialog() = 0;
  virtual void ShowAlternativeDialog() = 0;
  // VRAuto02: the operation choice dialog frmQVA061 for a part code.
  virtual void ShowOperationDialog(const std::string& part_code) = 0;
  // Lets pending window messages run (nothing when no window is up).
  virtual void DoEvents() {}
};

struct LinkState {
  LinkState(const winapi::Root& root_, vorn32::CatalogLibrary& library_);
  ~LinkState();
  LinkState(const LinkState&) = delete;
  LinkState& operator=(const LinkState&) = delete;

  const winapi::Root& root;
  vorn32::CatalogLibrary& library;
  recmgr::RecordManager* record_manager = nullptr;  // VRAuto02: the flat-rate schedule files
  Dialogs* dialogs = nullptr;

  std::unique_ptr<clsEnviroment> gobjEnviroment;
  std::unique_ptr<clsInterface> gobjInterface;
  std::unique_ptr<clsCarInfo> gobjCarInfo;
  std::unique_ptr<clsPartsInfo> gobjPartsInfo;  // VRAuto01
  std::unique_ptr<clsFRS> gobjFRS;              // VRAuto02

  // The result buffers of the part search and of the short-code search, kept for the run's
  // part loop (VRAuto02 checks each line with a part search of its own).
  ResultBuffer part_hits{vorn32::kHitBufferSize};
  ResultBuffer short_code_candidates{vorn32::kUnclearBufferSize};

  // The debug log, opened at its first entry and kept for the run (bas_debug).
  std::optional<winapi::File> debug_log;
  // Set when a disc file that a dialog needed could not be read (the library's kDiscError: the
  // application names or the month changes of the position dialog, the descriptions of the
  // equipment codes, the part-chain or the set file): the dialog closes, and the run ends with
  // the disc error and answers nothing. Nothing is ever answered from a file that could not be
  // read.
  bool disc_error = false;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_LINK_STATE_H_
