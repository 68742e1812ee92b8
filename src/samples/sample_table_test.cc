#include "samples/sample_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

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
  TableShape shape = JudgeTableFile(name, name);
  if (shape.first_row == FirstRow::kInDoubt) shape.first_row = in_doubt;
  return ReadTable(name, shape, capacity);
}

TableCapacity Capacity(int columns, int rows, bool same_cases = false) {
  TableCapacity capacity;
  capacity.max_columns = columns;
  capacity.max_rows = rows;
  capacity.same_cases = same_cases;
  return capacity;
}

// The fixtures a spreadsheet and a hand make, read into columns.
struct ReadCase {
  const char* what;
  const char* name;
  std::string text;
  TableColumns columns;
  uint64_t left_out = 0;
  std::vector<std::string> names = {};
  bool same_cases = false;
};

TEST(SampleTable, ReadsTheTablesSpreadsheetsWrite) {
  const std::vector<ReadCase> cases = {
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
  };
  CurrentScratchFolder dir;
  for (const ReadCase& c : cases) {
    WriteFile(c.name, c.text);
    Table read;
    try {
      read = ReadAsJudged(c.name, Capacity(5, 10, c.same_cases));
    } catch (const UnusableTable& why) {
      ADD_FAILURE() << c.what << ": refused, " << why.what;
      continue;
    }
    EXPECT_EQ(read.columns, c.columns) << c.what;
    EXPECT_EQ(read.left_out, c.left_out) << c.what;
    EXPECT_EQ(read.rows_left_out, c.same_cases) << c.what;
    EXPECT_EQ(read.names, c.names) << c.what;
  }
}

// Columns grow in blocks and are joined at the end of the file: lengths
// about a block's edge come back whole, in order, beside one another.
TEST(SampleTable, LongColumnsComeBackWholeAndInOrder) {
  CurrentScratchFolder dir;
  const std::vector<size_t> lengths = {65535, 65536, 65537, 200001};
  std::string text = "A,B,C,D\n";
  for (size_t r = 0; r < lengths.back(); ++r) {
    for (size_t c = 0; c < lengths.size(); ++c) {
      if (c > 0) text += ',';
      if (r < lengths[c]) text += std::to_string(r * 4 + c);
    }
    text += '\n';
  }
  WriteFile("L.CSV", text);
  TableColumns read = ReadAsJudged("L.CSV", Capacity(4, 1000000)).columns;
  ASSERT_EQ(read.size(), lengths.size());
  for (size_t c = 0; c < lengths.size(); ++c) {
    ASSERT_EQ(read[c].size(), lengths[c]) << c;
    for (size_t r = 0; r < lengths[c]; ++r) {
      if (read[c][r] != static_cast<Single>(r * 4 + c)) {
        ADD_FAILURE() << "column " << c << ", row " << r << ": " << read[c][r];
        break;
      }
    }
  }
}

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

struct RefusalCase {
  const char* what;
  std::string text;
  std::string line;  // the refusal; after "THE FILE T.CSV" when it names the file
  std::string more = {};
  bool same_cases = false;
};

TEST(SampleTable, RefusesWhatTheProgramCannotUse) {
  const std::vector<RefusalCase> cases = {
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
      {"more numbers than the set holds, each column within its rows",
       "1,2,3\n4,5,6\n7,8,9\n1,2,3\n5,5,5\n", " HOLDS MORE THAN 12 SCORES.",
       "12 IS THE MOST YOU CAN HAVE."},
      {"more numbers of the same cases than the set holds",
       "1,2,3\n4,5,6\n7,8,9\n1,2,3\n5,5,5\n", " HOLDS MORE THAN 12 SCORES.",
       "12 IS THE MOST YOU CAN HAVE.", true},
  };
  CurrentScratchFolder dir;
  for (const RefusalCase& c : cases) {
    WriteFile("T.CSV", c.text);
    try {
      TableCapacity capacity = Capacity(3, 6, c.same_cases);
      capacity.max_scores = 12;
      Table read = ReadAsJudged("T.CSV", capacity);
      ADD_FAILURE() << c.what << ": read " << read.columns.size() << " columns";
    } catch (const UnusableTable& why) {
      EXPECT_EQ(why.what, c.line) << c.what;
      EXPECT_EQ(why.more, c.more) << c.what;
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
    SurveyTable("T.CSV", JudgeTableFile("T.CSV", "T.CSV"));
    ADD_FAILURE() << "surveyed a row longer than the names";
  } catch (const UnusableTable& why) {
    EXPECT_EQ(why.what, "READ AS COMMA-SEPARATED: ROW 3 HOLDS 4 CELLS, THE FIRST ROW 2.");
  }
}

TEST(SampleTable, AMissingFileRaisesTheFileError) {
  CurrentScratchFolder dir;
  try {
    ReadTable("NONE.CSV", TableShape{}, Capacity(2, 2));
    ADD_FAILURE() << "read a missing file";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), kFileNotFound);
  }
}

TEST(SampleTable, WritesAHeaderRowAndShortestNumbersThatReadBackUnderTheirName) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float big = std::numeric_limits<float>::max();
  const TableColumns columns = {{3.68f, 0.1f, -0.5f, 1e20f, 1.0f / 3},
                                {},
                                {16777216.0f, -0.0f, 7.0f, tiny, big, -123456.789f}};
  const std::vector<std::string> names = {"SAMPLE 1", "A \"B\", C", "TAB\tIN"};
  struct Case {
    const char* name;
    std::string head;  // the first rows written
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
      HostFileSystem host;
      AtomicFileWriter file(c.name, host);
      WriteTable(file, SeparatorOf(c.name), names, columns);
      file.Commit();
    }
    const std::string text = ReadFile(c.name);
    EXPECT_TRUE(text.starts_with(c.head)) << c.name << "\n" << text;
    EXPECT_TRUE(text.ends_with(c.tail)) << c.name << "\n" << text;
    TableColumns back = ReadAsJudged(c.name, Capacity(3, 10)).columns;
    ASSERT_EQ(back.size(), 3u) << c.name;
    for (size_t col = 0; col < 3; ++col) {
      ASSERT_EQ(back[col].size(), columns[col].size()) << c.name << " " << col;
      for (size_t r = 0; r < columns[col].size(); ++r) {
        EXPECT_EQ(back[col][r], columns[col][r])
            << c.name << " " << col << "," << r << " " << ShortestNumber(columns[col][r]);
      }
    }
  }
}

}  // namespace
}  // namespace korvale
