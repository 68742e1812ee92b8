#include "shell/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace korvale {
namespace {

// Histograms, profiles and scatters: the plot in rows 3 to 18 at most, the
// horizontal axis on row 19, its numbers on row 20, the legend on row 22.
constexpr int kPlotBottom = 18;
constexpr int kPlotMostRows = 16;
constexpr int kLegendRow = 22;
// What a scatter's glyphs say, under its legend.
constexpr std::string_view kPointLegend =
    "\u2580 \u2584 A POINT IN THE UPPER OR LOWER HALF, \u2588 ONE IN EACH, "
    "\u2592 \u2593 SEVERAL IN ONE HALF";
// Interval pages: names in columns 1 to 12, the rows down to row 21, the
// axis on rows 22 and 23.
constexpr int kNameWidth = static_cast<int>(kChartNameCells);
constexpr int kIntervalBottom = 21;
// The widest a bar of one value is drawn: wider would suggest a range.
constexpr int kMostBarHalfWidth = 2;

// The least round step (1, 2, 5 times a power of ten) of at least `raw`,
// or within a millionth below it: a span of Single scores a hair over its
// tenths asks for no coarser step.
Wide RoundStepAtLeast(Wide raw) {
  Wide power = std::pow(10.0L, std::floor(std::log10(raw)));
  for (Wide factor : {1.0L, 2.0L, 5.0L, 10.0L}) {
    if (factor * power >= raw * (1 - 1e-6L)) return factor * power;
  }
  return 10 * power;
}

// A score is a Single: 0.3 is held as 0.300000012, a hair above the step
// 0.3 of a scale of tenths, and would add a whole empty step to the
// scale. A count of steps within a millionth of a whole one is taken as
// that whole one (never more than a hundredth of a step off, far within
// half a cell of the plot).
Wide WholeStepsNear(Wide steps) {
  const Wide whole = std::round(steps);
  const Wide slack = std::min(0.01L, std::max(std::fabs(steps), 1.0L) * 1e-6L);
  return std::fabs(steps - whole) <= slack ? whole : steps;
}
Wide StepsBelow(Wide steps) { return std::floor(WholeStepsNear(steps)); }
Wide StepsAbove(Wide steps) { return std::ceil(WholeStepsNear(steps)); }

// The next round step above `step` (1, 2, 5 times a power of ten).
Wide NextRoundStep(Wide step) { return RoundStepAtLeast(step * 1.5L); }

// How far apart the nearest two bars of one value stand, in columns; the
// plot's width when there is only one.
int NearestGap(const std::vector<int>& columns, int width) {
  int gap = width;
  for (size_t i = 1; i < columns.size(); ++i) {
    if (columns[i] != columns[i - 1]) gap = std::min(gap, columns[i] - columns[i - 1]);
  }
  return gap;
}

// The count each column of the plot shows: the bars' counts laid on their
// columns, those that share a column added.
// How many columns a bar of one value reaches on each side of its own: as
// many as leave a blank column between the nearest two, up to the most.
int BarHalfWidth(std::span<const HistogramBar> bars, const Scale& scale, const PlotArea& area) {
  std::vector<int> value_columns;
  for (const HistogramBar& bar : bars) {
    if (bar.from == bar.to) value_columns.push_back(ColumnOf(scale, area, bar.from));
  }
  if (value_columns.empty()) return 0;
  std::sort(value_columns.begin(), value_columns.end());
  return std::clamp((NearestGap(value_columns, area.Width()) - 2) / 2, 0, kMostBarHalfWidth);
}

std::vector<Wide> ColumnCounts(std::span<const HistogramBar> bars, const Scale& scale,
                               const PlotArea& area) {
  const int half_width = BarHalfWidth(bars, scale, area);
  std::vector<Wide> counts(static_cast<size_t>(area.Width()), 0);
  for (const HistogramBar& bar : bars) {
    int first, last;
    if (bar.from == bar.to) {
      int at = ColumnOf(scale, area, bar.from);
      first = std::max(area.left, at - half_width);
      last = std::min(area.right, at + half_width);
    } else {
      first = ColumnOf(scale, area, bar.from);
      last = std::max(first, ColumnOf(scale, area, bar.to) - 1);
    }
    for (int c = first; c <= last; ++c) counts[static_cast<size_t>(c - area.left)] += bar.count;
  }
  return counts;
}

void DrawMarks(Screen& screen, const PlotArea& area, const Scale& scale,
               std::span<const AxisMark> marks) {
  std::vector<int> taken;
  for (const AxisMark& mark : marks) {
    if (!std::isfinite(mark.at)) continue;
    int col = ColumnOf(scale, area, mark.at);
    bool shared = std::find(taken.begin(), taken.end(), col) != taken.end();
    DrawAt(screen, area.bottom + 1, col, shared ? "*" : std::string_view(&mark.letter, 1));
    taken.push_back(col);
  }
}

}  // namespace

