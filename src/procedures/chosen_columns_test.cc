// The programs of the same cases (CORREL, SPEARM, TTESTR, ANOVAR) take the
// columns of a table the user chooses where it holds more columns of
// numbers than they take, or text beside them; where it leaves no choice,
// the text is skipped, and a table that fits is read as it always was.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "procedures/anovar.h"
#include "procedures/correl.h"
#include "procedures/spearm.h"
#include "procedures/ttestr.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

// write.csv(iris): a column of row names, four of numbers, Species of text.
const Rows kIrisColumns = {"2 Sepal.Length NUMBERS", "3 Sepal.Width NUMBERS",
                           "4 Petal.Length NUMBERS", "5 Petal.Width NUMBERS",
                           "6 Species 3 NAMES"};

Rows IrisListThen(const Rows& after) {
  Rows rows = {"? T.CSV"};
  rows.insert(rows.end(), kIrisColumns.begin(), kIrisColumns.end());
  rows.insert(rows.end(), after.begin(), after.end());
  return rows;
}

// Three columns of the same five cases, and two of numbers beside text.
const std::string kThree = "a,b,c\n3,1,4\n5,2,6\n4,2,7\n8,5,9\n6,3,9\n";
const std::string kTwoAndText = "x,g,y\n1,p,2\n2,q,2\n3,p,5\n5,q,9\n";

TEST(ChosenColumns, TheColumnsNamedAreTheDataAndOthersRingAndAskAgain) {
  struct Case {
    const char* what;
    std::function<void(System&)> run;
    std::string before;  // the keys up to the file name
    std::string file;    // a fixture under testdata/r, or the file's text
    bool fixture;
    std::string answers;  // after the file name
    Rows load;            // the load screen from the name typed on
    std::string figure;   // a row of the report
  };
  const std::vector<Case> cases = {
      // cor(iris$Sepal.Length, iris$Petal.Length) = 0.8717538. The Species
      // column, a column twice, one not listed, too few, and words ring.
      {"CORREL, iris: two chosen after refusals", RunCorrel, "\n2\n3\nY\n", "iris.csv", true,
       "6\n2 2\n2 9\n2\n2 x\n2, 4\n",
       IrisListThen({"WHICH COLUMNS? 6", "WHICH COLUMNS? 2 2", "WHICH COLUMNS? 2 9",
                     "WHICH COLUMNS? 2", "WHICH COLUMNS? 2 x", "WHICH COLUMNS? 2, 4", "T.CSV",
                     "INPUT COMPLETED              2  SAMPLES   TOTAL N =  300",
                     "THE TABLE'S 2 VARIABLES OF 150 CASES ARE USED.",
                     "VARIABLE 1 = Sepal.Length", "VARIABLE 2 = Petal.Length"}),
       "                  1  2   0.8718"},
      // Enter alone: the four columns of numbers; cor(iris[, 1:4])[2, 3] = -0.4284
      {"CORREL, iris: Enter alone takes the columns of numbers", RunCorrel, "\n2\n3\nY\n",
       "iris.csv", true, "\n",
       IrisListThen({"WHICH COLUMNS?", "T.CSV",
                     "INPUT COMPLETED              4  SAMPLES   TOTAL N =  600",
                     "THE TABLE'S 4 VARIABLES OF 150 CASES ARE USED.",
                     "VARIABLE 1 = Sepal.Length", "VARIABLE 2 = Sepal.Width",
                     "VARIABLE 3 = Petal.Length", "VARIABLE 4 = Petal.Width"}),
       "                  2  3  -0.4284"},
      // TTESTR's t is of time 2 less time 1: t.test(a, c, paired = TRUE),
      // t = -3.674235. Three columns ring.
      {"TTESTR, three columns: two chosen, in the order named", RunTtestr, " 5\nY\n", kThree,
       false, "1 2 3\n3 1\n",
       {"? T.CSV", "1 a NUMBERS", "2 b 4 CODES", "3 c 4 CODES", "WHICH COLUMNS? 1 2 3",
        "WHICH COLUMNS? 3 1", "T.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  10",
        "TIME 1 = c", "TIME 2 = a"},
       "          T VALUE                                   -3.67423"},
      // t.test(c(2, 2, 5, 9), c(1, 2, 3, 5), paired = TRUE): t = 2.04939
      {"TTESTR, two columns beside text: the text skipped", RunTtestr, " 4\nY\n", kTwoAndText,
       false, "",
       {"? T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.", "T.CSV",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8", "TIME 1 = x", "TIME 2 = y"},
       "          T VALUE                                    2.04939"},
      {"SPEARM, two columns beside text: the text skipped", RunSpearm, "\n4\nY\n", kTwoAndText,
       false, "",
       {"? T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.", "T.CSV",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8"},
       ""},
      {"SPEARM, iris: three columns ring", RunSpearm, "\n30\nY\n", "iris.csv", true,
       "2 3 4\n2 4\n",
       IrisListThen({"WHICH COLUMNS? 2 3 4", "WHICH COLUMNS? 2 4", "T.CSV",
                     "INPUT COMPLETED              2  SAMPLES   TOTAL N =  300"}),
       ""},
      // Sepal.Length and Petal.Length as treatments of the 150 flowers: the
      // two-way F without replication, 520.443.
      {"ANOVAR, iris: two treatments chosen", RunAnovar, " 2\n150\nY\n", "iris.csv", true,
       "2 4\n",
       IrisListThen({"WHICH COLUMNS? 2 4", "T.CSV",
                     "INPUT COMPLETED              2  SAMPLES   TOTAL N =  300",
                     "TREATMENT 1 = Sepal.Length", "TREATMENT 2 = Petal.Length"}),
       "          TREATMENTS       326.15    1    326.146  520.4430"},
      // A table that fits the program asks nothing, as always.
      {"CORREL, three columns of numbers: no question", RunCorrel, "\n2\n3\nY\n", kThree, false,
       "", {"? T.CSV", "T.CSV", "INPUT COMPLETED              3  SAMPLES   TOTAL N =  15"}, ""},
      {"TTESTR, two columns: no question", RunTtestr, " 4\nY\n", "x,y\n1,2\n2,2\n3,5\n5,9\n",
       false, "", {"? T.CSV", "T.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8"},
       "          T VALUE                                    2.04939"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("T.CSV", c.fixture
                           ? ReadFile(std::string(KORVALE_SOURCE_DIR) + "/testdata/r/" + c.file)
                           : c.file);
    TestSystem t(c.before + "T.CSV\n" + c.answers + " N\nN\n    N\n" + std::string(20, ' '));
    t.Run(c.run);
    const std::string transcript = t.Transcript();
    EXPECT_EQ(RowsFrom(transcript, "? T.CSV", c.load.size()), c.load) << c.what << "\n"
                                                                      << transcript;
    if (!c.figure.empty()) {
      EXPECT_NE(transcript.find(c.figure), std::string::npos) << c.what << "\n" << transcript;
    }
  }
}

}  // namespace
}  // namespace korvale
