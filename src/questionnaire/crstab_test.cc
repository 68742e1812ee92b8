#include "questionnaire/crstab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/line_reader.h"
#include "testing/mixed_records.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

using Page = std::vector<std::string>;

const std::string kSpaceBarPrompt =
    "                       <<<PRESS SPACE-BAR TO CONTINUE>>>";

/// The answers of one run, in the order they are asked; the pooling and
/// label lines only when those questions are answered Y.
struct Answers {
  std::string file = "B:SURVEY.DAT";
  std::string records = "100";
  std::string grouping = "1";
  std::string groups = "2";
  std::string pool = "N";
  std::vector<std::string> pooling;
  std::string label = "N";
  std::vector<std::string> labels;
  std::string items = "1";
  std::string first = "2";
  std::string rows = "3";
  std::string cells = "Y";

  /// The keys: the banner key, the answers, then `spaces` for the pauses.
  std::string Keys(int spaces) const {
    std::string k = " " + file + "\n" + records + "\n" + grouping + "\n" + groups + "\n" +
                    pool + "\n";
    for (const std::string& line : pooling) k += line + "\n";
    k += label + "\n";
    for (const std::string& line : labels) k += line + "\n";
    k += items + "\n" + first + "\n" + rows + "\n" + cells + "\n";
    return k + std::string(spaces, ' ');
  }
};

struct CrstabResult {
  bool returned;
  bool keys_used;
  std::vector<Page> pages;
  std::vector<Page> tables;  // the pages that hold a table
  std::vector<std::vector<std::string>> snapshots;
  std::string printed;  // the pages of the print-screen key
};

// Whether the rows follow one another somewhere in the pages (questions
// scroll, so they need not start a page).
::testing::AssertionResult HoldsRows(const std::vector<Page>& pages, const Page& rows) {
  std::string transcript;
  for (const Page& p : pages) {
    for (const std::string& row : p) transcript += row + "\n";
  }
  std::string want;
  for (const std::string& row : rows) want += row + "\n";
  if (transcript.find(want) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rows not found in:\n" << transcript;
}

CrstabResult RunWith(const std::string& keys) {
  TestSystem t(keys);
  CrstabResult r;
  r.returned = t.Run(RunCrstab);
  r.keys_used = t.keyboard.exhausted();
  r.pages = SplitPages(t.Transcript());
  for (const Page& p : r.pages) {
    if (p.size() > 3 && p[3].rfind("CROSS-TABULATION OF ITEM", 0) == 0) r.tables.push_back(p);
  }
  r.snapshots = t.keyboard.snapshots();
  r.printed = t.keyboard.printed();
  return r;
}

/// A page of the table rows given, then empty rows to the pause on row 24.
Page TablePage(const Page& rows) {
  Page page = {"", "", ""};
  page.insert(page.end(), rows.begin(), rows.end());
  page.resize(23, "");
  page.push_back(kPausePrompt);
  return page;
}

// Eight records: five included; a blank or a "0" at the grouping position,
// and an item position beyond the end of the line, are left out.
const char kSurvey[] = "11\r\n12\r\n21\r\n22\r\n13\r\n 1\r\n0\r\n3\r\n";

TEST(Crstab, WholeRunQuestionsAndTable) {
  CurrentScratchFolder dir;
  WriteFile("survey.dat", kSurvey);
  CrstabResult r = RunWith(Answers{}.Keys(1));
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.keys_used);  // one pause after the one table, none at the end
  ASSERT_EQ(r.pages.size(), 3u);  // title and banner, questions, table
  EXPECT_EQ(r.pages[0][10], "                          CROSS TABULATION PROGRAM");
  EXPECT_EQ(r.pages[1], (Page{
                            "ENTER DRIVE: NAME OF DATA FILE AND EXTENSION",
                            "? B:SURVEY.DAT",
                            "",
                            "HOW MANY RECORDS ARE TO BE TABULATED? 100",
                            "ENTER THE POSITION ON THE FILE RECORD",
                            "     OF THE ITEM USED TO FORM GROUPS  1",
                            "HOW MANY GROUPS (COLUMNS) ARE THERE?  2",
                            "DO YOU WANT TO POOL GROUPS?           N",
                            "DO YOU WANT TO LABEL YOUR COLUMNS?    N",
                            "ENTER THE NUMBER OF ITEMS TO BE TABULATED1",
                            "ENTER THE POSITION ON THE FILE RECORD",
                            "        OF THE FIRST ITEM TO BE TABULATED2",
                            "ENTER THE MAXIMUM NUMBER OF ROWS",
                            "           IN THE CROSS-TABULATION TABLES3",
                            "DO YOU WANT CELL FREQUENCIES PRINTED?    Y",
                        }));
  // E = 3 x 2 / 5 = 1.2 for (1, 1) and so on: contributions .033, .05,
  // .033, .05, .267 and .4 make .833.
  EXPECT_EQ(r.pages[2], TablePage({
                            "CROSS-TABULATION OF ITEM IN POSITION  2 WITH POSITION  1",
                            "",
                            "GROUPS         1             2",
                            "",
                            "CODE  1        1             1",
                            "  PERCENT      33            50",
                            "  CHI SQ.      0             0",
                            "CODE  2        1             1",
                            "  PERCENT      33            50",
                            "  CHI SQ.      0             0",
                            "CODE  3        1             0",
                            "  PERCENT      33            0",
                            "  CHI SQ.      0             0",
                            "TOTALS         3             2",
                            "",
                            "TOTAL CASES INCLUDED =  5",
                            "TOTAL CASES DELETED  =  3",
                            "",
                            "TOTAL CHI SQUARE     =  .8333333134651184",
                        }));
}