std::string CellsOf(std::string_view name, size_t width) {
  std::string out;
  size_t cells = 0;
  for (size_t i = 0; i < name.size() && cells < width; ++cells) {
    size_t n = CharLength(name, i);
    if (n == 1 && static_cast<unsigned char>(name[i]) < 32) {
      out += ' ';
    } else {
      out.append(name.substr(i, n));
    }
    i += n;
  }
  return out;
}

int Scale::Steps() const { return static_cast<int>(std::lround((high - low) / step)); }

Scale RoundScale(Wide min, Wide max, int most_steps, Wide least_step) {
  if (max < min) std::swap(min, max);
  Wide span = max - min;
  // A single value is shown on a step of a tenth of its size (of 1 for 0).
  Wide raw = span > 0 ? span / most_steps : min == 0 ? 1 : std::fabs(min) / 10;
  Wide step = RoundStepAtLeast(std::max(raw, least_step));
  while (true) {
    Scale s{StepsBelow(min / step) * step, StepsAbove(max / step) * step, step};
    if (s.high == s.low) {
      s.low -= step;
      s.high += step;
    }
    if (s.Steps() <= most_steps) return s;
    step = NextRoundStep(step);
  }
}

std::string ScaleNumber(Wide x, const Scale& scale) {
  if (std::fabs(x) < scale.step / 2) x = 0;
  int decimals = scale.step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(scale.step) - 1e-9L));
  char text[64];
  std::snprintf(text, sizeof text, "%.*Lf", decimals, x);
  // Numbers too long for the axis are shown in three figures, or in as
  // many more as tell one step from the next: on a narrow scale far from
  // 0 (1e9 in steps of 20) three would print every number alike.
  if (std::string_view(text).size() > 8) {
    const Wide largest = std::max(std::fabs(scale.low), std::fabs(scale.high));
    int figures = 3;
    if (largest > 0 && scale.step > 0) {
      const Wide needed = std::floor(std::log10(largest)) - std::floor(std::log10(scale.step)) + 1;
      figures = static_cast<int>(std::clamp(needed, 3.0L, 18.0L));
    }
    std::snprintf(text, sizeof text, "%.*Lg", figures, x);
  }
  return text;
}

// The steps from the scale's low end to `value`, the scale laid over
// `span` steps, held to 0 to `span` (a value that is no number at 0).
int StepsAlong(const Scale& scale, Wide value, int span) {
  const Wide at = (value - scale.low) / (scale.high - scale.low) * span;
  if (!(at >= 0)) return 0;
  if (at > span) return span;
  return static_cast<int>(std::lround(at));
}

int ColumnOf(const Scale& scale, const PlotArea& area, Wide x) {
  return area.left + area.inset + StepsAlong(scale, x, area.Width() - 1 - 2 * area.inset);
}

int HalfCellsOf(const Scale& scale, const PlotArea& area, Wide value) {
  return StepsAlong(scale, value, 2 * area.Height());
}

void DrawAt(Screen& screen, int row, int col, std::string_view text) {
  if (col < 1 || col >= kScreenCols || row < 1 || row >= kScrollRows) return;
  screen.Locate(row, col);
  // Cut at column 79: the screen model would carry on to the next row.
  screen.Write(CellsOf(text, static_cast<size_t>(kScreenCols - col)));
}

int RowOf(const Scale& scale, const PlotArea& area, Wide value) {
  return area.bottom - StepsAlong(scale, value, area.Height() - 1);
}

int HalfRowOf(const Scale& scale, const PlotArea& area, Wide value) {
  return StepsAlong(scale, value, 2 * area.Height() - 1);
}

