/*
 * Implements the model side of the simple controls: text entry, lists, buttons, pictures, lines,
 * bars and image lists. A setter checks its input where it can fail, stores the value, then calls
 * Changed so that a renderer can read the new state back through the getters; where a kind has an
 * event for the change, Raise comes last, so the handler sees finished state. Text editing is
 * shared: TextEditing computes a new text and caret from the selection, and TextBox, ComboBox and
 * an unmasked MaskEdBox store the result and raise Change if the text differs. Caret and length
 * values count UTF-8 characters, not bytes. Panels, images and toolbar buttons are numbered from
 * 1, list items from 0.
 */
#include "platform/forms/controls.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "platform/core/clock.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/utf8.h"

namespace forms {

namespace {

// Whole numbers print without a decimal point (3.0 gives "3"), others through %g with six
// significant digits (2.5 gives "2.5"). The 1e15 bound keeps the cast within the range of long
// long.
std::string Num(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Inserts `insert` into `text` at the caret replacing the selection, within max_length
// characters; returns false when nothing could be inserted.
bool InsertAt(std::string& text, int& caret, int sel_start, int sel_length, std::string_view insert,
              int max_length) {
  // The text is split into whole characters so that positions and the length limit count
  // characters and a multi-byte one is not cut in half.
  std::vector<std::string> chars = utf8::Chars(text);
  int n = static_cast<int>(chars.size());
  // The selection is clamped to the text, which keeps the erase below within the vector.
  if (sel_start > n) sel_start = n;
  if (sel_start + sel_length > n) sel_length = n - sel_start;
  std::vector<std::string> ins = utf8::Chars(insert);
  // The room is what the limit leaves once the selection is gone; a max_length of 0 means no
  // limit. With 6 characters, 2 of them selected and a limit of 5, room is 5 - 4 = 1, so inserting
  // "xy" puts in just "x".
  int room = max_length > 0 ? max_length - (n - sel_length) : static_cast<int>(ins.size());
  // With a selection the edit goes on even without room, because removing the selected text is
  // itself a change. Deletion relies on this: it passes an empty insert with a length of at least
  // 1.
  if (room <= 0 && sel_length == 0) return false;
  if (room < static_cast<int>(ins.size())) ins.resize(room < 0 ? 0 : room);
  chars.erase(chars.begin() + sel_start, chars.begin() + sel_start + sel_length);
  chars.insert(chars.begin() + sel_start, ins.begin(), ins.end());
  text.clear();
  for (auto& c : chars) text += c;
  // The caret ends up behind the inserted characters, counted after they were cut to the room.
  caret = sel_start + static_cast<int>(ins.size());
  return true;
}

// Cuts by characters; a limit of 0 or less returns the text whole.
std::string CutTo(std::string_view text, int max_length) {
  if (max_length <= 0) return std::string(text);
  return utf8::Sub(text, 0, max_length);
}

}  // namespace

// --- TextEditing ---

int TextEditing::EditLength() const { return utf8::Length(Text()); }

// Clamps the caret to 0..EditLength() and drops the selection. To select a range, set SelStart
// first and SelLength after it; the other order loses the length.
void TextEditing::SetSelStart(int pos) {
  int n = EditLength();
  sel_start_ = pos < 0 ? 0 : (pos > n ? n : pos);
  sel_length_ = 0;
  EditingChanged(Property::kSelection);
}

// Cuts the length so that the selection ends within the text: with 5 characters and a start of 3,
// a length of 10 becomes 2.
void TextEditing::SetSelLength(int len) {
  int n = EditLength();
  if (len < 0) len = 0;
  if (sel_start_ + len > n) len = std::max(0, n - sel_start_);
  sel_length_ = len;
  EditingChanged(Property::kSelection);
}

std::string TextEditing::SelText() const { return utf8::Sub(Text(), sel_start_, sel_length_); }

// A negative limit becomes 0, which means unlimited. Text already in the control is not cut here;
// the limit takes effect when text is next set, typed or pasted over the selection.
void TextEditing::SetMaxLength(int n) {
  max_length_ = n < 0 ? 0 : n;
  EditingChanged(Property::kMaxLength);
}

std::string TextEditing::CutToMaxLength(std::string_view text) const {
  return CutTo(text, max_length_);
}

// Applies one typed key to `text`, which the caller passes in as the current text, and returns
// false when the key changes nothing. The selection members are read but not written: the caller
// stores the new caret itself, together with the text.
bool TextEditing::TypeInto(std::string& text, int key_ascii, bool line_breaks, int* caret) const {
  if (key_ascii == kKeyBack) {
    // Backspace removes the selection, or else the character before the caret. In "abcd" with the
    // caret at 3, start becomes 2 and len 1, which leaves "abd" and the caret at 2.
    int start = sel_start_, len = sel_length_;
    if (len == 0) {
      if (start == 0) return false;
      start -= 1;
      len = 1;
    }
    *caret = start;
    InsertAt(text, *caret, start, len, "", 0);
    return true;
  }
  std::string insert;
  // Enter inserts a line break for callers that allow it; for the others it falls into the control
  // character test below and changes nothing.
  if (key_ascii == kKeyReturn && line_breaks) {
    insert = "\r\n";
  } else if (key_ascii < 32 || key_ascii == 127) {
    return false;
  } else {
    insert = utf8::Encode(key_ascii);
  }
  *caret = sel_start_;
  return InsertAt(text, *caret, sel_start_, sel_length_, insert, max_length_);
}

// Removes the selection, or else the character behind the caret, which stays where it is. At the
// end of the text with nothing selected there is nothing to remove, and false tells the caller to
// store and raise nothing.
bool TextEditing::DeleteIn(std::string& text, int* caret) const {
  int n = utf8::Length(text);
  if (sel_start_ >= n && sel_length_ == 0) return false;
  *caret = sel_start_;
  InsertAt(text, *caret, sel_start_, sel_length_ > 0 ? sel_length_ : 1, "", 0);
  return true;
}

// --- Label ---

void Label::SetCaption(std::string_view caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed(Property::kCaption);
}
void Label::SetBorderStyle(int style) {
  border_style_ = style;
  Changed(Property::kBorderStyle);
}
void Label::SetAlignment(int alignment) {
  alignment_ = alignment;
  Changed(Property::kAlignment);
}
std::string Label::DumpState() const {
  return "caption=" + QuoteText(caption_) + " back=" + ColorText(BackColor());
}

// --- TextBox ---

TextBox::TextBox(Form& form, std::string name, int index, Control* container)
    : Control(form, std::move(name), index, container) {
  SetBackColorSilently(kColorWindow);
}

// The common end of the ways to change the text. The comparison has to come before the move, which
// gives up the old text. The renderer is told even if the text is the same, since caret and
// selection may have moved; Change is raised for a real difference and comes last, because its
// handler may set the text again.
void TextBox::Store(std::string text, int caret) {
  bool differs = text != text_;
  text_ = std::move(text);
  sel_start_ = caret;
  sel_length_ = 0;
  Changed(Property::kText);
  if (differs) Raise(Change);
}

// Setting the text puts the caret at the start and clears the selection.
void TextBox::SetText(std::string_view text) { Store(CutToMaxLength(text), 0); }

// Replaces the selection, or inserts at the caret if nothing is selected, within MaxLength. The
// edit is made on a copy so that Store can still compare it with the old text. Locked is not
// consulted: it stops the keyboard paths, TypeChar and DeleteKey, not the program.
void TextBox::SetSelText(std::string_view text) {
  std::string t = text_;
  int caret = sel_start_;
  if (InsertAt(t, caret, sel_start_, sel_length_, text, max_length_)) Store(std::move(t), caret);
}

void TextBox::SetLocked(bool v) {
  locked_ = v;
  Changed(Property::kLocked);
}
void TextBox::SetAlignment(int alignment) {
  alignment_ = alignment;
  Changed(Property::kAlignment);
}
void TextBox::SetMultiLine(bool v) {
  multi_line_ = v;
  Changed(Property::kMultiLine);
}
void TextBox::SetScrollBars(int bars) {
  scroll_bars_ = bars;
  Changed(Property::kStyle);
}
void TextBox::SetBorderStyle(int style) {
  border_style_ = style;
  Changed(Property::kBorderStyle);
}

void TextBox::TypeChar(int key_ascii) {
  if (locked_) return;
  std::string t = text_;
  int caret = 0;
  if (TypeInto(t, key_ascii, multi_line_, &caret)) Store(std::move(t), caret);
}

void TextBox::DeleteKey() {
  if (locked_) return;
  std::string t = text_;
  int caret = 0;
  if (DeleteIn(t, &caret)) Store(std::move(t), caret);
}

std::string TextBox::DumpState() const {
  std::string out = "text=" + QuoteText(text_);
  if (locked_) out += " [locked]";
  return out;
}

// --- MaskEdBox ---

MaskEdBox::MaskEdBox(Form& form, std::string name, int index, Control* container)
    : Control(form, std::move(name), index, container) {
  SetBackColorSilently(kColorWindow);
}

// Turns the mask into one slot per displayed character, so a caret position is also an index into
// slots_. The mask 99/99 gives five slots: two digit positions, the literal "/", and two more
// positions. The marks > and < make no slot; they set the case of the positions after them until
// the other mark appears.
void MaskEdBox::Parse() {
  slots_.clear();
  std::vector<std::string> chars = utf8::Chars(mask_);
  int case_mode = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::string& c = chars[i];
    if (c == ">") {
      case_mode = 1;
    } else if (c == "<") {
      case_mode = 2;
    } else if (c == "\\" && i + 1 < chars.size()) {
      slots_.push_back({true, chars[++i], 0, 0});
    } else if (c == "9" || c == "#" || c == "a" || c == "A" || c == "?" || c == "&") {
      slots_.push_back({false, "", c[0], case_mode});
    } else {
      slots_.push_back({true, c, 0, 0});
    }
  }
}

int MaskEdBox::PositionCount() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.literal ? 0 : 1;
  return n;
}

