#include "procedures/anova2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "procedures/factorial_sums.h"
#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"
#include "testing/wide_near.h"

namespace korvale {
namespace {

using namespace test_support;

using Cells = std::vector<std::vector<Single>>;

// The comparisons are of whole rows, so the spacing in these headings is part of what is tested.
const std::string kCellHeader = "           CELL      CASES        MEAN           S.D.";
const std::string kSummaryHeader =
    "SOURCE    SUM OF SQUARES    D.F.   MEAN SQUARE      F-RATIO";
const std::string kUnequalNote =
    "UNEQUAL CELL SIZES: TYPE III SUMS OF SQUARES; THEY DO NOT ADD UP TO THE TOTAL.";

// A report screen: the rows given, blank rows to row 23, the pause prompt.
Rows Screen(Rows rows) {
  // The resize would also cut anything past 23 rows, so callers must pass no more than that. The
  // result has 24 rows, which is why screens are compared with it through Top(..., 24).
  rows.resize(23);
  rows.push_back(kPausePrompt);
  return rows;
}

// Banner key, no file, the levels, cells of equal size typed in sample
// order, no review and no save.
std::string TypedRun(const std::string& a, const std::string& b,
                     const std::vector<std::vector<std::string>>& cells) {
  // One size is typed for the whole design, taken from the first cell, so cells must not be empty
  // and its members must have equal lengths; otherwise later scores would answer the wrong
  // prompts. kWorked with two levels each gives " N\n2\n2\nY\n2\n1\n3\n2\n4\n" and so on.
  std::string keys = " N\n" + a + "\n" + b + "\nY\n" + std::to_string(cells[0].size()) + "\n";
  for (const auto& cell : cells) {
    for (const std::string& x : cell) keys += x + "\n";
  }
  // The first N declines the review and the second the save offer. Keys for the report pauses and
  // for the save offer after the report are left to the caller.
  return keys + "N\nN\n";
}

// Banner key, a file for the levels, the space bar after the load, no
// review.
std::string LoadedRun(const std::string& a, const std::string& b, const std::string& path) {
  // There is no answer for a save offer, because a loaded run makes none; an extra N here would be
  // left over for a later prompt.
  return " Y\n" + a + "\n" + b + "\n" + path + "\n" + " " + "N\n";
}

// The cell means are 2, 3, 6 and 9 and the grand mean is 5. Each cell's two scores lie 1 either
// side of their mean, so each contributes 2 to the sum of squares within cells.
const std::vector<std::vector<std::string>> kWorked = {
    {"1", "3"}, {"2", "4"}, {"5", "7"}, {"8", "10"}};

// Each S.D. is sqrt(2 / (2 - 1)) = 1.4142, and equal S.D.s make the homogeneity figure exactly 1.
const Rows kWorkedCells = Screen({kCellHeader,
                                  "          A 1B1          2        2.000        1.4142",
                                  "          A 1B2          2        3.000        1.4142",
                                  "          A 2B1          2        6.000        1.4142",
                                  "          A 2B2          2        9.000        1.4142",
                                  "",
                                  "TEST OF HOMOGENIETY OF VARIANCE    F=    1.0000"});
// Level means pool the cells of a row or column: A1 is (2 + 3) / 2 = 2.5, B1 is (2 + 6) / 2 = 4.
// The rows under FACTOR A are indented one column more than those under FACTOR B, and the
// comparison depends on that.
const Rows kWorkedLevels = Screen({"",
                                   "          FACTOR A   CASES         MEAN",
                                   "          LEVEL  1       4        2.500",
                                   "          LEVEL  2       4        7.500",
                                   "",
                                   "          FACTOR B   CASES         MEAN",
                                   "         LEVEL  1       4        4.000",
                                   "         LEVEL  2       4        6.000",
                                   "",
                                   "",
                                   "         TOTAL          8        5.000"});
// A is 4 * 2.5^2 twice, 50; B is 4 * 1^2 twice, 8. The cells differ by 2 * (9 + 4 + 1 + 16) = 60
// in all, which leaves 2 for A x B. The mean square within is 8 / 4 = 2, the divisor of the three
// ratios.
const Rows kWorkedSummary =
    Screen({"", "", kSummaryHeader, "",
            "FACTOR A         50.0000       1       50.0000      25.0000",
            "FACTOR B          8.0000       1        8.0000       4.0000",
            "A x B             2.0000       1        2.0000       1.0000", "",
            "WITHIN            8.0000       4        2.0000",
            "TOTAL            68.0000       7"});

// The cells as the set holds them, read in place (a table's millions of
// scores are not copied): as many of each as its size counts, none of a
// cell the set does not hold.
TEST(HeldCellScores, ViewsOfTheScoresEachSizeCounts) {
  SampleSet set;
  set.sizes = {3, 2.5f};
  set.scores = {{1, 2, 3}, {4, 5, 6}};
  const std::vector<std::span<const Single>> cells = HeldCellScores(set, 3);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].data(), set.scores[0].data());
  EXPECT_EQ(cells[0].size(), 3u);
  EXPECT_EQ(cells[1].data(), set.scores[1].data());
  EXPECT_EQ(cells[1].size(), 2u);
  EXPECT_TRUE(cells[2].empty());
}

