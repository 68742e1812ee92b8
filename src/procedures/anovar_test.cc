/*
 * Checks the repeated measures analysis on two levels. The RepeatedMeasures tests pass scores
 * straight to SumRepeatedMeasures, hand its result to SummarizeRepeatedMeasures or SubjectMean,
 * and compare the figures or the error raised. The Anovar tests feed a whole run to a TestSystem
 * as one string of keys, then compare the screens it recorded. Those keys answer the prompts in
 * order, so a question or pause added to a run shifts the answers after it. Typed and loaded runs
 * of the same three pairs are held to one shared summary table.
 */
#include "procedures/anovar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "procedures/sample_statistics.h"
#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

// Rows 1 to 13 of the summary screen of the pairs (1, 2), (2, 4), (3, 6).
const Rows kDoublingSummary = {
    "",
    "",
    "",
    "",
    "          ANALYSIS OF VARIANCE SUMMARY TABLE",
    "",
    "          SOURCE      SUM OF SQRS   DF    MEAN SQ   F-RATIO",
    "          ======      ===========   ==    =======   =======",
    "          TREATMENTS         6.00    1      6.000   12.0000",
    "          SUBJECTS           9.00    2      4.500    9.0000",
    "          INTERACTION        1.00    2      0.500",
    "          -----------  ----------  ---",
    "          TOTAL             16.00    5",
};

// The scores of every subject, one answer per treatment.
std::string SubjectKeys(const std::vector<std::vector<std::string>>& subjects) {
  // Keeps the order in which EnterTreatmentScores asks: all treatments of case 1, then case 2.
  // kDoubling gives 1, 2, 2, 4, 3, 6, one answer a line.
  std::string keys;
  for (const auto& scores : subjects) {
    for (const std::string& x : scores) keys += x + "\n";
  }
  return keys;
}

// Worked by hand: the scores add to 18, so CT = 18 * 18 / 6 = 54, and their squares add to 70, so
// the total is 16. Treatments: (6 * 6 + 12 * 12) / 3 - 54 = 6. Subjects: (9 + 36 + 81) / 2 - 54 =
// 9. That leaves 1 for the interaction on 2 degrees of freedom, a mean square of 0.5, and F ratios
// of 6 / 0.5 = 12 and 4.5 / 0.5 = 9.
const std::vector<std::vector<std::string>> kDoubling = {{"1", "2"}, {"2", "4"}, {"3", "6"}};

// Banner key, 2 treatments of 3 subjects typed, then no review and no save.
std::string TypedDoublingRun() { return " 2\n3\nN\n" + SubjectKeys(kDoubling) + "N\nN\n"; }

// Turns rows of subjects into the rows of treatments that the analysis takes: {1, 2}, {2, 4}, {3,
// 6} becomes {1, 2, 3}, {2, 4, 6}. The first subject sets the number of treatments, so there must
// be at least one subject, and no later one may be longer or the write runs past the rows.
CaseScores ByTreatment(const std::vector<std::vector<Single>>& subjects) {
  CaseScores scores(subjects[0].size(), std::vector<Single>(subjects.size()));
  for (size_t i = 0; i < subjects.size(); ++i) {
    for (size_t j = 0; j < subjects[i].size(); ++j) scores[j][i] = subjects[i][j];
  }
  return scores;
}

// 10 treatments of 200 subjects, whole scores 16,000,000 to 16,000,029:
// every score is exact in single precision, but the grand total squared
// needs 70 bits, so sums about zero lose the last printed digits of every
// sum of squares.
std::vector<std::vector<Single>> EightDigitSubjects() {
  std::vector<std::vector<Single>> subjects;
  for (int i = 1; i <= 200; ++i) {
    std::vector<Single> scores;
    for (int j = 1; j <= 10; ++j) {
      // The remainder keeps the scores within 30 of each other, and the pattern is not a subject
      // part plus a treatment part, so an interaction is left to divide by. For i = 1 and j = 1 it
      // is 7 + 3 + 1 = 11, the score 16,000,011. Singles hold whole numbers exactly up to
      // 16,777,216.
      scores.push_back(static_cast<Single>(16000000 + (i * 7 + j * j * 3 + i * j) % 30));
    }
    subjects.push_back(scores);
  }
  return subjects;
}

