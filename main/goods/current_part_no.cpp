// The replacement-number check through the catalogue export library.
#include "main/goods/resolvers.h"
#include "main/startup/bas_hto_i.h"
#include "platform/bxmr32/export_library.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace goods {
namespace {
namespace vb = text::vb;

// The program's one library over the catalogue disc, made at its first use; its Windows paths
// go through the host's drive map like every other file of the disc.
bxmr32::ExportLibrary& Library(common::Bxmr& b) {
  if (!b.g.bxmr32) {
    common::Host* host = &b.host;
    b.g.bxmr32 = bxmr32::NewDiscExportLibrary(
        [host](std::string_view win_path) -> core::Result<std::string> {
          return host->HostPath(win_path);
        });
  }
  return *b.g.bxmr32;
}

// The library's key of a goods number in display form: the number without its hyphens, 12
// bytes; any other text as it is.
std::string LibraryKey(const std::string& sjis) {
  if (sjis.size() < 6 || sjis[5] != '-') return sjis;
  auto bytes = [&](std::size_t from, std::size_t n) {
    return from - 1 < sjis.size() ? sjis.substr(from - 1, n) : std::string();
  };
  return bytes(1, 5) + bytes(7, 5) + (sjis.size() >= 12 && sjis[11] == '-' ? bytes(13, 2) : "  ");
}

}  // namespace

core::Result<std::int16_t> CheckCurrentPartNo(common::Bxmr& b, const std::string& part_no,
                                              std::string& answer) {
  common::BxmrState& g = b.g;
  bxmr32::ExportLibrary& library = Library(b);
  std::string key1 = text::ToSjis(g.gstrVornKey1);
  if (vb::Trim(g.gstrVornKey1).empty() && vb::Trim(g.gstrVornKey2).empty()) {
    key1.assign(bxmr32::kKeySize, ' ');
    std::string key2(bxmr32::kKeySize, ' ');
    std::int16_t count = 0;
    std::string list;
    startup::GetCDDriveList(b, count, list);
    std::string drives = text::ToSjis(list);
    core::Result<std::int32_t> opened = library.Vornstat(drives, count, key1, key2);
    g.gstrVornKey1 = text::FromSjis(key1);
    g.gstrVornKey2 = text::FromSjis(key2);
    if (!opened.ok()) return opened.status();
  }
  std::string key = LibraryKey(text::ToSjis(part_no));
  std::string reply(bxmr32::kCheckAnswerSize, ' ');
  core::Result<std::int32_t> status = library.Vornppd_chk(key1, key, reply, 0);
  g.gstrVornKey1 = text::FromSjis(key1);
  answer = text::FromSjis(reply);
  if (!status.ok()) return status.status();
  return static_cast<std::int16_t>(status.value());
}

}  // namespace goods