// Tests a character against a position and, through the reference, converts it to the case the
// mask asks for; callers must store the converted `ch`. With the mask >? a typed "b" passes and
// becomes "B". A size of 1 means an ASCII character, as longer UTF-8 sequences have several bytes.
bool MaskEdBox::Accepts(const Slot& s, std::string& ch) const {
  if (ch.size() == 1) {
    // The ctype functions need a value in the range of unsigned char; a negative plain char would
    // be undefined behaviour.
    unsigned char c = static_cast<unsigned char>(ch[0]);
    if (s.case_mode == 1) ch[0] = static_cast<char>(std::toupper(c));
    if (s.case_mode == 2) ch[0] = static_cast<char>(std::tolower(c));
    c = static_cast<unsigned char>(ch[0]);
    switch (s.kind) {
      case '9':
        return std::isdigit(c) || c == ' ';
      case '#':
        return std::isdigit(c) || c == ' ' || c == '+' || c == '-';
      case 'a':
      case 'A':
        return std::isalnum(c) != 0;
      case '?':
        return std::isalpha(c) != 0;
      default:
        return c >= 32;
    }
  }
  // Characters beyond ASCII fit only the any-character position.
  return s.kind == '&';
}

// Writes one character for each slot, filled or not, so that positions in the result match the
// slot indexes. An empty position shows the prompt character or a space.
std::string MaskEdBox::Display(bool prompts) const {
  std::string out;
  for (const Slot& s : slots_) {
    if (s.literal) {
      out += s.ch;
    } else if (!s.ch.empty()) {
      out += s.ch;
    } else {
      out += prompts ? prompt_char_ : std::string(" ");
    }
  }
  return out;
}