// The expected rows hold 0 where the table has no figure: F of the interaction, mean square and F
// of the total. In the three-treatment case the totals 8, 12 and 24 give 784 / 4 - 44 * 44 / 12 =
// 104 / 3 for the treatments.
TEST(RepeatedMeasures, MeansAndSummary) {
  struct Case {
    const char* name;
    std::vector<std::vector<Single>> subjects;
    std::vector<Single> subject_means, treatment_means;
    Single grand_mean;
    SourceRow treatments, subjects_row, interaction, total;
  } cases[] = {
      {"doubling", {{1, 2}, {2, 4}, {3, 6}}, {1.5, 3, 4.5}, {2, 4}, 3,
       {6, 1, 6, 12}, {9, 2, 4.5, 9}, {1, 2, 0.5, 0}, {16, 5, 0, 0}},
      // Seven-digit scores: G squared needs 46 bits, so single-precision
      // sums would leave nothing of the sums of squares; wide ones are exact.
      {"seven digits", {{1000001, 1000002}, {1000002, 1000004}, {1000003, 1000006}},
       {1000001.5, 1000003, 1000004.5}, {1000002, 1000004}, 1000003,
       {6, 1, 6, 12}, {9, 2, 4.5, 9}, {1, 2, 0.5, 0}, {16, 5, 0, 0}},
      {"three treatments", {{1, 2, 6}, {2, 2, 5}, {3, 5, 8}, {2, 3, 5}},
       {3, 3, 16.0f / 3, 10.0f / 3}, {2, 3, 6}, 11.0f / 3,
       {104.0f / 3, 2, 52.0f / 3, 39},
       {34.0f / 3, 3, 34.0f / 9, 8.5},
       {8.0f / 3, 6, 4.0f / 9, 0},
       {146.0f / 3, 11, 0, 0}},
      // The figures are exact fractions of the whole scores; the means are
      // those of a single near 16,000,000 (only the grand mean is checked).
      {"eight digits", EightDigitSubjects(), {}, {}, 16000015.36f,
       {5122.8f, 9, 569.2f, 7.878356f},
       {13920.8f, 199, 69.95377f, 0.9682373f},
       {129397.2f, 1791, 72.24858f, 0},
       {148440.8f, 1999, 0, 0}},
  };
  for (const Case& c : cases) {
    Single k = static_cast<Single>(c.subjects[0].size());
    Single n = static_cast<Single>(c.subjects.size());
    const CaseScores scores = ByTreatment(c.subjects);
    RepeatedMeasuresMeans m = SumRepeatedMeasures(scores, k, n);
    // An empty list means that the case states no means, and the loops below then check none.
    // Otherwise the sizes must agree first, since the loops index the results by the expected
    // lists.
    if (!c.subject_means.empty()) {
      ASSERT_EQ(m.subjects, c.subject_means.size()) << c.name;
      ASSERT_EQ(m.treatment_means.size(), c.treatment_means.size()) << c.name;
    }
    for (size_t i = 0; i < c.subject_means.size(); ++i) {
      // The subject means are not stored in m: SubjectMean adds up the subject's scores again
      // about m.origin, so it needs the same scores that m was summed from.
      EXPECT_FLOAT_EQ(SubjectMean(scores, m, i), c.subject_means[i]) << c.name << " subject " << i;
    }
    for (size_t j = 0; j < c.treatment_means.size(); ++j) {
      EXPECT_FLOAT_EQ(m.treatment_means[j], c.treatment_means[j]) << c.name;
    }
    EXPECT_FLOAT_EQ(m.grand_mean, c.grand_mean) << c.name;
    RepeatedMeasuresSummary s = SummarizeRepeatedMeasures(m);
    // Both arrays list the rows in the same order, so the row number in a failure message reads 0
    // treatments, 1 subjects, 2 interaction, 3 total.
    const SourceRow* got[] = {&s.treatments, &s.subjects, &s.interaction, &s.total};
    const SourceRow* want[] = {&c.treatments, &c.subjects_row, &c.interaction, &c.total};
    for (int r = 0; r < 4; ++r) {
      EXPECT_FLOAT_EQ(got[r]->ss, want[r]->ss) << c.name << " row " << r;
      EXPECT_FLOAT_EQ(got[r]->df, want[r]->df) << c.name << " row " << r;
      EXPECT_FLOAT_EQ(got[r]->ms, want[r]->ms) << c.name << " row " << r;
      EXPECT_FLOAT_EQ(got[r]->f, want[r]->f) << c.name << " row " << r;
    }
  }
}

