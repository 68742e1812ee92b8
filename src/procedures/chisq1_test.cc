/*
 * Checks the chi square arithmetic against hand-worked tables, then plays scripted keystrokes
 * through the whole dialogue and compares what reaches the screen. The arithmetic tests build a
 * table in memory with Table and pass it straight to TestIndependence. The dialogue tests make one
 * string of keys: RunKeys gives the banner key, size and cells, and the test adds spaces to answer
 * the report's pauses. Page breaks are part of the checked result, so a change to the row
 * arithmetic in PrintReport shows up here as different pages. When the keys run out Run returns
 * false, which the refused-size tests use to stop at the first cell prompt.
 */
#include "procedures/chisq1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"
#include "testing/test_system.h"
#include "testing/wide_near.h"

namespace korvale {
namespace {

using namespace test_support;

// Takes the cells in row-major order, the order in which a user types them. The list must hold at
// least rows x columns values, because the index into it is not checked, and neither side may
// exceed kMaxTableSide.
ContingencyTable Table(int rows, int columns, std::vector<Single> cells) {
  ContingencyTable table;
  table.rows = rows;
  table.columns = columns;
  for (int i = 1; i <= rows; ++i) {
    // In a table of two columns, cell (2, 1) reads index (2 - 1) * 2 + 1 - 1 = 2, the third value
    // of the list.
    for (int j = 1; j <= columns; ++j) table.At(i, j) = cells[(i - 1) * columns + j - 1];
  }
  return table;
}

// Keys for a run: the banner's key, the size line, one line per cell.
std::string RunKeys(const std::string& size, const std::vector<std::string>& cells) {
  // A size of "2,2" with cells 10 and 20 gives "k2,2\n10\n20\n". The spaces that answer the
  // report's pauses are left to the caller, since their number depends on how the report is paged.
  std::string keys = "k" + size + "\n";
  for (const std::string& cell : cells) keys += cell + "\n";
  return keys;
}


// The row totals 30 and 70 and the column totals 40 and 60 give E(1, 1) = 30 * 40 / 100 = 12, and
// the other three cells follow in the same way.
TEST(TestIndependence, TwoByTwoTotalsExpectedContributionsAndYates) {
  IndependenceTest test = TestIndependence(Table(2, 2, {10, 20, 30, 40}));
  EXPECT_EQ(test.RowTotal(1), 30);
  EXPECT_EQ(test.RowTotal(2), 70);
  EXPECT_EQ(test.ColumnTotal(1), 40);
  EXPECT_EQ(test.ColumnTotal(2), 60);
  EXPECT_EQ(test.grand_total, 100);
  const Wide expected[2][2] = {{12, 18}, {28, 42}};
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      EXPECT_WIDE_NEAR(test.Expected(i, j), expected[i - 1][j - 1], 1e-15L);
      // Every cell is 2 away from its expected frequency.
      EXPECT_WIDE_NEAR(test.Contribution(i, j), 4 / expected[i - 1][j - 1], 1e-15L);
    }
  }
  // 4/12 + 4/18 + 4/28 + 4/42 is 4 * 50 / 252 over the common denominator 252, which reduces to 50
  // / 63, about 0.79.
  EXPECT_WIDE_NEAR(test.chi_square, 50.0L / 63, 1e-15L);
  ASSERT_TRUE(test.has_yates);
  // Each deviation of 2 shrinks to 1.5, so the numerator is 2.25 in place of 4 over the same four
  // expected frequencies: about 0.45.
  EXPECT_WIDE_NEAR(test.yates, 2.25L * 50 / 252, 1e-15L);
}