// Which records count where: a blank, a "0" or a letter at either position
// is left out; an item code above R or a group code of no group is neither
// included nor left out.
TEST(Crstab, IncludedLeftOutAndDroppedCases) {
  struct Case {
    const char* what;
    std::string records;
    std::string included;
    std::string deleted;
  } cases[] = {
      {"blank, 0 and a letter at the grouping position", " 1\r\n01\r\nA1\r\n11\r\n", " 1", " 3"},
      {"blank, 0 and a letter at the item position", "1 \r\n10\r\n1A\r\n11\r\n", " 1", " 3"},
      {"a short line and an empty line", "1\r\n\r\n11\r\n", " 1", " 2"},
      {"item code 4 above R = 3", "14\r\n11\r\n", " 1", " 0"},
      {"group code 7 of no group with G = 2", "71\r\n11\r\n", " 1", " 0"},
      {"a last line without a line end", "11\r\n21", " 2", " 0"},
      {"a Ctrl-Z ends the data", "11\r\n\x1a" "21\r\n", " 1", " 0"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("SURVEY.DAT", c.records);
    CrstabResult r = RunWith(Answers{}.Keys(1));
    ASSERT_EQ(r.tables.size(), 1u) << c.what;
    EXPECT_EQ(r.tables[0][18], "TOTAL CASES INCLUDED = " + c.included) << c.what;
    EXPECT_EQ(r.tables[0][19], "TOTAL CASES DELETED  = " + c.deleted) << c.what;
  }
}

// Codes 1, 2 pooled into group 1 and 3, 4 into group 2, with labels: the
// labels line holds all nine labels, the unlabelled ones blank.
TEST(Crstab, PoolingAndLabels) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", "11\r\n21\r\n32\r\n42\r\n41\r\n52\r\n");
  Answers a;
  a.groups = "4";
  a.pool = "YES";
  a.pooling = {"2", "2", "1", "2", "2", "3", "4"};
  a.label = "Y";
  a.labels = {"LOW", "HIGH"};
  a.rows = "2";
  CrstabResult r = RunWith(a.Keys(1));
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.pages[1], (Page{
                            "ENTER DRIVE: NAME OF DATA FILE AND EXTENSION",
                            "? B:SURVEY.DAT",
                            "",
                            "HOW MANY RECORDS ARE TO BE TABULATED? 100",
                            "ENTER THE POSITION ON THE FILE RECORD",
                            "     OF THE ITEM USED TO FORM GROUPS  1",
                            "HOW MANY GROUPS (COLUMNS) ARE THERE?  4",
                            "DO YOU WANT TO POOL GROUPS?           YES",
                            "HOW MANY CATEGORIES AFTER POOLING?    2",
                            "HOW MANY CODES FOR GROUP  1 ? 2",
                            "ENTER THE NUMERIC CODES FOR GROUP          1 ? 1",
                            "? 2",
                            "HOW MANY CODES FOR GROUP  2 ? 2",
                            "ENTER THE NUMERIC CODES FOR GROUP          2 ? 3",
                            "? 4",
                            "DO YOU WANT TO LABEL YOUR COLUMNS?    Y",
                            "ENTER  2 LABELS EACH 12 CHARACTERS ON A LINE",
                            "? LOW",
                            "? HIGH",
                            "ENTER THE NUMBER OF ITEMS TO BE TABULATED1",
                            "ENTER THE POSITION ON THE FILE RECORD",
                            "        OF THE FIRST ITEM TO BE TABULATED2",
                            "ENTER THE MAXIMUM NUMBER OF ROWS",
                            "           IN THE CROSS-TABULATION TABLES2",
                            "DO YOU WANT CELL FREQUENCIES PRINTED?    Y",
                        }));
  ASSERT_EQ(r.tables.size(), 1u);
  // Group 1 holds the records of codes 1 and 2, group 2 those of 3 and 4;
  // code 5 belongs to no group. E = 2 x 3 / 5 = 1.2 and 3 x 3 / 5 = 1.8 in
  // row 1, .8 and 1.2 in row 2.
  EXPECT_EQ(r.tables[0], TablePage({
                             "CROSS-TABULATION OF ITEM IN POSITION  2 WITH POSITION  1",
                             "",
                             "GROUPS         1             2",
                             "LABELS        LOW           HIGH",
                             "",  // labels 5 to 9, blank, on the next row
                             "",
                             "CODE  1        2             1",
                             "  PERCENT      100           33",
                             "  CHI SQ.      0             0",
                             "CODE  2        0             2",
                             "  PERCENT      0             66",
                             "  CHI SQ.      0             0",
                             "TOTALS         2             3",
                             "",
                             "TOTAL CASES INCLUDED =  5",
                             "TOTAL CASES DELETED  =  0",
                             "",
                             "TOTAL CHI SQUARE     =  2.222222089767456",
                         }));
}

