/*
 * Pins down the text, number, pattern and clock functions of text::vb by comparing their results
 * with fixed expectations. Most tests walk a table of inputs and wanted results and print the
 * input on a mismatch, so a new rule is usually one more row. Cases that do not fit a table, such
 * as one-way case mappings or text with a NUL inside, follow it as single checks. The pattern
 * tests share one Format name, whose overloads take a number, a text or a point in time. The last
 * test replaces the program-wide clock, so its fixture has to put that back.
 */
#include "platform/text/vb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/local_time.h"

namespace text::vb {
namespace {

TEST(VbCharsTest, CountCharactersNotBytes) {
  struct Case {
    const char* s;
    std::size_t len;
  };
  // The stray byte in "A\377B" is written in octal because an octal escape ends after three
  // digits; in "\xFFB" the B would be read as one more hex digit.
  const std::vector<Case> cases = {
      {"", 0},
      {"ABC", 3},
      {"ｶﾞｿﾘﾝ", 5},  // half-width katakana: one each
      {"部品A", 3},
      {"a😀b", 3},
      {"A\377B", 3},        // a stray byte counts as one
      {"\xE9\x83", 2},      // so does each byte of a cut sequence,
      {"\xC1\x8B", 2},      // of an overlong form
      {"\xED\xA0\x80", 3},  // and of a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Len(c.s), c.len) << c.s;
}

TEST(VbCharsTest, LeftRightMid) {
  // Some rows below keep s.c_str() as the wanted text, so s must outlive the table and stay
  // unchanged while it is in use.
  const std::string s = "部品ABｶﾅ";  // 6 characters
  struct Case {
    std::string got;
    const char* want;
  };
  // Positions count from 1, and a count past the end is cut to what is there: Mid(s, 5, 99) starts
  // at the fifth of six characters and gives the last two. A start past the end, 7 or 99 here,
  // gives an empty text and not an error.
  const std::vector<Case> cases = {
      {Left(s, 0), ""},          {Left(s, 3), "部品A"},  {Left(s, 99), s.c_str()},
      {Right(s, 0), ""},         {Right(s, 2), "ｶﾅ"},    {Right(s, 6), s.c_str()},
      {Right(s, 99), s.c_str()}, {Mid(s, 1), s.c_str()}, {Mid(s, 2), "品ABｶﾅ"},
      {Mid(s, 6), "ﾅ"},          {Mid(s, 7), ""},        {Mid(s, 99), ""},
      {Mid(s, 2, 2), "品A"},     {Mid(s, 5, 99), "ｶﾅ"},  {Mid(s, 3, 0), ""},
      {Mid(s, 7, 1), ""},        {Left("a😀b", 2), "a😀"}, {Mid("a😀b", 2, 1), "😀"},
  };
  // A row holds the result and not the call that made it, so the row's index is what identifies a
  // failure.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
}

TEST(VbCharsTest, TrimRemovesOnlyAsciiBlanks) {
  struct Case {
    const char* s;
    const char* ltrim;
    const char* rtrim;
    const char* trim;
  };
  const std::vector<Case> cases = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  ab c  ", "ab c  ", "  ab c", "ab c"},
      {"\tx\t", "\tx\t", "\tx\t", "\tx\t"},              // tabs stay
      {"　部品　", "　部品　", "　部品　", "　部品　"},  // so does the full-width blank
      {" ｶﾅ ", "ｶﾅ ", " ｶﾅ", "ｶﾅ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LTrim(c.s), c.ltrim) << '[' << c.s << ']';
    EXPECT_EQ(RTrim(c.s), c.rtrim) << '[' << c.s << ']';
    EXPECT_EQ(Trim(c.s), c.trim) << '[' << c.s << ']';
  }
}

TEST(VbCharsTest, CaseChangesTheCasedLettersOfTheCodePage) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  const std::vector<Case> cases = {
      {"c:\\usr\\vorn\\uoe.exe", "C:\\USR\\VORN\\UOE.EXE"},
      {"ａｂｃｚ", "ＡＢＣＺ"},
      {"αβω", "ΑΒΩ"},
      {"аяё", "АЯЁ"},
      {"123-", "123-"},
  };
  // Each row is checked in both directions, so only letters that map back to themselves belong in
  // the table; one-way mappings are checked separately below.
  for (const auto& c : cases) {
    EXPECT_EQ(UCase(c.lower), c.upper) << c.lower;
    EXPECT_EQ(LCase(c.upper), c.lower) << c.upper;
  }
  // Kana, kanji and stray bytes stay as they are.
  EXPECT_EQ(UCase("ｶﾞｿﾘﾝ部品ぁァ"), "ｶﾞｿﾘﾝ部品ぁァ");
  EXPECT_EQ(UCase("\xC1\x8B"), "\xC1\x8B");  // an overlong "K" is two stray bytes, not a letter
  // The literal is split because a hex escape takes in every hex digit that follows, and "\xFFb"
  // would swallow the b.
  EXPECT_EQ(UCase("a\xFF"
                  "b"),
            "A\xFF"
            "B");
  // Final sigma is a one-way mapping: its capital is Σ, but Σ in lower case is the ordinary σ, so
  // the pair cannot stand in the table above.
  EXPECT_EQ(UCase("ς"), "Σ");
  EXPECT_EQ(LCase("Σ"), "σ");
}

TEST(VbCharsTest, InStrFindsCharacterPositions) {
  struct Case {
    std::size_t start;
    const char* s1;
    const char* s2;
    Compare compare;
    std::size_t want;
  };
  // The result is a position in the whole of s1, not one relative to start: from 4, the second "c"
  // of "abcabc" is 6. Zero means not found. An empty s2 is found at start itself as long as start
  // lies inside s1, so "abc" gives 3 for start 3 but 0 for start 4, and an empty s1 gives 0.
  const std::vector<Case> cases = {
      {1, "abcabc", "c", Compare::kBinary, 3},
      {4, "abcabc", "c", Compare::kBinary, 6},
      {7, "abcabc", "c", Compare::kBinary, 0},
      {1, "abcabc", "x", Compare::kBinary, 0},
      {1, "abcabc", "C", Compare::kBinary, 0},
      {1, "abcabc", "C", Compare::kText, 3},
      {1, "C:\\Usr\\Vorn", "USR\\VORN", Compare::kText, 4},
      {1, "部品ｶﾅ番号", "番", Compare::kBinary, 5},  // characters, not bytes
      {2, "ｶﾅｶﾅ", "ｶ", Compare::kBinary, 3},
      {1, "ａｂ部", "Ｂ", Compare::kText, 2},
      {1, "abc", "", Compare::kBinary, 1},
      {3, "abc", "", Compare::kBinary, 3},
      {4, "abc", "", Compare::kBinary, 0},
      {1, "", "", Compare::kBinary, 0},
      {1, "", "a", Compare::kBinary, 0},
      {1, "ab", "abc", Compare::kBinary, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStr(c.start, c.s1, c.s2, c.compare), c.want)
        << c.start << " [" << c.s1 << "] [" << c.s2 << "]";
  }
  EXPECT_EQ(InStr("abc\0def", std::string_view("\0", 1)), 0u);  // literal stops at the NUL
  // With its length given, the view holds all seven characters and the NUL is searched for like
  // any other, found after "abc" at 4.
  EXPECT_EQ(InStr(std::string_view("abc\0def", 7), std::string_view("\0", 1)), 4u);
}

TEST(VbNumberTest, ValReadsTheLeadingNumber) {
  struct Case {
    const char* s;
    double want;
  };
  // Blanks, tabs and line ends are skipped even between digits, so "\t-4\n2" reads as -42. Reading
  // stops at the first character that cannot continue the number, which makes "1,234" just 1. An
  // exponent may be written with E or D, and one without digits is dropped: "1e+" is 1. Text with
  // no number gives 0, so a caller cannot tell it from a real zero.
  const std::vector<Case> cases = {
      {"", 0},          {"abc", 0},  {"12", 12},    {"  12  ", 12}, {"1 2 3", 123},
      {"\t-4\n2", -42}, {"+7", 7},   {"12abc", 12}, {"1,234", 1},   {"3.25x", 3.25},
      {".5", 0.5},      {"5.", 5},   {"1e3", 1000}, {"2D2", 200},   {"1E-2", 0.01},
      {"1e", 1},        {"1e+", 1},  {"-", 0},      {"-.", 0},      {"0660", 660},
      {"S63", 0},       {"１２", 0},  // full-width digits are not digits here
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.s), c.want) << '[' << c.s << ']';
  // The value is beyond the range of a double; Val reports no error but returns infinity, which
  // callers have to expect.
  EXPECT_TRUE(std::isinf(Val("1e999")));
}

TEST(VbNumberTest, IsNumeric) {
  // Commas are accepted after a digit without regard to groups of three, so "12,34" and "1," pass.
  // Blanks are allowed only around the number.
  const std::vector<const char*> numeric = {
      "0",     "123", "  123  ", "-5", "+5",      "1,234", "1,234,567.5",
      "12,34", "1,",  ".5",      "5.", "0001200", "-0.25",
  };
  // This is stricter than Val: "12a", "1 2", "\t5" and "1e5" are refused here although Val reads a
  // number from each of them.
  const std::vector<const char*> not_numeric = {
      "",    "   ", "abc", "12a", "1.2.3", ",123",   ".",    "-",      "+",
      "- 5", "1 2", "\t5", "5-",  "1e5",   "１２３", "0x10", "12345A",
  };
  for (const char* s : numeric) EXPECT_TRUE(IsNumeric(s)) << '[' << s << ']';
  for (const char* s : not_numeric) EXPECT_FALSE(IsNumeric(s)) << '[' << s << ']';
}

TEST(VbNumberTest, CIntAndCLngRoundHalvesToEven) {
  struct Case {
    const char* s;
    int code;  // 0: converts to `value`
    long value;
  };
  // The range is checked after rounding. "32767.5" lies between 32767 and the even 32768, goes to
  // 32768 and overflows, while "-32768.5" goes to the even -32768 and still fits. Text that is not
  // a number, the empty one included, is a type mismatch and not zero.
  const std::vector<Case> cint = {
      {"12", 0, 12},
      {" -12 ", 0, -12},
      {"2.5", 0, 2},
      {"3.5", 0, 4},
      {"-2.5", 0, -2},
      {"2.51", 0, 3},
      {"0.5", 0, 0},
      {"1,234", 0, 1234},
      {"32767", 0, 32767},
      {"32767.5", kOverflow, 0},
      {"-32768.5", 0, -32768},
      {"-32769", kOverflow, 0},
      {"40000", kOverflow, 0},
      {"", kTypeMismatch, 0},
      {"  ", kTypeMismatch, 0},
      {"abc", kTypeMismatch, 0},
      {"12a", kTypeMismatch, 0},
  };
  for (const auto& c : cint) {
    const auto r = CInt(c.s);
    EXPECT_EQ(r.status().code(), c.code) << c.s;
    EXPECT_EQ(r.ok(), c.code == 0) << c.s;
    // A value is read only from a successful result; a failed one must carry a message instead.
    if (r.ok()) {
      EXPECT_EQ(r.value(), c.value) << c.s;
    } else {
      EXPECT_FALSE(r.status().message().empty()) << c.s;
    }
  }
  const std::vector<Case> clng = {
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, -2147483648L},
      {"2147483648", kOverflow, 0},
      {"40000", 0, 40000},
      {"4.5", 0, 4},
      {"x", kTypeMismatch, 0},
  };
  for (const auto& c : clng) {
    const auto r = CLng(c.s);
    EXPECT_EQ(r.status().code(), c.code) << c.s;
    if (r.ok()) {
      EXPECT_EQ(r.value(), c.value) << c.s;
    }
  }
  EXPECT_EQ(CInt(1.5).value(), 2);
  EXPECT_EQ(CInt(-0.5).value(), 0);
  EXPECT_EQ(CInt(65536.0).status().code(), kOverflow);
  // NaN has no integer value, and converting it directly is undefined behaviour in C++, so it has
  // to be caught and reported as overflow.
  EXPECT_EQ(CInt(std::nan("")).status().code(), kOverflow);
  // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not fit an
  // int. The fraction .4 rounds away before the range check.
  EXPECT_EQ(CLng(-2147483648.4).value(), -2147483647 - 1);
  EXPECT_EQ(CLng(1e10).status().code(), kOverflow);
}