// The sums as one pass takes them, subject after subject and within each
// subject treatment after treatment, every sum in memory as it comes.
struct PlainSums {
  // Both lists hold deviations from the origin, not raw scores, so a mean is the origin plus a
  // total divided by its count.
  std::vector<Wide> treatment_totals, subject_totals;
  Wide grand_total = 0, sum_squares = 0, subject_term = 0;
};

// The reference for the blocked sums: the order of the additions is part of the result, because
// each one may round. Reads scores[0], so at least one treatment is needed.
PlainSums OnePass(const CaseScores& scores, Wide origin) {
  PlainSums s;
  const size_t k = scores.size(), n = scores[0].size();
  s.treatment_totals.assign(k, 0);
  for (size_t i = 0; i < n; ++i) {
    Wide p = 0;
    for (size_t j = 0; j < k; ++j) {
      const Wide d = scores[j][i] - origin;
      s.treatment_totals[j] += d;
      p += d;
      s.grand_total += d;
      s.sum_squares += d * d;
    }
    s.subject_totals.push_back(p);
    s.subject_term += p * p / static_cast<Wide>(k);
  }
  return s;
}

// Equality alone would take 0 and -0 for the same value, so the signs are compared too. A NaN
// equals nothing, itself included, and fails here.
bool SameBits(Wide a, Wide b) { return a == b && std::signbit(a) == std::signbit(b); }

// Scores of many magnitudes and full significands, so that the sums round
// at nearly every addition, over subjects on either side of the block edges
// of the passes: every sum and mean must be that of the one pass.
TEST(RepeatedMeasures, SumsTakenInBlocksAreThoseOfOnePass) {
  // A fixed seed makes the generator repeat its sequence, so a failing case can be run again.
  std::mt19937 random(12);
  std::uniform_real_distribution<Single> unit(-1, 1);
  std::uniform_int_distribution<int> decade(-8, 6);
  const size_t b = kCrossProductBlock;
  for (size_t k : {size_t{2}, size_t{5}}) {
    // The last two sizes end in a block of a single subject: b + 1 is split into b and 1, and 2 *
    // b + 1 into b, b and 1. A total that was not carried from one block to the next would show
    // there.
    for (size_t n : {size_t{2}, b - 1, b, b + 1, 2 * b + 1}) {
      CaseScores scores(k, std::vector<Single>(n));
      for (std::vector<Single>& treatment : scores) {
        for (Single& x : treatment) {
          x = unit(random) * std::pow(10.0f, static_cast<Single>(decade(random)));
        }
      }
      const RepeatedMeasuresMeans m =
          SumRepeatedMeasures(scores, static_cast<Single>(k), static_cast<Single>(n));
      // The reference takes the first score of treatment 1 as its origin. The origin check below
      // comes first because another origin would change the rounding of every sum after it.
      const PlainSums want = OnePass(scores, scores[0][0]);
      const std::string where = std::to_string(k) + " treatments of " + std::to_string(n);
      EXPECT_TRUE(SameBits(m.origin, scores[0][0])) << where;
      EXPECT_TRUE(SameBits(m.grand_total, want.grand_total)) << where;
      EXPECT_TRUE(SameBits(m.sum_squares, want.sum_squares)) << where;
      EXPECT_TRUE(SameBits(m.subject_term, want.subject_term)) << where;
      Wide treatment_term = 0;
      for (size_t j = 0; j < k; ++j) {
        // The treatment totals are not kept in m, so they are checked through what is formed from
        // them: the mean of each treatment and the sum of their squares over n, added in treatment
        // order.
        const Wide t = want.treatment_totals[j];
        EXPECT_EQ(m.treatment_means[j], Keep(m.origin + t / static_cast<Wide>(n))) << where;
        treatment_term += t * t / static_cast<Wide>(n);
      }
      EXPECT_TRUE(SameBits(m.treatment_term, treatment_term)) << where;
      for (size_t i = 0; i < n; ++i) {
        // Exact equality, not closeness: the mean formed again on demand must be the same single
        // that the reference sums give.
        EXPECT_EQ(SubjectMean(scores, m, i),
                  Keep(m.origin + want.subject_totals[i] / static_cast<Wide>(k)))
            << where << ", subject " << i;
      }
    }
  }
}

