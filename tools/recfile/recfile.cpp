/*
 * Runs the four record-file commands from the command line to the exit code. Run parses the
 * arguments into Options and passes them to one command function, and a Failure returned from any
 * depth becomes the message and the exit code. Create and load share one path: a FileSpec is
 * settled first, ReadRecords then checks the whole input text against it, and WriteAll inserts the
 * records and commits. A fault before the commit therefore returns without putting a file in
 * place. Dump and stat only read; dump takes the records through the record manager in key order.
 */
#include "tools/recfile/recfile.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/record_file.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace recfile {
namespace {

using recmgr::FileSpec;
using recmgr::KeyDef;
using recmgr::KeySegment;
using recmgr::LayoutInfo;

// Ends with a newline, which Run looks for before adding its own.
constexpr const char* kUsage =
    "usage: recfile create FILE (--layout NAME | --size N --key SPEC...) [--fixed TEXT | --tsv "
    "TSV]\n"
    "       recfile load FILE (--fixed TEXT | --tsv TSV) [--layout NAME]\n"
    "       recfile dump FILE [--key N] [--tsv [--layout NAME]]\n"
    "       recfile stat FILE\n"
    "SPEC: N=OFFSET:LENGTH[+OFFSET:LENGTH...][,unique]\n";

// A failure on the way: the exit code and the message.
struct Failure {
  // One of the kExit values; Run returns it unchanged.
  int code;
  std::string message;
};

// The command line as parsed. An optional left empty means the option was not given, which the
// commands tell apart from any value.
struct Options {
  std::string command;
  std::string file;
  std::optional<std::string> layout;
  std::optional<std::size_t> size;
  // The --key descriptions, in the order given; for dump, --key is a number and goes to `key`
  // instead.
  std::vector<KeyDef> keys;
  std::optional<std::string> fixed;
  std::optional<std::string> tsv;
  bool tsv_out = false;
  std::optional<int> key;
};

// Takes the whole text or nothing: "12x", an empty text and a number too large for long all give
// nullopt. A minus sign is accepted, so the callers check the range themselves.
std::optional<long> ParseNumber(std::string_view s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Reads one SPEC. "1=0:5+10:2,unique" gives key number 1, the segments (0, 5) and (10, 2), and
// duplicates false.
std::optional<KeyDef> ParseKeySpec(std::string_view spec) {
  KeyDef k{0, {}, 0, true};
  std::size_t eq = spec.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  auto number = ParseNumber(spec.substr(0, eq));
  // The range check comes before the cast below, so the number fits int16_t.
  if (!number || *number < 0 || *number > 118) return std::nullopt;
  k.number = static_cast<int16_t>(*number);
  std::string_view rest = spec.substr(eq + 1);
  if (std::size_t comma = rest.find(','); comma != std::string_view::npos) {
    // What follows the first comma must be exactly "unique"; a second comma or another word
    // refuses the whole description.
    if (rest.substr(comma + 1) != "unique") return std::nullopt;
    k.duplicates = false;
    rest = rest.substr(0, comma);
  }
  while (!rest.empty()) {
    std::size_t plus = rest.find('+');
    // Without a plus, find gives npos and substr takes all that is left, the last segment.
    std::string_view seg = rest.substr(0, plus);
    std::size_t colon = seg.find(':');
    // The count is compared with the array's size before the write below, so a description with
    // too many segments is refused instead of running past the end.
    if (colon == std::string_view::npos || k.segment_count == k.segments.size())
      return std::nullopt;
    auto offset = ParseNumber(seg.substr(0, colon));
    auto length = ParseNumber(seg.substr(colon + 1));
    if (!offset || !length || *offset < 0 || *length <= 0) return std::nullopt;
    k.segments[k.segment_count++] =
        KeySegment{static_cast<std::size_t>(*offset), static_cast<std::size_t>(*length)};
    // The last segment needs its own case: npos + 1 wraps to 0, and substr(0) would hand the same
    // segment to the loop again.
    rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
  }
  // "1=" and "1=,unique" get here without a segment.
  if (k.segment_count == 0) return std::nullopt;
  return k;
}

// Fills *o and returns nullopt, or returns the first fault found. Whether the command exists is
// left to Run. When an option is repeated the last value wins, except that each --key of create
// adds a key.
std::optional<Failure> ParseArgs(const std::vector<std::string>& args, Options* o) {
  const Failure usage{kExitUsage, kUsage};
  if (args.size() < 2) return usage;
  o->command = args[0];
  o->file = args[1];
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value, so the loop does not take it for an option. `a` still refers to the
    // option's own element.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    const std::string* v = nullptr;
    // Must stand before the branch that fetches a value: in dump --tsv is a plain switch, and
    // would otherwise swallow the option after it.
    if (a == "--tsv" && o->command == "dump") {
      o->tsv_out = true;
    } else if (a != "--tsv" && a != "--layout" && a != "--size" && a != "--key" && a != "--fixed") {
      // Unknown names are refused before value() is called, so a misspelt last option is reported
      // as unknown and not as lacking a value.
      return Failure{kExitUsage, "unknown option " + a + "\n" + kUsage};
    } else if ((v = value()) == nullptr) {
      return Failure{kExitUsage, a + " needs a value\n" + kUsage};
    } else if (a == "--tsv") {
      o->tsv = *v;
    } else if (a == "--layout") {
      o->layout = *v;
    } else if (a == "--fixed") {
      o->fixed = *v;
    } else if (a == "--size") {
      auto n = ParseNumber(*v);
      if (!n || *n <= 0) return Failure{kExitUsage, "bad record size " + *v};
      o->size = static_cast<std::size_t>(*n);
    } else if (a == "--key" && o->command == "dump") {
      auto n = ParseNumber(*v);
      if (!n) return Failure{kExitUsage, "bad key number " + *v};
      o->key = static_cast<int>(*n);
    } else if (a == "--key") {
      auto k = ParseKeySpec(*v);
      if (!k) return Failure{kExitUsage, "bad key description " + *v + "\n" + kUsage};
      o->keys.push_back(*k);
    }
  }
  if (o->fixed && o->tsv) return Failure{kExitUsage, "give either --fixed or --tsv\n"};
  return std::nullopt;
}

// The layout named by --layout, else the one of the file's name; null when neither names one.
const LayoutInfo* LayoutFor(const Options& o, std::optional<Failure>* failure) {
  // A name given by --layout that is not found sets *failure, while a file name without a layout
  // just gives null. Callers test the failure first and then the pointer, to give the right
  // message.
  if (o.layout) {
    const LayoutInfo* l = recmgr::FindLayout(*o.layout);
    if (l == nullptr) *failure = Failure{kExitUsage, "no record layout " + *o.layout};
    return l;
  }
  // Only the last part of the path counts, so the directory of FILE does not matter.
  return recmgr::FindLayout(std::filesystem::path(o.file).filename().string());
}

// One column of a TSV: a field of the layout and the entry of a repeated field.
struct Column {
  // Points into the layout's own field list, so the layout must outlive the column.
  const recmgr::Field* field;
  std::size_t index;
};

// A field NAME with count 1 is "NAME"; with count 3 its entries are "NAME[0]" to "NAME[2]". Dump
// writes its header with this function and FindColumn compares against it, so a dumped header can
// be loaded again.
std::string ColumnName(const recmgr::Field& f, std::size_t index) {
  return f.count == 1 ? std::string(f.name)
                      : std::string(f.name) + "[" + std::to_string(index) + "]";
}

std::optional<Column> FindColumn(const LayoutInfo& layout, const std::string& name) {
  for (const recmgr::Field& f : layout.fields) {
    for (std::size_t i = 0; i < f.count; ++i) {
      if (ColumnName(f, i) == name) return Column{&f, i};
    }
  }
  return std::nullopt;
}

// Keeps empty parts, since a position stands for a column: "A", tab, tab, "B" gives three parts,
// and an empty line gives one empty part.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = line.find(sep, start);
    // At the last part `at` is npos; the length is then huge and substr cuts it to the end of the
    // line.
    parts.push_back(line.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool ReadLine(std::istream& in, std::string* line) {
  if (!std::getline(in, *line)) return false;
  // Drops one carriage return, so texts with CRLF and with LF line ends give the same records.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

// The start of a value for a message: a long value shows only its first characters.
std::string StartOf(const std::string& value) {
  constexpr std::size_t kShown = 24;
  if (text::vb::Len(value) <= kShown) return value;
  return text::vb::Left(value, kShown) + "...";
}

// A record whose key holds a NUL byte could not be looked up: the program's key buffers end at
// the first NUL.
std::optional<std::string> CheckKeys(const FileSpec& spec, std::string_view record) {
  for (const KeyDef& k : spec.keys) {
    if (recmgr::KeyOf(k, record).find('\0') != std::string::npos) {
      return "key " + std::to_string(k.number) + " holds a NUL byte";
    }
  }
  return std::nullopt;
}

std::string Where(const Input& input, int line) {
  return input.source + ":" + std::to_string(line) + ": ";
}

}  // namespace

std::optional<std::string> ReadFixed(std::istream& in, const FileSpec& spec, Input* records) {
  std::string line;
  for (int n = 1; ReadLine(in, &line); ++n) {
    // An empty line is forgiven only at the very end of the text. Anywhere else it goes on to the
    // size check and is reported as a line of 0 bytes.
    if (line.empty() && in.peek() == EOF) break;
    // The bytes are taken as they stand, without conversion, so the size compared is that of the
    // stored record.
    if (line.size() != spec.record_size) {
      return Where(*records, n) + "line of " + std::to_string(line.size()) +
             " bytes, records have " + std::to_string(spec.record_size);
    }
    if (auto fault = CheckKeys(spec, line)) return Where(*records, n) + *fault;
    records->Add(line, n);
  }
  return std::nullopt;
}

std::optional<std::string> ReadTsv(std::istream& in, const LayoutInfo& layout, const FileSpec& spec,
                                   Input* records) {
  std::string line;
  if (!ReadLine(in, &line)) return records->source + ": no header line";
  std::vector<Column> columns;
  // The columns may come in any order; columns[i] describes the i-th value of every later line.
  for (const std::string& name : Split(line, '\t')) {
    std::optional<Column> c = FindColumn(layout, name);
    if (!c) {
      return Where(*records, 1) + std::string(layout.type_name) + " has no field " + StartOf(name);
    }
    // With a column given twice, the later value would silently overwrite the earlier one in the
    // record.
    for (const Column& before : columns) {
      if (before.field == c->field && before.index == c->index) {
        return Where(*records, 1) + "the column " + name + " is given twice";
      }
    }
    columns.push_back(*c);
  }
  for (int n = 2; ReadLine(in, &line); ++n) {
    if (line.empty()) continue;
    const std::string where = Where(*records, n);
    std::vector<std::string> values = Split(line, '\t');
    if (values.size() != columns.size()) {
      return where + std::to_string(values.size()) + " values for " +
             std::to_string(columns.size()) + " columns";
    }
    // Starts as all blanks, which fills both the fields without a column and the rest of a short
    // value: "AB" in a field of 5 bytes is stored with three spaces after it.
    std::string record(layout.size, ' ');
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Column& c = columns[i];
      std::string sjis = text::ToSjis(values[i]);
      // Converting back and comparing finds characters that Shift-JIS cannot hold, which would
      // otherwise be stored changed.
      if (text::FromSjis(sjis) != values[i]) {
        return where + ColumnName(*c.field, c.index) +
               ": not expressible in Shift-JIS: " + StartOf(values[i]);
      }
      // Measured after the conversion, since widths count Shift-JIS bytes: two kanji need 4 bytes
      // and do not fit a field of 3.
      if (sjis.size() > c.field->width) {
        return where + ColumnName(*c.field, c.index) + ": " + std::to_string(sjis.size()) +
               " bytes, the field has " + std::to_string(c.field->width) + ": " +
               StartOf(values[i]);
      }
      // Replaces exactly as many bytes as it writes, so the record keeps its size and the later
      // fields their offsets.
      record.replace(c.field->OffsetOf(c.index), sjis.size(), sjis);
    }
    if (auto fault = CheckKeys(spec, record)) return where + *fault;
    records->Add(std::move(record), n);
  }
  return std::nullopt;
}

namespace {

// Reads the records of the text at `path` with one of the loaders above.
template <typename Loader>
std::optional<Failure> ReadFile(const std::string& path, Loader&& loader) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{kExitFile, "cannot read " + path};
  // A text that cannot be opened is a file failure, a fault within it bad input. Records added
  // before the fault stay in the caller's Input, which must then not be written.
  if (std::optional<std::string> fault = loader(in)) return Failure{kExitBadInput, *fault};
  return std::nullopt;
}

std::optional<Failure> ReadRecords(const Options& o, const FileSpec& spec, Input* records) {
  records->source = o.fixed ? *o.fixed : o.tsv ? *o.tsv : o.file;
  if (o.fixed) {
    return ReadFile(*o.fixed, [&](std::istream& in) { return ReadFixed(in, spec, records); });
  }
  // Without a text there are no records and no failure: create then makes an empty file.
  if (!o.tsv) return std::nullopt;
  std::optional<Failure> failure;
  const LayoutInfo* layout = LayoutFor(o, &failure);
  if (failure) return failure;
  if (layout == nullptr) return Failure{kExitUsage, "--tsv needs --layout for " + o.file};
  // The fields are placed by the layout's offsets, so the layout must have the record size of the
  // file's spec, which may come from --size or from an existing file.
  if (layout->size != spec.record_size) {
    return Failure{kExitUsage, std::string(layout->type_name) + " records have " +
                                   std::to_string(layout->size) + " bytes, the file's " +
                                   std::to_string(spec.record_size)};
  }
  return ReadFile(*o.tsv, [&](std::istream& in) { return ReadTsv(in, *layout, spec, records); });
}

// Inserts the records and puts the file in place; a record that does not go in names its line.
std::optional<Failure> WriteAll(recmgr::RecordFileWriter& writer, const Input& input) {
  // records and lines run in parallel, so index i finds the line of the record that was refused.
  for (std::size_t i = 0; i < input.records.size(); ++i) {
    if (core::Status s = writer.Insert(input.records[i]); !s.ok()) {
      return Failure{kExitBadInput,
                     input.source + ":" + std::to_string(input.lines[i]) + ": " + s.message()};
    }
  }
  // Commit comes only after every insert has succeeded; returning earlier leaves the target file
  // as it was.
  if (core::Status s = writer.Commit(); !s.ok()) return Failure{kExitFile, s.message()};
  return std::nullopt;
}

std::optional<Failure> Create(const Options& o) {
  FileSpec spec;
  std::optional<Failure> failure;
  // Either option alone leads into this branch, where both are required and --layout is refused.
  // With neither, the layout supplies the record size and the keys.
  if (o.size || !o.keys.empty()) {
    if (o.layout) return Failure{kExitUsage, "give --layout or --size and --key, not both\n"};
    if (!o.size || o.keys.empty()) return Failure{kExitUsage, kUsage};
    spec = FileSpec{*o.size, o.keys};
  } else {
    const LayoutInfo* layout = LayoutFor(o, &failure);
    if (failure) return failure;
    if (layout == nullptr) {
      return Failure{kExitUsage,
                     "no record layout for " + o.file + ": give --layout or --size and --key\n"};
    }
    spec = recmgr::SpecOf(*layout);
  }
  // Checked before the input is read, because the loaders cut keys out of the records by this
  // spec.
  if (core::Status s = recmgr::Validate(spec); !s.ok()) return Failure{kExitUsage, s.message()};
  Input records;
  // The whole text is read and checked before the writer exists, so bad input does not touch the
  // target.
  if ((failure = ReadRecords(o, spec, &records))) return failure;
  auto writer = recmgr::RecordFileWriter::Create(o.file, spec);
  if (!writer.ok()) return Failure{kExitFile, writer.status().message()};
  return WriteAll(*writer.value(), records);
}

std::optional<Failure> Load(const Options& o) {
  if (!o.fixed && !o.tsv) return Failure{kExitUsage, kUsage};
  // The writer is opened before the text is read, the reverse of Create, because the record size
  // and the keys come from the existing file. If the text is bad, the writer goes away without a
  // commit.
  auto writer = recmgr::RecordFileWriter::Append(o.file);
  if (!writer.ok()) return Failure{kExitFile, writer.status().message()};
  Input records;
  if (auto failure = ReadRecords(o, writer.value()->spec(), &records)) return failure;
  return WriteAll(*writer.value(), records);
}

// Removes the padding ReadTsv puts in: a blank field becomes an empty value and is filled with
// spaces again when loaded.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::optional<Failure> Dump(const Options& o, std::ostream& out) {
  auto stats = recmgr::ReadStats(o.file);
  if (!stats.ok()) return Failure{kExitFile, stats.status().message()};
  const FileSpec& spec = stats.value().spec;
  // Without --key the order is that of the first key in the file's spec, whatever its number.
  int16_t key = o.key ? static_cast<int16_t>(*o.key) : spec.keys.front().number;
  if (spec.FindKey(key) == nullptr) {
    return Failure{kExitUsage, o.file + " has no key " + std::to_string(key)};
  }
  const LayoutInfo* layout = nullptr;
  if (o.tsv_out) {
    std::optional<Failure> failure;
    layout = LayoutFor(o, &failure);
    if (failure) return failure;
    if (layout == nullptr) return Failure{kExitUsage, "--tsv needs --layout for " + o.file};
    if (layout->size != spec.record_size) {
      return Failure{kExitUsage, std::string(layout->type_name) + " does not fit " + o.file};
    }
    std::string header;
    // Goes through fields and entries in the same nested order as the rows below, so names and
    // values line up.
    for (const recmgr::Field& f : layout->fields) {
      for (std::size_t i = 0; i < f.count; ++i) {
        if (!header.empty()) header += '\t';
        header += ColumnName(f, i);
      }
    }
    out << header << '\n';
  }

