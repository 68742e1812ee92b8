#include "questionnaire/coltab.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/line_reader.h"
#include "testing/mixed_records.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"
#include "testing/unprivileged.h"

namespace korvale {
namespace {

using namespace test_support;

using Page = std::vector<std::string>;

const std::string kHeader1 =
    "POSI- CODE CODE CODE CODE CODE CODE CODE CODE CODE CODE OTHER  TOTAL";
const std::string kHeader2 =
    "TION   (0)  (1)  (2)  (3)  (4)  (5)  (6)  (7)  (8)  (9)  CODE  (0-9)";

/// The print pause on an otherwise empty screen.
std::vector<std::string> EmptyPause() {
  std::vector<std::string> page(23, "");
  page.push_back(kPausePrompt);
  return page;
}

std::vector<Page> Pages(const std::string& transcript) {
  std::vector<Page> pages(1);
  size_t pos = 0;
  while (pos < transcript.size()) {
    size_t nl = transcript.find('\n', pos);
    std::string row = transcript.substr(pos, nl - pos);
    pos = nl + 1;
    if (row == "\f") {
      pages.emplace_back();
    } else {
      pages.back().push_back(row);
    }
  }
  pages.pop_back();
  return pages;
}

std::vector<Page> PagesStartingWith(const std::vector<Page>& pages, const std::string& prefix) {
  std::vector<Page> found;
  for (const Page& p : pages) {
    if (!p.empty() && p[0].rfind(prefix, 0) == 0) found.push_back(p);
  }
  return found;
}

/// Rows first..last (from 1) of a page, missing rows as empty.
Page Rows(const Page& page, size_t first, size_t last) {
  Page rows;
  for (size_t r = first; r <= last; ++r) rows.push_back(r <= page.size() ? page[r - 1] : "");
  return rows;
}

/// The keys of a whole run: the banner key, the data file name, the report
/// key, the two positions, then spaces for the pauses.
std::string Keys(const std::string& name, char report, const std::string& start,
                 const std::string& end, int spaces) {
  return " " + name + "\n" + report + start + "\n" + end + "\n" + std::string(spaces, ' ');
}

struct ColtabResult {
  bool returned;
  std::vector<Page> pages;
  int bells;
};

ColtabResult RunWith(const std::string& keys, const FaultingFileSystem& disk = {}) {
  TestSystem t(keys);
  t.disk = disk;
  bool returned = t.Run(RunColtab);
  return {returned, Pages(t.Transcript()), t.pages.bells()};
}

TEST(Coltab, SmallFixtureOnTheScreenAndInTheReportFile) {
  CurrentScratchFolder dir;
  WriteFile("survey.dat", "012\r\n0 \r\n1\r\n");
  ColtabResult r = RunWith(Keys("B:SURVEY.DAT", 'Y', "1", "3", 1));
  ASSERT_TRUE(r.returned);
  ASSERT_EQ(r.pages.size(), 5u);
  EXPECT_EQ(Rows(r.pages[1], 1, 7),
            (Page{"", "", "", "ENTER NAME OF INPUT DATA FILE   B:SURVEY.DAT", "",
                  "DO YOU WANT THE TABULATONS SAVED IN A FILE Y", ""}));
  EXPECT_EQ(r.pages[2], (Page{"", "ENTER STARTING POSITION ON DATA RECORD FOR TABULATIONS  1", "",
                              "ENTER ENDING POSTION ON DATA RECORD FOR TABULATIONS     3"}));
  EXPECT_EQ(r.pages[3], (Page{"TABULATIONS FROM B:SURVEY.DAT, STARTING  1  FOR  3  POSITIONS", "",
                              "STARTING TALLY ROUTINE", "",
                              std::string(29, ' ') + "RECORD  3", "", "TALLY COMPLETED"}));
  const Page table = {
      "TABULATIONS FOR  ***B:SURVEY.DAT***,  3  RECORDS",
      kHeader1,
      kHeader2,
      "",
      "   1     2    1                                                    3",
      "       66%  33%                                         MEDIAN   .25",
      "",
      "   2          1                                             2      1",
      "           100%                                         MEDIAN   1",
      "",
      "   3               1                                        2      1",
      "                100%                                    MEDIAN   2",
  };
  ASSERT_EQ(r.pages[4].size(), 24u);
  EXPECT_EQ(Rows(r.pages[4], 1, 12), table);
  EXPECT_EQ(r.pages[4][23], kPausePrompt);  // the one pause of the Ending

  EXPECT_EQ(ReadFile("SURVEY.TAB"),
            "TABULATIONS FOR DATA FILE ***B:SURVEY.DAT***,  3  RECORDS     \r\n" +
                kHeader1 + "\r\n" + kHeader2 + "\r\n"
                " \r\n"
                "   1     2    1                                                    3\r\n"
                "       66%  33%                                         MEDIAN   .25\r\n"
                " \r\n"
                "   2          1                                             2      1\r\n"
                "           100%                                         MEDIAN   1\r\n"
                " \r\n"
                "   3               1                                        2      1\r\n"
                "                100%                                    MEDIAN   2\r\n");
  EXPECT_EQ(dir.Listing(), "SURVEY.TAB survey.dat");
}

// The report question takes a single key; an Enter typed after it, as
// every other question wants, is part of that answer and does not answer
// the first position with an empty line.
TEST(Coltab, AnEnterAfterTheReportKeyIsPartOfTheAnswer) {
  for (char report : {'N', 'Y'}) {
    CurrentScratchFolder dir;
    WriteFile("survey.dat", "012\r\n0 \r\n1\r\n");
    const ColtabResult key_alone = RunWith(Keys("SURVEY.DAT", report, "1", "3", 1));
    ColtabResult with_enter =
        RunWith(Keys("SURVEY.DAT", report, "\n1", "3", 1));
    ASSERT_TRUE(with_enter.returned) << report;
    EXPECT_EQ(with_enter.pages, key_alone.pages) << report;
    EXPECT_EQ(with_enter.pages[2][1],
              "ENTER STARTING POSITION ON DATA RECORD FOR TABULATIONS  1");
    EXPECT_EQ(with_enter.pages.size(), 5u) << report;
  }
}

// One position tallied from one character per record (a record "-" is an
// empty line): its counts line and percent line.
TEST(Coltab, CountsPercentagesAndMedianOfAPosition) {
  struct Case {
    const char* what;
    std::string column;
    std::string counts;
    std::string percent;
  } cases[] = {
      {"an empty file", "", "   1", std::string(55, ' ') + " MEDIAN   0"},
      {"every record 0", "0000",
       "   1     4                                                         4",
       "      100%                                              MEDIAN   0"},
      {"0, 0 and 1", "001",
       "   1     2    1                                                    3",
       "       66%  33%                                         MEDIAN   .25"},
      {"short records and non-digits count OTHER", "7-x 7",
       "   1                                        2               3      2",
       "                                         100%           MEDIAN   7"},
      {"a median below .1 keeps its point", "00000000001",
       "   1    10    1                                                   11",
       "       90%   9%                                         MEDIAN   .05"},
      {"a median is kept in single precision before it is rounded: .325 is "
       ".3249999, which rounds to .32",
       std::string(20, '0') + std::string(13, '1'),
       "   1    20   13                                                   33",
       "       60%  39%                                         MEDIAN   .32"},
      {"a median between codes, rounded to one decimal: 1.8333", "1222",
       "   1          1    3                                               4",
       "            25%  75%                                    MEDIAN   1.8"},
      {"3.2857 rounds up to the digit that fits", std::string(14, '3') + std::string(8, '4'),
       "   1                   14    8                                    22",
       "                      63%  36%                          MEDIAN   3.3"},
      {"4.5714 rounds up too", std::string(12, '4') + std::string(14, '5'),
       "   1                        12   14                               26",
       "                           46%  53%                     MEDIAN   4.6"},
      {"the highest codes", "89",
       "   1                                             1    1            2",
       "                                               50%  50% MEDIAN   8.5"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    std::string bytes;
    for (char ch : c.column) bytes += (ch == '-' ? std::string() : std::string(1, ch)) + "\r\n";
    WriteFile("DATA", bytes);
    ColtabResult r = RunWith(Keys("DATA", 'Y', "1", "1", 1));
    ASSERT_TRUE(r.returned) << c.what;
    std::vector<Page> tables = PagesStartingWith(r.pages, "TABULATIONS FOR  ***");
    ASSERT_EQ(tables.size(), 1u) << c.what;
    EXPECT_EQ(Rows(tables[0], 5, 6), (Page{c.counts, c.percent})) << c.what;
    // The report file holds the same two lines (with the blanks the
    // screen's rows do not show).
    Page report;
    std::istringstream file(ReadFile("DATA.TAB"));
    for (std::string line; std::getline(file, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      report.push_back(line);
    }
    ASSERT_GE(report.size(), 6u) << c.what;
    EXPECT_EQ(Rows(report, 5, 6), (Page{c.counts, c.percent})) << c.what;
  }
}

// Positions are kept as typed and rounded, halves to even, where a record's
// character is taken: 1.5 and 2.5 both take position 2, 3.5 takes 4.
TEST(Coltab, AFractionalStartTakesRoundedPositions) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "1234\r\n5678\r\n");
  ColtabResult r = RunWith(Keys("DATA", 'N', "1.5", "3.5", 1));
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.pages[3][0], "TABULATIONS FROM DATA, STARTING  1.5  FOR  3  POSITIONS");
  std::vector<Page> tables = PagesStartingWith(r.pages, "TABULATIONS FOR  ***");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(Rows(tables[0], 5, 12),
            (Page{" 1.5               1                   1                           2",
                  "                 50%                 50%                MEDIAN   2.5",
                  "",
                  " 2.5               1                   1                           2",
                  "                 50%                 50%                MEDIAN   2.5",
                  "",
                  " 3.5                         1                   1                 2",
                  "                           50%                 50%      MEDIAN   4.5"}));
}

// An earlier report is replaced only by a tabulation that was written: a
// typo that ends the run keeps it, and makes no empty report where there was
// none.
TEST(Coltab, TooFewEndsTheRunAndLeavesTheReportAsItWas) {
  for (bool earlier : {true, false}) {
    CurrentScratchFolder dir;
    WriteFile("SURVEY", "1\r\n");
    if (earlier) WriteFile("SURVEY.TAB", "an earlier report\r\n");
    ColtabResult r = RunWith(Keys("SURVEY", 'y', "5", "4", 1));
    ASSERT_TRUE(r.returned);
    ASSERT_EQ(r.pages.size(), 3u);
    EXPECT_EQ(Rows(r.pages[2], 1, 6),
              (Page{"", "ENTER STARTING POSITION ON DATA RECORD FOR TABULATIONS  5", "",
                    "ENTER ENDING POSTION ON DATA RECORD FOR TABULATIONS     4", "TOO FEW!!",
                    ""}));
    EXPECT_EQ(r.pages[2][23], kPausePrompt);
    if (earlier) {
      EXPECT_EQ(ReadFile("SURVEY.TAB"), "an earlier report\r\n");
      EXPECT_EQ(dir.Listing(), "SURVEY SURVEY.TAB");
    } else {
      EXPECT_EQ(dir.Listing(), "SURVEY");
    }
  }
}

// 121 positions are asked again after an empty line; 120 positions give 120
// rows on 20 pages of six, each ended by a pause, and the Ending's pause.
TEST(Coltab, TooManyAsksAgainAndOneHundredTwentyPositionsFit) {
  CurrentScratchFolder dir;
  WriteFile("DATA", std::string(120, '5') + "\r\n");
  TestSystem t(" DATA\nN1\n121\n1\n120\n" + std::string(21, ' '));
  ASSERT_TRUE(t.Run(RunColtab));
  std::vector<Page> pages = Pages(t.Transcript());
  EXPECT_EQ(Rows(pages[2], 1, 9),
            (Page{"", "ENTER STARTING POSITION ON DATA RECORD FOR TABULATIONS  1", "",
                  "ENTER ENDING POSTION ON DATA RECORD FOR TABULATIONS     121",
                  " 121          TOO MANY!!", "",
                  "ENTER STARTING POSITION ON DATA RECORD FOR TABULATIONS  1", "",
                  "ENTER ENDING POSTION ON DATA RECORD FOR TABULATIONS     120"}));
  std::vector<Page> tables = PagesStartingWith(pages, "TABULATIONS FOR  ***");
  ASSERT_EQ(tables.size(), 20u);
  for (const Page& p : tables) EXPECT_EQ(p[23], kPausePrompt);
  EXPECT_EQ(tables[19][19],
            " 120                              1                                1");
  EXPECT_EQ(pages.back(), EmptyPause());
  EXPECT_TRUE(t.keyboard.exhausted());
}

TEST(Coltab, SixPositionsToAPageAndTheDoublePause) {
  struct Case {
    const char* end;
    size_t table_pages;
    bool empty_last_pause;
    int pauses;
  } cases[] = {{"6", 1, true, 2}, {"7", 2, false, 2}, {"12", 2, true, 3}};
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("DATA", "123456789012\r\n");
    TestSystem t(Keys("DATA", 'N', "1", c.end, c.pauses));
    ASSERT_TRUE(t.Run(RunColtab)) << c.end;
    std::vector<Page> pages = Pages(t.Transcript());
    std::vector<Page> tables = PagesStartingWith(pages, "TABULATIONS FOR  ***");
    ASSERT_EQ(tables.size(), c.table_pages) << c.end;
    // A page of six positions fills rows 1 to 21 and pauses.
    EXPECT_EQ(tables[0][19].substr(0, 4), "   6") << c.end;
    EXPECT_EQ(tables[0][20].substr(56), "MEDIAN   6") << c.end;
    EXPECT_EQ(tables[0][21], "") << c.end;
    EXPECT_EQ(tables[0][23], kPausePrompt) << c.end;
    // The Ending's pause: on an empty screen after a full page, otherwise
    // below the last positions.
    const Page& last = pages.back();
    EXPECT_EQ(last.back(), kPausePrompt) << c.end;
    EXPECT_EQ(last == EmptyPause(), c.empty_last_pause) << c.end;
    EXPECT_TRUE(t.keyboard.exhausted()) << c.end;  // exactly that many pauses
  }
}

