/*
 * Checks how tables are judged, read, surveyed, refused and written, by putting files in a scratch
 * folder and comparing what comes back. Two lists hold the fixtures, tables that must read and
 * tables that must be refused in exact words, and ReadAsJudged takes both through the same two
 * steps, the shape first and the reading second. The last test uses both lists again, adds files
 * from disk and random tables, and reads each as it stands and with its cells quoted. Dump and
 * Outcome turn those readings into text, so a refusal is compared as strictly as numbers are. A
 * fixture added to either list is thus tested twice, unless its text has 4000 bytes or more.
 */
#include "samples/sample_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <limits>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

// The refused names are near misses: no dot before CSV, a table's ending that is not the last one,
// a letter too many, a letter too few.
TEST(SampleTable, TableNamesEndInCsvOrTsvInAnyCase) {
  for (const char* name : {"A.CSV", "b:data.csv", " X.Tsv ", "DIR/F.tsv"}) {
    EXPECT_TRUE(IsTableName(name)) << name;
  }
  for (const char* name : {"A.DAT", "CSV", "A.CSV.DAT", "A.CSVX", ".CS"}) {
    EXPECT_FALSE(IsTableName(name)) << name;
  }
}

// The table as the load dialogue reads it: its shape judged, a first row
// in doubt taken as `in_doubt` says.
Table ReadAsJudged(const std::string& name, const TableCapacity& capacity,
                   FirstRow in_doubt = FirstRow::kData) {
  // The same string serves as path and as typed name, since the scratch folder is the current one.
  // UnusableTable and RunTimeError pass through to the caller.
  TableShape shape = JudgeTableFile(name, name);
  // Only a shape in doubt is changed. A first row judged to be names or data for certain keeps
  // that judgement, whatever `in_doubt` says.
  if (shape.first_row == FirstRow::kInDoubt) shape.first_row = in_doubt;
  return ReadTable(name, shape, capacity);
}

// max_scores stays 0, so the rows alone limit the numbers until a test sets it. The words stay
// SAMPLES and CASES IN ONE SAMPLE, which the expected refusals spell out.
TableCapacity Capacity(int columns, int rows, bool same_cases = false) {
  TableCapacity capacity;
  capacity.max_columns = columns;
  capacity.max_rows = rows;
  capacity.same_cases = same_cases;
  return capacity;
}

// The fixtures a spreadsheet and a hand make, read into columns.
struct ReadCase {
  // Printed with a failure to tell which fixture it was, as many of them share one file name.
  const char* what;
  // The ending matters: it is handed to the judging of the shape as the typed name, so a .TSV
  // fixture must be named as one.
  const char* name;
  std::string text;
  // Compared with == on single values, so a fraction is written with an f (3.68f) to be the very
  // value the reader must give.
  TableColumns columns;
  // Cells for separate samples, whole rows where `same_cases` is set.
  uint64_t left_out = 0;
  std::vector<std::string> names = {};
  // Also the value expected of Table::rows_left_out, even where no row is left out.
  bool same_cases = false;
};

