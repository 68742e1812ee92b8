#pragma once
// The chart pages of korvale --charts: a plot area of character cells,
// axes with round scale numbers, bars, intervals and marks, drawn into the
// screen model with the console's own block and line glyphs (code page
// 437's full and half blocks, shades and box lines), so that a chart shows
// alike at a terminal, in a batch transcript and in the print file. The
// module knows no program: a program hands it the figures to draw and
// ends the page with its print pause.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/numbers.h"
#include "shell/screen.h"

namespace korvale {

/// The glyphs the charts draw with, each one of the console's.
namespace chart_glyph {
inline constexpr std::string_view kFull = "\u2588";        ///< a whole cell
inline constexpr std::string_view kLowerHalf = "\u2584";   ///< the lower half
inline constexpr std::string_view kHorizontal = "\u2500";
inline constexpr std::string_view kVertical = "\u2502";
inline constexpr std::string_view kCorner = "\u2514";       ///< the axes meet
inline constexpr std::string_view kTickUp = "\u252C";       ///< a tick below the plot
inline constexpr std::string_view kTickLeft = "\u2524";     ///< a tick left of the plot
inline constexpr std::string_view kIntervalLow = "\u251C";
inline constexpr std::string_view kIntervalHigh = "\u2524";
inline constexpr std::string_view kLineDot = "\u00B7";    ///< a line between marks
inline constexpr std::string_view kUpperHalf = "\u2580";
inline constexpr std::string_view kMediumShade = "\u2592";
inline constexpr std::string_view kDarkShade = "\u2593";
inline constexpr std::string_view kLightShade = "\u2591";
}  // namespace chart_glyph

/// A scale of round numbers: from `low` to `high` in whole `step`s, each
/// step 1, 2 or 5 times a power of ten.
struct Scale {
  Wide low = 0;
  Wide high = 1;
  Wide step = 1;
  int Steps() const;
};

/// The scale of the fewest round steps, at most `most_steps` of them and
/// none smaller than `least_step` (1 for counts; 0 for any), whose ends
/// hold `min` and `max`. A single value (min == max) is held on a step of
/// about a tenth of its size (1 for 0), a step each side when it is on one.
/// Both must be finite.
Scale RoundScale(Wide min, Wide max, int most_steps, Wide least_step = 0);

/// A scale number as the axis prints it: with as many decimals as the
/// step needs and no more, never "-0".
std::string ScaleNumber(Wide x, const Scale& scale);

/// The cells a chart draws its data in: rows `top` to `bottom`, columns
/// `left` to `right`, the axes just outside them (left of `left`, below
/// `bottom`).
struct PlotArea {
  int top = 3;
  int bottom = 18;
  int left = 10;
  int right = 77;
  /// Columns kept free at each end of the scale, so that a bar centred on
  /// the scale's end shows whole: the scale runs from column left + inset
  /// to right - inset, the axis line from left to right.
  int inset = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

/// The column of the plot whose centre lies nearest to x on the scale:
/// the scale's low end is the left column (past the inset), its high end
/// the right one.
int ColumnOf(const Scale& scale, const PlotArea& area, Wide x);

/// The height of a value above the horizontal axis in half cells (the
/// resolution of a column bar), nearest to it: the scale's high end is the
/// top of the plot.
int HalfCellsOf(const Scale& scale, const PlotArea& area, Wide value);

/// Draws a glyph or text at a row and column of rows 1 to 23: what would
/// pass column 79 is cut, a control byte shows as a blank, and a place
/// off those rows draws nothing, so no chart moves the cursor past its
/// page.
void DrawAt(Screen& screen, int row, int col, std::string_view text);

/// The row whose centre lies nearest to a value: the scale's low end is
/// the bottom row, its high end the top one (for marks, not bars).
int RowOf(const Scale& scale, const PlotArea& area, Wide value);

/// Where the vertical axis puts its ticks: at the top of the row a bar of
/// the value reaches (0 on the corner), or on the row of a mark of it.
/// A scatter's half-cell points take the row that holds the half nearest
/// to the value.
enum class TickPlace { kBarTop, kRowOfMark, kHalfOfPoint };

/// The half row, from 0 at the bottom half of the bottom row to 2 x height
/// - 1 at the top half of the top row, whose centre lies nearest to a
/// value (the resolution of a scatter's points).
int HalfRowOf(const Scale& scale, const PlotArea& area, Wide value);

/// The vertical axis left of the plot: a line with a tick and the scale
/// number (right-aligned before it) at every step, the corner below.
/// The plot's height should be a multiple of the scale's steps (for marks,
/// one more), so that each tick stands on its value.
void DrawVerticalAxis(Screen& screen, const PlotArea& area, const Scale& scale,
                      TickPlace place = TickPlace::kBarTop);

/// The horizontal axis below the plot: a line with a tick at every step
/// and the scale numbers centred under the ticks on the row below (a
/// number that would run into the one before it is left out).
void DrawHorizontalAxis(Screen& screen, const PlotArea& area, const Scale& scale);

/// A column bar standing on the horizontal axis in columns `first` to
/// `last`, `half_cells` high: whole blocks, and a lower half block on top
/// for an odd count.
void DrawColumnBar(Screen& screen, const PlotArea& area, int first, int last, int half_cells);

/// One bar of a histogram: the scores from `from` to `to` (equal for a bar
/// of one value) and how many there are.
struct HistogramBar {
  Wide from = 0;
  Wide to = 0;
  Wide count = 0;
};

/// A letter set on the horizontal axis at a value (the mean, the median).
struct AxisMark {
  Wide at = 0;
  char letter = '*';
};

/// The bars of equal width from the lowest to the highest value, `bins` of
/// them (a value on an inner edge counts in the bar above it, the highest
/// in the last bar), from values and their counts.
std::vector<HistogramBar> EqualBins(std::span<const HistogramBar> values, int bins);

/// How many bars Sturges' rule gives n scores: ceil(log2 n) + 1.
int SturgesBins(Wide n);

/// A histogram page on a cleared screen: the title on row 1, "FREQUENCY"
/// over the vertical axis of the counts, the bars (a bar of one value is
/// as wide as the gaps between values allow, up to five columns; values
/// that fall in one column add their counts there), the score axis with
/// the marks on it (a "*" where two fall in one cell), and the legend on
/// row 22.
void DrawHistogram(Screen& screen, std::string_view title, std::span<const HistogramBar> bars,
                   std::span<const AxisMark> marks, std::string_view legend);

/// A line of dots from one cell to another, through the cells nearest to
/// it, leaving every cell that is not blank as it is.
void DrawLine(Screen& screen, int row0, int col0, int row1, int col1);

/// A mark at a cell; a cell that holds a mark already shows "*".
void DrawMark(Screen& screen, int row, int col, char letter);

/// One line of a profile chart: its letter and a value for each category
/// (none where it has none).
struct ProfileLine {
  char letter = '*';
  std::vector<std::optional<Wide>> values;
};

/// A profile page on a cleared screen (the interaction plot of two
/// factors): the title on row 1, the categories evenly along the
/// horizontal axis numbered 1, 2, ..., `category_title` under them, each
/// line's values as its letter joined by dots from one category to the
/// next, a value scale on the vertical axis, and the legend on row 22.
void DrawProfileChart(Screen& screen, std::string_view title, std::string_view value_title,
                      int categories, std::string_view category_title,
                      std::span<const ProfileLine> lines, std::string_view legend);

/// A straight line y = intercept + slope x, drawn across a scatter.
struct ChartLine {
  Wide intercept = 0;
  Wide slope = 0;
};

/// The glyph of a scatter's cell from the points in its halves: one in
/// the upper or lower half, an upper or lower half block; one in each, a
/// full block; several in one half, a medium shade for up to three in the
/// cell and a dark shade for more; blank for none.
std::string_view PointGlyph(int upper, int lower);

/// A scatter page on a cleared screen: the title on row 1, `y_title` over
/// the vertical axis of ys, the points (x[i], y[i]) at half-cell rows on
/// round scales of both, the line (if any) as dots through the blank cells
/// it crosses, `x_title` under the horizontal axis, the legend on row 22
/// and what the point glyphs say on row 23.
void DrawScatter(Screen& screen, std::string_view title, std::string_view y_title,
                 std::string_view x_title, std::span<const Single> xs, std::span<const Single> ys,
                 std::optional<ChartLine> line, std::string_view legend);

/// One bar of a stacked bar chart: its name and the percentage of each
/// part, in order (they add up to 100, or to 0 for a bar of nothing).
struct StackedBar {
  std::string name;
  std::vector<Wide> percents;
};

/// The fill of part i (from 0) of a stacked bar: the full block and the
/// dark, medium and light shades, then characters of the console's own.
/// Up to kStackedFills parts have fills of their own.
std::string_view StackedFill(size_t part);
constexpr size_t kStackedFills = 9;

/// A stacked bar page on a cleared screen: the title on row 1, each bar's
/// name (its first 12 characters) and its parts one after another, each
/// as many columns of its fill as its share of the 100 % (the ends of the
/// parts at the columns nearest their running totals), a percent axis on
/// rows 20 and 21, and the legend (each part's fill and name) from row 22.
/// At most kStackedBarsPerPage bars.
void DrawStackedBars(Screen& screen, std::string_view title, std::span<const StackedBar> bars,
                     std::span<const std::string> part_names);

/// The most bars one stacked bar page holds.
constexpr int kStackedBarsPerPage = 9;

/// The cells a chart gives each row's name (an interval page, a stacked
/// bar).
constexpr size_t kChartNameCells = 12;

/// The first characters of a text, at most `width` cells, each control
/// byte shown as a blank so that it cannot move the cursor.
std::string CellsOf(std::string_view text, size_t width);

/// One row of an interval chart: a name, a mean and its interval (none
/// where it has no interval: the mean alone is drawn).
struct IntervalRow {
  std::string name;
  Wide mean = 0;
  bool has_interval = false;
  Wide low = 0;
  Wide high = 0;
};

/// The scale an interval chart of these rows draws on: their means and
/// intervals on one common axis.
Scale IntervalScale(std::span<const IntervalRow> rows);

/// The most rows one interval page holds.
constexpr int kIntervalRowsPerPage = 20;

/// An interval page on a cleared screen: the title on row 1, each row's
/// name (its first 12 characters) and its interval drawn as a line from
/// its low to its high end with a block at the mean, on `scale`; the axis
/// on rows 22 and 23. At most kIntervalRowsPerPage rows (the caller pages
/// the rest, on the same scale).
void DrawIntervalChart(Screen& screen, std::string_view title, std::span<const IntervalRow> rows,
                       const Scale& scale);

}  // namespace korvale
