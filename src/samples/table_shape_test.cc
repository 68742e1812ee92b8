/*
 * Checks the judging of table cells, of table layout and of the head read from a file against
 * expected results, mostly in lists of cases run through one loop. Cells go through JudgeCell,
 * once against fixed answers and once against ParseNumber over more than a million generated
 * decimals, so that its short cut and its full reading cannot drift apart. Layouts go through
 * JudgeTableShape: small helpers build the TableShape expected, and ExpectSameShape compares the
 * two field by field. Only the last test writes files; the others work on text in memory. Each
 * test builds its own data, so their order does not matter.
 */
#include "samples/table_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shell/format.h"
#include "testing/scratch_folder.h"

namespace korvale {
namespace {

using namespace test_support;

// One cell, the decimal mark it is read with and the kind it must be judged to. `value` counts
// only for kNumber, so the other cases leave it out and it stays 0.
struct CellCase {
  const char* cell;
  char mark;
  CellValue::Kind kind;
  Single value = 0;
};

TEST(TableShape, ACellIsANumberOnlyAsASpreadsheetWritesIt) {
  // Both ways through JudgeCell are taken here. "3,68" with a comma is a plain decimal: mantissa
  // 368, two digits of fraction, 368 / 100. " -2.5e-1 " loses its blanks, then PlainDecimal stops
  // at the e and gives nothing, so JudgeTrimmedCell reads it.
  const std::vector<CellCase> cases = {
      {"12", '.', CellValue::kNumber, 12},
      {" -2.5e-1 ", '.', CellValue::kNumber, -0.25f},
      {"+.5", '.', CellValue::kNumber, 0.5f},
      {"7.", '.', CellValue::kNumber, 7},
      {"1E3", '.', CellValue::kNumber, 1000},
      {"3,68", ',', CellValue::kNumber, 3.68f},
      {"", '.', CellValue::kEmpty},
      {"   ", ',', CellValue::kEmpty},
      {"NA", '.', CellValue::kMissing},
      {"NaN", ',', CellValue::kMissing},
      {"nan", '.', CellValue::kMissing},
      {".", '.', CellValue::kMissing},
      // The system's own number syntax is not a spreadsheet's.
      {"1e", '.', CellValue::kText},
      {"1d3", '.', CellValue::kText},
      {"1D3", '.', CellValue::kText},
      {"0x10", '.', CellValue::kText},
      {"12ABC", '.', CellValue::kText},
      {"inf", '.', CellValue::kText},
      // A mark of the other kind, thousands separators, two marks.
      {"1.234", ',', CellValue::kText},
      {"1,5", '.', CellValue::kText},
      {"1,234,567", '.', CellValue::kText},
      {"1.2.3", '.', CellValue::kText},
      {"- 5", '.', CellValue::kText},
      {"1E39", '.', CellValue::kTooLarge},
  };
  for (const CellCase& c : cases) {
    CellValue judged = JudgeCell(c.cell, c.mark);
    EXPECT_EQ(judged.kind, c.kind) << "'" << c.cell << "' with " << c.mark;
    if (c.kind == CellValue::kNumber) {
      EXPECT_EQ(judged.value, c.value) << c.cell;
    }
  }
}

// Every plain decimal a table may hold is judged to the very single that
// the system's full reading of numbers gives it (ParseNumber, the reading
// of typed answers): the short cut for short decimals must never round
// otherwise. Mantissas about 10^7 and 2^24, powers of ten to past 10^10,
// signs, leading zeros, either mark, random digits of every length, and
// digits past what 64 bits hold.
TEST(TableShape, APlainDecimalIsTheSingleTheFullReadingGives) {
  // The short cut takes mantissas up to 2^24 = 16777216 and leaves larger ones to the full
  // reading. The values around that bound test both sides of it: 16777217 is the first whole
  // number that a single cannot hold.
  std::vector<uint64_t> mantissas = {0,        1,        5,        9,        10,       99,
                                     100,      999999,   1000000,  9999999,  10000000, 10000001,
                                     16777215, 16777216, 16777217, 16777218, 16777219, 33554431,
                                     99999999, 100000000, 123456789, 4294967295, 4294967296};
  // A fixed seed gives the same mantissas in every run, so a failure can be repeated.
  std::mt19937_64 random(34);
  for (int n = 0; n < 4000; ++n) {
    // The length is drawn first, 1 to 10 digits, and then a number below that power of ten. Drawn
    // straight from below 10^10, nine in ten numbers would have ten digits and short cells would
    // hardly occur.
    const uint64_t digits = 1 + random() % 10;
    uint64_t bound = 1;
    for (uint64_t d = 0; d < digits; ++d) bound *= 10;
    mantissas.push_back(random() % bound);
  }
  // These overflow a 64-bit mantissa and wrap to something small: 2^64 + 1 becomes 1, and 2^64 *
  // 1000 becomes 0. The mantissa bound alone would let them through as 1 and 0; the limit of 19
  // digits is what sends them to the full reading.
  std::vector<std::string> all_digits = {"18446744073709551617", "18446744073709551616000",
                                         "36893488147419103233"};  // 2^64 + 1, 2^65 + 1
  for (const uint64_t m : mantissas) all_digits.push_back(std::to_string(m));
  size_t judged = 0;
  for (const std::string& digits : all_digits) {
    // The short cut takes at most 10 digits of fraction, so k from 11 to 13 tests the hand-over to
    // the full reading.
    for (size_t k = 0; k <= 13; ++k) {
      // The digits with a mark k from their right, zeros before them where
      // k passes them: "12.345", "0.00012", ".00012", "12345." for k = 0.
      std::string fraction = digits.size() >= k ? digits.substr(digits.size() - k)
                                                : std::string(k - digits.size(), '0') + digits;
      // Empty once the fraction takes all the digits. With the leads "" and "0" this gives both
      // ".5" and "0.5".
      std::string whole = digits.size() > k ? digits.substr(0, digits.size() - k) : "";
      for (const char* lead : {"", "0", "000"}) {
        for (const char* sign : {"", "+", "-"}) {
          for (const char mark : {'.', ','}) {
            // The inner parentheses are needed: `sign` and `lead` are both char pointers, which
            // cannot be added, so `lead` has to join the string `whole` first.
            std::vector<std::string> forms = {sign + (lead + whole) + mark + fraction};
            // Without a fraction the mark may be left out or may trail, so both "12" and "12." are
            // tried.
            if (k == 0) forms = {sign + (lead + whole), sign + (lead + whole) + mark};
            for (const std::string& cell : forms) {
              // ParseNumber is given a point whichever mark the cell is written with.
              std::string typed = cell;
              std::replace(typed.begin(), typed.end(), ',', '.');
              const ParsedNumber full = ParseNumber(typed);
              const CellValue fast = JudgeCell(cell, mark);
              ++judged;
              // Where the full reading finds no number there is no value to compare; the judgement
              // must then not claim a number either.
              if (!full.found) {
                EXPECT_NE(fast.kind, CellValue::kNumber) << cell;
                continue;
              }
              // ASSERT ends the test at the first difference, where EXPECT could print a million
              // lines for one rounding error.
              ASSERT_EQ(fast.kind, CellValue::kNumber) << cell;
              // Compared by bits because == holds 0 and -0 equal. Cells such as "-0" and "-.00"
              // are among the forms, and both readings must give them the same sign.
              ASSERT_EQ(std::bit_cast<uint32_t>(fast.value), std::bit_cast<uint32_t>(full.value))
                  << cell << ": " << fast.value << " where the full reading gives " << full.value;
            }
          }
        }
      }
    }
  }
  // Guards against loops that quietly run short. Each of the 4026 digit strings gives 15 forms
  // over the values of k (two for k = 0, one for each of the other 13), times 3 leads, 3 signs and
  // 2 marks: 270 cells each, 1,087,020 in all.
  EXPECT_GT(judged, 1000000u);
}

struct ShapeCase {
  const char* what;
  std::string first_rows;
  bool tab_named;
  TableShape shape;
};

// The expected shape of an ordinary table. `one_column` and `separator_line` stay false here; the
// two helpers below set them.
TableShape Shape(char separator, char mark, FirstRow first, size_t named = 0,
                 bool row_names = false, bool unnamed = false) {
  TableShape shape;
  shape.row_names_unnamed = unnamed;
  shape.separator = separator;
  shape.decimal_mark = mark;
  shape.first_row = first;
  shape.named_cells = named;
  shape.row_names = row_names;
  return shape;
}

// The separator is ';' although the text holds none: split so, a cell like 2,3 stays whole and its
// comma can be the decimal mark.
TableShape OneColumn(FirstRow first, size_t named) {
  TableShape shape = Shape(';', ',', first, named);
  shape.one_column = true;
  return shape;
}

TableShape SeparatorLine(char separator, char mark, FirstRow first, size_t named) {
  TableShape shape = Shape(separator, mark, first, named);
  shape.separator_line = true;
  return shape;
}

// A field added to TableShape goes unchecked until it gets a line here. EXPECT lets one case
// report every field that differs.
void ExpectSameShape(const TableShape& judged, const TableShape& expected, const char* what) {
  EXPECT_EQ(judged.separator, expected.separator) << what;
  EXPECT_EQ(judged.decimal_mark, expected.decimal_mark) << what;
  EXPECT_EQ(judged.one_column, expected.one_column) << what;
  EXPECT_EQ(judged.separator_line, expected.separator_line) << what;
  EXPECT_EQ(judged.first_row, expected.first_row) << what;
  EXPECT_EQ(judged.row_names, expected.row_names) << what;
  EXPECT_EQ(judged.row_names_unnamed, expected.row_names_unnamed) << what;
  EXPECT_EQ(judged.named_cells, expected.named_cells) << what;
}

TEST(TableShape, JudgesTheShapesSpreadsheetsAndRWrite) {
  // Three cases that turn on counts. "a;b,c;d" over "1,1,2" holds one comma, then two, and two
  // semicolons, then none, so the comma wins; two names over three cells make named_cells 3.
  // "a,b," has three cells of which two are filled, and the row below fills three, not four, so no
  // row names are seen. "Note" over "2,3;4" falls back to the comma, but the first row never
  // showed one, so two cells below one name do not count as row names.
  const std::vector<ShapeCase> cases = {
      {"R's write.csv: quoted names, the corner empty", "\"\",\"ctrl\",\"trt1\"\n\"1\",4.17,4.81\n",
       false, Shape(',', '.', FirstRow::kNames, 3, true)},
      {"R's write.table with tabs: the names one cell short", "\"ctrl\"\t\"trt1\"\n\"1\"\t4.17\t4.81\n",
       false, Shape('\t', '.', FirstRow::kNames, 3, true, true)},
      {"R's write.table of one column with tabs", "\"x\"\n\"1\"\t2.5\n", false,
       Shape('\t', '.', FirstRow::kNames, 2, true, true)},
      {"a German sheet of one column: BOM gone, CR LF read as LF", "Note\n2,3\n1,7\n3,0\n", false,
       OneColumn(FirstRow::kNames, 1)},
      {"one column of decimal commas without a name", "2,3\n1,7\n", false,
       Shape(',', '.', FirstRow::kInDoubt, 2)},
      {"one cell over rows of two cells is no single column", "Note\n2,3;4\n", false,
       Shape(',', '.', FirstRow::kNames, 1)},
      {"a TSV of decimal commas", "A\tB\n4,17\t4,81\n", true, Shape('\t', ',', FirstRow::kNames, 2)},
      {"a TSV with points and commas keeps points", "A\tB\n4.17\t4,81\n", true,
       Shape('\t', '.', FirstRow::kNames, 2)},
      {"a TSV of one column of decimal commas", "Note\n4,17\n", true,
       Shape('\t', ',', FirstRow::kNames, 1)},
      {"tabs in a file named .CSV", "A\tB\n1.5\t2\n", false, Shape('\t', '.', FirstRow::kNames, 2)},
      {"Excel's sep= line", "sep=;\nA;B\n1,5;2\n", false,
       SeparatorLine(';', ',', FirstRow::kNames, 2)},
      {"a sep= line names a comma", "SEP=,\n1,2\n", false,
       SeparatorLine(',', '.', FirstRow::kInDoubt, 2)},
      {"a semicolon file whose quoted header holds a comma", "\"Gewicht, kg\";\"Alter\"\n70,5;31\n",
       false, Shape(';', ',', FirstRow::kNames, 2)},
      {"semicolons and a comma: the most frequent", "A;B;C,D\n1;2;3\n", false,
       Shape(';', ',', FirstRow::kNames, 3)},
      {"a tab file whose names hold commas: the separator the rows share", "Weight, kg\tHeight, cm\n61.5\t170\n",
       false, Shape('\t', '.', FirstRow::kNames, 2)},
      {"a comma file whose names hold semicolons", "dose;mg,resp;pct\n1,2\n", false,
       Shape(',', '.', FirstRow::kNames, 2)},
      {"R's row names: the rows hold one separator more", "a;b,c;d\n1,1,2\n", false,
       Shape(',', '.', FirstRow::kNames, 3, true, true)},
      {"commas between thousands in a TSV are no decimal commas", "a\tb\n1,234\t5\n", true,
       Shape('\t', '.', FirstRow::kNames, 2)},
      {"a comma after a lone zero is a decimal mark", "a\tb\n0,125\t5\n", true,
       Shape('\t', ',', FirstRow::kNames, 2)},
      {"one column of thousands is no column of decimal commas", "Population\n\"1,234\"\n12\n",
       false, Shape(',', '.', FirstRow::kNames, 1)},
      {"an unnamed last column is no sign of row names", "a,b,\n1,2,3\n", false,
       Shape(',', '.', FirstRow::kNames, 2)},
      {"years as names are in doubt", "2019,2020,2021\n12,13,11\n", false,
       Shape(',', '.', FirstRow::kInDoubt, 3)},
      {"numbers beside an empty corner are in doubt", ",2019,2020\nA,1,2\n", false,
       Shape(',', '.', FirstRow::kInDoubt, 3, true)},
      {"a first row of missing values is data", "NA,,.\n1,2,3\n", false,
       Shape(',', '.', FirstRow::kData)},
      {"one cell of text is names", "1,B\n5,6\n", false, Shape(',', '.', FirstRow::kNames, 2)},
      {"trailing separators are no cells", "A,B,,\n1,2,,\n", false,
       Shape(',', '.', FirstRow::kNames, 2)},
      {"nothing at all", "", false, Shape(',', '.', FirstRow::kData)},
  };
  for (const ShapeCase& c : cases) {
    ExpectSameShape(JudgeTableShape(c.first_rows, c.tab_named), c.shape, c.what);
  }
}

TEST(TableShape, AFileHoldsATableWhenItsCountLineHoldsCells) {
  struct Case {
    const char* first_rows;
    bool table;
  };
  // A tab in the second line settles it before any separator is sought. "A;B" over "1,5;NA" is a
  // table because NA counts as missing, not as text; over "1.5;2" it is none, since 1.5 is text
  // where the comma is the decimal mark.
  const std::vector<Case> cases = {
      {"TITLE\n 3 \n 2 \n", false},                  // the system's own file
      {"T\n2 1,1\n-.3 ,7\n", false},                // fields of blanks and commas
      {"T\n2,1\n", false},                           // narrower than its first line
      {"READING, GROUP A\n2,1\n", true},             // as wide: a table
      {"ctrl\ttrt1\n4.17\t4.81\n", true},           // a tab is never a sample file's
      {"\"x\"\n\"1\"\t2.5\n", true},
      {"A;B\n1,5;NA\n", true},
      {"A;B\n1.5;2\n", false},                       // not numbers as semicolons write them
      {"A,B\nX,2\n", false},
      {"ONLY A TITLE\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsATable(c.first_rows), c.table) << c.first_rows;
}

TEST(TableShape, DescribesHowItReads) {
  EXPECT_EQ(DescribeReading(Shape(',', '.', FirstRow::kData)), "COMMA-SEPARATED");
  EXPECT_EQ(DescribeReading(Shape(';', ',', FirstRow::kData)), "SEMICOLON-SEPARATED, DECIMAL COMMA");
  EXPECT_EQ(DescribeReading(Shape('\t', '.', FirstRow::kData)), "TAB-SEPARATED");
  EXPECT_EQ(DescribeReading(Shape('\t', ',', FirstRow::kData)), "TAB-SEPARATED, DECIMAL COMMA");
  // This shape also has ';' and a decimal comma, so it would read as semicolon-separated if
  // `one_column` were not asked first.
  EXPECT_EQ(DescribeReading(OneColumn(FirstRow::kNames, 1)), "ONE COLUMN, DECIMAL COMMA");
}

TEST(TableShape, TheHeadIsTheFirstRowsWithoutTheMarkAndTheLineEnds) {
  CurrentScratchFolder dir;
  // The literal is split after \x1A because a hex escape takes every hex digit that follows, and
  // the 9 would become part of it. The lone CR must end a line just as CR LF does, and the 9
  // behind the Ctrl-Z must not appear.
  WriteFile("H.CSV", "\xEF\xBB\xBFNote\r\n2,3\r1,7\n\x1A" "9\n");
  EXPECT_EQ(ReadTableHead("H.CSV"), "Note\n2,3\n1,7\n");
  std::string many;
  // A hundred lines make only 290 bytes, so it is the limit on rows that cuts this head.
  for (int r = 0; r < 100; ++r) many += std::to_string(r) + "\n";
  WriteFile("M.CSV", many);
  const std::string head = ReadTableHead("M.CSV");
  EXPECT_EQ(std::count(head.begin(), head.end(), '\n'), static_cast<long>(kJudgedRows));
  WriteFile("L.CSV", std::string(200000, '7'));
  // One line of 200000 bytes is cut to 65536, and the LF that ends the line is added beyond the
  // limit, hence the one byte more.
  EXPECT_EQ(ReadTableHead("L.CSV").size(), kJudgedBytes + 1);
}

}  // namespace
}  // namespace korvale
