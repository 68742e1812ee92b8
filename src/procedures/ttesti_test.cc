/*
 * Checks the independent t-test from the arithmetic of one pair up to the paging of the whole
 * comparison table. ComparePair is called on summaries built here, while the report tests hand
 * PrintComparisonTable to RunReport, which prints the sample table first and so decides the row
 * where the comparison starts. The row numbers follow from that: with k samples on one screen the
 * last sample row is 3 + k and the comparison header is on row 5 + k, unless the sample table
 * passes row 10. Page numbers count from 0, screen rows from 1.
 */
#include "procedures/ttesti.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/group_reports.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

// Written out again because the program's own constant is private to its source file; a change to
// the heading there has to be made here too.
const std::string kHeader =
    "         SAMPLE VS SAMPLE    DIFFERENCE       T-VALUE         DF";
const std::string kSampleHeader =
    "         GROUP     CASES          MEAN       STD DEV     STD ERROR";

// The sums must be there before DeriveFigures works the remaining figures out of them in place.
GroupSummary Summarised(std::vector<Single> scores) {
  GroupSummary g = SumScores(static_cast<Single>(scores.size()), scores);
  DeriveFigures(g);
  return g;
}

// In the first case both variances are 1, so the standard error is sqrt(1/3 + 1/3) = 0.8165 and t
// = -3 / 0.8165 = -3.6742, with 3 + 3 - 2 = 4 degrees of freedom.
TEST(TtestiPair, DifferenceTAndDegreesOfFreedom) {
  struct Case {
    std::vector<Single> first, second;
    double difference, t, df;
  } cases[] = {
      {{1, 2, 3}, {4, 5, 6}, -3, -3.674234614174767, 4},
      // s^2 = (2*1 + 3*2.5820^2) / 5 = 4.4
      {{1, 2, 3}, {1, 3, 5, 7}, -2, -2 / std::sqrt(4.4 * (1.0 / 3 + 1.0 / 4)), 5},
      // the sign follows the order of the pair
      {{4, 5, 6}, {1, 2, 3}, 3, 3.674234614174767, 4},
  };
  for (const Case& c : cases) {
    PairComparison p = ComparePair(Summarised(c.first), Summarised(c.second));
    // Such narrow tolerances need figures carried wider than a Single, which is good for about
    // seven digits; they are narrowed when a row is printed.
    EXPECT_NEAR(static_cast<double>(p.difference), c.difference, 1e-15);
    EXPECT_NEAR(static_cast<double>(p.t_value), c.t, 1e-14);
    EXPECT_EQ(p.df, c.df);
  }
}

TEST(TtestiReport, TwoSamplesOneRowUnderTheSampleTable) {
  auto report = RunReport({{1, 2, 3}, {4, 5, 6}}, PrintComparisonTable);
  ExpectPage(*report, 0,
             {"", kSampleHeader, "",
              "             1         3         2.000        1.0000       0.57735",
              "             2         3         5.000        1.0000       0.57735",
              "", kHeader,
              "              1         2       -3.0000       -3.6742          4"});
  // One snapshot means one pause, the closing one: two samples leave room for both tables on a
  // screen.
  EXPECT_EQ(report->keyboard.snapshots().size(), 1u);
}

TEST(TtestiReport, FourSamplesGiveSixPairsInOrder) {
  auto report = RunReport({{1, 2, 3}, {4, 5, 6}, {2, 3, 4}, {7, 8, 9}}, PrintComparisonTable);
  std::vector<std::string> want = {
      "              1         2       -3.0000       -3.6742          4",
      "              1         3       -1.0000       -1.2247          4",
      "              1         4       -6.0000       -7.3485          4",
      "              2         3        2.0000        2.4495          4",
      "              2         4       -3.0000       -3.6742          4",
      "              3         4       -5.0000       -6.1237          4"};
  // Four samples end on row 7, so the header is on row 9 and the 4 * 3 / 2 = 6 pairs fill rows 10
  // to 15.
  EXPECT_EQ(report->SnapshotRow(0, 9), kHeader);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(report->SnapshotRow(0, 10 + i), want[i]);
  EXPECT_EQ(report->SnapshotRow(0, 16), "");
}

TEST(TtestiReport, OneSampleHeaderAndNoRows) {
  auto report = RunReport({{1, 2, 3}}, PrintComparisonTable);
  // A lone sample has no partner, yet the header and the closing pause still come.
  EXPECT_EQ(report->SnapshotRow(0, 6), kHeader);
  EXPECT_EQ(report->SnapshotRow(0, 7), "");
}

