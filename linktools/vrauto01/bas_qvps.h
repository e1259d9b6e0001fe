// The alternative-part chain of a part number and the sets along it, for the alternative-part
// dialogs: the successors of the part (oldest first), and for each succession by a set of parts
// ("5" and above) the sets that replace the part before it, with their components.
#ifndef LINKTOOLS_VRAUTO01_BAS_QVPS_H_
#define LINKTOOLS_VRAUTO01_BAS_QVPS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "linktools/catalog/link_state.h"

namespace vrauto01 {

struct AltChainEntry {
  std::int32_t chain_index = 0;
  bool selected = false;
  std::string part_no, condition, part_name, price, sales_div, part_layer, set_mark;
};

struct SetHeadEntry {
  std::int32_t chain_index = 0;
  std::int32_t page = 0;
  std::string set_no, kind, comment;
};

struct SetPartEntry {
  std::int32_t chain_index = 0;
  std::int32_t page = 0;
  std::int32_t item_no = 0;
  bool selected = false;
  std::string part_no, component, kind, part_name, quantity, price, sales_div, part_layer;
};

// The module's tables; the alternative-part dialog empties them before every search.
struct QvpsTables {
  std::vector<AltChainEntry> gudtAltChain;
  std::int32_t glngAltChainCount = 0;
  std::vector<SetHeadEntry> gudtSetHead;
  std::int32_t glngSetHeadCount = 0;
  std::vector<SetPartEntry> gudtSetPart;
  std::int32_t glngSetPartCount = 0;

  void Clear();
};

// The state of a VRAuto01 run: the shared objects and the chain tables.
struct VRAuto01State : linktools::LinkState {
  using LinkState::LinkState;
  QvpsTables qvps;
};

// Fills the chain of `part_no` from the vehicle's disc; sets glngAltChainCount only when the
// chain could be followed to its end (True): a part without successor, or a successor the
// part-chain file does not hold, which ends it there with the entries before it. A start the
// file does not hold, a loop or a 256th part give False. The sets are read for the successions
// by a set of parts ("5") alone. A part-chain or set file that could not be read (the library's
// disc error) sets the run's disc_error and gives False.
bool SearchAlternateChain(VRAuto01State& s, std::string_view part_no);
// Appends the sets that replace `replaced` under the chain entry `entry`; False when the set file
// holds none of `replaced` (the entry stays without sets), and with the run's disc_error set
// when the set file or the part-chain file could not be read. A component that the part-chain
// file does not hold keeps a blank name and price.
bool ExpandSetParts(VRAuto01State& s, std::string_view replaced, const AltChainEntry& entry);

}  // namespace vrauto01

#endif  // LINKTOOLS_VRAUTO01_BAS_QVPS_H_
