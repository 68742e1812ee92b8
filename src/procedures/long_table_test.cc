// Long tables, as R's data frames and SPSS or jamovi exports keep a study:
// one row a case, a column of scores and a column naming each case's
// sample. The programs of separate samples ask for the layout, read the
// samples the naming column names, and give R's figures. The files of R
// were written by the R calls named beside each case (testdata/r/).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "procedures/anova1.h"
#include "procedures/anova2.h"
#include "procedures/dscrpt.h"
#include "procedures/meansd.h"
#include "procedures/ttesti.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

const std::string kLayoutQuestion = "ARE THE SCORES OF EACH SAMPLE IN A COLUMN OF THEIR OWN?  ? ";
const std::string kScoresQuestion = "WHICH COLUMN HOLDS THE SCORES? ";
const std::string kNamesQuestion = "WHICH COLUMN NAMES THE SAMPLES? ";

void CopyFixture(const std::string& fixture, const std::string& name) {
  std::filesystem::copy_file(std::string(KORVALE_SOURCE_DIR) + "/testdata/r/" + fixture, name);
}

struct LongCase {
  const char* what;
  std::function<void(System&)> run;
  std::string fixture;  // under testdata/r, or the file's text
  bool is_fixture;
  std::string scores, names;  // the answers to the two column questions
  Rows load;                  // the load screen from the layout question on
  Rows figures;               // rows of the report, R's figures in them
};

TEST(LongTable, TheNamingColumnsValuesAreTheSamples) {
  const std::vector<LongCase> cases = {
      // write.csv(PlantGrowth); summary(aov(weight ~ group, PlantGrowth)):
      // F value 4.846, Mean Sq 1.8832 and 0.3886
      {"R's PlantGrowth, groups named by text", RunAnova1, "plantgrowth.csv", true, "2", "3",
       {kLayoutQuestion + "N", "2 weight NUMBERS", "3 group 3 NAMES", kScoresQuestion + "2",
        kNamesQuestion + "3", "T.CSV", "INPUT COMPLETED              3  SAMPLES   TOTAL N =  30",
        "SAMPLE 1 = ctrl (10)", "SAMPLE 2 = trt1 (10)", "SAMPLE 3 = trt2 (10)"},
       {"  BETWEEN GROUPS             3.77       2       1.8832     4.8461",
        "  WITHIN GROUPS             10.49      27       0.3886"}},
      // pg <- PlantGrowth; pg$group <- as.integer(pg$group); write.csv(pg)
      {"R's PlantGrowth, groups as integer codes", RunAnova1, "plantgrowth_codes.csv", true, "2",
       "3",
       {kLayoutQuestion + "N", "2 weight NUMBERS", "3 group 3 CODES", kScoresQuestion + "2",
        kNamesQuestion + "3", "T.CSV", "INPUT COMPLETED              3  SAMPLES   TOTAL N =  30",
        "SAMPLE 1 = 1 (10)", "SAMPLE 2 = 2 (10)", "SAMPLE 3 = 3 (10)"},
       {"  BETWEEN GROUPS             3.77       2       1.8832     4.8461"}},
      // write.csv(iris); summary(aov(Sepal.Length ~ Species, iris)): F 119.3;
      // tapply(iris$Sepal.Length, iris$Species, mean) 5.006 5.936 6.588,
      // sd 0.3525 0.5162 0.6359
      {"R's iris, Species naming the samples", RunMeansd, "iris.csv", true, "2", "6",
       {kLayoutQuestion + "N", "2 Sepal.Length NUMBERS", "3 Sepal.Width NUMBERS",
        "4 Petal.Length NUMBERS", "5 Petal.Width NUMBERS", "6 Species 3 NAMES",
        kScoresQuestion + "2", kNamesQuestion + "6", "T.CSV",
        "INPUT COMPLETED              3  SAMPLES   TOTAL N =  150", "SAMPLE 1 = setosa (50)",
        "SAMPLE 2 = versicolor (50)", "SAMPLE 3 = virginica (50)"},
       {"             1        50         5.006        0.3525       0.04985",
        "             2        50         5.936        0.5162       0.07300",
        "             3        50         6.588        0.6359       0.08993"}},
      // Codes in ascending order whatever their order in the file; a row
      // without a score or without a name left out. t.test(c(1, 3), c(4, 6, 8),
      // var.equal = TRUE): t = -2.4, df = 3
      {"numbers named in ascending order, incomplete rows left out", RunTtesti,
       "SCORE,GROUP,NOTE\n4,2,x\n1,1,y\n6,2,\nNA,1,z\n3,1,\n8,2,\n5,,\n", false, "1", "2",
       {kLayoutQuestion + "N", "1 SCORE NUMBERS", "2 GROUP 2 CODES", "3 NOTE 3 NAMES",
        kScoresQuestion + "1", kNamesQuestion + "2", "T.CSV",
        "2 ROWS LEFT OUT: A VALUE IS MISSING.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  5", "SAMPLE 1 = 1 (2)",
        "SAMPLE 2 = 2 (3)"},
       {"              1         2       -4.0000       -2.4000          3"}},
  };
  for (const LongCase& c : cases) {
    CurrentScratchFolder dir;
    if (c.is_fixture) {
      CopyFixture(c.fixture, "T.CSV");
    } else {
      WriteFile("T.CSV", c.fixture);
    }
    TestSystem t("\nY\nT.CSV\nN\n" + c.scores + "\n" + c.names + "\n N\n  N\n");
    t.Run(c.run);
    const std::string transcript = t.Transcript();
    EXPECT_EQ(RowsFrom(transcript, kLayoutQuestion + "N", c.load.size()), c.load) << c.what;
    for (const std::string& row : c.figures) {
      EXPECT_NE(transcript.find("\n" + row + "\n"), std::string::npos)
          << c.what << ": " << row << "\n" << transcript;
    }
  }
}