// Tables that must read within 5 columns and 10 data rows, the capacity their test gives. Some lie
// right at a limit: the table with row names has six columns in the file and five samples, and the
// longest cell is one digit and 4095 blanks, 4096 bytes.
std::vector<ReadCase> SpreadsheetTables() {
  // In the fixture of NA, NaN and a dot, column A lacks rows 2 and 4 and column B rows 1 and 3,
  // which makes 4 left out; B's empty last cell is its foot and is not counted. In the one with a
  // column reached late, the third column begins at row 3, so rows 1 and 2 turn out incomplete and
  // count as 2. Literals such as "\x1A" "ABC" are split because a hex escape would take the A, B
  // and C as further digits.
  return {
      {"numbers only", "T.CSV", "1,2\n3,4\n", {{1, 3}, {2, 4}}},
      {"a header row", "T.CSV", "GROUP A,GROUP B\r\n1.5,2\r\n3,4\r\n", {{1.5f, 3}, {2, 4}}, 0,
       {"GROUP A", "GROUP B"}},
      {"one text cell makes a header", "T.CSV", "1,B\n5,6\n", {{5}, {6}}, 0, {"1", "B"}},
      {"semicolons with decimal commas", "T.CSV", "X;Y\r\n3,68;-0,5\r\n1;2\r\n",
       {{3.68f, 1}, {-0.5f, 2}}, 0, {"X", "Y"}},
      {"a comma in the first line keeps commas", "T.CSV", "\"A;B\",C\n1,2\n", {{1}, {2}}, 0,
       {"A;B", "C"}},
      {"quotes, a doubled quote and a line end inside", "T.CSV",
       "\"SAY \"\"HI\"\"\",\"TWO\nLINES\"\n\"7\", \" 8 \"\n", {{7}, {8}}, 0,
       {"SAY \"HI\"", "TWO\nLINES"}},
      {"a byte order mark", "T.CSV", "\xEF\xBB\xBFSCORE\n4\n5\n", {{4, 5}}, 0, {"SCORE"}},
      {"a byte order mark before numbers", "T.CSV", "\xEF\xBB\xBF" "4\n5\n", {{4, 5}}},
      {"CR line ends and no last line end", "T.CSV", "1,2\r3,4", {{1, 3}, {2, 4}}},
      {"tabs for TSV", "T.TSV", "A\tB\n1\t2\n", {{1}, {2}}, 0, {"A", "B"}},
      {"blanks around cells", "T.CSV", " 1 , 2 \n", {{1}, {2}}},
      {"unequal columns", "T.CSV", "A,B,C\n1,2,3\n4,,6\n,,7\n", {{1, 4}, {2}, {3, 6, 7}}, 0,
       {"A", "B", "C"}},
      {"short rows are empty cells", "T.CSV", "1,2\n3\n", {{1, 3}, {2}}},
      {"an empty column between filled ones", "T.CSV", "1,,3\n", {{1}, {}, {3}}},
      {"empty columns and rows at the end", "T.CSV", "1,2,,\n3,,,\n\n,,\n", {{1, 3}, {2}}},
      {"exponents and signs", "T.CSV", "1E3,-2.5e-1,+7\n", {{1000}, {-0.25f}, {7}}},
      {"R's write.csv: quoted, the row names first", "T.CSV",
       "\"\",\"X\",\"Y\"\n\"1\",1.5,2\n\"2\",3,4\n", {{1.5f, 3}, {2, 4}}, 0, {"X", "Y"}},
      {"a pandas index, rows named by text", "T.CSV", ",X,Y\n0,1,2\nMAZDA RX4,3,\n",
       {{1, 3}, {2}}, 0, {"X", "Y"}},
      {"row names not counted among the samples held", "T.CSV", ",A,B,C,D,E\n0,1,2,3,4,5\n",
       {{1}, {2}, {3}, {4}, {5}}, 0, {"A", "B", "C", "D", "E"}},
      {"the data end at a Ctrl-Z", "T.CSV", "1\n2\n\x1A" "ABC\n", {{1, 2}}},
      {"R's write.table with tabs, the names one cell short", "T.TXT",
       "\"ctrl\"\t\"trt1\"\n\"1\"\t4.17\t4.81\n\"2\"\t5.58\t4.17\n", {{4.17f, 5.58f}, {4.81f, 4.17f}},
       0, {"ctrl", "trt1"}},
      {"a German sheet of one column", "T.CSV", "\xEF\xBB\xBFNote\r\n2,3\r\n1,7\r\n3,0\r\n",
       {{2.3f, 1.7f, 3}}, 0, {"Note"}},
      {"a TSV of decimal commas", "T.TSV", "A\tB\n4,17\t4,81\n", {{4.17f}, {4.81f}}, 0, {"A", "B"}},
      {"Excel's sep= line", "T.CSV", "sep=;\r\nA;B\r\n1,5;2\r\n", {{1.5f}, {2}}, 0, {"A", "B"}},
      {"NA, NaN, a dot and empty cells left out of their samples", "T.CSV",
       "A,B\n1,NA\n,2\n3,.\nNaN,4\n5,\n", {{1, 3, 5}, {2, 4}}, 4, {"A", "B"}},
      {"missing at the foot of a column counted, empty not", "T.CSV", "A,B\n1,2\n3,NA\n4,\n",
       {{1, 3, 4}, {2}}, 1, {"A", "B"}},
      {"an empty line within a column is a missing value", "T.CSV", "1\n\n2\n", {{1, 2}}, 1},
      {"the same cases: a row missing a value left out whole", "T.CSV",
       "X,Y\n1,2\nNA,3\n4,\n5,6\n", {{1, 5}, {2, 6}}, 2, {"X", "Y"}, true},
      {"the same cases: empty lines are no rows", "T.CSV", "X,Y\n1,2\n\n3,4\n\n", {{1, 3}, {2, 4}},
       0, {"X", "Y"}, true},
      {"the same cases: a column reached late leaves out the rows without it", "T.CSV",
       "1,2\n3,4\n5,6,7\n8,9,10\n", {{5, 8}, {6, 9}, {7, 10}}, 2, {}, true},
      {"a quoted name over three lines, the middle one without a quote", "T.CSV",
       "\"A\nMID\nB\",C\n1,2\n", {{1}, {2}}, 0, {"A\nMID\nB", "C"}},
      {"blanks before a cell, however many, are not counted", "T.CSV",
       "A,B\n" + std::string(5000, ' ') + "1," + std::string(5000, ' ') + "2\n3,4\n", {{1, 3}, {2, 4}},
       0, {"A", "B"}},
      {"a cell as long as a cell may be, its blanks counted", "T.CSV",
       "A,B\n1" + std::string(4095, ' ') + ",2\n3,4\n", {{1, 3}, {2, 4}}, 0, {"A", "B"}},
  };
}

TEST(SampleTable, ReadsTheTablesSpreadsheetsWrite) {
  CurrentScratchFolder dir;
  for (const ReadCase& c : SpreadsheetTables()) {
    WriteFile(c.name, c.text);
    // Declared outside the try block, so that the expectations below can use it after a reading
    // that was not refused.
    Table read;
    try {
      read = ReadAsJudged(c.name, Capacity(5, 10, c.same_cases));
    } catch (const UnusableTable& why) {
      ADD_FAILURE() << c.what << ": refused, " << why.what;
      // A refused fixture is reported and passed over; its expectations would only compare an
      // empty table.
      continue;
    }
    EXPECT_EQ(read.columns, c.columns) << c.what;
    EXPECT_EQ(read.left_out, c.left_out) << c.what;
    // The flag tells how `left_out` is to be understood and follows the capacity. The fixture
    // whose empty lines are no rows has it set with a count of 0.
    EXPECT_EQ(read.rows_left_out, c.same_cases) << c.what;
    EXPECT_EQ(read.names, c.names) << c.what;
  }
}