// Having no slots means the box works as a plain text box on plain_. That is so for an empty mask,
// and also for one made of nothing but > or < marks.
std::string MaskEdBox::Text() const {
  if (slots_.empty()) return plain_;
  return Display(prompt_include_);
}

// Returns the entered characters without literals or prompts; empty positions add nothing, so
// "12/3_" under the mask 99/99 gives "123".
std::string MaskEdBox::ClipText() const {
  if (slots_.empty()) return plain_;
  std::string out;
  for (const Slot& s : slots_) {
    if (!s.literal) out += s.ch;
  }
  return out;
}

// `before` must be the value of Text() taken before the edit. The renderer is told in any case,
// because the caret may have moved without a change of text.
void MaskEdBox::RaiseChangeIfDiffers(const std::string& before) {
  Changed(Property::kText);
  if (Text() != before) Raise(Change);
}

core::Status MaskEdBox::SetText(std::string_view text) {
  std::string before = Text();
  if (slots_.empty()) {
    plain_ = CutToMaxLength(text);
    sel_start_ = 0;
    sel_length_ = 0;
    RaiseChangeIfDiffers(before);
    return core::Status::Ok();
  }
  // Works on a copy of the slots, so a text that does not fit leaves the old content, caret and
  // selection untouched.
  std::vector<Slot> filled = slots_;
  for (Slot& s : filled) {
    if (!s.literal) s.ch.clear();
  }
  std::vector<std::string> in = utf8::Chars(text);
  size_t k = 0;
  for (Slot& s : filled) {
    if (k >= in.size()) break;
    // A literal may be present in the input or left out. Under 99/99 both "12/34" and "1234" fill
    // the same positions: at the "/" slot the first consumes its slash, while the second keeps its
    // "3" for the next slot.
    if (s.literal) {
      if (in[k] == s.ch) ++k;
      continue;
    }
    std::string ch = in[k++];
    // Prompt characters and spaces leave the position empty, so a text that Text() returned with
    // its prompts can be set again.
    if (ch == prompt_char_ || ch == " ") continue;  // an empty position
    if (!Accepts(s, ch)) {
      return core::Status(kErrInvalidPropertyValue,
                          "Invalid property value: text does not fit the mask");
    }
    s.ch = ch;
  }
  // Input left over after the last slot is an error, as with "12/345" under 99/99. Input that ends
  // early is accepted, and the remaining positions stay empty.
  if (k < in.size()) {
    return core::Status(kErrInvalidPropertyValue,
                        "Invalid property value: text longer than the mask");
  }
  slots_ = std::move(filled);
  sel_start_ = 0;
  sel_length_ = 0;
  RaiseChangeIfDiffers(before);
  return core::Status::Ok();
}