/// The pair labels (j, l) of the rows of one page, from its first row on.
std::vector<std::string> PairLabels(const TestSystem& t, size_t page, int from) {
  std::vector<std::string> labels;
  // Stops at row 23 so that the pause prompt on row 24 is never taken for a pair. The first 25
  // columns of a row hold its two sample numbers.
  for (int r = from; r <= 23; ++r) {
    std::string row = t.SnapshotRow(page, r);
    if (row.empty()) break;
    labels.push_back(row.substr(0, 25));
  }
  return labels;
}

// Right-aligns j to column 15 and l to column 25, the places of the two number fields in the row
// template.
std::string Label(int j, int l) {
  std::string a = std::to_string(j), b = std::to_string(l);
  return std::string(15 - a.size(), ' ') + a + std::string(10 - b.size(), ' ') + b;
}

// The pairs of k samples in printing order, cut down to `count` of them from index `first`. The
// slice must lie within the k(k - 1) / 2 pairs. Labels(7, 8, 13) starts at pair 2, 5 and takes the
// rest of the 21.
std::vector<std::string> Labels(int k, size_t first, size_t count) {
  std::vector<std::string> all;
  for (int j = 1; j <= k; ++j)
    for (int l = j + 1; l <= k; ++l) all.push_back(Label(j, l));
  return {all.begin() + first, all.begin() + first + count};
}

TEST(TtestiPaging, ShortSampleTableSharesItsScreenThenHeaderOnEveryPage) {
  // 7 samples: the last sample row on row 10; the table follows on row 12
  // and its rows run to row 20, then 19 rows a page under the header.
  Samples samples;
  // Scores that differ within each sample keep the variance, and with it the divisor of t, away
  // from 0.
  for (int j = 1; j <= 7; ++j) samples.push_back({Single(j), Single(j + 2), Single(j + 5)});
  auto report = RunReport(samples, PrintComparisonTable);
  const TestSystem& t = *report;
  ASSERT_EQ(t.keyboard.snapshots().size(), 2u);
  EXPECT_EQ(t.SnapshotRow(0, 10).substr(0, 14), "             7");
  EXPECT_EQ(t.SnapshotRow(0, 12), kHeader);
  // Rows 13 to 20 hold eight pairs. After the eighth the cursor is past row 20, which brings the
  // pause.
  EXPECT_EQ(PairLabels(t, 0, 13), Labels(7, 0, 8));
  EXPECT_EQ(t.SnapshotRow(1, 1), kHeader);
  EXPECT_EQ(PairLabels(t, 1, 2), Labels(7, 8, 13));
}

TEST(TtestiPaging, SampleTableBelowRow10GetsItsOwnScreen) {
  // 8 samples fill the screen to row 11: a pause, then the comparison
  // table from the top, 18 rows, then the header and the other 10.
  Samples samples;
  for (int j = 1; j <= 8; ++j) samples.push_back({Single(j), Single(j + 2), Single(j + 5)});
  auto report = RunReport(samples, PrintComparisonTable);
  const TestSystem& t = *report;
  ASSERT_EQ(t.keyboard.snapshots().size(), 3u);
  EXPECT_EQ(t.SnapshotRow(0, 11).substr(0, 14), "             8");
  EXPECT_EQ(t.SnapshotRow(0, 12), "");
  // The blank row before the header is printed after the pause, so this first page holds one pair
  // fewer than the pages that follow it.
  EXPECT_EQ(t.SnapshotRow(1, 1), "");
  EXPECT_EQ(t.SnapshotRow(1, 2), kHeader);
  EXPECT_EQ(PairLabels(t, 1, 3), Labels(8, 0, 18));
  EXPECT_EQ(t.SnapshotRow(2, 1), kHeader);
  EXPECT_EQ(PairLabels(t, 2, 2), Labels(8, 18, 10));
}

TEST(TtestiPaging, SeventeenSamplesStartTheTableOnTheScreenAfterTheLastRow) {
  // Equal samples make each difference and t 0, which is enough here, as the test looks at the
  // pair numbers alone.
  auto report = RunReport(Samples(17, {1, 2, 4}), PrintComparisonTable);
  const TestSystem& t = *report;
  // pauses: after rows 16 and 17, then 136 pairs: 18, then 19 a page.
  EXPECT_EQ(t.SnapshotRow(1, 2), "");
  EXPECT_EQ(t.SnapshotRow(2, 2), kHeader);
  // Sample 1 has 16 partners, so the first 18 pairs end with 2, 4 and the next page starts at 2,
  // 5.
  EXPECT_EQ(PairLabels(t, 2, 3), Labels(17, 0, 18));
  EXPECT_EQ(PairLabels(t, 3, 2), Labels(17, 18, 19));
  EXPECT_EQ(t.keyboard.snapshots().size(), 2u + 1 + 7);  // 18 + 6*19 + 4
}

}  // namespace
}  // namespace korvale
