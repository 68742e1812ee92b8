#include "procedures/ttestr.h"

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

const std::string kHeader = "                            TIME 1       TIME 2   DIFFERENCE";

// The report rows 5 to 10 of the doubling pairs (1, 2), (2, 4), (3, 6).
const Rows kDoublingTable = {
    kHeader,
    "",
    "          MEANS              2.000        4.000        2.000",
    "          STD  DEV          1.0000       2.0000       1.0000",
    "          STD  ERRORS      0.57735      1.15470      0.57735",
    "          T VALUE                                    3.46410",
};

// Banner key, the size, the disk answer: up to the entry of the pairs.
std::string TypedStart(const std::string& n) { return " " + n + "\nN\n"; }

std::string PairKeys(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string keys;
  for (const auto& [a, b] : pairs) keys += a + "\n" + b + "\n";
  return keys;
}

// The row of one typed pair: the case number, the first value's answer in
// the second zone, the second value's answer at column 20.
std::string PairRow(int i, const std::string& a, const std::string& b) {
  std::string row = " " + std::to_string(i) + " ";
  row.resize(14, ' ');
  row += "? " + a;
  row.resize(19, ' ');
  return row + "? " + b;
}

TEST(PairedTTest, FiguresOfTheThreeSeries) {
  const float r3 = 1 / std::sqrt(3.0f);
  struct Case {
    const char* name;
    std::vector<Single> first, second;
    SeriesFigures x1, x2, d;
    Single t;
    Single n = 3;
  } cases[] = {
      {"doubling", {1, 2, 3}, {2, 4, 6}, {2, 1, r3}, {4, 2, 2 * r3}, {2, 1, r3}, 2 / r3},
      {"equal differences", {1, 2, 3}, {3, 4, 5}, {2, 1, r3}, {4, 1, r3}, {2, 0, 0}, 0},
      {"second smaller", {2, 4, 6}, {1, 2, 3}, {4, 2, 2 * r3}, {2, 1, r3}, {-2, 1, r3}, -2 / r3},
      // Seven-digit scores: single-precision sums would leave no digit of
      // the variances; wide ones keep them whole.
      {"seven digits",
       {1000001, 1000002, 1000003},
       {1000002, 1000004, 1000006},
       {1000002, 1, r3},
       {1000004, 2, 2 * r3},
       {2, 1, r3},
       2 / r3},
      // A count that is not whole divides as typed, over the pairs its
      // counting loop reads: variance (Q n - T^2) / ((n - 1) n).
      {"count of 2.5",
       {1, 2},
       {2, 4},
       {1.2f, std::sqrt(3.5f / 3.75f), std::sqrt(3.5f / 3.75f / 2.5f)},
       {2.4f, std::sqrt(14 / 3.75f), std::sqrt(14 / 3.75f / 2.5f)},
       {1.2f, std::sqrt(3.5f / 3.75f), std::sqrt(3.5f / 3.75f / 2.5f)},
       1.2f / std::sqrt(3.5f / 3.75f / 2.5f),
       2.5f},
  };
  for (const Case& c : cases) {
    PairedTTest r = ComputePairedTTest(c.first, c.second, c.n);
    const SeriesFigures* got[] = {&r.first, &r.second, &r.difference};
    const SeriesFigures* want[] = {&c.x1, &c.x2, &c.d};
    for (int s = 0; s < 3; ++s) {
      EXPECT_FLOAT_EQ(got[s]->mean, want[s]->mean) << c.name << " series " << s;
      EXPECT_FLOAT_EQ(got[s]->std_dev, want[s]->std_dev) << c.name << " series " << s;
      EXPECT_FLOAT_EQ(got[s]->std_error, want[s]->std_error) << c.name << " series " << s;
    }
    EXPECT_FLOAT_EQ(r.t, c.t) << c.name;
  }
}

TEST(PairedTTest, FewerThanTwoPairsCannotBeAnalysed) {
  std::vector<Single> one = {1};
  try {
    ComputePairedTTest(one, one, 1);
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kDivisionByZero);
  }
}