// Columns grow in blocks and are joined at the end of the file: lengths
// about a block's edge come back whole, in order, beside one another.
TEST(SampleTable, LongColumnsComeBackWholeAndInOrder) {
  CurrentScratchFolder dir;
  // One below, at and one past 65536, and a column more than three times as long. The longest must
  // stay last, because lengths.back() is the number of rows written.
  const std::vector<size_t> lengths = {65535, 65536, 65537, 200001};
  std::string text = "A,B,C,D\n";
  for (size_t r = 0; r < lengths.back(); ++r) {
    for (size_t c = 0; c < lengths.size(); ++c) {
      if (c > 0) text += ',';
      // Each cell gets a number of its own, so a block out of place or a column mixed with its
      // neighbour shows. The largest is 200000 * 4 + 3 = 800003, well below 2^24, so a single
      // holds them all exactly. Past the end of a shorter column the cell stays empty; it lies at
      // the foot and is not counted as missing.
      if (r < lengths[c]) text += std::to_string(r * 4 + c);
    }
    text += '\n';
  }
  WriteFile("L.CSV", text);
  TableColumns read = ReadAsJudged("L.CSV", Capacity(4, 1000000)).columns;
  // ASSERT and not EXPECT, here and for the lengths below: the loops index by the expected sizes
  // and would run past a shorter result.
  ASSERT_EQ(read.size(), lengths.size());
  for (size_t c = 0; c < lengths.size(); ++c) {
    ASSERT_EQ(read[c].size(), lengths[c]) << c;
    for (size_t r = 0; r < lengths[c]; ++r) {
      if (read[c][r] != static_cast<Single>(r * 4 + c)) {
        ADD_FAILURE() << "column " << c << ", row " << r << ": " << read[c][r];
        // One report a column is enough: after a lost or doubled number all later rows would
        // differ too.
        break;
      }
    }
  }
}

// The same file is read both ways: with names each column has two numbers, as data three, the year
// first. Since ReadAsJudged changes only a shape in doubt, the two results can differ only if the
// judging left this first row open.
TEST(SampleTable, AFirstRowInDoubtIsNamesOrDataAsTheUserSays) {
  CurrentScratchFolder dir;
  WriteFile("Y.CSV", "2019,2020\n12,13\n11,14\n");
  Table names = ReadAsJudged("Y.CSV", Capacity(5, 10), FirstRow::kNames);
  EXPECT_EQ(names.columns, (TableColumns{{12, 11}, {13, 14}}));
  EXPECT_EQ(names.names, (std::vector<std::string>{"2019", "2020"}));
  Table data = ReadAsJudged("Y.CSV", Capacity(5, 10), FirstRow::kData);
  EXPECT_EQ(data.columns, (TableColumns{{2019, 12, 11}, {2020, 13, 14}}));
  EXPECT_TRUE(data.names.empty());
}

// Chosen columns come in the order named, counted as the file holds
// them (the row names' column too), however far along the row they lie.
TEST(SampleTable, ChosenColumnsComeInTheOrderNamed) {
  // Two rows of 1010 cells, ten more than kMostListedColumns. A cell holds its column times ten
  // plus its row, so column 1006 must read as 10060 and 10061, and column 2 as 20 and 21.
  std::string wide;
  for (int r = 0; r < 2; ++r) {
    for (int c = 1; c <= 1010; ++c) wide += std::to_string(c * 10 + r) + (c < 1010 ? "," : "\n");
  }
  struct Case {
    const char* what;
    std::string text;
    std::vector<size_t> chosen;
    TableColumns columns;
    std::vector<std::string> names = {};
  };
  // The positions count the file's columns from 1. In the second case column 1 holds the row
  // names, so 3 is B.
  const std::vector<Case> cases = {
      {"the last before the first", "1,2,3\n4,5,6\n", {3, 1}, {{3, 6}, {1, 4}}},
      {"beside row names", ",A,B\nX,1,2\nY,3,4\n", {3}, {{2, 4}}, {"B"}},
      {"past the columns any survey lists", wide, {1006, 2}, {{10060, 10061}, {20, 21}}},
  };
  CurrentScratchFolder dir;
  for (const Case& c : cases) {
    WriteFile("C.CSV", c.text);
    // The shape goes in as judged, and a first row in doubt is then read as data. The capacity of
    // 5 columns applies to the chosen ones: the wide table has 1010 and is still read.
    const Table read = ReadTable("C.CSV", JudgeTableFile("C.CSV", "C.CSV"), Capacity(5, 10), c.chosen);
    EXPECT_EQ(read.columns, c.columns) << c.what;
    EXPECT_EQ(read.names, c.names) << c.what;
  }
}

struct RefusalCase {
  const char* what;
  std::string text;
  // A leading space is the mark that the words follow the file's name; the test derives the
  // expected `names_file` from it.
  std::string line;  // the refusal; after "THE FILE T.CSV" when it names the file
  std::string more = {};
  bool same_cases = false;
};

