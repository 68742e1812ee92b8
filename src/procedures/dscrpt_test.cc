#include "procedures/dscrpt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

const Rows kHeading = {"                           CUMULATIVE  PERCENTILE",
                       "         SCORE  FREQUENCY  FREQUENCY      RANK     T-SCORE", ""};

// Banner key, no file, the size and the scores, no review: up to the first
// save question.
std::string TypedRun(const std::vector<std::string>& scores, std::string size = "") {
  if (size.empty()) size = std::to_string(scores.size());
  std::string keys = " N\n" + size + "\n";
  for (const std::string& x : scores) keys += x + "\n";
  return keys + "N\n";
}

std::vector<FrequencyRow> RowsOf(std::vector<Single> scores) {
  SortDescending(scores);
  return TabulateFrequencies(scores);
}

Rows Concat(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Distribution, SortingIsDescendingAndKeepsEveryScore) {
  std::vector<Single> scores = {1, 5, -0.5f, 3, 5, 0, 12};
  SortDescending(scores);
  EXPECT_EQ(scores, (std::vector<Single>{12, 5, 5, 3, 1, 0, -0.5f}));
}

// The sort by bytes against the comparison sort it stands for, on sizes
// about its smallest bucket and on a table's size, with scores that fill
// every byte of the key: many equal ones, either sign, from subnormals to
// infinities.
TEST(Distribution, SortingByBytesGivesTheComparisonSortsOrder) {
  std::mt19937 random(6);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_int_distribution<int> tenths(-1000, 1000);
  const std::function<Single()> kinds[] = {
      [&] { return static_cast<Single>(tenths(random)) / 10; },
      [&] {
        Single x;
        do {
          x = std::bit_cast<Single>(bits(random));
        } while (std::isnan(x) || (x == 0 && std::signbit(x)));
        return x;
      },
      [&] { return std::bit_cast<Single>((bits(random) & 0x8000'00FFu) | 1) * 3; },
  };
  for (const auto& kind : kinds) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{300'001}}) {
      std::vector<Single> scores(n);
      for (Single& x : scores) x = kind();
      if (n > 10) scores[n / 2] = std::numeric_limits<Single>::infinity();
      if (n > 10) scores[n / 3] = -std::numeric_limits<Single>::infinity();
      std::vector<Single> want = scores;
      std::sort(want.begin(), want.end(), std::greater<Single>());
      SortDescending(scores);
      EXPECT_EQ(scores, want) << n;
    }
  }
}

TEST(Distribution, RowsAndFiguresOfTheWorkedExamples) {
  struct Case {
    const char* name;
    std::vector<Single> scores;
    std::vector<FrequencyRow> rows;  // checked when given
    Single mean, std_dev, median;
  } cases[] = {
      {"5 3 5 1", {5, 3, 5, 1}, {{5, 2, 4}, {3, 1, 2}, {1, 1, 1}},
       3.5f, std::sqrt(11.0f / 3), 4.5f},
      {"2 2 2", {2, 2, 2}, {{2, 3, 3}}, 2, 0, 2.0f},
      {"1 2 3 4", {1, 2, 3, 4}, {{4, 1, 4}, {3, 1, 3}, {2, 1, 2}, {1, 1, 1}},
       2.5f, std::sqrt(5.0f / 3), 2.5f},
      // Odd N with the middle score shared: inside that score's interval.
      {"3 2 2 2 1", {3, 2, 2, 2, 1}, {}, 2, std::sqrt(0.5f), 2.0f},
      // Six significant digits before the point: single-precision sums of
      // squares would lose the whole variance.
      {"100000.5 to 100009.5",
       {100000.5f, 100001.5f, 100002.5f, 100003.5f, 100004.5f, 100005.5f, 100006.5f,
        100007.5f, 100008.5f, 100009.5f},
       {}, 100005, std::sqrt(55.0f / 6), 100005},
  };
  for (const Case& c : cases) {
    std::vector<FrequencyRow> rows = RowsOf(c.scores);
    if (!c.rows.empty()) {
      ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
      for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].score, c.rows[i].score) << c.name << " row " << i;
        EXPECT_EQ(rows[i].frequency, c.rows[i].frequency) << c.name << " row " << i;
        EXPECT_EQ(rows[i].cumulative, c.rows[i].cumulative) << c.name << " row " << i;
      }
    }
    DistributionFigures f = DescribeDistribution(rows);
    EXPECT_FLOAT_EQ(f.mean, c.mean) << c.name;
    EXPECT_FLOAT_EQ(f.std_dev, c.std_dev) << c.name;
    EXPECT_FLOAT_EQ(f.median, c.median) << c.name;
  }
}

