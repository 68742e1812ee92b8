// The chart pages of --charts across the programs: each chart is one page
// that ends with the print pause, and the run with the option is the run
// without it plus those pages, so that without it every screen stays as it
// was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "procedures/anova1.h"
#include "procedures/anova2.h"
#include "procedures/anovar.h"
#include "procedures/chart_pages.h"
#include "procedures/correl.h"
#include "procedures/dscrpt.h"
#include "procedures/group_analysis.h"
#include "procedures/intrvl.h"
#include "procedures/meansd.h"
#include "procedures/spearm.h"
#include "procedures/ttesti.h"
#include "procedures/ttestr.h"
#include "questionnaire/crstab.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

struct ChartRun {
  const char* name;
  std::function<void(System&)> program;
  std::string keys;         // the run without charts
  std::string chart_keys;   // the same run with a space for each chart page
  std::vector<std::string> titles;  // the first rows of its chart pages
};

std::string DscrptKeys(const std::vector<std::string>& scores, const std::string& pauses) {
  std::string keys = " N\n" + std::to_string(scores.size()) + "\n";
  for (const std::string& x : scores) keys += x + "\n";
  return keys + "N\nN\n" + pauses + "N\n";
}

const std::vector<std::string> kTenScores = {"1", "2", "2", "3", "3", "3", "4", "4", "5", "9"};

std::vector<std::string> SixtyScores() {
  std::vector<std::string> scores;
  for (int i = 1; i <= 60; ++i) scores.push_back(std::to_string(i * i % 97) + ".5");
  return scores;
}

// Two samples 1 2 3 and 4 5 6 typed, no review, no save.
const std::string kTwoSamples = "\nN\n2\nY\n3\n1\n2\n3\n4\n5\n6\nN\nN\n";
const std::string kMeans(kMeansChartTitle);
// R's sleep data: the extra sleep of ten patients under each of two drugs.
const std::string kSleep =
    " 10\nN\n0.7 1.9\n-1.6 0.8\n-0.2 1.1\n-1.2 0.1\n-0.1 -0.1\n3.4 4.4\n3.7 5.5\n"
    "0.8 1.6\n0 4.6\n2 3.4\nN\n";
// Two levels of A and of B, cells (1, 1) 1 3, (1, 2) 2 4, (2, 1) 5 7 and
// (2, 2) 8 10: cell means 2, 3, 6 and 9.
const std::string kCells = " N\n2\n2\nY\n2\n1\n3\n2\n4\n5\n7\n8\n10\nN\nN\n";
// Three variables of four cases, no regression table.
const std::string kVariables = " 3\n4\nN\n1\n2\n5\n2\n4\n3\n3\n5\n4\n4\n9\n1\nN\nN\n";
std::string Scatter(int up, int across) {
  return "SCATTER PLOT OF VARIABLE " + std::to_string(up) + " (UP) BY VARIABLE " +
         std::to_string(across) + " (ACROSS)";
}
// Four cases ranked 1 2, 2 1, 3 3 and 4 4.
const std::string kRanks = " 4\nN\n1 2\n2,1\n3 3\n4 4\nN\n";
// Midpoints 10, 20 and 30 with frequencies 2, 3 and 5.
const std::string kGrouped = " N\n10,2\n20,3\n30,5\n0,0\nN\nN\n";
// Three treatments of six subjects.
const std::string kTreatments =
    " 3\n6\nN\n3\n5\n4\n7\n6\n9\n2\n6\n3\n8\n12\n10\n5\n4\n9\n6\n10\n7\nN\nN\n";

