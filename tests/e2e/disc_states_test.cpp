// What every disc file answers, as one table: a row for a file of the demo installation, a state
// the disc can leave it in, and a program that reads it. Each row copies the demo installation,
// runs its program there on the intact disc, puts the file into the row's state, runs the
// program again and compares: the second run answers as the first (the state is one the program
// need not read or is a whole file that gives the same), or as the first with the affected line
// answered as the catalogue answers what a whole file lacks, or with the disc error (the link
// tools end with exit 2, "… : CD Error" and no answer; Bxmrwin tells the file by its Windows path,
// acts on nothing, and the rest of the estimate stands as on the intact disc).
// docs/vorn32.md has the table in words.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/workdb/database.h"
#include "tests/e2e/chain_files.h"
#include "tests/e2e/damages.h"
#include "tests/e2e/demo_lines.h"
#include "tests/e2e/files.h"
#include "tests/e2e/link_answers.h"
#include "tests/main/damaged_record_files.h"
#include "tests/support/scratch_dir.h"
#include "tools/vorndisc/catalogue_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using e2e::kDemoVehicle;
using e2e::OperationAnswer;
using e2e::PartAnswer;
using e2e::ReadFile;
using e2e::WriteFile;

// --- The files

enum class Layout {
  kIndexed,  // a catalogue file of the link tools, as the disc builder writes it
  kSorted,   // VORNPPPD and VORNSSSD, as the disc builder writes them
  kRecord,   // a record file of the record manager
};

struct DiscFile {
  const char* win;  // as the clerk reads it
  const char* rel;  // in the demo installation
  Layout layout;
};

const DiscFile kVinTable{"Q:\\VINTBL.AA1", "Q/VINTBL.AA1", Layout::kIndexed};
const DiscFile kModelSeries{"Q:\\MODELSER.AA1", "Q/MODELSER.AA1", Layout::kIndexed};
const DiscFile kOpCodes{"Q:\\VORNOP", "Q/VORNOP", Layout::kIndexed};
const DiscFile kDescriptions{"Q:\\SPECDSC.AA1", "Q/SPECDSC.AA1", Layout::kIndexed};
const DiscFile kChangeCodes{"Q:\\T01\\KIRIKAE.T01", "Q/T01/KIRIKAE.T01", Layout::kIndexed};
const DiscFile kMonthChanges{"Q:\\T01\\MONTHCHA.T01", "Q/T01/MONTHCHA.T01", Layout::kIndexed};
const DiscFile kApplicationNames{"Q:\\T01\\APPNAME.T01", "Q/T01/APPNAME.T01", Layout::kIndexed};
const DiscFile kPositions{"Q:\\T01\\POSNAME.T01", "Q/T01/POSNAME.T01", Layout::kIndexed};
const DiscFile kCatalogue{"Q:\\T01\\CATALOG.T01", "Q/T01/CATALOG.T01", Layout::kIndexed};
const DiscFile kPartCodeIndex{"Q:\\T01\\PCIDX.T01", "Q/T01/PCIDX.T01", Layout::kIndexed};
const DiscFile kShortCodes{"Q:\\T01\\PATCODE.T01", "Q/T01/PATCODE.T01", Layout::kIndexed};
const DiscFile kChains{"Q:\\VORNPPPD", "Q/VORNPPPD", Layout::kSorted};
const DiscFile kSets{"Q:\\VORNSSSD", "Q/VORNSSSD", Layout::kSorted};
const DiscFile kOperations{"Q:\\FRS\\TWX100\\TWX100.OPA", "Q/FRS/TWX100/TWX100.OPA",
                           Layout::kRecord};
const DiscFile kOperationDetails{"Q:\\FRS\\TWX100\\TWX100.OPB", "Q/FRS/TWX100/TWX100.OPB",
                                 Layout::kRecord};
const DiscFile kMakers{"Q:\\BXMR\\MKRNM.BTR", "Q/BXMR/MKRNM.BTR", Layout::kRecord};
const DiscFile kCarNames{"Q:\\BXMR\\KYCRN.BTR", "Q/BXMR/KYCRN.BTR", Layout::kRecord};
const DiscFile kClassifications{"Q:\\BXMR\\RUBET.BTR", "Q/BXMR/RUBET.BTR", Layout::kRecord};
const DiscFile kPartCodes{"Q:\\BXMR\\PCDNM.BTR", "Q/BXMR/PCDNM.BTR", Layout::kRecord};
const DiscFile kBulbs{"Q:\\BXMR\\BLV_01.BTR", "Q/BXMR/BLV_01.BTR", Layout::kRecord};
const DiscFile kBatteries{"Q:\\BXMR\\BAT_01.BTR", "Q/BXMR/BAT_01.BTR", Layout::kRecord};
const DiscFile kChemicals{"Q:\\BXMR\\CHM_01.BTR", "Q/BXMR/CHM_01.BTR", Layout::kRecord};
const DiscFile kOtherGoods{"Q:\\BXMR\\SYOTB.BTR", "Q/BXMR/SYOTB.BTR", Layout::kRecord};
const DiscFile kCommercial{"Q:\\BXMR\\SIHAN.BTR", "Q/BXMR/SIHAN.BTR", Layout::kRecord};
const DiscFile kGenuineNumbers{"Q:\\BXMR\\BLV_02.BTR", "Q/BXMR/BLV_02.BTR", Layout::kRecord};
const DiscFile kNoteTexts{"Q:\\BXMR\\TKEXT.BTR", "Q/BXMR/TKEXT.BTR", Layout::kRecord};
const DiscFile kCrossReference{"Q:\\BXMR\\CROSS.BTR", "Q/BXMR/CROSS.BTR", Layout::kRecord};
const DiscFile kCarGoods{"Q:\\BXMR\\CRSHN.BTR", "Q/BXMR/CRSHN.BTR", Layout::kRecord};
const DiscFile kGoodsCodes{"Q:\\BXMR\\SHNCD.BTR", "Q/BXMR/SHNCD.BTR", Layout::kRecord};
const DiscFile kReplacements{"Q:\\BXMR\\POEXT.BTR", "Q/BXMR/POEXT.BTR", Layout::kRecord};
const DiscFile kNarrowings{"Q:\\BXMR\\TSIBO.BTR", "Q/BXMR/TSIBO.BTR", Layout::kRecord};
const DiscFile kBatteryTypes{"Q:\\BXMR\\BAT_10.BTR", "Q/BXMR/BAT_10.BTR", Layout::kRecord};

// --- The states

enum class State {
  kIntact,
  kLacking,  // whole, without the record, set or line the request needs (the row's Lacks)
  kAbsent,
  kEmptied,
  kCutInALine,        // a record file: by a byte
  kCutAfterALine,     // indexed and sorted: every line left whole
  kGrown,             // by a line; a record file: by a byte
  kWithoutLength,     // indexed and sorted: the first line's mark without the length
  kLineEndLost,       // indexed and sorted: a line joined to the next
  kLongerLine,        // indexed and sorted: a line a character longer than its record
  kLfLineEnds,        // indexed and sorted: every CR LF turned into LF
  kPlainCutInALine,   // the disc in the plain layout, the file cut inside its last line
  kPlainLineEndLost,  // the disc in the plain layout, the file's first line end lost
  kPlainLongerLine,   // the disc in the plain layout, the file's lines longer than their record
  kZeroed,            // a record file: every byte zero
  kFolder,            // a folder in the file's place
  kReadsFail,         // whole, its reads failing from the first after its opening
  kReadsFailLater,    // whole, its reads failing once the steps before the screen read it
};

std::string StateName(State s) {
  switch (s) {
    case State::kIntact:
      return "Intact";
    case State::kLacking:
      return "Lacking";
    case State::kAbsent:
      return "Absent";
    case State::kEmptied:
      return "Emptied";
    case State::kCutInALine:
      return "CutInALine";
    case State::kCutAfterALine:
      return "CutAfterALine";
    case State::kGrown:
      return "Grown";
    case State::kWithoutLength:
      return "WithoutItsLength";
    case State::kLineEndLost:
      return "LineEndLost";
    case State::kLongerLine:
      return "LongerLine";
    case State::kLfLineEnds:
      return "LfLineEnds";
    case State::kPlainCutInALine:
      return "PlainCutInALine";
    case State::kPlainLineEndLost:
      return "PlainLineEndLost";
    case State::kPlainLongerLine:
      return "PlainLongerLine";
    case State::kZeroed:
      return "Zeroed";
    case State::kFolder:
      return "Folder";
    case State::kReadsFail:
      return "ReadsFail";
    case State::kReadsFailLater:
      return "ReadsFailLater";
  }
  return "?";
}

// How the whole file that lacks what the request needs is made: from the demo's sources as the
// demo's build makes it, without the records named, or the file as built with a key renamed in
// place (the catalogue, whose part-code index must still name its lines).
struct Lacks {
  enum class By { kCatalogueSource, kChainSource, kSetSources, kRecordSource, kRenamedInPlace };
  By by = By::kCatalogueSource;
  const char* source = "";   // the source file, or the column of a record source
  const char* key = "";      // the records left out (kSetSources: the part whose sets go)
  const char* column = "";   // kRecordSource: the column that holds the key
  const char* renamed = "";  // kRenamedInPlace, kSetSources: the key's new value
};

Lacks CatalogueWithout(const char* source, const char* key) {
  return {Lacks::By::kCatalogueSource, source, key};
}
Lacks ChainsWithout(const char* part_no) { return {Lacks::By::kChainSource, "", part_no}; }
Lacks SetsFiledUnder(const char* part_no, const char* other) {
  return {Lacks::By::kSetSources, "", part_no, "", other};
}
Lacks RecordsWithout(const char* source, const char* column, const char* value) {
  return {Lacks::By::kRecordSource, source, value, column};
}
Lacks RenamedInPlace(const char* key, const char* renamed) {
  return {Lacks::By::kRenamedInPlace, "", key, "", renamed};
}

// A file of the demo installation built afresh before the row's first run, where the demo has
// no file or no record that the row's screen needs: from the demo's source (or none) changed by
// `text`, as the demo's build builds it.
struct Base {
  enum class By { kNone, kCatalogueSource, kRecordSource };
  By by = By::kNone;
  const char* source = "";  // the catalogue source, or the record source's path
  std::string (*text)(const std::string& demo) = nullptr;
  DiscFile file{};
};

// --- The programs