// A new mask discards what was entered, masked or plain. The old text is read first, since Text()
// depends on the slots that Parse rebuilds; Change follows if the visible text differs, for
// example when empty prompts appear.
void MaskEdBox::SetMask(std::string_view mask) {
  std::string before = Text();
  mask_ = mask;
  plain_.clear();
  Parse();
  sel_start_ = 0;
  sel_length_ = 0;
  Changed(Property::kMask);
  RaiseChangeIfDiffers(before);
}

void MaskEdBox::SetPromptInclude(bool v) {
  prompt_include_ = v;
  Changed(Property::kMask);
}

// Keeps the first character and replaces an empty string by a space, because Display needs exactly
// one character for each empty position.
void MaskEdBox::SetPromptChar(std::string_view c) {
  prompt_char_ = utf8::Sub(c, 0, 1);
  if (prompt_char_.empty()) prompt_char_ = " ";
  Changed(Property::kMask);
}

// Under a mask the length is the number of slots, however many positions are filled.
int MaskEdBox::EditLength() const {
  return slots_.empty() ? utf8::Length(plain_) : static_cast<int>(slots_.size());
}

// Under a mask typing overwrites positions and nothing shifts, because each character belongs to
// its slot. Without a mask the shared TypeInto edits plain_ in place, which is why the old text is
// read first.
void MaskEdBox::TypeChar(int key_ascii) {
  std::string before = Text();
  if (slots_.empty()) {
    int caret = 0;
    if (!TypeInto(plain_, key_ascii, false, &caret)) return;
    sel_start_ = caret;
    sel_length_ = 0;
    RaiseChangeIfDiffers(before);
    return;
  }
  int n = static_cast<int>(slots_.size());
  if (key_ascii == kKeyBack) {
    // Backspace steps back over literals to the nearest position, empties it and leaves the caret
    // there. In "12/3_" with the caret at 3, slot 2 is the "/", so slot 1 is emptied: "1_/3_" with
    // the caret at 1.
    int p = sel_start_ - 1;
    while (p >= 0 && slots_[p].literal) --p;
    if (p < 0) return;
    slots_[p].ch.clear();
    sel_start_ = p;
    RaiseChangeIfDiffers(before);
    return;
  }
  if (key_ascii < 32 || key_ascii == 127) return;
  // A caret on a literal moves on to the next position. If there is none, or the position refuses
  // the character, neither text nor caret changes.
  int p = sel_start_;
  while (p < n && slots_[p].literal) ++p;
  if (p >= n) return;
  std::string ch = utf8::Encode(key_ascii);
  if (!Accepts(slots_[p], ch)) return;
  slots_[p].ch = ch;
  // The caret also skips the literals behind the filled position: typing at slot 1 of 99/99 leaves
  // it at 3, past the "/". It is stored before Change is raised, so a handler can read it.
  ++p;
  while (p < n && slots_[p].literal) ++p;
  sel_start_ = p;
  sel_length_ = 0;
  RaiseChangeIfDiffers(before);
}

void MaskEdBox::DeleteKey() {
  std::string before = Text();
  if (slots_.empty()) {
    int caret = 0;
    if (!DeleteIn(plain_, &caret)) return;
    sel_start_ = caret;
    sel_length_ = 0;
  } else {
    // Empties the first position at or after the caret; the caret stays and the characters behind
    // do not move up.
    int p = sel_start_;
    int n = static_cast<int>(slots_.size());
    while (p < n && slots_[p].literal) ++p;
    if (p >= n) return;
    slots_[p].ch.clear();
  }
  RaiseChangeIfDiffers(before);
}

std::string MaskEdBox::DumpState() const {
  return "text=" + QuoteText(Text()) + " mask=" + QuoteText(mask_);
}

// --- ListControl, ComboBox, ListBox ---

std::string ListControl::List(int i) const {
  // An index out of range, including the -1 of "nothing chosen", reads as an empty string.
  if (i < 0 || i >= ListCount()) return {};
  return items_[i];
}

core::Status ListControl::SetList(int i, std::string_view text) {
  if (i < 0 || i >= ListCount()) return core::Status(kErrInvalidCall, "Invalid list index");
  items_[i] = text;
  Changed(Property::kList);
  return core::Status::Ok();
}

// An index of -1 appends, as does ListCount(); other values insert before that item.
core::Status ListControl::AddItem(std::string_view text, int index) {
  if (index < -1 || index > ListCount()) return core::Status(kErrInvalidCall, "Invalid list index");
  if (index == -1) index = ListCount();
  items_.insert(items_.begin() + index, std::string(text));
  // Keeps the choice on the same item when one is inserted at or before it: with item 2 chosen, an
  // insertion at 0 makes it 3. No Click is raised, and -1 stays -1 because index is at least 0
  // here.
  if (list_index_ >= index) ++list_index_;
  new_index_ = index;
  Changed(Property::kList);
  return core::Status::Ok();
}

