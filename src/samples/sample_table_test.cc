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

// The fixtures a spreadsheet and a hand make, read into columns.
struct ReadCase {
  const char* what;
  const char* name;
  std::string text;
  TableColumns columns;
};

TEST(SampleTable, ReadsTheTablesSpreadsheetsWrite) {
  const std::vector<ReadCase> cases = {
      {"numbers only", "T.CSV", "1,2\n3,4\n", {{1, 3}, {2, 4}}},
      {"a header row", "T.CSV", "GROUP A,GROUP B\r\n1.5,2\r\n3,4\r\n", {{1.5f, 3}, {2, 4}}},
      {"one text cell makes a header", "T.CSV", "1,B\n5,6\n", {{5}, {6}}},
      {"semicolons with decimal commas", "T.CSV", "X;Y\r\n3,68;-0,5\r\n1;2\r\n",
       {{3.68f, 1}, {-0.5f, 2}}},
      {"a comma in the first line keeps commas", "T.CSV", "\"A;B\",C\n1,2\n", {{1}, {2}}},
      {"quotes, a doubled quote and a line end inside", "T.CSV",
       "\"SAY \"\"HI\"\"\",\"TWO\nLINES\"\n\"7\", \" 8 \"\n", {{7}, {8}}},
      {"a byte order mark", "T.CSV", "\xEF\xBB\xBFSCORE\n4\n5\n", {{4, 5}}},
      {"a byte order mark before numbers", "T.CSV", "\xEF\xBB\xBF" "4\n5\n", {{4, 5}}},
      {"CR line ends and no last line end", "T.CSV", "1,2\r3,4", {{1, 3}, {2, 4}}},
      {"tabs for TSV, commas there are text", "T.TSV", "A\tB\n1\t2\n", {{1}, {2}}},
      {"blanks around cells", "T.CSV", " 1 , 2 \n", {{1}, {2}}},
      {"unequal columns", "T.CSV", "A,B,C\n1,2,3\n4,,6\n,,7\n", {{1, 4}, {2}, {3, 6, 7}}},
      {"short rows are empty cells", "T.CSV", "1,2\n3\n", {{1, 3}, {2}}},
      {"an empty column between filled ones", "T.CSV", "1,,3\n", {{1}, {}, {3}}},
      {"empty columns and rows at the end", "T.CSV", "1,2,,\n3,,,\n\n,,\n", {{1, 3}, {2}}},
      {"exponents and signs", "T.CSV", "1E3,-2.5e-1,+7\n", {{1000}, {-0.25f}, {7}}},
      {"R's write.csv: quoted, the row names first", "T.CSV",
       "\"\",\"X\",\"Y\"\n\"1\",1.5,2\n\"2\",3,4\n", {{1.5f, 3}, {2, 4}}},
      {"a pandas index, rows named by text", "T.CSV", ",X,Y\n0,1,2\nMAZDA RX4,3,\n",
       {{1, 3}, {2}}},
      {"row names not counted among the samples held", "T.CSV", ",A,B,C,D,E\n0,1,2,3,4,5\n",
       {{1}, {2}, {3}, {4}, {5}}},
      {"the data end at a Ctrl-Z", "T.CSV", "1\n2\n\x1A" "ABC\n", {{1, 2}}},
  };
  CurrentScratchFolder dir;
  TableShape shape;
  shape.max_columns = 5;
  shape.max_rows = 10;
  for (const ReadCase& c : cases) {
    WriteFile(c.name, c.text);
    TableColumns read;
    try {
      read = ReadTable(c.name, c.name, shape);
    } catch (const UnusableTable& why) {
      ADD_FAILURE() << c.what << ": refused, " << why.what;
      continue;
    }
    EXPECT_EQ(read, c.columns) << c.what;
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
  TableShape shape;
  shape.max_columns = 4;
  shape.max_rows = 1000000;
  TableColumns read = ReadTable("L.CSV", "L.CSV", shape);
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

struct RefusalCase {
  const char* what;
  std::string text;
  std::string line;  // the refusal; after "THE FILE T.CSV" when it names the file
  std::string more = {};
};

TEST(SampleTable, RefusesWhatTheProgramCannotUse) {
  const std::vector<RefusalCase> cases = {
      {"text below the header", "A,B\n1,2\n3,4\n5,6\n7,8\n9,10\n11,X\n",
       "FILE NOT USED: ROW 7, COLUMN 2 IS NOT A NUMBER."},
      {"a number with junk", "1\n12ABC\n", "FILE NOT USED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"a quoted comma", "1\n\"1,5\"\n", "FILE NOT USED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"an empty cell above a filled one", "A,B\n1,2\n,3\n4,5\n",
       "FILE NOT USED: ROW 3, COLUMN 1 IS EMPTY, WITH A NUMBER BELOW IT."},
      {"an empty line above numbers", "1\n\n2\n",
       "FILE NOT USED: ROW 2, COLUMN 1 IS EMPTY, WITH A NUMBER BELOW IT."},
      {"a column begun below the first row", "A,B\n1,\n2,3\n",
       "FILE NOT USED: ROW 2, COLUMN 2 IS EMPTY, WITH A NUMBER BELOW IT."},
      {"a number beyond single range", "1\n1E39\n",
       "FILE NOT USED: ROW 2, COLUMN 1 HOLDS A NUMBER TOO LARGE TO KEEP."},
      {"more columns than held", "1,2,3,4\n", " HOLDS MORE THAN 3 SAMPLES.",
       "3 IS THE MOST YOU CAN HAVE."},
      {"more columns in the first row only", "1,2,3,4\n5\n", " HOLDS MORE THAN 3 SAMPLES.",
       "3 IS THE MOST YOU CAN HAVE."},
      {"more rows than held", "H\n1\n2\n3\n4\n5\n6\n7\n",
       " HOLDS MORE THAN 6 CASES IN ONE SAMPLE.", "6 IS THE MOST YOU CAN HAVE."},
      {"beside row names, columns counted as in the file", ",A,B\nX,1,2\nY,3,Z\n",
       "FILE NOT USED: ROW 3, COLUMN 3 IS NOT A NUMBER."},
      {"a header alone", "A,B\r\n", "FILE NOT USED: IT HOLDS NO NUMBERS."},
      {"an empty file", "", "FILE NOT USED: IT HOLDS NO NUMBERS."},
      {"unequal columns where pairs are needed", "1,2\n3\n",
       "FILE NOT USED: EVERY TIME MUST HOLD THE SAME NUMBER OF CASES."},
      {"a cell longer than any number", "1\n\"" + std::string(100000, '1') + "\"\n",
       "FILE NOT USED: ROW 2, COLUMN 1 IS NOT A NUMBER."},
      {"more numbers than the set holds, each column within its rows",
       "1,2,3\n4,5,6\n7,8,9\n1,2,3\n5,5,5\n", " HOLDS MORE THAN 12 SCORES.",
       "12 IS THE MOST YOU CAN HAVE."},
  };
  CurrentScratchFolder dir;
  TableShape shape;
  shape.max_columns = 3;
  shape.max_rows = 6;
  shape.max_scores = 12;
  shape.unequal_refusal = "FILE NOT USED: EVERY TIME MUST HOLD THE SAME NUMBER OF CASES.";
  for (const RefusalCase& c : cases) {
    WriteFile("T.CSV", c.text);
    try {
      TableColumns read = ReadTable("T.CSV", "T.CSV", shape);
      ADD_FAILURE() << c.what << ": read " << read.size() << " columns";
    } catch (const UnusableTable& why) {
      EXPECT_EQ(why.what, c.line) << c.what;
      EXPECT_EQ(why.more, c.more) << c.what;
      EXPECT_EQ(why.names_file, c.line.starts_with(" ")) << c.what;
    }
  }
}

TEST(SampleTable, AMissingFileRaisesTheFileError) {
  CurrentScratchFolder dir;
  TableShape shape;
  shape.max_columns = 2;
  shape.max_rows = 2;
  try {
    ReadTable("NONE.CSV", "NONE.CSV", shape);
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
      {"OUT.CSV", "SAMPLE 1,\"A \"\"B\"\", C\",TAB\tIN\r\n3.68,,16777216\r\n0.1,,0\r\n",
       "\r\n,,-123456.79\r\n"},
      {"out.tsv", "SAMPLE 1\t\"A \"\"B\"\", C\"\t\"TAB\tIN\"\r\n3.68\t\t16777216\r\n0.1\t\t0\r\n",
       "\r\n\t\t-123456.79\r\n"},
  };
  TableShape shape;
  shape.max_columns = 3;
  shape.max_rows = 10;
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
    TableColumns back = ReadTable(c.name, c.name, shape);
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
