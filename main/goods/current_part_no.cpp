// The replacement-number check through the catalogue export library.
#include "main/common/bas_common.h"
#include "main/common/goods_number.h"
#include "main/common/message_table.h"
#include "main/goods/resolvers.h"
#include "main/startup/bas_hto_i.h"
#include "platform/bxmr32/export_library.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace goods {
namespace {
namespace vb = text::vb;

// The library's key of a goods number in display form: the number without its hyphens, 12
// bytes; any other text as it is.
std::string LibraryKey(const std::string& sjis) {
  if (sjis.size() < 6 || sjis[5] != '-') return sjis;
  auto bytes = [&](std::size_t from, std::size_t n) {
    return from - 1 < sjis.size() ? sjis.substr(from - 1, n) : std::string();
  };
  return bytes(1, 5) + bytes(7, 5) + (sjis.size() >= 12 && sjis[11] == '-' ? bytes(13, 2) : "  ");
}

// The drive of the catalogue disc the goods are read from: the catalogue directory
// gstrDataDir without its folder ("Q:" of "Q:\BXMR").
std::string CatalogueDrive(const common::BxmrState& g) {
  const std::size_t folder = g.gstrDataDir.rfind('\\');
  return folder == std::string::npos ? std::string() : g.gstrDataDir.substr(0, folder);
}

}  // namespace

bxmr32::ExportLibrary& ExportLibraryOf(common::Bxmr& b) {
  if (!b.g.bxmr32) {
    // The library's Windows paths go through the host's drive map like every other file of
    // the disc; its successions and sets are those of the disc the goods come from.
    common::Host* host = &b.host;
    const common::BxmrState* g = &b.g;
    b.g.bxmr32 = bxmr32::NewDiscExportLibrary(
        [host](std::string_view win_path) -> core::Result<std::string> {
          return host->HostPath(win_path);
        },
        [g] { return CatalogueDrive(*g); });
  }
  return *b.g.bxmr32;
}

core::Result<std::int32_t> OpenExportLibrary(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  std::string key1(bxmr32::kKeySize, ' ');
  std::string key2(bxmr32::kKeySize, ' ');
  std::int16_t count = 0;
  std::string list;
  startup::GetCDDriveList(b, count, list);
  std::string drives = text::ToSjis(list);
  core::Result<std::int32_t> opened = ExportLibraryOf(b).Vornstat(drives, count, key1, key2);
  g.gstrVornKey1 = text::FromSjis(key1);
  g.gstrVornKey2 = text::FromSjis(key2);
  return opened;
}

core::Result<std::int16_t> CheckCurrentPartNo(common::Bxmr& b, const std::string& part_no,
                                              std::string& answer) {
  common::BxmrState& g = b.g;
  bxmr32::ExportLibrary& library = ExportLibraryOf(b);
  if (vb::Trim(g.gstrVornKey1).empty() && vb::Trim(g.gstrVornKey2).empty()) {
    core::Result<std::int32_t> opened = OpenExportLibrary(b);
    if (!opened.ok()) return opened.status();
  }
  std::string key1 = text::ToSjis(g.gstrVornKey1);
  std::string key = LibraryKey(text::ToSjis(part_no));
  std::string reply(bxmr32::kCheckAnswerSize, ' ');
  core::Result<std::int32_t> status = library.Vornppd_chk(key1, key, reply, 0);
  g.gstrVornKey1 = text::FromSjis(key1);
  answer = text::FromSjis(reply);
  if (!status.ok()) return status.status();
  return static_cast<std::int16_t>(status.value());
}

core::Result<std::optional<CurrentGoods>> FindCurrentGoods(common::Bxmr& b,
                                                           const std::string& display_number,
                                                           bool& failed) {
  std::string answer;
  core::Result<std::int16_t> status = CheckCurrentPartNo(b, display_number, answer);
  if (!status.ok()) {
    if (!b.g.bxmr32_failure_reported) common::ShowFailure(b, status.status());
    b.g.bxmr32_failure_reported = true;
    failed = true;
    return std::optional<CurrentGoods>();
  }
  // The catalogue says the number is superseded: a part-chain file that does not give its chain
  // is no answer of "none". Damaged, or whole but without the number or a successor it names (a
  // file that does not agree with itself or with the catalogue), it is told as not right; not
  // on the catalogue's disc, as not there.
  const std::string part_file = vb::Trim(b.g.gstrVornKey1);
  if (status.value() == bxmr32::kPartFileDamaged || status.value() == bxmr32::kNotInFile) {
    return common::DamagedDiscFile(status.value(), part_file);
  }
  if (status.value() == bxmr32::kNoPartFile) {
    return common::MissingDiscFile(
        status.value(), part_file.empty() ? CatalogueDrive(b.g) + "\\VORNPPPD" : part_file);
  }
  if (status.value() != 0) return std::optional<CurrentGoods>();
  CurrentGoods current;
  current.bxmrbno = common::DisplayBxmrNo(common::AnsiLeft(answer, 12).value_or(""));
  current.soubetu = common::AnsiMid(answer, 14, 1).value_or("");
  current.price = vb::Val(common::AnsiMid(answer, 15, 7).value_or(""));
  return std::optional<CurrentGoods>(current);
}

}  // namespace goods
