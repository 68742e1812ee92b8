/*
 * Checks the sample table and the reports that follow it at three levels. The kernels are called
 * directly on small samples, whole reports are run on a test system whose screens are compared at
 * each pause, and NIST reference sets measure how many digits survive. Samples that lead to a
 * division by zero are run as well, checking both the error and how many screens came before it.
 * Expected rows are written out as text, so a change to a template or to the paging must be made
 * here too.
 */
#include "procedures/group_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "procedures/anova1.h"
#include "procedures/meansd.h"
#include "procedures/ttesti.h"
#include "shell/format.h"
#include "testing/group_reports.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

// Repeated here because the program's own constant is local to its source file; the two must be
// kept alike.
const std::string kSampleHeader =
    "         GROUP     CASES          MEAN       STD DEV     STD ERROR";
const std::string kSummaryHeader =
    "  ANOVA SUMMARY       SUM OF SQRS    D.F.     MEAN SQ.    F RATIO";

/// The sample row of sample j for the scores j, j+1, j+2.
std::string RisingRow(int j) {
  // The padding keeps the columns in place when a number gains a digit. The mean is j + 1, so it
  // reaches two digits one row before the sample number does: row 9 has " 9" but a mean of 10.000.
  // The deviation is 1 in every row, and the error 1 / sqrt(3) = 0.57735. Holds for j up to 98.
  std::ostringstream s;
  s << "            " << (j < 10 ? " " : "") << j << "         3   "
    << (j + 1 < 10 ? "      " : "     ") << j + 1 << ".000        1.0000       0.57735";
  return s.str();
}

// Sample j holds j, j + 1 and j + 2, so the rows differ in number and mean alone and a row on the
// wrong page is easily told.
Samples Rising(int k) {
  Samples s;
  for (int j = 1; j <= k; ++j) {
    Single x = static_cast<Single>(j);
    s.push_back({x, x + 1, x + 2});
  }
  return s;
}

// ---------------------------------------------------------------- kernels

TEST(GroupKernels, SumsAndFiguresOfOneSample) {
  // Total 6 and squares 1 + 4 + 9 = 14 give a variance of (14 * 3 - 6 * 6) / (3 * 2) = 1.
  std::vector<Single> scores = {1, 2, 3};
  GroupSummary g = SumScores(3, scores);
  EXPECT_EQ(g.total, 6);
  EXPECT_EQ(g.sum_squares, 14);
  DeriveFigures(g);
  EXPECT_EQ(g.mean, 2);
  EXPECT_EQ(g.std_dev, 1);
  EXPECT_NEAR(static_cast<double>(g.std_error), 1 / std::sqrt(3.0), 1e-15);
}

TEST(GroupKernels, RoundingResidueBelowZeroGivesZeroDeviation) {
  // Q*n - T*T is 3 * 2.9999999 - 9 < 0: only rounding can produce it.
  EXPECT_EQ(StdDevFromSums(3, 3, 2.9999999L), 0);
  // Needed beside the check above, since -0 compares equal to 0.
  EXPECT_FALSE(std::signbit(StdDevFromSums(3, 3, 2.9999999L)));
  EXPECT_EQ(StdDevFromSums(3, 6, 12), 0);  // identical scores 2, 2, 2
}

TEST(GroupKernels, DivisionsThatCannotBeDoneRaiseTheRunTimeError) {
  // The size is given apart from the scores, because a negative one cannot come from the length of
  // a vector.
  struct Case {
    const char* what;
    Single size;
    std::vector<Single> scores;
    int code;
  } cases[] = {
      {"one score", 1, {4}, kDivisionByZero},
      {"no score", 0, {}, kDivisionByZero},
      {"negative size", -2, {}, kInvalidArgument},
  };
  for (const Case& c : cases) {
    // Outside the try block: summing must accept these sizes, and the error must come from
    // deriving the figures.
    GroupSummary g = SumScores(c.size, c.scores);
    try {
      DeriveFigures(g);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.what;
    }
  }
}

// ------------------------------------------------- the one-way analysis

