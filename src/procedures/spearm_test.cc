#include "procedures/spearm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

const std::string kEntryLine =
    "ENTER TWO RANKS FOR EACH CASE ON A LINE (SEPARATED BY A SPACE).";
// Must stay above kWorkedReport, which copies both rows while the globals of the file are set up
// in order of definition.
const Rows kHeading = {"               RANK ON      RANK ON",
                       "      CASE   VARIABLE 1   VARIABLE 2   DIFFERENCE   DIFF SQUARED"};

// The report of the ranks (1, 2), (2, 1), (3, 3), (4, 4): rho 1 - 12/60.
const Rows kWorkedReport = {
    kHeading[0],
    kHeading[1],
    "         1        1.0          2.0          -1.0          1.00",
    "         2        2.0          1.0           1.0          1.00",
    "         3        3.0          3.0           0.0          0.00",
    "         4        4.0          4.0           0.0          0.00",
    "",
    "     SPEARMAN RHO =    0.8000        T VALUE =    1.8856",
};

// Each pair ends with a newline, the Enter key: {"1 2", "2,1"} becomes "1 2\n2,1\n".
std::string PairKeys(const std::vector<std::string>& pairs) {
  std::string keys;
  for (const std::string& p : pairs) keys += p + "\n";
  return keys;
}

// The second pair has a comma where the prompt asks for a space, so both separators are covered by
// each run that types these pairs.
const std::vector<std::string> kWorkedPairs = {"1 2", "2,1", "3 3", "4 4"};

// The squared differences add up to D, rho is 1 - 6D / (n(n^2 - 1)) and t is rho * sqrt((n - 2) /
// (1 - rho^2)). For the worked example D = 2 and n = 4, so t = 0.8 * sqrt(2 / 0.36) = 1.8856, the
// value printed in kWorkedReport.
TEST(Spearman, RhoAndTOfRankings) {
  struct Case {
    const char* name;
    std::vector<Single> first, second;
    Single rho, t;
  } cases[] = {
      {"worked example", {1, 2, 3, 4}, {2, 1, 3, 4}, 0.8f,
       0.8f * std::sqrt(2 / 0.36f)},
      // D = 10 for five cases: rho = 1 - 60/120, t = 0.5 * sqrt(3 / 0.75).
      {"half", {1, 2, 3, 4, 5}, {1, 3, 5, 2, 4}, 0.5f, 1},
      // D = 16 for four cases: rho = 1 - 96/60.
      {"negative", {1, 2, 3, 4}, {3, 4, 1, 2}, -0.6f, -0.6f * std::sqrt(2 / 0.64f)},
  };
  for (const Case& c : cases) {
    SpearmanFigures f = ComputeSpearman(c.first, c.second);
    EXPECT_FLOAT_EQ(f.rho, c.rho) << c.name;
    EXPECT_FLOAT_EQ(f.t, c.t) << c.name;
  }
}

// Identical ranks give rho 1 and reversed ones 1 - 240/120 = -1, so 1 - rho^2 is 0 under the
// division of t. One case already makes n(n^2 - 1) zero. In the last case D = 64 + 49 + 36 = 149
// and rho = 1 - 894/24 = -36.25, which leaves a negative number under the square root.
TEST(Spearman, RankingsThatCannotBeTested) {
  struct Case {
    const char* name;
    std::vector<Single> first, second;
    int code;
  } cases[] = {
      {"identical", {1, 2, 3}, {1, 2, 3}, kDivisionByZero},
      {"reversed", {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, kDivisionByZero},
      {"one case", {1}, {1}, kDivisionByZero},
      // Ranks far outside 1..N put rho below -1: no real t.
      {"beyond -1", {1, 2, 3}, {9, 9, 9}, kInvalidArgument},
  };
  for (const Case& c : cases) {
    try {
      ComputeSpearman(c.first, c.second);
      // A call that returns would otherwise pass unnoticed, as the check of the code stands in the
      // catch block.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
    }
  }
}

TEST(Spearman, MeanRanksShareTheRanksOfTies) {
  struct Case {
    std::vector<Single> scores, ranks;
  } cases[] = {
      {{10, 20, 20, 5}, {2, 3.5f, 3.5f, 1}},
      {{3, 3, 3}, {2, 2, 2}},
      {{-1.5f, 7, 0.25f, 7, 7, -1.5f}, {1.5f, 5, 3, 5, 5, 1.5f}},
      {{42}, {1}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MeanRanks(c.scores), c.ranks);
}

// The ranks as a comparison sort of the positions gives them, against
// those of the sort by keys, on sizes about its smallest bucket and a
// table's: many ties, either sign, and -0 tied with 0.
std::vector<Single> RanksByComparison(const std::vector<Single>& scores) {
  std::vector<size_t> order(scores.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a] < scores[b]; });
  std::vector<Single> ranks(scores.size());
  for (size_t first = 0; first < order.size();) {
    size_t last = first;
    while (last + 1 < order.size() && scores[order[last + 1]] == scores[order[first]]) ++last;
    for (size_t i = first; i <= last; ++i) {
      ranks[order[i]] = static_cast<Single>((static_cast<Wide>(first) + last) / 2 + 1);
    }
    first = last + 1;
  }
  return ranks;
}

