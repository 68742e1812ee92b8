// The programs of the same cases (CORREL, SPEARM, TTESTR, ANOVAR) take the
// columns of a table the user chooses where it holds more columns of
// numbers than they take, or text beside them; where it leaves no choice,
// the text is skipped, and a table that fits is read as it always was. A
// column of text is never a sample in any program, and a column of numbers
// with a word among them is no column of text: it is refused at its word.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "procedures/anova1.h"
#include "procedures/anova2.h"
#include "procedures/anovar.h"
#include "procedures/correl.h"
#include "procedures/meansd.h"
#include "procedures/spearm.h"
#include "procedures/ttesti.h"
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
const std::string kEachInItsColumn =
    "ARE THE SCORES OF EACH SAMPLE IN A COLUMN OF THEIR OWN?  ? Y";

struct TableCase {
  const char* what;
  std::function<void(System&)> run;
  std::string before;  // the keys up to the file name
  std::string file;    // a fixture under testdata/r, or the file's text
  bool fixture;
  std::string answers;  // after the file name: the layout and the columns
  Rows load;            // the load screen from the name typed on
  std::string figure;   // a row of the report, R's figure in it
};

// The run of a case, its table as T.CSV: after its answers the space bar,
// no review, the regression question, the pauses and the save offers
// answered no.
std::string Transcript(const TableCase& c) {
  CurrentScratchFolder dir;
  WriteFile("T.CSV", c.fixture
                         ? ReadFile(std::string(KORVALE_SOURCE_DIR) + "/testdata/r/" + c.file)
                         : c.file);
  TestSystem t(c.before + "T.CSV\n" + c.answers + " N\nN\n    N\n" + std::string(20, ' '));
  t.Run(c.run);
  return t.Transcript();
}

// The load screen from the name typed on, and the figure in the report.
void ExpectLoadAndFigure(const TableCase& c) {
  const std::string transcript = Transcript(c);
  EXPECT_EQ(RowsFrom(transcript, "? T.CSV", c.load.size()), c.load) << c.what << "\n"
                                                                    << transcript;
  if (!c.figure.empty()) {
    EXPECT_NE(transcript.find("\n" + c.figure + "\n"), std::string::npos)
        << c.what << "\n" << transcript;
  }
}