// A long data file name spreads the page heading over three rows; the line
// counter still counts it as one, so a page holds six positions, down to
// row 23.
TEST(Coltab, ALongDataFileNameStillLeavesSixPositionsToAPage) {
  CurrentScratchFolder dir;
  const std::string name(100, 'Q');
  WriteFile(name, "1234567\r\n");
  TestSystem t(Keys(name, 'N', "1", "7", 2));
  ASSERT_TRUE(t.Run(RunColtab));
  std::vector<Page> tables = PagesStartingWith(Pages(t.Transcript()), "TABULATIONS FOR  ***");
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(Rows(tables[0], 1, 7),
            (Page{"TABULATIONS FOR  ***", std::string(80, 'Q'),
                  std::string(20, 'Q') + "***,  1  RECORDS", kHeader1, kHeader2, "",
                  "   1          1                                                    1"}));
  EXPECT_EQ(tables[0][21].substr(0, 4), "   6");
  EXPECT_EQ(tables[0][22].substr(56), "MEDIAN   6");
  EXPECT_EQ(tables[0][23], kPausePrompt);
  EXPECT_EQ(tables[1][6].substr(0, 4), "   7");
  EXPECT_TRUE(t.keyboard.exhausted());
}

TEST(Coltab, ReportFileName) {
  struct Case { const char* data; const char* report; } cases[] = {
      {"B:SURVEY", "B:SURVEY.TAB"},      {"B:SURVEY.DAT", "B:SURVEY.TAB"},
      {"A.B.C", "A.B.TAB"},              {"SURVEY.", "SURVEY.TAB"},
      {"SURVEY  ", "SURVEY.TAB"},        {"OLD.D/SURVEY", "OLD.D/SURVEY.TAB"},
      {"SURVEY.TAB", "SURVEY.TAB"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportFileName(c.data), c.report) << c.data;
}

// A data file already named .TAB would be its own report: the report takes
// another name, said on the screen, and the data stay as they were.
TEST(Coltab, ADataFileNamedTabIsNeverReplacedByItsReport) {
  CurrentScratchFolder dir;
  WriteFile("survey.tab", "1\r\n");
  ColtabResult r = RunWith(Keys("B:SURVEY.TAB", 'Y', "1", "1", 1));
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.pages[2][0], "REPORT FILE IS B:SURVEY.TAB.TAB");
  EXPECT_EQ(ReadFile("survey.tab"), "1\r\n");
  EXPECT_EQ(ReadFile("SURVEY.TAB.TAB").substr(0, 44),
            "TABULATIONS FOR DATA FILE ***B:SURVEY.TAB***");
}