TEST(Anova2, WorkedExamplePageByPage) {
  // The three spaces pass the pauses of the cell, level and summary screens; the last N declines
  // the second save offer.
  TestSystem t(TypedRun("2", "2", kWorked) + "   " + "N\n");
  ASSERT_TRUE(t.Run(RunAnova2));
  std::vector<Rows> pages = Pages(t.Transcript());
  // The eleven are the banner, the questions, four entry pages, the review, three report screens
  // and the last save offer. ASSERT stops the test here on a wrong count, before the indexing
  // below could run past the end.
  ASSERT_EQ(pages.size(), 11u);
  EXPECT_EQ(pages[0][9], std::string(23, ' ') + "FACTORIAL ANALYSIS OF VARIANCE");
  EXPECT_EQ(pages[0][10], std::string(25, ' ') + "(TWO INDEPENDENT FACTORS)");
  EXPECT_EQ(pages[1], (Rows{"", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N", "",
                            "HOW MANY LEVELS FOR FACTOR A?   ? 2",
                            "HOW MANY LEVELS FOR FACTOR B?   ? 2",
                            "YOU WILL BE ENTERING EACH CELL IN THE ANALYSIS AS A SAMPLE",
                            "WITH CELL (A1,B1) AS SAMPLE 1, CELL (A1,B2) AS SAMPLE 2,",
                            "AND SO ON UNTIL ALL THE CELLS HAVE BEEN ENTERED.", "", "",
                            "ARE YOUR SAMPLES OF EQUAL SIZE?       ? Y", "",
                            "ENTER YOUR SAMPLE SIZE -              2"}));
  EXPECT_EQ(pages[2], (Rows{"ENTER DATA FOR  SAMPLE  1  -- ONE VALUE OR SCORE ON A LINE.",
                            " 1            ? 1", " 2            ? 3"}));
  EXPECT_EQ(pages[6], (Rows{"DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? N", "",
                            kSaveQuestion}));
  EXPECT_EQ(pages[7], kWorkedCells);
  EXPECT_EQ(pages[8], kWorkedLevels);
  EXPECT_EQ(pages[9], kWorkedSummary);
  EXPECT_EQ(pages[10], (Rows{"", kSaveQuestion}));  // offered again after the report
  // The run must not leave its scores behind in the shared System once it returns.
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

// Reading the samples column by column instead would put samples 1, 3 and 5 in level A1, giving it
// a mean of 6 rather than the 4 expected below.
TEST(Anova2, CellsAreTheSamplesRowByRow) {
  // Sample j holds 2j - 1 and 2j + 1: its mean 2j shows where it went.
  TestSystem t(TypedRun("2", "3", {{"1", "3"}, {"3", "5"}, {"5", "7"},
                                   {"7", "9"}, {"9", "11"}, {"11", "13"}}) +
               "   N\n");
  ASSERT_TRUE(t.Run(RunAnova2));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(Top(screens[0], 7), (Rows{kCellHeader,
                                      "          A 1B1          2        2.000        1.4142",
                                      "          A 1B2          2        4.000        1.4142",
                                      "          A 1B3          2        6.000        1.4142",
                                      "          A 2B1          2        8.000        1.4142",
                                      "          A 2B2          2       10.000        1.4142",
                                      "          A 2B3          2       12.000        1.4142"}));
  // A level of A pools three cells and so six scores, a level of B two cells and four scores. A1
  // averages 2, 4 and 6 to 4; B1 averages 2 and 8 to 5.
  EXPECT_EQ(Top(screens[1], 24), Screen({"", "          FACTOR A   CASES         MEAN",
                                "          LEVEL  1       6        4.000",
                                "          LEVEL  2       6       10.000", "",
                                "          FACTOR B   CASES         MEAN",
                                "         LEVEL  1       4        5.000",
                                "         LEVEL  2       4        7.000",
                                "         LEVEL  3       4        9.000", "", "",
                                "         TOTAL         12        7.000"}));
  // Cell means rise by 2 along B and by 6 along A without exception, so A x B is exactly 0. A is 6
  // * 3^2 twice, 108; B is 4 * 2^2 twice, 32; within is six cells of 2, 12 on 6 degrees of
  // freedom.
  EXPECT_EQ(Top(screens[2], 10),
            (Rows{"", "", kSummaryHeader, "",
                  "FACTOR A        108.0000       1      108.0000      54.0000",
                  "FACTOR B         32.0000       2       16.0000       8.0000",
                  "A x B             0.0000       2        0.0000       0.0000", "",
                  "WITHIN           12.0000       6        2.0000",
                  "TOTAL           152.0000      11"}));
}

TEST(Anova2, EntryThirteenAfterANeitherAnswerStartsNormally) {
  // The first 13 takes a space for the banner, X for the disk question and a space to leave the
  // message. The second 13 is a complete typed run, and 0 then leaves the menu.
  TestSystem t("13\n X\n 13\n" + TypedRun("2", "2", kWorked) + "   N\n0\n");
  // Going through the menu's program table tests the entry number as well as the procedure, and
  // shows that control comes back to the menu twice.
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  // Entry 13 shows the banner; the neither answer ends the run at the disk
  // question, its message waits for the space bar, and the menu comes next.
  const auto& shots = t.keyboard.snapshots();
  // The screen is searched for rather than indexed, since the menu puts screens of its own before
  // it.
  auto banner = std::find_if(shots.begin(), shots.end(), [](const Rows& rows) {
    return rows[9] == std::string(23, ' ') + "FACTORIAL ANALYSIS OF VARIANCE";
  });
  ASSERT_NE(banner, shots.end());
  std::vector<Rows> pages = Pages(t.Transcript());
  // Pages differ in length, so the size is tested before the third row is read.
  auto neither = std::find_if(pages.begin(), pages.end(), [](const Rows& p) {
    return p.size() > 2 && p[2] == "PLEASE ANSWER Y OR N";
  });
  ASSERT_NE(neither, pages.end());
  EXPECT_EQ(*neither, AboveSpaceBar({"", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? X",
                                     "PLEASE ANSWER Y OR N"}));
  // Stepping to the next page is valid because neither is known not to be the end; this check
  // makes the dereference below valid too.
  ASSERT_NE(neither + 1, pages.end());
  EXPECT_EQ((*(neither + 1))[0], "HOW TO RUN PROGRAMS");
  // The three report screens all come from the second run, as the first ended before any report.
  // Their match with the worked example shows that the abandoned run left nothing that alters the
  // next.
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(Top(screens[0], 24), kWorkedCells);
  EXPECT_EQ(Top(screens[2], 24), kWorkedSummary);
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

// For A, 0, 11 and 10.5 are refused in turn, the last although its whole part is 10. Then 5 by 5
// makes 25 cells, which sends the questions back to A. The final 4 and 5.5 are accepted because
// the cell limit counts 4 * 5 = 20, not 22.
TEST(Anova2, LevelsOutsideTheirLimitsAreAskedAgain) {
  // 5.5 levels of B are levels 1 to 5: 20 cells of two scores, cell c
  // holding c and c + 2.
  std::string keys = " N\n0\n11\n10.5\n5\n5\n4\n5.5\nY\n2\n";
  // Cell c has mean c + 1, so a row of the report tells which cell it came from: A2B1 is cell 6
  // and shows 7.
  for (int c = 1; c <= 20; ++c) keys += std::to_string(c) + "\n" + std::to_string(c + 2) + "\n";
  // Four spaces are needed here instead of three, because the cell table takes two screens.
  TestSystem t(keys + "N\nN\n" + "    N\n");
  ASSERT_TRUE(t.Run(RunAnova2));
  std::vector<Rows> pages = Pages(t.Transcript());
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(Top(pages[1], 19),
            (Rows{"", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N", "",
                  "HOW MANY LEVELS FOR FACTOR A?   ? 0", "TOO FEW. 1 IS THE LEAST YOU CAN HAVE.",
                  "HOW MANY LEVELS FOR FACTOR A?   ? 11",
                  "TOO MANY. 10 IS THE MOST YOU CAN HAVE.",
                  "HOW MANY LEVELS FOR FACTOR A?   ? 10.5",
                  "TOO MANY. 10 IS THE MOST YOU CAN HAVE.",
                  "HOW MANY LEVELS FOR FACTOR A?   ? 5", "HOW MANY LEVELS FOR FACTOR B?   ? 5",
                  "TOO MANY CELLS. 20 IS THE MOST YOU CAN HAVE.", "",
                  "HOW MANY LEVELS FOR FACTOR A?   ? 4",
                  "HOW MANY LEVELS FOR FACTOR B?   ? 5.5",
                  "YOU WILL BE ENTERING EACH CELL IN THE ANALYSIS AS A SAMPLE",
                  "WITH CELL (A1,B1) AS SAMPLE 1, CELL (A1,B2) AS SAMPLE 2,",
                  "AND SO ON UNTIL ALL THE CELLS HAVE BEEN ENTERED.", ""}));
  // The cell table fills rows 1 to 21 and pages: the header comes again
  // above the homogeneity row.
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 4u);
  // With the header at index 0, cell c stands at index c, so the twentieth cell fills index 20 and
  // the row after it stays blank.
  EXPECT_EQ(screens[0][0], kCellHeader);
  EXPECT_EQ(screens[0][1], "          A 1B1          2        2.000        1.4142");
  EXPECT_EQ(screens[0][6], "          A 2B1          2        7.000        1.4142");
  EXPECT_EQ(screens[0][20], "          A 4B5          2       21.000        1.4142");
  EXPECT_EQ(screens[0][21], "");
  EXPECT_EQ(Top(screens[1], 24), Screen({kCellHeader, "",
                                         "TEST OF HOMOGENIETY OF VARIANCE    F=    1.0000"}));
  // A1 pools cells 1 to 5, ten scores whose cell means 2 to 6 average 4.
  EXPECT_EQ(Top(screens[2], 3), (Rows{"", "          FACTOR A   CASES         MEAN",
                                      "          LEVEL  1      10        4.000"}));
}

TEST(Anova2, FileOfAnotherNumberOfCellsIsNotUsed) {
  ScratchFolder folder;
  std::string three = WriteSampleFile(folder, "THREE.DAT", "THREE", {{1, 3}, {2, 4}, {5, 7}});
  // The run that loads this file follows a refusal in the same session, so substr(1) takes the
  // banner's space off its keys; the banner has already been passed by then.
  std::string worked =
      WriteSampleFile(folder, "WORKED.DAT", "WORKED", {{1, 3}, {2, 4}, {5, 7}, {8, 10}});
  // The refused file is reported before anything of it is completed or
  // kept, and the name asked again; going back asks the disk question and
  // the levels again, not the review.
  TestSystem t(" Y\n2\n2\n" + three + "\n\n" + LoadedRun("2", "2", worked).substr(1) + "   ");
  ASSERT_TRUE(t.Run(RunAnova2));
  std::vector<Rows> pages = Pages(t.Transcript());
  // The at() call throws if the page is missing, where plain indexing would be undefined.
  const Rows& first = pages.at(1);
  auto refusal = std::find(first.begin(), first.end(),
                           "FILE NOT USED: IT MUST HOLD ONE SAMPLE FOR EACH OF THE 4 CELLS.");
  ASSERT_NE(refusal, first.end());
  // The slice below ends nine rows after the refusal, so that many must exist. It starts one row
  // before it, at the title that was read from the refused file.
  ASSERT_GE(first.end() - refusal, 9);
  EXPECT_EQ(Rows(refusal - 1, refusal + 9),
            (Rows{"THREE", "FILE NOT USED: IT MUST HOLD ONE SAMPLE FOR EACH OF THE 4 CELLS.",
                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.",
                  "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME", "?", "",
                  "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? Y", "",
                  "HOW MANY LEVELS FOR FACTOR A?   ? 2", "HOW MANY LEVELS FOR FACTOR B?   ? 2"}));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  // The file holds the same scores as kWorked, so loaded and typed data must give identical
  // screens.
  EXPECT_EQ(Top(screens[0], 24), kWorkedCells);
  EXPECT_EQ(Top(screens[2], 24), kWorkedSummary);
  // The title must be that of the file finally accepted, not that of THREE, which was read first.
  EXPECT_EQ(t.sys.data_title, "WORKED");
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 0);  // loaded: nothing to save
}