// Scores of many magnitudes and full significands, so that the sums round
// at nearly every addition: the figures hold them to their additions and
// to their order, case after case, as one pass over the pairs takes them.
// A table's count of pairs, so that the three series are summed at once.
TEST(PairedTTest, FiguresAreThoseOfOnePassOverThePairs) {
  std::mt19937 random(34);
  std::uniform_real_distribution<Single> unit(-1, 1);
  std::uniform_int_distribution<int> decade(-8, 6);
  std::vector<Single> first(400'001), second(first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    first[i] = unit(random) * std::pow(10.0f, static_cast<Single>(decade(random)));
    second[i] = first[i] + unit(random) * std::pow(10.0f, static_cast<Single>(decade(random)));
  }
  SeriesSums sums[3];
  sums[0].origin = first[0];
  sums[1].origin = second[0];
  sums[2].origin = sums[1].origin - sums[0].origin;
  for (size_t i = 0; i < first.size(); ++i) {
    const Wide x1 = first[i], x2 = second[i];
    sums[0].Add(x1);
    sums[1].Add(x2);
    sums[2].Add(x2 - x1);
  }
  const Wide n = static_cast<Wide>(first.size());
  const PairedTTest r = ComputePairedTTest(first, second, static_cast<Single>(first.size()));
  const SeriesDescription want[] = {DescribeSeries(n, sums[0]), DescribeSeries(n, sums[1]),
                                    DescribeSeries(n, sums[2])};
  const SeriesFigures* got[] = {&r.first, &r.second, &r.difference};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(got[s]->mean, Keep(want[s].mean)) << s;
    EXPECT_EQ(got[s]->std_dev, Keep(want[s].std_dev)) << s;
    EXPECT_EQ(got[s]->std_error, Keep(want[s].std_error)) << s;
  }
  EXPECT_EQ(r.difference_mean, want[2].mean);
  EXPECT_EQ(r.difference_std_dev, want[2].std_dev);
  EXPECT_EQ(r.difference_std_error, want[2].std_error);
}

TEST(Ttestr, TypedPairsGiveTheReportAndOneSaveOffer) {
  TestSystem t(TypedStart("3") + PairKeys({{"1", "2"}, {"2", "4"}, {"3", "6"}}) +
               "N\n" + " " + "N\n");
  t.sys.data_title = "READING TEST";
  ASSERT_TRUE(t.Run(RunTtestr));
  std::vector<Rows> pages = Pages(t.Transcript());
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[1], (Rows{"", "", "ENTER YOUR SAMPLE SIZE", "? 3", "",
                            "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N",
                            "ENTER YOUR SCORES, ONE PAIR ON A LINE.",
                            "              TIME 1        TIME 2",
                            "CASE          VALUE         VALUE", PairRow(1, "1", "2"),
                            PairRow(2, "2", "4"), PairRow(3, "3", "6")}));
  EXPECT_EQ(pages[2], (Rows{"DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? N"}));
  Rows report = pages[3];
  ASSERT_EQ(report.size(), 24u);
  // Typed pairs have no title: not that of an earlier file either.
  EXPECT_EQ(Top(report, 4), (Rows{"", "", "", ""}));
  EXPECT_EQ(Rows(report.begin() + 4, report.begin() + 10), kDoublingTable);
  EXPECT_EQ(report[23], kPausePrompt);
  EXPECT_EQ(pages[4], (Rows{"", kSaveQuestion}));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 1);
  EXPECT_TRUE(t.sys.samples.scores.empty());  // released
}

