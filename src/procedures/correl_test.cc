#include "procedures/correl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

// The two closing blanks belong to the prompt: the question is asked without a question mark, so
// the typed answer follows them directly on the same row.
const std::string kRegressionQuestion =
    "DO YOU WANT REGRESSION COEFFICIENTS AS PART OF THE OUTPUT?  ";
const Rows kRegressionHeading = {
    "         PREDICT   FROM                       REGRESSION",
    "           VAR     VAR        INTERCEPT      COEFFICIENT"};
// The program prints a single blank as the third heading line. The expected row is empty because
// the captured rows carry no trailing blanks.
const Rows kCorrelationHeading = {"                       CORRELATION",
                                  "                 VR VR COEFFICIENT", ""};

// The worked example: two variables on three cases, (1, 2), (2, 4), (3, 6).
const std::vector<std::vector<std::string>> kDoubling = {{"1", "2"}, {"2", "4"}, {"3", "6"}};
// Variable 2 has deviations -2, 0 and 2, so its sum of squares is 8, its variance 8 / 2 = 4, its
// standard deviation 2 and its standard error 2 / sqrt(3) = 1.1547.
const Rows kDoublingMeans = {
    "              VARIABLE      MEAN    STD DEV  STD ERROR",
    "",
    "                   1       2.000     1.0000     0.5774",
    "                   2       4.000     2.0000     1.1547",
};
// The first number is the predicted variable. The cross product of the deviations is 4, so
// predicting 1 from 2 divides by the 8 of variable 2 and gives 0.5, while predicting 2 from 1
// divides by the 2 of variable 1 and gives 2.
const Rows kDoublingRegressions = {
    "             1       2           0.0000       0.50000000",
    "             2       1           0.0000       2.00000000",
};
const std::string kDoublingCorrelation = "                  1  2   1.0000";

// Every case's scores, one answer per variable.
std::string CaseKeys(const std::vector<std::vector<std::string>>& cases) {
  // The order must match EnterCases, which asks for all variables of one case before it goes on to
  // the next. The tables handed to ComputeCorrelations are the other way round, one list per
  // variable.
  std::string keys;
  for (const auto& scores : cases) {
    for (const std::string& x : scores) keys += x + "\n";
  }
  return keys;
}

// Banner key, the two counts, the disk answer no, the cases, no review.
std::string TypedRun(const std::string& nv, const std::string& n,
                     const std::vector<std::vector<std::string>>& cases) {
  // The keys stop just before the regression question, so a caller goes on with the answer to that
  // question, the spaces for the report pages and the answer to the save offer.
  return " " + nv + "\n" + n + "\nN\n" + CaseKeys(cases) + "N\n";
}

// The page rows from `first` (from 0) up to the pause row, which is not
// included; trailing empty rows dropped.
Rows Body(const Rows& screen, size_t first = 0) {
  // The pause prompt stands at index 23, the last of 24 rows. The page must therefore have at
  // least 23 rows and `first` must not be above 23, or the iterators leave the vector.
  Rows body(screen.begin() + static_cast<long>(first), screen.begin() + 23);
  while (!body.empty() && body.back().empty()) body.pop_back();
  return body;
}