// The additive cases reach the F ratios with an interaction mean square of 0. In the second,
// treatments 2 and 3 lie 1 and 3 above treatment 1 for both subjects. One subject fails earlier,
// when the subjects' sum of squares is divided by n - 1 = 0.
TEST(RepeatedMeasures, SummaryThatCannotBeDoneRaisesDivisionByZero) {
  struct Case {
    const char* name;
    std::vector<std::vector<Single>> subjects;
  } cases[] = {
      {"perfectly additive", {{1, 2}, {2, 3}, {3, 4}}},  // interaction 0
      // Sums over three treatments divide inexactly: the interaction is
      // still 0, not the rounding residue of the differences.
      {"additive, three treatments", {{1, 2, 4}, {2, 3, 5}}},
      {"one subject", {{1, 2}}},  // no subject df
  };
  for (const Case& c : cases) {
    // Summed outside the try, so that an error raised here fails the test instead of passing for
    // the one expected of the summary.
    RepeatedMeasuresMeans m =
        SumRepeatedMeasures(ByTreatment(c.subjects), static_cast<Single>(c.subjects[0].size()),
                            static_cast<Single>(c.subjects.size()));
    try {
      SummarizeRepeatedMeasures(m);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), kDivisionByZero) << c.name;
    }
  }
}