enum class Program {
  kVRAuto01,                 // a request of a superseded hit, a short code, a code not found
  kVRAuto01NotSuperseded,    // a hit the catalogue does not mark superseded, chosen in the dialog
  kVRAuto01Dialogs,          // the pads' chain and sets in the alternative dialogs
  kVRAuto02,                 // the operations of the same kinds of line
  kVRAuto01Positions,        // the vehicle of two positions: the position dialog
  kVRAuto02Positions,        // the same for VRAuto02
  kVRAuto01Meanings,         // the pads' hit dialog and the meaning of an equipment code
  kF5,                       // a line of each goods kind and the superseded wiper blade and pads
  kF5NotSuperseded,          // the lines whose goods the catalogue does not mark superseded
  kPartCodeEntry,            // part codes typed as lines
  kAlternatives,             // 代替 of the pads
  kSetScreen,                // the set of the pads' first alternative
  kNotes,                    // the notes of the bulb line and the wiper blade
  kGenuine,                  // fWBxmr20: two genuine numbers looked up
  kVehicleByClassification,  // the demo vehicle confirmed by its classification
  kVehicleByMaker,           // a maker and a car name chosen
  kGoodsGroups,              // fWBxmr02: a goods group of the car translated
  kSelection,                // fWBxmr03 of the bulb line of two numbers, its narrowing
  kBatteryNarrowing,         // the narrowing of a battery line of two numbers
  kReplacement,              // fWBxmr12 of the general-purpose wiper blade
};

std::string ProgramName(Program p) {
  switch (p) {
    case Program::kVRAuto01:
      return "VRAuto01";
    case Program::kVRAuto01NotSuperseded:
      return "VRAuto01NotSuperseded";
    case Program::kVRAuto01Dialogs:
      return "VRAuto01Dialogs";
    case Program::kVRAuto02:
      return "VRAuto02";
    case Program::kVRAuto01Positions:
      return "VRAuto01Positions";
    case Program::kVRAuto02Positions:
      return "VRAuto02Positions";
    case Program::kVRAuto01Meanings:
      return "VRAuto01Meanings";
    case Program::kF5:
      return "F5";
    case Program::kF5NotSuperseded:
      return "F5NotSuperseded";
    case Program::kPartCodeEntry:
      return "PartCodeEntry";
    case Program::kAlternatives:
      return "Alternatives";
    case Program::kSetScreen:
      return "SetScreen";
    case Program::kNotes:
      return "Notes";
    case Program::kGenuine:
      return "Genuine";
    case Program::kVehicleByClassification:
      return "VehicleByClassification";
    case Program::kVehicleByMaker:
      return "VehicleByMaker";
    case Program::kGoodsGroups:
      return "GoodsGroups";
    case Program::kSelection:
      return "Selection";
    case Program::kBatteryNarrowing:
      return "BatteryNarrowing";
    case Program::kReplacement:
      return "Replacement";
  }
  return "?";
}

bool IsVRAuto02(Program p) { return p == Program::kVRAuto02 || p == Program::kVRAuto02Positions; }
bool IsLinkTool(Program p) {
  return IsVRAuto02(p) || p == Program::kVRAuto01 || p == Program::kVRAuto01NotSuperseded ||
         p == Program::kVRAuto01Dialogs || p == Program::kVRAuto01Positions ||
         p == Program::kVRAuto01Meanings;
}

// --- What a run answers

struct Observed {
  int exit = 0;
  // The link tools: the answer's records (none: no answer file) and the log's last line.
  std::optional<std::vector<std::string>> records;
  std::string last_log;
  // Bxmrwin: the boxes shown ("style|text"), the estimate's lines (every column but the notes'
  // number, which counts the lines with notes before), and the screens the run wrote out.
  std::vector<std::string> boxes;
  std::vector<std::map<std::string, std::string>> lines;
  // The script's steps that could not be taken, and the lines of the forms written out (by
  // "dump n: kind name", grid rows by "… row n"), the time of the status bar left out.
  std::vector<std::string> errors;
  std::map<std::string, std::string> screen;
};

void PrintTo(const Observed& o, std::ostream* out) {
  *out << "exit " << o.exit << "\n";
  if (o.records) {
    for (const std::string& r : *o.records) *out << "  record: " << r << "\n";
  } else {
    *out << "  no answer\n";
  }
  if (!o.last_log.empty()) *out << "  log: " << o.last_log << "\n";
  for (const std::string& b : o.boxes) *out << "  box: " << b << "\n";
  for (std::size_t i = 0; i < o.lines.size(); ++i) {
    *out << "  line " << i + 1 << ":";
    for (const auto& [column, value] : o.lines[i]) *out << " " << column << "=" << value;
    *out << "\n";
  }
  for (const std::string& e : o.errors) *out << "  " << e << "\n";
  for (const auto& [key, line] : o.screen) *out << "  [" << key << "] " << line << "\n";
}

bool operator==(const Observed& a, const Observed& b) {
  return a.exit == b.exit && a.records == b.records && a.last_log == b.last_log &&
         a.boxes == b.boxes && a.lines == b.lines && a.errors == b.errors && a.screen == b.screen;
}

// --- What a row expects: what the intact disc answers, changed

enum class Outcome { kAsIntact, kAnswered, kDiscError };

struct Expected {
  Outcome outcome = Outcome::kAsIntact;
  std::optional<int> exit;
  bool no_answer = false;
  std::optional<std::string> last_log;
  std::map<std::size_t, std::string> records;  // by index: the record answered
  std::optional<std::vector<std::string>> boxes;
  // by line index: the columns that differ; a line "untranslated" keeps only what the entry
  // wrote (the columns of the translation empty)
  std::map<std::size_t, std::map<std::string, std::string>> columns;
  std::vector<std::size_t> untranslated;
  std::vector<std::size_t> no_goods;  // lines translated as without goods ("該当部番ナシ")
  std::optional<std::size_t> line_count;  // the lines there are (the ones after drop out)
  std::vector<std::size_t> dropped;       // lines not made (`columns` then counts without them)
  std::vector<std::string> errors;
  std::map<std::string, std::string> screen;  // by key: the line ("" none)
  bool as_at_the_start = false;  // the screen's last dump as its first (the steps acted on nothing)
  std::vector<std::string> screen_gone;  // key prefixes of lines not written at all
  // key prefixes of lines written by another step: a modal block of the script that took the
  // screen a block before it did not get
  std::vector<std::pair<std::string, std::string>> screen_moved;

  Expected& Exit(int e) {
    exit = e;
    return *this;
  }
  Expected& NoAnswer() {
    no_answer = true;
    return *this;
  }
  Expected& Log(std::string l) {
    last_log = std::move(l);
    return *this;
  }
  Expected& Record(std::size_t i, std::string r) {
    records[i] = std::move(r);
    return *this;
  }
  Expected& Boxes(std::vector<std::string> b) {
    boxes = std::move(b);
    return *this;
  }
  Expected& Columns(std::size_t line, std::map<std::string, std::string> c) {
    columns[line] = std::move(c);
    return *this;
  }
  Expected& Untranslated(std::vector<std::size_t> l) {
    untranslated = std::move(l);
    return *this;
  }
  Expected& NoGoods(std::vector<std::size_t> l) {
    no_goods = std::move(l);
    return *this;
  }
  Expected& Dropped(std::vector<std::size_t> l) {
    dropped = std::move(l);
    return *this;
  }
  Expected& Lines(std::size_t n) {
    line_count = n;
    return *this;
  }
  Expected& Errors(std::vector<std::string> e) {
    errors = std::move(e);
    return *this;
  }
  Expected& Screen(std::string key, std::string line) {
    screen[std::move(key)] = std::move(line);
    return *this;
  }
  Expected& AsAtTheStart() {
    as_at_the_start = true;
    return *this;
  }
  Expected& ScreenGone(std::string prefix) {
    screen_gone.push_back(std::move(prefix));
    return *this;
  }
  Expected& ScreenMoved(std::string from, std::string to) {
    screen_moved.emplace_back(std::move(from), std::move(to));
    return *this;
  }
};

Expected AsIntact() { return {}; }
Expected Answered() {
  Expected e;
  e.outcome = Outcome::kAnswered;
  return e;
}
// The link tools' disc error: exit 2, the log's last line "<step> : CD Error", no answer.
Expected LinkDiscError(const std::string& step) {
  Expected e;
  e.outcome = Outcome::kDiscError;
  // The dialogs close before they show what could not be read.
  e.Exit(2).NoAnswer().Log(step + " : CD Error").ScreenGone("dump");
  return e;
}
// Bxmrwin's disc error: the boxes that tell it.
Expected Told(std::vector<std::string> boxes) {
  Expected e;
  e.outcome = Outcome::kDiscError;
  e.Boxes(std::move(boxes));
  return e;
}

// The boxes that tell a file: the record manager's of a record file, by its status (missing or
// damaged), and those of the export library's files.
std::string RecordBox(const DiscFile& f, bool missing) {
  testsupport::UnreadableFile state{"", nullptr, missing,
                                    static_cast<std::int16_t>(missing ? 12 : 2)};
  std::string text = testsupport::ToldBox(state, f.win);
  std::replace(text.begin(), text.end(), '\r', '\n');
  return "16|" + text;
}
std::string StartUpBox(const DiscFile& f, bool missing) {
  return std::string("16|[ファイル・オープン]\nＣＤ－ＲＯＭドライブを確認してください\nCode= ") +
         (missing ? "12" : "2") + "\n該当ファイル(" + f.win + ")" +
         (missing ? "がありません" : "が不正です");
}
std::string LibraryBox(const DiscFile& f, bool missing) {
  return std::string("16|該当ファイル(") + f.win + ")" + (missing ? "がありません" : "が不正です");
}

// --- The table

struct Row {
  DiscFile file;
  State state;
  Program program;
  Expected expected;
  Lacks lacks;
  Base base;
};

std::string RowName(const Row& r);
void PrintTo(const Row& r, std::ostream* out) { *out << RowName(r); }

std::string RowName(const Row& r) {
  if (r.state == State::kIntact) return "Intact_" + ProgramName(r.program);
  std::string file = std::filesystem::path(r.file.rel).filename().string();
  std::replace(file.begin(), file.end(), '.', '_');
  return file + "_" + StateName(r.state) + "_" + ProgramName(r.program);
}

// --- The programs' runs

// The demo vehicle's car name as its list shows it.
constexpr char kCarName[] = "ミライエ            ";
std::string Typed(std::initializer_list<const char*> codes) {
  return kDemoVehicle + e2e::TypedLines(codes);
}
// A line of each goods kind (bulb, chemical, battery), the wiper blade superseded twice without
// condition and the pads superseded by a set: lines 1 to 5 of the estimate.
std::string Translated() {
  return Typed({"HL001", "EO001", "BT001", "WB011", "BP001"}) + "key F5\n";
}

// The demo's batteries with a second one for BT001 (of another JIS type), so that its line waits
// for the clerk's choice in the selection.
std::string TwoBatteries(const std::string& demo) {
  return demo + "091\tBT001\tL\t2880030020\t55B24L\t0\t\tE\t0015800\t\t1\n";
}
// The file a program's request needs built on the demo installation.
Base BaseOf(Program p) {
  if (p != Program::kBatteryNarrowing) return {};
  return {Base::By::kRecordSource, BXMR_E2E_CATALOGUE_SOURCE "/bat_01.tsv", TwoBatteries,
          kBatteries};
}