TEST(Anova2, FileWithACellOfMoreThanAHundredScoresIsRefusedAtTheLoad) {
  ScratchFolder folder;
  // Four samples are the right number for a 2 by 2 design, so the only ground for refusal is the
  // fourth cell's 101 scores, one over the limit.
  std::string big = WriteSampleFile(folder, 
      "BIG.DAT", "BIG", {{1, 3}, {2, 4}, {5, 7}, std::vector<Single>(101, 8)});
  // An empty name goes back to the disk question; the neither answer ends.
  TestSystem t(" Y\n2\n2\n" + big + "\n\nX\n ");
  ASSERT_TRUE(t.Run(RunAnova2));
  std::vector<Rows> pages = Pages(t.Transcript());
  // The banner and one page of questions are all there is: no entry or report screen follows a
  // refused load.
  ASSERT_EQ(pages.size(), 2u);
  // The first five rows are the disk question and the two level questions with their blanks, so
  // the comparison begins at the prompt for the name.
  EXPECT_EQ(Rows(pages[1].begin() + 5, pages[1].end()),
            (Rows{"ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME", "? " + big, "BIG",
                  "THE FILE " + big + " HOLDS 101 CASES IN ONE SAMPLE.",
                  "100 IS THE MOST YOU CAN HAVE.",
                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.",
                  "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME", "?", "",
                  "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? X", "PLEASE ANSWER Y OR N",
                  "", "", "", "", "", "", "", kSpaceBar}));
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

// Near one million, neighbouring singles lie 1/16 apart, which is why the typed decimals are
// stored shifted. The first cell's mean, .21875, falls midway between .1875 and .25 and rounds to
// the even neighbour, .25; the second, .28125, rounds to .25 as well, so two different means print
// alike.
TEST(Anova2, ScoresWithManyEqualLeadingDigitsKeepTheirDigits) {
  // Stored as 1000000.125, .3125 | .1875, .375 | .5, .6875 | .8125, .875.
  // The figures are those of exact rational arithmetic on these values:
  // SS_A 0.439453125, SS_B 0.048828125, SS_AB 0.017578125, SS_within
  // 0.0546875, SS_total 0.560546875; cell SDs sqrt(0.017578125) (three
  // cells) and sqrt(0.001953125), whose ratio is 3 exactly.
  TestSystem t(TypedRun("2", "2", {{"1000000.1", "1000000.3"}, {"1000000.2", "1000000.4"},
                                   {"1000000.5", "1000000.7"}, {"1000000.8", "1000000.9"}}) +
               "   N\n");
  ASSERT_TRUE(t.Run(RunAnova2));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  // A mean of seven integer digits overflows its field of four, which then
  // shows the whole stored value.
  EXPECT_EQ(Top(screens[0], 7),
            (Rows{kCellHeader, "          A 1B1          2     %1000000.25         0.1326",
                  "          A 1B2          2     %1000000.25         0.1326",
                  "          A 2B1          2     %1000000.625         0.1326",
                  "          A 2B2          2     %1000000.875         0.0442", "",
                  "TEST OF HOMOGENIETY OF VARIANCE    F=    3.0000"}));
  // The mean square within is 0.0546875 / 4 = 0.013671875, and 0.439453125 divided by it is
  // 32.1429. The ratios must come from the unrounded figures: the printed 0.4395 / 0.0137 would
  // give about 32.08.
  EXPECT_EQ(Top(screens[2], 10),
            (Rows{"", "", kSummaryHeader, "",
                  "FACTOR A          0.4395       1        0.4395      32.1429",
                  "FACTOR B          0.0488       1        0.0488       3.5714",
                  "A x B             0.0176       1        0.0176       1.2857", "",
                  "WITHIN            0.0547       4        0.0137",
                  "TOTAL             0.5605       7"}));
}

TEST(Anova2, CellsNotProportionalGetTypeThreeSumsAndTheNote) {
  // The level totals made A x B -92.2 here. Adjusted, each effect is one
  // contrast c of the cell means 4.5, 11 | 2, 12.5 with the sum of
  // squares (c'm)^2 / sum(c^2 / n): 0.8, 231.2 and 12.8.
  ScratchFolder folder;
  std::string path = WriteSampleFile(folder, 
      "SKEWED.DAT", "SKEWED",
      {{1, 2, 3, 4, 5, 6, 7, 8}, {10, 12}, {1, 3}, {9, 10, 11, 12, 13, 14, 15, 16}});
  // The sizes 8, 2 | 2, 8 are far from proportional: with row and column totals of 10 out of 20,
  // proportional cells would hold 5 each.
  TestSystem t(LoadedRun("2", "2", path) + "   ");
  ASSERT_TRUE(t.Run(RunAnova2));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  // The effects and the within row add up to 332.8 against a total of 437.8, the gap that the note
  // under the table tells the user about.
  EXPECT_EQ(Top(screens[2], 24),
            Screen({"", "", kSummaryHeader, "",
                    "FACTOR A          0.8000       1        0.8000       0.1455",
                    "FACTOR B        231.2000       1      231.2000      42.0364",
                    "A x B            12.8000       1       12.8000       2.3273", "",
                    "WITHIN           88.0000      16        5.5000",
                    "TOTAL           437.8000      19", "",
                    kUnequalNote}));
}

// A new user's run from the title screen: a 2 x 3 design of sizes 3, 4, 5
// / 4, 3, 4 typed cell by cell. The sums are those of R's car::Anova(type =
// 3) and PSPP's GLM (A 59.811, B 132.730, A x B 15.362); cell (2,2) does
// not vary, so the ratio is undefined.
TEST(Anova2, UnequalCellsFromTheTitleScreenShowTheAdjustedSummary) {
  // Newlines pass the title screen and the banner here. After the levels, N declines equal sizes,
  // then six sizes come before any score, followed by 23 scores cell by cell. The last keys
  // decline review and save, pass three pauses, decline the second save and leave the menu.
  TestSystem t(
      "\n13\n\nN\n2\n3\nN\n3\n4\n5\n4\n3\n4\n12\n14\n11\n15\n17\n16\n14\n18\n20\n19\n21\n22\n"
      "10\n9\n12\n11\n13\n13\n13\n14\n16\n15\n13\nN\nN\n   N\n0\n");
  ASSERT_TRUE(t.Run([](System& s) { StartUp(s, Programs()); }));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  // Cell (2,2) has an S.D. of 0, which cannot serve as a divisor, so the row carries words in
  // place of a number and the report goes on.
  EXPECT_EQ(Top(screens[0], 24),
            Screen({kCellHeader, "          A 1B1          3       12.333        1.5275",
                    "          A 1B2          4       15.500        1.2910",
                    "          A 1B3          5       20.000        1.5811",
                    "          A 2B1          4       10.500        1.2910",
                    "          A 2B2          3       13.000        0.0000",
                    "          A 2B3          4       14.500        1.2910", "",
                    "TEST OF HOMOGENIETY OF VARIANCE    F= UNDEFINED: A CELL DOES NOT VARY"}));
  // Level means weigh each score equally, even though the summary is adjusted: A1 is 199 / 12 =
  // 16.583, not the 15.944 that averaging its three cell means would give.
  EXPECT_EQ(Top(screens[1], 24),
            Screen({"", "          FACTOR A   CASES         MEAN",
                    "          LEVEL  1      12       16.583",
                    "          LEVEL  2      11       12.636", "",
                    "          FACTOR B   CASES         MEAN",
                    "         LEVEL  1       7       11.286",
                    "         LEVEL  2       7       14.429",
                    "         LEVEL  3       9       17.556", "", "",
                    "         TOTAL         23       14.696"}));
  // Within has 23 - 6 = 17 degrees of freedom. The cell that does not vary adds nothing to its sum
  // of squares but still counts 3 - 1 = 2 of them.
  EXPECT_EQ(Top(screens[2], 24),
            Screen({"", "", kSummaryHeader, "",
                    "FACTOR A         59.8110       1       59.8110      34.2737",
                    "FACTOR B        132.7298       2       66.3649      38.0293",
                    "A x B            15.3622       2        7.6811       4.4015", "",
                    "WITHIN           29.6667      17        1.7451",
                    "TOTAL           268.8696      22", "",
                    kUnequalNote}));
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

// The sums of squares by their definitions, two passes in wide precision:
// cell, level and grand means first, then squared deviations from them.
struct Definitions {
  // The zeros matter because Define only adds to these. There is no interaction member: the test
  // gets at it through the sum of the rows.
  Wide ss_a = 0, ss_b = 0, ss_within = 0, ss_total = 0;
};

// Cells are read in row order, so with three levels of B the cell (a = 1, b = 0) is index 3. No
// cell may be empty, since its mean would be 0 / 0.
Definitions Define(const Cells& cells, int levels_a, int levels_b) {
  Wide grand = 0, n = 0;
  std::vector<Wide> sum_a(levels_a), n_a(levels_a), sum_b(levels_b), n_b(levels_b);
  for (int a = 0; a < levels_a; ++a) {
    for (int b = 0; b < levels_b; ++b) {
      for (Single x : cells[a * levels_b + b]) {
        grand += x, n += 1, sum_a[a] += x, n_a[a] += 1, sum_b[b] += x, n_b[b] += 1;
      }
    }
  }
  Wide mean = grand / n;
  Definitions d;
  for (int a = 0; a < levels_a; ++a) {
    // Each level's squared deviation is weighted by its cases, as in 4 * (2.5 - 5)^2 = 25 for A1
    // of the worked example. These are level-total sums, so callers may compare them only for
    // proportional designs.
    d.ss_a += n_a[a] * std::pow(sum_a[a] / n_a[a] - mean, 2);
  }
  for (int b = 0; b < levels_b; ++b) {
    d.ss_b += n_b[b] * std::pow(sum_b[b] / n_b[b] - mean, 2);
  }
  for (const auto& cell : cells) {
    // The cell's mean has to be complete before any deviation is taken, hence two loops over the
    // same scores.
    Wide cell_mean = 0;
    for (Single x : cell) cell_mean += x;
    cell_mean /= static_cast<Wide>(cell.size());
    for (Single x : cell) {
      d.ss_within += std::pow(x - cell_mean, 2);
      d.ss_total += std::pow(x - mean, 2);
    }
  }
  return d;
}

// Proportional designs keep the level-total sums, which add up; the others
// get the adjusted sums of their cell means and sizes.
TEST(FactorialAnalysis, SumsOfSquaresByTheProportionOfTheCells) {
  // The fixed seed makes failures repeatable, and the standard fixes this generator's sequence.
  // Taking remainders directly, rather than using the library's distributions, keeps the designs
  // the same on other implementations. Changing the seed or the order of draws changes every later
  // design.
  std::mt19937 random(20261223);
  for (int design = 0; design < 40; ++design) {
    // At most 4 by 5 levels are drawn, 20 cells.
    int levels_a = 2 + static_cast<int>(random() % 3);
    int levels_b = 2 + static_cast<int>(random() % 4);
    // Every other design proportional: n_ab = u_a * v_b.
    bool proportional = design % 2 == 0;
    std::vector<int> u(levels_a), v(levels_b);
    // With u at least 1 and v at least 2, a proportional cell holds between 2 and 12 scores, so
    // there is variation within cells to divide by. The other designs draw sizes from 2 to 10.
    for (int& x : u) x = 1 + static_cast<int>(random() % 3);
    for (int& x : v) x = 2 + static_cast<int>(random() % 3);
    Cells cells;
    std::vector<Wide> means, cases;
    for (int a = 0; a < levels_a; ++a) {
      for (int b = 0; b < levels_b; ++b) {
        int size = proportional ? u[a] * v[b] : 2 + static_cast<int>(random() % 9);
        std::vector<Single> cell;
        Wide total = 0;
        for (int i = 0; i < size; ++i) {
          // The scores are multiples of 1/8 of modest size, which singles hold exactly, so no
          // rounding of the data blurs the comparison. The shifts of 100 and -40 per level give
          // both factors a real effect.
          cell.push_back(static_cast<Single>(random() % 2000) / 8 + 100 * a - 40 * b);
          total += cell.back();
        }
        cells.push_back(cell);
        means.push_back(total / size);
        cases.push_back(size);
      }
    }
    FactorialAnalysis r = ComputeFactorialAnalysis(cells, levels_a, levels_b);
    Definitions d = Define(cells, levels_a, levels_b);
    auto near = [&](Wide got, Wide want) {
      // The tolerance is relative to the total sum of squares, so one bound suits designs of
      // different spread.
      return std::fabs(got - want) <= 1e-12L * d.ss_total;
    };
    // A design with freely drawn sizes could happen to be proportional, so this expectation holds
    // for the seed above and may fail under another.
    EXPECT_EQ(r.proportional, proportional) << design;  // none by chance here
    EXPECT_TRUE(near(r.within.ss, d.ss_within)) << design;
    EXPECT_TRUE(near(r.total_row.ss, d.ss_total)) << design;
    if (proportional) {
      EXPECT_TRUE(near(r.factor_a.ss, d.ss_a)) << design;
      EXPECT_TRUE(near(r.factor_b.ss, d.ss_b)) << design;
      // The other sums are already checked against their definitions, so this one pins down the
      // interaction.
      EXPECT_TRUE(near(r.factor_a.ss + r.factor_b.ss + r.interaction.ss + r.within.ss,
                       r.total_row.ss))
          << design;
    } else {
      // This shows that the analysis hands the right means and sizes to the adjustment and keeps
      // its results. The adjustment's own arithmetic is checked by the literal figures in the
      // screen tests for unequal cells.
      AdjustedSums adjusted = TypeThreeSums(means, cases, levels_a, levels_b);
      EXPECT_TRUE(near(r.factor_a.ss, adjusted.factor_a)) << design;
      EXPECT_TRUE(near(r.factor_b.ss, adjusted.factor_b)) << design;
      EXPECT_TRUE(near(r.interaction.ss, adjusted.interaction)) << design;
    }
    EXPECT_GE(r.interaction.ss, 0) << design;
    // Multiplying back confirms that the ratio is (ss / df) over the mean square within.
    EXPECT_TRUE(near(r.interaction.f * r.within.ms * r.interaction.df, r.interaction.ss))
        << design;
    Wide n = 0;
    for (const auto& cell : cells) n += static_cast<Wide>(cell.size());
    EXPECT_EQ(r.within.df, n - levels_a * levels_b) << design;
    EXPECT_EQ(r.interaction.df, (levels_a - 1) * (levels_b - 1)) << design;
  }
}

TEST(FactorialAnalysis, EightDigitScoresGiveTheExactSums) {
  // 16000000 plus 1, 2, 4 | 3, 7, 8 | 5, 6, 12 | 9, 10, 11: singles exactly,
  // but G^2/N is near 2^54, where a division rounds at about 1e-3; about
  // the cells' first scores nothing of that size is left. The expected
  // figures are those of exact rational arithmetic.
  Cells cells;
  // The largest score, 16000012, is below 2^24 = 16777216, up to which a single holds every whole
  // number.
  for (const auto& cell : std::vector<std::vector<int>>{{1, 2, 4}, {3, 7, 8}, {5, 6, 12},
                                                         {9, 10, 11}}) {
    cells.emplace_back();
    for (int x : cell) cells.back().push_back(static_cast<Single>(16000000 + x));
  }
  FactorialAnalysis r = ComputeFactorialAnalysis(cells, 2, 2);
  const Wide tolerance = 1e-9L;
  // Without the common 16000000 the scores sum to 78 and their squares to 650, so the total is 650
  // - 78^2 / 12 = 143.
  EXPECT_WIDE_NEAR(r.total_row.ss, 143, tolerance);
  EXPECT_WIDE_NEAR(r.within.ss, 148.0L / 3, tolerance);
  EXPECT_WIDE_NEAR(r.factor_a.ss, 196.0L / 3, tolerance);
  EXPECT_WIDE_NEAR(r.factor_b.ss, 27, tolerance);
  EXPECT_WIDE_NEAR(r.interaction.ss, 4.0L / 3, tolerance);
  EXPECT_WIDE_NEAR(r.interaction.f, 8.0L / 37, tolerance);
  // Index 2 is cell A2B1, holding 5, 6 and 12: its squared deviations sum to 86 / 3, and halving
  // that gives the variance 43 / 3.
  EXPECT_WIDE_NEAR(r.cells[2].std_dev, std::sqrt(43.0L / 3), tolerance);
  EXPECT_WIDE_NEAR(r.levels_of_a[0].mean, 16000000 + 25.0L / 6, tolerance);
  EXPECT_WIDE_NEAR(r.total.mean, 16000006.5L, tolerance);
}

TEST(FactorialAnalysis, DataItCannotBeDoneOnRaiseDivisionByZero) {
  struct Case {
    const char* name;
    Cells cells;
    int levels_a, levels_b;
  } cases[] = {
      {"an empty cell", {{1, 3}, {}, {5, 7}, {8, 10}}, 2, 2},
      {"every cell of one score", {{1}, {2}, {5}, {8}}, 2, 2},
      {"one level of A", {{1, 3}, {2, 4}, {5, 7}}, 1, 3},
      {"one level of B", {{1, 3}, {2, 4}}, 2, 1},
      {"no cell varies", {{1, 1}, {2, 2}, {5, 5}, {8, 8}}, 2, 2},
  };
  for (const Case& c : cases) {
    try {
      ComputeFactorialAnalysis(c.cells, c.levels_a, c.levels_b);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), kDivisionByZero) << c.name;
    }
  }
}

