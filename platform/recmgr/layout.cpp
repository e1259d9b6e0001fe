/*
 * Turns the record types of layout.h into one searchable table and proves each type's offsets
 * while compiling. The static_asserts run CoversRecordOnce over a type's fields and keys, then
 * kLayouts flattens the types to LayoutInfo, and the look-ups walk that table from the front, so
 * the first match wins. The pointers they return lead into constant static data: they need no
 * freeing and stay valid for the whole run. A new record type needs both a static_assert and an
 * entry in kLayouts, as neither brings the other about.
 */
#include "platform/recmgr/layout.h"

#include <algorithm>
#include <cctype>

#include "platform/core/names.h"

namespace recmgr {
namespace {

// A layout is sound when its fields cover every byte of the record exactly once and every key
// segment lies inside the record. Checked at compile time, so a typo in an offset cannot build.
template <typename L>
constexpr bool CoversRecordOnce() {
  // One counter per byte of the record: a gap leaves 0 and an overlap 2 or more, and both fail the
  // test for exactly 1 below.
  std::array<int, L::kSize> hits{};
  for (const Field& f : L::kFields) {
    for (std::size_t n = 0; n < f.count; ++n) {
      for (std::size_t i = 0; i < f.width; ++i) {
        std::size_t at = f.OffsetOf(n) + i;
        // Has to come before the count, since a field running past the record would otherwise
        // index outside hits.
        if (at >= L::kSize) return false;
        ++hits[at];
      }
    }
  }
  for (int h : hits) {
    if (h != 1) return false;
  }
  for (const KeyDef& k : L::kKeys) {
    for (std::size_t s = 0; s < k.segment_count; ++s) {
      // Ending exactly at kSize is allowed, as offset plus length is the first byte after the
      // segment.
      if (k.segments[s].offset + k.segments[s].length > L::kSize) return false;
    }
  }
  return true;
}

static_assert(CoversRecordOnce<RubetRecord>());
static_assert(CoversRecordOnce<MkrnmRecord>());
static_assert(CoversRecordOnce<KycrnRecord>());
static_assert(CoversRecordOnce<SihanRecord>());
static_assert(CoversRecordOnce<Blv02Record>());
static_assert(CoversRecordOnce<CrshnRecord>());
static_assert(CoversRecordOnce<ShncdRecord>());
static_assert(CoversRecordOnce<PcdnmRecord>());
static_assert(CoversRecordOnce<TkextRecord>());
static_assert(CoversRecordOnce<PoextRecord>());
static_assert(CoversRecordOnce<Blv01Record>());
static_assert(CoversRecordOnce<Bat01Record>());
static_assert(CoversRecordOnce<Bat10Record>());
static_assert(CoversRecordOnce<Chm01Record>());
static_assert(CoversRecordOnce<SyotbRecord>());
static_assert(CoversRecordOnce<TsiboRecord>());
static_assert(CoversRecordOnce<CrossRecord>());
static_assert(CoversRecordOnce<OpaRecord>());
static_assert(CoversRecordOnce<OpbRecord>());

constexpr std::array kLayouts{
    InfoOf<RubetRecord>(), InfoOf<SyotbRecord>(), InfoOf<SihanRecord>(), InfoOf<Blv02Record>(),
    InfoOf<Chm01Record>(), InfoOf<Blv01Record>(), InfoOf<Bat01Record>(), InfoOf<Bat10Record>(),
    InfoOf<MkrnmRecord>(), InfoOf<ShncdRecord>(), InfoOf<KycrnRecord>(), InfoOf<CrshnRecord>(),
    InfoOf<PcdnmRecord>(), InfoOf<TkextRecord>(), InfoOf<PoextRecord>(), InfoOf<TsiboRecord>(),
    InfoOf<CrossRecord>(), InfoOf<OpaRecord>(),   InfoOf<OpbRecord>()};

using core::EqualsNoCase;

std::string_view WithoutExtension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The flat-rate schedule files are named after their model series; their extension decides.
bool NamedByExtension(const LayoutInfo& l, std::string_view name) {
  // The longer-than test keeps substr from starting before the name, and asks for at least one
  // character ahead of the extension.
  return l.file_name.starts_with('.') && name.size() > l.file_name.size() &&
         EqualsNoCase(name.substr(name.size() - l.file_name.size()), l.file_name);
}

}  // namespace

std::span<const LayoutInfo> AllLayouts() { return kLayouts; }

const LayoutInfo* FindLayout(std::string_view name) {
  for (const LayoutInfo& l : kLayouts) {
    // The type name is compared with case, the file name without. Stems are compared last, so
    // "rubet" finds RubetRecord; the test for an empty stem keeps ".OPB" from matching ".OPA",
    // whose stem is empty as well.
    if (NamedByExtension(l, name) || name == l.type_name || EqualsNoCase(name, l.file_name) ||
        (!WithoutExtension(l.file_name).empty() &&
         EqualsNoCase(WithoutExtension(name), WithoutExtension(l.file_name)))) {
      return &l;
    }
  }
  return nullptr;
}

const LayoutInfo* LayoutOfFile(std::string_view file_name) {
  for (const LayoutInfo& l : kLayouts) {
    // Stricter than FindLayout: neither a type name nor a bare stem such as "RUBET" matches here.
    if (NamedByExtension(l, file_name) || EqualsNoCase(file_name, l.file_name)) return &l;
  }
  return nullptr;
}

const Field* FindField(const LayoutInfo& layout, std::string_view name) {
  for (const Field& f : layout.fields) {
    // Compared with case, so "PartCode" is found in OpaRecord and "PARTCODE" is not.
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace recmgr
