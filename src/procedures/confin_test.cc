/*
 * Checks the interval arithmetic directly for one pair, then drives whole runs from a string of
 * typed keys and compares the screens that result. A run leaves three pages in order: title,
 * dialogue and report, so index 1 holds the questions with their answers and index 2 the list of
 * pairs. The figures expected follow from small inputs that can be worked by hand. Runs that end
 * in an error go through the menu's entry, which puts the error on the screen.
 */
#include "procedures/confin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"
#include "testing/test_system.h"
#include "testing/wide_near.h"

namespace korvale {
namespace {

using namespace test_support;

// Keys for a run: the banner's key, F, the error mean square, K, and one
// line per sample.
std::string RunKeys(const std::string& f, const std::string& mse, const std::string& k,
                    const std::vector<std::string>& samples) {
  // The keys stop after the last sample, so a caller adds the space that answers the closing
  // pause. One element of samples may itself hold several lines joined by newlines.
  std::string keys = "k" + f + "\n" + mse + "\n" + k + "\n";
  for (const std::string& sample : samples) keys += sample + "\n";
  return keys;
}

// The program prints this heading with a blank at its end; rows are compared without trailing
// blanks, so none stands here.
const std::string kHeading1 = "                         CONFIDENCE INTERVAL";
const std::string kHeading2 =
    "           MEAN  MEAN       FROM          TO      SIGNIFICANT";

TEST(PairInterval, WorkedExampleAtWidePrecision) {
  // F 4 with three means gives sqrt(4 x 2), about 2.8284.
  Wide factor = ScheffeFactor(4, 3);
  EXPECT_WIDE_NEAR(factor, std::sqrt(8.0L), 1e-18L);
  // The numbers 1 and 3 are only carried into the result; the limits come from the two samples,
  // here 10 - 20 = -10.
  ScheffeInterval pair = PairInterval(factor, 10, 1, {5, 10}, 3, {5, 20});
  const Wide half_width = 2 * std::sqrt(8.0L);  // sqrt(10 x 2/5) x factor
  EXPECT_EQ(pair.i, 1);
  EXPECT_EQ(pair.j, 3);
  EXPECT_WIDE_NEAR(pair.lower, -10 - half_width, 1e-17L);
  EXPECT_WIDE_NEAR(pair.upper, -10 + half_width, 1e-17L);
}

TEST(RunConfin, WorkedExampleDialogueAndIntervals) {
  // The second sample is typed with a space between size and mean, the others with a comma: both
  // must be read as two numbers.
  TestSystem t(RunKeys("4", "10", "3", {"5,10", "5 15", "5,20"}) + " ");
  ASSERT_TRUE(t.Run(RunConfin));
  EXPECT_EQ(t.SnapshotRow(0, 11),
            std::string(17, ' ') + "  SCHEFFE'S CONFIDENCE INTERVAL PROGRAM");
  std::vector<Rows> pages = Pages(t);
  ASSERT_EQ(pages.size(), 3u);  // title, dialogue, report
  EXPECT_EQ(pages[1], (Rows{"ENTER DESIRED F-VALUE FROM TABLE OF F.",
                            "? 4",
                            "ENTER THE MEAN-SQUARE-FOR-ERROR FROM YOUR ANALYSIS OF VARIANCE",
                            "? 10",
                            "HOW MANY SAMPLE MEANS WERE THERE IN YOUR ANALYSIS OF VARIANCE",
                            "? 3",
                            "ENTER THE SAMPLE SIZE AND MEAN FOR EACH SAMPLE ON A LINE",
                            "? 5,10",
                            "? 5 15",
                            "? 5,20"}));
  // The half width is 2 x 2.8284 = 5.6569, so means 10 and 15 give -5 - 5.6569 = -10.6569 and -5 +
  // 5.6569 = 0.6569, which holds zero.
  Rows report = {"", "", "", kHeading1, kHeading2, "",
                 "             1     2    -10.6569      0.6569      NO",
                 "             1     3    -15.6569     -4.3431      YES",
                 "             2     3    -10.6569      0.6569      NO"};
  // Empty rows fill the page to 23, which puts the pause prompt on the 24th.
  report.resize(23);
  report.push_back(kPausePrompt);
  EXPECT_EQ(pages[2], report);
}

TEST(RunConfin, LimitsThatTouchZeroAreNotSignificant) {
  // F 1 with two means: factor 1; error mean square 2 and sizes of 1 make
  // the half width exactly 2.
  struct Case {
    // Both samples' lines in one string, passed to RunKeys as a single element.
    std::string means;
    std::string row;
  } cases[] = {
      {"1,2\n1,0", "             1     2      0.0000      4.0000      NO"},
      {"1,0\n1,2", "             1     2     -4.0000      0.0000      NO"},
      {"1,2.5\n1,0", "             1     2      0.5000      4.5000      YES"},
      {"1,-0.5\n1,2", "             1     2     -4.5000     -0.5000      YES"},
  };
  for (const Case& c : cases) {
    TestSystem t(RunKeys("1", "2", "2", {c.means}) + " ");
    ASSERT_TRUE(t.Run(RunConfin)) << c.means;
    // Row 6 is the first pair: three empty rows, two headings and another empty row come before
    // it.
    EXPECT_EQ(Pages(t).at(2).at(6), c.row) << c.means;
  }
}

TEST(RunConfin, OneMeanGivesHeadingsAndNoPair) {
  TestSystem t(RunKeys("4", "10", "1", {"5,10"}) + " ");
  ASSERT_TRUE(t.Run(RunConfin));
  // The factor is sqrt(4 x 0) = 0 here, yet no interval is formed because no second mean follows
  // the first.
  Rows report = {"", "", "", kHeading1, kHeading2};
  report.resize(23);
  report.push_back(kPausePrompt);
  EXPECT_EQ(Pages(t).at(2), report);
}

TEST(RunConfin, TwentyMeansListAll190PairsUnpaged) {
  std::vector<std::string> samples;
  for (int i = 1; i <= 20; ++i) samples.push_back("5," + std::to_string(10 * i));
  TestSystem t(RunKeys("4", "10", "20", samples) + " ");
  ASSERT_TRUE(t.Run(RunConfin));
  std::string text = t.Transcript();
  // Factor sqrt(4 x 19), half width 2 x sqrt(76) = 17.4356 for every pair.
  EXPECT_EQ(CountOccurrences(text, "      YES\n") + CountOccurrences(text, "      NO\n"), 190);
  // Neighbouring means differ by 10, so the limits are -10 - 17.4356 and -10 + 17.4356.
  EXPECT_NE(text.find("\n             1     2    -27.4356      7.4356      NO\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n            19    20    -27.4356      7.4356      NO\n"
                      "\n\n\n" + kPausePrompt + "\n"),
            std::string::npos);
  // A single pause, the one after the list, shows that the pairs were not split into pages.
  EXPECT_EQ(CountOccurrences(text, kPausePrompt), 1);
}

TEST(RunConfin, CountsTheListsCannotHoldAreAskedAgain) {
  TestSystem t("k4\n10\n21\n2.5\n5,10\n5,20\n ");
  ASSERT_TRUE(t.Run(RunConfin));
  Rows dialogue = Pages(t).at(1);
  Rows expected = {
      "ENTER DESIRED F-VALUE FROM TABLE OF F.",
      "? 4",
      "ENTER THE MEAN-SQUARE-FOR-ERROR FROM YOUR ANALYSIS OF VARIANCE",
      "? 10",
      "HOW MANY SAMPLE MEANS WERE THERE IN YOUR ANALYSIS OF VARIANCE",
      "? 21",
      std::string(14, ' ') + "TOO MANY SAMPLE MEANS -- TWENTY IS THE MOST YOU CAN PROCESS",
      "HOW MANY SAMPLE MEANS WERE THERE IN YOUR ANALYSIS OF VARIANCE",
      "? 2.5",
      "ENTER THE SAMPLE SIZE AND MEAN FOR EACH SAMPLE ON A LINE",
      "? 5,10",
      "? 5,20"};
  EXPECT_EQ(dialogue, expected);
  // Only the refused 21 rings; 2.5 is accepted without a bell.
  EXPECT_EQ(t.pages.bells(), 1);
  // 2.5 means are two: one pair, with the factor of two means, sqrt(4).
  EXPECT_EQ(Pages(t).at(2).at(6), "             1     2    -14.0000     -6.0000      YES");
}

TEST(RunConfin, ImpossibleIntervalsEndInTheMenusErrorReport) {
  // Sizes are taken as typed: a size of 0 divides by zero, and a negative
  // one can leave the square root a negative argument.
  struct Case {
    const char* name;
    std::string keys;
    std::string error;
  } cases[] = {
      {"negative error mean square", RunKeys("4", "-10", "2", {"5,10", "5,20"}), "Error 5"},
      {"no means with a positive F", RunKeys("4", "10", "0", {}), "Error 5"},
      {"size of 0", RunKeys("4", "10", "2", {"0,10", "5,20"}), "Error 11"},
      {"negative size", RunKeys("4", "10", "2", {"-3,10", "5,20"}), "Error 5"},
  };
  for (const Case& c : cases) {
    TestSystem t(c.keys + " ");
    // Run as menu entry 14 because the error report expected below is the menu's, not the
    // program's own. The added space answers the wait after it.
    ASSERT_TRUE(t.Run([](System& s) { RunProgram(s, Programs(), 14); })) << c.name;
    const Rows& shot = t.keyboard.snapshots().back();  // the space-bar wait
    // A row must equal the error text in full, so a longer row that contains it does not count.
    auto at = std::find(shot.begin(), shot.end(), c.error);
    EXPECT_NE(at, shot.end()) << c.name;
  }
}

}  // namespace
}  // namespace korvale