TEST(VbNumberTest, StrAndCStr) {
  struct Case {
    double value;
    const char* str;
    const char* cstr;
  };
  // Str keeps a place for the sign, blank when the number is not negative, and drops the zero
  // before the point; CStr does neither. Both write up to 15 significant digits, so
  // 123456789012345 stays plain while 1e15 turns to an exponent, as does 0.00001 at the small end.
  // Negative zero prints as zero.
  const std::vector<Case> cases = {
      {0, " 0", "0"},
      {-0.0, " 0", "0"},
      {123, " 123", "123"},
      {-5, "-5", "-5"},
      {2.5, " 2.5", "2.5"},
      {0.5, " .5", "0.5"},
      {-0.25, "-.25", "-0.25"},
      {123456789012345, " 123456789012345", "123456789012345"},
      {1e15, " 1E+15", "1E+15"},
      {0.0001, " .0001", "0.0001"},
      {0.00001, " 1E-05", "1E-05"},
      {1.0 / 3, " .333333333333333", "0.333333333333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str(c.value), c.str) << c.value;
    EXPECT_EQ(CStr(c.value), c.cstr) << c.value;
  }
}

TEST(VbFormatTest, NumberPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* want;
  };
  // Digits fill the places from the right: 1234567 in "000-0000" puts 4567 after the dash and 123
  // before it. A 0 place without a digit prints 0, a # place prints nothing, and a comma with no
  // digit before it disappears. Rounding comes first, so -0.4 under "####" becomes zero and leaves
  // neither digit nor sign. An empty pattern prints the number unrounded.
  const std::vector<Case> cases = {
      {123, "0000", "0123"},
      {12345, "0000", "12345"},
      {0, "0000", "0000"},
      {660, "###", "660"},
      {0, "###", ""},
      {5, "####", "5"},
      {0, "####", ""},
      {2.5, "####", "3"},  // halves away from zero, unlike CInt
      {-2.5, "####", "-3"},
      {0.4, "####", ""},
      {-0.4, "####", ""},
      {1200, "#######", "1200"},
      {123456789, "#########", "123456789"},
      {1234567890, "#########", "1234567890"},  // digits beyond the placeholders go in front
      {1200, "##,###,###", "1,200"},
      {1234567890, "##,###,###", "1,234,567,890"},
      {1234567, "#,###,###", "1,234,567"},
      {999, "#,###,###", "999"},
      {1234567, "#,###,###,###", "1,234,567"},
      {0, "#,###,###,###", ""},
      {-1234567, "#,###,###,###", "-1,234,567"},
      {123456789012, "###,###,###,###", "123,456,789,012"},
      {1000, "#,###", "1,000"},
      {1234.5, "#,###", "1,235"},
      {5, "#,##0", "5"},
      {0, "#,##0", "0"},
      {7, "¥#,###円", "¥7円"},  // literals stay where they stand
      {1234567, "000-0000", "123-4567"},
      {-5, "0000", "-0005"},
      {12, "", "12"},
      {2.5, "", "2.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.value, c.pattern), c.want) << c.value << " \"" << c.pattern << '"';
  }
}

TEST(VbFormatTest, TextThroughNumberPatterns) {
  struct Case {
    const char* s;
    const char* pattern;
    const char* want;
  };
  // Text that reads as a number is formatted by its value, so leading zeros and commas in the
  // input are lost: "0001200" becomes "1,200". Other text comes back unchanged, and so does the
  // empty text, which gives "" under "0000" where the number 0 gives "0000".
  const std::vector<Case> cases = {
      {"123", "0000", "0123"},
      {" 12", "0000", "0012"},
      {"12A", "0000", "12A"},
      {"", "0000", ""},
      {"0660", "###", "660"},
      {"0", "###", ""},
      {"ABC", "###", "ABC"},
      {"0001200", "#,###,###,###", "1,200"},
      {"0000000", "#,###,###,###", ""},
      {"1,200", "#########", "1200"},
      {"1,234,567", "#######", "1234567"},
      {"2.5", "####", "3"},
      {"", "####", ""},
      {"3", "####", "3"},
      {"x", "", "x"},
      {"123", "YYYY", "123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(std::string_view(c.s), c.pattern), c.want)
        << '[' << c.s << "] \"" << c.pattern << '"';
  }
}

TEST(VbFormatTest, CharacterPatterns) {
  struct Case {
    const char* s;
    const char* pattern;
    const char* want;
  };
  // An @ place without a character prints a blank, an & place prints nothing. With a leading ! the
  // eleven characters of "12345678901" fill 5, 5 and 1 places from the left; without it "abcdef"
  // fills "@@-@@" from the right as cd-ef, and ab goes in front.
  const std::vector<Case> cases = {
      {"123456789012", "!&&&&&-&&&&&-&&", "12345-67890-12"},
      {"1234567890123", "!&&&&&-&&&&&-&&", "12345-67890-123"},  // the rest comes at the end
      {"12345678901", "!&&&&&-&&&&&-&&", "12345-67890-1"},
      {"1234567", "!&&&&&-&&&&&", "12345-67"},
      {"1234567890", "!&&&&&-&&&&&", "12345-67890"},
      {"ｱｲｳｴｵｶｷ", "!&&&&&-&&&&&", "ｱｲｳｴｵ-ｶｷ"},
      {"abc", "@@@@@", "  abc"},   // filled from the right
      {"abc", "!@@@@@", "abc  "},  // from the left
      {"abc", "&&&&&", "abc"},
      {"abcdef", "@@-@@", "abcd-ef"},  // characters left over go in front
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(std::string_view(c.s), c.pattern), c.want)
        << '[' << c.s << "] \"" << c.pattern << '"';
  }
  // A number meets a character pattern as its plain digits, "1234567", without the blank that Str
  // would put before them.
  EXPECT_EQ(Format(1234567.0, "!&&&&&-&&&&&"), "12345-67");
}

// A point in time given in local time, so the expectations hold in any time zone.
using testsupport::LocalTime;

TEST(VbFormatTest, DatePatterns) {
  // Month 3 and minute 7 differ, so a pattern that mixes them up shows in the result, and the 900
  // milliseconds would turn second 9 into 10 if the time were rounded.
  const core::TimePoint when = LocalTime(2026, 3, 5, 14, 7, 9) + std::chrono::milliseconds(900);
  const core::TimePoint morning = LocalTime(2009, 11, 25, 8, 30, 0);
  struct Case {
    core::TimePoint when;
    const char* pattern;
    const char* want;
  };
  // A doubled letter pads to two digits and a single one does not: "m/d h:n:s" gives 3/5 14:7:9.
  // The letter n is the minute wherever it stands, while m is the month unless it follows an hour.
  const std::vector<Case> cases = {
      {when, "YYYY/MM/DD", "2026/03/05"},
      {when, "yyyy/mm/dd", "2026/03/05"},
      {when, "yy/mm/dd", "26/03/05"},
      {when, "yy-mm-dd", "26-03-05"},
      {when, "YYYYMMDD", "20260305"},
      {when, "HH:MM", "14:07"},  // an m after an hour is the minute
      {when, "hh:mm", "14:07"},
      {morning, "hh:mm", "08:30"},
      {when, "YYYY/MM/DD HH:MM:SS", "2026/03/05 14:07:09"},  // seconds are cut, not rounded
      {when, "hh:nn", "14:07"},
      {when, "m/d h:n:s", "3/5 14:7:9"},
      {when, "mm", "03"},
      {morning, "dd日", "25日"},
      {when, "yyy", "yyy"},  // unknown runs are copied
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.when, c.pattern), c.want) << c.pattern;
}