// Puts a heading and its table rows together, so that a whole page body can be compared in one
// expectation.
Rows Join(std::initializer_list<Rows> parts) {
  Rows all;
  for (const Rows& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Two-pass reference in long double: means first, then sums of products of
// deviations from the means.
struct Reference {
  // The index order is that of CorrelationFigures: slope[j][k] and intercept[j][k] predict
  // variable j from variable k.
  std::vector<long double> means, std_devs;
  std::vector<std::vector<long double>> r, slope, intercept;
};

// Needs at least one variable, at least two cases and some variation in each variable, because it
// divides by n - 1 and by the sums of squares without a check. The constant variable is therefore
// tested against fixed values and not against this reference.
Reference TwoPass(const CaseScores& v) {
  size_t nv = v.size(), n = v[0].size();
  Reference ref;
  for (const auto& x : v) {
    long double s = 0;
    for (Single xi : x) s += xi;
    ref.means.push_back(s / n);
  }
  // Starting from the finished means keeps the products small: for scores near 10000 that differ
  // by tenths, the terms are below 1 instead of near 1E8, so few digits are lost in the sum.
  std::vector<std::vector<long double>> c(nv, std::vector<long double>(nv, 0));
  for (size_t j = 0; j < nv; ++j) {
    for (size_t k = 0; k < nv; ++k) {
      for (size_t i = 0; i < n; ++i) {
        c[j][k] += (v[j][i] - ref.means[j]) * (v[k][i] - ref.means[k]);
      }
    }
  }
  // The copy only gives the three tables their nv by nv shape; the loop below overwrites all of
  // their entries.
  ref.r = ref.slope = ref.intercept = c;
  for (size_t j = 0; j < nv; ++j) {
    ref.std_devs.push_back(std::sqrt(c[j][j] / (n - 1)));
    for (size_t k = 0; k < nv; ++k) {
      ref.r[j][k] = c[j][k] / std::sqrt(c[j][j] * c[k][k]);
      // Predicting j from k divides by the sum of squares of k, the variable predicted from.
      // Swapping the two would give the slope of the opposite regression.
      ref.slope[j][k] = c[j][k] / c[k][k];
      ref.intercept[j][k] = ref.means[j] - ref.means[k] * ref.slope[j][k];
    }
  }
  return ref;
}

// Taken about the first case, the deviations are 0, 1, 2 and 0, 2, 4, with sums 3 and 6. The
// corrected cross product is 10 - 3 * 6 / 3 = 4 and the sums of squares are 5 - 3 = 2 and 20 - 12
// = 8, so r = 4 / sqrt(2 * 8) = 1.
TEST(Correlations, WorkedExample) {
  CorrelationFigures f = ComputeCorrelations({{1, 2, 3}, {2, 4, 6}});
  EXPECT_EQ(f.means, (std::vector<Single>{2, 4}));
  EXPECT_EQ(f.std_devs, (std::vector<Single>{1, 2}));
  // The standard errors are irrational and are compared within a few units in the last place. The
  // other figures of this example are exact in single precision, so they are compared for
  // equality.
  EXPECT_FLOAT_EQ(f.std_errors[0], 1 / std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(f.std_errors[1], 2 / std::sqrt(3.0f));
  EXPECT_EQ(f.correlations[0][1], 1);
  EXPECT_EQ(f.correlations[1][0], 1);
  EXPECT_EQ(f.slopes[0][1], 0.5f);  // variable 1 from variable 2
  EXPECT_EQ(f.slopes[1][0], 2);
  EXPECT_EQ(f.intercepts[0][1], 0);
  EXPECT_EQ(f.intercepts[1][0], 0);
}

TEST(Correlations, ScoresFarFromZeroAgreeWithATwoPassReference) {
  // The corrected sums are small differences of large products: near 1E9
  // for the tenths, which single-precision sums cannot tell apart, and near
  // 1E15 for the seven-digit scores, where even wide sums taken about 0
  // lose the seventh digit of r.
  struct Case {
    const char* name;
    CaseScores variables;
  } cases[] = {
      {"tenths above 10000",
       {{10000.1f, 10000.2f, 10000.3f, 10000.4f, 10000.5f, 10000.6f, 10000.7f, 10000.8f,
         10000.9f},
        {10000.9f, 10000.7f, 10000.8f, 10000.5f, 10000.6f, 10000.3f, 10000.4f, 10000.1f,
         10000.2f},
        {20000.2f, 20000.6f, 20000.4f, 20001.0f, 20000.8f, 20001.4f, 20001.2f, 20001.8f,
         20001.6f}}},
      {"seven digits",
       {{9999991, 9999993, 9999992, 9999996, 9999995},
        {1, 3, 2, 5, 7},
        {-9999999, -9999990, -9999995, -9999997, -9999991}}},
  };
  for (const Case& c : cases) {
    // The reference reads the same single-precision scores, so the rounding of 10000.1 to a single
    // is common to both sides and any difference comes from the arithmetic alone.
    CorrelationFigures f = ComputeCorrelations(c.variables);
    Reference ref = TwoPass(c.variables);
    size_t nv = c.variables.size();
    for (size_t j = 0; j < nv; ++j) {
      EXPECT_FLOAT_EQ(f.means[j], static_cast<float>(ref.means[j])) << c.name << " " << j;
      EXPECT_FLOAT_EQ(f.std_devs[j], static_cast<float>(ref.std_devs[j])) << c.name << " " << j;
      for (size_t k = 0; k < nv; ++k) {
        // ComputeCorrelations fills only pairs of different variables and leaves the diagonal at
        // 0, whereas the reference has r = 1 there, so the diagonal cannot be compared.
        if (j == k) continue;
        EXPECT_FLOAT_EQ(f.correlations[j][k], static_cast<float>(ref.r[j][k]))
            << c.name << " " << j << k;
        EXPECT_FLOAT_EQ(f.slopes[j][k], static_cast<float>(ref.slope[j][k]))
            << c.name << " " << j << k;
        EXPECT_FLOAT_EQ(f.intercepts[j][k], static_cast<float>(ref.intercept[j][k]))
            << c.name << " " << j << k;
      }
    }
  }
}

TEST(Correlations, VariableWithoutVariationGivesZerosAndNoDivision) {
  // Its corrected sum of squares is 0: nothing may be divided by it, and
  // the other pair keeps its figures.
  CorrelationFigures f = ComputeCorrelations(
      {{1, 2, 3, 4}, {10000.1f, 10000.1f, 10000.1f, 10000.1f}, {4, 1, 3, 2}});
  // The mean is the origin plus the mean deviation, here 10000.1 + 0 / 4, so the score comes back
  // unchanged and can be tested for equality.
  EXPECT_EQ(f.means[1], 10000.1f);
  EXPECT_EQ(f.std_devs[1], 0);
  EXPECT_EQ(f.std_errors[1], 0);
  // Both index orders are checked for both neighbours, since a pair with a constant variable is
  // skipped as a whole and its entries keep the 0 they were created with.
  for (size_t other : {0u, 2u}) {
    EXPECT_EQ(f.correlations[1][other], 0);
    EXPECT_EQ(f.correlations[other][1], 0);
    EXPECT_EQ(f.slopes[1][other], 0);
    EXPECT_EQ(f.slopes[other][1], 0);
    EXPECT_EQ(f.intercepts[1][other], 0);
    EXPECT_EQ(f.intercepts[other][1], 0);
  }
  // The deviations -1.5, -0.5, 0.5, 1.5 and 1.5, -1.5, 0.5, -0.5 have products that sum to -2, and
  // both sums of squares are 5, so r = -2 / 5.
  EXPECT_FLOAT_EQ(f.correlations[0][2], -0.4f);
}

// With one case the pair loop is skipped, as both sums of squares are 0, and the error comes from
// dividing the variance by n - 1 = 0. With no case it already comes from dividing the corrected
// sums by n = 0. In the last row the slope of variable 1 on variable 2, 3E38 / 0.5 = 6E38, and the
// standard deviation, about 4.24E38, both lie beyond the largest single of about 3.4E38.
TEST(Correlations, FiguresThatCannotBeFormedRaiseTheRunTimeError) {
  struct Case {
    const char* name;
    CaseScores variables;
    int code;
  } cases[] = {
      {"one case", {{1}, {2}}, kDivisionByZero},
      {"no case", {{}, {}}, kDivisionByZero},
      {"standard deviation beyond single range", {{-3e38f, 3e38f}, {1, 2}}, kOverflow},
  };
  for (const Case& c : cases) {
    try {
      ComputeCorrelations(c.variables);
      // Reached only if the call returns normally; without it a computation that raised nothing
      // would let the test pass.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
    }
  }
}

TEST(Correl, WorkedExampleTypedWithRegressions) {
  // The three spaces leave the means, the regressions and the correlations, in that order; the
  // last N declines the save offer.
  TestSystem t(TypedRun("2", "3", kDoubling) + "Y\n" + "   " + "N\n");
  ASSERT_TRUE(t.Run(RunCorrel));
  std::vector<Rows> pages = Pages(t.Transcript());
  ASSERT_EQ(pages.size(), 9u);
  EXPECT_EQ(pages[0][10], std::string(17, ' ') + "PEARSON PRODUCT MOMENT CORRELATION PROGRAM");
  EXPECT_EQ(pages[1], (Rows{"", "", "HOW MANY VARIABLES?", "? 2", "HOW MANY CASES?", "? 3", "",
                            kDiskQuestion + "N"}));
  // Each block takes four rows, and with two variables the screen is cleared only once the cursor
  // is below row 20, so all three cases share one page.
  EXPECT_EQ(pages[2], (Rows{"", "ENTER  2 SCORES FOR CASE   1", "? 1", "? 2", "",
                            "ENTER  2 SCORES FOR CASE   2", "? 2", "? 4", "",
                            "ENTER  2 SCORES FOR CASE   3", "? 3", "? 6"}));
  EXPECT_EQ(pages[3], (Rows{"DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? N"}));
  EXPECT_EQ(pages[4], (Rows{kRegressionQuestion + "Y"}));
  // Fatal on a wrong size, because Body and the index 23 below would otherwise read past the end
  // of a short page.
  ASSERT_EQ(pages[5].size(), 24u);
  EXPECT_EQ(Body(pages[5]), kDoublingMeans);
  EXPECT_EQ(pages[5][23], kPausePrompt);
  EXPECT_EQ(Body(pages[6]), Join({kRegressionHeading, kDoublingRegressions}));
  EXPECT_EQ(pages[6][23], kPausePrompt);
  EXPECT_EQ(Body(pages[7]), Join({kCorrelationHeading, {kDoublingCorrelation}}));
  EXPECT_EQ(pages[7][23], kPausePrompt);
  EXPECT_EQ(pages[8], (Rows{"", kSaveQuestion}));
  EXPECT_TRUE(t.sys.samples.scores.empty());  // released
  // Shows that the run asked for exactly the scripted keys: an extra space would be left over if a
  // page had not paused.
  EXPECT_TRUE(t.keyboard.exhausted());
}

TEST(Correl, NoRegressionsGoFromTheMeansStraightToTheCorrelations) {
  // The question is asked again below its message until yes or no.
  TestSystem t(TypedRun("2", "3", kDoubling) + "MAYBE\nN\n" + "  " + "N\n");
  // Two spaces are enough here, one for the means and one for the correlations, since the
  // regression table and its pause are skipped.
  ASSERT_TRUE(t.Run(RunCorrel));
  std::vector<Rows> pages = Pages(t.Transcript());
  ASSERT_EQ(pages.size(), 8u);
  EXPECT_EQ(pages[4], (Rows{kRegressionQuestion + "MAYBE", "PLEASE ANSWER Y OR N",
                            kRegressionQuestion + "N"}));
  EXPECT_EQ(Body(pages[5]), kDoublingMeans);
  EXPECT_EQ(Body(pages[6]), Join({kCorrelationHeading, {kDoublingCorrelation}}));
  // The page comparisons cover the screens they name; this count covers the entire transcript, so
  // the heading cannot have appeared on any other screen either.
  EXPECT_EQ(CountLines(t.Transcript(), kRegressionHeading[0]), 0);
  EXPECT_EQ(pages[7], (Rows{"", kSaveQuestion}));
}

TEST(Correl, CountsOutsideTheirRangesAreAskedAgain) {
  // 1.5 variables or cases would hold only one.
  TestSystem t(" 1\n11\n1.5\n10\n1\n251\n1.5\n250\nX\n ");
  // The keys give 1, 11 and 1.5 before 10 for the variables, then 1, 251 and 1.5 before 250 for
  // the cases, so both limits are tried from outside and the upper ones also as accepted values.
  // The X at the disk question makes ObtainScores return kNeither, and RunCorrel ends before the
  // regression question.
  ASSERT_TRUE(t.Run(RunCorrel));  // neither yes nor no ends the run
  const std::string few_variables = "TOO FEW. YOU HAVE TO HAVE AT LEAST TWO FOR A CORRELATION.";
  const std::string few_cases = "TOO FEW.  CORRELATION REQUIRES AT LEAST TWO SCORES PER CASE.";
  std::vector<Rows> pages = Pages(t.Transcript());
  // The banner is one page and all the questions share the other, because a refused count is asked
  // again below its message without clearing the screen.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1],
            (Rows{"", "", "HOW MANY VARIABLES?", "? 1", few_variables,
                  "HOW MANY VARIABLES?", "? 11", "TOO MANY. 10 IS THE MOST WE CAN HANDLE.",
                  "HOW MANY VARIABLES?", "? 1.5", few_variables, "HOW MANY VARIABLES?",
                  "? 10", "HOW MANY CASES?", "? 1", few_cases, "HOW MANY CASES?", "? 251",
                  "TOO MANY CASES.  250 IS THE MOST WE CAN HANDLE.", "HOW MANY CASES?",
                  "? 1.5", few_cases, "HOW MANY CASES?", "? 250", "", kDiskQuestion + "X",
                  "PLEASE ANSWER Y OR N", kSpaceBar}));  // the message stays until the space bar
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST(Correl, CountsThatAreNotWholeAskAndCountTheWholeCasesHeld) {
  // 2.5 variables and 3.7 cases ask for 2 scores of 3 cases; the set holds
  // those, so the figures, the saved sizes and the count of data points
  // are those of 3 cases, not of 3.7.
  CurrentScratchFolder folder;
  std::string path = (folder.path() / "HELD.DAT").string();
  // After the two report pages the save is accepted, which takes a file name, a title and one
  // space for its own pause.
  TestSystem t(TypedRun("2.5", "3.7", kDoubling) + "N\n" + "  " + "Y\n" + path +
               "\nDOUBLING\n" + " ");
  ASSERT_TRUE(t.Run(RunCorrel));
  std::vector<Rows> pages = Pages(t.Transcript());
  EXPECT_EQ(pages[2][1], "ENTER  2 SCORES FOR CASE   1");
  // EnterCases loops to the whole number 3; a loop that went by 3.7 rounded up would have asked
  // for a fourth case and taken the following answers as scores.
  EXPECT_EQ(CountLines(t.Transcript(), "ENTER  2 SCORES FOR CASE   4"), 0);
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);  // means, correlations, the save's pause
  EXPECT_EQ(Body(screens[0]), kDoublingMeans);
  EXPECT_EQ(Body(screens[1]), Join({kCorrelationHeading, {kDoublingCorrelation}}));
  // Two variables of three cases make 6 data points; unrounded counts would give 2.5 * 3.7 = 9.25.
  EXPECT_NE(std::find(screens[2].begin(), screens[2].end(),
                      "               6             DATA POINTS"),
            screens[2].end());
  // After the title come the number of variables, the size of each variable and then the scores
  // variable by variable: 1, 2, 3 and 2, 4, 6, not in the order in which the cases were typed.
  EXPECT_EQ(ReadFile(path),
            "DOUBLING\r\n 2 \r\n 3 \r\n 3 \r\n 1 \r\n 2 \r\n 3 \r\n 2 \r\n 4 \r\n 6 \r\n");
}

TEST(Correl, TypedCasesClearTheScreenWhenTheNextBlockWouldNotFit) {
  // A case's block is an empty line, its heading and one row per variable;
  // the screen is cleared once the cursor has passed row 22 - NV.
  struct Case {
    // With two variables a block has 4 rows and the limit is row 20: five blocks bring the cursor
    // to row 21, so the sixth starts a new page. With four, blocks of 6 rows and a limit of 18 fit
    // three to a page; with ten, one block of 12 rows already passes the limit of 12.
    int nv, n;
    std::vector<size_t> cases_per_page;
  } cases[] = {{2, 6, {5, 1}}, {4, 7, {3, 3, 1}}, {10, 2, {1, 1}}};
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> scores;
    for (int i = 1; i <= c.n; ++i) {
      std::vector<std::string> row;
      for (int j = 1; j <= c.nv; ++j) row.push_back(std::to_string(i * j % 5));
      scores.push_back(row);
    }
    TestSystem t(TypedRun(std::to_string(c.nv), std::to_string(c.n), scores));
    // The result is not tested, as the script holds no answer to the regression question and the
    // run cannot finish normally. The pages written up to there are all this test needs.
    t.Run(RunCorrel);  // ends at the regression question
    std::vector<Rows> pages = Pages(t.Transcript());
    ASSERT_GE(pages.size(), 2 + c.cases_per_page.size());
    for (size_t p = 0; p < c.cases_per_page.size(); ++p) {
      const Rows& page = pages[2 + p];
      // The exact row count shows both that the expected number of blocks is on the page and that
      // nothing else was printed there.
      EXPECT_EQ(page.size(), c.cases_per_page[p] * (2 + c.nv)) << c.nv << " page " << p;
      EXPECT_EQ(page[0], "");
      EXPECT_TRUE(page[1].starts_with("ENTER ")) << page[1];
    }
    EXPECT_TRUE(t.sys.samples.paired);  // the edit screen keeps the cases aligned
  }
}

// The (J, K) numbers of the rows of a page body that follow its heading.
std::vector<std::pair<int, int>> PairsOf(const Rows& body, size_t heading) {
  // `heading` is the number of rows to skip, so a page holding only its heading yields no pairs.
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = heading; i < body.size(); ++i) {
    int j = 0, k = 0;
    // A nonfatal expectation is required here, since a fatal assertion cannot be used in a
    // function that returns a value.
    EXPECT_EQ(std::sscanf(body[i].c_str(), "%d %d", &j, &k), 2) << body[i];
    pairs.push_back({j, k});
  }
  return pairs;
}