// What a program is asked: the link tools' request and script, Bxmrwin's script (the steps
// before the screen the row is about, then those of the screen).
struct Scenario {
  std::vector<std::string> request;
  std::string before;
  std::string screen;
};

Scenario ScenarioOf(Program p) {
  switch (p) {
    case Program::kVRAuto01:
      // The short code, the air cleaner, a code the index lacks, and the wiper blade, superseded
      // without condition twice (left to the alternative dialogs where its chain ends early).
      return {{"NCP100     000101", "  17801", "1780101", "9999901", "8521201"},
              "modal frmQVR010\n  click frmQVR010.cmdOK\nend\n",
              ""};
    case Program::kVRAuto01NotSuperseded:
      return {{"NCP100     000101", "0446501", "9999901"},
              "modal frmQVA051\n  cell frmQVA051.tdgQVA051 3 2\n  click frmQVA051.cmdOK\nend\n",
              ""};
    case Program::kVRAuto01Dialogs:
      // The pads' first group, its chain 04465-20010 -5-> 04465-20020 -2-> 04465-20030, the
      // sets of the first alternative, which is taken.
      return {{"NCP100     000101", "0446501"},
              "modal frmQVA051\n"
              "  cell frmQVA051.tdgQVA051 1 2\n"
              "  click frmQVA051.cmdOK\n"
              "end\n"
              "modal frmQVR010\n"
              "  modal frmQVP010\n"
              "    modal frmQVS010\n"
              "      dump frmQVS010\n"
              "      click frmQVS010.cmdOK\n"
              "    end\n"
              "    dump frmQVP010\n"
              "    cell frmQVP010.tdgQVP010 1 6\n"
              "    cell frmQVP010.tdgQVP010 1 3\n"
              "    click frmQVP010.cmdOK\n"
              "  end\n"
              "  cell frmQVR010.tdgQVR010 1 1\n"
              "  click frmQVR010.cmdOK\n"
              "end\n",
              ""};
    case Program::kVRAuto02:
      return {{"NCP100     000101", "8521201  8521210030", "  17801178012002001",
               "1780101178012002001", "9999901        12345"},
              "",
              ""};
    case Program::kVRAuto01Positions:
    case Program::kVRAuto02Positions:
      // The grades' application names shown, the first position taken.
      return {{"NCP105     000201",
               p == Program::kVRAuto01Positions ? "8521201" : "8521201  8521210030"},
              "modal frmQVA011\n  dump frmQVA011\n  click frmQVA011.cmdOK\nend\n",
              ""};
    case Program::kVRAuto01Meanings:
      // The pads' fourth hit's equipment code SP002 shown under "意味", no hit taken.
      return {{"NCP100     000101", "0446501"},
              "modal frmQVA051\n"
              "  modal frmQVA097\n"
              "    dump frmQVA097\n"
              "    click frmQVA097.cmdClose\n"
              "  end\n"
              "  cell frmQVA051.tdgQVA051 4 5\n"
              "  click frmQVA051.cmdOK\n"
              "end\n",
              ""};
    case Program::kF5:
      return {{}, Translated(), ""};
    case Program::kF5NotSuperseded:
      return {{}, Typed({"HL001", "EO001", "BT001"}) + "key F5\n", ""};
    case Program::kPartCodeEntry:
      return {{}, Typed({"HL001", "WB011", "BP001"}), ""};
    case Program::kAlternatives:
      return {{}, Translated(), "cell fWBxmr01.TDBGrid1 5 13\ndump fWBxmr14\n"};
    case Program::kSetScreen:
      return {{},
              Translated() + "cell fWBxmr01.TDBGrid1 5 13\n",
              "cell fWBxmr14.TDBGrid1 1 6\ndump fWBxmr15\n"};
    case Program::kNotes:
      return {{},
              Translated(),
              "modal fWBxmr07\n  dump fWBxmr07\n  close fWBxmr07\nend\n"
              "cell fWBxmr01.TDBGrid1 1 15\n"
              "modal fWBxmr07\n  dump fWBxmr07\n  close fWBxmr07\nend\n"
              "cell fWBxmr01.TDBGrid1 4 15\n"};
    case Program::kGenuine:
      return {{},
              "",
              "click fWBxmr01.CmdJyunsei\n"
              "pick fWBxmr20.cmbMaker 1\n"
              "type fWBxmr20.MskEdBox1 33100S5A0031\n"
              "key fWBxmr20.MskEdBox1 Enter\n"
              "type fWBxmr20.txtcount 1\n"
              "key fWBxmr20.txtcount Enter\n"
              "type fWBxmr20.MskEdBox1 15400PLMA020\n"
              "key fWBxmr20.MskEdBox1 Enter\n"
              "dump fWBxmr20\n"};
    case Program::kVehicleByClassification:
      return {{}, "dump fWBxmr01\n", std::string(kDemoVehicle) + "dump fWBxmr01\n"};
    case Program::kVehicleByMaker:
      return {{},
              "dump fWBxmr01\n",
              "dropdown fWBxmr01.cmbMaker\n"
              "pick fWBxmr01.cmbMaker 0\n"
              "pick fWBxmr01.lstCarName \"" +
                  std::string(kCarName) +
                  "\"\n"
                  "dump fWBxmr01\n"};
    case Program::kGoodsGroups:
      // The high-power bulbs' group marked and translated: its part code's two bulbs wait in the
      // selection.
      return {{},
              kDemoVehicle,
              "modal fWBxmr02\n"
              "  dump fWBxmr02\n"
              "  cell fWBxmr02.TDBGrid1 6 0\n"
              "  click fWBxmr02.cmdHonyaku\n"
              "end\n"
              "key F4\n"
              "dump fWBxmr03\n"};
    case Program::kSelection:
      // The bulbs' narrowing opened and left, the first bulb taken.
      return {{},
              Typed({"HL002"}),
              "key F5\n"
              "dump fWBxmr03\n"
              "toolbar fWBxmr03.Toolbar1 7\n"
              "dump fWBxmr06\n"
              "click fWBxmr06.Cmd(1)\n"
              "type fWBxmr03.txtSelectNo 1\n"
              "key fWBxmr03.txtSelectNo Enter\n"
              "key fWBxmr03.txtSelectNo Enter\n"};
    case Program::kBatteryNarrowing:
      return {{},
              Typed({"BT001"}),
              "key F5\n"
              "toolbar fWBxmr03.Toolbar1 7\n"
              "dump fWBxmr06\n"};
    case Program::kReplacement:
      // The first substitute taken in place of the line.
      return {{},
              Typed({"WB013"}) + "key F5\n",
              "modal fWBxmr12\n"
              "  dump fWBxmr12\n"
              "  click fWBxmr12.Check1\n"
              "  click fWBxmr12.cmdOk\n"
              "end\n"
              "cell fWBxmr01.TDBGrid1 1 16\n"};
  }
  return {};
}

// The lines of fWBxmr01 that show the vehicle and its lists (the rest follows the focus).
const char* const kVehicleArea[] = {
    "Label lblRuibetu1",   "Label lblRuibetu2", "Label lblCarTypeCode", "Label lblSaiyo",
    "Label lblMaker",      "Label lblCarName",  "Label lblEngne",       "Label lblCarCapa",
    "Label lblNenryoText", "Label lblBody",     "Label lblGrade",       "Label lblMissyon",
    "Label lblShift",      "Label lblDoor",     "ComboBox cmbMaker",    "ComboBox lstCarName",
    "ComboBox cmbCarCapa"};

// The forms a transcript wrote out: every line by "dump <n>: <kind> <name>" (a grid's rows by the
// grid's key and " row <n>", its header row 0), the status bar (it shows the time) and the form's
// own line (it names the focus) left out; for fWBxmr01 the vehicle area alone.
std::map<std::string, std::string> Dumps(const std::string& transcript) {
  std::map<std::string, std::string> out;
  std::istringstream in(transcript);
  std::string dump, grid, form;
  int row = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("step ", 0) == 0) {
      const std::size_t colon = line.find(':');
      dump = line.find(": dump ") != std::string::npos ? "dump " + line.substr(5, colon - 5) : "";
      continue;
    }
    if (dump.empty() || line.rfind("    ", 0) != 0) {
      if (line.rfind("  form ", 0) == 0 && !dump.empty()) {
        form = line.substr(7, line.find(' ', 7) - 7);
      } else if (line.rfind("  ", 0) != 0) {
        dump.clear();
      }
      continue;
    }
    std::string text = line.substr(line.find_first_not_of(' '));
    if (text[0] == '|' || text.rfind("> |", 0) == 0) {
      out[grid + " row " + std::to_string(row++)] = text;
      continue;
    }
    std::istringstream words(text);
    std::string kind, name;
    words >> kind >> name;
    const std::string control = kind + " " + name;
    if (kind == "Grid") {
      grid = dump + ": " + control;
      row = 0;
    }
    if (kind == "StatusBar") continue;
    if (form == "fWBxmr01" && std::find(std::begin(kVehicleArea), std::end(kVehicleArea),
                                        control) == std::end(kVehicleArea)) {
      continue;
    }
    out[dump + ": " + control] = text;
  }
  return out;
}

// A transcript's text as the box showed it: line breaks and backslashes unescaped.
std::string Unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == 'n' ? '\n' : s[i];
    } else {
      out += s[i];
    }
  }
  return out;
}

