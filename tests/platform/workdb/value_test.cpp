/*
 * Tests how a Value of each kind reads back as text and as a whole number, without any database.
 * The main test runs a table of cases through AsText and AsInteger; the others cover the
 * constructors and the difference between Null and the empty text.
 */
#include "platform/workdb/value.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/workdb/errors.h"

namespace workdb {
namespace {

// One value with what both typed reads must make of it.
struct ReadCase {
  Value value;
  const char* text;  // expected AsText, nullptr: fails
  bool integer_ok;
  std::int64_t integer;  // expected AsInteger when integer_ok
};

// Text keeps its blanks in AsText, but AsInteger ignores them around a number. Halves round to the
// even neighbour, so 2.5 gives 2 and both 3.5 and 4.5 would give 4; the text "1.5" gives 2. A
// thousands comma makes "1,280" unreadable as a number.
TEST(ValueTest, TypedReadsOfEachKind) {
  const ReadCase cases[] = {
      {Value(42), "42", true, 42},
      {Value(std::int64_t{-7}), "-7", true, -7},
      {Value(3840.0), "3840", true, 3840},
      {Value(2.5), "2.5", true, 2},  // half to even
      {Value(3.5), "3.5", true, 4},
      {Value("   2"), "   2", true, 2},  // a right-aligned quantity
      {Value(" 12 "), " 12 ", true, 12},
      {Value("1.5"), "1.5", true, 2},
      {Value(""), "", false, 0},
      {Value("abc"), "abc", false, 0},
      {Value("1,280"), "1,280", false, 0},
      {Value("該当部番ナシ"), "該当部番ナシ", false, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.value.ToDisplay());
    core::Result<std::string> t = c.value.AsText();
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value(), c.text);
    core::Result<std::int64_t> i = c.value.AsInteger();
    EXPECT_EQ(i.ok(), c.integer_ok);
    if (c.integer_ok) {
      EXPECT_EQ(i.value(), c.integer);
    } else {
      EXPECT_EQ(i.status().code(), kErrTypeMismatch);
    }
  }
}

TEST(ValueTest, EveryNumberTypeConverts) {
  EXPECT_TRUE(Value(std::size_t{150}).IsInteger());
  EXPECT_EQ(Value(151LL).AsInteger().value(), 151);
  EXPECT_TRUE(Value(2.5f).IsReal());
  // Checked at compile time: a bool would otherwise convert to a number unnoticed.
  static_assert(!std::is_constructible_v<Value, bool>);
}

TEST(ValueTest, NullIsNotTheEmptyText) {
  Value null;
  Value empty("");
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_NE(null, empty);
  // Typed reads of Null fail with a code of their own, apart from the type mismatch that
  // unreadable text gives; only ToDisplay shows Null as empty.
  EXPECT_EQ(null.AsText().status().code(), kErrInvalidUseOfNull);
  EXPECT_EQ(null.AsInteger().status().code(), kErrInvalidUseOfNull);
  EXPECT_EQ(null.AsDouble().status().code(), kErrInvalidUseOfNull);
  EXPECT_EQ(null.ToDisplay(), "");
  EXPECT_EQ(empty.AsText().value(), "");
}

}  // namespace
}  // namespace workdb