// Tables refused under 3 columns, 6 rows and 12 numbers in all. A fixture for one limit has to
// mind the others: five rows of three are 15 numbers but within the rows, so they meet the limit
// of 12 alone. The seven complete rows of two pass both the 6 rows and the 12 numbers, and the
// refusal must name the rows.
std::vector<RefusalCase> UnusableTables() {
  // Rows are counted as the file holds them, the row of names being row 1, so the X under five
  // rows of numbers stands in row 7. A row too wide is counted to its last filled cell: 3,4,5,6
  // and an empty cell are 4 cells. The length of a cell turns at 4096 bytes: that many digits are
  // still a number, though too large to keep, and one byte more is no number at all, even if the
  // extra bytes are blanks.
  return {
      {"text below the header", "A,B\n1,2\n3,4\n5,6\n7,8\n9,10\n11,X\n",
       "READ AS COMMA-SEPARATED: ROW 7, COLUMN 2 IS NOT A NUMBER."},
      {"a number with junk", "1\n12ABC\n", "READ AS COMMA-SEPARATED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"the system's own exponents", "A\n1e\n", "READ AS COMMA-SEPARATED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"a thousands separator", "A;B\n1.234;2\n",
       "READ AS SEMICOLON-SEPARATED, DECIMAL COMMA: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"a quoted thousands separator", "A,B\n\"1,234\",2\n",
       "READ AS COMMA-SEPARATED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"a row with more cells than the names", "A,B\n1,2\n3,4,5\n",
       "READ AS COMMA-SEPARATED: ROW 3 HOLDS 3 CELLS, THE FIRST ROW 2."},
      {"a row of cells past the names, counted to its last value", "A,B\n1,2\n3,4,5,6,\n",
       "READ AS COMMA-SEPARATED: ROW 3 HOLDS 4 CELLS, THE FIRST ROW 2."},
      {"one name over rows that are no single column", "Note\n2,3;4\n",
       "READ AS COMMA-SEPARATED: ROW 2 HOLDS 2 CELLS, THE FIRST ROW 1."},
      {"a number beyond single range", "1\n1E39\n",
       "FILE NOT USED: ROW 2, COLUMN 1 HOLDS A NUMBER TOO LARGE TO KEEP."},
      {"more columns than held", "1,2,3,4\n", " HOLDS MORE THAN 3 SAMPLES.",
       "3 IS THE MOST YOU CAN HAVE."},
      {"more columns in the first row only", "1,2,3,4\n5\n", " HOLDS MORE THAN 3 SAMPLES.",
       "3 IS THE MOST YOU CAN HAVE."},
      {"more rows than held", "H\n1\n2\n3\n4\n5\n6\n7\n",
       " HOLDS MORE THAN 6 CASES IN ONE SAMPLE.", "6 IS THE MOST YOU CAN HAVE."},
      {"more complete rows than held", "X,Y\n1,2\n3,4\n5,6\n7,8\n9,1\n2,3\n4,5\n",
       " HOLDS MORE THAN 6 CASES IN ONE SAMPLE.", "6 IS THE MOST YOU CAN HAVE.", true},
      {"beside row names, columns counted as in the file", ",A,B\nX,1,2\nY,3,Z\n",
       "READ AS COMMA-SEPARATED: ROW 3, COLUMN 3 IS NOT A NUMBER."},
      {"a header alone", "A,B\r\n", "FILE NOT USED: IT HOLDS NO NUMBERS."},
      {"an empty file", "", "FILE NOT USED: IT HOLDS NO NUMBERS."},
      {"only missing values", "A,B\nNA,\n", "FILE NOT USED: IT HOLDS NO NUMBERS.", {}, true},
      {"the same cases, no row complete", "X,Y\n1,\n,2\n",
       "FILE NOT USED: NO ROW HOLDS A VALUE IN EVERY COLUMN.", {}, true},
      {"a cell longer than any number", "1\n\"" + std::string(100000, '1') + "\"\n",
       "READ AS COMMA-SEPARATED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"a number as long as a cell may be", "A,B\n" + std::string(4096, '1') + ",2\n",
       "FILE NOT USED: ROW 2, COLUMN 1 HOLDS A NUMBER TOO LARGE TO KEEP."},
      {"a cell a byte longer", "A,B\n" + std::string(4097, '1') + ",2\n",
       "READ AS COMMA-SEPARATED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"a cell a byte longer by its blanks", "A,B\n3,4\n1" + std::string(4096, ' ') + ",2\n",
       "READ AS COMMA-SEPARATED: ROW 3, COLUMN 1 IS NOT A NUMBER."},
      {"more numbers than the set holds, each column within its rows",
       "1,2,3\n4,5,6\n7,8,9\n1,2,3\n5,5,5\n", " HOLDS MORE THAN 12 SCORES.",
       "12 IS THE MOST YOU CAN HAVE."},
      {"more numbers of the same cases than the set holds",
       "1,2,3\n4,5,6\n7,8,9\n1,2,3\n5,5,5\n", " HOLDS MORE THAN 12 SCORES.",
       "12 IS THE MOST YOU CAN HAVE.", true},
  };
}

TEST(SampleTable, RefusesWhatTheProgramCannotUse) {
  CurrentScratchFolder dir;
  for (const RefusalCase& c : UnusableTables()) {
    WriteFile("T.CSV", c.text);
    try {
      TableCapacity capacity = Capacity(3, 6, c.same_cases);
      // Below the 3 times 6 = 18 numbers that columns and rows would allow, so that this limit can
      // be reached by itself.
      capacity.max_scores = 12;
      Table read = ReadAsJudged("T.CSV", capacity);
      // Reached only when nothing was thrown: a table read that should have been refused. The
      // case's label tells which.
      ADD_FAILURE() << c.what << ": read " << read.columns.size() << " columns";
    } catch (const UnusableTable& why) {
      EXPECT_EQ(why.what, c.line) << c.what;
      EXPECT_EQ(why.more, c.more) << c.what;
      // Checks that the flag agrees with the form of the words, as a caller needs it to know
      // whether to put the file's name before them.
      EXPECT_EQ(why.names_file, c.line.starts_with(" ")) << c.what;
    }
  }
}

// The survey of a table's columns (the layout question's list) refuses a
// row longer than the names with the count of its cells to its last value,
// as the load does, not with the count at the first cell past the names.
TEST(SampleTable, TheSurveyCountsALongRowToItsLastValue) {
  CurrentScratchFolder dir;
  WriteFile("T.CSV", "A,B\n1,2\n3,4,5,6,\n");
  try {
    // The result is dropped, for only the refusal matters. The third line has five cells for two
    // names; its last one is empty, hence the 4 in the words expected.
    SurveyTable("T.CSV", JudgeTableFile("T.CSV", "T.CSV"));
    ADD_FAILURE() << "surveyed a row longer than the names";
  } catch (const UnusableTable& why) {
    EXPECT_EQ(why.what, "READ AS COMMA-SEPARATED: ROW 3 HOLDS 4 CELLS, THE FIRST ROW 2.");
  }
}