// Errors are reported in the program's words, then the space-bar wait and
// the Ending's pause; an earlier report stays as it was and no temporary
// file is left behind.
TEST(Coltab, ErrorReport) {
  struct Case {
    const char* what;
    std::string name;
    std::string positions;  // the answers to the position questions, if asked
    std::optional<size_t> full_after;
    std::string error_row;
    std::string cases_row;
  } cases[] = {
      {"a missing data file", "B:MISSING", "", {},
       "ERROR NUMBER = 53" + std::string(13, ' ') + "LINE  2",
       " 0  CASES PROCESSED.  PROGRAM TERMINATED."},
      {"an empty name", "", "", {},
       "ERROR NUMBER = 54" + std::string(13, ' ') + "LINE  2",
       " 0  CASES PROCESSED.  PROGRAM TERMINATED."},
      {"a start position below 1, at the first record", "SURVEY", "0\n2\n", {},
       "ERROR NUMBER = 5" + std::string(14, ' ') + "LINE  4",
       " 1  CASES PROCESSED.  PROGRAM TERMINATED."},
      {"a full disk while writing the report", "SURVEY", "1\n2\n", 100,
       "ERROR NUMBER = 61" + std::string(13, ' ') + "LINE  5",
       " 3  CASES PROCESSED.  PROGRAM TERMINATED."},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("survey", "1\r\n2\r\n3\r\n");
    WriteFile("MISSING.TAB", "old\r\n");
    WriteFile("SURVEY.TAB", "old\r\n");
    TestSystem t(" " + c.name + "\nY" + c.positions + "  ");
    t.disk.full_after_bytes = c.full_after;
    ASSERT_TRUE(t.Run(RunColtab)) << c.what;
    const auto& snaps = t.keyboard.snapshots();
    ASSERT_GE(snaps.size(), 2u) << c.what;
    const auto& at_wait = snaps[snaps.size() - 2];  // the space-bar wait
    auto row = std::find(at_wait.begin(), at_wait.end(), c.error_row);
    ASSERT_NE(row, at_wait.end()) << c.what;
    EXPECT_EQ(*(row + 1), c.cases_row) << c.what;
    EXPECT_EQ(at_wait[23], "                       <<<PRESS SPACE-BAR TO CONTINUE>>>") << c.what;
    EXPECT_EQ(snaps.back()[23], kPausePrompt) << c.what;
    EXPECT_EQ(ReadFile("SURVEY.TAB"), "old\r\n") << c.what;
    EXPECT_EQ(ReadFile("MISSING.TAB"), "old\r\n") << c.what;
    EXPECT_EQ(dir.Listing(), "MISSING.TAB SURVEY.TAB survey") << c.what;
  }
}

