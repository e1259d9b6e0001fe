#include "main/goods/notes.h"

namespace goods {

std::int16_t MakeShoTokki(startup::Bxmr&, std::int16_t, const std::string&, const std::string&,
                          const std::string&, bool* built) {
  if (built != nullptr) *built = false;
  return 0;
}

}  // namespace goods
