/*
 * Reads, steps, filters and stores the quantity of a grid row. The key filter builds the text a
 * key press would produce and parses it with QuantityOf before letting the key through.
 * StoreQuantity writes to whichever row is current, so the wanted row must be made current first,
 * as MoveToRowAt does.
 */
#include "main/replacement/quantity_cells.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "main/common/message_table.h"
#include "platform/forms/types.h"
#include "platform/text/vb.h"

namespace replacement {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::int64_t QuantityOf(std::string_view text) {
  const std::string trimmed = text::vb::Trim(text);
  if (trimmed.empty() || !text::vb::IsNumeric(trimmed)) return 0;
  // No upper bound is applied here; FilterQuantityKey compares the result with kMaxQuantity
  // itself.
  return static_cast<std::int64_t>(std::llround(text::vb::Val(trimmed)));
}

std::int64_t SteppedQuantity(std::int64_t quantity, int button) {
  // A quantity already above the maximum is left as it is, not pulled back to it.
  if (button == forms::kLeftButton) return quantity < kMaxQuantity ? quantity + 1 : quantity;
  if (button == forms::kRightButton) return quantity > 0 ? quantity - 1 : quantity;
  return quantity;
}

void FilterQuantityKey(const forms::Grid& grid, int& key_ascii) {
  // Escape goes on to the cell, whose edit it ends without what was typed.
  if (key_ascii == forms::kKeyBack || key_ascii == forms::kKeyReturn ||
      key_ascii == forms::kKeyEscape) {
    return;
  }
  if (key_ascii < '0' || key_ascii > '9') {
    key_ascii = 0;
    return;
  }
  // The first digit typed into a cell replaces its text; later ones go in at the caret. A cell
  // that holds no whole number counts as empty.
  std::string typed(1, static_cast<char>(key_ascii));
  if (grid.EditActive() && AllDigits(grid.Text())) {
    const std::string text = grid.Text();
    // Start and length are clamped to the text so that substr stays in range and the subtraction
    // cannot wrap.
    const std::size_t start =
        std::min<std::size_t>(static_cast<std::size_t>(grid.SelStart()), text.size());
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(grid.SelLength()), text.size() - start);
    // With "125", the caret at 1 and one character selected, typing 9 gives "195". Typing 5 at the
    // end of "1234" gives 12345, which is refused below.
    typed = text.substr(0, start) + typed + text.substr(start + length);
  }
  if (QuantityOf(typed) > kMaxQuantity) key_ascii = 0;
}

bool MoveToRowAt(const forms::Grid& grid, forms::Recordset& rows, forms::Twips y) {
  const int row = grid.RowContaining(y);
  if (row < 0) return false;
  // The row counts from the top of the visible part: first row 20 and row 3 give record 23.
  const int record = grid.FirstRow() + row;
  if (record >= grid.RecordCount()) return false;
  return rows.SetAbsolutePosition(record).ok();
}

void StoreQuantity(common::Bxmr& b, forms::Recordset& rows, std::int64_t quantity) {
  core::Status stored = rows.Edit();
  if (!stored.ok()) {
    common::ShowFailure(b, stored);
    return;
  }
  stored = rows.SetField("SURYO", std::to_string(quantity));
  if (stored.ok()) stored = rows.Update();
  if (stored.ok()) return;
  // Abandons the open edit; `stored` still holds the first failure for the box.
  rows.CancelUpdate().IgnoreError();
  common::ShowFailure(b, stored);
}

}  // namespace replacement