// Ten variables page their 90 regression rows 18 a page and their 45
// correlations 17 a page, or 9 pairs a page with the added line of each
// under --p-values. Five full pages end either table exactly: a page ends
// only before a pair that follows, so none holds the heading alone.
TEST(Correl, TenVariablesGive90RegressionRowsAnd45CorrelationRowsInPages) {
  std::vector<std::vector<std::string>> scores;
  for (int i = 1; i <= 4; ++i) {
    std::vector<std::string> row;
    for (int j = 1; j <= 10; ++j) row.push_back(std::to_string(i * i * j % 11 + i));
    scores.push_back(row);
  }
  std::vector<std::pair<int, int>> expected_regressions, expected_correlations;
  for (int j = 1; j < 10; ++j) {
    for (int k = j + 1; k <= 10; ++k) {
      expected_regressions.push_back({j, k});
      expected_regressions.push_back({k, j});
      expected_correlations.push_back({j, k});
    }
  }
  struct Case {
    bool p_values;
    std::vector<size_t> correlation_rows;  // a page's rows below the heading
  } cases[] = {
      {false, {17, 17, 11}},
      {true, {18, 18, 18, 18, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p_values ? "with --p-values" : "without");
    const size_t pages = 1 + 5 + c.correlation_rows.size();
    TestSystem t(TypedRun("10", "4", scores) + "Y\n" + std::string(pages, ' ') + "N\n");
    t.sys.settings.p_values = c.p_values;
    ASSERT_TRUE(t.Run(RunCorrel));
    EXPECT_TRUE(t.keyboard.exhausted());
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_EQ(screens.size(), pages);
    EXPECT_EQ(Body(screens[0]).size(), 2u + 10u);
    std::vector<std::pair<int, int>> regressions, correlations;
    for (size_t p = 0; p < 5; ++p) {
      Rows body = Body(screens[1 + p]);
      EXPECT_EQ(Top(body, 2), kRegressionHeading) << "page " << p;
      EXPECT_EQ(body.size(), 2u + 18u) << "page " << p;
      for (auto jk : PairsOf(body, 2)) regressions.push_back(jk);
    }
    for (size_t p = 0; p < c.correlation_rows.size(); ++p) {
      Rows body = Body(screens[6 + p]);
      EXPECT_EQ(Top(body, 3), kCorrelationHeading) << "page " << p;
      EXPECT_EQ(body.size(), 3 + c.correlation_rows[p]) << "page " << p;
      Rows pair_rows;  // without the added lines ("1 VS 2 ...")
      for (size_t i = 3; i < body.size(); ++i) {
        if (body[i].find(" VS ") == std::string::npos) pair_rows.push_back(body[i]);
      }
      for (auto jk : PairsOf(pair_rows, 0)) correlations.push_back(jk);
    }
    EXPECT_EQ(regressions, expected_regressions);
    EXPECT_EQ(correlations, expected_correlations);
  }
}

TEST(Correl, LargeOffsetsAndAConstantVariableInTheReport) {
  // Tenths above 10000 (not exact in single precision), the same reversed,
  // a constant, and a shuffle of the first doubled. The figures are those
  // of the single values typed, worked out exactly in rational arithmetic.
  const char* x[] = {"10000.1", "10000.2", "10000.3", "10000.4", "10000.5",
                     "10000.6", "10000.7", "10000.8", "10000.9"};
  const char* w[] = {"20000.2", "20000.6", "20000.4", "20001", "20000.8",
                     "20001.4", "20001.2", "20001.8", "20001.6"};
  std::vector<std::vector<std::string>> scores;
  // x[8 - i] runs backwards through the first variable, so variables 1 and 2 mirror each other
  // about 10000.5 and must give r = -1 and a slope of exactly -1.
  for (int i = 0; i < 9; ++i) scores.push_back({x[i], x[8 - i], "10000.5", w[i]});
  TestSystem t(TypedRun("4", "9", scores) + "Y\n" + "   " + "N\n");
  ASSERT_TRUE(t.Run(RunCorrel));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  // Singles near 10000 lie 1/1024 apart, and that shows in the fourth decimal: exact tenths would
  // give a standard deviation of 0.27386, printed as 0.2739, while the rounded scores give
  // 0.27395, printed as 0.2740.
  EXPECT_EQ(Body(screens[0]),
            (Rows{"              VARIABLE      MEAN    STD DEV  STD ERROR", "",
                  "                   1   10000.500     0.2740     0.0913",
                  "                   2   10000.500     0.2740     0.0913",
                  "                   3   10000.500     0.0000     0.0000",
                  "                   4   20001.000     0.5479     0.1826"}));
  // The intercept of 1 from 2 is 10000.5 + 10000.5 = 20001. The two slopes of a pair multiply to
  // the square of its r: 0.46662250 * 1.86649001 is about 0.8709, the square of the 0.9332 on the
  // next page.
  EXPECT_EQ(Body(screens[1]),
            Join({kRegressionHeading,
                  {"             1       2       20001.0000      -1.00000000",
                   "             2       1       20001.0000      -1.00000000",
                   "             1       3           0.0000       0.00000000",
                   "             3       1           0.0000       0.00000000",
                   "             1       4         667.5832       0.46662250",
                   "             4       1        1335.1664       1.86649001",
                   "             2       3           0.0000       0.00000000",
                   "             3       2           0.0000       0.00000000",
                   "             2       4       19333.4160      -0.46662250",
                   "             4       2       38666.8320      -1.86649001",
                   "             3       4           0.0000       0.00000000",
                   "             4       3           0.0000       0.00000000"}}));
  EXPECT_EQ(Body(screens[2]), Join({kCorrelationHeading,
                                    {"                  1  2  -1.0000",
                                     "                  1  3   0.0000",
                                     "                  1  4   0.9332",
                                     "                  2  3   0.0000",
                                     "                  2  4  -0.9332",
                                     "                  3  4   0.0000"}}));
}

// Banner key, counts, the disk answer yes and the file name.
std::string LoadStart(const std::string& nv, const std::string& n, const std::string& path) {
  // The last space passes the pause after a file has been accepted, so a script whose file is
  // refused must not keep it.
  return " " + nv + "\n" + n + "\nY\n" + path + "\n" + " ";
}

TEST(Correl, LargerFileIsUsedForTheFirstVariablesAndCases) {
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, 
      "WIDE.DAT", "DOUBLING", {{1, 2, 3, 90}, {2, 4, 6, -5}, {7, 7, 1, 1}});
  // Loaded: no review, no regressions; the save offers ask nothing.
  TestSystem t(LoadStart("2", "3", path) + "N\nN\n" + "  ");
  // The file holds three variables of four cases, but two and three were asked for. The fourth
  // scores 90 and -5 or the third variable would change the tables if they were read.
  ASSERT_TRUE(t.Run(RunCorrel));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(Body(screens[0]), kDoublingMeans);
  EXPECT_EQ(Body(screens[1]), Join({kCorrelationHeading, {kDoublingCorrelation}}));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 0);
  EXPECT_TRUE(t.keyboard.exhausted());
}