// The one-row and one-column cases tell the equal-frequency rule from the general one: for 10, 20,
// 30 the general rule would give back the observed values and a chi square of 0, where 60 / 3 = 20
// per cell gives 10. In the three by two case the row totals are 30, 70, 60 and the column totals
// 90, 70, so E(1, 1) = 30 * 90 / 160 = 16.875, and both cells of row 1 deviate by 6.875, whose
// square is 47.265625.
TEST(TestIndependence, OneRowOneColumnAndUnevenTables) {
  struct Case {
    const char* name;
    ContingencyTable table;
    std::vector<Wide> expected;      // row-major
    std::vector<Wide> contribution;  // row-major
    Wide chi_square;
  } cases[] = {
      // Equal expected frequencies across the cells of one row or column.
      {"one row", Table(1, 3, {10, 20, 30}), {20, 20, 20}, {5, 0, 5}, 10},
      {"one column", Table(3, 1, {10, 20, 30}), {20, 20, 20}, {5, 0, 5}, 10},
      {"one cell", Table(1, 1, {7}), {7}, {0}, 0},
      // Rows and columns differ in number, so a transposed total shows.
      {"three by two", Table(3, 2, {10, 20, 30, 40, 50, 10}),
       {16.875L, 13.125L, 39.375L, 30.625L, 33.75L, 26.25L},
       {47.265625L / 16.875L, 47.265625L / 13.125L, 87.890625L / 39.375L,
        87.890625L / 30.625L, 264.0625L / 33.75L, 264.0625L / 26.25L},
       47.265625L / 16.875L + 47.265625L / 13.125L + 87.890625L / 39.375L +
           87.890625L / 30.625L + 264.0625L / 33.75L + 264.0625L / 26.25L},
  };
  for (const Case& c : cases) {
    IndependenceTest test = TestIndependence(c.table);
    for (int i = 1; i <= c.table.rows; ++i) {
      for (int j = 1; j <= c.table.columns; ++j) {
        // The same row-major index that Table uses, so the expected lists line up with the cells
        // as they were given.
        size_t k = (i - 1) * c.table.columns + j - 1;
        EXPECT_WIDE_NEAR(test.Expected(i, j), c.expected[k], 1e-15L) << c.name << i << j;
        EXPECT_WIDE_NEAR(test.Contribution(i, j), c.contribution[k], 1e-15L) << c.name << i << j;
      }
    }
    // The sum gathers the rounding of its terms, so it is allowed ten times the tolerance of a
    // single cell.
    EXPECT_WIDE_NEAR(test.chi_square, c.chi_square, 1e-14L) << c.name;
    EXPECT_FALSE(test.has_yates) << c.name;
  }
}

TEST(TestIndependence, YatesTermIsUsedUnchangedWhenTheDeviationIsBelowHalf) {
  // Observed equals expected everywhere: nothing to chi square, but each
  // cell still adds 0.5 squared over 10 to the corrected sum.
  IndependenceTest test = TestIndependence(Table(2, 2, {10, 10, 10, 10}));
  // Exact equality holds here because 20 * 20 / 40 is exactly 10, which leaves deviations of
  // exactly 0.
  EXPECT_EQ(test.chi_square, 0);
  EXPECT_WIDE_NEAR(test.yates, 0.1L, 1e-15L);
}

// The cases reach the zero divisor at different steps. An empty row in a 2 x 2 table makes E = 0
// and fails in the Yates term, 0.25 / 0, which is worked before the contribution. The empty column
// of the 2 x 3 table has no Yates term and fails on the contribution, 0 / 0. The empty single row
// fails earlier still, on the division by the grand total.
TEST(TestIndependence, ZeroTotalsDivideByZero) {
  struct Case {
    const char* name;
    ContingencyTable table;
  } cases[] = {
      {"row total", Table(2, 2, {0, 0, 1, 2})},
      {"column total", Table(2, 3, {1, 0, 2, 3, 0, 4})},
      {"grand total of one row", Table(1, 2, {0, 0})},
  };
  for (const Case& c : cases) {
    try {
      TestIndependence(c.table);
      // Reached only when TestIndependence returns normally; without it a missing error would let
      // the case pass unnoticed.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), kDivisionByZero) << c.name;
    }
  }
}