class DiscStates : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<testsupport::ScratchDir>();
    dir_ = scratch_->path().string();
    root_ = dir_ + "/root";
    fs::copy(BXMR_E2E_DEMO_ROOT, root_, fs::copy_options::recursive);
    fs::create_directories(dir_ + "/run");
    fs::permissions(dir_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override { scratch_.reset(); }

  std::string At(const std::string& rel) const { return root_ + "/" + rel; }

  // Starts `program` with `args` and the demo installation's environment (and `extra`); its exit
  // status.
  int Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::size_t eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["BXMR_ROOT"] = root_;
    env["XDG_RUNTIME_DIR"] = dir_ + "/run";
    env.erase("DISPLAY");  // a run that needs no dialog needs no display
    env.erase("BXMR_SCRIPT");
    for (const auto& [name, value] : extra) env[name] = value;
    std::vector<std::string> env_s, argv_s = {program};
    for (const auto& [name, value] : env) env_s.push_back(name + "=" + value);
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> envp, argv;
    for (std::string& e : env_s) envp.push_back(e.data());
    for (std::string& a : argv_s) argv.push_back(a.data());
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
      return -1000;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Runs the row's program with `script` (for Bxmrwin, or the link tools' dialogs); what it
  // answered.
  Observed Run(Program p, const std::string& script,
               const std::map<std::string, std::string>& env = {}) {
    const Scenario scenario = ScenarioOf(p);
    const std::string script_path = dir_ + "/run.script";
    const std::string transcript_path = dir_ + "/run.transcript";
    fs::remove(transcript_path);
    WriteFile(script_path, script);
    Observed o;
    std::string transcript;
    if (IsLinkTool(p)) {
      const bool first = !IsVRAuto02(p);
      const std::string program = first ? BXMR_E2E_VRAUTO01 : BXMR_E2E_VRAUTO02;
      const std::string tool = first ? "VRAuto01" : "VRAuto02";
      const std::string answer =
          At(std::string("C/VORN/SEND/") + (first ? "AP" : "AF") + "X00001.DAT");
      const std::string log = At("C/VORN/SEND/" + tool + ".log");
      fs::remove(answer);
      fs::remove(log);
      std::string request;
      for (const std::string& line : scenario.request) request += text::ToSjis(line) + "\r\n";
      WriteFile(At("C/VORN/SEND/AIX00001.DAT"), request);
      std::vector<std::string> args = {"X00001"};
      if (!script.empty()) {
        args.insert(args.end(), {"--script", script_path, "--transcript", transcript_path});
      }
      o.exit = Spawn(program, args, env);
      transcript = ReadFile(transcript_path);
      // A script run ends with 125 where a step after the run's end could not be taken: the
      // tool's own exit is the one the transcript ends with.
      const std::size_t end = transcript.rfind("\nend exit=");
      if (!script.empty() && end != std::string::npos) {
        o.exit = std::stoi(transcript.substr(end + 10));
      }
      if (fs::exists(answer)) o.records = e2e::Records(ReadFile(answer), first ? 73 : 92);
      std::istringstream in(text::FromSjis(ReadFile(log)));
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.rfind("[ " + tool + " : ", 0) != 0) o.last_log = line;
      }
      o.screen = Dumps(transcript);
      return o;
    }
    fs::remove(At("C/VORN/BEX_1.MDB"));
    fs::remove(At("C/VORN/BEX_1.LDB"));
    o.exit = Spawn(BXMR_E2E_BXMRWIN,
                   {"--script", script_path, "--transcript", transcript_path, "QVSTRT"}, env);
    transcript = ReadFile(transcript_path);
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("msgbox ", 0) == 0) {
        const std::size_t s = line.find("style=");
        const std::size_t t = line.find(" text=\"");
        const std::size_t a = line.rfind("\" answer=");
        o.boxes.push_back(line.substr(s + 6, line.find(' ', s) - s - 6) + "|" +
                          Unescaped(line.substr(t + 7, a - t - 7)));
      } else if (line.rfind("error line ", 0) == 0) {
        o.errors.push_back(line);
      }
    }
    o.screen = Dumps(transcript);
    if (auto db = workdb::Database::Open(At("C/VORN/BEX_1.MDB")); db.ok()) {
      auto rs = db.value().OpenRecordset("SELECT * FROM WBXMR01 ORDER BY CID",
                                         workdb::RecordsetType::kForwardOnly);
      for (; rs.ok() && !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
        std::map<std::string, std::string> line;
        for (int i = 0; i < rs.value()->FieldCount(); ++i) {
          const std::string column = rs.value()->FieldName(i);
          if (column != "TOKKIID") line[column] = rs.value()->Text(column).value_or("(null)");
        }
        o.lines.push_back(std::move(line));
      }
    }
    return o;
  }

  // The environment of a run whose reads of `file` fail after `after` reads have passed. A
  // sanitizer runtime that is a library of its own must let the failing reads come first.
  static std::map<std::string, std::string> FailingReads(const std::string& file,
                                                         const std::string& after) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {
        {"LD_PRELOAD", BXMR_E2E_FAILING_READS},
        {"BXMR_FAILING_READS", file},
        {"BXMR_FAILING_READS_AFTER", after},
        {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"}};
  }

  // How many reads of `file` the program makes with `script`.
  int ReadsOf(Program p, const std::string& file, const std::string& script) {
    const std::string count = dir_ + "/reads";
    std::map<std::string, std::string> env = FailingReads(file, "1000000000");
    env["BXMR_FAILING_READS_COUNT"] = count;
    Run(p, script, env);
    const std::string n = ReadFile(count);
    EXPECT_FALSE(n.empty()) << "the failing reads were not loaded";
    return n.empty() ? 0 : std::stoi(n);
  }

  // Runs a tool to build a file; whether it built it.
  bool Built(const std::string& tool, const std::vector<std::string>& args) {
    const int rc = Spawn(tool, args);
    EXPECT_EQ(rc, 0) << tool;
    return rc == 0;
  }

  // The demo's catalogue sources in `work`, with the row's base source changed.
  static std::string CatalogueSources(const Base& base, const std::string& work) {
    const std::string sources = work + "/linkdisc";
    fs::copy(BXMR_E2E_LINKDISC_SOURCE, sources, fs::copy_options::recursive);
    if (base.by == Base::By::kCatalogueSource) {
      const std::string source = sources + "/" + base.source;
      WriteFile(source, base.text(ReadFile(source)));
    }
    return sources;
  }
  // A record source's text: the demo's, changed where it is the row's base source.
  static std::string RecordSource(const Base& base, const std::string& source) {
    const std::string text = ReadFile(source);
    return base.by == Base::By::kRecordSource && source == base.source ? base.text(text) : text;
  }

  // Builds the row's base file.
  void PutBase(const Base& base) {
    if (base.by == Base::By::kNone) return;
    const std::string work = dir_ + "/base";
    fs::create_directories(work);
    const std::string file = At(base.file.rel);
    switch (base.by) {
      case Base::By::kNone:
        break;
      case Base::By::kCatalogueSource:
        ASSERT_TRUE(
            vorndisc::BuildCatalogueDisc(CatalogueSources(base, work), work + "/built", "AA1")
                .ok());
        WriteFile(file, ReadFile(work + "/built/" + std::string(base.file.rel).substr(2)));
        break;
      case Base::By::kRecordSource: {
        const std::string source = work + "/" + fs::path(base.source).filename().string();
        WriteFile(source, RecordSource(base, base.source));
        fs::remove(file);
        ASSERT_TRUE(Built(BXMR_E2E_RECFILE, {"create", file, "--tsv", source}));
        break;
      }
    }
  }

  // The row's file as the whole file that lacks what the row names.
  void MakeLacking(const Row& row) {
    const Lacks& l = row.lacks;
    const std::string file = At(row.file.rel);
    const std::string work = dir_ + "/sources";
    fs::create_directories(work);
    switch (l.by) {
      case Lacks::By::kCatalogueSource: {
        const std::string sources = CatalogueSources(row.base, work);
        const std::string source = sources + "/" + l.source;
        WriteFile(source, e2e::WithoutRecordsOf(ReadFile(source), l.key));
        ASSERT_TRUE(vorndisc::BuildCatalogueDisc(sources, work + "/built", "AA1").ok());
        const std::string built = work + "/built/" + std::string(row.file.rel).substr(2);
        ASSERT_NE(ReadFile(built), ReadFile(file)) << "the source holds no such record";
        WriteFile(file, ReadFile(built));
        break;
      }
      case Lacks::By::kChainSource: {
        const std::string source = work + "/chains.tsv";
        WriteFile(source, e2e::WithoutRecordsOf(
                              ReadFile(std::string(BXMR_E2E_DISC_SOURCE) + "/chains.tsv"), l.key));
        ASSERT_TRUE(Built(BXMR_E2E_VORNDISC, {"VORNPPPD", file, source}));
        break;
      }
      case Lacks::By::kSetSources: {
        std::vector<std::string> args = {"VORNSSSD", file};
        for (const char* name : {"set_heads.tsv", "set_parts.tsv"}) {
          args.push_back(work + "/" + name);
          WriteFile(args.back(),
                    e2e::Renamed(ReadFile(std::string(BXMR_E2E_DISC_SOURCE) + "/" + name),
                                 std::string(l.key) + "\t", std::string(l.renamed) + "\t"));
        }
        ASSERT_TRUE(Built(BXMR_E2E_VORNDISC, args));
        break;
      }
      case Lacks::By::kRecordSource: {
        const std::string source = work + "/" + fs::path(l.source).filename().string();
        const std::string whole = RecordSource(row.base, l.source);
        const std::string without = e2e::WithoutRecordsWhere(whole, l.column, l.key);
        ASSERT_NE(without, whole) << "the source holds no such record";
        WriteFile(source, without);
        fs::remove(file);
        ASSERT_TRUE(Built(BXMR_E2E_RECFILE, {"create", file, "--tsv", source}));
        break;
      }
      case Lacks::By::kRenamedInPlace: {
        const std::string whole = ReadFile(file);
        const std::string renamed = e2e::Renamed(whole, l.key, l.renamed);
        ASSERT_NE(renamed, whole) << "the file holds no such key";
        WriteFile(file, renamed);
        break;
      }
    }
  }

  // Puts the row's file into its state; the environment of the run for a state of failing
  // reads.
  std::map<std::string, std::string> Damage(const Row& row, const std::string& before) {
    const std::string file = At(row.file.rel);
    const bool record = row.file.layout == Layout::kRecord;
    const auto change = [&](std::string (*how)(const std::string&)) {
      WriteFile(file, how(ReadFile(file)));
    };
    const std::string name = fs::path(row.file.rel).filename().string();
    switch (row.state) {
      case State::kIntact:
        break;
      case State::kLacking:
        MakeLacking(row);
        break;
      case State::kAbsent:
        fs::remove(file);
        break;
      case State::kEmptied:
        change(e2e::Emptied);
        break;
      case State::kCutInALine:
        change(record ? testsupport::kRecordFileDamages[0].damage : e2e::CutInTheLastLine);
        break;
      case State::kCutAfterALine:
        change(e2e::CutAfterALine);
        break;
      case State::kGrown:
        change(record ? testsupport::kRecordFileDamages[1].damage : e2e::GrownByALine);
        break;
      case State::kWithoutLength:
        change(e2e::WithoutItsLength);
        break;
      case State::kLineEndLost:
        change(e2e::LostLineEnd);
        break;
      case State::kLongerLine:
        change(e2e::LongerLine);
        break;
      case State::kLfLineEnds:
        change(e2e::LfLineEnds);
        break;
      case State::kPlainCutInALine:
        EXPECT_TRUE(vorndisc::WritePlainLayout(At("Q")).ok());
        change(e2e::CutShortOfItsLastLine);
        break;
      case State::kPlainLineEndLost:
        EXPECT_TRUE(vorndisc::WritePlainLayout(At("Q")).ok());
        change(e2e::TwiceItsFirstLineEndLost);
        break;
      case State::kPlainLongerLine:
        EXPECT_TRUE(vorndisc::WritePlainLayout(At("Q")).ok());
        change(e2e::EveryLineLonger);
        break;
      case State::kZeroed:
        change(testsupport::kRecordFileDamages[3].damage);
        break;
      case State::kFolder:
        fs::remove(file);
        fs::create_directory(file);
        break;
      case State::kReadsFail:
        // A record file's open reads two blocks; a catalogue file's opening reads its first
        // line: each opens whole, and then cannot be read.
        return FailingReads(
            name, record ? std::to_string(testsupport::kReadsOfAnOpen) : std::string("1"));
      case State::kReadsFailLater:
        return FailingReads(name, std::to_string(ReadsOf(row.program, name, before)));
    }
    return {};
  }

  std::unique_ptr<testsupport::ScratchDir> scratch_;
  std::string dir_, root_;
};