TEST(SampleTable, AMissingFileRaisesTheFileError) {
  CurrentScratchFolder dir;
  try {
    // A default shape is passed instead of a judged one, because JudgeTableFile would raise the
    // error itself and ReadTable would never be reached.
    ReadTable("NONE.CSV", TableShape{}, Capacity(2, 2));
    ADD_FAILURE() << "read a missing file";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), kFileNotFound);
  }
}

TEST(SampleTable, WritesAHeaderRowAndShortestNumbersThatReadBackUnderTheirName) {
  // The smallest and the largest positive single: the ends of the range, where a text one digit
  // short would read back as another value or none.
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float big = std::numeric_limits<float>::max();
  // Lengths 5, 0 and 6. The empty column in the middle must survive, and it does so only because a
  // filled one stands to its right.
  const TableColumns columns = {{3.68f, 0.1f, -0.5f, 1e20f, 1.0f / 3},
                                {},
                                {16777216.0f, -0.0f, 7.0f, tiny, big, -123456.789f}};
  // The second name holds a quote and a comma and the third a tab. Both are expected in quotes in
  // either kind of file, with the inner quotes doubled.
  const std::vector<std::string> names = {"SAMPLE 1", "A \"B\", C", "TAB\tIN"};
  struct Case {
    const char* name;
    // The row of names and two rows of numbers. The -0.0 in the third column is expected to be
    // written as 0.
    std::string head;  // the first rows written
    // The sixth case, where only the third column still has a number. The single nearest
    // -123456.789 needs just -123456.79 to read back the same.
    std::string tail;  // the last row
  };
  const std::vector<Case> cases = {
      {"OUT.CSV", "SAMPLE 1,\"A \"\"B\"\", C\",\"TAB\tIN\"\r\n3.68,,16777216\r\n0.1,,0\r\n",
       "\r\n,,-123456.79\r\n"},
      {"out.tsv", "SAMPLE 1\t\"A \"\"B\"\", C\"\t\"TAB\tIN\"\r\n3.68\t\t16777216\r\n0.1\t\t0\r\n",
       "\r\n\t\t-123456.79\r\n"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    {
      // The writer and its file system live in a block of their own, so both are gone before the
      // file is read back. Commit comes after the whole table is written.
      HostFileSystem host;
      AtomicFileWriter file(c.name, host);
      WriteTable(file, SeparatorOf(c.name), names, columns);
      file.Commit();
    }
    const std::string text = ReadFile(c.name);
    // Only the beginning and the end are compared as text. The rows between, with the smallest and
    // largest values, are checked by reading them back.
    EXPECT_TRUE(text.starts_with(c.head)) << c.name << "\n" << text;
    EXPECT_TRUE(text.ends_with(c.tail)) << c.name << "\n" << text;
    TableColumns back = ReadAsJudged(c.name, Capacity(3, 10)).columns;
    ASSERT_EQ(back.size(), 3u) << c.name;
    for (size_t col = 0; col < 3; ++col) {
      ASSERT_EQ(back[col].size(), columns[col].size()) << c.name << " " << col;
      for (size_t r = 0; r < columns[col].size(); ++r) {
        // Equality of singles, not closeness: the text must give the same value again. The -0.0
        // passes although it was written as 0, since the two compare equal.
        EXPECT_EQ(back[col][r], columns[col][r])
            << c.name << " " << col << "," << r << " " << ShortestNumber(columns[col][r]);
      }
    }
  }
}

// ------------------------------------------------ quoted and unquoted alike

// The text with every cell of its rows quoted, blanks left outside the
// quotes ("  1 ," becomes '  "1" ,'): read so, every row goes through the
// full RFC 4180 reading, which a quoted cell needs. Kept as they are: a
// line with no cell (empty or blanks alone), a line that holds quotes
// already or lies within a quoted cell, Excel's sep= line, and all after
// a Ctrl-Z.
std::string EveryCellQuoted(std::string_view text, char separator) {
  std::string out;
  // The byte order mark is copied first and kept out of the first cell, since it counts as one
  // only at the very start of the file.
  if (text.starts_with("\xEF\xBB\xBF")) {
    out = text.substr(0, 3);
    text.remove_prefix(3);
  }
  // Whether the line about to be read begins inside a quoted cell that an earlier line opened.
  bool in_quotes = false;
  bool first_line = true;
  while (!text.empty()) {
    if (text.front() == '\x1A') break;
    // The line ends at a CR, an LF or a Ctrl-Z; without any of them find_first_of gives npos, and
    // min makes that the end of the text.
    size_t end = std::min(text.find_first_of("\r\n\x1A"), text.size());
    const std::string_view line = text.substr(0, end);
    size_t after = end;
    // Steps over the line end, CR LF as one. A Ctrl-Z is not stepped over, so the loop meets it at
    // the front of the text and stops there.
    if (after < text.size() && text[after] != '\x1A') {
      after += text[after] == '\r' && after + 1 < text.size() && text[after + 1] == '\n' ? 2 : 1;
    }
    const std::string_view line_end = text.substr(end, after - end);
    const bool quotes = line.find('"') != std::string_view::npos;
    const bool sep_line = first_line && line.size() == 5 && (line.starts_with("sep=") || line.starts_with("SEP="));
    if (in_quotes || quotes || sep_line || line.find_first_not_of(' ') == std::string_view::npos) {
      out += line;
      // An odd number of quotes opens or closes a cell across the line end; a doubled quote adds
      // two and changes nothing. For a cell 3 broken over two lines, the line "3 sets the flag and
      // the line ",4 clears it. A line between without quotes is copied and leaves it set.
      in_quotes = in_quotes != (std::count(line.begin(), line.end(), '"') % 2 == 1);
    } else {
      size_t at = 0;
      for (;;) {
        // The last cell has no separator after it; cut is then the line's length, which ends the
        // loop below. A line ending in a separator still gets its last, empty cell, so the number
        // of cells stays the same.
        const size_t cut = std::min(line.find(separator, at), line.size());
        const std::string_view cell = line.substr(at, cut - at);
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        if (first == std::string_view::npos) {
          // A blank cell keeps its blanks and gets an empty pair of quotes after them, so it is
          // still a cell without a value.
          out += std::string(cell) + "\"\"";
        } else {
          // Only spaces are moved outside the quotes. A tab within a cell is part of its text and
          // stays inside.
          out += std::string(cell.substr(0, first)) + '"' +
                 std::string(cell.substr(first, last + 1 - first)) + '"' +
                 std::string(cell.substr(last + 1));
        }
        if (cut == line.size()) break;
        out += separator;
        at = cut + 1;
      }
    }
    out += line_end;
    text.remove_prefix(after);
    first_line = false;
  }
  // What is left is the Ctrl-Z and all after it, or nothing.
  out += text;
  return out;
}

// Every member of Table is written out, for a member missing here would not be compared at all. A
// new one belongs here too.
std::string Dump(const Table& table) {
  std::string out = "long " + std::to_string(table.long_form) + " left out " +
                    std::to_string(table.left_out) + (table.rows_left_out ? " rows" : "") + "\n";
  for (const std::string& name : table.names) out += "name [" + name + "]\n";
  for (size_t size : table.long_sizes) out += "size " + std::to_string(size) + "\n";
  for (size_t levels : table.levels) out += "levels " + std::to_string(levels) + "\n";
  for (const std::vector<Single>& column : table.columns) {
    out += "column of " + std::to_string(column.size()) + ":";
    // The bits of the number, not its value: 0 and -0 give different text, and no difference is
    // lost in rounding to decimals.
    for (Single x : column) out += " " + std::to_string(std::bit_cast<uint32_t>(x));
    out += "\n";
  }
  return out;
}

std::string Dump(const std::vector<SurveyedColumn>& columns) {
  std::string out;
  for (const SurveyedColumn& c : columns) {
    // `text` and `numbers` enter only as far as ColumnKind's words show them.
    out += std::to_string(c.position) + " [" + c.name + "] " + ColumnKind(c) + " " +
           std::to_string(c.values) + " " + std::to_string(c.distinct) + "\n";
  }
  return out;
}

// What a reading gives: its dump, or its refusal.
template <typename Read>
std::string Outcome(Read&& read) {
  try {
    // What `read` returns, a Table or a list of surveyed columns, picks the Dump. A refusal or an
    // error becomes text as well, so two readings that fail must fail in the same words.
    return Dump(read());
  } catch (const UnusableTable& why) {
    return "refused [" + why.what + "] [" + why.more + "] " + std::to_string(why.names_file) + "\n";
  } catch (const RunTimeError& error) {
    return "error " + std::to_string(error.code()) + "\n";
  }
}

// Positions count from 1, and 0 stands for no such column. `chosen` stays empty.
LongLayout Layout(size_t scores, size_t naming = 0, size_t second_naming = 0) {
  LongLayout layout;
  layout.scores = scores;
  layout.naming = naming;
  layout.second_naming = second_naming;
  return layout;
}

// Every reading the programs make of the table at `path`, read as `shape`
// says: separate samples, the same cases, a capacity it passes, columns
// chosen, the survey, and long tables by its columns. The columns chosen
// and the long layouts come from `columns`, the survey of the unquoted file.
std::string EveryReading(const std::string& path, const TableShape& shape,
                         const std::vector<SurveyedColumn>& columns) {
  std::string out;
  // Small enough that most drawn tables pass it, so that the refusals for too many columns, rows
  // or numbers are compared as well.
  TableCapacity narrow = Capacity(3, 6);
  narrow.max_scores = 12;
  TableCapacity narrow_cases = narrow;
  narrow_cases.same_cases = true;
  for (const TableCapacity& capacity :
       {Capacity(20, 1000000), Capacity(20, 1000000, true), narrow, narrow_cases}) {
    out += "read\n" + Outcome([&] { return ReadTable(path, shape, capacity); });
  }
  out += "survey\n" + Outcome([&] { return SurveyTable(path, shape); });
  out += "first rows\n" + Outcome([&] { return SurveyTable(path, shape, kJudgedRows); });
  std::vector<size_t> scores;
  for (const SurveyedColumn& column : columns) {
    // Inserting at the front turns the order round: number columns 1, 2 and 3 become 3, 2, 1. The
    // chosen columns are thus asked for against the order of the file.
    if (!column.text && column.values > 0) scores.insert(scores.begin(), column.position);
  }
  // Empty when no column holds numbers alone, or when the survey of the unquoted file was refused
  // and gave no columns.
  if (!scores.empty()) {
    out += "chosen\n" + Outcome([&] { return ReadTable(path, shape, Capacity(20, 1000000, true), scores); });
    out += "one column\n" + Outcome([&] {
      return ReadLongTable(path, shape, Capacity(20, 1000000), Layout(scores.front()));
    });
  }
  size_t layouts = 0;
  for (const size_t score : scores) {
    for (const SurveyedColumn& naming : columns) {
      // At most four layouts a table, to bound the time for wide ones. With scores 3 and 2 among
      // three columns these are 3 by 1, 3 by 2, 2 by 1 and 2 by 3. The order of the two tests
      // matters: a column paired with itself is passed by before it is counted.
      if (naming.position == score || ++layouts > 4) continue;
      out += "long " + std::to_string(score) + " by " + std::to_string(naming.position) + "\n";
      out += Outcome([&] {
        return ReadLongTable(path, shape, Capacity(20, 1000000), Layout(score, naming.position));
      });
      for (const SurveyedColumn& second : columns) {
        if (second.position == score || second.position == naming.position) continue;
        out += "by " + std::to_string(second.position) + "\n";
        out += Outcome([&] {
          return ReadLongTable(path, shape, Capacity(20, 1000000),
                               Layout(score, naming.position, second.position));
        });
        // One second naming column for each pair is enough: the first that is neither the scores
        // nor the first naming column.
        break;
      }
    }
  }
  return out;
}

// The first line where two dumps differ, with the line of each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t line = 1, at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) line += a[at++] == '\n';
  // The last line end before the difference. The search starts one character earlier, so that a
  // difference at a line end is shown with the line it closes.
  const size_t start = a.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t from = start == std::string::npos ? 0 : start + 1;
  // `from` lies in the part both dumps share, so it is a valid start in each. Lines are cut to 200
  // characters, as a dumped column is one line however long it is.
  return "line " + std::to_string(line) + ":\n  unquoted: " + a.substr(from, a.find('\n', from) - from).substr(0, 200) +
         "\n  quoted:   " + b.substr(from, b.find('\n', from) - from).substr(0, 200);
}