class VbClockTest : public ::testing::Test {
 protected:
  // The clock is shared by the whole process. GoogleTest runs this even after a failed assertion,
  // so a fixed time does not leak into the tests that follow.
  void TearDown() override { core::SetClock(nullptr); }
};

TEST_F(VbClockTest, NowDateAndTimeReadTheProgramClock) {
  const core::TimePoint fixed =
      LocalTime(2026, 12, 31, 23, 59, 58) + std::chrono::milliseconds(750);
  core::SetClock([fixed] { return fixed; });

  // The 750 milliseconds are cut off; rounding would give 23:59:59.
  EXPECT_EQ(Now(), LocalTime(2026, 12, 31, 23, 59, 58));  // whole seconds
  EXPECT_EQ(Date(), LocalTime(2026, 12, 31, 0, 0, 0));
  EXPECT_EQ(Format(Date(), "YYYY/MM/DD HH:MM:SS"), "2026/12/31 00:00:00");
  // Only the hour and minute of Time() are checked, so nothing here fixes which day it carries.
  EXPECT_EQ(Format(Time(), "HH:MM"), "23:59");
  EXPECT_EQ(Format(Now(), "yy/mm/dd hh:mm"), "26/12/31 23:59");

  // Moving the clock past midnight into a new year shows that Date() reads it at each call and
  // does not keep the day it gave before.
  core::SetClock([] { return LocalTime(2027, 1, 1, 0, 0, 1); });
  EXPECT_EQ(Format(Date(), "YYYY/MM/DD"), "2027/01/01");
}

}  // namespace
}  // namespace text::vb