TEST(Anovar, TypedRunScreenByScreen) {
  // The three spaces answer the pauses after the subject means, the treatment means and the
  // summary; the last N declines the second offer to save.
  TestSystem t(TypedDoublingRun() + "   " + "N\n");
  ASSERT_TRUE(t.Run(RunAnovar));
  std::vector<Rows> pages = Pages(t.Transcript());
  // The banner, the questions, three cases, the review with the first offer, three report screens
  // and the last offer make ten.
  ASSERT_EQ(pages.size(), 10u);
  EXPECT_EQ(pages[1], (Rows{"HOW MANY TREATMENTS?", "? 2", "", "ENTER YOUR SAMPLE SIZE", "? 3",
                            "", "", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N"}));
  EXPECT_EQ(pages[2], (Rows{"", "ENTER YOUR TREATMENT SCORES FOR CASE NUMBER  1", "? 1", "? 2"}));
  EXPECT_EQ(pages[4], (Rows{"", "ENTER YOUR TREATMENT SCORES FOR CASE NUMBER  3", "? 3", "? 6"}));
  EXPECT_EQ(pages[5], (Rows{"DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? N", "",
                            kSaveQuestion}));
  Rows subjects = pages[6];
  ASSERT_EQ(subjects.size(), 24u);
  EXPECT_EQ(Top(subjects, 4), (Rows{"            SUBJECT   1        MEAN =    1.5000",
                                    "            SUBJECT   2        MEAN =    3.0000",
                                    "            SUBJECT   3        MEAN =    4.5000", ""}));
  EXPECT_EQ(subjects[23], kPausePrompt);
  Rows treatments = pages[7];
  ASSERT_EQ(treatments.size(), 24u);
  EXPECT_EQ(Top(treatments, 8), (Rows{"", "           TREATMENT  1        MEAN =    2.0000", "",
                                      "           TREATMENT  2        MEAN =    4.0000", "", "",
                                      "             TOTAL             MEAN =    3.0000", ""}));
  Rows summary = pages[8];
  ASSERT_EQ(summary.size(), 24u);
  // One row more than the table is compared: a blank row 14 shows that nothing is printed right
  // under the total.
  EXPECT_EQ(Top(summary, 14), [] {
    Rows r = kDoublingSummary;
    r.push_back("");
    return r;
  }());
  EXPECT_EQ(summary[23], kPausePrompt);
  EXPECT_EQ(pages[9], (Rows{"", kSaveQuestion}));  // offered again after the report
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST(Anovar, CountsOutsideTheirLimitsAreAskedAgain) {
  // 1 and 11 fall on the excluded limits of the treatment question, while 1 and 201 lie just
  // outside the included limits 2 and 200 of the sample size. The counts taken are 3 and 2.
  TestSystem t(" 1\n11\n3\n1\n201\n2\nX\n ");
  ASSERT_TRUE(t.Run(RunAnovar));  // neither yes nor no ends the run
  // The message stays until the space bar.
  EXPECT_EQ(t.keyboard.snapshots().back(),
            (Rows{"HOW MANY TREATMENTS?", "? 1",
                  "TOO FEW.  YOU MUST HAVE AT LEAST TWO TREATMENTS.", "HOW MANY TREATMENTS?",
                  "? 11", " TOO MANY TREATMENTS.  10 IS THE MOST YOU CAN HAVE.",
                  "HOW MANY TREATMENTS?", "? 3", "", "ENTER YOUR SAMPLE SIZE", "? 1",
                  "TOO FEW.  YOU MUST HAVE AT LEAST TWO CASES.", "ENTER YOUR SAMPLE SIZE",
                  "? 201", "TOO MANY CASES.  200 IS THE MOST YOU CAN HAVE.",
                  "ENTER YOUR SAMPLE SIZE", "? 2", "", "",
                  "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? X",
                  "PLEASE ANSWER Y OR N", "", "", kSpaceBar, ""}));
  // RunAnovar returns as soon as no source of data is chosen, before any score is asked for.
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST(Anovar, SubjectMeansPageAtRowTwenty) {
  std::vector<std::vector<std::string>> subjects;
  // Subject i has the mean i; the differences vary, so the summary can be done.
  for (int i = 1; i <= 25; ++i) {
    // An odd i gives i - 1 and i + 1, an even i gives i twice. The treatments thus differ by 2 and
    // 0 in turn, which leaves an interaction above 0.
    subjects.push_back({std::to_string(i - i % 2), std::to_string(i + i % 2)});
  }
  // Four spaces instead of three, since the subject means now take two screens.
  TestSystem t(" 2\n25\nN\n" + SubjectKeys(subjects) + "N\nN\n" + "    " + "N\n");
  ASSERT_TRUE(t.Run(RunAnovar));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 4u);
  // Builds the expected line as the template prints it: the number right-aligned in three places,
  // the mean in nine with four decimals.
  auto row = [](int i) {
    std::string mean = std::to_string(i) + ".0000";
    std::string number = std::to_string(i);
    return "            SUBJECT " + std::string(3 - number.size(), ' ') + number +
           "        MEAN = " + std::string(9 - mean.size(), ' ') + mean;
  };
  // After subject 20 the cursor stands on row 21, past the limit, so the pause comes before
  // subject 21 is printed and the next screen starts with it.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(screens[0][i - 1], row(i));
  EXPECT_EQ(screens[0][20], "");
  for (int i = 21; i <= 25; ++i) EXPECT_EQ(screens[1][i - 21], row(i));
  EXPECT_EQ(screens[1][5], "");
}

TEST(Anovar, SameLoadedFileTwiceGivesTheSameReport) {
  ScratchFolder folder;
  // The file lists its scores by treatment, so these two rows are the three pairs of kDoubling.
  std::string path = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 3}, {2, 4, 6}});
  // Typed counts of 3 treatments and 5 subjects give way to the file's.
  std::string run = "12\n 3\n5\nY\n" + path + "\n" + " " + "N\n" + "   ";
  TestSystem t(run + run + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 6u);
  // Screens 0 to 2 belong to the first run and 3 to 5 to the second; a difference would mean that
  // the first run left something behind.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(screens[s], screens[s + 3]) << "screen " << s;
  // The degrees of freedom 1, 2 and 5 come from 2 treatments of 3 subjects. The typed counts 3 and
  // 5 would give 2, 4 and 14.
  EXPECT_EQ(Top(screens[2], 13), kDoublingSummary);
  // Scores loaded and left unedited are not offered for saving, before or after the report.
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 0);
}