// A table drawn at random: cells of every kind a sheet writes, blanks,
// line ends of one kind, and now and then a row too wide or too short.
struct TableDraw {
  // `rows` counts the rows below the header, and `columns` leaves out the row names.
  size_t rows;
  size_t columns;
  // A semicolon also makes DrawnTable write its numbers with decimal commas.
  char separator = ',';
  std::string line_end = "\n";
  bool header = true;
  bool row_names = false;
  bool text = false;  // text cells among the numbers
  bool ragged = false;  // rows too wide or too short
  std::string head = {};  // before the rows: a byte order mark, a sep= line
  std::string foot = {};  // after them
};

// The generator is shared by all draws and moves on with each, so a change to one draw, or to the
// number of random() calls here, changes the tables drawn after it.
std::string DrawnTable(const TableDraw& draw, std::mt19937& random) {
  // Among them are spellings apart from plain decimals: leading zeros, a bare point at either end,
  // blanks, exponents, and 16777217, which is 2^24 + 1 and has no exact single.
  static const std::vector<std::string> numbers = {
      "1",     "-2.5",       "+3.25", "0.1",    "12345678", "16777217", "1e3",  "-2.5E-1",
      " 7 ",   "  8.125   ", "007",   ".5",     "5.",       "-0",       "99.999", "123456.789",
      "0.0000001"};
  static const std::vector<std::string> missing = {"", "  ", "NA", "NaN", "."};
  // The first two serve as values of a naming column. Unquoted in a table separated by commas,
  // "1,5" becomes two cells and makes its row one too wide.
  static const std::vector<std::string> texts = {"ctrl", "trt 1", " B ", "x\ty", "1,5", "1.2.3"};
  // A sheet that separates by semicolons writes decimal commas.
  auto marked = [&](std::string number) {
    if (draw.separator == ';') std::replace(number.begin(), number.end(), '.', ',');
    return number;
  };
  std::string out = draw.head;
  if (draw.header) {
    // The column of row names has no name of its own, so the header begins with an empty cell.
    if (draw.row_names) out += draw.separator;
    for (size_t c = 0; c < draw.columns; ++c) {
      if (c > 0) out += draw.separator;
      out += (c % 3 == 2 ? " V" : "V") + std::to_string(c + 1);
    }
    out += draw.line_end;
  }
  for (size_t r = 0; r < draw.rows; ++r) {
    size_t width = draw.columns;
    // About one row in 97, with 0 to columns + 2 cells: for three columns, anything from none to
    // five.
    if (draw.ragged && random() % 97 == 0) width = random() % (draw.columns + 3);
    if (random() % 211 == 0) width = 0;  // an empty line
    // No row name where the width is 0, or the line would not be empty.
    if (draw.row_names && width > 0) out += "R" + std::to_string(r) + draw.separator;
    for (size_t c = 0; c < width; ++c) {
      if (c > 0) out += draw.separator;
      // Of a hundred cells about 8 are without a value, 11 or 12 come from the list of spellings,
      // and the rest are formatted below. Where text is drawn, one in a hundred is text, and the
      // first column names samples.
      const unsigned pick = random() % 100;
      if (draw.text && c == 0) {
        out += texts[random() % 2];  // a naming column
      } else if (pick < 8) {
        out += missing[random() % missing.size()];
      } else if (draw.text && pick < 9) {
        out += texts[random() % texts.size()];
      } else if (pick < 20) {
        out += marked(numbers[random() % numbers.size()]);
      } else {
        char cell[32];
        // Numbers from -1000 to 999.999 with none to three decimals, at most nine characters. The
        // cast to double comes before the subtraction, which would wrap around in unsigned
        // arithmetic.
        std::snprintf(cell, sizeof cell, "%.*f", static_cast<int>(random() % 4),
                      (static_cast<double>(random() % 2000000) - 1000000) / 1000);
        out += marked(cell);
      }
    }
    out += draw.line_end;
  }
  return out + draw.foot;
}