core::Status ListControl::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return core::Status(kErrInvalidCall, "Invalid list index");
  items_.erase(items_.begin() + index);
  // Removing the chosen item leaves nothing chosen; removing an earlier one lowers the index so
  // that it still names the same item.
  if (list_index_ == index) {
    list_index_ = -1;
  } else if (list_index_ > index) {
    --list_index_;
  }
  Changed(Property::kList);
  return core::Status::Ok();
}

void ListControl::Clear() {
  items_.clear();
  list_index_ = -1;
  new_index_ = -1;
  Changed(Property::kList);
  SelectionChanged();
}

// Choosing the current item again does nothing, so no second Click is raised. SelectionChanged
// runs before Click so that a combo box's text already matches the choice in the handler. An index
// of -1 clears the choice without a Click.
core::Status ListControl::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) {
    return core::Status(kErrInvalidPropertyValue, "Invalid property value: ListIndex");
  }
  if (index == list_index_) return core::Status::Ok();
  list_index_ = index;
  SelectionChanged();
  Changed(Property::kListIndex);
  if (index >= 0) Raise(Click);
  return core::Status::Ok();
}

ComboBox::ComboBox(Form& form, std::string name, int index, Control* container)
    : ListControl(form, std::move(name), index, container) {
  SetBackColorSilently(kColorWindow);
}

void ComboBox::SetStyle(int style) {
  style_ = style;
  Changed(Property::kStyle);
}

// Copies the chosen item into the text. With nothing chosen a drop-down list shows an empty text,
// while the other styles keep what was typed.
void ComboBox::SelectionChanged() {
  text_ = list_index_ >= 0 ? items_[list_index_] : (style_ == kDropDownList ? "" : text_);
  sel_start_ = 0;
  sel_length_ = 0;
  Changed(Property::kText);
}

// For styles with an edit part the base Clear leaves the text standing through SelectionChanged,
// so it is emptied here. For a drop-down list it is already empty by now and the second
// notification is skipped.
void ComboBox::Clear() {
  ListControl::Clear();
  if (text_.empty()) return;
  text_.clear();
  Changed(Property::kText);
}

void ComboBox::StoreText(std::string text, int caret) {
  bool differs = text != text_;
  text_ = std::move(text);
  sel_start_ = caret;
  sel_length_ = 0;
  Changed(Property::kText);
  if (differs) Raise(Change);
}

// A drop-down list accepts the text of one of its items, which is then chosen through SetListIndex
// with its Click, or an empty text while nothing is chosen. The other styles take any text: the
// choice follows the first exactly equal item, or becomes -1, without a Click, and Change reports
// a difference in text.
core::Status ComboBox::SetText(std::string_view text) {
  if (style_ == kDropDownList) {
    for (int i = 0; i < ListCount(); ++i) {
      if (items_[i] == text) return SetListIndex(i);
    }
    if (text.empty() && list_index_ < 0) return core::Status::Ok();
    return core::Status(kErrPropertyReadOnly, "Text property is read-only");
  }
  int match = -1;
  for (int i = 0; i < ListCount() && match < 0; ++i) {
    if (items_[i] == text) match = i;
  }
  if (match != list_index_) {
    list_index_ = match;
    Changed(Property::kListIndex);
  }
  StoreText(CutToMaxLength(text), 0);
  return core::Status::Ok();
}

void ComboBox::TypeChar(int key_ascii) {
  if (style_ == kDropDownList) {
    ChooseItemBeginningWith(key_ascii);
    return;
  }
  std::string t = text_;
  int caret = 0;
  if (!TypeInto(t, key_ascii, false, &caret)) return;
  // Typed text drops the choice, even if the result happens to equal an item.
  if (list_index_ != -1) {
    list_index_ = -1;
    Changed(Property::kListIndex);
  }
  StoreText(std::move(t), caret);
}

// A drop-down list has no text to type into: a typed character chooses the next item that
// begins with it (an ASCII letter in either case), searched from the item after the choice round
// to the choice itself, as the system's list does. Control characters (Backspace, Enter, Escape)
// and a character that no item begins with choose nothing.
void ComboBox::ChooseItemBeginningWith(int key_ascii) {
  if (key_ascii < 32 || key_ascii == 127 || items_.empty()) return;
  auto fold = [](int ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; };
  const int typed = fold(key_ascii);
  const int n = ListCount();
  for (int step = 1; step <= n; ++step) {
    // Walks once round the list, starting behind the choice. With 3 items and item 2 chosen, the
    // steps give 0, 1 and 2; with nothing chosen, -1 + 1 starts at 0.
    const int i = ((list_index_ < 0 ? -1 : list_index_) + step) % n;
    const std::vector<std::string> chars = utf8::Chars(items_[i]);
    if (!chars.empty() && fold(utf8::Decode(chars.front())) == typed) {
      // The index is within the list, so there is no range error to handle. If the search comes
      // back to the current choice, SetListIndex does nothing and no Click is raised.
      SetListIndex(i).IgnoreError();
      return;
    }
  }
}