TEST(ChosenColumns, TheColumnsNamedAreTheDataAndOthersRingAndAskAgain) {
  const std::vector<TableCase> cases = {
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
       {"? T.CSV", "T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8", "TIME 1 = x", "TIME 2 = y"},
       "          T VALUE                                    2.04939"},
      {"SPEARM, two columns beside text: the text skipped", RunSpearm, "\n4\nY\n", kTwoAndText,
       false, "",
       {"? T.CSV", "T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.",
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
  for (const TableCase& c : cases) ExpectLoadAndFigure(c);
}

// A column of text is never a sample. Where the layout leaves no choice
// (each column a sample, or no more columns of numbers than a program
// takes) a table's columns of text are passed by and the load screen names
// them below the file's name.
TEST(TextColumns, AColumnOfTextIsSkippedWhereTheLayoutLeavesNoChoice) {
  const std::vector<TableCase> cases = {
      // write.csv(iris); sapply(iris[1:4], mean) 5.843333 ..., sd 0.8280661 ...
      {"MEANSD, iris answered yes", RunMeansd, "\nY\n", "iris.csv", true, "Y\n",
       {"? T.CSV", kEachInItsColumn, "T.CSV", "COLUMN 6 (Species) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              4  SAMPLES   TOTAL N =  600", "SAMPLE 1 = Sepal.Length",
        "SAMPLE 2 = Sepal.Width", "SAMPLE 3 = Petal.Length", "SAMPLE 4 = Petal.Width"},
       "             1       150         5.843        0.8281       0.06761"},
      // summary(aov(values ~ ind, stack(iris[1:4]))): F 482.91532
      {"ANOVA1, iris answered yes", RunAnova1, "\nY\n", "iris.csv", true, "Y\n",
       {"? T.CSV", kEachInItsColumn, "T.CSV", "COLUMN 6 (Species) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              4  SAMPLES   TOTAL N =  600"},
       "  BETWEEN GROUPS          1656.26       3     552.0878   482.9153"},
      // t.test(c(1, 2, 3, 5), c(2, 2, 5, 9), var.equal = TRUE): t = -0.93821081
      {"TTESTI, two columns beside text", RunTtesti, "\nY\n", kTwoAndText, false, "Y\n",
       {"? T.CSV", kEachInItsColumn, "T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8", "SAMPLE 1 = x", "SAMPLE 2 = y"},
       "              1         2       -1.7500       -0.9382          6"},
      // Cells A1B1, A1B2, A2B1, A2B2; y <- c(1,2,3, 2,3,4, 4,5,6, 6,8,7);
      // summary(aov(y ~ A * B)): F 36.75, 6.75, 0.75
      {"ANOVA2, the cells' columns beside text", RunAnova2, " Y\n2\n2\n",
       "a1b1,a1b2,note,a2b1,a2b2\n1,2,x,4,6\n2,3,y,5,8\n3,4,z,6,7\n", false, "Y\n",
       {"? T.CSV", kEachInItsColumn, "T.CSV", "COLUMN 3 (note) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              4  SAMPLES   TOTAL N =  12"},
       "FACTOR A         36.7500       1       36.7500      36.7500"},
      // cor(c(1, 2, 3, 5), c(2, 2, 5, 9)) = 0.97100831
      {"CORREL, two columns beside text", RunCorrel, "\n2\n3\nY\n", kTwoAndText, false, "",
       {"? T.CSV", "T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8",
        "THE TABLE'S 2 VARIABLES OF 4 CASES ARE USED.", "VARIABLE 1 = x", "VARIABLE 2 = y"},
       "                  1  2   0.9710"},
      // The two columns as treatments of four subjects: summary(aov(y ~ t +
      // s)) gives the treatments F 4.2
      {"ANOVAR, two columns beside text", RunAnovar, " 2\n4\nY\n", kTwoAndText, false, "",
       {"? T.CSV", "T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8", "TREATMENT 1 = x",
        "TREATMENT 2 = y"},
       "          TREATMENTS         6.13    1      6.125    4.2000"},
      // An empty column after the last of numbers is no sample, as in a
      // table without text.
      {"MEANSD, an empty column past the text", RunMeansd, "\nY\n", "a,g,c\n1,x,\n2,y,\n3,x,\n",
       false, "Y\n",
       {"? T.CSV", kEachInItsColumn, "T.CSV", "COLUMN 2 (g) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              1  SAMPLES   TOTAL N =  3", "SAMPLE 1 = a"},
       ""},
      // A column whose words begin only past the rows the shape is judged
      // by is as much a column of text.
      {"MEANSD, text first met in row 62", RunMeansd, "\nY\n",
       [] {
         std::string table = "a,b,note\n";
         for (int row = 0; row < 60; ++row) table += std::to_string(row % 5) + ",2,\n";
         return table + "4,3,late\n";
       }(),
       false, "Y\n",
       {"? T.CSV", kEachInItsColumn, "T.CSV", "COLUMN 3 (note) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  122"},
       ""},
  };
  for (const TableCase& c : cases) ExpectLoadAndFigure(c);
}

// A column of numbers with a word among them is what the user meant as
// scores: it is read and refused at its word, never passed by unseen, and
// the refusal names that cell rather than the column of text beside it.
TEST(TextColumns, AColumnOfNumbersWithAWordIsRefusedAtItsWord) {
  const std::string kTypo = "a,b,g\n1,2,x\n3,oops,y\n5,6,x\n";
  const std::string kRefusal = "READ AS COMMA-SEPARATED: ROW 3, COLUMN 2 IS NOT A NUMBER.";
  const std::vector<TableCase> cases = {
      {"MEANSD answered yes", RunMeansd, "\nY\n", kTypo, false, "Y\n",
       {"? T.CSV", kEachInItsColumn, kRefusal}, ""},
      {"CORREL, no choice left", RunCorrel, "\n2\n3\nY\n", kTypo, false, "",
       {"? T.CSV", kRefusal}, ""},
  };
  for (const TableCase& c : cases) ExpectLoadAndFigure(c);
}

}  // namespace
}  // namespace korvale