std::vector<ChartRun> Runs() {
  return {
      {"DSCRPT", RunDscrpt, DscrptKeys(kTenScores, " "), DscrptKeys(kTenScores, "  "),
       {"HISTOGRAM OF THE SCORES: THE FREQUENCY OF EACH SCORE"}},
      // 48 different scores: the table takes several pages.
      {"DSCRPT binned", RunDscrpt, DscrptKeys(SixtyScores(), "     "),
       DscrptKeys(SixtyScores(), "      "),
       {"HISTOGRAM OF THE SCORES IN EQUAL INTERVALS (STURGES' RULE)"}},
      {"MEANSD", RunMeansd, kTwoSamples + " N\n", kTwoSamples + "  N\n", {kMeans}},
      {"ANOVA1", RunAnova1, kTwoSamples + "  N\n", kTwoSamples + "   N\n", {kMeans}},
      {"TTESTI", RunTtesti, kTwoSamples + " N\n", kTwoSamples + "  N\n", {kMeans}},
      {"ANOVAR", RunAnovar, kTreatments + "   N\n", kTreatments + "    N\n", {kMeans}},
      {"TTESTR", RunTtestr, kSleep + " N\n", kSleep + "  N\n", {kMeans}},
      {"ANOVA2", RunAnova2, kCells + "   N\n", kCells + "    N\n",
       {"INTERACTION PLOT: THE CELL MEANS OF EACH LEVEL OF B ACROSS THE LEVELS OF A"}},
      {"CORREL", RunCorrel, kVariables + "  N\n", kVariables + "     N\n",
       {Scatter(1, 2), Scatter(1, 3), Scatter(2, 3)}},
      {"INTRVL", RunIntrvl, kGrouped + " N\n", kGrouped + "  N\n",
       {"HISTOGRAM OF THE GROUPED FREQUENCIES"}},
      {"SPEARM", RunSpearm, kRanks + " N\n", kRanks + "  N\n",
       {"SCATTER PLOT OF THE RANKS ON VARIABLE 1 (UP) BY VARIABLE 2"}},
  };
}

struct Outcome {
  std::vector<Rows> pages;
  std::vector<Rows> pauses;
};

Outcome RunWith(const ChartRun& r, bool charts) {
  TestSystem t(charts ? r.chart_keys : r.keys);
  t.sys.settings.charts = charts;
  EXPECT_TRUE(t.Run(r.program)) << r.name;
  EXPECT_TRUE(t.keyboard.exhausted()) << r.name;
  return {Pages(t.Transcript()), PauseScreens(t)};
}

bool IsChartPage(const ChartRun& r, const Rows& page) {
  return !page.empty() && std::find(r.titles.begin(), r.titles.end(), page[0]) != r.titles.end();
}

// A questionnaire file of groups in position 1 and an item in position 2,
// item codes 1 and 2 of groups 1 to 3 as the table {12 5 9, 7 15 4}.
std::string SurveyRecords() {
  const int counts[2][3] = {{12, 5, 9}, {7, 15, 4}};
  std::string records;
  for (int item = 1; item <= 2; ++item) {
    for (int group = 1; group <= 3; ++group) {
      for (int n = 0; n < counts[item - 1][group - 1]; ++n) {
        records += std::to_string(group) + std::to_string(item) + "\r\n";
      }
    }
  }
  return records;
}

const std::string kSurvey = " B:SURVEY.DAT\n100\n1\n3\nN\nN\n1\n2\n3\nY\n ";

TEST(Charts, TheOptionOnlyAddsChartPagesThatEndWithThePrintPause) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", SurveyRecords());
  std::vector<ChartRun> runs = Runs();
  runs.push_back({"CRSTAB", RunCrstab, kSurvey, kSurvey + " ",
                  {"ITEM IN POSITION 2: THE PERCENT OF EACH CODE IN EACH GROUP"}});
  for (const ChartRun& r : runs) {
    SCOPED_TRACE(r.name);
    Outcome plain = RunWith(r, false);
    Outcome charted = RunWith(r, true);
    std::vector<Rows> others;
    size_t charts = 0;
    for (const Rows& page : charted.pages) {
      if (!IsChartPage(r, page)) {
        others.push_back(page);
        continue;
      }
      ++charts;
      ASSERT_EQ(page.size(), 24u);
      EXPECT_EQ(page[23], kPausePrompt);
    }
    EXPECT_EQ(charts, r.titles.size());
    EXPECT_EQ(others, plain.pages);
    EXPECT_EQ(charted.pauses.size(), plain.pauses.size() + r.titles.size());
  }
}