void ComboBox::DeleteKey() {
  if (style_ == kDropDownList) return;
  std::string t = text_;
  int caret = 0;
  if (DeleteIn(t, &caret)) StoreText(std::move(t), caret);
}

std::string ComboBox::DumpState() const {
  return "text=" + QuoteText(text_) + " index=" + std::to_string(list_index_) +
         " items=" + std::to_string(ListCount());
}

ListBox::ListBox(Form& form, std::string name, int index, Control* container)
    : ListControl(form, std::move(name), index, container) {
  SetBackColorSilently(kColorWindow);
}

std::string ListBox::Text() const { return List(list_index_); }

std::string ListBox::DumpState() const {
  std::string out = "index=" + std::to_string(list_index_) + " items=[";
  for (int i = 0; i < ListCount(); ++i) out += (i ? "," : "") + QuoteText(items_[i]);
  return out + "]";
}

// --- buttons, frame, pictures ---

void CommandButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed(Property::kCaption);
}
void CommandButton::SetPicture(PictureId id) {
  picture_ = id;
  Changed(Property::kPicture);
}
// The member pointer selects default_ or cancel_, so both share one rule: at most one button of
// the form holds the flag, whatever container it sits in. Setting it clears the other holders
// first, each with its own notification; clearing it touches this button alone.
void CommandButton::SetExclusive(bool CommandButton::*flag, bool v) {
  if (v) {
    for (Control* c : Parent().Controls()) {
      auto* b = dynamic_cast<CommandButton*>(c);
      if (b != nullptr && b != this && b->*flag) {
        b->*flag = false;
        b->Changed(Property::kStyle);
      }
    }
  }
  this->*flag = v;
  Changed(Property::kStyle);
}
void CommandButton::SetDefault(bool v) { SetExclusive(&CommandButton::default_, v); }
void CommandButton::SetCancel(bool v) { SetExclusive(&CommandButton::cancel_, v); }
std::string CommandButton::DumpState() const {
  std::string out = "caption=" + QuoteText(caption_);
  if (picture_ != 0) out += " picture=" + std::to_string(picture_);
  if (default_) out += " [default]";
  if (cancel_) out += " [cancel]";
  return out;
}

void CheckBox::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed(Property::kCaption);
}
void CheckBox::SetValue(int v) {
  // Assigning from code raises Click just as a user's change would. The early return for an equal
  // value also ends the recursion when a Click handler sets the value again.
  if (v == value_) return;
  value_ = v;
  Changed(Property::kValue);
  Raise(Click);
}
std::string CheckBox::DumpState() const {
  return "caption=" + QuoteText(caption_) + " value=" + std::to_string(value_);
}

void OptionButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed(Property::kCaption);
}
void OptionButton::SetValue(bool v) {
  if (v == value_) return;
  value_ = v;
  Changed(Property::kValue);
  if (!v) return;
  // Option buttons in the same container form a group. The others are cleared directly and not
  // through SetValue; they notify the renderer but raise no Click. This button's Click comes last,
  // when the group has one choice again. Setting False returns above, without clearing others or
  // raising Click.
  for (Control* c : Parent().Controls()) {
    auto* o = dynamic_cast<OptionButton*>(c);
    if (o != nullptr && o != this && o->Container() == Container() && o->value_) {
      o->value_ = false;
      o->Changed(Property::kValue);
    }
  }
  Raise(Click);
}
std::string OptionButton::DumpState() const {
  return "caption=" + QuoteText(caption_) + " value=" + (value_ ? "True" : "False");
}

void Frame::SetCaption(std::string_view caption) {
  caption_ = caption;
  Changed(Property::kCaption);
}
std::string Frame::DumpState() const { return "caption=" + QuoteText(caption_); }

void PictureBox::SetPicture(PictureId id) {
  picture_ = id;
  Changed(Property::kPicture);
  FitPicture();
}
void PictureBox::SetBorderStyle(int style) {
  border_style_ = style;
  Changed(Property::kBorderStyle);
  FitPicture();
}
void PictureBox::SetAutoSize(bool v) {
  auto_size_ = v;
  FitPicture();
}
// Resizes the box to its picture, keeping its upper left corner. It runs after each change that
// affects the result: picture, border or AutoSize. Without a picture, or when the back end knows
// no size for it, the box keeps its size. A 32 by 16 picture with a single border gives 34 by 18
// pixels, converted to twips.
void PictureBox::FitPicture() {
  if (!auto_size_ || picture_ == 0) return;
  std::optional<PixelSize> size = App().GetBackend().PictureSize(picture_);
  if (!size) return;
  // The single border takes a pixel on each side.
  const int border = border_style_ == 1 ? 2 : 0;
  Move(Left(), Top(), (size->width + border) * kTwipsPerPixel,
       (size->height + border) * kTwipsPerPixel);
}
std::string PictureBox::DumpState() const { return "picture=" + std::to_string(picture_); }