// A column number not listed (the rows' names are no column of the list),
// a column of text for the scores, the scores' own column for the names:
// each rings and is asked again where it stood.
TEST(LongTable, AColumnThatCannotServeRingsAndIsAskedAgain) {
  CurrentScratchFolder dir;
  CopyFixture("plantgrowth.csv", "T.CSV");
  TestSystem t("\nY\nT.CSV\nmaybe\nN\n9\n1\n3\n2\n2\n0\n3\n N\n  N\n");
  t.Run(RunAnova1);
  EXPECT_EQ(RowsFrom(t.Transcript(), kLayoutQuestion + "maybe", 14),
            (Rows{kLayoutQuestion + "maybe", "PLEASE ANSWER Y OR N", kLayoutQuestion + "N",
                  "2 weight NUMBERS", "3 group 3 NAMES", kScoresQuestion + "9",
                  kScoresQuestion + "1", kScoresQuestion + "3", kScoresQuestion + "2",
                  kNamesQuestion + "2", kNamesQuestion + "0", kNamesQuestion + "3", "T.CSV",
                  "INPUT COMPLETED              3  SAMPLES   TOTAL N =  30"}))
      << t.Transcript();
  EXPECT_EQ(t.pages.bells(), 5);
}

// A long layout that no column can answer is refused once the columns are
// listed, not asked for ever: a table without a column of numbers, and
// ANOVA2's table of two columns (the scores and one factor).
TEST(LongTable, ALayoutNoColumnCanAnswerIsRefused) {
  struct Case {
    const char* what;
    std::function<void(System&)> run;
    std::string levels;  // typed before the load
    std::string text;
    Rows listed_and_refused;
  };
  const std::vector<Case> cases = {
      {"no column of numbers", RunAnova1, "", "A,B\nx,y\nz,w\n",
       {"1 A 2 NAMES", "2 B 2 NAMES",
        "FILE NOT USED: NO COLUMN OF IT HOLDS NUMBERS FOR THE SCORES."}},
      {"a factor without a column", RunAnova2, "3\n1\n", "X,G\n1,a\n2,b\n3,c\n",
       {"1 X NUMBERS", "2 G 3 NAMES",
        "FILE NOT USED: IT NEEDS A COLUMN OF SCORES AND ONE FOR EACH FACTOR."}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("T.CSV", c.text);
    TestSystem t(" Y\n" + c.levels + "T.CSV\nN\n1\n2\n3\n\nX\n");
    t.Run(c.run);
    Rows expected = {kLayoutQuestion + "N"};
    expected.insert(expected.end(), c.listed_and_refused.begin(), c.listed_and_refused.end());
    expected.push_back("TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.");
    EXPECT_EQ(RowsFrom(t.Transcript(), expected.front(), expected.size()), expected)
        << c.what << "\n" << t.Transcript();
  }
}

// A column of missing values only is listed as empty, and named as the
// samples' column it leaves no row whole: the file is refused saying so.
TEST(LongTable, AnEmptyNamingColumnIsToldAsSuch) {
  CurrentScratchFolder dir;
  WriteFile("T.CSV", "X,G,H\n1,,a\n2,NA,b\n3,,a\n");
  TestSystem t("\nY\nT.CSV\nN\n1\n2\n\nX\n");
  t.Run(RunAnova1);
  EXPECT_EQ(RowsFrom(t.Transcript(), kLayoutQuestion + "N", 8),
            (Rows{kLayoutQuestion + "N", "1 X NUMBERS", "2 G EMPTY", "3 H 2 NAMES",
                  kScoresQuestion + "1", kNamesQuestion + "2",
                  "FILE NOT USED: NO ROW HOLDS BOTH A SCORE AND A NAME.",
                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK."}))
      << t.Transcript();
}

// A list of more columns than the screen holds pauses at the space bar
// before its top would scroll away: every column is on the screen at a key
// wait, the last page with its question below it.
TEST(LongTable, AListLongerThanTheScreenIsSeenWhole) {
  std::string text;
  for (int c = 1; c <= 30; ++c) text += (c > 1 ? ",C" : "C") + std::to_string(c);
  text += "\n";
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 30; ++c) text += (c > 1 ? "," : "") + std::to_string(c * 10 + r);
    text += "\n";
  }
  CurrentScratchFolder dir;
  WriteFile("T.CSV", text);
  TestSystem t("\nY\nT.CSV\nN\n 1\n2\n\nX\n");
  t.Run(RunAnova1);
  const std::vector<Rows>& waits = t.keyboard.snapshots();
  for (int c = 1; c <= 30; ++c) {
    const std::string line = std::to_string(c) + " C" + std::to_string(c) + " NUMBERS";
    EXPECT_TRUE(std::any_of(waits.begin(), waits.end(), [&](const Rows& rows) {
      return std::find(rows.begin(), rows.end(), line) != rows.end();
    })) << line << "\n" << t.Transcript();
  }
  auto asked = std::find_if(waits.begin(), waits.end(), [](const Rows& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
      return row.starts_with("WHICH COLUMN HOLDS THE SCORES?");
    });
  });
  ASSERT_NE(asked, waits.end()) << t.Transcript();
  EXPECT_NE(std::find(asked->begin(), asked->end(), "30 C30 NUMBERS"), asked->end());
}