// A table's variables and cases are the data, whatever counts were typed
// (the system's own file is cut to them, above): the load screen says so
// where they differ.
TEST(Correl, ATablesVariablesAndCasesAreTheData) {
  struct Case {
    const char* what;
    std::string nv, n;
    std::string table;
    std::string used;
    Rows means;
    std::string correlation;
  };
  const std::vector<Case> cases = {
      // R: write.csv(faithful); sapply(faithful, mean) 3.487783 70.897059,
      // sapply(faithful, sd) 1.141371 13.594974; cor(faithful) 0.9008112.
      {"R's faithful, more cases than typed", "2", "250",
       ReadFile(std::string(KORVALE_SOURCE_DIR) + "/testdata/r/faithful.csv"),
       "THE TABLE'S 2 VARIABLES OF 272 CASES ARE USED.",
       {kDoublingMeans[0], "", "                   1       3.488     1.1414     0.0692",
        "                   2      70.897    13.5950     0.8243"},
       "                  1  2   0.9008"},
      {"fewer variables and cases than typed", "3", "5", "X,Y\n1,2\n2,4\n3,6\n",
       "THE TABLE'S 2 VARIABLES OF 3 CASES ARE USED.", kDoublingMeans, kDoublingCorrelation},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("T.CSV", c.table);
    TestSystem t(LoadStart(c.nv, c.n, "T.CSV") + "N\nN\n" + "  ");
    ASSERT_TRUE(t.Run(RunCorrel)) << c.what;
    EXPECT_EQ(RowsFrom(t.Transcript(), "T.CSV", 3).back(), c.used) << c.what;
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_EQ(screens.size(), 2u) << c.what;
    EXPECT_EQ(Body(screens[0]), c.means) << c.what;
    EXPECT_EQ(Body(screens[1]), Join({kCorrelationHeading, {c.correlation}})) << c.what;
  }
}