// The label question shows the number of groups as typed, through its
// two-position field (2.5 rounds half up); the labels read are those of the
// groups the counting loops take (2.5 groups are groups 1 and 2).
TEST(Crstab, TheLabelQuestionShowsTheTypedNumberOfGroups) {
  struct Case {
    std::string groups;
    std::vector<std::string> labels;
    std::string question;
  } cases[] = {
      {"2.5", {"A", "B"}, "ENTER  3 LABELS EACH 12 CHARACTERS ON A LINE"},
      {"-1", {}, "ENTER -1 LABELS EACH 12 CHARACTERS ON A LINE"},
      {"2", {"A", "B"}, "ENTER  2 LABELS EACH 12 CHARACTERS ON A LINE"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("SURVEY.DAT", "11\r\n22\r\n");
    Answers a;
    a.groups = c.groups;
    a.label = "Y";
    a.labels = c.labels;
    a.rows = "2";
    CrstabResult r = RunWith(a.Keys(1));
    ASSERT_TRUE(r.returned) << c.groups;
    Page asked = {"DO YOU WANT TO LABEL YOUR COLUMNS?    Y", c.question};
    for (const std::string& l : c.labels) asked.push_back("? " + l);
    asked.push_back("ENTER THE NUMBER OF ITEMS TO BE TABULATED1");
    EXPECT_EQ(Page(r.pages[1].begin() + 8, r.pages[1].begin() + 8 + asked.size()), asked)
        << c.groups;
  }
}

// More than four groups run on over the zones of the next row; a group
// whose total is 0 has percentages of 0 and contributions of 0.
TEST(Crstab, NineGroupsAndCountsNotPrinted) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", "11\r\n21\r\n31\r\n41\r\n51\r\n61\r\n71\r\n81\r\n");
  Answers a;
  a.groups = "9";
  a.rows = "1";
  a.cells = "N";
  CrstabResult r = RunWith(a.Keys(1));
  ASSERT_EQ(r.tables.size(), 1u);
  // 24 rows: the line end after the chi square scrolls the first one off.
  EXPECT_EQ(r.tables[0], (Page{
                             "", "", "",
                             "CROSS-TABULATION OF ITEM IN POSITION  2 WITH POSITION  1",
                             "",
                             "GROUPS         1             2             3             4",
                             " 5             6             7             8             9",
                             "",  // the zone after group 9 ended the row
                             "",
                             "CODE  1",
                             "  PERCENT      100           100           100           100",
                             " 100           100           100           100           0",
                             "",
                             "  CHI SQ.      0             0             0             0",
                             " 0             0             0             0             0",
                             "",
                             "TOTALS         1             1             1             1",
                             " 1             1             1             1             0",
                             "",
                             "",
                             "TOTAL CASES INCLUDED =  8",
                             "TOTAL CASES DELETED  =  0",
                             "",
                             "TOTAL CHI SQUARE     =  0",
                             kPausePrompt,
                         }));
}

// The yes/no answers judge the first character in either case, as every
// yes/no answer of the system: Y or y pools or labels; the counts are
// printed unless the answer begins with N or n.
TEST(Crstab, YesNoAnswersJudgeTheFirstCharacter) {
  struct Case {
    std::string pool, label, cells;
    bool pooled, labelled, counts;
  } cases[] = {
      {"y", "y", "n", true, true, false},
      {"Y", "Yes", "No", true, true, false},
      {"", "", "", false, false, true},
      {"N", "N", "maybe", false, false, true},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("SURVEY.DAT", "11\r\n22\r\n");
    Answers a;
    a.pool = c.pool;
    if (c.pooled) a.pooling = {"2", "1", "1", "1", "2"};
    a.label = c.label;
    if (c.labelled) a.labels = {"A", "B"};
    a.cells = c.cells;
    a.rows = "1";
    CrstabResult r = RunWith(a.Keys(1));
    ASSERT_EQ(r.tables.size(), 1u) << c.pool << c.label << c.cells;
    EXPECT_EQ(r.tables[0][6].rfind("LABELS", 0) == 0, c.labelled) << c.label;
    const std::string code_row = c.labelled ? r.tables[0][9] : r.tables[0][7];
    EXPECT_EQ(code_row, c.counts ? "CODE  1        1             0" : "CODE  1") << c.cells;
  }
}