TEST(Distribution, RanksAndTScores) {
  EXPECT_FLOAT_EQ(PercentileRank(2, 2, 4), 75);
  EXPECT_FLOAT_EQ(PercentileRank(1, 1, 4), 37.5f);
  EXPECT_EQ(PercentileRank(1, 0, 100), 1);  // 0.5 is shown as 1
  EXPECT_FLOAT_EQ(PercentileRank(1, 249, 250), 99.8f);
  EXPECT_FLOAT_EQ(TScore(60, 50, 10), 60);
  EXPECT_FLOAT_EQ(TScore(20, 50, 10), 20);
}

TEST(Distribution, DegenerateSamplesAreDivisionsByZero) {
  auto code_of = [](auto&& f) {
    try {
      f();
    } catch (const RunTimeError& e) {
      return e.code();
    }
    return 0;
  };
  EXPECT_EQ(code_of([] { DescribeDistribution(RowsOf({7})); }), kDivisionByZero);
  EXPECT_EQ(code_of([] { DescribeDistribution(RowsOf({})); }), kDivisionByZero);
  EXPECT_EQ(code_of([] { TScore(2, 2, 0); }), kDivisionByZero);  // all scores equal
}

TEST(Dscrpt, TypedScoresGiveTheWholeReport) {
  // A size that is not whole asks for its whole part, and every figure
  // counts the scores held.
  for (std::string size : {"4", "4.5"}) {
    TestSystem t(TypedRun({"5", "3", "5", "1"}, size) + "N\n" + " " + "N\n");
    ASSERT_TRUE(t.Run(RunDscrpt)) << size;
    std::vector<Rows> pages = Pages(t.Transcript());
    ASSERT_EQ(pages.size(), 6u) << size;
    EXPECT_EQ(Rows(pages[0].begin() + 9, pages[0].begin() + 13),
              (Rows{"", "                     FREQUENCY DISTRIBUTION, PERCENTILES",
                    "                           AND T-SCORE VALUES", ""}));
    EXPECT_EQ(pages[1],
              (Rows{"", "", "", kDiskQuestion + "N", "ENTER YOUR SAMPLE SIZE", "? " + size}));
    EXPECT_EQ(pages[2], (Rows{"ENTER DATA FOR SAMPLE 1  -- ONE VALUE OR SCORE ON A LINE.",
                              " 1            ? 5", " 2            ? 3", " 3            ? 5",
                              " 4            ? 1"}))
        << size;
    EXPECT_EQ(pages[3], (Rows{"DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? N", "",
                              kSaveQuestion}));
    Rows report = pages[4];
    ASSERT_EQ(report.size(), 24u);
    EXPECT_EQ(Top(report, 10),
              Concat(kHeading, {"          5.00        2           4        75        58",
                                "          3.00        1           2        38        47",
                                "          1.00        1           1        13        37",
                                "",
                                "      THE MEAN =                3.5000",
                                "      STANDARD DEVIATION =      1.9149",
                                "      COMPUTED MEDIAN =         4.5000"}))
        << size;
    EXPECT_EQ(report[23], kPausePrompt);
    EXPECT_EQ(pages[5], (Rows{"", kSaveQuestion}));
    EXPECT_TRUE(t.sys.samples.scores.empty());  // released
  }
}