TEST(Anova1Report, TwoSamplesTableTotalRowAndSummary) {
  // Means 2 and 5 about a grand mean of 3.5 give 3 * 1.5^2 * 2 = 13.5 between groups and 2 + 2 = 4
  // within, on 1 and 4 df: F is 13.5 / 1. The total row's deviation is sqrt(17.5 / 5) = 1.8708.
  auto report = RunReport({{1, 2, 3}, {4, 5, 6}}, ReportAnova1);
  const TestSystem& t = *report;
  ExpectPage(t, 0,
             {"", kSampleHeader, "",
              "             1         3         2.000        1.0000       0.57735",
              "             2         3         5.000        1.0000       0.57735",
              "",
              "         TOTAL         6         3.500        1.8708       0.76376"});
  ExpectPage(t, 1,
             {"", "", "", kSummaryHeader, "",
              "  BETWEEN GROUPS            13.50       1      13.5000    13.5000",
              "  WITHIN GROUPS              4.00       4       1.0000",
              "",
              "  TOTAL                     17.50       5"});
  EXPECT_EQ(t.keyboard.snapshots().size(), 2u);
}

TEST(Anova1Report, SeventeenSamplesPageAfterThe16thRowThenEveryRow) {
  // Seventeen is the least number of samples with a row after the first pause. The means run from
  // 2 to 18 about 10, so the total sum of squares is 3 * 408 + 17 * 2 = 1258, and sqrt(1258 / 50)
  // = 5.0160 is the deviation in the total row.
  auto report = RunReport(Rising(17), ReportAnova1);
  const TestSystem& t = *report;
  std::vector<std::string> first = {"", kSampleHeader, ""};
  for (int j = 1; j <= 16; ++j) first.push_back(RisingRow(j));
  ExpectPage(t, 0, first);
  ExpectPage(t, 1, {RisingRow(17)});
  // The total row begins a screen of its own.
  ExpectPage(t, 2, {"", "         TOTAL        51        10.000        5.0160       0.70238"});
  EXPECT_EQ(t.SnapshotRow(3, 4), kSummaryHeader);
  // Four pauses: after row 16, after row 17, after the total row and after the summary.
  EXPECT_EQ(t.keyboard.snapshots().size(), 4u);
}

TEST(Anova1Report, UnequalSamples) {
  auto report = RunReport({{1, 2, 3}, {1, 3, 5, 7}}, ReportAnova1);
  const TestSystem& t = *report;
  // T 6 and 16, Q 14 and 84: G 22, N 7, CT 484/7; sum T^2/n 76.
  ExpectPage(t, 0,
             {"", kSampleHeader, "",
              "             1         3         2.000        1.0000       0.57735",
              "             2         4         4.000        2.5820       1.29099",
              "",
              "         TOTAL         7         3.143        2.1931       0.82890"});
  // Between groups 76 - 484/7 = 6.857 on 1 df, within groups 98 - 76 = 22 on 5, so F is 6.857 /
  // 4.4 = 1.5584.
  EXPECT_EQ(t.SnapshotRow(1, 6), "  BETWEEN GROUPS             6.86       1       6.8571     1.5584");
  EXPECT_EQ(t.SnapshotRow(1, 7), "  WITHIN GROUPS             22.00       5       4.4000");
  EXPECT_EQ(t.SnapshotRow(1, 9), "  TOTAL                     28.86       6");
}

// -------------------------------------------------------------- MEANSD

TEST(MeansdReport, SampleTableThenThePauseAndNoTotalRow) {
  auto report = RunReport({{1, 2, 3}, {4, 5, 6}}, ReportMeansd);
  const TestSystem& t = *report;
  ExpectPage(t, 0,
             {"", kSampleHeader, "",
              "             1         3         2.000        1.0000       0.57735",
              "             2         3         5.000        1.0000       0.57735"});
  // Two rows are too few for a pause in the table, so the one screen counted is that of the
  // report's own pause.
  EXPECT_EQ(t.keyboard.snapshots().size(), 1u);
}