// More samples named than the program's screens hold is refused by name,
// numbers or text alike, and the name asked again.
TEST(LongTable, MoreSamplesThanTheScreensHoldAreRefused) {
  for (const std::string prefix : {"", "G"}) {
    std::string many = "X,G\n";
    for (int g = 1; g <= 21; ++g) many += std::to_string(g) + "," + prefix + std::to_string(g) + "\n";
    CurrentScratchFolder dir;
    WriteFile("T.CSV", many);
    TestSystem t("\nY\nT.CSV\nN\n1\n2\n\nX\n");
    t.Run(RunAnova1);
    EXPECT_EQ(RowsFrom(t.Transcript(), kNamesQuestion + "2", 4),
              (Rows{kNamesQuestion + "2", "THE FILE T.CSV NAMES MORE THAN 20 SAMPLES.",
                    "20 IS THE MOST YOU CAN HAVE.",
                    "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK."}))
        << t.Transcript();
  }
}

// The question is asked only of a table of two columns or more, and yes
// reads each column as a sample, as a table always was read.
TEST(LongTable, OneColumnAsksNothingAndYesReadsColumnsAsSamples) {
  CurrentScratchFolder dir;
  WriteFile("ONE.CSV", "X\n1\n2\n3\n");
  WriteFile("TWO.CSV", "A,B\n1,4\n2,5\n3,6\n");
  TestSystem one("\nY\nONE.CSV\n N\n  N\n");
  one.Run(RunMeansd);
  EXPECT_EQ(CountOccurrences(one.Transcript(), kLayoutQuestion), 0);
  TestSystem two("\nY\nTWO.CSV\nY\n N\n  N\n");
  two.Run(RunMeansd);
  EXPECT_EQ(RowsFrom(two.Transcript(), "? TWO.CSV", 6),
            (Rows{"? TWO.CSV", kLayoutQuestion + "Y", "TWO.CSV",
                  "INPUT COMPLETED              2  SAMPLES   TOTAL N =  6", "SAMPLE 1 = A",
                  "SAMPLE 2 = B"}));
}