// Two items in one run give two tables, each of its own position, whose
// figures do not carry over from one to the next; the second table is the
// one a run of that item alone gives.
TEST(Crstab, TwoItemsGiveIndependentTables) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", "111\r\n122\r\n213\r\n221\r\n2 2\r\n");
  Answers both;
  both.items = "2";
  CrstabResult r = RunWith(both.Keys(2));
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.keys_used);
  ASSERT_EQ(r.tables.size(), 2u);
  EXPECT_EQ(r.tables[0][3], "CROSS-TABULATION OF ITEM IN POSITION  2 WITH POSITION  1");
  EXPECT_EQ(r.tables[1][3], "CROSS-TABULATION OF ITEM IN POSITION  3 WITH POSITION  1");
  EXPECT_EQ(r.tables[0][19], "TOTAL CASES DELETED  =  1");
  EXPECT_EQ(r.tables[1][19], "TOTAL CASES DELETED  =  0");

  Answers second;
  second.first = "3";
  CrstabResult alone = RunWith(second.Keys(1));
  ASSERT_EQ(alone.tables.size(), 1u);
  EXPECT_EQ(r.tables[1], alone.tables[0]);
  EXPECT_EQ(Page(alone.tables[0].begin() + 7, alone.tables[0].begin() + 17),
            (Page{"CODE  1        1             1",
                  "  PERCENT      50            33",
                  "  CHI SQ.      0             0",
                  "CODE  2        1             1",
                  "  PERCENT      50            33",
                  "  CHI SQ.      0             0",
                  "CODE  3        0             1",
                  "  PERCENT      0             33",
                  "  CHI SQ.      0             0",
                  "TOTALS         2             3"}));
}

// The run ends after the item that makes the items done reach or pass the
// number asked for, and at least one item is done.
TEST(Crstab, NumberOfItemsAndOfRecords) {
  struct Case {
    std::string items;
    std::string records;
    size_t tables;
    std::string included;  // in the first table
  } cases[] = {
      {"0", "100", 1, " 4"},  {"-3", "100", 1, " 4"}, {"1.5", "100", 2, " 4"},
      {"3", "100", 3, " 4"},  {"1", "2", 1, " 2"},    {"1", "2.5", 1, " 4"},
      {"1", "-1", 1, " 4"},   {"1", "4", 1, " 4"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("SURVEY.DAT", "1111\r\n2222\r\n1212\r\n2121\r\n");
    Answers a;
    a.items = c.items;
    a.records = c.records;
    CrstabResult r = RunWith(a.Keys(static_cast<int>(c.tables)));
    ASSERT_TRUE(r.returned) << c.items << " " << c.records;
    EXPECT_TRUE(r.keys_used) << c.items << " " << c.records;
    ASSERT_EQ(r.tables.size(), c.tables) << c.items << " " << c.records;
    EXPECT_EQ(r.tables[0][18], "TOTAL CASES INCLUDED = " + c.included) << c.items;
  }
}

// Every included case with the same item code: the expected frequencies
// equal the counts, and the chi square is 0.
TEST(Crstab, OneItemCodeGivesChiSquareZero) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", "12\r\n22\r\n22\r\n32\r\n");
  Answers a;
  a.groups = "3";
  a.rows = "2";
  CrstabResult r = RunWith(a.Keys(1));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(Page(r.tables[0].begin() + 7, r.tables[0].begin() + 13),
            (Page{"CODE  1        0             0             0",
                  "  PERCENT      0             0             0",
                  "  CHI SQ.      0             0             0",
                  "CODE  2        1             2             1",
                  "  PERCENT      100           100           100",
                  "  CHI SQ.      0             0             0"}));
  EXPECT_EQ(r.tables[0][18], "TOTAL CHI SQUARE     =  0");
}

