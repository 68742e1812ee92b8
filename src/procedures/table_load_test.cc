// The programs on data from a spreadsheet: a table loaded by the load
// dialogue gives every kind of program the run that the same data in the
// system's own file give, and a table saved by one program loads back into
// the same data.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "procedures/anova1.h"
#include "procedures/anova2.h"
#include "procedures/correl.h"
#include "procedures/intrvl.h"
#include "procedures/meansd.h"
#include "procedures/ttestr.h"
#include "samples/sample_entry.h"
#include "samples/sample_file.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

// A sample file of the system's own layout holding `samples`, under the
// title a table's load takes: its name.
std::string SystemFile(const std::string& title, const std::vector<std::vector<Single>>& samples) {
  // The layout is the title, the number of samples, the sizes and then the scores, one value a
  // line. {{1, 3}, {2}} under the title T gives T, 2, 2, 1, 1, 3, 2. The sizes come before the
  // first score, hence the two loops.
  std::string text = title + "\r\n" + FormatFree(static_cast<Single>(samples.size())) + "\r\n";
  for (const auto& s : samples) text += FormatFree(static_cast<Single>(s.size())) + "\r\n";
  for (const auto& s : samples) {
    for (Single x : s) text += FormatFree(x) + "\r\n";
  }
  return text;
}

// The search goes on behind the text just put in, so a replacement that contains the text looked
// for cannot make the loop endless.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `text` with `lines` after its line `anchor`, the page keeping its rows:
// as many blank rows below as lines added are gone.
std::string Inserted(std::string text, const std::string& anchor,
                     const std::vector<std::string>& lines) {
  if (lines.empty()) return text;
  const size_t at = text.find("\n" + anchor + "\n") + anchor.size() + 2;
  text.erase(text.find("\n\n", at) + 1, lines.size());
  std::string block;
  for (const std::string& line : lines) block += line + "\n";
  return text.insert(at, block);
}

struct ProgramCase {
  const char* what;
  std::function<void(System&)> run;
  std::string before;  // the keys up to the file name
  std::string after;   // the keys after it, to the end of the run
  std::string table;   // DATA.CSV
  std::string system_file;  // DATA.DAT, the same data
  std::vector<std::string> names = {};  // the lines that name the columns
  bool asks = false;  // whether the first row is in doubt (answered no)
  bool layout = false;  // a program of separate samples: each column its own (answered yes)
};

// The whole line of `text` that starts with `start`.
std::string LineStarting(const std::string& text, const std::string& start) {
  const size_t at = text.find("\n" + start) + 1;
  return text.substr(at, text.find('\n', at) - at);
}