TEST(Dscrpt, TheSingleLowestOfAHundredScoresIsRankedOne) {
  std::vector<std::string> scores = {"8"};
  for (int i = 0; i < 49; ++i) scores.push_back("9");
  for (int i = 0; i < 50; ++i) scores.push_back("11");
  TestSystem t(TypedRun(scores) + "N\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunDscrpt));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  // Mean 9.99, standard deviation sqrt(102.99 / 99); 8 lies 0.5% down.
  EXPECT_EQ(Top(screens[0], 10),
            Concat(kHeading, {"         11.00       50         100        75        60",
                              "          9.00       49          50        26        40",
                              "          8.00        1           1         1        30",
                              "",
                              "      THE MEAN =                9.9900",
                              "      STANDARD DEVIATION =      1.0200",
                              "      COMPUTED MEDIAN =        10.5000"}));
}

TEST(Dscrpt, RanksAtBothEndsOf250LoadedScores) {
  std::vector<Single> scores = {0};
  scores.insert(scores.end(), 124, 1);
  scores.insert(scores.end(), 124, 2);
  scores.push_back(3);
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, "WIDE.DAT", "250 SCORES", {scores});
  TestSystem t(" Y\n" + path + "\n" + " " + "N\n" + " ");
  ASSERT_TRUE(t.Run(RunDscrpt));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  // 99.8 rounds to 100, which the two-digit field cannot hold; the lowest
  // score's 0.2 would round to 0 and is shown as 1.
  EXPECT_EQ(Top(screens[0], 11),
            Concat(kHeading,
                   {"          3.00        1         250        %99.80000305175781         79",
                    "          2.00      124         249        75        60",
                    "          1.00      124         125        25        40",
                    "          0.00        1           1         1        21",
                    "",
                    "      THE MEAN =                1.5000",
                    "      STANDARD DEVIATION =      0.5168",
                    "      COMPUTED MEDIAN =         1.5000"}));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 0);  // on disk already
  EXPECT_TRUE(t.keyboard.exhausted());
}

TEST(Dscrpt, LongTablesArePagedAndTheSecondSaveWritesTheSortedScores) {
  std::vector<std::string> scores;
  for (int i = 1; i <= 13; ++i) scores.push_back(std::to_string(i));
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, "SORTED.DAT", "", {});
  TestSystem t(TypedRun(scores) + "N\n" + " " + " " + "Y\n" + path + "\n" +
               "THIRTEEN\n" + " ");
  ASSERT_TRUE(t.Run(RunDscrpt));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);  // two report pages, then the saved file's note
  const Rows& first = screens[0];
  EXPECT_EQ(Top(first, 3), kHeading);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(first[3 + i].substr(0, 14), std::string(i < 4 ? "         " : "          ") +
                                              std::to_string(13 - i) + ".00")
        << "row " << i;
  }
  EXPECT_EQ(first[15], "");
  // Mean 7, standard deviation sqrt(182 / 12); the median is interpolated
  // in the interval of 7.
  EXPECT_EQ(Top(screens[1], 8),
            Concat(kHeading, {"          1.00        1           1         4        35",
                              "",
                              "      THE MEAN =                7.0000",
                              "      STANDARD DEVIATION =      3.8944",
                              "      COMPUTED MEDIAN =         7.0000"}));
  std::string file = ReadFile(path);
  std::string want = "THIRTEEN\r\n 1 \r\n 13 \r\n";
  for (int i = 13; i >= 1; --i) want += " " + std::to_string(i) + " \r\n";
  EXPECT_EQ(file, want);
}

// A size below 0 is kept as typed and asks for no score; scores inserted on
// the edit screen are then the sample, in the report and in the saved file.
// A size below 2 is refused where it is typed, with the message of the
// other programs' size questions, and asked again: the scores typed after it
// then answer the score questions, not later ones.
TEST(Dscrpt, SizesBelowTwoAreRefusedWhereTyped) {
  for (std::string size : {"1", "0", "-5", "1.9"}) {
    TestSystem t(" N\n" + size + "\n" + "4\n5\n3\n5\n1\nN\nN\n" + " " + "N\n");
    ASSERT_TRUE(t.Run(RunDscrpt)) << size;
    EXPECT_TRUE(t.keyboard.exhausted()) << size;
    EXPECT_EQ(Pages(t.Transcript())[1],
              (Rows{"", "", "", kDiskQuestion + "N", "ENTER YOUR SAMPLE SIZE", "? " + size,
                    "MINIMUM SAMPLE SIZE IS 2.", "ENTER YOUR SAMPLE SIZE", "? 4"}))
        << size;
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_EQ(screens.size(), 1u) << size;
    EXPECT_EQ(screens[0][3], "          5.00        2           4        75        58") << size;
  }
}