// The line left of the plot area and its corner below it.
void DrawAxisLine(Screen& screen, const PlotArea& area) {
  for (int row = area.top; row <= area.bottom; ++row) {
    DrawAt(screen, row, area.left - 1, chart_glyph::kVertical);
  }
  DrawAt(screen, area.bottom + 1, area.left - 1, chart_glyph::kCorner);
}

void DrawVerticalAxis(Screen& screen, const PlotArea& area, const Scale& scale,
                      TickPlace place) {
  const int axis = area.left - 1;
  DrawAxisLine(screen, area);
  for (int k = 0; k <= scale.Steps(); ++k) {
    Wide value = scale.low + k * scale.step;
    // A bar's tick marks the top of the row its value reaches (0 is the
    // axis); a mark's, the row it stands on.
    int row = place == TickPlace::kRowOfMark     ? RowOf(scale, area, value)
              : place == TickPlace::kHalfOfPoint ? area.bottom - HalfRowOf(scale, area, value) / 2
                                                 : area.bottom + 1 - (HalfCellsOf(scale, area, value) + 1) / 2;
    if (row != area.bottom + 1) DrawAt(screen, row, axis, chart_glyph::kTickLeft);
    std::string number = ScaleNumber(value, scale);
    int col = axis - 1 - static_cast<int>(number.size());
    if (col >= 1) DrawAt(screen, row, col, number);
  }
}

void DrawHorizontalAxis(Screen& screen, const PlotArea& area, const Scale& scale) {
  const int row = area.bottom + 1;
  for (int col = area.left; col <= area.right; ++col) {
    DrawAt(screen, row, col, chart_glyph::kHorizontal);
  }
  int last_end = 0;
  for (int k = 0; k <= scale.Steps(); ++k) {
    Wide value = scale.low + k * scale.step;
    int col = ColumnOf(scale, area, value);
    DrawAt(screen, row, col, chart_glyph::kTickUp);
    std::string number = ScaleNumber(value, scale);
    int width = static_cast<int>(number.size());
    int start = col - (width - 1) / 2;
    if (start <= last_end + 1 || start < 1 || start + width - 1 >= kScreenCols) continue;
    DrawAt(screen, row + 1, start, number);
    last_end = start + width - 1;
  }
}

void DrawColumnBar(Screen& screen, const PlotArea& area, int first, int last, int half_cells) {
  for (int col = first; col <= last; ++col) {
    for (int i = 0; i < half_cells / 2; ++i) DrawAt(screen, area.bottom - i, col, chart_glyph::kFull);
    if (half_cells % 2 == 1) {
      DrawAt(screen, area.bottom - half_cells / 2, col, chart_glyph::kLowerHalf);
    }
  }
}

std::vector<HistogramBar> EqualBins(std::span<const HistogramBar> values, int bins) {
  if (values.empty() || bins < 1) return {};
  auto [low_it, high_it] = std::minmax_element(
      values.begin(), values.end(),
      [](const HistogramBar& a, const HistogramBar& b) { return a.from < b.from; });
  Wide low = low_it->from;
  Wide high = high_it->from;
  Wide width = (high - low) / bins;
  std::vector<HistogramBar> out;
  for (int b = 0; b < bins; ++b) {
    out.push_back({low + b * width, b + 1 == bins ? high : low + (b + 1) * width, 0});
  }
  for (const HistogramBar& v : values) {
    int b = width > 0 ? static_cast<int>(std::floor((v.from - low) / width)) : 0;
    out[static_cast<size_t>(std::clamp(b, 0, bins - 1))].count += v.count;
  }
  return out;
}

int SturgesBins(Wide n) {
  if (n <= 1) return 1;
  return static_cast<int>(std::ceil(std::log2(n))) + 1;
}