TEST(TableLoad, EveryKindOfProgramRunsOnATableAsOnItsOwnFile) {
  std::vector<ProgramCase> cases = {
      {"ANOVA1, groups of unequal size, a header row", RunAnova1, "\nY\n", " N\n  N\n",
       "GROUP A,GROUP B,GROUP C\r\n1,4,7.5\r\n2,5,8\r\n3,,9\r\n,,10\r\n",
       SystemFile("DATA.CSV", {{1, 2, 3}, {4, 5}, {7.5f, 8, 9, 10}})},
      {"TTESTR, pairs, semicolons and decimal commas", RunTtestr, " 5\nY\n", " N\n  N\n",
       "VOR;NACH\r\n1,5;2\r\n2;4,25\r\n3;6\r\n",
       SystemFile("DATA.CSV", {{1.5f, 2, 3}, {2, 4.25f, 6}})},
      {"CORREL, variables, quotes and a byte order mark", RunCorrel, " 2\n3\nY\n",
       " N\nN\n    N\n",
       "\xEF\xBB\xBF\"HEIGHT\",\"WEIGHT\"\n\"1.5\",\"10\"\n2,\"12\"\n4,19\n",
       SystemFile("DATA.CSV", {{1.5f, 2, 4}, {10, 12, 19}})},
      {"ANOVA2, cells in order, LF line ends", RunAnova2, " Y\n2\n2\n", " N\n    N\n",
       "A1B1,A1B2,A2B1,A2B2\n1,2,5,8\n3,4,7,10\n",
       SystemFile("DATA.CSV", {{1, 3}, {2, 4}, {5, 7}, {8, 10}})},
      {"MEANSD, numbers only: the first row asked about", RunMeansd, "\nY\n", " N\n  N\n",
       "1,4\r\n2,5\r\n3,6\r\n", SystemFile("DATA.CSV", {{1, 2, 3}, {4, 5, 6}})},
  };
  // What a table adds to the load screen: the names of its columns, that
  // its own count of cases is used where another was typed, and the first
  // row's question where it is in doubt.
  cases[0].names = {"SAMPLE 1 = GROUP A", "SAMPLE 2 = GROUP B", "SAMPLE 3 = GROUP C"};
  cases[1].names = {"THE TABLE'S 3 CASES ARE USED.", "TIME 1 = VOR", "TIME 2 = NACH"};
  cases[2].names = {"VARIABLE 1 = HEIGHT", "VARIABLE 2 = WEIGHT"};
  cases[3].names = {"SAMPLE 1 = A1B1", "SAMPLE 2 = A1B2", "SAMPLE 3 = A2B1", "SAMPLE 4 = A2B2"};
  cases[4].asks = true;
  cases[0].layout = cases[3].layout = cases[4].layout = true;
  for (const ProgramCase& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("DATA.CSV", c.table);
    WriteFile("DATA.DAT", c.system_file);
    TestSystem table(c.before + "DATA.CSV\n" + (c.asks ? "N\n" : "") + (c.layout ? "Y\n" : "") +
                     c.after);
    TestSystem own(c.before + "DATA.DAT\n" + c.after);
    ASSERT_TRUE(table.Run(c.run)) << c.what;
    ASSERT_TRUE(own.Run(c.run)) << c.what;
    const std::string transcript = table.Transcript();
    std::string expected = Replaced(own.Transcript(), "? DATA.DAT\n", "? DATA.CSV\n");
    if (c.asks) {
      expected = Inserted(expected, "? DATA.CSV", {"IS THE FIRST ROW A ROW OF COLUMN NAMES?  ? N"});
    }
    if (c.layout) {
      expected = Inserted(expected,
                          c.asks ? "IS THE FIRST ROW A ROW OF COLUMN NAMES?  ? N" : "? DATA.CSV",
                          {"ARE THE SCORES OF EACH SAMPLE IN A COLUMN OF THEIR OWN?  ? Y"});
    }
    expected = Inserted(expected, LineStarting(expected, "INPUT COMPLETED"), c.names);
    EXPECT_EQ(transcript, expected) << c.what;
    EXPECT_GE(test_support::PauseScreens(table).size(), 1u) << c.what;  // a report was shown
  }
}

TEST(TableLoad, IntrvlTakesMidpointAndFrequencyColumns) {
  CurrentScratchFolder dir;
  WriteFile("G.TSV", "MIDPOINT\tFREQUENCY\r\n10\t2\r\n30\t5\r\n20\t3\r\n");
  // The table has its midpoints as 10, 30, 20, this file as 30, 20, 10, so equal transcripts show
  // that the order of the table's rows does not matter. The last pair closes the list and is not
  // counted: the report speaks of 3 intervals.
  WriteFile("G.DAT", "G.TSV\r\n 30 \r\n 5 \r\n 20 \r\n 3 \r\n 10 \r\n 2 \r\n-9900000 \r\n 0 \r\n");
  TestSystem table(" Y\nG.TSV\n N\n ");
  TestSystem own(" Y\nG.DAT\n N\n ");
  ASSERT_TRUE(table.Run(RunIntrvl));
  ASSERT_TRUE(own.Run(RunIntrvl));
  EXPECT_EQ(table.Transcript(), Replaced(own.Transcript(), "? G.DAT\n", "? G.TSV\n"));
  EXPECT_NE(table.Transcript().find("? G.TSV\nG.TSV\nG.TSV\n               3  INTERVALS"),
            std::string::npos)
      << table.Transcript();
}

