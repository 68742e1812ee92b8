// Tables as R and spreadsheets write them, read as their files say: each
// export gives the program the figures R prints for the same data, and the
// load screen says what the reading made of the file. The files of R were
// written by the R calls named beside each case (testdata/r/); the others
// are written here as a spreadsheet writes them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "procedures/anova1.h"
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

std::string Fixture(const std::string& name) {
  return std::string(KORVALE_SOURCE_DIR) + "/testdata/r/" + name;
}

// The file `name` in the current folder: the fixture `text` names, or
// `text` itself.
void PlaceFile(const std::string& name, const std::string& text, bool fixture) {
  if (fixture) {
    std::filesystem::copy_file(Fixture(text), name);
  } else {
    WriteFile(name, text);
  }
}

struct ExportCase {
  const char* what;
  std::function<void(System&)> run;
  std::string before;  // the keys up to the file name
  std::string name;    // the name typed
  std::string text;    // the file: a fixture's name under testdata/r, or its text
  bool fixture;
  std::string answer;  // to the first row's question, where it is asked
  Rows load;           // the load screen from the name typed on
  Rows figures;        // rows of the report, R's figures in them
  bool layout = false;  // the layout question is asked (and answered yes)
};

// The layout question of a table of separate samples answered yes: each
// column a sample, as always.
const std::string kOwnColumns = "ARE THE SCORES OF EACH SAMPLE IN A COLUMN OF THEIR OWN?  ? Y";