// Counts of 10000 or more and positions of 1000 or more widen their fields in
// every line of the table, so the columns stay under their headings.
TEST(Coltab, WideFiguresWidenTheirColumns) {
  CurrentScratchFolder dir;
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += "1\r\n";
  WriteFile("DATA", bytes);
  ColtabResult r = RunWith(Keys("DATA", 'Y', "1", "2", 1));
  ASSERT_TRUE(r.returned);
  std::vector<Page> tables = PagesStartingWith(r.pages, "TABULATIONS FOR  ***");
  ASSERT_EQ(tables.size(), 1u);
  const std::string blanks48(48, ' ');
  const Page wide = {
      "TABULATIONS FOR  ***DATA***,  10000  RECORDS",
      "POSI-  CODE  CODE  CODE  CODE  CODE  CODE  CODE  CODE  CODE  CODE  OTHER   TOTAL",
      "TION    (0)   (1)   (2)   (3)   (4)   (5)   (6)   (7)   (8)   (9)   CODE   (0-9)",
      "",
      "   1        10000" + blanks48 + std::string(9, ' ') + " 10000",
      std::string(11, ' ') + "  100%" + blanks48 + " MEDIAN   1",
      "",
      "   2 " + std::string(61, ' ') + " 10000",
      std::string(65, ' ') + " MEDIAN   0",
      "",
  };
  // The widened lines fill 80 columns exactly: no empty row after them.
  EXPECT_EQ(Rows(tables[0], 1, 10), wide);
  EXPECT_EQ(ReadFile("DATA.TAB").find(wide[1]), 60u);

  WriteFile("SHORT", "1\r\n1\r\n1\r\n");
  r = RunWith(Keys("SHORT", 'N', "999", "1000", 1));
  tables = PagesStartingWith(r.pages, "TABULATIONS FOR  ***");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(Rows(tables[0], 2, 5),
            (Page{"POSI-  CODE CODE CODE CODE CODE CODE CODE CODE CODE CODE OTHER  TOTAL",
                  "TION    (0)  (1)  (2)  (3)  (4)  (5)  (6)  (7)  (8)  (9)  CODE  (0-9)",
                  "",
                  "  999 " + std::string(51, ' ') + "    3"}));
  EXPECT_EQ(tables[0][7], " 1000 " + std::string(51, ' ') + "    3");
}