  // The dump reads through the record manager itself, in key order.
  recmgr::RecordManager rm;
  std::array<char, recmgr::kPosBlockSize> block;
  rm.RecreatePosBlock(block);
  std::string record(spec.record_size, ' ');
  // Open takes the file name in the key buffer.
  std::string key_buf = o.file;
  int32_t len = 0;
  int16_t status = rm.Call(recmgr::kOpOpen, block, record, len, key_buf, 0, recmgr::kModeReadOnly);
  if (status != recmgr::kStatusOk) {
    return Failure{kExitFile, "cannot open " + o.file + ": status " + std::to_string(status)};
  }
  int16_t op = recmgr::kOpGetFirst;
  for (;;) {
    // Set again before each read, so every call is offered the full record buffer.
    len = static_cast<int32_t>(record.size());
    // The last argument is the key number here, where the open call passed the mode.
    status = rm.Call(op, block, record, len, key_buf, 0, key);
    if (status != recmgr::kStatusOk) break;
    // The first pass reads the first record of the key, and every later one the next.
    op = recmgr::kOpGetNext;
    if (layout == nullptr) {
      // Without --tsv the stored bytes go out unconverted, one record per line, the form that
      // --fixed reads.
      out << record << '\n';
      continue;
    }
    std::string line;
    // Testing line.empty() would not do here: after a blank first field the line is still empty,
    // and the tab that keeps the columns in step would be lost.
    bool first = true;
    for (const recmgr::Field& f : layout->fields) {
      for (std::size_t i = 0; i < f.count; ++i) {
        if (!first) line += '\t';
        first = false;
        // The field is cut out before decoding, because offsets and widths count Shift-JIS bytes,
        // not those of the decoded text.
        line += TrimRight(text::FromSjis(std::string_view(record).substr(f.OffsetOf(i), f.width)));
      }
    }
    out << line << '\n';
  }
  // The result of the close is not kept, so `status` still tells below why the reading stopped.
  rm.Call(recmgr::kOpClose, block, record, len, key_buf, 0, 0);
  // Only the end-of-file status means that all records were read. After any other one the rows
  // already written stay in `out`, and the exit code tells that they are incomplete.
  if (status != recmgr::kStatusEndOfFile) {
    return Failure{kExitFile,
                   "reading " + o.file + " stopped with status " + std::to_string(status)};
  }
  return std::nullopt;
}

