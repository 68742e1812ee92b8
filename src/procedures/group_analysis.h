#pragma once
// The run shared by the one-way analysis of variance, the means and standard
// deviations, and the t-test for independent means: the data dialogue, the
// save offers, the per-sample figures and their table, then the report that
// the calling program passes.

#include <span>
#include <vector>

#include "procedures/sample_statistics.h"
#include "shell/system.h"

namespace korvale {

/// What a program reports after the sample table, from the figures of its
/// samples (each derived as its row was printed).
using GroupReport = void (*)(System& sys, std::span<const GroupSummary> groups);

/// Storage of the three programs: 20 samples of at most 500 scores.
constexpr int kGroupMaxSamples = 20;
constexpr int kGroupMaxCases = 500;

/// The whole run for one of the three programs: sets up the sample set,
/// asks for the data (load and review, or type), offers to save, prints the
/// sample table and the caller's report, offers to save again and releases
/// the sample set. A neither answer to the disk question ends the run at
/// once.
void RunGroupAnalysis(System& sys, GroupReport report);

/// The report on the scores in sys.samples: the per-sample sums, the sample
/// table with its pauses, then `report` (ANOVA1's total row and summary,
/// MEANSD's pause, TTESTI's comparison table). A division that cannot be
/// done raises 11.
void ReportGroupAnalysis(System& sys, GroupReport report);

/// Prints the sample table (clear, empty line, header, empty line, a row per
/// sample with a pause after the 16th row and after every later one),
/// deriving each sample's figures as its row is due.
void PrintSampleTable(System& sys, std::span<GroupSummary> groups);

}  // namespace korvale
