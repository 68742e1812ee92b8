#include "shell/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace korvale {
namespace {

struct Blank : Display {};

// The glyph a cell shows, as its UTF-8 text.
std::string CellText(const Screen& screen, int row, int col) {
  const Cell& cell = screen.At(row, col);
  std::string text(1, cell.ch);
  for (char b : cell.more) {
    if (b != 0) text += b;
  }
  return text;
}

TEST(ChartScale, RoundStepsHoldTheData) {
  struct Case {
    Wide min, max;
    int most;
    Wide least;
    Wide low, high, step;
  } cases[] = {
      {0, 3, 8, 1, 0, 3, 1},
      {1, 9, 10, 0, 1, 9, 1},
      {0.13L, 0.87L, 10, 0, 0.1L, 0.9L, 0.1L},
      {-7, 23, 10, 0, -10, 25, 5},
      {0, 1, 8, 1, 0, 1, 1},           // counts never step below 1
      {0, 97, 8, 1, 0, 100, 20},       // 10 would be 10 steps
      {1234, 1234, 10, 0, 1200, 1400, 200},  // one value: a tenth of it
      {0, 0, 10, 0, -1, 1, 1},
      // Scores as Single holds them, a hair off their tenths: no step more.
      {0.1f, 0.3f, 10, 0, 0.1L, 0.3L, 0.02L},
      {1, 1.1f, 10, 0, 1, 1.1L, 0.01L},
      {-0.7f, 0.3f, 10, 0, -0.7L, 0.3L, 0.1L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.min)) + " " +
                 std::to_string(static_cast<double>(c.max)));
    Scale s = RoundScale(c.min, c.max, c.most, c.least);
    EXPECT_NEAR(static_cast<double>(s.step), static_cast<double>(c.step), 1e-12);
    EXPECT_NEAR(static_cast<double>(s.low), static_cast<double>(c.low), 1e-9);
    EXPECT_NEAR(static_cast<double>(s.high), static_cast<double>(c.high), 1e-9);
    EXPECT_LE(s.Steps(), c.most);
  }
}

TEST(ChartScale, NumbersShowTheDecimalsTheStepNeeds) {
  struct Case {
    Wide x;
    Scale scale;
    const char* text;
  } cases[] = {
      {0.30000001L, {0, 1, 0.1L}, "0.3"},
      {-1e-9L, {-1, 1, 0.5L}, "0.0"},   // never "-0.0"
      {250, {0, 1000, 250}, "250"},
      {-0.05L, {-0.1L, 0.1L, 0.05L}, "-0.05"},
      {3e12L, {0, 5e12L, 1e12L}, "3e+12"},  // too long for the axis
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleNumber(c.x, c.scale), c.text);
}

// A narrow scale far from 0 needs more figures than three: each number
// reads back as its own step, none as its neighbour.
TEST(ChartScale, LongNumbersTellEachStepFromTheNext) {
  const Scale scales[] = {
      {1e9L, 1e9L + 140, 20},
      {100000.1L, 100000.3L, 0.02L},
      {-12345.66L, -12345.62L, 0.005L},
      {0, 5e12L, 1e12L},
  };
  for (const Scale& s : scales) {
    std::vector<std::string> numbers;
    for (int k = 0; k <= s.Steps(); ++k) {
      const Wide value = s.low + k * s.step;
      numbers.push_back(ScaleNumber(value, s));
      SCOPED_TRACE(numbers.back());
      EXPECT_LE(std::fabs(std::stold(numbers.back()) - value), s.step / 2);
      if (k > 0) {
        EXPECT_NE(numbers[static_cast<size_t>(k) - 1], numbers.back());
      }
    }
  }
}

TEST(ChartBins, SturgesRuleAndEqualBins) {
  EXPECT_EQ(SturgesBins(1), 1);
  EXPECT_EQ(SturgesBins(2), 2);
  EXPECT_EQ(SturgesBins(60), 7);
  EXPECT_EQ(SturgesBins(64), 7);
  EXPECT_EQ(SturgesBins(65), 8);
  // 0 to 10 in 5 bars of 2: a value on an inner edge counts above it, the
  // highest in the last bar.
  const std::vector<HistogramBar> values = {{0, 0, 1}, {2, 2, 3}, {3.9L, 3.9L, 1}, {10, 10, 2}};
  std::vector<HistogramBar> bins = EqualBins(values, 5);
  ASSERT_EQ(bins.size(), 5u);
  const Wide counts[] = {1, 4, 0, 0, 2};
  for (size_t b = 0; b < 5; ++b) {
    EXPECT_NEAR(static_cast<double>(bins[b].from), 2.0 * b, 1e-12) << b;
    EXPECT_EQ(bins[b].count, counts[b]) << b;
  }
  EXPECT_EQ(bins[4].to, 10);
}