TEST(RunChisq1, TwoByTwoDialogueAndReportPages) {
  // The two spaces answer the pause before the contributions and the one that closes the report.
  TestSystem t(RunKeys("2,2", {"10", "20", "30", "40"}) + "  ");
  ASSERT_TRUE(t.Run(RunChisq1));
  EXPECT_EQ(t.SnapshotRow(0, 11),
            std::string(21, ' ') + "  CHI SQUARE TEST OF INDEPENDENCE");
  std::vector<Rows> pages = Pages(t);
  ASSERT_EQ(pages.size(), 4u);  // title, dialogue, two report pages
  EXPECT_EQ(pages[1], (Rows{"",
                            "HOW MANY ROWS, HOW MANY COLUMNS?",
                            "? 2,2",
                            "",
                            "ENTER YOUR CELL FREQUENCIES ONE AT A TIME IN ROW-MAJOR ORDER",
                            "  (ALL THE COLUMNS FOR ROW 1, THEN ROW 2, AND SO ON.).",
                            "",
                            "ROW 1 ,COLUMN 1",
                            "  10",
                            "ROW 1 ,COLUMN 2",
                            "  20",
                            "",
                            "ROW 2 ,COLUMN 1",
                            "  30",
                            "ROW 2 ,COLUMN 2",
                            "  40"}));
  // The contributions would not fit below row 16 - 2: they get a page.
  Rows first = {"",
                "OBSERVED FREQUENCIES",
                "",
                "",
                "ROW  1         10       20       30",
                "ROW  2         30       40       70",
                "TOTAL          40       60      100",
                "",
                "",
                "EXPECTED FREQUENCIES",
                "",
                "",
                "ROW  1       12.0     18.0",
                "ROW  2       28.0     42.0"};
  // Pads the page with empty rows up to row 23, so that the pause prompt added next stands on row
  // 24.
  first.resize(23);
  first.push_back(kPausePrompt);
  EXPECT_EQ(pages[2], first);
  // This page has no empty first row: PrintReport prints one only after clearing the screen, at
  // the start of the report. The figures are 4/12, 4/18, 4/28 and 4/42 to three places.
  Rows second = {"CHI SQUARE CONTRIBUTION BY CELL",
                 "",
                 "",
                 "    0.333    0.222",
                 "    0.143    0.095",
                 "",
                 "",
                 "TOTAL CHI SQUARE =     0.79",
                 " YATES CORRECTED =     0.45"};
  second.resize(23);
  second.push_back(kPausePrompt);
  EXPECT_EQ(pages[3], second);
  EXPECT_EQ(t.pages.bells(), 0);
}

TEST(RunChisq1, OneRowFitsOnePageWithoutYates) {
  // One space is enough. After the expected block the cursor is on row 15, which is not beyond 16
  // - 1, so the closing pause is the only one.
  TestSystem t(RunKeys("1,3", {"10", "20", "30"}) + " ");
  ASSERT_TRUE(t.Run(RunChisq1));
  std::vector<Rows> pages = Pages(t);
  ASSERT_EQ(pages.size(), 3u);
  Rows report = {"",
                 "OBSERVED FREQUENCIES",
                 "",
                 "",
                 "ROW  1         10       20       30       60",
                 "TOTAL          10       20       30       60",
                 "",
                 "",
                 "EXPECTED FREQUENCIES",
                 "",
                 "",
                 "ROW  1       20.0     20.0     20.0",
                 "",
                 "",
                 "CHI SQUARE CONTRIBUTION BY CELL",
                 "",
                 "",
                 "    5.000    0.000    5.000",
                 "",
                 "",
                 "TOTAL CHI SQUARE =    10.00"};
  report.resize(23);
  report.push_back(kPausePrompt);
  EXPECT_EQ(pages[2], report);
}

TEST(RunChisq1, SmallContributionsShowAsZeroAndYatesKeepsItsTerm) {
  // 1249 / 1251 against 1250 expected: each contribution is 0.0008, which
  // the template alone would round up to 0.001.
  TestSystem t(RunKeys("2,2", {"1249", "1251", "1251", "1249"}) + "  ");
  ASSERT_TRUE(t.Run(RunChisq1));
  std::string text = t.Transcript();
  // One match for each table row. ShownContribution turns 0.0008 into 0 before the template can
  // round it, while the sums keep the true values: 4 * 0.0008 = 0.0032 and, for Yates, 4 * 0.25 /
  // 1250 = 0.0008, both 0.00 to two places.
  EXPECT_EQ(CountOccurrences(text, "\n    0.000    0.000\n"), 2);
  EXPECT_NE(text.find("\nTOTAL CHI SQUARE =     0.00\n"), std::string::npos);
  EXPECT_NE(text.find("\n YATES CORRECTED =     0.00\n"), std::string::npos);
}