TEST(MeansdReport, SamplesFarFromTheFirstScoreKeepTheirOwnFigures) {
  // Scores of 1, 2, 3 taken about a first score of 1E10 would lose their
  // spread to the rounding of the squares of 1E10.
  auto report = RunReport({{1e10f, 2e10f}, {1, 2, 3}}, ReportMeansd);
  // A figure too wide for its field is printed whole after a % sign. The digits are those of the
  // nearest single: near 1.5E10 singles lie 1024 apart, which turns 15000000000 into 15000000512.
  ExpectPage(*report, 0,
             {"", kSampleHeader, "",
              "             1         2   %15000000512   %7071067648   %5000000000",
              "             2         3         2.000        1.0000       0.57735"});
}

TEST(MeansdReport, SixteenSamplesPauseTwiceTheSecondOnABlankScreen) {
  auto report = RunReport(Rising(16), ReportMeansd);
  const TestSystem& t = *report;
  std::vector<std::string> first = {"", kSampleHeader, ""};
  for (int j = 1; j <= 16; ++j) first.push_back(RisingRow(j));
  ExpectPage(t, 0, first);
  // The pause after row 16 has cleared the screen and no row follows, so the report's own pause
  // finds nothing on it.
  ExpectPage(t, 1, {});
  EXPECT_EQ(t.keyboard.snapshots().size(), 2u);
}

// ------------------------------------------------- unguarded divisions

TEST(GroupAnalysisDegenerate, DivisionsEndInTheRunTimeErrorWhereTheyFall) {
  // `error` is 0 for a report that runs to its end. `pauses` fixes where the error falls: a sample
  // of one score fails at its own row, before a pause, while a single sample for ANOVA1 first
  // shows its table and total row and fails on the summary screen.
  struct Case {
    const char* what;
    Samples samples;
    GroupReport code;
    int error;
    size_t pauses;  // screens the user saw before the error
  } cases[] = {
      {"single sample: df between 0, after the total row", {{1, 2, 3}},
       ReportAnova1, kDivisionByZero, 1},
      {"no variation within samples: F cannot be formed", {{2, 2, 2}, {5, 5, 5}},
       ReportAnova1, kDivisionByZero, 1},
      {"all scores equal", {{3, 3}, {3, 3}}, ReportAnova1, kDivisionByZero, 1},
      {"a sample of one score, at its row", {{1, 2, 3}, {4}}, ReportMeansd,
       kDivisionByZero, 0},
      {"an empty sample", {{1, 2, 3}, {}}, ReportAnova1, kDivisionByZero, 0},
      {"pooled variance 0", {{2, 2, 2}, {5, 5, 5}}, PrintComparisonTable,
       kDivisionByZero, 0},
      {"no variation, MEANSD shows it", {{2, 2, 2}, {5, 5, 5}}, ReportMeansd, 0,
       1},
      {"single sample, TTESTI has no pair", {{1, 2, 3}}, PrintComparisonTable, 0, 1},
  };
  for (const Case& c : cases) {
    auto [error, pauses] = ReportError(c.samples, c.code);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(pauses, c.pauses) << c.what;
  }
}

TEST(GroupAnalysisDegenerate, NoVariationShowsZeroDeviations) {
  // The same samples stop ANOVA1 and TTESTI, which divide by the variation within samples; MEANSD
  // only takes its root and so prints the zeros.
  auto report = RunReport({{2, 2, 2}, {5, 5, 5}}, ReportMeansd);
  const TestSystem& t = *report;
  EXPECT_EQ(t.SnapshotRow(0, 4), "             1         3         2.000        0.0000       0.00000");
  EXPECT_EQ(t.SnapshotRow(0, 5), "             2         3         5.000        0.0000       0.00000");
}

// --------------------------------------------- NIST one-way reference data

/// One of NIST's StRD one-way ANOVA sets: its certified figures and its
/// data, the observations rounded to single precision as a user's scores.
struct NistSet {
  // Kept in double as the file states them; only the scores are narrowed to single.
  double ss_between = 0, ms_between = 0, f_ratio = 0, ss_within = 0, ms_within = 0;
  double df_between = 0, df_within = 0;
  Samples samples;
};