void Image::SetPicture(PictureId id) {
  picture_ = id;
  Changed(Property::kPicture);
}
void Image::SetStretch(bool v) {
  stretch_ = v;
  Changed(Property::kPicture);
}
std::string Image::DumpState() const { return "picture=" + std::to_string(picture_); }

// --- Line ---

void Line::SetEnds(Twips x1, Twips y1, Twips x2, Twips y2) {
  if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_) return;
  // The ends are stored before Move reports the box, so a renderer reads the new ones. From
  // (100,300) to (400,100) the box is Left 100, Top 100, Width 300, Height 200; the box does not
  // tell which diagonal the line follows, the ends do.
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // The box alone may stay the same when the line turns over its diagonal, so the ends are
  // reported in any case.
  Move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  Changed(Property::kGeometry);
}
void Line::SetBorderColor(Color c) {
  // The line has its own colour field, but the change is reported as kForeColor.
  border_color_ = c;
  Changed(Property::kForeColor);
}
void Line::SetBorderWidth(int pixels) {
  border_width_ = std::max(1, pixels);
  Changed(Property::kStyle);
}
std::string Line::DumpState() const {
  std::string out = "from " + NumberText(x1_) + "," + NumberText(y1_) + " to " + NumberText(x2_) +
                    "," + NumberText(y2_) + " color=" + ColorText(border_color_);
  if (border_width_ != 1) out += " width=" + std::to_string(border_width_);
  return out;
}

// --- ProgressBar ---

void ProgressBar::SetMin(double v) {
  min_ = v;
  Changed(Property::kValue);
}
void ProgressBar::SetMax(double v) {
  max_ = v;
  Changed(Property::kValue);
}
core::Status ProgressBar::SetValue(double v) {
  // Both bounds are allowed values; a value outside them is refused and the old one stays.
  if (v < min_ || v > max_) return core::Status(kErrInvalidPropertyValue, "Invalid property value");
  value_ = v;
  Changed(Property::kValue);
  return core::Status::Ok();
}
std::string ProgressBar::DumpState() const { return "value=" + Num(value_) + "/" + Num(max_); }

// --- StatusBar ---

StatusBar::StatusBar(Form& form, std::string name, int index, Control* container)
    : Control(form, std::move(name), index, container) {
  SetAlignEdge(kAlignBottom);
}

core::Status StatusBar::AddPanel(std::string_view key, int style, std::string_view text,
                                 Twips width, int index) {
  // The test for an empty key is needed because PanelIndex compares keys literally: an empty key
  // would match an earlier panel without one, and a second keyless panel would be refused.
  if (!key.empty() && PanelIndex(key) != 0) {
    return core::Status(kErrInvalidCall, "Key is not unique in collection");
  }
  // Positions count from 1, with -1 for appending; PanelCount() + 1 is allowed and appends too.
  // Hence the index - 1 in the insertion below.
  if (index < -1 || index == 0 || index > PanelCount() + 1) {
    return core::Status(kErrInvalidCall, "Index out of bounds");
  }
  Panel p;
  p.key = key;
  p.style = style;
  p.text = text;
  p.width = width;
  if (index == -1) {
    panels_.push_back(std::move(p));
  } else {
    panels_.insert(panels_.begin() + (index - 1), std::move(p));
  }
  Changed(Property::kPanels);
  return core::Status::Ok();
}