// The reading of an unquoted row is the reading RFC 4180 gives it: a
// table and the same table with every cell quoted give the same columns,
// names, cells left out, surveys and refusals, however the programs read
// it. The tables: the fixtures of these tests and of R, and tables drawn
// at random, some past the reader's buffer in rows or in one row's length.
TEST(SampleTable, AnUnquotedRowReadsAsItsQuotedCopy) {
  struct Fixture {
    std::string name;
    std::string text;
  };
  std::vector<Fixture> fixtures;
  // Near the longest cell the two differ by libcsv's own count: the
  // closing quote of a quoted cell takes a byte of its buffer. Those
  // tables are pinned by their readings above.
  for (const ReadCase& c : SpreadsheetTables()) {
    // Keeps out the fixtures built around the 4096 byte limit.
    if (c.text.size() < 4000) fixtures.push_back({c.name, c.text});
  }
  for (const RefusalCase& c : UnusableTables()) {
    if (c.text.size() < 4000) fixtures.push_back({"T.CSV", c.text});
  }
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KORVALE_SOURCE_DIR) + "/testdata/r")) {
    const std::string name = entry.path().filename().string();
    // Only the ending of the name is used later, to tell a table separated by tabs from the
    // others.
    fixtures.push_back({name.ends_with(".tsv") ? "T.TSV" : "T.CSV", ReadFile(entry.path().string())});
  }
  // The hand-made tables aim at quoted cells that run over line ends, where a middle line may look
  // like a row of its own (3,4 in the second one), at cells far past the longest allowed, and at a
  // number beyond single range.
  fixtures.push_back({"T.CSV", "\"A\nmiddle\nB\",C\n1,2\n\"3\n\",4\n5,6\n"});
  fixtures.push_back({"T.CSV", "A,B\n1,\"2\n3,4\n5\",6\n7,8\n"});
  fixtures.push_back({"T.CSV", "A,B\n" + std::string(5000, '1') + ",2\n"});
  fixtures.push_back({"T.CSV", "A,B\n5" + std::string(5000, ' ') + ",2\n"});
  fixtures.push_back({"T.CSV", "A,B\n1," + std::string(5000, ' ') + "\n3,4\n"});
  fixtures.push_back({"T.CSV", "A,B\n1,2\n1E39,4\n"});
  // A fixed seed, so that a failing table can be drawn again by running the test once more.
  std::mt19937 random(34);
  // The values follow the order of TableDraw's members. After its Ctrl-Z one draw has a row of six
  // cells and a lone quote, which would show in the outcome if anything past the mark were read.
  const std::vector<TableDraw> draws = {
      {200, 3},
      {200, 3, ',', "\r\n", true, true},
      {200, 4, ';', "\r", true, false, false, true},
      {200, 4, '\t', "\n", false, false, false, true},
      {300, 3, ',', "\n", true, false, true},
      {300, 2, ';', "\r\n", true, true, true, true},
      {100, 3, ',', "\r\n", true, false, false, false, "\xEF\xBB\xBF"},
      {100, 3, ';', "\r\n", true, false, false, false, "sep=;\r\n"},
      {100, 3, ',', "\n", true, false, false, true, {}, "\x1A" "1,2,3,4,5,6\n\"\n"},
      {40000, 3, ',', "\r\n"},
      {30000, 5, ',', "\r", true, true, false, true},
      {3, 30000, ',', "\r\n"},
      {4, 40000, '\t', "\n", false},
  };
  for (const TableDraw& draw : draws) {
    fixtures.push_back({draw.separator == '\t' ? "T.TSV" : "T.CSV", DrawnTable(draw, random)});
  }
  CurrentScratchFolder dir;
  for (size_t f = 0; f < fixtures.size(); ++f) {
    const Fixture& fixture = fixtures[f];
    // Dropping the T leaves the ending, so T.TSV becomes PLAIN.TSV and QUOTED.TSV and both are
    // read under the same kind of name.
    const std::string plain = "PLAIN" + fixture.name.substr(1);
    const std::string quoted = "QUOTED" + fixture.name.substr(1);
    WriteFile(plain, fixture.text);
    // Judged once, on the unquoted file, and used for both, so that the comparison is of the
    // reading alone. The separator found here is also what EveryCellQuoted cuts by.
    TableShape shape = JudgeTableFile(plain, plain);
    WriteFile(quoted, EveryCellQuoted(fixture.text, shape.separator));
    std::vector<FirstRow> firsts = {shape.first_row};
    // A first row in doubt is tried both ways, as a user could answer either.
    if (shape.first_row == FirstRow::kInDoubt) firsts = {FirstRow::kData, FirstRow::kNames};
    for (const FirstRow first : firsts) {
      shape.first_row = first;
      std::vector<SurveyedColumn> columns;
      try {
        // If the survey is refused, `columns` stays empty: the chosen and long readings are
        // skipped, while the plain readings and the surveys are still compared, refusals included.
        columns = SurveyTable(plain, shape);
      } catch (const UnusableTable&) {
      }
      const std::string unquoted_reading = EveryReading(plain, shape, columns);
      const std::string quoted_reading = EveryReading(quoted, shape, columns);
      // EXPECT_TRUE on the comparison, not EXPECT_EQ, which would print both dumps whole. The
      // message is built only on failure and shows just the first line that differs.
      EXPECT_TRUE(unquoted_reading == quoted_reading)
          << "table " << f << " (" << fixture.text.substr(0, 60) << "...), "
          << FirstDifference(unquoted_reading, quoted_reading);
    }
  }
}

}  // namespace
}  // namespace korvale