TEST(Charts, DscrptDrawsEachScoresBarWithTheMeanAndMedianOnTheAxis) {
  const ChartRun r = Runs()[0];
  Outcome o = RunWith(r, true);
  ASSERT_EQ(o.pauses.size(), 2u);
  const Rows bar1 = {"        │█████   █████   █████   █████   █████                          █████"};
  Rows expected = {
      "HISTOGRAM OF THE SCORES: THE FREQUENCY OF EACH SCORE",
      "FREQUENCY",
      "",
      "      3 ┤                █████",
      "        │                █████",
      "        │                █████",
      "        │                █████",
      "        │                █████",
      "      2 ┤        █████   █████   █████",
      "        │        █████   █████   █████",
      "        │        █████   █████   █████",
      "        │        █████   █████   █████",
      "        │        █████   █████   █████",
      "      1 ┤█████   █████   █████   █████   █████                          █████",
      bar1[0], bar1[0], bar1[0], bar1[0],
      "      0 └──┬───────┬───────┬D──M───┬───────┬──────┬───────┬───────┬───────┬──",
      "           1       2       3       4       5      6       7       8       9",
      "",
      "M = THE MEAN   D = THE COMPUTED MEDIAN   * = BOTH IN ONE COLUMN",
      "",
      kPausePrompt,
      "",
  };
  EXPECT_EQ(o.pauses[1], expected);
}

TEST(Charts, DscrptBinsManyScoresBySturgesRule) {
  const ChartRun r = Runs()[1];
  Outcome o = RunWith(r, true);
  ASSERT_FALSE(o.pauses.empty());
  const Rows& chart = o.pauses.back();
  ASSERT_EQ(chart[0], r.titles[0]);
  int runs = 0;
  bool in_bar = false;
  const std::string& bottom = chart[17];
  for (size_t i = 0; i < bottom.size();) {
    bool block = bottom.compare(i, 3, "█") == 0;
    if (block && !in_bar) ++runs;
    in_bar = block;
    i += static_cast<unsigned char>(bottom[i]) >= 0x80 ? 3 : 1;
  }
  // Neighbouring intervals touch and none is empty for these scores: one
  // run of blocks from the lowest score to the highest.
  EXPECT_EQ(runs, 1) << bottom;
  // The mean (50.5) and the median share a column of the axis.
  EXPECT_NE(chart[18].find('*'), std::string::npos) << chart[18];
}

// t.test(1:3)$conf.int is -0.484 to 4.484, t.test(4:6)$conf.int 2.516 to
// 7.484: on a scale of -1 to 8 over columns 15 to 77 (62 / 9 a unit) the
// blocks stand at 2 (column 36) and 5 (column 57), the ends at the columns
// nearest them (19 and 53, 40 and 74).
TEST(Charts, GroupProgramsDrawEachMeanWithItsInterval) {
  Outcome o = RunWith(Runs()[2], true);
  ASSERT_EQ(o.pauses.size(), 2u);
  Rows expected = {
      kMeans,
      "",
      "GROUP 1      │    ├────────────────█────────────────┤",
      "             │",
      "GROUP 2      │                        ├────────────────█────────────────┤",
  };
  for (int i = 0; i < 16; ++i) expected.push_back("             │");
  expected.push_back("             └┬──────┬──────┬──────┬──────┬─────┬──────┬──────┬──────┬──────┬");
  expected.push_back("              -1     0      1      2      3     4      5      6      7      8");
  expected.push_back(kPausePrompt);
  expected.push_back("");
  EXPECT_EQ(o.pauses[1], expected);
}