TEST(Correl, ShortFileIsRefusedAndTheDiskQuestionAskedAgain) {
  struct Case {
    const char* name;
    std::string nv, n;
    std::vector<std::vector<Single>> file;
    std::string refusal;
  } cases[] = {
      {"fewer variables", "3", "3", {{1, 2, 3}, {2, 4, 6}},
       "FILE NOT USED: IT MUST HOLD AT LEAST 3 VARIABLES OF 3 CASES EACH."},
      {"fewer cases", "2", "3", {{1, 2, 3}, {2, 4}},
       "FILE NOT USED: IT MUST HOLD AT LEAST 2 VARIABLES OF 3 CASES EACH."},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    std::string path = WriteSampleFile(folder, "SHORT.DAT", "SHORT", c.file);
    std::vector<std::vector<std::string>> typed = kDoubling;
    // The tables are typed after the refusal, so they need as many columns as variables were asked
    // for. The added column is constant, which is allowed and gives a standard deviation of 0.
    if (c.nv == "3") {
      for (auto& row : typed) row.push_back("5");
    }
    // The file is refused as soon as it is read (no space bar for an
    // INPUT COMPLETED); an empty name goes back to the disk question.
    std::string load = LoadStart(c.nv, c.n, path);
    load.back() = '\n';
    TestSystem t(load + "N\n" + CaseKeys(typed) + "N\nN\n" + "  " + "N\n");
    ASSERT_TRUE(t.Run(RunCorrel)) << c.name;
    EXPECT_EQ(RowsFrom(t.Transcript(), c.refusal, 6), RefusedFileRows(c.refusal, "N")) << c.name;
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_EQ(screens.size(), 2u) << c.name;
    // Looks only at the row of variable 1, which is the same whether two or three variables were
    // asked for.
    EXPECT_EQ(Body(screens[0], 2)[0], kDoublingMeans[2]) << c.name;
    EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 1) << c.name;  // typed: offered
  }
}

