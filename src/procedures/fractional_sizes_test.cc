// Counts and sizes that are not whole, across the sample programs: the
// dialogue asks for the scores their counting loops name (2.5 asks for
// two), and every figure, printed count and degree of freedom is that of
// the scores actually held.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

// One run through the menu. An empty `file` means that no ONE.DAT is written, as in the cases
// whose scores are typed. `rows` need not be the whole output, so a case lists just the lines that
// would change if the fraction of a count leaked into a sum, a divisor or a degree of freedom.
struct Case {
  const char* what;
  std::string file;  ///< bytes of ONE.DAT in the current folder, if any
  std::string keys;  ///< from the main menu back to it
  Rows rows;         ///< rows that the run shows, each at least once
};

// The figures follow by hand from the whole counts. In the first case 2.5 asks for two scores a
// sample, 1 2 and 4 6: the means are 3 / 2 = 1.5 and 5, the sum between groups is 2 * 1.75^2 * 2 =
// 12.25 on 1 df and the sum within is 0.5 + 2 = 2.5 on 2, so F is 12.25 / 1.25 = 9.8. Dividing by
// 2.5 instead would print a mean of 1.2.
TEST(FractionalSizes, FiguresAreThoseOfTheScoresHeld) {
  const Case cases[] = {
      {"ANOVA1, two samples of size 2.5: cases 2, df 1 and 2",
       "",
       "11\n\nN\n2\nY\n2.5\n1\n2\n4\n6\nN\nN\n   N\n",
       {"             1         2         1.500        0.7071       0.50000",
        "             2         2         5.000        1.4142       1.00000",
        "         TOTAL         4         3.250        2.2174       1.10868",
        "  BETWEEN GROUPS            12.25       1      12.2500     9.8000",
        "  WITHIN GROUPS              2.50       2       1.2500",
        "  TOTAL                     14.75       3"}},
      {"ANOVA1, a count of 2.5 samples: between-groups df 1",
       "",
       "11\n\nN\n2.5\nY\n3\n1\n2\n3\n4\n5\n9\nN\nN\n   N\n",
       {"  BETWEEN GROUPS            24.00       1      24.0000     6.0000",
        "  WITHIN GROUPS             16.00       4       4.0000",
        "  TOTAL                     40.00       5"}},
      {"ANOVA1, a loaded file of sizes 2.5 and 3",
       "HALVES\r\n2\r\n2.5\r\n3\r\n1\r\n2\r\n4\r\n5\r\n9\r\n",
       "11\n\nY\nONE.DAT\n N\n   ",
       {"INPUT COMPLETED              2  SAMPLES   TOTAL N =  5",
        "             1         2         1.500        0.7071       0.50000",
        "             2         3         6.000        2.6458       1.52753",
        "         TOTAL         5         4.200        3.1145       1.39284",
        "  WITHIN GROUPS             14.50       3       4.8333"}},
      {"MEANSD, a loaded size of 1.9 holding one score: the error report",
       "ONE SCORE\r\n1\r\n1.9\r\n7\r\n",
       "7\n\nY\nONE.DAT\n N\n ",
       {"Error 11", "A CALCULATION DIVIDED BY ZERO."}},
      {"MEANSD, two typed samples of size 2.5 saved: 4 data points",
       "",
       "7\n\nN\n2\nY\n2.5\n1\n2\n3\n4\nN\nY\nSAVED.DAT\nT\n  ",
       {"               4             DATA POINTS",
        "             1         2         1.500        0.7071       0.50000"}},
      {"TTESTI, two samples of size 2.5: df 2",
       "",
       "16\n\nN\n2\nY\n2.5\n1\n2\n4\n6\nN\nN\n   N\n",
       {"              1         2       -3.5000       -3.1305          2"}},
      {"ANOVAR, 2.5 subjects: the means and df of two",
       "",
       "12\n 2\n2.5\nN\n1\n2\n2\n4\nN\nN\n    N\n",
       {"            SUBJECT   1        MEAN =    1.5000",
        "            SUBJECT   2        MEAN =    3.0000",
        "           TREATMENT  1        MEAN =    1.5000",
        "           TREATMENT  2        MEAN =    3.0000",
        "          TREATMENTS         2.25    1      2.250    9.0000",
        "          INTERACTION        0.25    1      0.250",
        "          TOTAL              4.75    3"}},
      {"TTESTR, 2.5 pairs: the figures of two pairs",
       "",
       "15\n 2.5\nN\n1\n2\n2\n5\nN\n N\n",
       {"          MEANS              1.500        3.500        2.000",
        "          STD  DEV          0.7071       2.1213       1.4142",
        "          STD  ERRORS      0.50000      1.50000      1.00000",
        "          T VALUE                                    2.00000"}},
  };
  for (const Case& c : cases) {
    // Made for each case and before ONE.DAT is written, because the keys name the data file
    // without a path.
    CurrentScratchFolder dir;
    if (!c.file.empty()) WriteFile("ONE.DAT", c.file);
    // The case's keys end at the main menu, where the added 0 leaves the program.
    TestSystem t(c.keys + "0\n");
    // A run that does not end properly stops the whole test, for its transcript would say little;
    // the checks below carry on after a failure.
    ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); })) << c.what;
    // Keys left over would mean that the dialogue asked for fewer scores than the case types.
    EXPECT_TRUE(t.keyboard.exhausted()) << c.what;
    for (const std::string& row : c.rows) {
      // The whole transcript is searched, so neither the screen nor the order of the rows is
      // checked.
      EXPECT_GE(CountLines(t.Transcript(), row), 1) << c.what << ": " << row;
    }
  }
}

}  // namespace
}  // namespace korvale