std::optional<Failure> Stat(const Options& o, std::ostream& out) {
  auto stats = recmgr::ReadStats(o.file);
  if (!stats.ok()) return Failure{kExitFile, stats.status().message()};
  const recmgr::FileStats& s = stats.value();
  out << "file: " << o.file << "\n"
      << "record size: " << s.spec.record_size << "\n"
      << "records: " << s.records << "\n";
  for (std::size_t i = 0; i < s.spec.keys.size(); ++i) {
    const KeyDef& k = s.spec.keys[i];
    out << "key " << k.number << ":";
    for (std::size_t j = 0; j < k.segment_count; ++j) {
      // A key of two segments prints as "key 1: 0:5 + 10:2", the offsets and lengths as SPEC
      // writes them.
      out << (j == 0 ? " " : " + ") << k.segments[j].offset << ":" << k.segments[j].length;
    }
    // distinct_values goes by the key's position in the spec, not by its number.
    out << " (" << k.Width() << " bytes, " << (k.duplicates ? "duplicates" : "unique") << ", "
        << s.distinct_values[i] << " values)\n";
  }
  return std::nullopt;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  std::optional<Failure> failure = ParseArgs(args, &o);
  if (!failure) {
    if (o.command == "create") {
      failure = Create(o);
    } else if (o.command == "load") {
      failure = Load(o);
    } else if (o.command == "dump") {
      failure = Dump(o, out);
    } else if (o.command == "stat") {
      failure = Stat(o, out);
    } else {
      // Reached only when the options parsed, so a faulty option is reported before an unknown
      // command.
      failure = Failure{kExitUsage, std::string("unknown command ") + o.command + "\n" + kUsage};
    }
  }
  if (!failure) return kExitOk;
  err << "recfile: " << failure->message;
  // Messages that end with the usage text already have their newline; the others get one here.
  if (failure->message.empty() || failure->message.back() != '\n') err << '\n';
  return failure->code;
}

}  // namespace recfile