TEST(Ttestr, EqualAndNegativeDifferencesInTheReport) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string means, std_dev, std_errors, t_value;
  } cases[] = {
      {{{"1", "3"}, {"2", "4"}, {"3", "5"}},
       "          MEANS              2.000        4.000        2.000",
       "          STD  DEV          1.0000       1.0000       0.0000",
       "          STD  ERRORS      0.57735      0.57735      0.00000",
       "          T VALUE                                    0.00000"},
      {{{"2", "1"}, {"4", "2"}, {"6", "3"}},
       "          MEANS              4.000        2.000       -2.000",
       "          STD  DEV          2.0000       1.0000       1.0000",
       "          STD  ERRORS      1.15470      0.57735      0.57735",
       "          T VALUE                                   -3.46410"},
      // Equal differences whose squares need more digits than the sums
      // carry: no rounding residue may pass for variation.
      {{{"1000.1", "0.3"}, {"1000.1", "0.3"}, {"1000.1", "0.3"}},
       "          MEANS           1000.100        0.300     -999.800",
       "          STD  DEV          0.0000       0.0000       0.0000",
       "          STD  ERRORS      0.00000      0.00000      0.00000",
       "          T VALUE                                    0.00000"},
  };
  for (const Case& c : cases) {
    TestSystem t(TypedStart("3") + PairKeys(c.pairs) + "N\n" + " " + "N\n");
    ASSERT_TRUE(t.Run(RunTtestr));
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(Rows(screens[0].begin() + 6, screens[0].begin() + 10),
              (Rows{c.means, c.std_dev, c.std_errors, c.t_value}));
    EXPECT_EQ(screens[0][0], "");  // no title loaded or saved yet
  }
}

TEST(Ttestr, SizeOutsideTwoToTheStorageIsAskedAgain) {
  TestSystem t(" 1\n251\n1.9\n250\nX\n ");
  ASSERT_TRUE(t.Run(RunTtestr));  // neither yes nor no ends the run
  // The message stays until the space bar.
  EXPECT_EQ(Top(t.keyboard.snapshots().back(), 24),
            AboveSpaceBar({"", "", "ENTER YOUR SAMPLE SIZE", "? 1",
                  "TOO FEW.  YOU MUST HAVE AT LEAST TWO PAIRS.", "ENTER YOUR SAMPLE SIZE",
                  "? 251", "TOO MANY PAIRS.  250 IS THE MOST YOU CAN HAVE.",
                  "ENTER YOUR SAMPLE SIZE", "? 1.9",
                  "TOO FEW.  YOU MUST HAVE AT LEAST TWO PAIRS.", "ENTER YOUR SAMPLE SIZE",
                  "? 250", "", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? X",
                  "PLEASE ANSWER Y OR N"}));
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST(Ttestr, PairsStayOnOneRowAsTheScreenScrolls) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 1; i <= 20; ++i) pairs.push_back({std::to_string(i % 10), std::to_string(i)});
  TestSystem t(TypedStart("20") + PairKeys(pairs) + "N\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunTtestr));
  Rows entry = Pages(t.Transcript())[1];
  ASSERT_EQ(entry.size(), 9u + 20u);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(entry[8 + i], PairRow(i, pairs[i - 1].first, pairs[i - 1].second));
  }
  EXPECT_EQ(t.sys.samples.count, 0);
}