TEST(Dscrpt, RefusalsAskTheQuestionAgain) {
  ScratchFolder folder;
  std::string two = WriteSampleFile(folder, "TWO.DAT", "TWO SAMPLES", {{1, 2}, {3, 4}});
  TestSystem t(" Y\n" + two + "\n\n" + "N\n251\n" + "4\n5\n3\n5\n1\nN\nN\n" + " " +
               "N\n");
  ASSERT_TRUE(t.Run(RunDscrpt));
  const std::string refusal = "FILE NOT USED: IT MUST HOLD ONE SAMPLE OF UP TO 250 SCORES.";
  Rows expected = RefusedFileRows(refusal, "N");
  for (const char* row : {"ENTER YOUR SAMPLE SIZE", "? 251",
                          "TOO MANY CASES. 250 IS THE MOST YOU CAN HAVE.",
                          "ENTER YOUR SAMPLE SIZE", "? 4"}) {
    expected.push_back(row);
  }
  EXPECT_EQ(RowsFrom(t.Transcript(), refusal, expected.size()), expected);
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][3], "          5.00        2           4        75        58");
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 2);  // typed: offered twice
}

TEST(Dscrpt, NeitherYesNorNoEndsWithoutAReport) {
  // The message stays until the space bar: the program does not seem to
  // vanish.
  TestSystem t(" X\n ");
  ASSERT_TRUE(t.Run(RunDscrpt));
  EXPECT_EQ(Top(t.keyboard.snapshots().back(), 24),
            AboveSpaceBar({"", "", "", kDiskQuestion + "X", "PLEASE ANSWER Y OR N"}));
  EXPECT_TRUE(PauseScreens(t).empty());
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST(Dscrpt, DegenerateSamplesEndInTheErrorReportAfterTheSaveOffer) {
  struct Case {
    const char* name;
    std::vector<std::string> scores;
    Rows above_error;  // the rows of the screen just above "Error 11"
    std::string review = "N\n";
  } cases[] = {
      // N = 1: the variance divides by zero before the report.
      // (A size of 1 is refused where it is typed; the edit screen can still
      // leave one score.)
      {"one score", {"7", "8"}, {"", kSaveQuestion}, "Y\n5\n2\n7\n"},
      // All equal: the heading is shown, the first T-score divides by zero.
      {"all equal", {"2", "2", "2"}, kHeading},
  };
  for (const Case& c : cases) {
    std::string typed = TypedRun(c.scores);
    typed.replace(typed.size() - 2, 2, c.review);  // the answer to the review question
    TestSystem t("6\n" + typed + "N\n" + " " + "0\n");
    ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); })) << c.name;
    Rows error_screen;
    for (const Rows& rows : t.keyboard.snapshots()) {
      if (std::find(rows.begin(), rows.end(), "Error 11") != rows.end()) error_screen = rows;
    }
    ASSERT_FALSE(error_screen.empty()) << c.name;
    auto at = std::find(error_screen.begin(), error_screen.end(), "Error 11");
    size_t n = c.above_error.size();
    ASSERT_GE(at - error_screen.begin(), static_cast<long>(n + 1)) << c.name;
    // The report's error line starts with a line end of its own.
    EXPECT_EQ(Rows(at - static_cast<long>(n) - 1, at - 1), c.above_error) << c.name;
    EXPECT_EQ(*(at + 1), "A CALCULATION DIVIDED BY ZERO.") << c.name;
    EXPECT_TRUE(t.keyboard.exhausted()) << c.name;  // the menu came back and ended
  }
}

}  // namespace
}  // namespace korvale