// mtcars' mpg by cyl (A: 4, 6, 8) and am (B: 0, 1) without the Maserati
// Bora: cells of 3, 8, 4, 3, 12 and 1 cars.
const Cells kMtcarsWithoutOneCar = {
    {24.4f, 22.8f, 21.5f},
    {22.8f, 32.4f, 30.4f, 33.9f, 27.3f, 26, 30.4f, 21.4f},
    {21.4f, 18.1f, 19.2f, 17.8f},
    {21, 21, 19.7f},
    {18.7f, 14.3f, 16.4f, 17.3f, 15.2f, 10.4f, 10.4f, 14.7f, 15.5f, 15.2f, 13.3f, 19.2f},
    {15.8f},
};

// A cell of one score is common in real data: it has a mean and no
// standard deviation, and takes its part in every sum. The figures are R's
// (the scores there are doubles, here singles, so the sums agree to about
// 1e-4):
//   d <- mtcars[rownames(mtcars) != "Maserati Bora", ]
//   options(contrasts = c("contr.sum", "contr.poly"))
//   drop1(lm(mpg ~ factor(cyl) * factor(am), data = d), . ~ ., test = "F")
TEST(FactorialAnalysis, ACellOfOneScoreTakesItsPartInEverySum) {
  FactorialAnalysis r = ComputeFactorialAnalysis(kMtcarsWithoutOneCar, 3, 2);
  EXPECT_FALSE(r.proportional);
  EXPECT_FALSE(r.ratio_defined);
  EXPECT_TRUE(r.cell_of_one_score);
  EXPECT_FALSE(r.cells[5].has_std_dev);
  EXPECT_WIDE_NEAR(r.cells[5].mean, 15.8f, 0);
  EXPECT_TRUE(r.cells[4].has_std_dev);
  const Wide tolerance = 2e-4L;
  EXPECT_WIDE_NEAR(r.factor_a.ss, 293.74025083L, tolerance);
  EXPECT_WIDE_NEAR(r.factor_b.ss, 25.53777778L, tolerance);
  EXPECT_WIDE_NEAR(r.interaction.ss, 19.15741501L, tolerance);
  EXPECT_WIDE_NEAR(r.within.ss, 238.7391667L, tolerance);
  EXPECT_EQ(r.within.df, 25);
  EXPECT_WIDE_NEAR(r.factor_a.f, 15.379768584L, tolerance);
  EXPECT_WIDE_NEAR(r.factor_b.f, 2.674234200L, tolerance);
  EXPECT_WIDE_NEAR(r.interaction.f, 1.003051535L, tolerance);
}