// What the program answers from the intact disc, as the demo's data give it.
void CheckIntact(Program p, const Observed& o) {
  const std::string cd = "該当する部品番号がありませんでした";
  switch (p) {
    case Program::kVRAuto01:
      EXPECT_EQ(
          o.records,
          (std::vector<std::string>{
              PartAnswer("  17801", "178012002001", "エアクリーナエレメント", "01", "0002640"),
              PartAnswer("1780101", "178012002001", "エアクリーナエレメント", "01", "0002640"),
              PartAnswer("9999901", "", cd, "", ""),
              PartAnswer("8521201", "8521210030", "ワイパーブレード", "01", "0001980")}));
      break;
    case Program::kVRAuto01NotSuperseded:
      EXPECT_EQ(o.records,
                (std::vector<std::string>{
                    PartAnswer("0446501", "0446520110", "フロントブレーキパッド", "01", "0006200"),
                    PartAnswer("9999901", "", cd, "", "")}));
      break;
    case Program::kVRAuto01Dialogs:
      EXPECT_EQ(o.records, (std::vector<std::string>{
                               PartAnswer("0446501", "0446520020", "ﾊﾟｯﾄﾞｾｯﾄ", "01", "0008900")}));
      break;
    case Program::kVRAuto02:
      EXPECT_EQ(
          o.records,
          (std::vector<std::string>{
              OperationAnswer("8521201", "8521010", "ワイパーブレード交換", "0.2", "0.2", "12M",
                              "1"),
              OperationAnswer("  17801", "", "該当データがありません", "", "", "", ""),
              OperationAnswer("1780101", "", "エアクリーナ点検", "", "", "", ""),
              OperationAnswer("9999901", "", "部品コードチェックエラー", "", "", "ZZZZZ", "")}));
      break;
    case Program::kVRAuto01Positions:
      EXPECT_EQ(o.records, (std::vector<std::string>{PartAnswer(
                               "8521201", "8521210030", "ワイパーブレード", "01", "0001980")}));
      break;
    case Program::kVRAuto02Positions:
      EXPECT_EQ(o.records,
                (std::vector<std::string>{OperationAnswer(
                    "8521201", "8521010", "ワイパーブレード交換", "0.3", "0.3", "12M", "1")}));
      break;
    case Program::kVRAuto01Meanings:
      EXPECT_EQ(
          o.records,
          (std::vector<std::string>{PartAnswer("0446501", "", "選択されませんでした", "", "")}));
      break;
    default:
      break;
  }
  if (IsLinkTool(p)) {
    EXPECT_EQ(o.exit, 0);
    return;
  }
  EXPECT_TRUE(o.boxes.empty());
  EXPECT_TRUE(o.errors.empty());
  std::vector<std::string> goods;
  for (const auto& line : o.lines) goods.push_back(line.at("BXMRBNO"));
  switch (p) {
    case Program::kF5:
    case Program::kAlternatives:
    case Program::kSetScreen:
    case Program::kNotes:
      EXPECT_EQ(goods, (std::vector<std::string>{"90981-20010", "08880-20010", "28800-30010",
                                                 "85212-10030", "04465-20010"}));
      break;
    case Program::kF5NotSuperseded:
      EXPECT_EQ(goods, (std::vector<std::string>{"90981-20010", "08880-20010", "28800-30010"}));
      break;
    case Program::kPartCodeEntry:
      EXPECT_EQ(o.lines.size(), 3u);
      break;
    case Program::kSelection:
      EXPECT_EQ(goods, std::vector<std::string>{"90981-20020"});
      break;
    case Program::kReplacement:
      EXPECT_EQ(goods, std::vector<std::string>{"85241-90030"});
      break;
    default:
      break;
  }
}

