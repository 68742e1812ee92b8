#include "procedures/chart_pages.h"

#include <algorithm>
#include <cmath>

#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {

IntervalRow MeanWithInterval(std::string name, Wide mean, Wide std_error, Wide cases) {
  IntervalRow row{.name = std::move(name), .mean = mean};
  if (cases < 2) return row;
  if (std::optional<Interval> interval = TInterval(mean, std_error, cases - 1)) {
    row.has_interval = std::isfinite(interval->low) && std::isfinite(interval->high);
    row.low = interval->low;
    row.high = interval->high;
  }
  return row;
}

std::string SampleName(const SampleSet& set, size_t j, std::string_view noun) {
  if (j < set.names.size() && !set.names[j].empty()) return set.names[j];
  return std::string(noun) + " " + std::to_string(j + 1);
}

void ShowIntervalPages(System& sys, std::string_view title, std::span<const IntervalRow> rows) {
  const Scale scale = IntervalScale(rows);
  for (size_t first = 0; first < rows.size(); first += kIntervalRowsPerPage) {
    size_t count = std::min(rows.size() - first, static_cast<size_t>(kIntervalRowsPerPage));
    sys.con.ClearScreen();
    DrawIntervalChart(sys.con.screen(), title, rows.subspan(first, count), scale);
    PrintPause(sys);
  }
}

}  // namespace korvale
