// The quantity column of the list grids of the part-code, alternative-part and set-part
// screens: whole numbers from 0 to 9999, stepped with the mouse and typed with digits.
#ifndef MAIN_REPLACEMENT_QUANTITY_CELLS_H_
#define MAIN_REPLACEMENT_QUANTITY_CELLS_H_

#include <cstdint>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/forms/grid.h"

namespace replacement {

inline constexpr std::int64_t kMaxQuantity = 9999;

// A stored or typed quantity as a whole number: 0 for an empty text, Null, or a text that is
// no whole number.
std::int64_t QuantityOf(std::string_view text);

// A quantity stepped by a mouse button: the left button adds 1 below 9999, the right button
// takes 1 away above 0, any other button leaves it.
std::int64_t SteppedQuantity(std::int64_t quantity, int button);

// The key-press filter of a grid whose only typeable column is its quantity: a digit passes
// when the quantity it makes stays within 9999 (typed into a cell that holds no whole number it
// starts the number afresh); Backspace, Enter and Escape pass; every other character is refused
// (key_ascii := 0), the full stop included.
void FilterQuantityKey(const forms::Grid& grid, int& key_ascii);

// Makes the data row under the pointer's vertical position `y` the current row of `rows`; false
// when the pointer is over no data row (the column headers, the space below the last row).
bool MoveToRowAt(const forms::Grid& grid, forms::Recordset& rows, forms::Twips y);

// Stores `quantity` as SURYO of the current row of `rows`; a write the work database refuses
// leaves the row as it was and is told.
void StoreQuantity(common::Bxmr& b, forms::Recordset& rows, std::int64_t quantity);

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_QUANTITY_CELLS_H_