TEST(Anovar, FileOfOtherCountsIsRefusedBeforeItIsCompleted) {
  ScratchFolder folder;
  std::string uneven = WriteSampleFile(folder, "UNEVEN.DAT", "UNEVEN", {{1, 2, 3}, {2, 4}});
  std::string good = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 3}, {2, 4, 6}});
  // Refused as soon as it is read, and the name asked again.
  TestSystem t(" 2\n3\nY\n" + uneven + "\n" + good + "\n" + " " + "N\n" + "   ");
  ASSERT_TRUE(t.Run(RunAnovar));
  // No key is left over, so the second name was asked for and the run took the whole script.
  EXPECT_TRUE(t.keyboard.exhausted());
  const Rows* found = nullptr;
  size_t at = 0;
  std::vector<Rows> pages = Pages(t.Transcript());
  for (const Rows& page : pages) {
    // Looks for a row that is exactly the title, which a row showing the file's path does not
    // match. The search goes on after a match, so the last page with the title is the one kept.
    auto it = std::find(page.begin(), page.end(), "UNEVEN");
    if (it != page.end()) {
      found = &page;
      at = static_cast<size_t>(it - page.begin());
    }
  }
  ASSERT_NE(found, nullptr);
  // Six rows are copied from the title on, so the page must reach that far.
  ASSERT_GE(found->size(), at + 6);
  EXPECT_EQ(Rows(found->begin() + static_cast<long>(at), found->begin() + static_cast<long>(at) + 6),
            (Rows{"UNEVEN",
                  "FILE NOT USED: IT MUST HOLD 2 TO 10 TREATMENTS OF EQUAL SIZE, 2 TO 200 "
                  "CASES.",
                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.",
                  "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME", "? " + good,
                  "READING TEST"}));
  // One completed input for two names: the refused file does not count as read in.
  EXPECT_EQ(CountOccurrences(t.Transcript(), "INPUT COMPLETED"), 1);
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(Top(screens[2], 13), kDoublingSummary);
  // The title of the refused file, read before the refusal, has given way to that of the file
  // used.
  EXPECT_EQ(t.sys.data_title, "READING TEST");
}