// A scale read back from the page as a reader would: the first and last
// numbers under the axis, at the columns of their ticks.
struct ReadScale {
  double col0, value0, col1, value1;
  double ColumnOf(double x) const { return col0 + (x - value0) / (value1 - value0) * (col1 - col0); }
};

ReadScale ReadAxis(const Screen& screen, int number_row) {
  std::vector<std::pair<double, double>> numbers;  // centre column, value
  std::string text = screen.RowText(number_row);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') { ++i; continue; }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    numbers.push_back({static_cast<double>(i + 1 + (end - i - 1) / 2), std::stod(text.substr(i, end - i))});
    i = end;
  }
  EXPECT_GE(numbers.size(), 2u);
  if (numbers.size() < 2) return {0, 0, 1, 1};
  return {numbers.front().first, numbers.front().second, numbers.back().first, numbers.back().second};
}

// Each bar stands in the column of its value and is as high as its count
// to within half a cell, whatever the counts.
TEST(ChartHistogram, BarsStandWhereTheDataPutThem) {
  const std::vector<std::vector<HistogramBar>> data = {
      {{1, 1, 1}, {2, 2, 3}, {3, 3, 7}, {5, 5, 2}},
      {{-4.5L, -4.5L, 13}, {0, 0, 1}, {2.5L, 2.5L, 6}, {12, 12, 29}},
      {{100, 100, 1}},
  };
  for (const std::vector<HistogramBar>& bars : data) {
    SCOPED_TRACE(bars.size());
    Blank display;
    Screen screen(display);
    DrawHistogram(screen, "T", bars, {}, "");
    // The count scale: the highest tick and the count it names.
    int top = 0;
    double top_value = 0;
    for (int row = 3; row <= 18 && top == 0; ++row) {
      if (CellText(screen, row, 9) == "\u2524") {
        top = row;
        top_value = std::stod(screen.RowText(row).substr(0, 8));
      }
    }
    ASSERT_GT(top, 0);
    const double cells_per_count = (19 - top) / top_value;
    // The bars, left to right: the runs of blocks on the bottom row.
    std::vector<std::pair<int, int>> runs;
    for (int c = 10; c <= 77; ++c) {
      if (CellText(screen, 18, c) == " ") continue;
      if (!runs.empty() && runs.back().second == c - 1) {
        runs.back().second = c;
      } else {
        runs.push_back({c, c});
      }
    }
    ASSERT_EQ(runs.size(), bars.size());
    const ReadScale x = bars.size() > 1 ? ReadAxis(screen, 20) : ReadScale{0, 0, 1, 1};
    for (size_t b = 0; b < bars.size(); ++b) {
      SCOPED_TRACE(static_cast<double>(bars[b].from));
      const double centre = (runs[b].first + runs[b].second) / 2.0;
      if (bars.size() > 1) {
        EXPECT_LE(std::fabs(centre - x.ColumnOf(static_cast<double>(bars[b].from))), 0.5);
      }
      for (int col = runs[b].first; col <= runs[b].second; ++col) {
        double cells = 0;
        for (int row = 18; row >= 3; --row) {
          std::string glyph = CellText(screen, row, col);
          if (glyph == "\u2588") cells += 1;
          if (glyph == "\u2584") cells += 0.5;
        }
        EXPECT_NEAR(cells, static_cast<double>(bars[b].count) * cells_per_count, 0.5);
      }
    }
  }
}