TEST(Spearman, RanksOfALargeColumnAreThoseOfAComparisonSort) {
  std::mt19937 random(10);
  std::uniform_int_distribution<int> tenths(-500, 500);
  std::uniform_int_distribution<uint32_t> bits;
  for (bool ties : {true, false}) {
    for (size_t n : {size_t{63}, size_t{64}, size_t{65}, size_t{100'001}}) {
      std::vector<Single> scores(n);
      for (Single& x : scores) {
        if (ties) {
          x = static_cast<Single>(tenths(random)) / 10;
        } else {
          do {
            x = std::bit_cast<Single>(bits(random));
          } while (std::isnan(x));
        }
      }
      scores[n / 2] = -0.0f;
      scores[n / 3] = 0.0f;
      EXPECT_EQ(MeanRanks(scores), RanksByComparison(scores)) << n << (ties ? " with ties" : "");
    }
  }
}

std::vector<uint32_t> Bits(const std::vector<Single>& scores) {
  std::vector<uint32_t> bits;
  for (Single x : scores) bits.push_back(std::bit_cast<uint32_t>(x));
  return bits;
}

// Whether a column is its own mean ranking decides whether the P line
// ranks a copy of it; the column is sorted to tell, and must come back
// bit for bit, a -0 and a NaN included, whatever the answer.
TEST(Spearman, RanksItselfTellsOwnRankingsAndLeavesTheScores) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  struct Case {
    std::vector<Single> scores;
    bool ranks_itself;
  } cases[] = {
      {{3, 1, 2}, true},
      {{1.5f, 3, 1.5f}, true},
      {{2, 2, 2}, true},
      {{}, true},
      {{1, 1, 3}, false},
      {{10, 20, 20, 5}, false},
      {{-0.0f, 2, 1}, false},
      {{1, nan, 3}, false},
  };
  for (const Case& c : cases) {
    std::vector<Single> scores = c.scores;
    EXPECT_EQ(RanksItself(scores), c.ranks_itself) << ::testing::PrintToString(c.scores);
    EXPECT_EQ(Bits(scores), Bits(c.scores)) << ::testing::PrintToString(c.scores);
  }
  std::mt19937 random(34);
  std::vector<Single> large(100'001);
  for (Single& x : large) x = static_cast<Single>(random() % 1000);
  std::vector<Single> ranks = MeanRanks(large);
  const std::vector<Single> before = large;
  EXPECT_FALSE(RanksItself(large));
  EXPECT_EQ(large, before);
  EXPECT_TRUE(RanksItself(ranks));
  EXPECT_EQ(ranks, MeanRanks(before));
}

// A table holds scores, which SPEARM ranks and says so; the system's own
// file holds ranks, used as they stand. Without ties the figure is R's
// cor(x, y, method = "spearman"); with ties it is the program's formula on
// the mean ranks, which R's Pearson correlation of them passes in the third
// decimal.
TEST(Spearm, ATablesScoresAreRankedAndAFilesRanksAreNot) {
  struct Case {
    const char* what;
    std::string name;
    std::string count;
    std::string result;
  };
  const std::string kRanked = "THE SCORES OF EACH VARIABLE ARE RANKED: TIES TAKE THEIR MEAN RANK.";
  const std::vector<Case> cases = {
      // R: cor(c(1.5, 3.2, 2.7, 8.1, 5.5), c(10, 20, 30, 50, 40),
      // method = "spearman") is 0.9.
      {"scores without ties", "XY.CSV", "5",
       "     SPEARMAN RHO =    0.9000        T VALUE =    3.5762"},
      // R: write.csv(mtcars[c("mpg", "hp")]); cor(mtcars$mpg, mtcars$hp,
      // method = "spearman") is -0.8947.
      {"R's mtcars, ties in both", "MTCARS.CSV", "32",
       "     SPEARMAN RHO =   -0.8907        T VALUE =  -10.7301"},
      // 2, 4, 6, 8 and 4, 2, 6, 8 as ranks: rho 1 - 6 * 8 / 60. As a table
      // they would rank 1, 2, 3, 4 and 2, 1, 3, 4: 0.8.
      {"ranks in the system's own file", "R.DAT", "4",
       "     SPEARMAN RHO =    0.2000        T VALUE =    0.2887"},
  };
  CurrentScratchFolder dir;
  WriteFile("XY.CSV", "X,Y\n1.5,10\n3.2,20\n2.7,30\n8.1,50\n5.5,40\n");
  WriteFile("MTCARS.CSV",
            ReadFile(std::string(KORVALE_SOURCE_DIR) + "/testdata/r/mtcars_mpg_hp.csv"));
  WriteSampleFile(dir, "R.DAT", "RANKS", {{2, 4, 6, 8}, {4, 2, 6, 8}});
  for (const Case& c : cases) {
    TestSystem t(" " + c.count + "\nY\n" + c.name + "\n N\n   ");
    t.Run(RunSpearm);
    const std::string transcript = t.Transcript();
    EXPECT_EQ(CountLines(transcript, kRanked), c.name.ends_with(".CSV") ? 1 : 0) << c.what;
    EXPECT_EQ(CountLines(transcript, c.result), 1) << c.what << "\n" << transcript;
  }
}

// Two columns chosen of R's write.csv(mtcars), to every printed digit of
// R: the case list holds rank(mtcars$x) and rank(mtcars$y) (ties share
// their mean rank), rho is 1 - 6 * sum(d^2) / (n^3 - n) on them, t is rho *
// sqrt((n - 2) / (1 - rho^2)), and --p-values adds R's cor(x, y, method =
// "spearman"), the correlation of the ranks. Three columns ring.
TEST(Spearm, ColumnsChosenOfATableGiveRsFigures) {
  struct Case {
    std::string columns;  // the answers to WHICH COLUMNS?
    Rows names;
    Rows cases;  // cases 1 to 3, and 32
    std::string result, added;
  };
  const std::vector<Case> cases = {
      // mpg and hp: sum(d^2) = 10315.5, rho -0.8906708, t -10.73005;
      // cor(mtcars$mpg, mtcars$hp, method = "spearman") = -0.8946646
      {"2 4 5\n2 5\n",
       {"VARIABLE 1 = mpg", "VARIABLE 2 = hp"},
       {"         1       19.5         13.0           6.5         42.25",
        "         2       19.5         13.0           6.5         42.25",
        "         3       24.5          7.0          17.5        306.25",
        "        32       21.5         11.0          10.5        110.25"},
       "     SPEARMAN RHO =   -0.8907        T VALUE =  -10.7301",
       "     D.F. = 30   T APPROXIMATION   P < 0.0001   RHO FOR TIES = -0.8947"},
      // disp and hp: sum(d^2) = 811, rho 0.8513563, t 8.889017;
      // cor(mtcars$disp, mtcars$hp, method = "spearman") = 0.8510426
      {"4 5\n",
       {"VARIABLE 1 = disp", "VARIABLE 2 = hp"},
       {"         1       13.5         13.0           0.5          0.25",
        "         2       13.5         13.0           0.5          0.25",
        "         3        6.0          7.0          -1.0          1.00",
        "        32        9.0         11.0          -2.0          4.00"},
       "     SPEARMAN RHO =    0.8514        T VALUE =    8.8890",
       "     D.F. = 30   T APPROXIMATION   P < 0.0001   RHO FOR TIES = 0.8510"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("MTCARS.CSV", ReadFile(std::string(KORVALE_SOURCE_DIR) + "/testdata/r/mtcars.csv"));
    TestSystem t(" 3\nY\nMTCARS.CSV\n" + c.columns + " N\n" + std::string(4, ' '));
    t.sys.settings.p_values = true;
    t.Run(RunSpearm);
    const std::string transcript = t.Transcript();
    const bool rang = c.columns.starts_with("2 4 5");
    EXPECT_EQ(CountLines(transcript, "WHICH COLUMNS? 2 4 5"), rang ? 1 : 0) << c.columns;
    Rows load = {"MTCARS.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  64",
                 "THE SCORES OF EACH VARIABLE ARE RANKED: TIES TAKE THEIR MEAN RANK.",
                 "THE TABLE'S 32 CASES ARE USED."};
    load.insert(load.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(RowsFrom(transcript, "MTCARS.CSV", load.size()), load) << transcript;
    EXPECT_EQ(RowsFrom(transcript, kHeading[1], 4),
              (Rows{kHeading[1], c.cases[0], c.cases[1], c.cases[2]}));
    EXPECT_EQ(RowsFrom(transcript, c.cases[3], 4), (Rows{c.cases[3], "", c.result, c.added}))
        << transcript;
  }
}

TEST(Spearm, TypedRanksGiveTheWorkedReport) {
  // A count that is not whole asks for its whole part and computes with
  // the cases held.
  for (std::string n : {"4", "4.5"}) {
    // The keys in order: a space to leave the banner, the count, N to the disk question, the four
    // pairs, N to the review, a space at the pause under the report and N to the save offer.
    TestSystem t(" " + n + "\nN\n" + PairKeys(kWorkedPairs) + "N\n" + " " + "N\n");
    ASSERT_TRUE(t.Run(RunSpearm)) << n;
    std::vector<Rows> pages = Pages(t.Transcript());
    // The pages are the banner, the entry of the ranks, the review question, the report and the
    // save question. The check is fatal because the lines below index up to pages[4].
    ASSERT_EQ(pages.size(), 5u) << n;
    EXPECT_EQ(Rows(pages[0].begin() + 9, pages[0].begin() + 12),
              (Rows{"", "                     SPEARMAN RANK CORRELATION PROGRAM", ""}));
    EXPECT_EQ(pages[1], (Rows{"", " HOW MANY RANKS DO YOU HAVE?", "? " + n, "",
                              kDiskQuestion + "N", kEntryLine, "? 1 2", "? 2,1", "? 3 3",
                              "? 4 4"}))
        << n;
    EXPECT_EQ(pages[2], (Rows{"DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? N"}));
    Rows report = pages[3];
    // A full screen of 24 rows, so that the pause prompt can be looked for on the last one, index
    // 23.
    ASSERT_EQ(report.size(), 24u);
    EXPECT_EQ(Top(report, 8), kWorkedReport) << n;
    EXPECT_EQ(report[23], kPausePrompt);
    EXPECT_EQ(pages[4], (Rows{"", kSaveQuestion}));
    EXPECT_TRUE(t.sys.samples.scores.empty());  // released
  }
}

// A line of one rank, of three, or of none is no case: it rings and is
// asked again where it stood, so the later lines stay on their cases.
TEST(Spearm, ALineThatIsNotTwoRanksIsAskedAgainWhereItStood) {
  TestSystem t(" 4\nN\n" + PairKeys({"1", "1 2", "2 1 3", "2,1", "", "3 X", "3 3", "4 4"}) +
               "N\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunSpearm));
  EXPECT_TRUE(t.keyboard.exhausted());
  EXPECT_EQ(t.pages.bells(), 4);
  std::vector<Rows> pages = Pages(t.Transcript());
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(Rows(pages[1].begin() + 5, pages[1].end()),
            (Rows{kEntryLine, "? 1 2", "? 2,1", "? 3 3", "? 4 4"}));
  EXPECT_EQ(Top(pages[3], 8), kWorkedReport);
}

TEST(Spearm, TheRankingsAreMarkedAsOneSetOfCases) {
  // Stopped at the review question: the edit screen would see the mark.
  TestSystem t(" 4\nN\n" + PairKeys(kWorkedPairs));
  // The keys end with the last pair, so the run cannot finish and Run returns false.
  ASSERT_FALSE(t.Run(RunSpearm));
  EXPECT_TRUE(t.sys.samples.paired);
  EXPECT_EQ(t.sys.samples.label, "VARIABLE");
  // Both rankings count towards the total: 2 variables of 4 ranks make 8.
  EXPECT_EQ(t.sys.samples.total_cases, 8);
}

TEST(Spearm, NumbersOfRanksOutsideTwoTo100AreAskedAgain) {
  // 1.9 is not rounded up to 2, and 100 is accepted, so the upper limit is part of the range. The
  // X then answers the disk question and the final space clears its message.
  TestSystem t(" 1\n101\n1.9\n100\nX\n ");
  ASSERT_TRUE(t.Run(RunSpearm));  // neither yes nor no ends the run
  // The message stays until the space bar.
  EXPECT_EQ(Top(t.keyboard.snapshots().back(), 24),
            AboveSpaceBar({"", " HOW MANY RANKS DO YOU HAVE?", "? 1",
                  "TOO FEW.  YOU MUST HAVE AT LEAST TWO RANKS.",
                  " HOW MANY RANKS DO YOU HAVE?", "? 101",
                  "TOO MANY RANKS.  100 IS THE MOST YOU CAN HAVE.",
                  " HOW MANY RANKS DO YOU HAVE?", "? 1.9",
                  "TOO FEW.  YOU MUST HAVE AT LEAST TWO RANKS.",
                  " HOW MANY RANKS DO YOU HAVE?", "? 100", "", kDiskQuestion + "X",
                  "PLEASE ANSWER Y OR N"}));
  // No pause was reached, so no report was shown, and the scores are released on this early way
  // out as well.
  EXPECT_TRUE(PauseScreens(t).empty());
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST(Spearm, MoreThan18CasesArePaged) {
  // Cases 1 and 2 swapped, the rest in the same place: D = 2 for 20 cases.
  std::vector<std::string> pairs = {"1 2", "2 1"};
  for (int i = 3; i <= 20; ++i) pairs.push_back(std::to_string(i) + " " + std::to_string(i));
  // Two spaces after the review answer: one for the pause after case 18, one for the pause that
  // ends the report.
  TestSystem t(" 20\nN\n" + PairKeys(pairs) + "N\n" + " " + " " + "N\n");
  ASSERT_TRUE(t.Run(RunSpearm));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(Top(screens[0], 2), kHeading);
  // The heading takes indexes 0 and 1, so case i stands at index 1 + i. Its number is
  // right-aligned to column 10: nine blanks before one digit, eight before two.
  for (int i = 1; i <= 18; ++i) {
    EXPECT_EQ(screens[0][1 + i].substr(0, 10),
              std::string(i < 10 ? "         " : "        ") + std::to_string(i))
        << "case " << i;
  }
  // The index after case 18 is blank, so case 19 did not slip onto the first screen.
  EXPECT_EQ(screens[0][20], "");
  // rho = 1 - 12/7980, t = rho * sqrt(18 / (1 - rho^2)).
  EXPECT_EQ(Top(screens[1], 6),
            (Rows{kHeading[0], kHeading[1],
                  "        19       19.0         19.0           0.0          0.00",
                  "        20       20.0         20.0           0.0          0.00", "",
                  "     SPEARMAN RHO =    0.9985        T VALUE =   77.2755"}));
}

TEST(Spearm, LoadedRanksAreUsedOnlyWhenTheyAreTwoVariablesOfTheNumberAsked) {
  ScratchFolder folder;
  std::string worked =
      WriteSampleFile(folder, "RANKS.DAT", "JUDGES", {{1, 2, 3, 4}, {2, 1, 3, 4}});
  // Each refused file breaks one condition: this one has the two variables but three ranks, the
  // next has four ranks but three variables.
  std::string short_file =
      WriteSampleFile(folder, "SHORT.DAT", "THREE CASES", {{1, 2, 3}, {2, 1, 3}});
  std::string three =
      WriteSampleFile(folder, "THREE.DAT", "THREE", {{1, 2, 3, 4}, {2, 1, 3, 4}, {1, 2, 3, 4}});
  std::string keys = " 4\n";
  // Y and the name bring the refusal, and the empty line after it goes back to the disk question,
  // where the next Y is typed.
  for (const std::string& refused : {short_file, three}) keys += "Y\n" + refused + "\n\n";
  TestSystem t(keys + "Y\n" + worked + "\n" + " " + "N\n" + " ");
  ASSERT_TRUE(t.Run(RunSpearm));
  const std::string refusal = "FILE NOT USED: IT MUST HOLD 2 VARIABLES OF 4 RANKS EACH.";
  EXPECT_EQ(CountLines(t.Transcript(), refusal), 2);
  EXPECT_EQ(RowsFrom(t.Transcript(), refusal, 6), RefusedFileRows(refusal, "Y"));
  std::vector<Rows> screens = PauseScreens(t);
  // The space typed after the load is not counted as a pause screen; the one found is the
  // report's.
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(Top(screens[0], 8), kWorkedReport);
  // The title comes from the file that was accepted, not from either of the two refused before it.
  EXPECT_EQ(t.sys.data_title, "JUDGES");
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 0);  // on disk already
  EXPECT_TRUE(t.keyboard.exhausted());
}

TEST(Spearm, IdenticalRankingsEndInTheErrorReportAfterTheSaveOffer) {
  // 10 picks the program from the menu and 0 ends the menu. The space between them leaves the
  // error report.
  TestSystem t("10\n 3\nN\n" + PairKeys({"1 1", "2 2", "3 3"}) + "N\n" + "N\n" + " " +
               "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  Rows error_screen;
  for (const Rows& rows : t.keyboard.snapshots()) {
    if (std::find(rows.begin(), rows.end(), "Error 11") != rows.end()) error_screen = rows;
  }
  ASSERT_FALSE(error_screen.empty());
  // The case rows are on the screen before the division fails: D = 0 gives rho 1 and a divisor of
  // 0 for t. The save offer comes before the error text, so typed ranks can still be kept.
  EXPECT_EQ(Top(error_screen, 10),
            (Rows{kHeading[0], kHeading[1],
                  "         1        1.0          1.0           0.0          0.00",
                  "         2        2.0          2.0           0.0          0.00",
                  "         3        3.0          3.0           0.0          0.00", "",
                  kSaveQuestion, "", "Error 11", "A CALCULATION DIVIDED BY ZERO."}));
  EXPECT_TRUE(t.keyboard.exhausted());  // the menu came back and ended
}

}  // namespace
}  // namespace korvale

namespace korvale {
namespace {

// A count of 4.5 ranks holds four cases, so a file of two variables of four
// ranks is the one asked for.
TEST(Spearm, AFractionalNumberOfRanksTakesAFileOfTheCasesItHolds) {
  test_support::ScratchFolder folder;
  std::string worked =
      WriteSampleFile(folder, "RANKS.DAT", "JUDGES", {{1, 2, 3, 4}, {2, 1, 3, 4}});
  TestSystem t(" 4.5\nY\n" + worked + "\n" + " " + "N\n" + " ");
  ASSERT_TRUE(t.Run(RunSpearm));
  // The file's four ranks are measured against the whole part of 4.5. Compared with 4.5 itself,
  // the file would be refused.
  EXPECT_EQ(test_support::CountLines(t.Transcript(), "FILE NOT USED: IT MUST HOLD 2 VARIABLES OF 4 RANKS EACH."), 0);
  std::vector<test_support::Rows> screens = test_support::PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(test_support::Top(screens[0], 8), kWorkedReport);
}

}  // namespace
}  // namespace korvale