void DrawHistogram(Screen& screen, std::string_view title, std::span<const HistogramBar> bars,
                   std::span<const AxisMark> marks, std::string_view legend) {
  Wide low = std::numeric_limits<Wide>::infinity();
  Wide high = -low;
  for (const HistogramBar& bar : bars) {
    low = std::min(low, bar.from);
    high = std::max(high, bar.to);
  }
  if (bars.empty()) low = high = 0;
  // The marks stand on the scale too: DSCRPT's computed median of decimal
  // scores may lie below the lowest of them, and a mark held at the end of
  // the scale would name a value it is not.
  for (const AxisMark& mark : marks) {
    if (!std::isfinite(mark.at)) continue;
    low = std::min(low, mark.at);
    high = std::max(high, mark.at);
  }
  PlotArea area{.top = 3, .bottom = kPlotBottom, .left = 10, .right = 77};
  Scale x = RoundScale(low, high, 10);
  // Bars of one value at the scale's ends show whole: the scale is inset
  // by their half width (found on the whole width, then on the inset one).
  area.inset = BarHalfWidth(bars, x, area);
  area.inset = std::min(area.inset, BarHalfWidth(bars, x, area));
  std::vector<Wide> counts = ColumnCounts(bars, x, area);
  Wide most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  // Counts from 0, one at least: frequencies of 0 or below draw no bar.
  Scale y = RoundScale(0, std::max<Wide>(most, 1), 8, 1);
  // As many rows as the ticks divide evenly, so that each tick stands on
  // its count.
  area.top = area.bottom + 1 - y.Steps() * (kPlotMostRows / y.Steps());
  DrawAt(screen, 1, 1, title);
  DrawAt(screen, 2, 1, "FREQUENCY");
  for (int col = area.left; col <= area.right; ++col) {
    Wide count = counts[static_cast<size_t>(col - area.left)];
    if (count > 0) DrawColumnBar(screen, area, col, col, HalfCellsOf(y, area, count));
  }
  DrawVerticalAxis(screen, area, y);
  DrawHorizontalAxis(screen, area, x);
  DrawMarks(screen, area, x, marks);
  DrawAt(screen, kLegendRow, 1, legend);
}

void DrawLine(Screen& screen, int row0, int col0, int row1, int col1) {
  const int steps = std::max(std::abs(row1 - row0), std::abs(col1 - col0));
  for (int k = 0; k <= steps; ++k) {
    Wide t = steps == 0 ? 0 : static_cast<Wide>(k) / steps;
    int row = row0 + static_cast<int>(std::lround(t * (row1 - row0)));
    int col = col0 + static_cast<int>(std::lround(t * (col1 - col0)));
    if (screen.At(row, col).ch == ' ') DrawAt(screen, row, col, chart_glyph::kLineDot);
  }
}

void DrawMark(Screen& screen, int row, int col, char letter) {
  const Cell& cell = screen.At(row, col);
  bool taken = cell.ch != ' ' && static_cast<unsigned char>(cell.ch) < 0x80;
  DrawAt(screen, row, col, taken ? "*" : std::string_view(&letter, 1));
}

void DrawProfileChart(Screen& screen, std::string_view title, std::string_view value_title,
                      int categories, std::string_view category_title,
                      std::span<const ProfileLine> lines, std::string_view legend) {
  Wide low = std::numeric_limits<Wide>::infinity();
  Wide high = -low;
  for (const ProfileLine& line : lines) {
    for (const std::optional<Wide>& v : line.values) {
      if (!v) continue;
      low = std::min(low, *v);
      high = std::max(high, *v);
    }
  }
  if (low > high) low = high = 0;
  Scale y = RoundScale(low, high, 7);
  PlotArea area{.top = 3, .bottom = kPlotBottom, .left = 10, .right = 77, .inset = 3};
  area.top = area.bottom - y.Steps() * ((kPlotMostRows - 1) / y.Steps());
  // The categories 1 to n on a scale of their numbers, one step each.
  Scale x{1, static_cast<Wide>(std::max(categories, 2)), 1};
  if (categories == 1) x = {0, 2, 1};
  DrawAt(screen, 1, 1, title);
  DrawAt(screen, 2, 1, value_title);
  DrawVerticalAxis(screen, area, y, TickPlace::kRowOfMark);
  const int row = area.bottom + 1;
  for (int col = area.left; col <= area.right; ++col) DrawAt(screen, row, col, chart_glyph::kHorizontal);
  for (int c = 1; c <= categories; ++c) {
    int col = ColumnOf(x, area, c);
    DrawAt(screen, row, col, chart_glyph::kTickUp);
    std::string number = std::to_string(c);
    DrawAt(screen, row + 1, col - (static_cast<int>(number.size()) - 1) / 2, number);
  }
  DrawAt(screen, row + 2, area.left + (area.Width() - static_cast<int>(category_title.size())) / 2,
         category_title);
  for (const ProfileLine& line : lines) {
    std::optional<std::pair<int, int>> last;
    for (size_t c = 0; c < line.values.size(); ++c) {
      if (!line.values[c]) {
        last.reset();
        continue;
      }
      std::pair<int, int> here{RowOf(y, area, *line.values[c]),
                               ColumnOf(x, area, static_cast<Wide>(c + 1))};
      if (last) DrawLine(screen, last->first, last->second, here.first, here.second);
      last = here;
    }
  }
  for (const ProfileLine& line : lines) {
    for (size_t c = 0; c < line.values.size(); ++c) {
      if (line.values[c]) {
        DrawMark(screen, RowOf(y, area, *line.values[c]),
                 ColumnOf(x, area, static_cast<Wide>(c + 1)), line.letter);
      }
    }
  }
  DrawAt(screen, kLegendRow, 1, legend);
}