// Answers beyond the tables are refused where they are typed, with a
// message and the question again.
TEST(Crstab, AnswersBeyondTheTablesAreAskedAgain) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", "11\r\n23\r\n");
  Answers a;
  a.groups = "10\n2";
  a.pool = "Y";
  a.pooling = {"99", "2", "10", "1", "0", "10", "1", "1", "1", "2"};
  a.rows = "10\n2";
  CrstabResult r = RunWith(a.Keys(1));
  ASSERT_TRUE(r.returned);
  const Page expected = {
      "HOW MANY GROUPS (COLUMNS) ARE THERE?  10",
      "              TOO MANY GROUPS.  9 IS THE MOST YOU CAN HAVE.",
      "HOW MANY GROUPS (COLUMNS) ARE THERE?  2",
      "DO YOU WANT TO POOL GROUPS?           Y",
      "HOW MANY CATEGORIES AFTER POOLING?    99",
      "              TOO MANY GROUPS.  9 IS THE MOST YOU CAN HAVE.",
      "HOW MANY CATEGORIES AFTER POOLING?    2",
      "HOW MANY CODES FOR GROUP  1 ? 10",
      "              TOO MANY CODES.  9 IS THE MOST A GROUP CAN HAVE.",
      "HOW MANY CODES FOR GROUP  1 ? 1",
      "ENTER THE NUMERIC CODES FOR GROUP          1 ? 0",
      "              A CODE IS A DIGIT FROM 1 TO 9.",
      "? 10",
      "              A CODE IS A DIGIT FROM 1 TO 9.",
      "? 1",
      "HOW MANY CODES FOR GROUP  2 ? 1",
      "ENTER THE NUMERIC CODES FOR GROUP          2 ? 1",
      "              CODE 1 IS ALREADY IN A GROUP.",
      "? 2",
      "DO YOU WANT TO LABEL YOUR COLUMNS?    N",
      "ENTER THE NUMBER OF ITEMS TO BE TABULATED1",
      "ENTER THE POSITION ON THE FILE RECORD",
      "        OF THE FIRST ITEM TO BE TABULATED2",
      "ENTER THE MAXIMUM NUMBER OF ROWS",
      "           IN THE CROSS-TABULATION TABLES10",
      "              TOO MANY ROWS.  9 IS THE MOST YOU CAN HAVE.",
      "ENTER THE MAXIMUM NUMBER OF ROWS",
      "           IN THE CROSS-TABULATION TABLES2",
      "DO YOU WANT CELL FREQUENCIES PRINTED?    Y",
  };
  // The questions scroll: find them in the transcript from the groups on.
  EXPECT_TRUE(HoldsRows(r.pages, expected));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0][15], "TOTAL CASES INCLUDED =  1");  // code 3 is above R = 2
}

// A group cannot ask for more codes than the earlier groups left free: with
// all nine codes in group 1, group 2 can take none, and the code question,
// which refuses every code already in a group, is never reached.
TEST(Crstab, AGroupAsksForNoMoreCodesThanAreLeft) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", "11\r\n23\r\n");
  Answers a;
  a.pool = "Y";
  a.pooling = {"2", "9", "1", "2", "3", "4", "5", "6", "7", "8", "9", "1", "0"};
  CrstabResult r = RunWith(a.Keys(1));
  ASSERT_TRUE(r.returned);
  const Page expected = {
      "? 9",
      "HOW MANY CODES FOR GROUP  2 ? 1",
      "              TOO MANY CODES.  0 ARE LEFT FOR THIS GROUP.",
      "HOW MANY CODES FOR GROUP  2 ? 0",
      // no code is asked, so no answer ends the line
      "ENTER THE NUMERIC CODES FOR GROUP          2 DO YOU WANT TO LABEL YOUR COLUMNS?",
      "   N",
  };
  EXPECT_TRUE(HoldsRows(r.pages, expected));
  ASSERT_EQ(r.tables.size(), 1u);
  const Page& table = r.tables[0];
  EXPECT_NE(std::find(table.begin(), table.end(), "TOTAL CASES INCLUDED =  2"), table.end());
}

/// The screens at the print pauses of a run.
std::vector<Page> PauseScreens(const CrstabResult& r) {
  std::vector<Page> screens;
  for (const auto& rows : r.snapshots) {
    if (rows[23] == kPausePrompt) screens.push_back(rows);
  }
  return screens;
}

/// A screen as the print-screen key prints it: rows 1 to the last one that
/// holds text, then a form feed line.
std::string PrintedPage(const Page& rows) {
  size_t last = rows.size();
  while (last > 0 && rows[last - 1].empty()) --last;
  std::string page;
  for (size_t i = 0; i < last; ++i) page += rows[i] + "\n";
  return page + "\f\n";
}