// The samples of a table with names are named by them, those without a
// name by their number; names that read alike in a row's twelve cells are
// led by their sample's number, so that each row is told from the others.
TEST(Charts, SamplesAreNamedByTheirTableNames) {
  struct Case {
    std::vector<std::string> names;
    const char* first;
    const char* second;
  } cases[] = {
      {{"PLACEBO", ""}, "PLACEBO      ", "GROUP 2      "},
      {{"Sample_number_1", "Sample_number_2"}, "1 Sample_num ", "2 Sample_num "},
      {{"dose", "dose"}, "1 dose       ", "2 dose       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    TestSystem t("  ");
    t.sys.settings.charts = true;
    SampleSet& set = t.sys.samples;
    set.count = 2;
    set.sizes = {3, 2};
    set.scores = {{1, 2, 3}, {7, 9}};
    set.names = c.names;
    ASSERT_TRUE(t.Run([](System& sys) { ReportGroupAnalysis(sys, ReportMeansd); }));
    std::vector<Rows> pauses = PauseScreens(t);
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[1][2].substr(0, 13), c.first);
    EXPECT_EQ(pauses[1][4].substr(0, 13), c.second);
  }
}

// INTRVL's classes are as wide as their midpoints are apart: 5 to 15, 15 to
// 25 and 25 to 35, touching, three rows a unit high; the mean 23 on the
// axis.
TEST(Charts, IntrvlDrawsTheGroupedFrequenciesAsTouchingBars) {
  Outcome o = RunWith(Runs()[9], true);
  ASSERT_EQ(o.pauses.size(), 2u);
  Rows expected = {
      "HISTOGRAM OF THE GROUPED FREQUENCIES",
      "FREQUENCY",
      "",
      "      5 ┤                                             ██████████████████████",
      "        │                                             ██████████████████████",
      "        │                                             ██████████████████████",
      "      4 ┤                                             ██████████████████████",
      "        │                                             ██████████████████████",
      "        │                                             ██████████████████████",
      "      3 ┤                      █████████████████████████████████████████████",
      "        │                      █████████████████████████████████████████████",
      "        │                      █████████████████████████████████████████████",
      "      2 ┤███████████████████████████████████████████████████████████████████",
      "        │███████████████████████████████████████████████████████████████████",
      "        │███████████████████████████████████████████████████████████████████",
      "      1 ┤███████████████████████████████████████████████████████████████████",
      "        │███████████████████████████████████████████████████████████████████",
      "        │███████████████████████████████████████████████████████████████████",
      "      0 └┬──────────┬──────────┬───────────┬─────M────┬──────────┬──────────┬",
      "         5          10         15          20         25         30         35",
      "",
      "M = THE MEAN",
      "",
      kPausePrompt,
      "",
  };
  EXPECT_EQ(o.pauses[1], expected);
}

// The cells of a row, one character each.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < row.size();) {
    const auto lead = static_cast<unsigned char>(row[i]);
    size_t n = lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    cells.push_back(row.substr(i, n));
    i += n;
  }
  return cells;
}

// The value at a column of an interval page, as its axis numbers tell it:
// the first and last of them stand at the scale's ends.
struct AxisReading {
  double col0, value0, col1, value1;
  double ValueAt(double col) const { return value0 + (col - col0) / (col1 - col0) * (value1 - value0); }
};

AxisReading ReadAxis(const Rows& page, int number_row) {
  std::vector<std::pair<double, double>> numbers;  // centre column, value
  const std::string& text = page[number_row - 1];
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = std::min(text.find(' ', i), text.size());
    numbers.push_back({static_cast<double>(i + 1 + (end - i - 1) / 2), std::stod(text.substr(i, end - i))});
    i = end;
  }
  if (numbers.size() < 2) {
    ADD_FAILURE() << text;
    return {0, 0, 1, 1};
  }
  return {numbers.front().first, numbers.front().second, numbers.back().first,
          numbers.back().second};
}

// Each mark of an interval row within half a cell of its figure: the
// block at the mean, the end marks at the interval's ends.
void ExpectInterval(const Rows& page, int row, double low, double mean, double high) {
  SCOPED_TRACE(page[row - 1]);
  const AxisReading axis = ReadAxis(page, 23);
  const double unit = (axis.value1 - axis.value0) / (axis.col1 - axis.col0);
  std::vector<std::string> cells = Cells(page[row - 1]);
  auto expect_at = [&](const std::string& glyph, double value) {
    auto at = std::find(cells.begin() + 14, cells.end(), glyph);
    ASSERT_NE(at, cells.end()) << glyph;
    double col = static_cast<double>(at - cells.begin() + 1);
    EXPECT_LE(std::fabs(axis.ValueAt(col) - value), unit / 2) << glyph;
  };
  expect_at("├", low);
  expect_at("█", mean);
  expect_at("┤", high);
}