// The intact run's answer as the row expects it changed.
Observed ExpectedFrom(const Observed& intact, const Expected& e) {
  Observed o = intact;
  if (e.exit) o.exit = *e.exit;
  if (e.last_log) o.last_log = *e.last_log;
  if (e.no_answer) o.records.reset();
  for (const auto& [i, record] : e.records) {
    if (o.records && i < o.records->size()) (*o.records)[i] = record;
  }
  if (e.boxes) o.boxes = *e.boxes;
  // A line as the entry wrote it: the translation's columns empty, its state '0'; a line
  // without goods the same, marked so and in state '1'.
  const auto entered = [&](std::size_t i) {
    for (auto& [column, value] : o.lines[i]) {
      if (column != "CID" && column != "DSPCID" && column != "SHOCODE" && column != "PARTSNO" &&
          column != "SURYO" && column != "PTSNAME" && column != "SUBCALC") {
        value = "(null)";
      }
    }
  };
  for (std::size_t i : e.untranslated) {
    if (i >= o.lines.size()) continue;
    entered(i);
    o.lines[i]["HONFLG"] = "0";
  }
  for (std::size_t i : e.no_goods) {
    if (i >= o.lines.size()) continue;
    entered(i);
    o.lines[i]["SHIKIBETU"] = "Ｐ";
    o.lines[i]["BXMRBNO"] = "該当部番ナシ";
    o.lines[i]["HONFLG"] = "1";
  }
  for (auto it = e.dropped.rbegin(); it != e.dropped.rend(); ++it) {
    if (*it < o.lines.size()) o.lines.erase(o.lines.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  for (const auto& [i, columns] : e.columns) {
    for (const auto& [column, value] : columns) {
      if (i < o.lines.size()) o.lines[i][column] = value;
    }
  }
  if (e.line_count) o.lines.resize(std::min(o.lines.size(), *e.line_count));
  o.errors = e.errors;
  for (const std::string& prefix : e.screen_gone) {
    for (auto it = o.screen.begin(); it != o.screen.end();) {
      it = it->first.rfind(prefix, 0) == 0 ? o.screen.erase(it) : std::next(it);
    }
  }
  for (const auto& [from, to] : e.screen_moved) {
    std::map<std::string, std::string> moved;
    for (auto it = o.screen.begin(); it != o.screen.end();) {
      if (it->first.rfind(from, 0) == 0) {
        moved[to + it->first.substr(from.size())] = it->second;
        it = o.screen.erase(it);
      } else {
        ++it;
      }
    }
    o.screen.insert(moved.begin(), moved.end());
  }
  if (e.as_at_the_start) {
    // The dumps by their steps: the last one's lines are the first one's.
    const auto step = [](const std::string& key) { return std::stoi(key.substr(5)); };
    const auto prefix = [](const std::string& key) { return key.substr(0, key.find(':')); };
    std::string first, last;
    for (const auto& [key, line] : intact.screen) {
      if (first.empty() || step(key) < step(first)) first = prefix(key);
      if (last.empty() || step(key) > step(last)) last = prefix(key);
    }
    for (auto it = o.screen.begin(); it != o.screen.end();) {
      it = prefix(it->first) == last ? o.screen.erase(it) : std::next(it);
    }
    for (const auto& [key, line] : intact.screen) {
      if (prefix(key) == first) o.screen[last + key.substr(first.size())] = line;
    }
  }
  for (const auto& [key, line] : e.screen) {
    if (line.empty()) {
      o.screen.erase(key);
    } else {
      o.screen[key] = line;
    }
  }
  return o;
}

TEST_P(DiscStates, AnswerAsTheTableSays) {
  const Row& row = GetParam();
  PutBase(BaseOf(row.program));
  PutBase(row.base);
  if (HasFatalFailure()) return;
  const Scenario scenario = ScenarioOf(row.program);
  const std::string script = IsLinkTool(row.program)
                                 ? scenario.before
                                 : scenario.before + scenario.screen + "note running\n";
  const Observed intact = Run(row.program, script);
  if (row.state == State::kIntact) {
    CheckIntact(row.program, intact);
    return;
  }
  const std::map<std::string, std::string> env =
      Damage(row, IsLinkTool(row.program) ? scenario.before : scenario.before + "note running\n");
  if (HasFatalFailure()) return;
  const Observed got = Run(row.program, script, env);
  const Observed want = ExpectedFrom(intact, row.expected);
  EXPECT_EQ(got, want);
}

// --- The rows

// The states of a disc file that are not whole: each the disc error where the file is read.
std::vector<State> Damaged(Layout layout) {
  if (layout == Layout::kRecord) {
    return {State::kAbsent, State::kEmptied, State::kCutInALine,
            State::kGrown,  State::kZeroed,  State::kReadsFail};
  }
  return {State::kAbsent,
          State::kEmptied,
          State::kCutInALine,
          State::kCutAfterALine,
          State::kGrown,
          State::kWithoutLength,
          State::kLineEndLost,
          State::kLongerLine,
          State::kLfLineEnds,
          State::kPlainCutInALine,
          State::kPlainLineEndLost,
          State::kPlainLongerLine,
          State::kReadsFail};
}

// A file's rows for a program: the whole file without what the request needs answered as
// `lacking` says, every damaged state as `damaged` says (by whether the file is absent), the
// states in `exceptions` as they say; each on the demo installation with `base` built.
void Add(std::vector<Row>* rows, const DiscFile& file, Program program, const Lacks& lacks,
         const Expected& lacking, const std::function<Expected(bool absent)>& damaged,
         const std::vector<std::pair<State, Expected>>& exceptions = {}, const Base& base = {}) {
  std::vector<std::pair<State, Expected>> states = {{State::kLacking, lacking}};
  for (State s : Damaged(file.layout)) states.push_back({s, damaged(s == State::kAbsent)});
  for (auto& [state, expected] : states) {
    for (const auto& [s, e] : exceptions) {
      if (s == state) expected = e;
    }
    rows->push_back({file, state, program, expected, lacks, base});
  }
  for (const auto& exception : exceptions) {
    const State s = exception.first;
    if (std::none_of(states.begin(), states.end(), [s](const auto& st) { return st.first == s; })) {
      rows->push_back({file, s, program, exception.second, lacks, base});
    }
  }
}

// A file the program does not read for its request: every damaged state answered as intact.
void NotNeeded(std::vector<Row>* rows, const DiscFile& file, Program program) {
  for (State s : Damaged(file.layout)) rows->push_back({file, s, program, AsIntact(), {}, {}});
}

std::vector<Row> Table() {
  std::vector<Row> rows;
  for (Program p : {Program::kVRAuto01,
                    Program::kVRAuto01NotSuperseded,
                    Program::kVRAuto01Dialogs,
                    Program::kVRAuto02,
                    Program::kVRAuto01Positions,
                    Program::kVRAuto02Positions,
                    Program::kVRAuto01Meanings,
                    Program::kF5,
                    Program::kF5NotSuperseded,
                    Program::kPartCodeEntry,
                    Program::kAlternatives,
                    Program::kSetScreen,
                    Program::kNotes,
                    Program::kGenuine,
                    Program::kVehicleByClassification,
                    Program::kVehicleByMaker,
                    Program::kGoodsGroups,
                    Program::kSelection,
                    Program::kBatteryNarrowing,
                    Program::kReplacement}) {
    rows.push_back({kVinTable, State::kIntact, p, AsIntact(), {}, {}});
  }
  const auto link = [](const std::string& step) {
    return [step](bool) { return LinkDiscError(step); };
  };
  const std::string not_found = "該当する部品番号がありませんでした";
  const std::string check_error = "部品コードチェックエラー";

  // The link tools' catalogue files, read by both tools for the vehicle and the part search.
  for (Program p : {Program::kVRAuto01, Program::kVRAuto02}) {
    const bool first = p == Program::kVRAuto01;
    // A VIN the whole table lacks: "VinNo Not Found", exit 3.
    Add(&rows, kVinTable, p, CatalogueWithout("vin.tsv", "NCP100\t000101"),
        Answered().Exit(3).NoAnswer().Log("SearchVinNo : VinNo Not Found"), link("SearchVinNo"));
    // The model series the VIN names must be there: without it the vehicle's disc error.
    Add(&rows, kModelSeries, p, CatalogueWithout("models.tsv", "TWX100"),
        LinkDiscError("SearchVinNo"), link("SearchVinNo"));
    // No OP code for the model (also a file of no records): the part search without one.
    Add(&rows, kOpCodes, p, CatalogueWithout("vornop.tsv", "TWX100"), AsIntact(),
        link("SearchVinNo"), {{State::kEmptied, AsIntact()}});
    // The position code without positions: the end mark alone, exit 1.
    Add(&rows, kPositions, p, CatalogueWithout("T01/posname.tsv", "P01"),
        Answered().Exit(1).NoAnswer().Log("SearchVinNo : CatalogError or DummyPosition"),
        link("SearchVinNo"));
    // The index names the wiper blade's first hit, which the catalogue must hold.
    Add(&rows, kCatalogue, p, RenamedInPlace("8521201", "8521299"), LinkDiscError("SearchCatalog"),
        link("SearchCatalog"));
    // A part code the whole index lacks: not found (VRAuto02: its number fails the check).
    Add(&rows, kPartCodeIndex, p, CatalogueWithout("T01/pcidx.tsv", "8521201"),
        Answered().Record(first ? 3 : 0,
                          first ? PartAnswer("8521201", "", not_found, "", "")
                                : OperationAnswer("8521201", "", check_error, "", "", "ZZZZZ", "")),
        link("SearchCatalog"));
    // A short code the whole list lacks, also a list of no records (a model without short
    // codes): a count of 0, not found.
    const Expected short_code = Answered().Record(
        first ? 0 : 1, first ? PartAnswer("  17801", "", not_found, "", "")
                             : OperationAnswer("  17801", "", check_error, "", "", "ZZZZZ", ""));
    Add(&rows, kShortCodes, p, CatalogueWithout("T01/patcode.tsv", "17801"), short_code,
        link("SearchCatalog"), {{State::kEmptied, short_code}});
    // The wiper blade's chain without its current number: VRAuto01 leaves the hit to the
    // alternative dialogs (here confirmed as it stands), VRAuto02 confirms no number.
    Add(&rows, kChains, p, ChainsWithout("8521210030"),
        Answered().Record(
            first ? 3 : 0,
            first ? PartAnswer("8521201", "8521210010", "ワイパーブレード", "01", "0001200")
                  : OperationAnswer("8521201", "", check_error, "", "", "ZZZZZ", "")),
        link("SearchCatalog"));
  }
  // The set file is read only for a succession by a set of parts in the alternative dialogs.
  NotNeeded(&rows, kSets, Program::kVRAuto01);
  NotNeeded(&rows, kChains, Program::kVRAuto01NotSuperseded);
  // A request without a short code reads no short codes.
  NotNeeded(&rows, kShortCodes, Program::kVRAuto01NotSuperseded);

  // The change codes, read for every vehicle of the model: the demo model has none, and the rows
  // put in a file of other vehicles' codes. A whole file without the vehicle's VIN type answers
  // no change code, as nothing at its path does (a model without change codes), and as a file of
  // none does.
  const Base change_codes{Base::By::kCatalogueSource, "T01/kirikae.tsv", e2e::OtherChangeCodes,
                          kChangeCodes};
  for (Program p : {Program::kVRAuto01, Program::kVRAuto02}) {
    Add(&rows, kChangeCodes, p, CatalogueWithout("T01/kirikae.tsv", "\tNCP100"), AsIntact(),
        link("SearchVinNo"),
        {{State::kAbsent, AsIntact()},
         {State::kEmptied, AsIntact()},
         {State::kFolder, LinkDiscError("SearchVinNo")}},
        change_codes);
  }
  // The position dialog of the vehicle of two positions: it shows the grades' application names
  // as it loads (a file that cannot give them closes it before it is shown) and takes the month
  // change at OK (one that cannot closes it then). A whole file without the vehicle's month
  // change leaves the position's own period, here the same hits; one without the X grade's name
  // shows it blank. The vehicle of one position reads neither.
  const auto closed_at_ok = [](bool) {
    Expected e = LinkDiscError("SearchVinNo");
    e.screen_gone.clear();
    return e;
  };
  const auto blank_names = [](std::vector<int> rows) {
    Expected e = Answered();
    const char* const grades[] = {"", "G", "X"};
    for (int row : rows) {
      e.Screen("dump 2: Grid tdgAppName row " + std::to_string(row),
               std::string(row == 1 ? "> " : "") + "| " + std::to_string(row) + " | " +
                   grades[row] + "        |  |");
    }
    return e;
  };
  for (Program p : {Program::kVRAuto01Positions, Program::kVRAuto02Positions}) {
    Add(&rows, kMonthChanges, p, CatalogueWithout("T01/monthcha.tsv", "NCP105"), AsIntact(),
        closed_at_ok, {{State::kEmptied, AsIntact()}});
    Add(&rows, kApplicationNames, p, CatalogueWithout("T01/appname.tsv", "X"), blank_names({2}),
        link("SearchVinNo"), {{State::kEmptied, blank_names({1, 2})}});
    // The model of this vehicle has not its full 18 characters: no OP code is looked up.
    NotNeeded(&rows, kOpCodes, p);
  }
  for (Program p : {Program::kVRAuto01, Program::kVRAuto02}) {
    NotNeeded(&rows, kMonthChanges, p);
    NotNeeded(&rows, kApplicationNames, p);
  }
  // The meanings of the equipment codes, read when the clerk opens one in the hit dialog: a
  // whole file without the code (or of no codes) lists no meaning; one that cannot be read
  // closes the hit dialog before the meanings are shown.
  const Expected no_meaning = Answered()
                                  .Screen("dump 3: Grid tdgQVA097",
                                          "Grid tdgQVA097 row=-1 col=0 record=-1 records=0 [focus]")
                                  .Screen("dump 3: Grid tdgQVA097 row 1", "");
  Add(&rows, kDescriptions, Program::kVRAuto01Meanings,
      CatalogueWithout("specdsc.tsv", "TWX100\tSP002"), no_meaning, link("SearchCatalog"),
      {{State::kEmptied, no_meaning}});
  NotNeeded(&rows, kDescriptions, Program::kVRAuto01);
  NotNeeded(&rows, kDescriptions, Program::kVRAuto01NotSuperseded);
  // The alternative dialogs: the pads' chain without its last part lists the chain up to it;
  // the pads' sets filed under another part leave the set dialog empty.
  Add(&rows, kChains, Program::kVRAuto01Dialogs, ChainsWithout("0446520030"),
      Answered()
          .Screen("dump 11: Grid tdgQVP010 row 2", "")
          .Screen("dump 11: Grid tdgQVP010",
                  "Grid tdgQVP010 row=0 col=0 record=0 records=1 [focus]"),
      link("SearchAlternateChain"));
  Add(&rows, kSets, Program::kVRAuto01Dialogs, SetsFiledUnder("0446520010", "0446520011"),
      Answered()
          .Screen("dump 8: Grid tdgQVS010",
                  "Grid tdgQVS010 row=-1 col=0 record=-1 records=0 [focus]")
          .Screen("dump 8: Grid tdgQVS010 row 1", "")
          .Screen("dump 8: Grid tdgQVS010 row 2", "")
          .Screen("dump 8: Grid tdgQVS010 row 3", "")
          .Screen("dump 8: Label lblComment", "Label lblComment caption=\"\" back=&H8000000F&"),
      link("SearchAlternateChain"));

  // The flat-rate schedule, read by VRAuto02 for the lines' operations.
  Add(&rows, kOperations, Program::kVRAuto02,
      RecordsWithout(BXMR_E2E_LINKDISC_SOURCE "/frs/TWX100.OPA.tsv", "PartCode", "8521201"),
      Answered().Record(0,
                        OperationAnswer("8521201", "", "該当データがありません", "", "", "", "")),
      link("SearchFRS"),
      // A model series without the schedule has no operations.
      {{State::kAbsent,
        Answered()
            .Record(0, OperationAnswer("8521201", "", "該当データがありません", "", "", "", ""))
            .Record(2, OperationAnswer("1780101", "", "該当データがありません", "", "", "", ""))}});
  // An operation without its details, also where the schedule has no detail file.
  const Expected without_details = Answered().Record(
      0, OperationAnswer("8521201", "8521010", "ワイパーブレード交換", "", "", "12M", "1"));
  Add(&rows, kOperationDetails, Program::kVRAuto02,
      RecordsWithout(BXMR_E2E_LINKDISC_SOURCE "/frs/TWX100.OPB.tsv", "OperationCode", "8521010"),
      without_details, link("SearchFRS"), {{State::kAbsent, without_details}});

  // --- Bxmrwin: the record files of a translation, a line at a time. A file that cannot be
  // read is told once per translation run and every line that needs it stays untranslated.
  const auto told = [](const DiscFile& f, std::vector<std::size_t> lines) {
    return [f, lines](bool absent) { return Told({RecordBox(f, absent)}).Untranslated(lines); };
  };
  struct Goods {
    DiscFile file;
    Lacks lacks;
    Expected lacking;
    std::vector<std::size_t> lines;  // the lines that read it
  };
  const Goods goods[] = {
      {kBulbs,
       RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/blv_01.tsv", "PARTSNO", "HL001"),
       Answered().NoGoods({0}),
       {0}},
      {kChemicals,
       RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/chm_01.tsv", "PARTSNO", "EO001"),
       Answered().NoGoods({1}),
       {1}},
      {kBatteries,
       RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/bat_01.tsv", "PARTSNO", "BT001"),
       Answered().NoGoods({2}),
       {2}},
      {kOtherGoods,
       RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/syotb.tsv", "PARTSNO", "WB011"),
       Answered().NoGoods({3}),
       {3, 4}},
      // Every goods number's commercial mark: none without a record.
      {kCommercial,
       RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/sihan.tsv", "BXMRBNO", "9098120010"),
       Answered().Columns(0, {{"SHIFLG", " "}}),
       {0, 1, 2, 3, 4}},
      // The genuine number of bulbs and batteries: blank without a record.
      {kGenuineNumbers,
       RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/blv_02.tsv", "BXMRBNO", "9098120010"),
       Answered().Columns(0, {{"JUNBNO", std::string(20, ' ')}}),
       {0, 2}},
      // The note a record names: blank without a record.
      {kNoteTexts,
       RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/tkext.tsv", "TOKEXT", "T001"),
       Answered().Columns(3, {{"TOKKI", std::string(80, ' ')}}),
       {3, 4}},
  };
  for (const Goods& g : goods) {
    Add(&rows, g.file, Program::kF5, g.lacks, g.lacking, told(g.file, g.lines));
  }
  // The part-chain file, read for the goods numbers the catalogue marks superseded (the wiper
  // blade and the pads). Its lack of the wiper blade's current number is the file's fault too:
  // the catalogue says it must hold it.
  static const auto chains_told = [](bool absent) {
    return Told({LibraryBox(kChains, absent)}).Untranslated({3, 4});
  };
  Add(&rows, kChains, Program::kF5, ChainsWithout("8521210030"),
      Told({LibraryBox(kChains, false)}).Untranslated({3}), chains_told);
  NotNeeded(&rows, kChains, Program::kF5NotSuperseded);
  NotNeeded(&rows, kSets, Program::kF5);
  NotNeeded(&rows, kSets, Program::kAlternatives);
  // The part codes typed: a code the whole file lacks is "not registered" and makes no line; a
  // file that cannot be read is told once and makes none.
  Add(&rows, kPartCodes, Program::kPartCodeEntry,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/pcdnm.tsv", "PARTSNO", "WB011"),
      Answered()
          .Boxes({"48|該当部品ｺｰﾄﾞは登録されてません。"})
          .Dropped({1})
          .Columns(1, {{"CID", "2"}, {"DSPCID", "2"}}),
      [](bool absent) { return Told({RecordBox(kPartCodes, absent)}).Lines(0); });

  // The alternative-part screen of the pads: their chain without its last part lists the chain
  // up to it; a part-chain file F5 could not read leaves the line untranslated, and the screen
  // is not offered. It opens the disc's files afresh: reads that fail after F5 are its own.
  Add(&rows, kChains, Program::kAlternatives, ChainsWithout("0446520030"),
      Answered()
          .Screen("dump 21: Grid TDBGrid1", "Grid TDBGrid1 row=0 col=0 record=0 records=1 [focus]")
          .Screen("dump 21: Grid TDBGrid1 row 2", ""),
      [](bool absent) {
        return chains_told(absent).ScreenGone("dump").Exit(125).Errors(
            {"error line 21: form fWBxmr14 is not loaded"});
      },
      // The screen's own box (its style, 48) tells the file it cannot read.
      {{State::kReadsFailLater, Told({"48" + LibraryBox(kChains, false).substr(2)})
                                    .ScreenGone("dump")
                                    .Exit(125)
                                    .Errors({"error line 21: form fWBxmr14 is not loaded"})}});
  // The set screen of the pads' first alternative: the pads' sets filed under another part give
  // none, and a set file that cannot be read is told (both in a box of its own style); the screen
  // stands empty, Ｏ　Ｋ and 次レコード disabled. The set file is read for the first time there.
  const auto no_sets = [](std::string box) {
    Expected e = Answered();
    e.Boxes({std::move(box)})
        .Screen("dump 22: CommandButton Command1(0)",
                "CommandButton Command1(0) caption=\"Ｏ　Ｋ\" [disabled]")
        .Screen("dump 22: CommandButton Command2(1)",
                "CommandButton Command2(1) caption=\"次レコード\" [disabled]")
        .Screen("dump 22: Grid TDBGrid1", "Grid TDBGrid1 row=-1 col=0 record=-1 records=0 [focus]")
        .Screen("dump 22: TextBox Text1(2)", "TextBox Text1(2) text=\"\" [locked]");
    for (int row = 1; row <= 4; ++row) {
      e.Screen("dump 22: Grid TDBGrid1 row " + std::to_string(row), "");
    }
    return e;
  };
  Add(&rows, kSets, Program::kSetScreen, SetsFiledUnder("0446520010", "0446520011"),
      no_sets("48|ｾｯﾄ部品が存在しません"), [no_sets](bool absent) {
        Expected e = no_sets("48" + LibraryBox(kSets, absent).substr(2));
        e.outcome = Outcome::kDiscError;
        return e;
      });
  // The notes of the bulb line and of the wiper blade: a note the whole file lacks is blank; a
  // file that cannot be read was told by F5, which left the line untranslated, and no notes are
  // shown.
  for (const Goods& g : goods) {
    const bool bulbs = g.file.rel == kBulbs.rel;
    if (!bulbs && g.file.rel != kOtherGoods.rel && g.file.rel != kNoteTexts.rel) continue;
    Expected lacking = g.lacking;
    // Where the bulb line's notes are not shown, the wiper blade's take the first screen's
    // steps.
    const auto gone = [bulbs](Expected e) {
      return bulbs ? e.ScreenGone("dump 21").ScreenMoved("dump 26", "dump 21")
                   : e.ScreenGone("dump 26");
    };
    if (g.file.rel == kNoteTexts.rel) {
      // Both notes of the line blank, without the lines a note's text fills.
      lacking.Screen("dump 26: TextBox Text1",
                     "TextBox Text1 text=\"採 廃 年 月 ：1204-1607\\n燃　　　料  ：        \\n"
                     "排　気　量　：1300cc\\n純 正 部 番 ：TW-85212-10010\\n"
                     "車 種 型 式 ：DBA-MRE10\\nエンジン型式：1NR\\n純正部番特記：\\n\\n"
                     "BQ/V部番特記：\\n\\n" +
                         std::string(73, '-') + "\\n\"");
    } else {
      lacking = gone(lacking);
    }
    Add(&rows, g.file, Program::kNotes, g.lacks, lacking, [g, gone](bool absent) {
      return gone(Told({RecordBox(g.file, absent)}).Untranslated(g.lines));
    });
  }
  // Two genuine numbers looked up: one the whole cross-reference lacks is "not registered" and
  // adds no line, the number left to be typed again; one that cannot be read is told at every
  // look-up (the count's Enter looks the number up again) and adds none.
  const auto genuine_focus = [](Expected e, const char* number) {
    return e
        .Screen("dump 9: MaskEdBox MskEdBox1", std::string("MaskEdBox MskEdBox1 text=\"") + number +
                                                   "\" mask=\">aaaaa-aaa-aaaa\" [focus]")
        .Screen("dump 9: TextBox txtcount", "TextBox txtcount text=\"\"")
        .Screen("dump 9: Label bxmrno", "Label bxmrno caption=\"\" back=&H8000000F&");
  };
  Add(&rows, kCrossReference, Program::kGenuine,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/cross.tsv", "JUNBNO", "15400-PLM-A020"),
      genuine_focus(Answered().Boxes({"48|当該純正部番は登録されてません。"}), "15400-PLM-A020")
          .Screen("dump 9: Grid TDBGrid1", "Grid TDBGrid1 row=-1 col=0 record=-1 records=1")
          .Screen("dump 9: Grid TDBGrid1 row 2", "")
          .Screen("dump 9: Label rec_kensuu(1)",
                  "Label rec_kensuu(1) caption=\"1\" back=&HFFFFFF&"),
      [genuine_focus](bool absent) {
        const std::string box = RecordBox(kCrossReference, absent);
        return genuine_focus(Told({box, box, box}), "33100-S5A-0031")
            .Screen("dump 9: Grid TDBGrid1", "Grid TDBGrid1 row=-1 col=0 record=-1 records=0")
            .Screen("dump 9: Grid TDBGrid1 row 1", "")
            .Screen("dump 9: Grid TDBGrid1 row 2", "")
            .Screen("dump 9: Label rec_kensuu(1)",
                    "Label rec_kensuu(1) caption=\"\" back=&HFFFFFF&")
            .Screen("dump 9: Label tekiyoukei(3)",
                    "Label tekiyoukei(3) caption=\"\" back=&HFFFFFF&");
      });
  // The vehicle: a classification the whole file lacks is "not registered", one that cannot be
  // read is told; neither identifies a vehicle. The makers' file is opened at the start-up: one
  // that cannot be opened ends the program there.
  Add(&rows, kClassifications, Program::kVehicleByClassification,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/rubet.tsv", "RUIBETU", "102340011"),
      Answered().Boxes({"48|該当類別型式は登録されてません。"}).AsAtTheStart(),
      [](bool absent) { return Told({RecordBox(kClassifications, absent)}).AsAtTheStart(); });
  const auto start_up_ends = [](bool absent) {
    return Told({StartUpBox(kMakers, absent)}).ScreenGone("dump");
  };
  Add(&rows, kMakers, Program::kVehicleByClassification,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/mkrnm.tsv", "MKRCODE", "TW"),
      Answered().Screen("dump 5: Label lblMaker",
                        "Label lblMaker caption=\"                    \" back=&H80000005&"),
      start_up_ends, {{State::kReadsFail, Told({RecordBox(kMakers, false)}).AsAtTheStart()}});
  Add(&rows, kMakers, Program::kVehicleByMaker,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/mkrnm.tsv", "MKRCODE", "KS"), Answered(),
      start_up_ends,
      // The maker list empty: the clerk can pick no maker and no car name.
      {{State::kReadsFail,
        Told({RecordBox(kMakers, false)})
            .AsAtTheStart()
            .Exit(125)
            .Errors({"error line 3: no item 0",
                     std::string("error line 4: no item ") + kCarName + " in lstCarName"})
            .Screen("dump 5: ComboBox cmbMaker",
                    "ComboBox cmbMaker text=\"\" index=-1 items=0 [focus]")}});
  // A car-name file without the demo vehicle's name, or one that cannot be read, leaves the name
  // out of the list (one that cannot be read told): the clerk cannot pick it, and the maker stays
  // chosen.
  const auto no_car_name = [](Expected e, int items) {
    return e.Exit(125)
        .Errors({std::string("error line 4: no item ") + kCarName + " in lstCarName"})
        .Screen("dump 5: ComboBox cmbMaker",
                "ComboBox cmbMaker text=\"東和自動車                         TW\" index=0 "
                "items=4 [focus]")
        .Screen("dump 5: ComboBox lstCarName",
                "ComboBox lstCarName text=\"\" index=-1 items=" + std::to_string(items))
        .Screen("dump 5: ComboBox cmbCarCapa", "")
        .Screen("dump 5: Label lblCarName", "")
        .Screen("dump 5: Label lblMaker", "");
  };
  Add(&rows, kCarNames, Program::kVehicleByMaker,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/kycrn.tsv", "SHANAME", "ミライエ"),
      no_car_name(Answered(), 2),
      [no_car_name](bool absent) { return no_car_name(Told({RecordBox(kCarNames, absent)}), 0); });

  // The goods groups of the car: a car the whole file lacks offers none, and a goods code
  // without its group is left out of them (here the chemicals' two codes); a file that cannot be
  // read is told, and no group is listed. With none the clerk can mark nothing, and 翻  訳 asks
  // for a group and makes no line.
  const auto no_groups = [](std::vector<std::string> boxes) {
    boxes.push_back("48|商品を指定して下さい。");
    Expected e = Told(std::move(boxes));
    e.Exit(125)
        .Lines(0)
        .Errors({"error line 6: TDBGrid1 cell (5,0) cannot be reached by the user",
                 "error line 10: form fWBxmr03 is not loaded"})
        .Screen("dump 5: Grid TDBGrid1", "Grid TDBGrid1 row=-1 col=0 record=-1 records=0 [focus]")
        .ScreenGone("dump 10");
    for (int row = 1; row <= 12; ++row)
      e.Screen("dump 5: Grid TDBGrid1 row " + std::to_string(row), "");
    return e;
  };
  Expected no_car = no_groups({});
  no_car.outcome = Outcome::kAnswered;
  Add(&rows, kCarGoods, Program::kGoodsGroups,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/crshn.tsv", "SHANAME", "ミライエ"), no_car,
      [no_groups](bool absent) { return no_groups({RecordBox(kCarGoods, absent)}); });
  Add(&rows, kGoodsCodes, Program::kGoodsGroups,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/shncd.tsv", "SHOCODE", "070"),
      Answered()
          .Screen("dump 5: Grid TDBGrid1", "Grid TDBGrid1 row=0 col=0 record=0 records=10 [focus]")
          .Screen("dump 5: Grid TDBGrid1 row 10",
                  "|   | 6   | バッテリー           |                      |")
          .Screen("dump 5: Grid TDBGrid1 row 11", "")
          .Screen("dump 5: Grid TDBGrid1 row 12", ""),
      [no_groups](bool absent) { return no_groups({RecordBox(kGoodsCodes, absent)}); });
  // The selection of the bulb line: a goods code the whole file lacks keeps the line's own code
  // without its name (the narrowing's title); a file that cannot be read is told, the line stays
  // untranslated for the next translation, and the selection is not shown.
  const auto selection_gone = [](Expected e) {
    return e.Exit(125)
        .Untranslated({0})
        .Errors({"error line 8: form fWBxmr03 is not loaded",
                 "error line 9: no control fWBxmr03.Toolbar1",
                 "error line 10: form fWBxmr06 is not loaded",
                 "error line 11: no control fWBxmr06.Cmd(1)",
                 "error line 12: no control fWBxmr03.txtSelectNo",
                 "error line 13: no control fWBxmr03.txtSelectNo",
                 "error line 14: no control fWBxmr03.txtSelectNo"})
        .ScreenGone("dump");
  };
  Add(&rows, kGoodsCodes, Program::kSelection,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/shncd.tsv", "SHOCODE", "031"),
      Answered().Screen("dump 10: Label Label1",
                        "Label Label1 caption=\"  (ワット数)\" back=&H8000000F&"),
      [selection_gone](bool absent) {
        return selection_gone(Told({RecordBox(kGoodsCodes, absent)}));
      });
  // The narrowing: a goods kind the whole file lacks is not narrowed, and one that cannot be read
  // is told and narrows none: 絞込み is not offered, the rest of the selection stands.
  // `step`: the script's line of 絞込み; `cancelled`: the narrowing's ｷｬﾝｾﾙ follows.
  const auto not_narrowed = [](Expected e, int step, bool cancelled) {
    const auto line = [step](int n, const std::string& what) {
      return "error line " + std::to_string(step + n) + ": " + what;
    };
    std::vector<std::string> errors = {line(0, "Toolbar1 button 7 cannot be reached by the user"),
                                       line(1, "form fWBxmr06 is not loaded")};
    if (cancelled) errors.push_back(line(2, "no control fWBxmr06.Cmd(1)"));
    return e.Exit(125).Errors(errors).ScreenGone("dump " + std::to_string(step + 1));
  };
  const auto bulbs_not_narrowed = [not_narrowed](Expected e) {
    return not_narrowed(std::move(e), 9, true)
        .Screen("dump 8: Toolbar Toolbar1",
                "Toolbar Toolbar1 1:\"閉じる\" 2:| 3:\"印刷\" 4:| 5:\"ﾊﾞﾙﾌﾞｲﾗｽﾄ\" 6:| "
                "7:\"絞込み\"[disabled]");
  };
  Add(&rows, kNarrowings, Program::kSelection,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/tsibo.tsv", "SHOCODE", "03"),
      bulbs_not_narrowed(Answered()), [bulbs_not_narrowed](bool absent) {
        return bulbs_not_narrowed(Told({RecordBox(kNarrowings, absent)}));
      });
  Add(&rows, kNarrowings, Program::kBatteryNarrowing,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/tsibo.tsv", "SHOCODE", "09"),
      not_narrowed(Answered(), 8, false), [not_narrowed](bool absent) {
        return not_narrowed(Told({RecordBox(kNarrowings, absent)}), 8, false);
      });
  // The batteries' JIS types: a type the whole file lacks is listed without its description; a
  // file that cannot be read is told, and no type is listed.
  const std::string described_55b24 = "\"55B24     容量55Ah級・幅127mm・長さ238mm               \"";
  Add(&rows, kBatteryTypes, Program::kBatteryNarrowing,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/bat_10.tsv", "JISKATA", "40B19"),
      Answered().Screen("dump 9: ListBox Lst", "ListBox Lst index=-1 items=[\"40B19   \"," +
                                                   described_55b24 + "] [focus]"),
      [](bool absent) {
        return Told({RecordBox(kBatteryTypes, absent)})
            .Screen("dump 9: ListBox Lst", "ListBox Lst index=-1 items=[] [focus]");
      });
  // The replacement dialog of the general-purpose wiper blade: a replacement record the whole file
  // lacks offers no substitute, and a file that cannot be read is told and shows nothing, not
  // even the line's own number; the tick and Ｏ Ｋ take nothing, and the line stays as F5 left it.
  const auto as_translated = [](Expected e) {
    return e.Columns(0, {{"BXMRBNO", "85241-10010"},
                         {"HANFLG", "1"},
                         {"JYOUKEN", "1"},
                         {"SOUBETU", "A"},
                         {"TEKIYOU", "     1,400"}});
  };
  const auto no_substitutes = [](Expected e, bool own_too) {
    for (const char* label : {"lblBXMBNO", "lblSoubetu", "lblTekiyou", "lblTokki"}) {
      for (const char* n : {"", "1", "2"}) {
        if (*n == '\0' && (!own_too || std::string(label) == "lblTokki")) continue;
        const std::string name = std::string(label) + n;
        e.Screen("dump 9: Label " + name, "Label " + name + " caption=\"\" back=&HFFFFFF&");
      }
    }
    return e;
  };
  Add(&rows, kReplacements, Program::kReplacement,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/poext.tsv", "HANEXT", "H01"),
      no_substitutes(as_translated(Answered()), false),
      [as_translated, no_substitutes](bool absent) {
        return no_substitutes(as_translated(Told({RecordBox(kReplacements, absent)})), true);
      });
  // The marked group's part code: one the whole file lacks is "not registered", one that cannot
  // be read is told; neither makes a line, and nothing waits in the selection.
  const auto no_line = [](Expected e) {
    return e.Exit(125)
        .Lines(0)
        .Errors({"error line 10: form fWBxmr03 is not loaded"})
        .ScreenGone("dump 10");
  };
  Add(&rows, kPartCodes, Program::kGoodsGroups,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/pcdnm.tsv", "PARTSNO", "HL003"),
      no_line(Answered().Boxes({"48|該当部品ｺｰﾄﾞは登録されてません。"})),
      [no_line](bool absent) { return no_line(Told({RecordBox(kPartCodes, absent)})); });
  // The genuine screen's makers: a list without a maker the clerk does not pick answers as
  // the intact one; one that cannot be read (at the start-up, or at the screen's own list) is
  // told and lists none, so no maker is taken and the numbers are looked up as without one.
  const auto no_maker = [](Expected e) {
    const std::string not_registered = "48|当該純正部番は登録されてません。";
    e.boxes->insert(e.boxes->end(), {not_registered, not_registered});
    return e.Exit(125)
        .Errors({"error line 2: no item 1"})
        .Screen("dump 9: ComboBox cmbMaker", "ComboBox cmbMaker text=\"\" index=-1 items=0")
        .Screen("dump 9: CommandButton cmdmaker", "CommandButton cmdmaker caption=\"ﾒｰｶｰ確定\"")
        .Screen("dump 9: Grid TDBGrid1", "Grid TDBGrid1 row=-1 col=0 record=-1 records=0")
        .Screen("dump 9: Grid TDBGrid1 row 1", "")
        .Screen("dump 9: Grid TDBGrid1 row 2", "")
        .Screen("dump 9: Label LBLjbuban", "Label LBLjbuban caption=\"純正部番\" back=&H8000000F&")
        .Screen("dump 9: Label Label3", "")
        .Screen("dump 9: Label bxmrno", "Label bxmrno caption=\"\" back=&H8000000F&")
        .Screen("dump 9: Label lblMaker", "Label lblMaker caption=\"メーカー\" back=&HFF00&")
        .Screen("dump 9: Label rec_kensuu(1)", "Label rec_kensuu(1) caption=\"\" back=&HFFFFFF&")
        .Screen("dump 9: Label tekiyoukei(3)", "Label tekiyoukei(3) caption=\"\" back=&HFFFFFF&")
        .Screen("dump 9: MaskEdBox MskEdBox1", "MaskEdBox MskEdBox1 text=\"31\" mask=\"\" [focus]")
        .Screen("dump 9: TextBox txtcount", "TextBox txtcount text=\"\"");
  };
  const Expected makers_unread = no_maker(Told({RecordBox(kMakers, false)}));
  Add(&rows, kMakers, Program::kGenuine,
      RecordsWithout(BXMR_E2E_CATALOGUE_SOURCE "/mkrnm.tsv", "MKRCODE", "KS"), Answered(),
      start_up_ends, {{State::kReadsFail, makers_unread}, {State::kReadsFailLater, makers_unread}});
  // Nothing of the above is read by a translation that lists no line or opens no dialog.
  for (const DiscFile& f : {kCarGoods, kGoodsCodes, kNarrowings, kBatteryTypes, kReplacements}) {
    NotNeeded(&rows, f, Program::kF5);
  }
  NotNeeded(&rows, kBatteryTypes, Program::kSelection);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DiscStates, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return RowName(info.param);
                         });

}  // namespace