// Returns the 1-based position of the first panel with this key. 0 means not found, which can't
// clash with a real position.
int StatusBar::PanelIndex(std::string_view key) const {
  for (size_t i = 0; i < panels_.size(); ++i) {
    if (panels_[i].key == key) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string StatusBar::PanelText(int index) const {
  if (index < 1 || index > PanelCount()) return {};
  const Panel& p = panels_[index - 1];
  // Date and time panels ignore their stored text and format the current local time at each call,
  // so two reads may differ.
  if (p.style == kDatePanel || p.style == kTimePanel) {
    std::time_t t = std::chrono::system_clock::to_time_t(core::Now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    if (p.style == kDatePanel) {
      std::strftime(buf, sizeof buf, "%Y/%m/%d", &tm);
    } else {
      std::strftime(buf, sizeof buf, "%H:%M", &tm);
    }
    return buf;
  }
  return p.text;
}

// An unknown key becomes index 0, which the other overload answers with an empty string.
// SetPanelText by key reports an error instead.
std::string StatusBar::PanelText(std::string_view key) const { return PanelText(PanelIndex(key)); }

core::Status StatusBar::SetPanelText(int index, std::string_view text) {
  if (index < 1 || index > PanelCount()) return core::Status(kErrSubscript, "Index out of bounds");
  panels_[index - 1].text = text;
  Changed(Property::kPanels);
  return core::Status::Ok();
}

core::Status StatusBar::SetPanelText(std::string_view key, std::string_view text) {
  int i = PanelIndex(key);
  if (i == 0) return core::Status(kErrSubscript, "Element not found");
  return SetPanelText(i, text);
}

void StatusBar::SetStyle(int style) {
  style_ = style;
  Changed(Property::kPanels);
}

void StatusBar::SetSimpleText(std::string_view text) {
  simple_text_ = text;
  Changed(Property::kPanels);
}

std::string StatusBar::DumpState() const {
  // In the simple style the panels are left out and the single text stands for the whole bar.
  if (style_ == kSimple) return "simple=" + QuoteText(simple_text_);
  std::string out;
  for (int i = 1; i <= PanelCount(); ++i) {
    if (i > 1) out += " ";
    const Panel& p = panels_[i - 1];
    // A panel without a key is named by its number. The text comes from PanelText, so date and
    // time panels show the clock's value at the time of the dump.
    out += (p.key.empty() ? std::to_string(i) : p.key) + "=" + QuoteText(PanelText(i));
  }
  return out;
}

// --- ImageList, Toolbar ---

void ImageList::SetImageSize(int width, int height) {
  image_width_ = width;
  image_height_ = height;
  Changed(Property::kImages);
}

core::Status ImageList::Add(PictureId picture, int index) {
  // As with panels, -1 or Count() + 1 appends, and inserting at an existing position raises the
  // numbers of the images from there on by one.
  if (index < -1 || index == 0 || index > Count() + 1) {
    return core::Status(kErrInvalidCall, "Index out of bounds");
  }
  if (index == -1) {
    images_.push_back(picture);
  } else {
    images_.insert(images_.begin() + (index - 1), picture);
  }
  Changed(Property::kImages);
  return core::Status::Ok();
}

PictureId ImageList::ImageAt(int index) const {
  // Picture 0 stands for "no picture" and answers an index out of range.
  if (index < 1 || index > Count()) return 0;
  return images_[index - 1];
}

void ImageList::Clear() {
  images_.clear();
  Changed(Property::kImages);
}

Toolbar::Toolbar(Form& form, std::string name, int index, Control* container)
    : Control(form, std::move(name), index, container) {
  SetAlignEdge(kAlignTop);
}

void Toolbar::SetImageList(ImageList* list) {
  // Just the pointer is kept, not a copy of the images, so the list must live as long as the
  // toolbar uses it.
  image_list_ = list;
  Changed(Property::kImages);
}

core::Status Toolbar::AddButton(int index, int style, int image) {
  if (index < -1 || index == 0 || index > ButtonCount() + 1) {
    return core::Status(kErrInvalidCall, "Index out of bounds");
  }
  Button b;
  b.style = style;
  b.image = image;
  if (index == -1) {
    buttons_.push_back(std::move(b));
  } else {
    buttons_.insert(buttons_.begin() + (index - 1), std::move(b));
  }
  Changed(Property::kButtons);
  return core::Status::Ok();
}

// Generates the setters that differ in one field of a button. Each checks the 1-based index,
// assigns the field and reports kButtons; an index out of range changes nothing and returns
// kErrSubscript. The macro is undefined again after its last use.
#define FORMS_BUTTON_SETTER(Name, field, Type)                   \
  core::Status Toolbar::Name(int index, Type v) {                \
    if (index < 1 || index > ButtonCount()) {                    \
      return core::Status(kErrSubscript, "Index out of bounds"); \
    }                                                            \
    buttons_[index - 1].field = v;                               \
    Changed(Property::kButtons);                                 \
    return core::Status::Ok();                                   \
  }
FORMS_BUTTON_SETTER(SetButtonEnabled, enabled, bool)
FORMS_BUTTON_SETTER(SetButtonVisible, visible, bool)
FORMS_BUTTON_SETTER(SetButtonToolTip, tool_tip, std::string_view)
FORMS_BUTTON_SETTER(SetButtonImage, image, int)
#undef FORMS_BUTTON_SETTER

void Toolbar::SetButtonSize(Twips width, Twips height) {
  button_width_ = width;
  button_height_ = height;
  Changed(Property::kButtons);
}

std::string Toolbar::DumpState() const {
  std::string out;
  for (int i = 1; i <= ButtonCount(); ++i) {
    const Button& b = buttons_[i - 1];
    // Hidden buttons are skipped but still counted, so the numbers shown stay the ones the setters
    // take: with button 2 hidden, the dump goes from "1:" to "3:".
    if (!b.visible) continue;
    if (!out.empty()) out += " ";
    out += std::to_string(i) + ":";
    if (b.style == kButtonSeparator) {
      out += "|";
      continue;
    }
    out += QuoteText(b.tool_tip);
    if (!b.enabled) out += "[disabled]";
  }
  return out;
}

}  // namespace forms