// Each cell mean's letter stands on the row nearest its value, as the
// numbers of the vertical axis read, over its level of A; the lines join
// the letters of one level of B.
TEST(Charts, Anova2PlotsTheCellMeansOfEachLevelOfB) {
  Outcome o = RunWith(Runs()[7], true);
  ASSERT_FALSE(o.pauses.empty());
  const Rows& page = o.pauses.back();
  ASSERT_EQ(page[0], Runs()[7].titles[0]);
  EXPECT_EQ(page[21], "LEVEL OF B: A=1 B=2   * = SEVERAL IN ONE CELL");
  // The rows of the first and last ticks and the values they name.
  std::vector<std::pair<int, double>> ticks;
  for (int row = 3; row <= 18; ++row) {
    std::vector<std::string> cells = Cells(page[row - 1]);
    if (cells.size() >= 9 && cells[8] == "┤") ticks.push_back({row, std::stod(page[row - 1])});
  }
  ASSERT_GE(ticks.size(), 2u);
  auto value_at = [&](int row) {
    return ticks.front().second + (row - ticks.front().first) * (ticks.back().second - ticks.front().second) /
                                      (ticks.back().first - ticks.front().first);
  };
  const double per_row = std::fabs(value_at(1) - value_at(0));
  struct Mark {
    const char* letter;
    int level_of_a;
    double mean;
  } marks[] = {{"A", 1, 2}, {"B", 1, 3}, {"A", 2, 6}, {"B", 2, 9}};
  std::vector<int> level_columns;
  std::vector<std::string> axis = Cells(page[18]);
  for (size_t c = 0; c < axis.size(); ++c) {
    if (axis[c] == "┬") level_columns.push_back(static_cast<int>(c));
  }
  ASSERT_EQ(level_columns.size(), 2u);
  for (const Mark& m : marks) {
    SCOPED_TRACE(std::string(m.letter) + " " + std::to_string(m.level_of_a));
    int found = 0;
    for (int row = 3; row <= 18; ++row) {
      std::vector<std::string> cells = Cells(page[row - 1]);
      size_t col = static_cast<size_t>(level_columns[static_cast<size_t>(m.level_of_a - 1)]);
      if (col < cells.size() && cells[col] == m.letter) found = row;
    }
    ASSERT_GT(found, 0);
    EXPECT_LE(std::fabs(value_at(found) - m.mean), per_row / 2 + 1e-9);
  }
  EXPECT_NE(page[10].find("·"), std::string::npos);
}

// Ten pairs of five variables are more than a look takes: the number to
// plot is asked, and taken as a count of pairs in the report's order.
TEST(Charts, CorrelAsksHowManyOfMoreThanSixPairsToPlot) {
  const std::string keys = " 5\n4\nN\n1\n2\n5\n2\n4\n3\n3\n5\n4\n4\n9\n1\n6\n2\n8\n3\n1\n7\n5\n2\nN\nN\n  ";
  TestSystem t(keys + "11\n-1\n2.5\n" + "  N\n");
  t.sys.settings.charts = true;
  ASSERT_TRUE(t.Run(RunCorrel));
  EXPECT_TRUE(t.keyboard.exhausted());
  std::vector<Rows> pages = Pages(t.Transcript());
  auto question = std::find_if(pages.begin(), pages.end(), [](const Rows& page) {
    return !page.empty() && page[0].rfind("HOW MANY PAIRS", 0) == 0;
  });
  ASSERT_NE(question, pages.end());
  EXPECT_EQ(*question, (Rows{"HOW MANY PAIRS TO PLOT (0 = NONE)? 11", "ANSWER A NUMBER FROM 0 TO 10.",
                             "HOW MANY PAIRS TO PLOT (0 = NONE)? -1", "ANSWER A NUMBER FROM 0 TO 10.",
                             "HOW MANY PAIRS TO PLOT (0 = NONE)? 2.5"}));
  ASSERT_GE(pages.end() - question, 4);
  EXPECT_EQ(question[1][0], Scatter(1, 2));
  EXPECT_EQ(question[2][0], Scatter(1, 3));
  EXPECT_EQ(question[3], (Rows{"", kSaveQuestion}));
}