// Frequencies of 0 or below (INTRVL takes any) draw no bar on a scale
// from 0; extreme scores keep every mark on the page.
TEST(ChartHistogram, CountsOfNothingAndExtremeScoresStayOnThePage) {
  const std::vector<std::vector<HistogramBar>> data = {
      {{1, 1, 0}, {2, 2, -3}},
      {{-3e38L, -3e38L, 2}, {3e38L, 3e38L, 1}},
      {{1e-40L, 1e-40L, 5}},
  };
  for (const std::vector<HistogramBar>& bars : data) {
    Blank display;
    Screen screen(display);
    const AxisMark marks[] = {{bars.front().from, 'M'}};
    DrawHistogram(screen, "T", bars, marks, "L");
    EXPECT_EQ(screen.RowText(18).find("\u2588") != std::string::npos, bars.front().count > 0);
    EXPECT_NE(screen.RowText(19).find('M'), std::string::npos) << screen.RowText(19);
    EXPECT_EQ(screen.RowText(22), "L");
    for (int row = 23; row <= 25; ++row) EXPECT_EQ(screen.RowText(row), "") << row;
    EXPECT_EQ(screen.scroll_count(), 0u);
  }
}

// DSCRPT's computed median of 0.1 0.2 0.3 0.3 is -0.2, below every bar:
// the scale reaches it, and the mark stands at its value, not at the end.
TEST(ChartHistogram, AMarkBeyondTheBarsStandsAtItsValue) {
  Blank display;
  Screen screen(display);
  const std::vector<HistogramBar> bars = {{0.1L, 0.1L, 1}, {0.2L, 0.2L, 1}, {0.3L, 0.3L, 2}};
  const AxisMark marks[] = {{0.225L, 'M'}, {-0.2L, 'D'}};
  DrawHistogram(screen, "T", bars, marks, "");
  const std::string axis = screen.RowText(19);
  int col = 0;
  for (int c = 1; c <= 79; ++c) {
    if (CellText(screen, 19, c) == "D") col = c;
  }
  ASSERT_GT(col, 0) << axis;
  EXPECT_LE(std::fabs(col - ReadAxis(screen, 20).ColumnOf(-0.2)), 0.5) << screen.RowText(20);
}

TEST(ChartHistogram, MarksShareACellAsAStar) {
  Blank display;
  Screen screen(display);
  const std::vector<HistogramBar> bars = {{0, 0, 1}, {10, 10, 1}};
  const AxisMark marks[] = {{5, 'M'}, {5.01L, 'D'}, {10, 'X'}};
  DrawHistogram(screen, "T", bars, marks, "");
  std::string axis = screen.RowText(19);
  EXPECT_NE(axis.find('*'), std::string::npos) << axis;
  EXPECT_EQ(axis.find('M'), std::string::npos) << axis;
  EXPECT_NE(axis.find('X'), std::string::npos) << axis;
}

TEST(ChartScatter, PointGlyphsTellHowManyPointsFellInACell) {
  struct Case {
    int upper, lower;
    const char* glyph;
  } cases[] = {{0, 0, " "},      {1, 0, "\u2580"}, {0, 1, "\u2584"}, {1, 1, "\u2588"},
               {2, 0, "\u2592"}, {2, 1, "\u2592"}, {0, 3, "\u2592"}, {2, 2, "\u2593"},
               {9, 0, "\u2593"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PointGlyph(c.upper, c.lower), c.glyph) << c.upper << " " << c.lower;
  }
}

// Each point stands in the column of the tick numbered with its x and the
// row of the tick numbered with its y; the corners of the scale are the
// corners of the plot.
TEST(ChartScatter, PointsStandWhereTheAxesNameTheirValues) {
  Blank display;
  Screen screen(display);
  const std::vector<Single> xs = {0, 10, 4, 4, 8};
  const std::vector<Single> ys = {0, 10, 6, 6, 2};
  DrawScatter(screen, "T", "Y", "X", xs, ys, std::nullopt, "");
  auto tick_column = [&](const std::string& number) {
    std::string text = screen.RowText(20);
    size_t at = text.find(" " + number + " ");
    EXPECT_NE(at, std::string::npos) << text;
    return static_cast<int>(at + 2 + (number.size() - 1) / 2);
  };
  auto tick_row = [&](const std::string& number) {
    for (int row = 3; row <= 18; ++row) {
      if (screen.RowText(row).substr(0, 8) == std::string(7 - number.size(), ' ') + number + " ") {
        return row;
      }
    }
    ADD_FAILURE() << "no tick " << number;
    return 0;
  };
  EXPECT_EQ(CellText(screen, 18, 10), "\u2584");
  EXPECT_EQ(CellText(screen, 3, 77), "\u2580");
  EXPECT_EQ(CellText(screen, tick_row("6"), tick_column("4")), "\u2592");
  std::string single = CellText(screen, tick_row("2"), tick_column("8"));
  EXPECT_TRUE(single == "\u2580" || single == "\u2584") << single;
  int marked = 0;
  for (int row = 3; row <= 18; ++row) {
    for (int col = 10; col <= 77; ++col) marked += CellText(screen, row, col) != " ";
  }
  EXPECT_EQ(marked, 4);
  EXPECT_EQ(screen.RowText(24), "");
}