// A table of more than the two columns names its midpoints and
// frequencies on the user's word; of two columns of numbers beside text,
// the text is skipped. Either way the report is that of the two columns.
TEST(TableLoad, IntrvlAsksForItsColumnsInATableOfMore) {
  struct Case {
    const char* what;
    std::string table;
    std::string answers;
    std::vector<std::string> asked;  // below the line `after`
    std::string after = "? G.TSV";
  };
  const std::vector<Case> cases = {
      {"columns asked, refusals ring", "class\tweight\tfreq\tmid\r\na\t1\t2\t10\r\n"
                                       "b\t2\t5\t30\r\nc\t3\t3\t20\r\n",
       "1\n9\n4\n4\n3\n",
       {"1 class 3 NAMES", "2 weight NUMBERS", "3 freq NUMBERS", "4 mid NUMBERS",
        "WHICH COLUMN HOLDS THE MIDPOINTS? 1", "WHICH COLUMN HOLDS THE MIDPOINTS? 9",
        "WHICH COLUMN HOLDS THE MIDPOINTS? 4", "WHICH COLUMN HOLDS THE FREQUENCIES? 4",
        "WHICH COLUMN HOLDS THE FREQUENCIES? 3"}},
      {"text skipped", "MIDPOINT\tclass\tFREQUENCY\r\n10\ta\t2\r\n30\tb\t5\r\n20\tc\t3\r\n", "",
       {"COLUMN 2 (class) IS SKIPPED: IT HOLDS TEXT."}, "? G.TSV\nG.TSV"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("G.TSV", c.table);
    WriteFile("G.DAT", "G.TSV\r\n 30 \r\n 5 \r\n 20 \r\n 3 \r\n 10 \r\n 2 \r\n-9900000 \r\n 0 \r\n");
    TestSystem table(" Y\nG.TSV\n" + c.answers + " N\n ");
    TestSystem own(" Y\nG.DAT\n N\n ");
    ASSERT_TRUE(table.Run(RunIntrvl)) << c.what;
    ASSERT_TRUE(own.Run(RunIntrvl)) << c.what;
    EXPECT_EQ(table.Transcript(),
              Inserted(Replaced(own.Transcript(), "? G.DAT\n", "? G.TSV\n"), c.after, c.asked))
        << c.what;
  }
}

// (A table of more columns asks which, above.)
TEST(TableLoad, IntrvlRefusesATableWithoutBothColumnsAndAsksAgain) {
  struct Case {
    std::string text;
    std::vector<std::string> refusal;
  };
  const std::vector<Case> cases = {
      // Read whole first, as a grouped file of the system's layout is:
      // its title shows before the refusal.
      {"10\n20\n", {"G.CSV", "FILE NOT USED: IT MUST HOLD TWO COLUMNS, MIDPOINT AND FREQUENCY."}},
      {"10,\n,2\n", {"FILE NOT USED: NO ROW HOLDS A VALUE IN EVERY COLUMN."}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("G.CSV", c.text);
    // Its first row of numbers taken as data, refused, then no name: back
    // at the disk question, answered neither.
    TestSystem t(" Y\nG.CSV\nN\n\nX\n");
    t.Run(RunIntrvl);
    std::vector<std::string> rows = RowsFrom(t.Transcript(), "? G.CSV", c.refusal.size() + 4);
    std::vector<std::string> expected = {"? G.CSV", "IS THE FIRST ROW A ROW OF COLUMN NAMES?  ? N"};
    expected.insert(expected.end(), c.refusal.begin(), c.refusal.end());
    expected.push_back("TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.");
    expected.push_back("ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME");
    EXPECT_EQ(rows, expected) << c.text;
    EXPECT_FALSE(t.sys.on_disk_flag);
  }
}

TEST(TableLoad, ProgramsOfTheSameCasesLeaveOutARowMissingAValue) {
  CurrentScratchFolder dir;
  WriteFile("P.CSV", "BEFORE,AFTER\n1,2\n3,4\n5,\nNA,8\n6,9\n");
  TestSystem t(" 5\nY\nP.CSV\n N\n ");
  t.Run(RunTtestr);
  EXPECT_EQ(RowsFrom(t.Transcript(), "? P.CSV", 7),
            (std::vector<std::string>{"? P.CSV", "P.CSV", "2 ROWS LEFT OUT: A VALUE IS MISSING.",
                                      "INPUT COMPLETED              2  SAMPLES   TOTAL N =  6",
                                      "THE TABLE'S 3 CASES ARE USED.", "TIME 1 = BEFORE",
                                      "TIME 2 = AFTER"}))
      << t.Transcript();
}

TEST(TableLoad, RefusedTableLeavesTheSetAsItWas) {
  CurrentScratchFolder dir;
  WriteFile("BAD.CSV", "A,B\n1,2\n3,X\n");
  WriteFile("BIG.CSV", "1,2,3\n");
  TestSystem t("BAD.CSV\nBIG.CSV\nN\n\n");
  SetUpSampleSet(t.sys, "SAMPLE", 2, 10);
  t.sys.samples.count = 1;
  t.sys.samples.sizes = {1};
  t.sys.samples.scores = {{99}};
  t.sys.data_title = "IN MEMORY";
  ASSERT_TRUE(t.Run([](System& s) { LoadSampleSet(s); }));
  const std::string screen = t.Transcript();
  EXPECT_NE(screen.find("? BAD.CSV\nREAD AS COMMA-SEPARATED: ROW 3, COLUMN 2 IS NOT A NUMBER.\n"
                        "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("? BIG.CSV\nIS THE FIRST ROW A ROW OF COLUMN NAMES?  ? N\n"
                        "THE FILE BIG.CSV HOLDS MORE THAN 2 SAMPLES.\n"
                        "2 IS THE MOST YOU CAN HAVE.\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(t.sys.samples.scores, (std::vector<std::vector<Single>>{{99}}));
  EXPECT_EQ(t.sys.data_title, "IN MEMORY");
  EXPECT_FALSE(t.sys.on_disk_flag);
}

TEST(TableLoad, ATableSavedByOneProgramLoadsBackIntoAnother) {
  CurrentScratchFolder dir;
  // ANOVA1's groups typed: 3 and 2 scores; saved as a table, no title asked.
  TestSystem save("\nN\n2\nN\n3\n2\n1.5\n2\n0.1\n-4\n1E20\nN\nY\nOUT.CSV\n ");
  save.Run(RunAnova1);
  EXPECT_EQ(ReadFile("OUT.CSV"), "SAMPLE 1,SAMPLE 2\r\n1.5,-4\r\n2,1e+20\r\n0.1,\r\n")
      << save.Transcript();
  EXPECT_NE(save.Transcript().find("? OUT.CSV\n\nYOUR DATA HAS BEEN SAVED AS FILE ="),
            std::string::npos)
      << save.Transcript();
  EXPECT_EQ(save.sys.data_title, "OUT.CSV");
  // Loaded by the dialogue of a set of other capacity, label and kind.
  TestSystem load("OUT.CSV\n ");
  SetUpSampleSet(load.sys, "VARIABLE", 10, 250);
  ASSERT_TRUE(load.Run([](System& s) { LoadSampleSet(s); }));
  EXPECT_TRUE(load.sys.on_disk_flag);
  EXPECT_EQ(load.sys.samples.scores,
            (std::vector<std::vector<Single>>{{1.5f, 2, 0.1f}, {-4, 1e20f}}));
  EXPECT_EQ(load.sys.samples.sizes, (std::vector<Single>{3, 2}));
  EXPECT_EQ(load.sys.samples.total_cases, 5);
  EXPECT_EQ(load.sys.data_title, "OUT.CSV");
}

// Twenty named columns and a line of what was left out fill the load
// screen to its last row above the prompt: the count stays in sight.
TEST(TableLoad, TwentyNamesAndTheCountFitTheLoadScreen) {
  CurrentScratchFolder dir;
  std::string text;
  for (int c = 1; c <= 20; ++c) text += (c > 1 ? "," : "") + std::string("COLUMN") + std::to_string(c);
  text += "\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 20; ++c) text += (c > 0 ? "," : "") + std::to_string(r * 20 + c);
    text += "\n";
  }
  WriteFile("WIDE.CSV", text + ",NA\n");
  TestSystem t("\nY\nWIDE.CSV\nY\n N\n  N\n");
  t.Run(RunMeansd);
  const std::vector<Rows>& waits = t.keyboard.snapshots();
  auto load = std::find_if(waits.begin(), waits.end(), [](const Rows& rows) {
    return rows[23].find("PRESS SPACE-BAR TO CONTINUE") != std::string::npos;
  });
  ASSERT_NE(load, waits.end()) << t.Transcript();
  EXPECT_EQ((*load)[0], "WIDE.CSV");
  EXPECT_EQ((*load)[1], "1 MISSING VALUE LEFT OUT.");
  EXPECT_EQ((*load)[2], "INPUT COMPLETED              20  SAMPLES  TOTAL N =  60");
  EXPECT_EQ((*load)[3], "SAMPLE 1 = COLUMN1");
  EXPECT_EQ((*load)[22], "SAMPLE 20 = COLUMN20");
}

// Twenty samples and all that is said of their table pass one screen: the
// load screen waits before its first line, the file's name, would scroll
// away, and shows the rest on the next screen, so that every line is seen.
TEST(TableLoad, ALoadScreenLongerThanTheScreenIsPagedFromTheFilesName) {
  CurrentScratchFolder dir;
  std::string text;
  for (int c = 1; c <= 20; ++c) text += "s" + std::to_string(c) + "\t";
  text += "note\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 1; c <= 20; ++c) text += (c == 5 && r == 1 ? "NA" : std::to_string(c + r)) + "\t";
    text += "n" + std::to_string(r) + "\n";
  }
  WriteFile("W.TXT", text);
  TestSystem t("\nY\nW.TXT\nY\n  N\n  N\n");
  t.Run(RunMeansd);
  Rows names;
  for (int s = 1; s <= 20; ++s) {
    names.push_back("SAMPLE " + std::to_string(s) + " = s" + std::to_string(s));
  }
  Rows first = {"W.TXT", "READ AS A TABLE, TAB-SEPARATED",
                "COLUMN 21 (note) IS SKIPPED: IT HOLDS TEXT.", "1 MISSING VALUE LEFT OUT.",
                "INPUT COMPLETED              20  SAMPLES  TOTAL N =  59"};
  first.insert(first.end(), names.begin(), names.begin() + 18);
  std::vector<Rows> waits;
  for (const Rows& rows : t.keyboard.snapshots()) {
    if (rows[23] == kSpaceBar) waits.push_back(Top(rows, 24));
  }
  ASSERT_EQ(waits.size(), 2u) << t.Transcript();
  EXPECT_EQ(waits[0], AboveSpaceBar(first));
  EXPECT_EQ(waits[1], AboveSpaceBar({names[18], names[19]}));
}

// INTRVL's load screen too: a survey's sheet of many columns of text beside
// the two of numbers names every one it skips, and its count of intervals
// comes on the next screen rather than push the file's name away.
TEST(TableLoad, IntrvlKeepsItsLoadScreenInSightOfTheFilesName) {
  CurrentScratchFolder dir;
  std::string header = "MIDPOINT\tFREQUENCY", row;
  Rows skipped;
  for (int c = 3; c <= 24; ++c) {
    header += "\tq" + std::to_string(c);
    row += "\tx";
    skipped.push_back("COLUMN " + std::to_string(c) + " (q" + std::to_string(c) +
                      ") IS SKIPPED: IT HOLDS TEXT.");
  }
  WriteFile("G.TSV", header + "\n10\t2" + row + "\n30\t5" + row + "\n20\t3" + row + "\n");
  TestSystem t(" Y\nG.TSV\n  N\n ");
  t.Run(RunIntrvl);
  std::vector<Rows> waits;
  for (const Rows& rows : t.keyboard.snapshots()) {
    if (rows[23] == kSpaceBar) waits.push_back(Top(rows, 24));
  }
  Rows first = {"G.TSV"};
  first.insert(first.end(), skipped.begin(), skipped.end());
  ASSERT_EQ(waits.size(), 2u) << t.Transcript();
  EXPECT_EQ(waits[0], AboveSpaceBar(first));
  EXPECT_EQ(waits[1], AboveSpaceBar({"G.TSV", "               3  INTERVALS"}));
}

// A sheet may hold more than the columns read of it: a table's save asks
// before it replaces one; no asks the name again. The system's own files
// are replaced as they always were.
TEST(TableLoad, ASaveAsksBeforeItReplacesATable) {
  CurrentScratchFolder dir;
  WriteFile("OUT.CSV", "SHEET\r\n1\r\n");
  WriteFile("OUT.DAT", "OLD\r\n");
  auto save = [](const std::string& keys) {
    TestSystem t(keys);
    SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
    t.sys.samples.count = 1;
    t.sys.samples.sizes = {2};
    t.sys.samples.scores = {{4, 5}};
    t.Run([](System& s) { AskSaveData(s); });
    return t.Transcript();
  };
  const std::string declined = save("Y\nout.csv\nmaybe\nN\nNEW.CSV\n ");
  EXPECT_EQ(RowsFrom(declined, "? out.csv", 7),
            (Rows{"? out.csv", "THE FILE out.csv EXISTS. REPLACE IT?  ? maybe", "PLEASE ANSWER Y OR N",
                  "THE FILE out.csv EXISTS. REPLACE IT?  ? N",
                  "ENTER DRIVE (A: OR B:) FILENAME AND EXTENSION",
                  "  (UP TO 8 LETTERS    DECIMAL    3 LETTERS)", "  EXAMPLE    B:ABCDEFGH.DAT"}))
      << declined;
  EXPECT_EQ(ReadFile("OUT.CSV"), "SHEET\r\n1\r\n");
  EXPECT_EQ(ReadFile("NEW.CSV"), "SAMPLE 1\r\n4\r\n5\r\n");
  save("Y\nOUT.CSV\nY\n ");
  EXPECT_EQ(ReadFile("OUT.CSV"), "SAMPLE 1\r\n4\r\n5\r\n");
  const std::string own = save("Y\nOUT.DAT\nTITLE\n ");
  EXPECT_EQ(own.find("EXISTS"), std::string::npos) << own;
  EXPECT_EQ(ReadFile("OUT.DAT"), "TITLE\r\n 1 \r\n 2 \r\n 4 \r\n 5 \r\n");
}

TEST(TableLoad, IntrvlSavesATableThatGivesTheSameReportLoaded) {
  CurrentScratchFolder dir;
  // The pair 0,0 ends the typed list and is not saved. The two spaces at the end are for the
  // pauses after the save and after the report.
  TestSystem typed(" N\n10,2\n20,3\n30,5\n0,0\nN\nY\ng.csv\n  ");
  ASSERT_TRUE(typed.Run(RunIntrvl));
  // Typed upwards from 10, the intervals are written from 30 down.
  EXPECT_EQ(ReadFile("g.csv"), "INTERVAL,FREQUENCY\r\n30,5\r\n20,3\r\n10,2\r\n");
  TestSystem loaded(" Y\nG.CSV\n N\n ");
  ASSERT_TRUE(loaded.Run(RunIntrvl));
  ASSERT_EQ(test_support::PauseScreens(typed).size(), 2u);  // after the save, after the report
  ASSERT_EQ(test_support::PauseScreens(loaded).size(), 1u);
  // The typed run paused first after its save, so its report is screen 1, while the loaded run has
  // no save and its report is screen 0.
  EXPECT_EQ(test_support::PauseScreens(loaded)[0], test_support::PauseScreens(typed)[1]);
}

}  // namespace
}  // namespace korvale