// The first variable up, the second across, and the regression line of
// the first on the second (R: coef(lm(x1 ~ x2)) is 0.3846 and 0.4231 for
// the first pair of these cases, 1 2 3 4 on 2 4 5 9) through the cells its
// points leave blank, each dot within a row of the line as the axes read.
TEST(Charts, CorrelPlotsEachPairWithItsRegressionLine) {
  Outcome o = RunWith(Runs()[8], true);
  ASSERT_GE(o.pauses.size(), 3u);
  const Rows& page = o.pauses[o.pauses.size() - 3];
  ASSERT_EQ(page[0], Scatter(1, 2));
  EXPECT_EQ(page[1], "VARIABLE 1");
  EXPECT_EQ(page[20].find_first_not_of(' '), page[20].find("VARIABLE 2"));
  EXPECT_EQ(page[21], "\u00B7 THE REGRESSION LINE OF VARIABLE 1 ON VARIABLE 2");
  const AxisReading x = ReadAxis(page, 20);
  std::vector<std::pair<int, double>> ticks;
  for (int row = 3; row <= 18; ++row) {
    std::vector<std::string> cells = Cells(page[row - 1]);
    if (cells.size() >= 9 && cells[8] == "┤") ticks.push_back({row, std::stod(page[row - 1])});
  }
  ASSERT_GE(ticks.size(), 2u);
  const double per_row = (ticks.front().second - ticks.back().second) /
                         (ticks.back().first - ticks.front().first);
  int points = 0, dots = 0;
  for (int row = 3; row <= 18; ++row) {
    std::vector<std::string> cells = Cells(page[row - 1]);
    for (size_t c = 0; c < cells.size(); ++c) {
      points += cells[c] == "\u2580" || cells[c] == "\u2584" || cells[c] == "\u2588";
      if (cells[c] != "\u00B7") continue;
      ++dots;
      double line = 0.3846154 + 0.4230769 * x.ValueAt(static_cast<double>(c + 1));
      double at = ticks.back().second + (ticks.back().first - row) * per_row;
      EXPECT_LE(std::fabs(at - line), per_row) << row << " " << c + 1;
    }
  }
  EXPECT_EQ(points, 4);
  EXPECT_GT(dots, 30);
}