// A table longer than a page goes on over pages: a block of rows that would
// take the title off the screen starts a fresh page after the pause, under
// the title, GROUPS and LABELS lines again (the blank rows above the title
// may scroll away). Every page, and its print, says which item it shows.
TEST(Crstab, ATableOverPagesRepeatsItsHeading) {
  CurrentScratchFolder dir;
  std::string records;
  for (char code = '1'; code <= '9'; ++code) records += std::string("1") + code + "\r\n2" + code + "\r\n";
  WriteFile("SURVEY.DAT", records);
  Answers a;
  a.label = "Y";
  a.labels = {"LOW", "HIGH"};
  a.rows = "9";
  // The print-screen key at every pause.
  CrstabResult r = RunWith(a.Keys(0) + "\x10 \x10 \x10 ");
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.keys_used);
  const Page heading = {"CROSS-TABULATION OF ITEM IN POSITION  2 WITH POSITION  1", "",
                        "GROUPS         1             2", "LABELS        LOW           HIGH",
                        "", ""};
  auto code_rows = [](int from, int to) {
    Page rows;
    for (int i = from; i <= to; ++i) {
      rows.push_back("CODE  " + std::to_string(i) + "        1             1");
      rows.push_back("  PERCENT      11            11");
      rows.push_back("  CHI SQ.      0             0");
    }
    return rows;
  };
  auto screen = [](Page rows) {
    rows.resize(23, "");
    rows.push_back(kPausePrompt);
    rows.push_back("");
    return rows;
  };
  Page first = {"", ""};  // one blank row scrolled away under code 5
  first.insert(first.end(), heading.begin(), heading.end());
  const Page codes_1_to_5 = code_rows(1, 5);
  first.insert(first.end(), codes_1_to_5.begin(), codes_1_to_5.end());
  Page second = {"", "", ""};
  second.insert(second.end(), heading.begin(), heading.end());
  const Page codes_6_to_9 = code_rows(6, 9);
  second.insert(second.end(), codes_6_to_9.begin(), codes_6_to_9.end());
  Page third = {"", "", ""};
  third.insert(third.end(), heading.begin(), heading.end());
  third.insert(third.end(), {"TOTALS         9             9", "", "TOTAL CASES INCLUDED =  18",
                             "TOTAL CASES DELETED  =  0", "", "TOTAL CHI SQUARE     =  0"});
  const std::vector<Page> screens = PauseScreens(r);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0], screen(first));
  EXPECT_EQ(screens[1], screen(second));
  EXPECT_EQ(screens[2], screen(third));
  EXPECT_EQ(r.printed, PrintedPage(screens[0]) + PrintedPage(screens[1]) + PrintedPage(screens[2]));
}