// DSCRPT holds one sample: of a table of several columns of numbers it
// asks which holds the scores; one column of numbers beside text is taken,
// the text said to be skipped.
TEST(LongTable, DscrptTakesTheColumnOfScoresItIsGiven) {
  struct Case {
    const char* what;
    std::string fixture;
    std::string keys;  // after the file name
    Rows load;         // from the file name on
    Rows figures;
  };
  const std::vector<Case> cases = {
      // write.csv(faithful); mean(faithful$waiting) 70.89706, sd 13.59497
      {"R's faithful, waiting chosen", "faithful.csv", "7\n3\n",
       {"? T.CSV", "2 eruptions NUMBERS", "3 waiting NUMBERS",
        "WHICH COLUMN HOLDS THE SCORES? 7", "WHICH COLUMN HOLDS THE SCORES? 3", "T.CSV",
        "INPUT COMPLETED              1  SAMPLES   TOTAL N =  272", "SAMPLE 1 = waiting"},
       {"      THE MEAN =               70.8971", "      STANDARD DEVIATION =     13.5950"}},
      // mean(faithful$eruptions) 3.487783, sd 1.141371
      {"R's faithful, eruptions chosen", "faithful.csv", "2\n",
       {"? T.CSV", "2 eruptions NUMBERS", "3 waiting NUMBERS",
        "WHICH COLUMN HOLDS THE SCORES? 2", "T.CSV",
        "INPUT COMPLETED              1  SAMPLES   TOTAL N =  272", "SAMPLE 1 = eruptions"},
       {"      THE MEAN =                3.4878", "      STANDARD DEVIATION =      1.1414"}},
      // write.csv(PlantGrowth); mean(PlantGrowth$weight) 5.073, sd 0.7011918
      {"R's PlantGrowth, its one column of numbers", "plantgrowth.csv", "",
       {"? T.CSV", "T.CSV", "COLUMN 3 (group) IS SKIPPED: IT HOLDS TEXT.",
        "INPUT COMPLETED              1  SAMPLES   TOTAL N =  30", "SAMPLE 1 = weight"},
       {"      THE MEAN =                5.0730", "      STANDARD DEVIATION =      0.7012"}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    CopyFixture(c.fixture, "T.CSV");
    TestSystem t(" Y\nT.CSV\n" + c.keys + " N\n" + std::string(40, ' '));
    t.Run(RunDscrpt);
    const std::string transcript = t.Transcript();
    EXPECT_EQ(RowsFrom(transcript, "? T.CSV", c.load.size()), c.load) << c.what;
    for (const std::string& row : c.figures) {
      EXPECT_NE(transcript.find("\n" + row + "\n"), std::string::npos) << c.what << ": " << row;
    }
  }
}

// ANOVA2 takes its cells from two naming columns, the levels of A and of
// B, against the levels typed before the load.
TEST(LongTable, Anova2TakesItsCellsFromTwoNamingColumns) {
  CurrentScratchFolder dir;
  CopyFixture("toothgrowth.csv", "T.CSV");
  // write.csv(ToothGrowth); tg$dose <- factor(tg$dose);
  // summary(aov(len ~ supp * dose, tg)): F 15.572, 92.000, 4.107
  TestSystem t(" Y\n2\n3\nT.CSV\nN\n2\n3\n2\n3\n4\n N\n" + std::string(10, ' '));
  t.Run(RunAnova2);
  const std::string transcript = t.Transcript();
  EXPECT_EQ(RowsFrom(transcript, kLayoutQuestion + "N", 17),
            (Rows{kLayoutQuestion + "N", "2 len NUMBERS", "3 supp 2 NAMES", "4 dose 3 CODES",
                  kScoresQuestion + "2", "WHICH COLUMN NAMES THE LEVELS OF FACTOR A? 3",
                  "WHICH COLUMN NAMES THE LEVELS OF FACTOR B? 2",
                  "WHICH COLUMN NAMES THE LEVELS OF FACTOR B? 3",
                  "WHICH COLUMN NAMES THE LEVELS OF FACTOR B? 4", "T.CSV",
                  "INPUT COMPLETED              6  SAMPLES   TOTAL N =  60",
                  "SAMPLE 1 = VC 0.5 (10)", "SAMPLE 2 = VC 1 (10)", "SAMPLE 3 = VC 2 (10)",
                  "SAMPLE 4 = OJ 0.5 (10)", "SAMPLE 5 = OJ 1 (10)", "SAMPLE 6 = OJ 2 (10)"}))
      << transcript;
  for (const std::string row : {"FACTOR A        205.3500       1      205.3500      15.5720",
                                "FACTOR B       2426.4343       2     1213.2172      92.0000",
                                "A x B           108.3190       2       54.1595       4.1070"}) {
    EXPECT_NE(transcript.find("\n" + row + "\n"), std::string::npos) << row << "\n" << transcript;
  }
}

// Levels counted that are not those typed, and a cell without a score,
// refuse the file with what is wrong, and the name is asked again.
TEST(LongTable, Anova2RefusesLevelsItWasNotToldAndEmptyCells) {
  struct Case {
    std::string levels;  // typed before the load
    std::string text;
    Rows refusal;
  };
  const std::vector<Case> cases = {
      // Read whole, then judged by ANOVA2 as its own files are: the title
      // shows first.
      {"3\n2\n", "X,A,B\n1,P,Q\n2,P,R\n3,S,Q\n4,S,R\n",
       {"T.CSV", "FILE NOT USED: IT NAMES 2 LEVELS OF FACTOR A, NOT 3."}},
      {"2\n2\n", "X,A,B\n1,P,Q\n2,P,R\n3,S,Q\n", {"FILE NOT USED: NO ROW HOLDS A SCORE OF S R."}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("T.CSV", c.text);
    TestSystem t(" Y\n" + c.levels + "T.CSV\nN\n1\n2\n3\n\nX\n");
    t.Run(RunAnova2);
    Rows expected = {"WHICH COLUMN NAMES THE LEVELS OF FACTOR B? 3"};
    expected.insert(expected.end(), c.refusal.begin(), c.refusal.end());
    expected.push_back("TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.");
    EXPECT_EQ(RowsFrom(t.Transcript(), expected.front(), expected.size()), expected)
        << t.Transcript();
  }
}

}  // namespace
}  // namespace korvale