// A pair where one variable does not vary: across, there is no line and
// the legend says so (the figures' placeholder 0 drew a line at 0); up,
// the line is the flat one through its mean.
TEST(Charts, CorrelDrawsNoLineItsFiguresDoNotHold) {
  struct Case {
    const char* cases;
    const char* legend;
    bool dots;
  } cases[] = {
      {"-1\n5\n0\n5\n1\n5\n", "NO REGRESSION LINE: VARIABLE 2 DOES NOT VARY", false},
      {"5\n-1\n5\n0\n5\n1\n", "\u00B7 THE REGRESSION LINE OF VARIABLE 1 ON VARIABLE 2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    TestSystem t(std::string(" 2\n3\nN\n") + c.cases + "N\nN\n   N\n");
    t.sys.settings.charts = true;
    ASSERT_TRUE(t.Run(RunCorrel));
    std::vector<Rows> pauses = PauseScreens(t);
    ASSERT_FALSE(pauses.empty());
    const Rows& page = pauses.back();
    ASSERT_EQ(page[0], Scatter(1, 2));
    EXPECT_EQ(page[21], c.legend);
    bool dots = false;
    for (int row = 3; row <= 18; ++row) dots |= page[row - 1].find("\u00B7") != std::string::npos;
    EXPECT_EQ(dots, c.dots);
  }
}

// SPEARM plots the ranks of its case list, without a line: one point in
// each corner cell the ranks 1 and 4 name.
TEST(Charts, SpearmPlotsTheRanks) {
  Outcome o = RunWith(Runs()[10], true);
  ASSERT_EQ(o.pauses.size(), 2u);
  const Rows& page = o.pauses[1];
  EXPECT_EQ(page[1], "RANK ON VARIABLE 1");
  EXPECT_EQ(page[21], "");
  EXPECT_EQ(Cells(page[2]).back(), "\u2580");     // 4, 4: the top right
  EXPECT_EQ(Cells(page[17]).at(31), "\u2584");    // 1 up, 2 across: column 32
  int points = 0;
  for (int row = 3; row <= 18; ++row) {
    for (const std::string& cell : Cells(page[row - 1])) points += cell == "\u2580" || cell == "\u2584";
  }
  EXPECT_EQ(points, 4);
}

// Each group's column of percentages as a stacked bar of 63 columns, each
// code's part ending at the column nearest its running total: group 1 has
// 12 of 19 in code 1 (63.2 %, 39.8 columns), group 2 5 of 20, group 3 9
// of 13; code 3 holds no case.
TEST(Charts, CrstabStacksEachGroupsPercentages) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", SurveyRecords());
  TestSystem t(kSurvey + " ");
  t.sys.settings.charts = true;
  ASSERT_TRUE(t.Run(RunCrstab));
  std::vector<Rows> pauses = PauseScreens(t);
  ASSERT_EQ(pauses.size(), 2u);
  const Rows& page = pauses[1];
  auto bar = [](int full, int dark) {
    std::string row = "             \u2502";
    for (int i = 0; i < full; ++i) row += "\u2588";
    for (int i = 0; i < dark; ++i) row += "\u2593";
    return row;
  };
  EXPECT_EQ(page[0], "ITEM IN POSITION 2: THE PERCENT OF EACH CODE IN EACH GROUP");
  EXPECT_EQ(page[2], "GROUP 1" + bar(40, 23).substr(7));
  EXPECT_EQ(page[4], "GROUP 2" + bar(16, 47).substr(7));
  EXPECT_EQ(page[6], "GROUP 3" + bar(44, 19).substr(7));
  EXPECT_EQ(page[19], "              0     10     20    30    40     50    60    70    80     90   100");
  EXPECT_EQ(page[21], "\u2588 CODE 1   \u2593 CODE 2   \u2592 CODE 3");
}

// R: t.test(x)$conf.int of each sample.
TEST(Charts, RepeatedMeasuresDrawEachTreatmentsAndTimesMean) {
  {
    SCOPED_TRACE("TTESTR");
    Outcome o = RunWith(Runs()[6], true);
    ASSERT_EQ(o.pauses.size(), 2u);
    const Rows& page = o.pauses[1];
    EXPECT_EQ(page[2].substr(0, 6), "TIME 1");
    EXPECT_EQ(page[4].substr(0, 6), "TIME 2");
    ExpectInterval(page, 3, -0.5297804, 0.75, 2.0297804);  // sleep$extra[1:10]
    ExpectInterval(page, 5, 0.8976775, 2.33, 3.7623225);  // sleep$extra[11:20]
  }
  {
    SCOPED_TRACE("ANOVAR");
    Outcome o = RunWith(Runs()[5], true);
    ASSERT_EQ(o.pauses.size(), 4u);
    const Rows& page = o.pauses[3];
    EXPECT_EQ(page[2].substr(0, 11), "TREATMENT 1");
    // The subjects' scores 3 5 4, 7 6 9, ...: treatment 1 is 3 7 2 8 5 6.
    ExpectInterval(page, 3, 2.7355370, 5.1666667, 7.5977963);
    ExpectInterval(page, 5, 3.8870054, 7.1666667, 10.4463279);
    ExpectInterval(page, 7, 3.9584466, 7.0, 10.0415534);
  }
}

}  // namespace
}  // namespace korvale