// An answer of two numbers at the first question is the pair, as the
// screen asks ("82 79", "5,8"); the second question is then not drawn. A
// first answer reaching column 20 gets the second question one blank after
// it, so "1234.5" stays whole; a shorter one keeps column 20.
TEST(Ttestr, APairOnOneLineAndLongFirstAnswers) {
  TestSystem t(TypedStart("5") + "82 79\n" + "1234.5\n7\n" + "123\n6\n" + "5,8\n" +
               "4 XY\n2\n" + "N\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunTtestr));
  EXPECT_TRUE(t.keyboard.exhausted());
  Rows entry = Pages(t.Transcript())[1];
  ASSERT_EQ(entry.size(), 14u);
  EXPECT_EQ(Rows(entry.begin() + 9, entry.end()),
            (Rows{" 1            ? 82 79", " 2            ? 1234.5 ? 7", PairRow(3, "123", "6"),
                  " 4            ? 5,8", " 5            ? 4 XY ? 2"}));
  // Times 1: 82, 1234.5, 123, 5, 4; times 2: 79, 7, 6, 8, 2.
  Rows report = PauseScreens(t)[0];
  EXPECT_EQ(report[6], "          MEANS            289.700       20.400     -269.300");
}

// A third number is no part of a pair: the answer rings and is asked
// again where it stood, so no score is dropped without a word.
TEST(Ttestr, AnAnswerOfThreeNumbersIsAskedAgain) {
  TestSystem t(TypedStart("2") + "82 79 5\n" + "82 79\n" + "3,4,\n" + "N\n" + " " +
               "N\n");
  ASSERT_TRUE(t.Run(RunTtestr));
  EXPECT_TRUE(t.keyboard.exhausted());
  EXPECT_EQ(t.pages.bells(), 1);  // "3,4," holds two numbers and an empty field
  Rows entry = Pages(t.Transcript())[1];
  ASSERT_EQ(entry.size(), 11u);
  EXPECT_EQ(Rows(entry.begin() + 9, entry.end()),
            (Rows{" 1            ? 82 79", " 2            ? 3,4,"}));
  EXPECT_EQ(PauseScreens(t)[0][6], "          MEANS             42.500       41.500       -1.000");
}

// A first answer that leaves no room for the second question on its last
// row (one filling the row to column 80, one ending at column 77) gets it
// at column 20 of the row below.
TEST(Ttestr, ASecondQuestionWithoutRoomGoesBelowTheFirstAnswer) {
  const std::string to_80 = "5" + std::string(62, ' ') + "X";
  const std::string to_77 = "7" + std::string(59, ' ') + "Y";
  TestSystem t(TypedStart("2") + to_80 + "\n6\n" + to_77 + "\n8\n" + "N\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunTtestr));
  Rows entry = Pages(t.Transcript())[1];
  ASSERT_EQ(entry.size(), 13u);
  EXPECT_EQ(Rows(entry.begin() + 9, entry.end()),
            (Rows{" 1            ? " + to_80, std::string(19, ' ') + "? 6",
                  " 2            ? " + to_77, std::string(19, ' ') + "? 8"}));
  EXPECT_EQ(PauseScreens(t)[0][6], "          MEANS              6.000        7.000        1.000");
}

TEST(Ttestr, LoadedFileSetsTheSizeAndSkipsTheSaveOffer) {
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 3}, {2, 4, 6}});
  // The typed size 5 gives way to the file's 3 pairs.
  TestSystem t(" 5\nY\n" + path + "\n" + " " + "N\n" + " ");
  ASSERT_TRUE(t.Run(RunTtestr));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][0], "READING TEST");
  EXPECT_EQ(Rows(screens[0].begin() + 4, screens[0].begin() + 10), kDoublingTable);
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 0);
  EXPECT_TRUE(t.keyboard.exhausted());
}

TEST(Ttestr, FileOfOtherCountsIsRefusedBeforeItIsCompleted) {
  ScratchFolder folder;
  // Within the storage, so the file is read, but a single time is no pair:
  // refused at once (no "INPUT COMPLETED", no space-bar wait), the name
  // asked again; Enter alone goes back to the disk question.
  std::string path = WriteSampleFile(folder, "ONCE.DAT", "ONE TIME", {{1, 2, 3}});
  TestSystem t(" 3\nY\n" + path + "\n\nN\n" +
               PairKeys({{"1", "2"}, {"2", "4"}, {"3", "6"}}) + "N\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunTtestr));
  EXPECT_TRUE(t.keyboard.exhausted());
  std::vector<Rows> pages = Pages(t.Transcript());
  const Rows* found = nullptr;
  size_t at = 0;
  for (const Rows& page : pages) {
    auto it = std::find(page.begin(), page.end(), "ONE TIME");
    if (it != page.end()) {
      found = &page;
      at = static_cast<size_t>(it - page.begin());
    }
  }
  ASSERT_NE(found, nullptr);
  ASSERT_GE(found->size(), at + 8);
  EXPECT_EQ(Rows(found->begin() + static_cast<long>(at), found->begin() + static_cast<long>(at) + 8),
            (Rows{"ONE TIME",
                  "FILE NOT USED: IT MUST HOLD 2 TIMES OF EQUAL SIZE, 2 TO 250 CASES EACH.",
                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.",
                  "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME", "?", "",
                  "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N",
                  "ENTER YOUR SCORES, ONE PAIR ON A LINE."}));
  EXPECT_EQ(t.Transcript().find("INPUT COMPLETED"), std::string::npos);
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][0], "");  // the refused file's title heads nothing
  EXPECT_EQ(Rows(screens[0].begin() + 4, screens[0].begin() + 10), kDoublingTable);
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 1);  // typed: offered
}