TEST(Correl, FileWithMoreThanTenVariablesIsRefusedByTheLoad) {
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, 
      "ELEVEN.DAT", "ELEVEN", std::vector<std::vector<Single>>(11, {1, 2, 3}));
  // Two variables of three cases are asked for and the file has more than that, so the minimum
  // size check of the procedure would accept it; the refusal comes from the upper limit of ten
  // variables given when the sample set is set up.
  TestSystem t(" 2\n3\nY\n" + path + "\n\nX\n ");
  ASSERT_TRUE(t.Run(RunCorrel));
  Rows rows = t.keyboard.snapshots().back();
  EXPECT_EQ(rows[23], kSpaceBar);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "THE FILE " + path + " HOLDS 11 SAMPLES."),
            rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "10 IS THE MOST YOU CAN HAVE."), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), kDiskQuestion + "X"), rows.end());
}

TEST(Correl, CasesRemovedInTheReviewAreNotReadAsZeros) {
  // Case 3 removed from both variables: the figures are those of the two
  // cases left, and the edited scores are offered for saving.
  const std::string remove_case_3 = "Y\n5\n3\n2\n5\n3\n7\n";
  TestSystem t(" 2\n3\nN\n" + CaseKeys(kDoubling) + remove_case_3 + "N\n" + "  " + "N\n");
  ASSERT_TRUE(t.Run(RunCorrel));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 2u);
  // Scores 1 and 2 have mean 1.5, standard deviation sqrt(0.5) = 0.7071 and standard error 0.7071
  // / sqrt(2) = 0.5. A third case read as 0 would have given a mean of 1.
  EXPECT_EQ(Body(screens[0], 2), (Rows{"                   1       1.500     0.7071     0.5000",
                                       "                   2       3.000     1.4142     1.0000"}));
  // Any two differing cases lie on a line, so r stays 1 and the row equals that of the full
  // example.
  EXPECT_EQ(Body(screens[1], 3), (Rows{kDoublingCorrelation}));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 1);
}