// How many pages a table takes and that each one shows its heading, the
// totals on the last one only; a table that fits keeps its one page. The
// blank rows above the title scroll away as far as they go.
TEST(Crstab, PagesOfTablesOfEveryShape) {
  struct Case {
    const char* what;
    std::string rows, groups, label, cells;
    std::vector<int> title_rows;  // the row of the title on each page
  } cases[] = {
      {"4 rows fit, two blank rows scrolled away", "4", "2", "N", "Y", {2}},
      {"5 rows: the totals go on", "5", "2", "N", "Y", {4, 4}},
      // The code rows take three rows each and the labels three.
      {"9 rows of 9 groups, one code a page", "9", "9", "Y", "Y",
       {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
      // Two codes a page; the last code and the totals, a row scrolled away.
      {"9 rows of 9 groups, no counts", "9", "9", "N", "N", {4, 4, 4, 4, 3}},
  };
  const std::string title = "CROSS-TABULATION OF ITEM IN POSITION  2 WITH POSITION  1";
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("SURVEY.DAT", "11\r\n22\r\n33\r\n19\r\n99\r\n");
    Answers a;
    a.rows = c.rows;
    a.groups = c.groups;
    a.label = c.label;
    if (c.label == "Y") a.labels = std::vector<std::string>(9, "L");
    a.cells = c.cells;
    CrstabResult r = RunWith(a.Keys(static_cast<int>(c.title_rows.size())));
    ASSERT_TRUE(r.returned) << c.what;
    EXPECT_TRUE(r.keys_used) << c.what;
    const std::vector<Page> screens = PauseScreens(r);
    ASSERT_EQ(screens.size(), c.title_rows.size()) << c.what;
    for (size_t k = 0; k < screens.size(); ++k) {
      const Page& p = screens[k];
      const auto at = std::find(p.begin(), p.end(), title);
      ASSERT_NE(at, p.end()) << c.what << " page " << k + 1;
      const int row = static_cast<int>(at - p.begin()) + 1;
      EXPECT_EQ(row, c.title_rows[k]) << c.what << " page " << k + 1;
      EXPECT_EQ((at + 2)->rfind("GROUPS         1", 0), 0u) << c.what << " page " << k + 1;
      if (c.label == "Y") {
        EXPECT_NE(std::find_if(at, p.end(), [](const std::string& s) {
                    return s.rfind("LABELS        L", 0) == 0;
                  }),
                  p.end())
            << c.what << " page " << k + 1;
      }
      const bool totals = std::any_of(p.begin(), p.end(), [](const std::string& s) {
        return s.rfind("TOTAL CHI SQUARE", 0) == 0;
      });
      EXPECT_EQ(totals, k + 1 == screens.size()) << c.what << " page " << k + 1;
    }
  }
}

// Errors from the opening of the data file on: the report on a line of its
// own, the error in words, the space-bar wait, and the menu without a print
// pause.
TEST(Crstab, ErrorReport) {
  struct Case {
    const char* what;
    Answers answers;
    std::string error_row;
    std::string words;
    std::string line_row;
    size_t tables;  // table pages, the one an error stops included
  };
  Answers missing;
  missing.file = "B:MISSING";
  Answers no_records;
  no_records.records = "0";
  Answers all_records;  // a word reads as 0
  all_records.records = "ALL";
  Answers grouping_zero;
  grouping_zero.grouping = "0";
  Answers item_below_one;
  item_below_one.first = "-2";
  item_below_one.items = "3";
  Answers item_too_large;
  item_too_large.first = "1E10";
  Answers beyond_the_lines;  // items 2 and 3, then 4 that no record has
  beyond_the_lines.items = "5";
  Answers bad_position_nothing_read = grouping_zero;
  bad_position_nothing_read.records = "0";
  Answers empty_name;
  empty_name.file = "";
  Answers empty_file;
  empty_file.file = "EMPTY.DAT";
  const std::string kNoneAsked = "NO RECORD WAS READ: THE NUMBER OF RECORDS TO TABULATE IS 0.";
  const std::string kNoCase =
      "NO CASE INCLUDED: NO RECORD READ HAS CODES OF THE TABLE AT BOTH POSITIONS.";
  const Case cases[] = {
      {"a missing data file", missing, "ERROR NUMBER 53", "THE DATA FILE WAS NOT FOUND.",
       "AT LINE NUMBER  1 ", 0},
      {"an empty file name", empty_name, "ERROR NUMBER 54",
       "NO NAME WAS GIVEN FOR THE DATA FILE.", "AT LINE NUMBER  1 ", 0},
      {"0 records: no case included", no_records, "ERROR NUMBER 11", kNoneAsked,
       "AT LINE NUMBER  3 ", 1},
      {"ALL records, which reads as 0", all_records, "ERROR NUMBER 11", kNoneAsked,
       "AT LINE NUMBER  3 ", 1},
      {"an empty data file", empty_file, "ERROR NUMBER 11",
       "NO RECORD WAS READ: THE DATA FILE HOLDS NO RECORD.", "AT LINE NUMBER  3 ", 1},
      {"a grouping position of 0", grouping_zero, "ERROR NUMBER 5",
       "A POSITION ON THE RECORD MUST BE 1 OR MORE.", "AT LINE NUMBER  2 ", 0},
      {"an item position below 1", item_below_one, "ERROR NUMBER 5",
       "A POSITION ON THE RECORD MUST BE 1 OR MORE.", "AT LINE NUMBER  2 ", 0},
      {"an item position too large", item_too_large, "ERROR NUMBER 6",
       "A POSITION ON THE RECORD IS TOO LARGE.", "AT LINE NUMBER  2 ", 0},
      {"an item beyond every line", beyond_the_lines, "ERROR NUMBER 11", kNoCase,
       "AT LINE NUMBER  3 ", 3},
      {"a bad position with nothing read", bad_position_nothing_read, "ERROR NUMBER 11",
       kNoneAsked, "AT LINE NUMBER  3 ", 1},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("SURVEY.DAT", "112\r\n213\r\n");
    WriteFile("EMPTY.DAT", "");
    // A pause after each whole table and the space bar after the report;
    // the table that no case fills stops before its pause.
    const bool stops_a_table = c.error_row == "ERROR NUMBER 11";
    CrstabResult r = RunWith(c.answers.Keys(static_cast<int>(c.tables) + !stops_a_table));
    ASSERT_TRUE(r.returned) << c.what;
    EXPECT_TRUE(r.keys_used) << c.what;  // no print pause after the report
    EXPECT_EQ(r.tables.size(), c.tables) << c.what;
    ASSERT_FALSE(r.snapshots.empty()) << c.what;
    const auto& at_wait = r.snapshots.back();
    EXPECT_EQ(at_wait[23], kSpaceBarPrompt) << c.what;
    auto row = std::find(at_wait.begin(), at_wait.end(), c.error_row);
    ASSERT_NE(row, at_wait.end()) << c.what;
    EXPECT_EQ(*(row + 1), c.words) << c.what;
    EXPECT_EQ(*(row + 2), c.line_row + "PROCESSING TERMINATED") << c.what;
  }
}

// No case included: the table is printed up to the first division, and the
// report follows on a line of its own.
TEST(Crstab, NoCaseIncludedStopsInTheFirstRow) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", "0\r\n");
  CrstabResult r = RunWith(Answers{}.Keys(1));
  ASSERT_TRUE(r.returned);
  ASSERT_FALSE(r.snapshots.empty());
  Page expected = {"", "", "", "CROSS-TABULATION OF ITEM IN POSITION  2 WITH POSITION  1", "",
                   "GROUPS         1             2", "", "CODE  1        0             0",
                   "  PERCENT", "ERROR NUMBER 11",
                   "NO CASE INCLUDED: NO RECORD READ HAS CODES OF THE TABLE AT BOTH POSITIONS.",
                   "AT LINE NUMBER  3 PROCESSING TERMINATED"};
  expected.resize(23);
  expected.push_back(kSpaceBarPrompt);
  expected.push_back("");
  EXPECT_EQ(Page(r.snapshots.back().begin(), r.snapshots.back().end()), expected);
}

