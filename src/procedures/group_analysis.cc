#include "procedures/group_analysis.h"

#include <algorithm>
#include <string_view>

#include "procedures/chart_pages.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr std::string_view kSampleHeader =
    "         GROUP     CASES          MEAN       STD DEV     STD ERROR";
constexpr std::string_view kSampleRow =
    "            ##   #######   #######.###  #######.####  ######.#####";

/// Rows of the sample table before the screen is full: the pause comes
/// after the 16th row and, the counter running on, after every later one.
constexpr int kRowsBeforePause = 15;

// The chart of --charts: each sample's mean and its interval.
void ShowSampleMeans(System& sys, std::span<const GroupSummary> groups) {
  std::vector<IntervalRow> rows;
  for (size_t j = 0; j < groups.size(); ++j) {
    const GroupSummary& g = groups[j];
    rows.push_back(MeanWithInterval(SampleRowName(sys.samples, j, "GROUP"), g.mean, g.std_error,
                                    g.cases));
  }
  ShowIntervalPages(sys, kMeansChartTitle, rows);
}

}  // namespace

void PrintSampleTable(System& sys, std::span<GroupSummary> groups) {
  Console& con = sys.con;
  con.ClearScreen();
  con.LineEnd();
  con.PrintLine(kSampleHeader);
  con.LineEnd();
  int rows = 0;
  for (size_t j = 0; j < groups.size(); ++j) {
    GroupSummary& g = groups[j];
    // Derived here and not beforehand, so a sample that cannot be divided raises its error after
    // the rows above it are on screen.
    DeriveFigures(g);
    con.PrintTemplate(kSampleRow, {static_cast<Single>(j + 1), g.cases, Keep(g.mean),
                                   Keep(g.std_dev), Keep(g.std_error)});
    con.LineEnd();
    if (++rows > kRowsBeforePause) PrintPause(sys);
  }
}

void ReportGroupAnalysis(System& sys, GroupReport report) {
  std::vector<GroupSummary> groups = SumSamples(sys.samples);
  PrintSampleTable(sys, groups);
  report(sys, groups);
  if (sys.settings.charts) ShowSampleMeans(sys, groups);
}

void RunGroupAnalysis(System& sys, GroupReport report) {
  SetUpSampleSet(sys, "SAMPLE", kGroupMaxSamples, kGroupMaxCases);
  // Separate samples: a table may name each score's sample in a column.
  sys.samples.table_use = TableUse::kSeparateSamples;
  SampleSetRelease release(sys);
  DataDialogue dialogue{.type = [&sys] { AskSampleCount(sys); }};
  if (ObtainSampleData(sys, dialogue) == DataSource::kNeither) return;
  OfferSave(sys);
  ReportGroupAnalysis(sys, report);
  OfferSave(sys);
}

}  // namespace korvale
