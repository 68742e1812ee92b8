/*
 * Turns samples of scores into chart rows, each a mean with its confidence limits where it has
 * them, and shows them a page at a time. ShowSampleIntervals names and computes one row per sample
 * that has scores, then hands the list to ShowIntervalPages, which draws it on the system's
 * screen. AskPairsToPlot stands apart and only reads a count from the console.
 */
#include "procedures/chart_pages.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "procedures/sample_statistics.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {

IntervalRow MeanWithInterval(std::string name, Wide mean, Wide std_error, Wide cases) {
  IntervalRow row{.name = std::move(name), .mean = mean};
  if (cases < 2) return row;
  if (std::optional<Interval> interval = TInterval(mean, std_error, cases - 1)) {
    // The limits are stored even when they are not finite, so has_interval must be checked before
    // they are read. Scores 1 2 3 have mean 2 and 2 degrees of freedom, giving about -0.484 to
    // 4.484.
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

namespace {

// Whether two of the set's names read alike in the cells a chart row
// shows them in (Sample_number_1 and Sample_number_2 both as
// "Sample_numbe"), so that the rows could not be told apart.
bool NamesAlikeInARow(const SampleSet& set) {
  std::set<std::string> seen;
  for (const std::string& name : set.names) {
    if (!name.empty() && !seen.insert(CellsOf(name, kChartNameCells)).second) return true;
  }
  return false;
}

}  // namespace

std::string SampleRowName(const SampleSet& set, size_t j, std::string_view noun) {
  std::string name = SampleName(set, j, noun);
  // One clash anywhere numbers every named sample: dose, dose, age become 1 dose, 2 dose, 3 age.
  // An unnamed sample already carries its number.
  if (j < set.names.size() && !set.names[j].empty() && NamesAlikeInARow(set)) {
    return std::to_string(j + 1) + " " + name;
  }
  return name;
}

std::optional<IntervalRow> ScoresWithInterval(std::string name, std::span<const Single> scores) {
  if (scores.empty()) return std::nullopt;
  if (scores.size() == 1) return IntervalRow{.name = std::move(name), .mean = scores[0]};
  SeriesSums sums;
  sums.origin = ChooseOrigin(scores);
  for (Single x : scores) sums.Add(x);
  const Wide n = static_cast<Wide>(scores.size());
  SeriesDescription d = DescribeSeries(n, sums);
  return MeanWithInterval(std::move(name), d.mean, d.std_error, n);
}

void ShowSampleIntervals(System& sys, const CaseScores& samples, std::string_view noun) {
  std::vector<IntervalRow> rows;
  for (size_t j = 0; j < samples.size(); ++j) {
    // A sample without scores gets no row, but j still advances, so later samples keep their own
    // numbers.
    if (auto row = ScoresWithInterval(SampleRowName(sys.samples, j, noun), samples[j])) {
      rows.push_back(*row);
    }
  }
  ShowIntervalPages(sys, kMeansChartTitle, rows);
}

size_t AskPairsToPlot(System& sys, size_t pairs) {
  const std::string refusal = "ANSWER A NUMBER FROM 0 TO " + std::to_string(pairs) + ".";
  const CountQuestion question{.prompt = "HOW MANY PAIRS TO PLOT (0 = NONE)",
                               .layout = CountQuestion::Layout::kSameLine,
                               .least = AtLeast(0),
                               .most = AtMost(static_cast<Single>(pairs)),
                               .too_few = refusal,
                               .too_many = refusal};
  Single count = AskCount(sys.con, question);
  // The fraction is dropped here, so an answer of 2.5 plots 2 pairs.
  return static_cast<size_t>(LoopCount(count));
}

void ShowIntervalPages(System& sys, std::string_view title, std::span<const IntervalRow> rows) {
  // The scale is taken once from all the rows, not page by page, so that marks on different pages
  // can be compared.
  const Scale scale = IntervalScale(rows);
  for (size_t first = 0; first < rows.size(); first += kIntervalRowsPerPage) {
    size_t count = std::min(rows.size() - first, static_cast<size_t>(kIntervalRowsPerPage));
    sys.con.ClearScreen();
    DrawIntervalChart(sys.con.screen(), title, rows.subspan(first, count), scale);
    PrintPause(sys);
  }
}

}  // namespace korvale