// A cell with no score has not even a mean: the run-time error names it,
// in the numbering of the typed entry.
TEST(FactorialAnalysis, ACellWithNoScoreIsNamed) {
  try {
    ComputeFactorialAnalysis({{1, 3}, {2, 4}, {5, 7}, {8, 10}, {}, {6, 9}}, 3, 2);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kDivisionByZero);
    EXPECT_EQ(e.detail(), "CELL (A3,B1) HOLDS NO SCORE");
  }
}

// Where only the homogeneity ratio cannot be formed the whole report is
// given: a cell that does not vary, and a cell of one score (from a file),
// whose S.D. field reads UNDEFINED too.
TEST(Anova2, WhereOnlyTheRatioIsUndefinedTheWholeReportIsGiven) {
  ScratchFolder folder;
  std::string mtcars = WriteSampleFile(folder, "MTCARS.DAT", "MTCARS", kMtcarsWithoutOneCar);
  struct Case {
    const char* name;
    std::string keys;
    Rows cells, summary;
  } cases[] = {
      {"a cell without variation",
       TypedRun("2", "2", {{"1", "3"}, {"2", "4"}, {"5", "7"}, {"9", "9"}}) + "   N\n",
       Screen({kCellHeader, "          A 1B1          2        2.000        1.4142",
               "          A 1B2          2        3.000        1.4142",
               "          A 2B1          2        6.000        1.4142",
               "          A 2B2          2        9.000        0.0000", "",
               "TEST OF HOMOGENIETY OF VARIANCE    F= UNDEFINED: A CELL DOES NOT VARY"}),
       {"", "", kSummaryHeader, "", "FACTOR A         50.0000       1       50.0000      33.3333",
        "FACTOR B          8.0000       1        8.0000       5.3333",
        "A x B             2.0000       1        2.0000       1.3333", "",
        "WITHIN            6.0000       4        1.5000", "TOTAL            66.0000       7"}},
      {"a cell of one score", LoadedRun("3", "2", mtcars) + "   ",
       Screen({kCellHeader, "          A 1B1          3       22.900        1.4526",
               "          A 1B2          8       28.075        4.4839",
               "          A 2B1          4       19.125        1.6317",
               "          A 2B2          3       20.567        0.7506",
               "          A 3B1         12       15.050        2.7744",
               "          A 3B2          1       15.800     UNDEFINED", "",
               "TEST OF HOMOGENIETY OF VARIANCE    F= UNDEFINED: A CELL HOLDS ONE SCORE"}),
       {"", "", kSummaryHeader, "", "FACTOR A        293.7402       2      146.8701      15.3798",
        "FACTOR B         25.5378       1       25.5378       2.6742",
        "A x B            19.1574       2        9.5787       1.0031", "",
        "WITHIN          238.7392      25        9.5496", "TOTAL          1099.2969      30", "",
        kUnequalNote}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSystem t(c.keys);
    ASSERT_TRUE(t.Run(RunAnova2));
    EXPECT_TRUE(t.keyboard.exhausted());
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(Top(screens[0], 24), c.cells);
    EXPECT_EQ(Top(screens[2], c.summary.size()), c.summary);
  }
}

// Typed sizes take at least two scores, but a size of 1.9 holds one: the
// report is given all the same, after the save offer.
TEST(Anova2, ATypedCellOfOneScoreGetsTheReport) {
  TestSystem t(" N\n2\n2\nN\n2\n2\n2\n1.9\n1\n3\n2\n4\n5\n7\n8\nN\nN\n" + std::string("   ") +
               "N\n");
  ASSERT_TRUE(t.Run(RunAnova2));
  EXPECT_TRUE(t.keyboard.exhausted());
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion), 2);
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0][4], "          A 2B2          1        8.000     UNDEFINED");
  EXPECT_EQ(screens[2][8], "WITHIN            6.0000       3        2.0000");
}

}  // namespace
}  // namespace korvale