TEST(Anovar, EditEndsOnlyWithTreatmentsOfEqualLength) {
  ScratchFolder folder;
  // The third case is (9, 6). Were it dropped from one treatment alone, the two would differ in
  // length and the pairs could no longer be formed.
  std::string path = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 9}, {2, 4, 6}});
  // Removing case 3 of treatment 1 alone does not end the edit (code 7 is
  // refused); removing it from treatment 2 too leaves 2 subjects: (1, 2)
  // and (2, 4), and no subject is dropped or shifted.
  TestSystem t(" 2\n3\nY\n" + path + "\n" + " " + "Y\n5\n3\n7\n2\n5\n3\n7\n" + "N\n" +
               "   " + "N\n");
  ASSERT_TRUE(t.Run(RunAnovar));
  EXPECT_TRUE(t.keyboard.exhausted());
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(Top(screens[0], 3), (Rows{"            SUBJECT   1        MEAN =    1.5000",
                                      "            SUBJECT   2        MEAN =    3.0000", ""}));
  // Rows 9 to 13. The pairs left add to 9 and their squares to 25, so the total is 25 - 81 / 4 =
  // 4.75. Treatments and subjects each take 45 / 2 - 20.25 = 2.25, which leaves 0.25 for the
  // interaction and F ratios of 9.
  EXPECT_EQ(Rows(screens[2].begin() + 8, screens[2].begin() + 13),
            (Rows{"          TREATMENTS         2.25    1      2.250    9.0000",
                  "          SUBJECTS           2.25    1      2.250    9.0000",
                  "          INTERACTION        0.25    1      0.250",
                  "          -----------  ----------  ---",
                  "          TOTAL              4.75    3"}));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 2);  // edited: offered twice
}

TEST(Anovar, AdditiveScoresReachTheMenuAsDivisionByZero) {
  // Each subject's second score is its first plus 1, so the interaction is exactly 0. The Y at the
  // end accepts the offer to save, which the keys appended below then answer with a path and a
  // title.
  TestSystem t("12\n 2\n3\nN\n" + SubjectKeys({{"1", "2"}, {"2", "3"}, {"3", "4"}}) +
               "N\nY\n");
  ScratchFolder folder;
  std::string saved = WriteSampleFile(folder, "SAVED.DAT", "", {});
  t.keyboard.Append(saved + "\nADDITIVE\n" + " " + " " + " " + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  // The scores were saved before the analysis failed on the treatment means.
  EXPECT_EQ(t.sys.data_title, "ADDITIVE");
  Rows error_screen;
  for (const Rows& rows : t.keyboard.snapshots()) {
    // Row 9 is the first free one under the means. The summary is worked out after the treatment
    // means are printed but before their pause, so the error appears on that same screen.
    if (rows[8] == "Error 11") error_screen = rows;
  }
  ASSERT_FALSE(error_screen.empty());
  EXPECT_EQ(Top(error_screen, 10),
            (Rows{"", "           TREATMENT  1        MEAN =    2.0000", "",
                  "           TREATMENT  2        MEAN =    3.0000", "", "",
                  "             TOTAL             MEAN =    2.5000", "", "Error 11",
                  "A CALCULATION DIVIDED BY ZERO."}));
  // The run that ended in an error leaves no scores in memory either.
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST(Anovar, TypedScoresAreOfferedAfterAnEarlierProgramLoadedAFile) {
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 3}, {2, 4, 6}});
  // Program 15 loads a file and shows one pause screen; the run after it types its scores, and
  // must not be taken for one that still holds loaded data.
  std::string ttestr_load = "15\n 3\nY\n" + path + "\n" + " " + "N\n" + " ";
  std::string anovar_typed = "12\n" + TypedDoublingRun() + "   " + "N\n";
  TestSystem t(ttestr_load + anovar_typed + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 2);  // before and after the report
  std::vector<Rows> screens = PauseScreens(t);
  // One pause from the first program and three from the second, so the summary is the last screen.
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(Top(screens[3], 13), kDoublingSummary);
}

}  // namespace
}  // namespace korvale