// Whether the report is written (true) or the run stops with error 70 at
// creating it (false), with the earlier report kept; anything else is a
// failure. The data file is SURVEY, the report SURVEY.TAB.
bool ReportWritten(const std::string& name) {
  ColtabResult r = RunWith(Keys(name, 'Y', "1", "1", 3));
  if (!r.returned) return false;
  for (const Page& page : r.pages) {
    if (std::find(page.begin(), page.end(),
                  "ERROR NUMBER = 70" + std::string(13, ' ') + "LINE  1") != page.end()) {
      return false;
    }
  }
  return true;
}

// The report replaces what its name leads to as a save does: a plain file
// keeps its mode, a link is written through; a pipe, a device node, a folder,
// a write-protected report or a protected folder (as an ordinary user) stop
// the run with error 70 at line 1 and stay as they were.
TEST(Coltab, ReportTargets) {
  CurrentScratchFolder dir;
  const std::string table_start = "TABULATIONS FOR DATA FILE ***SURVEY***";
  WriteFile("SURVEY", "1\r\n");
  WriteFile("SURVEY.TAB", "old\r\n");
  ASSERT_EQ(::chmod("SURVEY.TAB", 0600), 0);
  EXPECT_TRUE(ReportWritten("SURVEY"));
  EXPECT_EQ(ReadFile("SURVEY.TAB").substr(0, table_start.size()), table_start);
  struct stat st;
  ASSERT_EQ(::stat("SURVEY.TAB", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ASSERT_EQ(::mkdir("sub", 0755), 0);
  WriteFile("sub/target", "old\r\n");
  ASSERT_EQ(::unlink("SURVEY.TAB"), 0);
  ASSERT_EQ(::symlink("sub/target", "SURVEY.TAB"), 0);
  EXPECT_TRUE(ReportWritten("SURVEY"));
  EXPECT_EQ(ReadFile("sub/target").substr(0, table_start.size()), table_start);
  ASSERT_EQ(::lstat("SURVEY.TAB", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  struct Target {
    const char* what;
    int (*make)();
  } targets[] = {
      {"a pipe", [] { return ::mkfifo("SURVEY.TAB", 0644); }},
      {"a folder", [] { return ::mkdir("SURVEY.TAB", 0755); }},
      {"a device", [] { return ::mknod("SURVEY.TAB", S_IFCHR | 0666, makedev(1, 3)); }},
  };
  for (const Target& t : targets) {
    ::unlink("SURVEY.TAB");
    ::rmdir("SURVEY.TAB");
    if (t.make() != 0) continue;  // a device node where the system allows one
    ASSERT_EQ(::lstat("SURVEY.TAB", &st), 0);
    const mode_t before = st.st_mode;
    EXPECT_FALSE(ReportWritten("SURVEY")) << t.what;
    ASSERT_EQ(::lstat("SURVEY.TAB", &st), 0);
    EXPECT_EQ(st.st_mode, before) << t.what;
  }
  ::rmdir("SURVEY.TAB");
  ::unlink("SURVEY.TAB");

  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  WriteFile("SURVEY.TAB", "old\r\n");
  ASSERT_EQ(::chmod("SURVEY.TAB", 0444), 0);
  ASSERT_EQ(::mkdir("shut", 0755), 0);
  WriteFile("shut/DATA", "1\r\n");
  std::optional<bool> as_user =
      RunAsUnprivileged([] { return !ReportWritten("SURVEY") && !ReportWritten("shut/DATA"); });
  if (::geteuid() == 0) {
    EXPECT_EQ(as_user, std::optional<bool>(true));
  }
  EXPECT_EQ(ReadFile("SURVEY.TAB"), "old\r\n");
  EXPECT_EQ(dir.Listing(), "SURVEY SURVEY.TAB shut sub");
}
}  // namespace
}  // namespace korvale

namespace korvale {
namespace {

// Counts of codes 0..9, OTHER and TOTAL of every position, read back from a
// report file's counts lines (a blank field is 0).
std::vector<std::array<uint64_t, 12>> ReportCounts(const std::string& report) {
  std::vector<std::array<uint64_t, 12>> rows;
  std::vector<std::string> lines;
  for (size_t from = 0, end; (end = report.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(report.substr(from, end - from));
  }
  // Heading, two header lines, then per position an empty line, counts, percent.
  for (size_t i = 4; i < lines.size(); i += 3) {
    std::array<uint64_t, 12> row{};
    for (int k = 0; k < 12; ++k) {
      size_t at = 5 + 5 * k + (k >= 10 ? 1 : 0) + (k >= 11 ? 2 : 0);
      std::string field = lines[i].substr(at, 5);
      row[k] = field.find_first_not_of(' ') == std::string::npos ? 0 : std::stoull(field);
    }
    rows.push_back(row);
  }
  return rows;
}

// Found by fuzzing: a record that ends before the first position asked
// keeps no character at all, and must still count as OTHER at every
// position (the file "2" tallied from position 2).
TEST(Coltab, ARecordEndingBeforeTheFirstPositionCountsAsOther) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "2");
  ColtabResult r = RunWith(Keys("DATA", 'N', "2", "3", 1));
  ASSERT_TRUE(r.returned);
  std::vector<Page> tables = PagesStartingWith(r.pages, "TABULATIONS FOR  ***");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(Rows(tables[0], 1, 9),
            (Page{"TABULATIONS FOR  ***DATA***,  1  RECORDS", kHeader1, kHeader2, "",
                  "   2" + std::string(56, ' ') + "1",  // under OTHER
                  "                                                        MEDIAN   0",
                  "",
                  "   3" + std::string(56, ' ') + "1",
                  "                                                        MEDIAN   0"}));
}

// Found by fuzzing: a range of less than one position (from 1 to 0.5)
// passes the TOO FEW check but tabulates no position. The records are
// still read and counted, no table follows, and the run ends at the pause
// (it once copied a record's character into a block with no room).
TEST(Coltab, LessThanOnePositionTabulatesNone) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "1\r\n23\r\n");
  ColtabResult r = RunWith(Keys("DATA", 'N', "1", ".5", 1));
  ASSERT_TRUE(r.returned);
  ASSERT_EQ(r.pages.size(), 4u);
  Page tally = Rows(r.pages[3], 1, 7);
  tally.push_back(r.pages[3].back());
  EXPECT_EQ(tally, (Page{"TABULATIONS FROM DATA, STARTING  1  FOR  .5  POSITIONS", "",
                         "STARTING TALLY ROUTINE", "", std::string(29, ' ') + "RECORD  2", "",
                         "TALLY COMPLETED", kPausePrompt}));
  EXPECT_TRUE(PagesStartingWith(r.pages, "TABULATIONS FOR").empty());
}


// Records of every length from empty to longer than the tabulation, with
// digits, the characters next to them, blanks, NULs and bytes beyond ASCII,
// more of them than one counting block or one read of the file holds, the
// last without its line end and followed by a Ctrl-Z and records that are
// not data: every count must be the one found by counting the records
// character by character.
TEST(Coltab, CountsOfManyMixedRecordsAreExact) {
  const std::string alphabet("0123456789/: A\x80\xff\0", 17);
  for (int start : {1, 3}) {
    CurrentScratchFolder dir;
    // Enough records to run across the reader's buffer more than once, with
    // every kind of line end, a CR LF sometimes split by the buffer's end.
    // (Records of 0 to 130 characters, 67 bytes each on the average; fewer
    // than 10,000 of them, whose counts have the report's columns of four
    // digits that ReportCounts reads.)
    MixedRecords mixed = MakeMixedRecords(12345, 9000, 130, alphabet);
    ASSERT_GT(mixed.bytes.size(), 2 * LineReader::kBufferSize);
    const std::string last = std::string("1\0" "2", 3).append(130, '7');
    mixed.records.push_back(last);
    mixed.bytes.append(last).append("\x1a").append(130, '9').append("\r\n");
    const std::vector<std::string>& records = mixed.records;
    WriteFile("DATA", mixed.bytes);
    ColtabResult r =
        RunWith(Keys("DATA", 'Y', std::to_string(start), std::to_string(start + 119), 60));
    ASSERT_TRUE(r.returned);
    std::vector<std::array<uint64_t, 12>> counts = ReportCounts(ReadFile("DATA.TAB"));
    ASSERT_EQ(counts.size(), 120u);
    for (size_t p = 0; p < 120; ++p) {
      std::array<uint64_t, 12> expected{};
      for (const std::string& rec : records) {
        size_t at = p + static_cast<size_t>(start) - 1;
        char c = at < rec.size() ? rec[at] : ' ';
        if (c >= '0' && c <= '9') {
          ++expected[c - '0'];
          ++expected[11];
        } else {
          ++expected[10];
        }
      }
      EXPECT_EQ(counts[p], expected) << "start " << start << ", position " << p + start;
    }
  }
}

}  // namespace
}  // namespace korvale