TEST(ChartScatter, ALineOfDotsCrossesOnlyBlankCells) {
  Blank display;
  Screen screen(display);
  const std::vector<Single> xs = {0, 5, 10};
  const std::vector<Single> ys = {0, 5, 10};
  DrawScatter(screen, "T", "Y", "X", xs, ys, ChartLine{0, 1}, "LINE");
  int dots = 0;
  for (int row = 3; row <= 18; ++row) {
    for (int col = 10; col <= 77; ++col) dots += CellText(screen, row, col) == "\u00B7";
  }
  EXPECT_GE(dots, 60);  // about one a column, but where the points are
  EXPECT_EQ(CellText(screen, 18, 10), "\u2584");
  EXPECT_EQ(screen.RowText(22), "LINE");
}

TEST(ChartIntervals, EachRowDrawsItsIntervalAndMeanOnTheCommonScale) {
  Blank display;
  Screen screen(display);
  const std::vector<IntervalRow> rows = {
      {"FIRST", 10, true, 6, 14},
      {"A NAME LONGER THAN TWELVE", 20, true, 18, 22},
      {"ONE SCORE", 3, false, 0, 0},
  };
  Scale scale = IntervalScale(rows);
  EXPECT_LE(scale.low, 3);
  EXPECT_GE(scale.high, 22);
  DrawIntervalChart(screen, "MEANS", rows, scale);
  EXPECT_EQ(screen.RowText(1), "MEANS");
  EXPECT_EQ(screen.RowText(5).substr(0, 12), "A NAME LONGE");
  PlotArea area{.top = 3, .bottom = 21, .left = 15, .right = 77};
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = 3 + 2 * static_cast<int>(i);
    const IntervalRow& r = rows[i];
    SCOPED_TRACE(r.name);
    // Within half a cell of its value: the column nearest to it.
    double exact_mean = 15 + static_cast<double>((r.mean - scale.low) / (scale.high - scale.low)) * 62;
    int mean_col = ColumnOf(scale, area, r.mean);
    EXPECT_LE(std::fabs(mean_col - exact_mean), 0.5);
    EXPECT_EQ(CellText(screen, row, mean_col), "\u2588");
    if (r.has_interval) {
      EXPECT_EQ(CellText(screen, row, ColumnOf(scale, area, r.low)), "\u251C");
      EXPECT_EQ(CellText(screen, row, ColumnOf(scale, area, r.high)), "\u2524");
    } else {
      EXPECT_EQ(CellText(screen, row, mean_col - 1), " ");
      EXPECT_EQ(CellText(screen, row, mean_col + 1), " ");
    }
  }
  EXPECT_EQ(CellText(screen, 22, 14), "\u2514");
  for (int row = 24; row <= 25; ++row) EXPECT_EQ(screen.RowText(row), "");
}

TEST(ChartIntervals, TwentyRowsFitOnePageAboveTheAxis) {
  Blank display;
  Screen screen(display);
  std::vector<IntervalRow> rows;
  for (int i = 1; i <= kIntervalRowsPerPage; ++i) {
    rows.push_back({"S" + std::to_string(i), static_cast<Wide>(i), true, i - 0.5L, i + 0.5L});
  }
  DrawIntervalChart(screen, "MEANS", rows, IntervalScale(rows));
  EXPECT_EQ(screen.RowText(2).substr(0, 2), "S1");
  EXPECT_EQ(screen.RowText(21).substr(0, 3), "S20");
  EXPECT_EQ(CellText(screen, 22, 14), "\u2514");
  EXPECT_EQ(screen.RowText(24), "");
}

}  // namespace
}  // namespace korvale