// Records of every length, with codes, "0", blanks and other characters at
// every position, every kind of line end, more of them than one read of the
// file holds, the grouping position inside the items' range: every cell,
// the cases included and those left out of each item are the ones found by
// counting the records character by character.
TEST(Crstab, CountsOfManyMixedRecordsAreExact) {
  CurrentScratchFolder dir;
  // Records of 0 to 49 characters: 26 bytes each, on the average.
  const MixedRecords mixed =
      MakeMixedRecords(2027, 2 * LineReader::kBufferSize / 26, 49, "0123456789 A\xff");
  const std::vector<std::string>& records = mixed.records;
  WriteFile("SURVEY.DAT", mixed.bytes);
  ASSERT_GT(mixed.bytes.size(), LineReader::kBufferSize);
  Answers a;
  a.records = "99999";
  a.grouping = "3";
  a.groups = "3";
  a.items = "3";
  a.first = "2";
  a.rows = "3";
  CrstabResult r = RunWith(a.Keys(3));
  ASSERT_TRUE(r.returned);
  ASSERT_EQ(r.tables.size(), 3u);
  auto code_at = [](const std::string& rec, size_t position) {
    const char c = position <= rec.size() ? rec[position - 1] : ' ';
    return c >= '1' && c <= '9' ? c - '0' : 0;
  };
  for (size_t k = 0; k < 3; ++k) {
    uint64_t cells[4][4] = {}, included = 0, deleted = 0;
    for (const std::string& rec : records) {
      const int g = code_at(rec, 3), i = code_at(rec, 2 + k);
      if (g == 0 || i == 0) {
        ++deleted;
      } else if (g <= 3 && i <= 3) {
        ++cells[i][g];
        ++included;
      }
    }
    const Page& table = r.tables[k];
    for (int i = 1; i <= 3; ++i) {
      std::string row = "CODE  " + std::to_string(i);
      for (int g = 1; g <= 3; ++g) {
        row += std::string(g == 1 ? 8 : 14 - std::to_string(cells[i][g - 1]).size(), ' ');
        row += std::to_string(cells[i][g]);
      }
      EXPECT_EQ(table[7 + 3 * (i - 1)], row) << "item " << k + 2;
    }
    EXPECT_EQ(table[18], "TOTAL CASES INCLUDED =  " + std::to_string(included)) << k + 2;
    EXPECT_EQ(table[19], "TOTAL CASES DELETED  =  " + std::to_string(deleted)) << k + 2;
  }
}

// More items than one pass over the file tallies: the items of the second
// pass keep their own positions and counts.
TEST(Crstab, ItemsBeyondOnePassOverTheFile) {
  CurrentScratchFolder dir;
  const int items = kCrstabItemsPerPass + 2;
  // Item k (position k + 1) holds code 1 in the first record and code
  // 1 + k % 3 in the second, so neighbouring tables differ.
  std::string first = "1", second = "2";
  for (int k = 1; k <= items; ++k) {
    first += '1';
    second += static_cast<char>('1' + k % 3);
  }
  WriteFile("SURVEY.DAT", first + "\r\n" + second + "\r\n");
  Answers a;
  a.items = std::to_string(items);
  CrstabResult r = RunWith(a.Keys(items));
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.keys_used);
  ASSERT_EQ(r.tables.size(), static_cast<size_t>(items));
  for (int k : {kCrstabItemsPerPass, kCrstabItemsPerPass + 1, items}) {
    Answers alone;
    alone.first = std::to_string(k + 1);
    CrstabResult one = RunWith(alone.Keys(1));
    ASSERT_EQ(one.tables.size(), 1u) << k;
    EXPECT_EQ(r.tables[k - 1], one.tables[0]) << k;
  }
  // Item 257 (position 258) has code 1 + 257 % 3 = 3 in group 2; its
  // position overflows the title's two-digit field.
  EXPECT_EQ(r.tables[256][3], "CROSS-TABULATION OF ITEM IN POSITION %258  WITH POSITION  1");
  EXPECT_EQ(r.tables[256][13], "CODE  3        0             1");
}

}  // namespace
}  // namespace korvale