NistSet ReadNist(const std::string& name) {
  std::ifstream in(std::string(KORVALE_SOURCE_DIR) + "/testdata/nist/" + name + ".dat");
  // Only recorded as a failure: googletest's fatal assertions cannot be used in a function that
  // returns a value, so reading goes on and the set stays empty.
  EXPECT_TRUE(in) << name;
  NistSet set;
  std::string line;
  // Keyed by the group number, so the samples come out in rising order of group whatever the order
  // of the lines.
  std::map<int, std::vector<Single>> groups;
  bool data = false;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "Between") {
      // The second word of the line names the source of variation and is read only to be dropped;
      // the degrees of freedom come before the sums. The Within line below has the same layout
      // without an F ratio.
      s >> word >> set.df_between >> set.ss_between >> set.ms_between >> set.f_ratio;
    } else if (word == "Within") {
      s >> word >> set.df_within >> set.ss_within >> set.ms_within;
    } else if (word == "Data:" && line.find("Factor") == std::string::npos) {
      // A "Data:" line that also mentions "Factor" describes the design and does not start the
      // observations. Once set, the flag stays set to the end of the file.
      data = true;
    } else if (data) {
      std::istringstream d(line);
      int g;
      std::string value;
      // Read as text and converted straight to single, so that the decimal is rounded once; going
      // through double could round it twice. Lines that do not start with a group number and a
      // value are passed over.
      if (d >> g >> value) groups[g].push_back(std::stof(value));
    }
  }
  for (auto& [g, scores] : groups) set.samples.push_back(scores);
  return set;
}

/// The analysis of variance of the samples through the program's kernels.
AnovaSummary AnalyseWithKernels(const Samples& samples) {
  TestSystem t;
  // The samples must be in the system first, because ChooseOrigin works from the stored set.
  FillSamples(t.sys, samples);
  std::vector<GroupSummary> groups;
  for (size_t j = 0; j < samples.size(); ++j) {
    Wide origin = ChooseOrigin(t.sys.samples, j);
    // Each sample is summed about its own first score, not about one origin for the whole run.
    EXPECT_EQ(origin, samples[j][0]);
    // Sums about a near origin stay small and keep the digits that carry the spread. For 101, 102,
    // 103 about 101 they are 3 and 5 in place of 306 and 31214, and the variance is the same: (5 *
    // 3 - 3 * 3) / 6 = 1.
    groups.push_back(SumScores(static_cast<Single>(samples[j].size()), samples[j], origin));
    DeriveFigures(groups.back());
  }
  RunTotals totals = SumOverSamples(groups);
  OverallFigures overall = ComputeOverall(totals);
  return ComputeAnova(totals, overall.correction, static_cast<Wide>(samples.size()), true);
}

/// The same analysis by deviations from the means (two passes, wide): the
/// figures that the single-precision scores themselves give, free of the
/// cancellation in the computing formulas.
AnovaSummary AnalyseByDeviations(const Samples& samples) {
  // The first pass finds the grand mean, which the second needs for the sum between groups. For 1
  // 2 3 and 1 3 5 7 the grand mean is 22/7, the sum within is 2 + 20 = 22 and the sum between is 3
  // * (8/7)^2 + 4 * (6/7)^2 = 6.857, the figures of the UnequalSamples test.
  Wide n_all = 0, grand = 0;
  for (const auto& s : samples) {
    for (Single x : s) grand += x;
    n_all += s.size();
  }
  Wide grand_mean = grand / n_all;
  AnovaSummary a;
  for (const auto& s : samples) {
    Wide mean = 0;
    for (Single x : s) mean += x;
    mean /= s.size();
    for (Single x : s) a.ss_within += (x - mean) * (x - mean);
    a.ss_between += s.size() * (mean - grand_mean) * (mean - grand_mean);
  }
  // At least two samples are needed, as the mean square between groups is divided by this.
  a.df_between = samples.size() - 1;
  a.df_within = n_all - samples.size();
  a.ms_between = a.ss_between / a.df_between;
  a.ms_within = a.ss_within / a.df_within;
  a.f_ratio = a.ms_between / a.ms_within;
  return a;
}

