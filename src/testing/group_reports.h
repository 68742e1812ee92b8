#pragma once
// Test helpers of the sample-table programs (ANOVA1, MEANSD, TTESTI): a sample set filled as a load
// would fill it, whole pages at the pauses, the report run on its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "procedures/group_analysis.h"
#include "testing/test_system.h"

namespace korvale::test_support {

using Samples = std::vector<std::vector<Single>>;

/// Puts the samples into the set as a load or the entry dialogue would.
inline void FillSamples(System& sys, const Samples& samples) {
  SampleSet& set = sys.samples;
  set.count = static_cast<Single>(samples.size());
  set.sizes.clear();
  set.scores = samples;
  set.total_cases = 0;
  for (const auto& s : samples) {
    set.sizes.push_back(static_cast<Single>(s.size()));
    set.total_cases += static_cast<Single>(s.size());
  }
}

/// Rows 1..24 of a key-wait snapshot: the given rows, blank rows after them,
/// and the print-screen prompt on row 24.
inline void ExpectPage(const TestSystem& t, size_t snapshot,
                       const std::vector<std::string>& rows) {
  ASSERT_LT(snapshot, t.keyboard.snapshots().size());
  for (int r = 1; r <= 23; ++r) {
    std::string want = r <= static_cast<int>(rows.size()) ? rows[r - 1] : "";
    EXPECT_EQ(t.SnapshotRow(snapshot, r), want) << "page " << snapshot << " row " << r;
  }
  EXPECT_EQ(t.SnapshotRow(snapshot, 24), kPausePrompt) << "page " << snapshot;
}

/// The report of a filled sample set, each pause answered with the space bar.
inline std::unique_ptr<TestSystem> RunReport(const Samples& samples, GroupReport report) {
  auto t = std::make_unique<TestSystem>(std::string(400, ' '));
  FillSamples(t->sys, samples);
  EXPECT_TRUE(t->Run([&](System& sys) { ReportGroupAnalysis(sys, report); }));
  return t;
}

/// Runs the report and returns the run-time error it ends in (0 for none)
/// and how many pauses came before it.
inline std::pair<int, size_t> ReportError(const Samples& samples, GroupReport report) {
  TestSystem t(std::string(400, ' '));
  FillSamples(t.sys, samples);
  int code_seen = 0;
  try {
    ReportGroupAnalysis(t.sys, report);
  } catch (const RunTimeError& e) {
    code_seen = e.code();
  }
  return {code_seen, t.keyboard.snapshots().size()};
}

}  // namespace korvale::test_support