TEST(RunChisq1, BlocksMoveToAFreshPageWhenTheyWouldNotFit) {
  // The observed block leaves the cursor on row 8 + R, the expected block
  // then on 13 + 2R, or on 6 + R when it starts a page.
  struct Case {
    int rows;
    std::vector<Rows> headings;  // the block headings on each report page
  } cases[] = {
      {1, {{"OBSERVED FREQUENCIES", "EXPECTED FREQUENCIES",
            "CHI SQUARE CONTRIBUTION BY CELL"}}},  // 15 is not beyond 16 - 1
      {4, {{"OBSERVED FREQUENCIES", "EXPECTED FREQUENCIES"},
           {"CHI SQUARE CONTRIBUTION BY CELL"}}},  // 12 is not beyond 17 - 4
      {5, {{"OBSERVED FREQUENCIES"},  // 13 is beyond 17 - 5
           {"EXPECTED FREQUENCIES", "CHI SQUARE CONTRIBUTION BY CELL"}}},  // 11, 11
      {6, {{"OBSERVED FREQUENCIES"}, {"EXPECTED FREQUENCIES"},
           {"CHI SQUARE CONTRIBUTION BY CELL"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> cells(2 * c.rows, "1");
    // Three spaces cover the longest case, six rows, which pauses after each of its three blocks.
    // The shorter cases leave some of them unread.
    TestSystem t(RunKeys(std::to_string(c.rows) + ",2", cells) + "   ");
    ASSERT_TRUE(t.Run(RunChisq1)) << c.rows;
    std::vector<Rows> pages = Pages(t);
    std::vector<Rows> headings;
    // Pages 0 and 1 are the title and the dialogue, so the report starts at page 2.
    for (size_t p = 2; p < pages.size(); ++p) {
      Rows found;
      for (const std::string& row : pages[p]) {
        if (row.find("FREQUENCIES") != std::string::npos ||
            row.find("BY CELL") != std::string::npos) {
          found.push_back(row);
        }
      }
      // A page without a block heading is left out, so this test compares where the three blocks
      // fall and nothing else.
      if (!found.empty()) headings.push_back(found);
    }
    EXPECT_EQ(headings, c.headings) << c.rows;
  }
}

// A row of seven to ten columns takes two screen rows. A table row that
// would push its heading off the top starts a fresh page under the
// heading; totals without room go to the top of the next page. So every
// page starts with a heading (or the totals) and no row of it scrolls away
// before its pause, with or without the added lines.
TEST(RunChisq1, TallTablesPageUnderTheirHeadings) {
  const std::string observed = "OBSERVED FREQUENCIES", expected = "EXPECTED FREQUENCIES",
                    contributions = "CHI SQUARE CONTRIBUTION BY CELL", totals = "TOTAL CHI SQUARE";
  struct Case {
    int rows, columns;
    bool p_values;
    std::vector<std::string> tops;  // the first text of each report page
  } cases[] = {
      {10, 10, false, {observed, observed, expected, contributions, totals}},
      {10, 10, true, {observed, observed, expected, contributions, totals}},
      {9, 9, false, {observed, expected, contributions, totals}},
      {10, 7, true, {observed, observed, expected, contributions}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) +
                 (c.p_values ? " with the added lines" : ""));
    std::vector<std::string> cells;
    // i * 5 % 7 runs over 0 to 6, so the cells lie from 3 to 9 (the first is 3 + 5 = 8). No total
    // can then be 0 and end the run with a division error.
    for (int i = 1; i <= c.rows * c.columns; ++i) cells.push_back(std::to_string(3 + i * 5 % 7));
    // Each report page ends in one pause, so the run needs as many spaces as there are tops; the
    // exhausted() check below fails if one is left over.
    TestSystem t(RunKeys(std::to_string(c.rows) + "," + std::to_string(c.columns), cells) +
                 std::string(c.tops.size(), ' '));
    // Must be set before Run, because PrintReport reads it when it decides whether to build the
    // added lines.
    t.sys.settings.p_values = c.p_values;
    ASSERT_TRUE(t.Run(RunChisq1));
    EXPECT_TRUE(t.keyboard.exhausted());
    std::vector<std::string> tops;
    for (const Rows& screen : PauseScreens(t)) {
      // Skips leading empty rows, since the first report page opens with one.
      auto text = std::find_if(screen.begin(), screen.end(),
                               [](const std::string& row) { return !row.empty(); });
      // The totals line ends in a figure that differs from case to case, so it is cut down to its
      // fixed opening words before the comparison.
      tops.push_back(text->starts_with(totals) ? totals : *text);
    }
    EXPECT_EQ(tops, c.tops);
    // What scrolled off a report page before its pause was blank.
    for (const Rows& page : Pages(t)) {
      // The title and dialogue pages do not end in the pause prompt and are passed over.
      if (page.empty() || page.back() != kPausePrompt) continue;
      // A page longer than 24 rows has lost its first ones off the top: of 26 rows, rows 0 and 1
      // are checked. Adding 24 to r, not taking it from the size, keeps the unsigned arithmetic
      // from wrapping on a shorter page.
      for (size_t r = 0; r + 24 < page.size(); ++r) EXPECT_EQ(page[r], "") << page[r];
    }
  }
}

TEST(RunChisq1, TooManyRowsOrColumnsBeepAndAskAgainRowsFirst) {
  // The answer 11,11 breaks both limits but draws the row message alone, as rows are judged first.
  // 10,10 shows that the limit itself is accepted.
  TestSystem t("k11,2\n2,11\n11,11\n10,10\n");
  EXPECT_FALSE(t.Run(RunChisq1));  // waits for the first cell
  // The message follows a jump to the next print zone, hence the 14 blanks before it.
  const std::string rows_refused =
      std::string(14, ' ') + "TOO MANY ROWS -- TEN IS THE MOST YOU CAN PROCESS";
  const std::string columns_refused =
      std::string(14, ' ') + "TOO MANY COLUMNS --- TEN IS THE MOST YOU CAN PROCESS";
  Rows expected = {"",
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 11,2",
                   rows_refused,
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 2,11",
                   columns_refused,
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 11,11",
                   rows_refused,
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 10,10",
                   "",
                   "ENTER YOUR CELL FREQUENCIES ONE AT A TIME IN ROW-MAJOR ORDER",
                   "  (ALL THE COLUMNS FOR ROW 1, THEN ROW 2, AND SO ON.).",
                   "",
                   "ROW 1 ,COLUMN 1",
                   ""};
  for (size_t r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(t.Row(static_cast<int>(r + 1)), expected[r]) << "row " << r + 1;
  }
  EXPECT_EQ(t.pages.bells(), 3);
}

// A side below 1 leaves no cells: refused with the bell and asked again,
// rows judged first ("3x3" reads as 3 rows and 0 columns).
TEST(RunChisq1, TooFewRowsOrColumnsBeepAndAskAgain) {
  // 0.5,0 and -1,11 are each wrong on both sides and get the row message. 0.5 also shows that the
  // limit is applied to the number as typed, before it becomes a count.
  TestSystem t("k0,3\n3x3\n0.5,0\n-1,11\n2,2\n");
  EXPECT_FALSE(t.Run(RunChisq1));  // waits for the first cell
  const std::string rows_refused =
      std::string(14, ' ') + "TOO FEW ROWS -- ONE IS THE LEAST YOU CAN PROCESS";
  const std::string columns_refused =
      std::string(14, ' ') + "TOO FEW COLUMNS --- ONE IS THE LEAST YOU CAN PROCESS";
  Rows expected = {"",
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 0,3",
                   rows_refused,
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 3x3",
                   columns_refused,
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 0.5,0",
                   rows_refused,
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? -1,11",
                   rows_refused,
                   "HOW MANY ROWS, HOW MANY COLUMNS?",
                   "? 2,2",
                   "",
                   "ENTER YOUR CELL FREQUENCIES ONE AT A TIME IN ROW-MAJOR ORDER"};
  // The comparison stops at the first line of the cell instructions, which is enough to show that
  // 2,2 was accepted.
  for (size_t r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(t.Row(static_cast<int>(r + 1)), expected[r]) << "row " << r + 1;
  }
  EXPECT_EQ(t.pages.bells(), 4);
}

TEST(RunChisq1, TenByTenRowsContinueOnTheNextScreenRow) {
  std::vector<std::string> cells(100, "1");
  TestSystem t(RunKeys("10,10", cells) + "     ");
  ASSERT_TRUE(t.Run(RunChisq1));
  std::string text = t.Transcript();
  // Label and eight cells fill the 80 columns; the rest go on the next row.
  const std::string eight_ones = [] {
    std::string s;
    for (int j = 0; j < 8; ++j) s += "        1";
    return s;
  }();
  EXPECT_NE(text.find("\nROW  1  " + eight_ones + "\n        1        1       10\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nROW 10  " + eight_ones + "\n        1        1       10\n"),
            std::string::npos);
  // Each column holds ten ones, so its total is 10 and each expected frequency is 10 * 10 / 100 =
  // 1.
  std::string eight_tens;
  for (int j = 0; j < 8; ++j) eight_tens += "       10";
  EXPECT_NE(text.find("\nTOTAL   " + eight_tens + "\n       10       10      100\n"),
            std::string::npos);
  std::string eight_expected;
  for (int j = 0; j < 8; ++j) eight_expected += "      1.0";
  EXPECT_NE(text.find("\nROW  1  " + eight_expected + "\n      1.0      1.0\n"),
            std::string::npos);
  std::string eight_zeros;
  for (int j = 0; j < 8; ++j) eight_zeros += "    0.000";
  // Contribution rows have no label, yet they break at the same place: eight cells of nine
  // characters take 72 columns, and a ninth would need 81. The count of 10 is one match per table
  // row.
  EXPECT_EQ(CountOccurrences(text, "\n" + eight_zeros + "\n    0.000    0.000\n"), 10);
  EXPECT_NE(text.find("\nTOTAL CHI SQUARE =     0.00\n"), std::string::npos);
  EXPECT_EQ(text.find("YATES"), std::string::npos);
  // The observed table's total row and the totals go on pages of their own.
  EXPECT_EQ(CountOccurrences(text, kPausePrompt), 5);
}

// The two cells 3 and 5 share a column total of 8, so each is expected to be 8 / 2 = 4, and the
// chi square is 1/4 + 1/4 = 0.50.
TEST(RunChisq1, CountsNotWhole) {
  struct Case {
    std::string keys;
    std::string total_row;  // the observed table's last row
    int cells_asked;
    std::string chi_square;
  } cases[] = {
      // A count is what its counting loop runs for: 2.5 rows by 1.5 columns
      // is a column of two cells, each 1 away from the expected 4.
      {RunKeys("2.5,1.5", {"3", "5"}), "TOTAL           8        8", 2,
       "TOTAL CHI SQUARE =     0.50"},
  };
  for (const Case& c : cases) {
    TestSystem t(c.keys + "  ");
    ASSERT_TRUE(t.Run(RunChisq1)) << c.keys;
    std::string text = t.Transcript();
    // The comma ties the match to the cell prompts, "ROW 1 ,COLUMN 1", and keeps the word COLUMNS
    // in the size question out of the count.
    EXPECT_EQ(CountOccurrences(text, ",COLUMN"), c.cells_asked) << c.keys;
    EXPECT_NE(text.find("\n" + c.total_row + "\n"), std::string::npos) << c.keys;
    EXPECT_NE(text.find("\n" + c.chi_square + "\n"), std::string::npos) << c.keys;
  }
}

TEST(RunChisq1, ZeroRowTotalEndsInTheMenusErrorReport) {
  // The calculation fails before PrintReport runs, so no report page appears and the one space
  // answers the wait on the error screen.
  TestSystem t(RunKeys("2,2", {"0", "0", "1", "2"}) + " ");
  ASSERT_TRUE(t.Run([](System& s) { RunProgram(s, Programs(), 5); }));
  const Rows& shot = t.keyboard.snapshots().back();  // the space-bar wait
  auto at = std::find(shot.begin(), shot.end(), "Error 11");
  // Has to stop the test here, because the next check reads the row after the one found.
  ASSERT_NE(at, shot.end());
  EXPECT_EQ(*(at + 1), "A CALCULATION DIVIDED BY ZERO.");
}

// Both runs go through one MainMenu call, so figures kept from the first would show in the second.
// The equal cells of the second run give a chi square of 0.00 and a Yates sum of 4 * 0.25 / 10 =
// 0.10, neither of which the first run prints.
TEST(RunChisq1, SecondRunFromTheMenuStartsItsSumsAtZero) {
  std::string run1 = RunKeys("2,2", {"10", "20", "30", "40"}) + "  ";
  std::string run2 = RunKeys("2,2", {"10", "10", "10", "10"}) + "  ";
  // Each run is preceded by its menu choice, 5, and the final 0 leaves the menu so that Run can
  // return true.
  TestSystem t("5\n" + run1 + "5\n" + run2 + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  std::string text = t.Transcript();
  EXPECT_EQ(CountOccurrences(text, "\n YATES CORRECTED =     0.45\n"), 1);
  EXPECT_EQ(CountOccurrences(text, "\n YATES CORRECTED =     0.10\n"), 1);
  EXPECT_EQ(CountOccurrences(text, "\nTOTAL CHI SQUARE =     0.00\n"), 1);
}

}  // namespace
}  // namespace korvale
