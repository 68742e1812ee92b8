// Real data sets through the sample programs: a table is not held to the
// capacity of typed data, its figures stay exact at a million scores, and
// the screens page through a hundred thousand as through twenty.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "procedures/dscrpt.h"
#include "procedures/meansd.h"
#include "procedures/spearm.h"
#include "samples/sample_entry.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

// A one-column table headed SCORE, its rows the text of score(i) for
// i = 0 .. rows - 1.
template <typename Score>
void WriteColumn(const std::string& name, size_t rows, Score score) {
  std::string text = "SCORE\n";
  for (size_t i = 0; i < rows; ++i) text += score(i) + "\n";
  WriteFile(name, text);
}

std::string Fixture(const std::string& name) {
  return std::string(KORVALE_SOURCE_DIR) + "/testdata/r/" + name;
}

// MEANSD's sample table of one loaded sample, rows 2 and 4 of its page.
Rows MeansdRows(const TestSystem& t) {
  std::vector<Rows> pauses = PauseScreens(t);
  if (pauses.empty()) return {};
  return {pauses[0][1], pauses[0][3]};
}

const std::string kGroupHeader =
    "         GROUP     CASES          MEAN       STD DEV     STD ERROR";

TEST(LargeTable, SumsStayExactToThePrintedDigitsAtAMillionScores) {
  struct Case {
    const char* what;
    std::string (*score)(size_t);
    std::string row;
  };
  // The exact figures (by rational arithmetic), kept as the Single nearest
  // and printed half up: 1 .. 1000000 has mean 500000.5 and SD
  // sqrt(1000000 * 1000001 / 12) = 288675.27893, kept 288675.28125, SE
  // 288.6752789, kept 288.67529297. 10000 + (i mod 8) / 8 has mean
  // 10000.4375 exactly, which a sum off by one unit in its last place would
  // round the other way, and SD 0.28641112.
  const std::vector<Case> cases = {
      {"the whole numbers 1 to a million",
       [](size_t i) { return std::to_string(i + 1); },
       "             1   1000000    500000.500   288675.2813     288.67529"},
      {"eighths after 10000, six digits the sums must keep",
       [](size_t i) { return std::to_string(10000 + (i % 8) / 8.0); },
       "             1   1000000     10000.438        0.2864       0.00029"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteColumn("M.CSV", 1000000, c.score);
    TestSystem t(" Y\nM.CSV\n N\n  ");
    ASSERT_TRUE(t.Run(RunMeansd)) << c.what;
    EXPECT_EQ(MeansdRows(t), (Rows{kGroupHeader, c.row})) << c.what;
  }
}

// R: write.csv(faithful["waiting"]); mean(faithful$waiting) 70.89706,
// sd(faithful$waiting) 13.59497. 272 scores, where typed data and the
// system's own files hold 250.
TEST(LargeTable, ATableIsNotHeldToTheCapacityOfTypedDataNorAnOwnFile) {
  CurrentScratchFolder dir;
  WriteFile("WAITING.CSV", ReadFile(Fixture("faithful_waiting.csv")));
  TestSystem table(" Y\nWAITING.CSV\n N\n" + std::string(40, ' '));
  ASSERT_TRUE(table.Run(RunDscrpt)) << table.Transcript();
  EXPECT_NE(table.Transcript().find("INPUT COMPLETED              1  SAMPLES   TOTAL N =  272"),
            std::string::npos);
  std::vector<Rows> pauses = PauseScreens(table);
  ASSERT_FALSE(pauses.empty());
  const Rows& last = pauses.back();
  EXPECT_NE(std::find(last.begin(), last.end(), "      THE MEAN =               70.8971"),
            last.end());
  EXPECT_NE(std::find(last.begin(), last.end(), "      STANDARD DEVIATION =     13.5950"),
            last.end());

  // The same scores in a sample data file of the system are refused as
  // they always were.
  WriteSampleFile(dir, "WAITING.DAT", "WAITING", {std::vector<Single>(272, 1)});
  TestSystem own(" Y\nWAITING.DAT\n\nX\n");
  own.Run(RunDscrpt);
  EXPECT_EQ(RowsFrom(own.Transcript(), "? WAITING.DAT", 3),
            (Rows{"? WAITING.DAT", "WAITING", "THE FILE WAITING.DAT HOLDS 272 CASES IN ONE SAMPLE."}))
      << own.Transcript();
}


// A table's set takes a score more in the review where typed data would be
// full, and is then saved only as a table: the system's own file would
// not hold it.
TEST(LargeTable, ASetBeyondASampleFileIsSavedOnlyAsATable) {
  CurrentScratchFolder dir;
  WriteColumn("BIG.CSV", 250, [](size_t i) { return std::to_string(i % 7); });
  TestSystem t(" Y\nBIG.CSV\n Y\n4\n1\n100\n7\nY\nBIG.DAT\nBIG2.CSV\n ");
  t.Run(RunDscrpt);
  EXPECT_EQ(RowsFrom(t.Transcript(), "? BIG.DAT", 5),
            (Rows{"? BIG.DAT", "A SAMPLE DATA FILE HOLDS AT MOST 250 CASES IN ONE SAMPLE:",
                  "THESE DATA ARE SAVED ONLY AS A TABLE, A NAME ENDING IN .CSV.",
                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE NOT TO SAVE.",
                  "ENTER DRIVE (A: OR B:) FILENAME AND EXTENSION"}))
      << t.Transcript();
  EXPECT_FALSE(std::filesystem::exists("BIG.DAT"));
  std::string saved = ReadFile("BIG2.CSV");
  // The header names the column as the loaded table did.
  EXPECT_EQ(CountOccurrences(saved, "\r\n"), 252);  // the header and 251 scores
  EXPECT_TRUE(saved.starts_with("SCORE\r\n100\r\n0\r\n1\r\n"));
}

// The review screen pages through a hundred thousand scores twenty at a
// time, as through forty: 4999 times code 1 shows the last page, once
// more the first.
TEST(LargeTable, TheReviewPagesThroughAHundredThousandScores) {
  CurrentScratchFolder dir;
  WriteColumn("R.CSV", 100000, [](size_t i) { return std::to_string(i + 1) + ".5"; });
  std::string keys = " Y\nR.CSV\n Y\n";
  for (int page = 1; page <= 5000; ++page) keys += "1\n";
  TestSystem t(keys);
  t.Run(RunMeansd);
  const std::vector<Rows>& waits = t.keyboard.snapshots();
  auto last = std::find_if(waits.begin(), waits.end(), [](const Rows& rows) {
    return rows[20].ends_with("CASE 100000   100000.5");
  });
  ASSERT_NE(last, waits.end());
  EXPECT_EQ((*last)[0], std::string(39, ' ') + "SAMPLE 1         VALUE");
  EXPECT_EQ((*last)[1], "ENTER EDITING CODE" + std::string(25, ' ') + "CASE 99981    99981.5");
  EXPECT_EQ((*last)[21], "SELECTION------?");
  EXPECT_EQ(waits.back()[1],
            "ENTER EDITING CODE" + std::string(25, ' ') + "CASE 1        1.5");
}

// DSCRPT's table of a hundred thousand different scores: twelve rows under
// the heading on every page, every score once, the figures after the last.
TEST(LargeTable, DscrptsTablePagesThroughAHundredThousandScores) {
  CurrentScratchFolder dir;
  WriteColumn("D.CSV", 100000, [](size_t i) { return std::to_string(i + 1); });
  TestSystem t(" Y\nD.CSV\n N\n" + std::string(8400, ' '));
  t.Run(RunDscrpt);
  std::vector<Rows> pauses = PauseScreens(t);
  ASSERT_EQ(pauses.size(), 8334u);  // 8333 full pages, then 4 rows and the figures
  size_t rows = 0;
  for (const Rows& page : pauses) {
    ASSERT_EQ(Top(page, 3), (Rows{"                           CUMULATIVE  PERCENTILE",
                                  "         SCORE  FREQUENCY  FREQUENCY      RANK     T-SCORE",
                                  ""}));
    for (size_t r = 3; r < 15 && !page[r].empty(); ++r) ++rows;
  }
  EXPECT_EQ(rows, 100000u);
  // The highest score and its cumulative frequency need six places of
  // their five and overflow, as any figure too wide for its field does.
  EXPECT_EQ(pauses.front()[3],
            "      %100000         1       %100000         %99.99949645996094         67");
  const Rows& last = pauses.back();
  EXPECT_EQ(last[6], "          1.00        1           1         1        33");
  EXPECT_EQ(last[8], "      THE MEAN =            50000.5000");
}

// SPEARM lists every case of a table, eighteen a page under the heading,
// however many: a hundred thousand pairs, neighbours swapped in the second
// ranking.
TEST(LargeTable, SpearmsCaseListPagesThroughAHundredThousandCases) {
  CurrentScratchFolder dir;
  std::string text = "X,Y\n";
  for (size_t i = 0; i < 100000; ++i) {
    text += std::to_string(i + 1) + "," + std::to_string(i % 2 == 0 ? i + 2 : i) + "\n";
  }
  WriteFile("S.CSV", text);
  TestSystem t(" 5\nY\nS.CSV\n N\n" + std::string(5600, ' '));
  t.Run(RunSpearm);
  std::vector<Rows> pauses = PauseScreens(t);
  ASSERT_EQ(pauses.size(), 5556u);  // 5555 pages of 18 cases, then 10 and rho
  size_t cases = 0;
  for (const Rows& page : pauses) {
    ASSERT_EQ(Top(page, 2), (Rows{"               RANK ON      RANK ON",
                                  "      CASE   VARIABLE 1   VARIABLE 2   DIFFERENCE   DIFF SQUARED"}));
    for (size_t r = 2; r < 20 && !page[r].empty(); ++r) ++cases;
  }
  EXPECT_EQ(cases, 100000u);
  EXPECT_EQ(pauses.front()[2], "         1        1.0          2.0          -1.0          1.00");
}

}  // namespace
}  // namespace korvale