TEST(Correl, ASingleCaseLeftEndsInTheErrorReportAfterTheSaveOffer) {
  const std::string keep_case_1 = "Y\n5\n3\n5\n2\n2\n5\n3\n5\n2\n7\n";
  // The session starts from the main menu, where 9 chooses the procedure and 0 ends the session
  // after the error report. The first N after the edit answers the regression question, which
  // comes before the computation, and the second declines the save offer.
  TestSystem t("9\n" + std::string(" 2\n3\nN\n") + CaseKeys(kDoubling) + keep_case_1 + "N\n" +
               "N\n" + " " + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  // Keeps the last snapshot that shows the error, so it also contains whatever was printed above
  // it on the same screen.
  Rows error_screen;
  for (const Rows& rows : t.keyboard.snapshots()) {
    if (std::find(rows.begin(), rows.end(), "Error 11") != rows.end()) error_screen = rows;
  }
  ASSERT_FALSE(error_screen.empty());
  // The scores were typed, so OfferSaveOnError puts the question before the error leaves the
  // procedure, and both stand on one screen.
  EXPECT_NE(std::find(error_screen.begin(), error_screen.end(), kSaveQuestion),
            error_screen.end());
  // All figures are computed before the first table is printed, so an error in the computation
  // leaves no partial report behind.
  EXPECT_TRUE(PauseScreens(t).empty());  // no figure of one case was shown
}

}  // namespace
}  // namespace korvale