/// Correct significant digits of a figure against its reference.
double Digits(Wide got, double want) {
  // The negative logarithm of the relative error: 1.001 against 1 gives 3 digits. The reference
  // must not be 0. An exact match has no logarithm and counts as 19, above the 16 or so that a
  // nonzero error in double can reach.
  double rel = std::fabs(static_cast<double>(got) / want - 1);
  return rel == 0 ? 19 : -std::log10(rel);
}

TEST(Anova1Nist, FiguresAreThoseTheSingleScoresGiveToTwelveDigits) {
  // Against the certified values the single-precision scores themselves
  // allow some 4.7 digits on SiRstv, 7 on SmLs01-02, and 1 or less on the
  // sets with seven constant leading digits (AtmWtAg, SmLs04-05); what the
  // program can be asked for is not to lose more.
  for (const char* name : {"SiRstv", "SmLs01", "SmLs02", "AtmWtAg", "SmLs04", "SmLs05"}) {
    NistSet set = ReadNist(name);
    AnovaSummary a = AnalyseWithKernels(set.samples);
    AnovaSummary r = AnalyseByDeviations(set.samples);
    // The degrees of freedom are whole numbers that rounding the scores cannot alter, so they are
    // held to the certified values exactly; the sums and ratios are held to the deviation method
    // on the same rounded scores.
    EXPECT_EQ(a.df_between, set.df_between) << name;
    EXPECT_EQ(a.df_within, set.df_within) << name;
    struct Figure { const char* what; Wide got, want; } figures[] = {
        {"SS between", a.ss_between, r.ss_between}, {"MS between", a.ms_between, r.ms_between},
        {"F", a.f_ratio, r.f_ratio}, {"SS within", a.ss_within, r.ss_within},
        {"MS within", a.ms_within, r.ms_within}};
    for (const Figure& f : figures) {
      EXPECT_GE(Digits(f.got, static_cast<double>(f.want)), 12) << name << " " << f.what;
    }
  }
}

TEST(Anova1Nist, SummaryRowsPrintTheCertifiedFigures) {
  // Where single scores keep the data (the lower difficulty sets) the
  // printed summary is the certified one.
  for (const char* name : {"SiRstv", "SmLs01", "SmLs02"}) {
    NistSet set = ReadNist(name);
    auto report = RunReport(set.samples, ReportAnova1);
    const TestSystem& t = *report;
    // Formats the certified figures with a copy of the report's template, so the comparison is
    // made at the printed decimals. Trailing blanks are cut, as in the other expected rows of
    // these tests.
    auto row = [](std::string_view tmpl, std::initializer_list<double> xs) {
      // Each call of Next moves on to the following field, so a row needs a template object of its
      // own.
      PrintTemplate p(tmpl);
      std::string text;
      for (double x : xs) text += p.Next(static_cast<Single>(x));
      return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(t.SnapshotRow(1, 6), row("  BETWEEN GROUPS   ###########.##  ######  ######.####  ####.####",
                                      {set.ss_between, set.df_between, set.ms_between, set.f_ratio}))
        << name;
    EXPECT_EQ(t.SnapshotRow(1, 7), row("  WITHIN GROUPS    ###########.##  ######  ######.####",
                                      {set.ss_within, set.df_within, set.ms_within}))
        << name;
  }
}

TEST(Anova1Nist, ScoresBeyondSinglePrecisionLeaveNoVariationAndEndInError11) {
  // SmLs07's 1000000000000.x are all the same single: the table shows
  // standard deviations of 0, and F cannot be formed.
  NistSet set = ReadNist("SmLs07");
  auto [error, pauses] = ReportError(set.samples, ReportAnova1);
  EXPECT_EQ(error, kDivisionByZero);
  // The one pause shows that the table and its total row were printed before the summary failed.
  EXPECT_EQ(pauses, 1u);
}

}  // namespace
}  // namespace korvale