std::string_view PointGlyph(int upper, int lower) {
  if (upper + lower == 0) return " ";
  if (upper <= 1 && lower <= 1) {
    return upper == 0 ? chart_glyph::kLowerHalf
                      : lower == 0 ? chart_glyph::kUpperHalf : chart_glyph::kFull;
  }
  return upper + lower <= 3 ? chart_glyph::kMediumShade : chart_glyph::kDarkShade;
}

void DrawScatter(Screen& screen, std::string_view title, std::string_view y_title,
                 std::string_view x_title, std::span<const Single> xs, std::span<const Single> ys,
                 std::optional<ChartLine> line, std::string_view legend) {
  const size_t n = std::min(xs.size(), ys.size());
  auto range = [n](std::span<const Single> v) {
    if (n == 0) return std::pair<Wide, Wide>{0, 0};
    auto [lo, hi] = std::minmax_element(v.begin(), v.begin() + static_cast<long>(n));
    return std::pair<Wide, Wide>{*lo, *hi};
  };
  auto [x_low, x_high] = range(xs);
  auto [y_low, y_high] = range(ys);
  const Scale x = RoundScale(x_low, x_high, 10);
  const Scale y = RoundScale(y_low, y_high, 8);
  const PlotArea area{.top = 3, .bottom = kPlotBottom, .left = 10, .right = 77};
  // Points counted in the halves of each cell first: a cell's glyph tells
  // how many fell in it.
  std::vector<std::array<int, 2>> halves(static_cast<size_t>(area.Width() * area.Height()));
  for (size_t i = 0; i < n; ++i) {
    int col = ColumnOf(x, area, xs[i]);
    int half = HalfRowOf(y, area, ys[i]);
    int row = area.bottom - half / 2;
    halves[static_cast<size_t>((row - area.top) * area.Width() + (col - area.left))][half % 2] += 1;
  }
  DrawAt(screen, 1, 1, title);
  DrawAt(screen, 2, 1, y_title);
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int col = area.left; col <= area.right; ++col) {
      const auto& h = halves[static_cast<size_t>((row - area.top) * area.Width() + (col - area.left))];
      if (h[0] + h[1] > 0) DrawAt(screen, row, col, PointGlyph(h[1], h[0]));
    }
  }
  if (line) {
    for (int col = area.left; col <= area.right; ++col) {
      Wide at = x.low + static_cast<Wide>(col - area.left) / (area.Width() - 1) * (x.high - x.low);
      Wide value = line->intercept + line->slope * at;
      if (!(value >= y.low && value <= y.high)) continue;
      int row = area.bottom - HalfRowOf(y, area, value) / 2;
      if (screen.At(row, col).ch == ' ') DrawAt(screen, row, col, chart_glyph::kLineDot);
    }
  }
  DrawVerticalAxis(screen, area, y, TickPlace::kHalfOfPoint);
  DrawHorizontalAxis(screen, area, x);
  DrawAt(screen, area.bottom + 3,
         area.left + std::max(0, (area.Width() - static_cast<int>(CellCount(x_title))) / 2), x_title);
  DrawAt(screen, kLegendRow, 1, legend);
  DrawAt(screen, kLegendRow + 1, 1, kPointLegend);
}