TEST(Ttestr, EditEndsOnlyWithTheTimesOfEqualLength) {
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 9}, {2, 4, 6}});
  // Removing case 3 of time 1 alone: code 7 is refused with one line and
  // the screen stays; removing case 3 of time 2 as well lets it end, and
  // the figures are those of the two pairs left, nothing invented.
  TestSystem t(" 3\nY\n" + path + "\n" + " " + "Y\n5\n3\n7\n2\n5\n3\n7\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunTtestr));
  EXPECT_TRUE(t.keyboard.exhausted());
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(Rows(screens[0].begin() + 6, screens[0].begin() + 10),
            (Rows{"          MEANS              1.500        3.000        1.500",
                  "          STD  DEV          0.7071       1.4142       0.7071",
                  "          STD  ERRORS      0.50000      1.00000      0.50000",
                  "          T VALUE                                    3.00000"}));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 1);
}

TEST(Ttestr, ATitleOutsideAsciiShowsAsItselfAndIsWrittenBackAsTyped) {
  ScratchFolder folder;
  const std::string title = "Caf\xC3\xA9 Study";
  std::string path = WriteSampleFile(folder, "CAFE.DAT", title, {{1, 2, 3}, {2, 4, 6}});
  TestSystem loaded(" 3\nY\n" + path + "\n" + " " + "N\n" + " ");
  ASSERT_TRUE(loaded.Run(RunTtestr));
  EXPECT_EQ(CountLines(loaded.Transcript(), title), 2);  // the load, the report head
  std::vector<Rows> screens = PauseScreens(loaded);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][0], title);
  // Typed at the save: the file holds the bytes typed.
  std::string saved = path + ".NEW";
  TestSystem typed(TypedStart("3") + PairKeys({{"1", "2"}, {"2", "4"}, {"3", "6"}}) + "N\n" +
                   " " + "Y\n" + saved + "\n" + title + "\n" + " ");
  ASSERT_TRUE(typed.Run(RunTtestr));
  EXPECT_EQ(ReadFile(saved).substr(0, title.size() + 2), title + "\r\n");
}

TEST(Ttestr, NoFileNameGoesBackToTheDiskQuestion) {
  TestSystem t(" 3\nY\n\nN\n" + PairKeys({{"1", "2"}, {"2", "4"}, {"3", "6"}}) + "N\n" +
               " " + "N\n");
  ASSERT_TRUE(t.Run(RunTtestr));
  EXPECT_EQ(CountLines(t.Transcript(), "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? Y"), 1);
  EXPECT_EQ(CountLines(t.Transcript(), "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N"), 1);
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(Rows(screens[0].begin() + 4, screens[0].begin() + 10), kDoublingTable);
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 1);
}

TEST(Ttestr, PairsThatCannotBeAnalysedAreOfferedForSavingFirst) {
  // The standard deviation of the differences exceeds the single range.
  TestSystem t("15\n" + TypedStart("2") + PairKeys({{"-3E38", "3E38"}, {"0", "0"}}) +
               "N\n" + "N\n" + " " + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  Rows error_screen;
  for (const Rows& rows : t.keyboard.snapshots()) {
    if (std::find(rows.begin(), rows.end(), "Error 6") != rows.end()) error_screen = rows;
  }
  ASSERT_FALSE(error_screen.empty());
  EXPECT_NE(std::find(error_screen.begin(), error_screen.end(), kSaveQuestion),
            error_screen.end());
}

TEST(Ttestr, TypedPairsAreOfferedAfterAnEarlierProgramLoadedAFile) {
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 3}, {2, 4, 6}});
  std::string anovar_load = "12\n 2\n3\nY\n" + path + "\n" + " " + "N\n" + "   ";
  std::string ttestr_typed = "15\n" + TypedStart("3") +
                             PairKeys({{"1", "2"}, {"2", "4"}, {"3", "6"}}) + "N\n" + " " +
                             "N\n";
  TestSystem t(anovar_load + ttestr_typed + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 1);
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 4u);  // three of the analysis, one of the t-test
  EXPECT_EQ(screens[3][0], "");  // the analysis's file does not title typed pairs
}

}  // namespace
}  // namespace korvale