TEST(TableFigures, ExportsOfRAndSpreadsheetsGiveRsFigures) {
  const std::vector<ExportCase> cases = {
      // pg <- unstack(PlantGrowth); write.table(pg, sep = "\t")
      // summary(aov(weight ~ group, PlantGrowth)): F value 4.846
      {"R's write.table with tabs, named .TXT: row names beside a short header", RunAnova1,
       "\nY\n", "PLANTS.TXT", "plantgrowth_write_table.txt", true, "",
       {"? PLANTS.TXT", kOwnColumns, "PLANTS.TXT", "READ AS A TABLE, TAB-SEPARATED",
        "INPUT COMPLETED              3  SAMPLES   TOTAL N =  30", "SAMPLE 1 = ctrl",
        "SAMPLE 2 = trt1", "SAMPLE 3 = trt2"},
       {"  BETWEEN GROUPS             3.77       2       1.8832     4.8461"}, true},
      // write.csv(airquality[, c("Ozone", "Solar.R")])
      // mean(Ozone, na.rm = TRUE) 42.1293, sd 32.9879; Solar.R 185.9315, 90.0584
      {"R's write.csv with NA: missing values left out of each sample", RunMeansd, "\nY\n",
       "AIR.CSV", "airquality_ozone_solar.csv", true, "",
       {"? AIR.CSV", kOwnColumns, "AIR.CSV", "44 MISSING VALUES LEFT OUT.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  262", "SAMPLE 1 = Ozone",
        "SAMPLE 2 = Solar.R"},
       {"             1       116        42.129       32.9879       3.06285",
        "             2       146       185.932       90.0584       7.45329"}, true},
      // t.test(airquality$Solar.R, airquality$Ozone, paired = TRUE): t = 17.593,
      // df = 110 (the 111 complete pairs)
      {"R's write.csv with NA: incomplete pairs left out whole", RunTtestr, " 5\nY\n", "AIR.CSV",
       "airquality_ozone_solar.csv", true, "",
       {"? AIR.CSV", "AIR.CSV", "42 ROWS LEFT OUT: A VALUE IS MISSING.",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  222",
        "THE TABLE'S 111 CASES ARE USED.", "TIME 1 = Ozone", "TIME 2 = Solar.R"},
       {"          T VALUE                                   17.59329"}},
      // write.csv(yr, row.names = FALSE), the columns named 2019, 2020, 2021
      // colMeans(yr): 12.0 12.0 12.2; apply(yr, 2, sd): 0.7071 0.7071 0.8367
      {"years as column names: asked, and taken as names", RunMeansd, "\nY\n", "YEARS.CSV",
       "years_as_names.csv", true, "Y",
       {"? YEARS.CSV", "IS THE FIRST ROW A ROW OF COLUMN NAMES?  ? Y", kOwnColumns, "YEARS.CSV",
        "INPUT COMPLETED              3  SAMPLES   TOTAL N =  15", "SAMPLE 1 = 2019",
        "SAMPLE 2 = 2020", "SAMPLE 3 = 2021"},
       {"             1         5        12.000        0.7071       0.31623",
        "             3         5        12.200        0.8367       0.37417"}, true},
      // write.csv2(w): semicolons, decimal commas, the header "Gewicht, kg"
      // mean(w[[1]]) 77.0625, sd 12.5106; mean(w[[2]]) 39, sd 11.4018
      {"R's write.csv2: a quoted comma in the header is no separator", RunMeansd, "\nY\n",
       "KG.CSV", "gewicht_write_csv2.csv", true, "",
       {"? KG.CSV", kOwnColumns, "KG.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8",
        "SAMPLE 1 = Gewicht, kg", "SAMPLE 2 = Alter"},
       {"             1         4        77.063       12.5106       6.25531",
        "             2         4        39.000       11.4018       5.70088"}, true},
      // write.table(pg[, 1:2], sep = "\t", dec = ",", row.names = FALSE, quote = FALSE)
      // t.test(ctrl, trt1, var.equal = TRUE): t = 1.1913, df = 18
      {"a TSV of decimal commas", RunTtesti, "\nY\n", "PG.TSV", "plantgrowth_dec_comma.tsv", true,
       "",
       {"? PG.TSV", kOwnColumns, "PG.TSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  20",
        "SAMPLE 1 = ctrl", "SAMPLE 2 = trt1"},
       {"              1         2        0.3710        1.1913         18"}, true},
      // A German sheet of one column: BOM, CR LF, a one-cell header.
      // mean(c(2.3, 1.7, 3.0, 2.7, 1.3)) 2.2, sd 0.7
      {"one column of decimal commas", RunMeansd, "\nY\n", "NOTE.CSV",
       "\xEF\xBB\xBFNote\r\n2,3\r\n1,7\r\n3,0\r\n2,7\r\n1,3\r\n", false, "",
       {"? NOTE.CSV", "NOTE.CSV", "READ AS ONE COLUMN, DECIMAL COMMA",
        "INPUT COMPLETED              1  SAMPLES   TOTAL N =  5", "SAMPLE 1 = Note"},
       {"             1         5         2.200        0.7000       0.31305"}},
      // Excel's "sep=;" line. mean(c(1.5, 2.5)) 2, sd 0.7071; mean(c(2.25, 3)) 2.625,
      // sd 0.5303
      {"Excel's sep= line honoured and skipped", RunMeansd, "\nY\n", "SEP.CSV",
       "sep=;\r\nA;B\r\n1,5;2,25\r\n2,5;3\r\n", false, "",
       {"? SEP.CSV", kOwnColumns, "SEP.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  4",
        "SAMPLE 1 = A", "SAMPLE 2 = B"},
       {"             1         2         2.000        0.7071       0.50000",
        "             2         2         2.625        0.5303       0.37500"}, true},
      // pandas' to_csv(sep="\t") leaves names unquoted, commas and all.
      // mean(c(61.5, 72, 80)) 71.167, sd 9.2781; mean(c(170, 181.5, 175)) 175.5, sd 5.7663
      {"a tab file named .TXT whose names hold commas", RunMeansd, "\nY\n", "BODY.TXT",
       "Weight, kg\tHeight, cm\r\n61.5\t170\r\n72\t181.5\r\n80\t175\r\n", false, "",
       {"? BODY.TXT", kOwnColumns, "BODY.TXT", "READ AS A TABLE, TAB-SEPARATED",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  6", "SAMPLE 1 = Weight, kg",
        "SAMPLE 2 = Height, cm"},
       {"             1         3        71.167        9.2781       5.35672",
        "             2         3       175.500        5.7663       3.32916"}, true},
      // An English sheet of one column with thousands separators: R's read.csv
      // reads text, no numbers; 1,234 is not 1.234.
      {"one column of thousands is refused, not read as decimal commas", RunMeansd, "\nY\n",
       "POP.CSV", "Population\r\n\"1,234\"\r\n\"5,678\"\r\n12\r\n", false, "",
       {"? POP.CSV", "READ AS COMMA-SEPARATED: ROW 2, COLUMN 1 IS NOT A NUMBER."}, {}},
      // A sheet whose last column has no name: R's read.csv reads three
      // columns. Not the first column as row names and the rest shifted.
      {"a header with an empty last cell is refused, not shifted", RunMeansd, "\nY\n", "ABX.CSV",
       "a,b,\n1,2,3\n4,5,6\n", false, "",
       {"? ABX.CSV", "READ AS COMMA-SEPARATED: ROW 2 HOLDS 3 CELLS, THE FIRST ROW 2."}, {}},
      // Semicolons in names over rows of commas: read.csv's two columns.
      // mean(c(1, 3, 5)) 3, sd 2; mean(c(2, 4, 7)) 4.333, sd 2.5166
      {"a comma file whose names hold semicolons", RunMeansd, "\nY\n", "DOSE.CSV",
       "dose;mg,resp;pct\n1,2\n3,4\n5,7\n", false, "",
       {"? DOSE.CSV", kOwnColumns, "DOSE.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  6",
        "SAMPLE 1 = dose;mg", "SAMPLE 2 = resp;pct"},
       {"             1         3         3.000        2.0000       1.15470",
        "             2         3         4.333        2.5166       1.45297"}, true},
  };
  for (const ExportCase& c : cases) {
    CurrentScratchFolder dir;
    PlaceFile(c.name, c.text, c.fixture);
    TestSystem t(c.before + c.name + "\n" + (c.answer.empty() ? "" : c.answer + "\n") +
                 (c.layout ? "Y\n" : "") + " N\n  N\n");
    t.Run(c.run);
    const std::string transcript = t.Transcript();
    EXPECT_EQ(RowsFrom(transcript, "? " + c.name, c.load.size()), c.load) << c.what;
    for (const std::string& row : c.figures) {
      EXPECT_NE(transcript.find("\n" + row + "\n"), std::string::npos)
          << c.what << ": " << row << "\n" << transcript;
    }
  }
}

