#include "main/illustration/bas_wbxmr30.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "platform/core/failure_words.h"
#include "platform/core/plain_file.h"
#include "platform/forms/types.h"
#include "platform/recmgr/layout.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/winapi/paths.h"
#include "platform/workdb/database.h"

namespace illustration {
namespace {

using common::IllustPage;
using common::IllustRef;
using text::vb::Trim;

constexpr std::size_t kGroupRecord = 55;
constexpr std::size_t kLocRecord = 68;
constexpr std::size_t kImageRecord = 2100;
constexpr std::size_t kImageDataAt = 30;
constexpr std::size_t kImageData = 2048;
constexpr char kImageHeader[] = {0, 27, 100, 0, 2};

std::string IllustDir(const common::Bxmr& b) { return b.g.gstrDataDir + "\\ILLUST\\"; }

std::string ImageFileOf(const common::Bxmr& b, const std::string& image) {
  return IllustDir(b) + image + ".IMG";
}

void Log(const std::string& line) { std::cerr << "Bxmrwin: " << line << '\n'; }

// A whole number in decimal text, leading and trailing spaces allowed.
bool IsWholeNumber(std::string_view field) {
  const std::string t = Trim(field);
  std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

long long WholeValue(std::string_view field) { return std::stoll(Trim(field)); }

// The decimal text of `value` right-aligned in `width` bytes: cut to `width` characters,
// trimmed and filled on the left with spaces.
std::string RightAligned(long long value, std::size_t width) {
  std::string digits = Trim(std::to_string(value).substr(0, width));
  return std::string(width - digits.size(), ' ') + digits;
}

std::int64_t FileLength(const std::string& host_path) {
  std::error_code ec;
  const std::uintmax_t n = std::filesystem::file_size(host_path, ec);
  return ec ? 0 : static_cast<std::int64_t>(n);
}

// The largest file of the disc's illustration index read (a group file, a reference file, an
// image): a page's image of 2100-byte records is some tens of kilobytes.
constexpr std::size_t kIllustFileLimit = 16 * 1024 * 1024;

// Reads a file of the disc's illustration index whole: false, with a line on the log, when it
// cannot be read. Only a plain file is read: a folder, a FIFO (never waited on) or a device in
// its place cannot, nor can a file larger than kIllustFileLimit.
bool ReadIllustFile(common::Bxmr& b, const std::string& path, std::string* bytes) {
  const std::string name = path.substr(path.find_last_of('\\') + 1);
  switch (core::ReadPlainFile(b.host.HostPath(path), bytes, kIllustFileLimit)) {
    case core::PlainFileRead::kRead:
      return true;
    case core::PlainFileRead::kMissing:
      break;
    case core::PlainFileRead::kNotPlain:
      Log(name + ": not a plain file, not read");
      break;
    case core::PlainFileRead::kTooLarge:
      Log(name + ": larger than " + std::to_string(kIllustFileLimit) + " bytes, not read");
      break;
    case core::PlainFileRead::kFailed:
      Log(name + ": cannot be read: " + std::strerror(errno));
      break;
  }
  return false;
}

void KillIfThere(common::Bxmr& b, const std::string& path) {
  if (!path.empty() && !b.host.Dir(path).empty()) b.host.Kill(path).IgnoreError();
}

// A temporary file of the viewer that could not be written, told as the file the clerk knows
// (`told_as`, the name it takes once written).
core::Status WriteFailure(const std::string& host_path, const std::string& told_as, int err) {
  // The numbers of the platform's writers: a name in no folder is "path not found".
  const int code =
      err == ENOENT || err == ENOTDIR ? winapi::kErrPathNotFound : winapi::kErrPathFileAccess;
  return core::Status(code, host_path + ": " + std::strerror(err), core::CauseOfErrno(err))
      .About(told_as);
}

// Writes a temporary file of the viewer whole, created new: the temporary folder may be one
// that other programs write, and a link planted under the name is never written through.
core::Status WriteBytes(common::Bxmr& b, const std::string& path, const std::string& told_as,
                        const std::string& bytes) {
  const std::string host_path = b.host.HostPath(path);
  if (host_path.empty()) return WriteFailure(path, told_as, ENOENT);
  int fd = -1;
  if (core::CreateTemporaryFile(host_path, O_WRONLY, &fd) != core::PlainFileOpen::kOpened) {
    return WriteFailure(host_path, told_as, errno);
  }
  int err = core::WriteAll(fd, bytes) ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? core::Status::Ok() : WriteFailure(host_path, told_as, err);
}

// The converted image of `source` written to `target` (told as `told_as`): false when the
// source is missing or empty, a failed status when the target could not be written.
core::Result<bool> Convert(common::Bxmr& b, const std::string& source, const std::string& target,
                           const std::string& told_as) {
  KillIfThere(b, target);
  std::string image;
  if (b.host.Dir(source).empty() || !ReadIllustFile(b, source, &image) || image.empty()) {
    return false;
  }
  std::string converted(kImageHeader, sizeof kImageHeader);
  for (std::size_t at = 0; at + kImageRecord <= image.size(); at += kImageRecord) {
    converted.append(image, at + kImageDataAt, kImageData);
  }
  CORE_RETURN_IF_ERROR(WriteBytes(b, target, told_as, converted));
  return true;
}

std::string Fit(const std::string& s, std::size_t n) {
  return text::vb::Left(s + std::string(n, ' '), n);
}

}  // namespace

std::int16_t ReadBexGroup(common::Bxmr& b) {
  const std::string path = IllustDir(b) + "BEXGROUP.TXT";
  if (b.host.Dir(path).empty()) return -1;
  std::string bytes;
  if (!ReadIllustFile(b, path, &bytes)) return 0;
  common::IllustState& v = b.g.illust;
  std::uint8_t n = 0;
  for (std::size_t at = 0; at + kGroupRecord <= bytes.size(); at += kGroupRecord) {
    const std::string record = bytes.substr(at, kGroupRecord);
    if (n == common::kMaxIllustGroups) {
      Log("BEXGROUP.TXT holds more than 4 groups; the index shows the first 4");
      break;
    }
    v.GroupList[n].name = text::FromSjis(std::string_view(record).substr(1, 40));
    v.GroupList[n].key = record.substr(41, 12);
    ++n;
  }
  v.group_count = n;
  return 0;
}

std::int16_t ReadBexLoc(common::Bxmr& b, std::uint8_t group) {
  common::IllustState& v = b.g.illust;
  if (group < 1 || group > v.group_count) return -1;
  const std::string key = v.GroupList[group - 1].key.substr(0, 8);
  std::string bytes;
  if (!ReadIllustFile(b, IllustDir(b) + "BEXLOC.TXT", &bytes)) return -1;
  IllustPage page;
  for (std::size_t at = 0; at + kLocRecord <= bytes.size(); at += kLocRecord) {
    const std::string record = bytes.substr(at, kLocRecord);
    const std::string image = record.substr(56, 8);
    if (image != key) continue;
    const std::string found = b.host.Dir(ImageFileOf(b, image));
    if (found.empty() || text::vb::UCase(found) != image + ".IMG") break;
    const std::string first = record.substr(48, 4);
    const std::string second = record.substr(52, 4);
    if (!IsWholeNumber(first) || !IsWholeNumber(second)) {
      Log("BEXLOC.TXT: a reference of " + image + " without a position is left out");
      continue;
    }
    if (page.count == common::kMaxIllustRefs) {
      Log("BEXLOC.TXT: " + image + " has more than 20 references; the page shows the first 20");
      break;
    }
    IllustRef& ref = page.refs[static_cast<std::size_t>(page.count)];
    ref.code = text::FromSjis(std::string_view(record).substr(1, 7));
    ref.name = text::FromSjis(std::string_view(record).substr(8, 40));
    ref.first = first;
    ref.second = second;
    page.image = image;
    ++page.count;
  }
  if (page.count == 0) return -1;
  v.Page = std::move(page);
  return 0;
}

std::int16_t ConvertIllustFile(common::Bxmr& b, const std::string& source,
                               const std::string& target) {
  const core::Result<bool> converted = Convert(b, source, target, target);
  return converted.ok() && converted.value() ? -1 : 0;
}

std::string HotSpotText(const IllustPage& page, std::int64_t image_length) {
  // The image's length right-aligned in 7; a longer one is written whole, never cut.
  std::string length = std::to_string(image_length);
  if (length.size() < 7) length.insert(0, 7 - length.size(), ' ');
  std::string lines = " 1280  158  258" + length + " 1280\r\n";
  for (int i = 0; i < page.count; ++i) {
    const IllustRef& ref = page.refs[static_cast<std::size_t>(i)];
    lines += " 1" + text::FitSjis(ref.code, 7) + "     " +
             RightAligned(WholeValue(ref.second) - 255, 5) +
             RightAligned(WholeValue(ref.first) - 25, 5) + "\r\n";
  }
  return lines;
}

std::int16_t MakeIllustFiles(common::Bxmr& b, bool* told) {
  common::IllustState& v = b.g.illust;
  const std::string image_path = common::IllustTempFile(b, b.g.gstrInstanceNo, ".BMP");
  const std::string spots_path = common::IllustTempFile(b, b.g.gstrInstanceNo, ".LOC");
  const std::string new_image = image_path + common::kNewIllustSuffix;
  const std::string new_spots = spots_path + common::kNewIllustSuffix;
  // A pair that could not be written is told as such (the file and why), apart from an index
  // that gives no pair (message 29, its callers').
  auto give_up = [&](const core::Status& failure) {
    KillIfThere(b, new_image);
    KillIfThere(b, new_spots);
    if (!failure.ok()) {
      b.host.MsgBox(std::string(kPairNotWrittenText) + "\r" + core::FailureWords(failure),
                    forms::kMbCritical, b.g.gstrTitle);
      if (told != nullptr) *told = true;
    }
    return std::int16_t{0};
  };
  const core::Result<bool> converted =
      Convert(b, ImageFileOf(b, v.Page.image), new_image, image_path);
  if (!converted.ok()) return give_up(converted.status());
  if (!converted.value()) return give_up(core::Status::Ok());
  const std::int64_t length = FileLength(b.host.HostPath(new_image));
  core::Status written = WriteBytes(b, new_spots, spots_path, HotSpotText(v.Page, length));
  if (written.ok()) written = b.host.Rename(new_image, image_path);
  if (written.ok()) written = b.host.Rename(new_spots, spots_path);
  if (!written.ok()) return give_up(written);
  v.ImagePath = image_path;
  v.HotSpotPath = spots_path;
  return -1;
}

std::int16_t ShowIllustration(common::Bxmr& b, bool* told) {
  b.g.illust.current_group = 1;
  b.screens.Unload("fWBxmr30");
  if (ReadBexLoc(b, 1) != 0) return 0;
  if (MakeIllustFiles(b, told) == 0) return 0;
  core::Result<forms::Form*> viewer = b.screens.Load("fWBxmr30");
  if (!viewer.ok()) return 0;
  b.host.DoEvents();
  return viewer.value()->Show(forms::kModeless).ok() ? -1 : 0;
}

void OpenIllustrationIndex(common::Bxmr& b) {
  ClearPickTable(b);
  bool told = false;
  if ((ReadBexGroup(b) != 0 || ShowIllustration(b, &told) == 0) && !told) {
    common::ShowMessage(b, kMsgIllustrationFiles);
  }
}

void ClearPickTable(common::Bxmr& b) {
  for (auto& group : b.g.illust.PickTable) {
    for (auto& entry : group) entry = common::PickEntry{};
  }
}

void AddPick(common::Bxmr& b, const std::string& code, std::uint8_t group, std::uint8_t index) {
  common::IllustState& v = b.g.illust;
  if (group < 1 || group > common::kMaxIllustGroups || index >= common::kMaxIllustRefs) return;
  common::PickEntry& entry = v.PickTable[group - 1][index];
  entry.code = Fit(code, 7);
  // 40 bytes of Shift-JIS, as the part-code catalogue gives a name: the estimate's writers
  // (order file, hand-over file) take the name in a field of 40 bytes.
  entry.name = text::FromSjis(text::FitSjis(Trim(v.Page.refs[index].name), 40));
}

void RemovePick(common::Bxmr& b, std::uint8_t group, std::uint8_t index) {
  if (group < 1 || group > common::kMaxIllustGroups || index >= common::kMaxIllustRefs) return;
  b.g.illust.PickTable[group - 1][index] = common::PickEntry{};
}

bool IsPicked(const common::Bxmr& b, std::uint8_t group, std::uint8_t index) {
  if (group < 1 || group > common::kMaxIllustGroups || index >= common::kMaxIllustRefs) {
    return false;
  }
  return !Trim(b.g.illust.PickTable[group - 1][index].code).empty();
}

void AddPickedPart(common::Bxmr& b) {
  std::int32_t& row = b.g.gintCurRow;
  auto opened = b.g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01 ORDER BY CID",
                                          workdb::RecordsetType::kDynaset);
  std::unique_ptr<workdb::Recordset> rs = opened.ok() ? std::move(opened).value() : nullptr;
  int display = 1;
  if (rs == nullptr || rs->Eof()) {
    row = 1;
  } else {
    rs->MoveLast().IgnoreError();
    row = static_cast<std::int32_t>(rs->RecordCount() + 1);
    if (row > kMaxEstimateLines) {
      common::ShowMessage(b, kMsgTooManyLines);
      if (common::MainWindow* main = b.screens.main_window()) main->FocusPartCode();
      return;
    }
    display = 0;
    for (; !rs->Bof(); rs->MovePrevious().IgnoreError()) {
      core::Result<workdb::Value> value = rs->Fields("DSPCID");
      const std::string d = Trim(value.ok() ? value.value().ToDisplay() : std::string());
      if (!d.empty()) {
        display = static_cast<int>(text::vb::Val(d)) + 1;
        break;
      }
    }
  }
  if (rs != nullptr) rs->Close();
  // The lines the picks give, looked up first and then written together: the estimate takes all
  // of them or, when the work database refuses one, none.
  struct NewLine {
    std::string shocode, code, name;
  };
  std::vector<NewLine> lines;
  const common::IllustState& v = b.g.illust;
  const std::int32_t first_row = row;
  bool full = false;
  // A part-code file that cannot be read is told with its name, at each taking of the picks, and
  // no pick becomes a line: none is a code that is not registered.
  b.g.goods_files_reported.clear();
  bool unreadable = false;
  for (int g = 1; g <= v.group_count && !full && !unreadable && opened.ok(); ++g) {
    for (int i = 0; i < common::kMaxIllustRefs && !full && !unreadable; ++i) {
      const common::PickEntry& pick = v.PickTable[g - 1][i];
      if (Trim(pick.code).empty()) continue;
      std::string code = pick.code;
      if (const std::int16_t found = common::GetPcdnm(b, code); found != 0) {
        unreadable = common::IsFileFault(found);
        if (!unreadable) b.host.MsgBox(kUnknownPartCodeText, forms::kMbExclamation, "");
        continue;
      }
      lines.push_back({b.g.gudtPcdnm.Get(recmgr::PcdnmRecord::kSHOCODE), pick.code, pick.name});
      if (first_row + static_cast<std::int32_t>(lines.size()) > kMaxEstimateLines) {
        common::ShowMessage(b, kMsgTooManyLines);
        full = true;
      }
    }
  }
  if (unreadable) lines.clear();
  const core::Status written = common::WriteInOneTransaction(b, [&]() -> core::Status {
    for (const NewLine& line : lines) {
      CORE_RETURN_IF_ERROR(b.g.gdbWork.Execute(
          "INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, PTSNAME, HONFLG)"
          " VALUES (?, ?, ?, ?, ?, ?, ?)",
          {workdb::Value(row), workdb::Value(display), workdb::Value(line.shocode),
           workdb::Value(line.code), workdb::Value(1), workdb::Value(line.name),
           workdb::Value("0")}));
      ++row;
      ++display;
    }
    return core::Status::Ok();
  });
  if (!written.ok()) {
    row = first_row;
    common::ShowFailure(b, written);
  }
  if (common::MainWindow* main = b.screens.main_window()) {
    main->SetLineCount(std::to_string(row - 1));
    main->RefreshLines();
  }
}

std::string IllustrationHeader(const std::string& group_name, core::TimePoint when) {
  std::string name = Trim(group_name);
  const std::int32_t bytes = common::AnsiLen(name);
  if (bytes < 40) name += std::string(static_cast<std::size_t>(40 - bytes), ' ');
  return "グループ：" + name + std::string(23, ' ') + text::vb::Format(when, "yy-mm-dd") + " " +
         text::vb::Format(when, "hh:mm");
}

void DeleteIllustFiles(common::Bxmr& b) {
  KillIfThere(b, b.g.illust.ImagePath);
  KillIfThere(b, b.g.illust.HotSpotPath);
}

}  // namespace illustration