namespace korvale {
namespace {

// A cell size of 2.5 asks two scores a cell, and the report is that of the
// scores held: the same pages as a size of 2.
TEST(Anova2, AFractionalCellSizeReportsTheScoresHeld) {
  auto pause_screens = [](const std::string& size) {
    // The keys are built here because TypedRun takes the size from the cells, while this test must
    // type 2.5 over cells of two scores.
    std::string keys = " N\n2\n2\nY\n" + size + "\n";
    for (const auto& cell : kWorked) {
      for (const std::string& x : cell) keys += x + "\n";
    }
    TestSystem t(keys + "N\nN\n" + "   " + "N\n");
    // EXPECT is needed because ASSERT returns without a value and cannot be used in a lambda that
    // returns one.
    EXPECT_TRUE(t.Run(RunAnova2)) << size;
    return test_support::PauseScreens(t);
  };
  std::vector<Rows> whole = pause_screens("2");
  std::vector<Rows> fraction = pause_screens("2.5");
  // Without this count, two runs that both showed no report would compare as equal.
  ASSERT_EQ(whole.size(), 3u);
  EXPECT_EQ(fraction, whole);
  // One literal row ties the pair to a known result, so a mistake common to both runs would not
  // pass unnoticed.
  EXPECT_EQ(whole[0][1], "          A 1B1          2        2.000        1.4142");
}

}  // namespace
}  // namespace korvale
