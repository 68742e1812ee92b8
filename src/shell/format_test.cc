/*
 * Checks, character by character, how single-precision numbers become text and how typed text
 * becomes numbers and answers. Most tests walk a table of cases and stream the input into the
 * check, so a failing row names itself while the rest still run. The groups build on each other:
 * the template cases round the digits that the free format shows and fall back on that format when
 * a field is too small, and the parser must read free-format text back to the same value. Only
 * PrintTemplate carries state from call to call, so its steps depend on their order.
 */
#include "shell/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace korvale {
namespace {

// `expected` counts the blanks too: one column for the sign, blank or minus, and one blank after
// the number.
struct FreeCase {
  Single input;
  const char* expected;
};

// Negative zero loses its sign here. Singles just below 2^52 lie 2^28 apart, which makes the
// largest one 4503599627370496 - 268435456 = 4503599358935040.
TEST(FormatFree, WholeNumbersInFull) {
  const FreeCase cases[] = {
      {0, " 0 "},
      {-0.0f, " 0 "},
      {25, " 25 "},
      {-3, "-3 "},
      {250, " 250 "},
      {1e10f, " 10000000000 "},
      // The largest single below 2^52 is still whole and written out.
      {std::nextafter(0x1p52f, 0.0f), " 4503599358935040 "},
      {-std::nextafter(0x1p52f, 0.0f), "-4503599358935040 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFree(c.input), c.expected) << c.input;
}

// Sixteen significant digits are kept and trailing zeros dropped: -0.3f is stored as
// -0.3000000119209289550..., which rounds to .3000000119209290 and prints without the last zero.
// No zero stands before the point.
TEST(FormatFree, FractionsShowTheStoredValue) {
  const FreeCase cases[] = {
      {0.5f, " .5 "},
      {-2.25f, "-2.25 "},
      {12.3f, " 12.30000019073486 "},
      {0.1f, " .1000000014901161 "},
      {-0.3f, "-.300000011920929 "},
      {8388607.5f, " 8388607.5 "},
      {0.995f, " .9950000047683716 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFree(c.input), c.expected) << c.input;
}

// The lower limit is the single nearest 0.1, which still prints with a point; its neighbour below
// already takes an exponent. The exponent has a sign and three digits.
TEST(FormatFree, ExponentFormBelowTenthAndFrom2To52) {
  const FreeCase cases[] = {
      {0.05f, " 5.000000074505806E-002 "},
      {0.0625f, " 6.25E-002 "},
      {-0.0625f, "-6.25E-002 "},
      {0.01f, " 9.999999776482582E-003 "},
      // Just below the single nearest 0.1.
      {std::nextafter(0.1f, 0.0f), " 9.999999403953552E-002 "},
      {0x1p52f, " 4.503599627370496E+015 "},
      {-0x1p52f, "-4.503599627370496E+015 "},
      // The single nearest 1E20 is 100000002004087734272, not 1E20.
      {1e20f, " 1.000000020040877E+020 "},
      {0x1p60f, " 1.152921504606847E+018 "},
      {FLT_MAX, " 3.402823466385289E+038 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298464324817E-045 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFree(c.input), c.expected) << c.input;
}

TEST(FormatFree, NonFiniteValuesDoNotCrash) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(FormatFree(inf), " INF ");
  EXPECT_EQ(FormatFree(-inf), "-INF ");
  EXPECT_EQ(FormatFree(std::nanf("")), " NAN ");
  // Infinity fits no field, so it takes the overflow path: a percent sign, then the free format
  // without its leading blank.
  EXPECT_EQ(FormatTemplate("##.##", inf), "%INF ");
}

TEST(FormatFree, AppendKeepsWhatIsThere) {
  std::string out = "X";
  AppendFree(out, 7);
  AppendFree(out, 0.5f);
  // The two blanks in the middle are the one that ends 7 and the sign column of .5.
  EXPECT_EQ(out, "X 7  .5 ");
}

struct TemplateCase {
  const char* tmpl;
  Single input;
  const char* expected;
};

// Halves go away from zero, not to even: 12.5 gives 13 and 0.0625 gives 0.063. Digits past the
// sixteenth are zeros, hence 1e20f ends in 7700000 and not in its exact 7734272. A minus sign
// stays even when the digits round to zero.
TEST(FormatTemplate, RoundsHalfUpOnFreeDigits) {
  const TemplateCase cases[] = {
      {"##.##", 2.675f, " 2.67"},  // the stored value is 2.674999952...
      {"##.##", 0.5f, " 0.50"},
      {"##.##", -0.3f, "-0.30"},
      {"##.##", 0, " 0.00"},
      {"####", 12.5f, "  13"},
      {"####", -12, " -12"},
      {"#.##", 0.995f, "1.00"},  // carry into the integer digit
      {"##.##", 9.996f, "10.00"},
      {"###.#", 0.05f, "  0.1"},  // exponent moved into the digits
      {"#.###", 0.0625f, "0.063"},
      {"##.", 12.4f, "12."},
      {"##", 0.4f, " 0"},
      {"#####################", 1e20f, "100000002004087700000"},
      {"##.##", -0.001f, "-0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTemplate(c.tmpl, c.input), c.expected) << c.tmpl << " " << c.input;
  }
}

// The width is judged after rounding: 999.5 becomes 1000 and no longer fits three positions, yet
// the fallback prints the unrounded value. 99.996f is stored as 99.996002197265625, a tie at
// sixteen digits that the free format settles to the even 2, unlike the half-up rounding of
// fields.
TEST(FormatTemplate, OverflowGivesPercentAndFreeFormat) {
  const TemplateCase cases[] = {
      {"##.##", 99.996f, "%99.99600219726562 "},  // rounds up to three digits
      {"###", 5000, "%5000 "},
      {"###", 999.5f, "%999.5 "},
      {"###", -100, "%-100 "},
      {"#.##", -0.3f, "%-.300000011920929 "},  // "-0" needs two positions
      {"### X", 5000, "%5000  X"},             // the rest moves right
      {"#,###.##", 1234567, "%1234567 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTemplate(c.tmpl, c.input), c.expected) << c.tmpl << " " << c.input;
  }
}

// A comma in the field counts as a position, so "#,###" is five wide. 12345 fills all five, while
// 12,345 would need six and is printed without its comma.
TEST(FormatTemplate, CommaGroupsOnlyWhenItFits) {
  const TemplateCase cases[] = {
      {"#,###.##", 1234, "1,234.00"},
      {"#,###.##", 12345, "12345.00"},   // digits fit, commas do not
      {"#,###.##", -1234, "-1234.00"},   // the sign leaves no room for the comma
      {"##,###", -1234, "-1,234"},
      {"#,###.##", 999.999f, "1,000.00"},  // grouping after the carry
      {"#,###,###.##", 1234567, "1,234,567.00"},
      {"#,###", 12, "   12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTemplate(c.tmpl, c.input), c.expected) << c.tmpl << " " << c.input;
  }
}

// With no position before the point, the zero there is left out instead of counting as an
// overflow.
TEST(FormatTemplate, FractionOnlyFields) {
  const TemplateCase cases[] = {
      {".##", 0.5f, ".50"},
      {".##", 0, ".00"},
      {".##", 0.004f, ".00"},
      {".##", 0.996f, "%.9959999918937683 "},  // the carry needs an integer position
      {".##", -0.3f, "%-.300000011920929 "},   // so does the minus sign
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTemplate(c.tmpl, c.input), c.expected) << c.tmpl << " " << c.input;
  }
}

// A lone "-" or "." is a field with no room for a digit, so even zero overflows, and the character
// itself is replaced by the output.
TEST(FormatTemplate, FieldWithoutPositionsAlwaysOverflows) {
  const TemplateCase cases[] = {
      {"A-B", 1, "A%1 B"},
      {"A-B", 0, "A%0 B"},
      {"A-B", 0.3f, "A%.300000011920929 B"},
      {"A.B", -2, "A%-2 B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTemplate(c.tmpl, c.input), c.expected) << c.tmpl << " " << c.input;
  }
}

// A call gives one field and the literals after it; the first field also brings the literals
// before it. "#," is two positions wide, which is why 1 prints as " 1" between A and B.
TEST(PrintTemplate, PositionMovesFromFieldToFieldAndBack) {
  PrintTemplate t("          A#,B#       ####     ####.###     ####.####");
  const std::vector<std::pair<Single, std::string>> steps = {
      {1, "          A 1B"},
      {2, "2       "},
      {3, "   3     "},
      {4.5f, "   4.500     "},
      {6.25f, "   6.2500"},
      {7, "          A 7B"},  // back to the beginning, leading literals again
  };
  for (const auto& [x, expected] : steps) EXPECT_EQ(t.Next(x), expected) << x;
}

TEST(PrintTemplate, TrailingAndLeadingLiterals) {
  PrintTemplate t("MEAN ##.## OF ###");
  EXPECT_EQ(t.Next(2.5f), "MEAN  2.50 OF ");
  EXPECT_EQ(t.Next(40), " 40");
  EXPECT_EQ(t.Next(1), "MEAN  1.00 OF ");
  std::string out = ">";
  // AppendNext moves the same position as Next: three calls have gone before, so this one meets
  // "###" and 5000 overflows it.
  t.AppendNext(out, 5000);
  EXPECT_EQ(out, ">%5000 ");
}

TEST(PrintTemplate, TemplateWithoutFieldGivesItsText) {
  PrintTemplate t("NO FIELDS HERE");
  EXPECT_EQ(t.Next(1), "NO FIELDS HERE");
  EXPECT_EQ(t.Next(2), "NO FIELDS HERE");
  EXPECT_EQ(PrintTemplate("").Next(3), "");
}

struct ParseCase {
  const char* input;
  Single value;
  bool found;
  const char* rest;
};

// The rest begins after the number, the blanks behind it and at most one comma; blanks after that
// comma stay, as "5 , 6" shows. An exponent letter without digits is still consumed (1EX leaves
// X), and so is a lone sign, though no number is found.
TEST(ParseNumber, ReadsUpToTheFirstUnfitCharacter) {
  const ParseCase cases[] = {
      {"12ABC", 12, true, "ABC"},
      {"ABC", 0, false, "ABC"},
      {"", 0, false, ""},
      {"-", 0, false, ""},
      {"1.5E2", 150, true, ""},
      {"1.5d2", 150, true, ""},
      {"2.5e-1", 0.25f, true, ""},
      {"1D+3", 1000, true, ""},
      {"1EX", 1, true, "X"},
      {"E5", 0, false, "E5"},
      {"3,4", 3, true, "4"},
      {" \t 7 8", 7, true, "8"},
      {"5 , 6", 5, true, " 6"},
      {"5,,6", 5, true, ",6"},
      {"1.2.3", 1.2f, true, ".3"},
      {"+4", 4, true, ""},
      {".5", 0.5f, true, ""},
      {"5.", 5, true, ""},
      {"-0", 0, true, ""},
      {"000000.000123", 0.000123f, true, ""},
      {"  -.300000011920929 ", -0.3f, true, ""},
  };
  for (const auto& c : cases) {
    ParsedNumber p = ParseNumber(c.input);
    // Compared exactly, since correct rounding is the point; zero and negative zero count as
    // equal.
    EXPECT_EQ(p.value, c.value) << c.input;
    EXPECT_EQ(p.found, c.found) << c.input;
    EXPECT_EQ(p.rest, c.rest) << c.input;
  }
}

// 16777217 is 2^24 + 1, halfway between two singles. Going through a double would lose the late 1
// in the longer case and round down to 16777216. Exponents of twenty digits exceed 64 bits, so
// they must saturate, not wrap.
TEST(ParseNumber, RoundsCorrectlyAndSaturates) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const ParseCase cases[] = {
      {"0.1", 0.1f, true, ""},
      {"16777217", 16777216, true, ""},  // a tie goes to the even single
      {"16777217.0000000000000000000001", 16777218, true, ""},
      {"3.4028235E38", FLT_MAX, true, ""},
      {"3.5E38", FLT_MAX, true, ""},
      {"1E39", FLT_MAX, true, ""},
      {"-1E39", -FLT_MAX, true, ""},
      {"1E99999999999999999999", FLT_MAX, true, ""},
      {"1.4E-45", tiny, true, ""},
      {"1E-50", 0, true, ""},
      {"-1E-99999999999999999999", 0, true, ""},
  };
  for (const auto& c : cases) {
    ParsedNumber p = ParseNumber(c.input);
    EXPECT_EQ(p.value, c.value) << c.input;
    EXPECT_EQ(p.found, c.found) << c.input;
  }
}

TEST(ParseNumber, LongDigitStringsStillRoundCorrectly) {
  // 16777217 followed by many zeros is an exact tie; one late digit tips it.
  std::string tie = "16777217." + std::string(300, '0');
  EXPECT_EQ(ParseNumber(tie).value, 16777216);
  EXPECT_EQ(ParseNumber(tie + "1").value, 16777218);
  // Four hundred nines and, below, 1E-401 lie outside even a double's range; they must still end
  // at FLT_MAX and zero.
  std::string big = std::string(400, '9');
  EXPECT_EQ(ParseNumber(big).value, FLT_MAX);
  EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1").value, 0);
}

TEST(ParseNumber, ReadsBackEveryFreeFormat) {
  const Single values[] = {0.1f, -0.3f, 12.3f, 0.05f, 1e20f, FLT_MAX, 2.675f, 1e-30f,
                           std::numeric_limits<float>::denorm_min(), 4503599358935040.0f};
  for (Single x : values) EXPECT_EQ(ParseNumber(FormatFree(x)).value, x) << FormatFree(x);
}

// The loop samples bit patterns from zero up to, but not including, infinity: about 53,000 values,
// each tried with both signs.
TEST(ParseNumber, FreeFormatOfAnySingleReadsBackExactly) {
  // Sixteen digits are more than a single needs, so every layout of the
  // free format (whole, point, both exponent forms) must give the value back.
  for (uint32_t bits = 0; bits < 0x7f800000u; bits += 40009u) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    for (Single v : {x, -x}) {
      std::string text = FormatFree(v);
      // ASSERT stops at the first failure, which keeps one mistake from printing thousands of
      // lines.
      ASSERT_EQ(ParseNumber(text).value, v) << text;
      ASSERT_EQ(text.back(), ' ');
      // The longest layout is a sign, seventeen characters of digits and point, five of exponent
      // and the closing blank: 1 + 17 + 5 + 1 = 24.
      ASSERT_LE(text.size(), 24u) << text;
    }
  }
}

struct TextCase {
  const char* input;
  const char* expected;
};

// Leading blanks are skipped and trailing ones kept. A closing quote ends the answer, so the B in
// the fifth case is dropped.
TEST(TextAnswer, CommaEndsUnlessQuoted) {
  const TextCase cases[] = {
      {"SMITH, JOHN", "SMITH"},
      {"\"SMITH, JOHN\"", "SMITH, JOHN"},
      {"   ABC  ", "ABC  "},
      {"\"OPEN TO THE END", "OPEN TO THE END"},
      {"  \"A\"B", "A"},
      {",X", ""},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextAnswer(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace korvale