// The programs of the same cases say what they use where it is not what
// the file holds or what was typed: a table's counts are the data; of the
// system's own file (CORREL) the counts typed are.
TEST(TableFigures, ProgramsOfTheSameCasesSayWhichCasesTheyUse) {
  struct Case {
    const char* what;
    std::function<void(System&)> run;
    std::string keys;
    std::string name;
    std::string text;  // a fixture's name, or the file's text
    bool fixture;
    Rows load;
    std::string figure;
  };
  const std::vector<Case> cases = {
      // cor(c(1, 2, 3), c(2, 4, 5)) = 0.9820: the first 3 of 4 cases
      {"CORREL, the system's own file cut to the cases typed", RunCorrel, "\n2\n3\nY\n",
       "OWN.DAT", "CARS\r\n 2 \r\n 4 \r\n 4 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n 2 \r\n 4 \r\n 5 \r\n 9 \r\n",
       false,
       {"? OWN.DAT", "CARS", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8",
        "THE FILE HOLDS 4 CASES: THE FIRST 3 ARE USED."},
       "                  1  2   0.9820"},
      // write.csv(mtcars[, c("mpg", "hp")]): all 32 cars ranked, whatever was typed
      {"SPEARM, a table's cases used whatever was typed", RunSpearm, "\n30\nY\n", "CARS.CSV",
       "mtcars_mpg_hp.csv", true,
       {"? CARS.CSV", "CARS.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  64",
        "THE SCORES OF EACH VARIABLE ARE RANKED: TIES TAKE THEIR MEAN RANK.",
        "THE TABLE'S 32 CASES ARE USED.", "VARIABLE 1 = mpg", "VARIABLE 2 = hp"},
       ""},
      // Three treatments of five subjects typed, a table of two of four:
      // y <- c(1, 2, 3, 4, 2, 4, 6, 9); summary(aov(y ~ t + s)), F 10.37143
      {"ANOVAR, a table's treatments and cases used whatever was typed", RunAnovar, " 3\n5\nY\n",
       "T.CSV", "x,y\n1,2\n2,4\n3,6\n4,9\n", false,
       {"? T.CSV", "T.CSV", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  8",
        "THE TABLE'S 2 TREATMENTS OF 4 CASES ARE USED.", "TREATMENT 1 = x", "TREATMENT 2 = y"},
       "          TREATMENTS        15.13    1     15.125   10.3714"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    PlaceFile(c.name, c.text, c.fixture);
    TestSystem t(c.keys + c.name + "\n N\nN\n    N\n");
    t.Run(c.run);
    EXPECT_EQ(RowsFrom(t.Transcript(), "? " + c.name, c.load.size()), c.load) << c.what;
    if (!c.figure.empty()) {
      EXPECT_NE(t.Transcript().find("\n" + c.figure + "\n"), std::string::npos)
          << c.what << "\n" << t.Transcript();
    }
  }
}

// A first row of numbers answered no is data: the years are scores.
TEST(TableFigures, AFirstRowOfNumbersAnsweredNoIsData) {
  CurrentScratchFolder dir;
  std::filesystem::copy_file(Fixture("years_as_names.csv"), "YEARS.CSV");
  TestSystem t("\nY\nYEARS.CSV\nmaybe\nN\nY\n N\n  N\n");
  t.Run(RunMeansd);
  EXPECT_EQ(RowsFrom(t.Transcript(), "? YEARS.CSV", 6),
            (Rows{"? YEARS.CSV", "IS THE FIRST ROW A ROW OF COLUMN NAMES?  ? maybe",
                  "PLEASE ANSWER Y OR N", "IS THE FIRST ROW A ROW OF COLUMN NAMES?  ? N",
                  kOwnColumns, "YEARS.CSV"}))
      << t.Transcript();
  // mean(c(2019, 12, 13, 11, 12, 12)) = 346.5
  EXPECT_NE(t.Transcript().find("\n             1         6       346.500"), std::string::npos)
      << t.Transcript();
}

// A file under another name whose second line holds cells is a table; the
// system's own sample file, whose second line is its count, keeps its
// reading, and a file that is neither is refused with how it was read.
TEST(TableFigures, OnlyAFileWhoseCountLineHoldsCellsIsReadAsATable) {
  struct Case {
    std::string text;
    Rows load;
    bool table = true;  // read as a table: the layout question is asked
  };
  const std::vector<Case> cases = {
      {"TITLE\r\n 2 \r\n 2 \r\n 2 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n",
       {"? D.DAT", "TITLE", "INPUT COMPLETED              2  SAMPLES   TOTAL N =  4"}, false},
      {"A;B\r\n1,5;2\r\n2;3\r\n",
       {"? D.DAT", kOwnColumns, "D.DAT", "READ AS A TABLE, SEMICOLON-SEPARATED, DECIMAL COMMA",
        "INPUT COMPLETED              2  SAMPLES   TOTAL N =  4", "SAMPLE 1 = A",
        "SAMPLE 2 = B"}},
      // (Its column B holds a number beside the word, so it is read and
      // refused there, not passed by as a column of text.)
      {"A\tB\r\n1\tX\r\n2\t3\r\n",
       {"? D.DAT", kOwnColumns, "READ AS TAB-SEPARATED: ROW 2, COLUMN 2 IS NOT A NUMBER.",
        "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK."}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("D.DAT", c.text);
    TestSystem t("\nY\nD.DAT\n" + std::string(c.table ? "Y\n" : "") + " N\n  N\n\nN\n");
    t.Run(RunMeansd);
    EXPECT_EQ(RowsFrom(t.Transcript(), "? D.DAT", c.load.size()), c.load) << c.text;
  }
}

}  // namespace
}  // namespace korvale