std::string_view StackedFill(size_t part) {
  static constexpr std::string_view kFills[kStackedFills] = {
      chart_glyph::kFull, chart_glyph::kDarkShade, chart_glyph::kMediumShade,
      chart_glyph::kLightShade, "#", "=", "+", ":", "."};
  return kFills[part % kStackedFills];
}

void DrawStackedBars(Screen& screen, std::string_view title, std::span<const StackedBar> bars,
                     std::span<const std::string> part_names) {
  const int count = std::min(static_cast<int>(bars.size()), kStackedBarsPerPage);
  const PlotArea area{.top = 3, .bottom = 18, .left = kNameWidth + 3, .right = 77};
  const Scale percent{0, 100, 10};
  DrawAt(screen, 1, 1, title);
  DrawAxisLine(screen, area);
  for (int i = 0; i < count; ++i) {
    const StackedBar& bar = bars[static_cast<size_t>(i)];
    // A blank row between the bars while they fit so.
    const int row = area.top + (count <= (area.Height() + 1) / 2 ? 2 : 1) * i;
    DrawAt(screen, row, 1, CellsOf(bar.name, kNameWidth));
    // A part ends at the column its running total reaches, so that the
    // parts fill the bar exactly and each is within a cell of its share.
    Wide total = 0;
    int from = area.left;
    for (size_t part = 0; part < bar.percents.size(); ++part) {
      total += bar.percents[part];
      const Wide at = std::clamp(total, Wide{0}, Wide{100}) / 100 * area.Width();
      const int to = area.left + static_cast<int>(std::lround(at));
      for (int col = from; col < to; ++col) DrawAt(screen, row, col, StackedFill(part));
      from = std::max(from, to);
    }
  }
  // The percent axis: 0 at the bar's start, 100 past its last column.
  const PlotArea axis{.top = area.top, .bottom = area.bottom, .left = area.left,
                      .right = area.right + 1};
  DrawHorizontalAxis(screen, axis, percent);
  int col = 1;
  int row = kLegendRow;
  for (size_t part = 0; part < part_names.size(); ++part) {
    std::string entry = std::string(StackedFill(part)) + " " + part_names[part];
    const int width = static_cast<int>(CellCount(entry));
    if (col + width >= kScreenCols) {
      if (row == kLegendRow + 1) break;
      ++row;
      col = 1;
    }
    DrawAt(screen, row, col, entry);
    col += width + 3;
  }
}

Scale IntervalScale(std::span<const IntervalRow> rows) {
  Wide low = std::numeric_limits<Wide>::infinity();
  Wide high = -low;
  for (const IntervalRow& row : rows) {
    low = std::min(low, row.has_interval ? row.low : row.mean);
    high = std::max(high, row.has_interval ? row.high : row.mean);
  }
  if (rows.empty()) low = high = 0;
  return RoundScale(low, high, 10);
}

void DrawIntervalChart(Screen& screen, std::string_view title, std::span<const IntervalRow> rows,
                       const Scale& scale) {
  const int count = std::min(static_cast<int>(rows.size()), kIntervalRowsPerPage);
  // Rows a line apart while they fit so, else one under another.
  const int spacing = count <= 9 ? 2 : 1;
  const int first = std::min(3, kIntervalBottom - (count - 1) * spacing);
  PlotArea area{.top = first, .bottom = kIntervalBottom, .left = kNameWidth + 3, .right = 77};
  DrawAt(screen, 1, 1, title);
  DrawAxisLine(screen, area);
  for (int i = 0; i < count; ++i) {
    const IntervalRow& r = rows[static_cast<size_t>(i)];
    const int row = first + i * spacing;
    DrawAt(screen, row, 1, CellsOf(r.name, kNameWidth));
    if (r.has_interval) {
      int low = ColumnOf(scale, area, r.low);
      int high = ColumnOf(scale, area, r.high);
      for (int col = low; col <= high; ++col) DrawAt(screen, row, col, chart_glyph::kHorizontal);
      DrawAt(screen, row, low, chart_glyph::kIntervalLow);
      DrawAt(screen, row, high, chart_glyph::kIntervalHigh);
    }
    DrawAt(screen, row, ColumnOf(scale, area, r.mean), chart_glyph::kFull);
  }
  DrawHorizontalAxis(screen, area, scale);
}

}  // namespace korvale
