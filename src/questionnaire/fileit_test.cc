#include "questionnaire/fileit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

using Page = std::vector<std::string>;

const std::string kSpaceBarPrompt = std::string(23, ' ') + "<<<PRESS SPACE-BAR TO CONTINUE>>>";
const Page kMenu = {
    "",
    "SELECT A PROCEDURE:",
    "              1  ENTER DATA",
    "              2  DISPLAY DATA",
    "              3  DELETE RECORDS",
    "              4  CORRECT RECORDS",
    "              5  WRITE DATA ON DISK FILE AND EXIT",
    "              6  ABORT (EXIT WITHOUT WRITING FILE)",
};
const std::string kTooMany = "TOO MANY RECORDS --- 350 IS THE MOST YOU CAN HAVE.";

/// The keys up to the procedure menu for an existing file: the banner key,
/// the name, the record length and the space bar after the count message.
std::string Open(const std::string& name, const std::string& length) {
  return " " + name + "\n" + length + "\n ";
}
/// The same for a missing file, answered N: the empty table.
std::string OpenMissing(const std::string& name, const std::string& length) {
  return " " + name + "\n" + length + "\nN";
}
/// Procedure 5, rewrite, and the space bar after the count: the run ends.
const std::string kRewrite = "5\n1\n ";
/// Procedure 6 answered Y: the run ends without writing.
const std::string kAbort = "6\nY";

struct FileitResult {
  bool returned = false;
  std::vector<Page> pages;
  int bells = 0;
};

FileitResult RunWith(const std::string& keys, const FaultingFileSystem& disk = {}) {
  TestSystem t(keys);
  t.disk = disk;
  FileitResult r;
  r.returned = t.Run(RunFileit);
  r.pages = SplitPages(t.Transcript());
  r.bells = t.pages.bells();
  return r;
}

/// Everything shown in the run, page after page, as one list of rows.
Page AllRows(const FileitResult& r) {
  Page rows;
  for (const Page& p : r.pages) rows.insert(rows.end(), p.begin(), p.end());
  return rows;
}

int CountRows(const FileitResult& r, const std::string& row) {
  int n = 0;
  for (const std::string& s : AllRows(r)) n += s == row;
  return n;
}

/// The page whose rows hold `row`, the first one from page `from` on.
Page PageWith(const FileitResult& r, const std::string& row, size_t from = 0) {
  for (size_t i = from; i < r.pages.size(); ++i) {
    for (const std::string& s : r.pages[i]) {
      if (s == row) return r.pages[i];
    }
  }
  ADD_FAILURE() << "no page shows '" << row << "'";
  return {};
}

/// The rows of a page from its first row equal to `first`, `count` of them.
Page RowsFrom(const Page& page, const std::string& first, size_t count) {
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i] == first) {
      Page rows(page.begin() + i, page.begin() + std::min(page.size(), i + count));
      rows.resize(count);
      return rows;
    }
  }
  ADD_FAILURE() << "no row '" << first << "'";
  return {};
}

Page Concat(std::initializer_list<Page> parts) {
  Page all;
  for (const Page& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

/// A screen page: the rows given, empty rows up to row 23, the prompt row.
Page FullScreen(Page rows, const std::string& prompt) {
  rows.resize(23);
  rows.push_back(prompt);
  return rows;
}

TEST(FileitRuler, LabelsEndAtTheirPositions) {
  const std::string labels = RulerLabels();
  const std::string dots = RulerDots();
  ASSERT_EQ(labels.size(), 200u);
  ASSERT_EQ(dots.size(), 200u);
  EXPECT_EQ(labels.substr(0, 30), "POSITION 1         2         3");
  EXPECT_EQ(labels.substr(80, 30), "         9        10        11");
  EXPECT_EQ(labels.substr(190), "        20");
  EXPECT_EQ(dots.substr(0, 20), "....:....0....:....0");
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(dots[10 * k - 1], '0') << k;
}

TEST(FileitOpening, BannerQuestionsAndTheCountOfALoadedFile) {
  CurrentScratchFolder dir;
  WriteFile("survey", "12345\r\n\r\n  35\r\n");
  FileitResult r = RunWith(Open("B:SURVEY", "5") + kAbort);
  ASSERT_TRUE(r.returned);
  ASSERT_GE(r.pages.size(), 3u);
  const Page& banner = r.pages[0];
  ASSERT_EQ(banner.size(), 23u);
  EXPECT_EQ(banner[2], std::string(31, ' ') + "K O R V A L E");
  EXPECT_EQ(banner[9], std::string(22, ' ') + " ******   F I L E  I T   ******");
  EXPECT_EQ(banner[8], "");  // the two blank bars are blanks in reverse video
  EXPECT_EQ(banner[22], std::string(25, ' ') + "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(r.pages[1],
            FullScreen({"", "", "ENTER THE DISK DRIVE FOR YOUR DATA (A: OR B:)",
                    "      AND YOUR DATA FILE LABEL (ANY 8 LETTERS)", "? B:SURVEY", "",
                    "HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?", "? 5", "",
                    "FILE B:SURVEY CONTAINS  3  RECORDS"},
                   kSpaceBarPrompt));
  EXPECT_EQ(r.pages[2],
            Concat({kMenu,
                    {"? 6", "", "THE OPTION YOU HAVE SELECTED WILL END THIS PROGRAM WITHOUT",
                     "WRITING ANY OF THE DATA YOU HAVE ENTERED ON YOUR DISK FILE.",
                     "THE DATA EXISTING IN THE FILE AT THE BEGINNING OF THIS",
                     "RUN WILL BE MAINTAINED IN ITS ORIGINAL FORM.", "",
                     "IS THIS WHAT YOU WANT?  (Y/N) Y"}}));
  EXPECT_EQ(r.pages.size(), 3u);
}

// The length is asked again from its empty line after every refusal; a
// fraction counts as a count does (10.5 is 10 positions, 0.5 none).
TEST(FileitOpening, RecordLengthsOutsideOneTo240AreRefused) {
  CurrentScratchFolder dir;
  FileitResult r = RunWith(" NEW\n0\n-3\n241\n0.5\nABC\n10.5\nN1\n123456789012\n**END\nN" +
                           kRewrite);
  ASSERT_TRUE(r.returned);
  const Page refusal = {"HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?", "? 0",
                        "RECORD LENGTH MUST BE BETWEEN 1 AND 240", "",
                        "HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?", "? -3",
                        "RECORD LENGTH MUST BE BETWEEN 1 AND 240"};
  EXPECT_EQ(RowsFrom(r.pages[1], refusal[0], refusal.size()), refusal);
  EXPECT_EQ(CountRows(r, "RECORD LENGTH MUST BE BETWEEN 1 AND 240"), 5);
  EXPECT_EQ(ReadFile("NEW"), "1234567890\r\n");
}

// A record length shorter than records of the file would cut them at the
// rewrite: the load says how many are longer and the longest, and asks the
// length again; the file's own length then gives the file back unchanged.
TEST(FileitOpening, ALengthShorterThanTheRecordsIsAskedAgain) {
  struct Case {
    const char* name;
    std::string file;
    std::string short_length, fitting_length;
    Page message;
  } cases[] = {
      {"one instead of ten", "1234567890\r\nAB\r\n1\r\n", "1", "10",
       {"RECORD LENGTH TOO SHORT:  2  RECORDS OF THE FILE ARE LONGER",
        "THE LONGEST HAS  10  CHARACTERS"}},
      {"trailing blanks are characters", "AB  \r\nA\r\n", "2", "4",
       {"RECORD LENGTH TOO SHORT:  1  RECORDS OF THE FILE ARE LONGER",
        "THE LONGEST HAS  4  CHARACTERS"}},
      // 3.9 is 3 positions (a count's whole part), as long as the record.
      {"the longest record fits", "ABC\r\nA\r\n", "3.9", "", {}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("DATA", c.file);
    std::string keys = " DATA\n" + c.short_length + "\n";
    if (!c.message.empty()) keys += c.fitting_length + "\n";
    FileitResult r = RunWith(keys + " " + kRewrite);
    ASSERT_TRUE(r.returned) << c.name;
    const std::string asked = "? " + c.short_length;
    if (c.message.empty()) {
      EXPECT_EQ(RowsFrom(r.pages[1], asked, 3)[2].substr(0, 10), "FILE DATA ") << c.name;
    } else {
      Page expected = {asked};
      expected.insert(expected.end(), c.message.begin(), c.message.end());
      const Page again = {"", "HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?",
                          "? " + c.fitting_length, ""};
      expected.insert(expected.end(), again.begin(), again.end());
      EXPECT_EQ(RowsFrom(r.pages[1], asked, expected.size()), expected) << c.name;
    }
    EXPECT_EQ(ReadFile("DATA"), c.file) << c.name;
  }
}

// A line longer than the 240 positions a record holds fits no record length:
// the table keeps only 240 of them, so a rewrite would cut it as a short
// length does. The load says so and asks for another file; the file is
// never touched.
TEST(FileitOpening, ARecordLongerThan240IsNeverLoaded) {
  CurrentScratchFolder dir;
  const std::string file = std::string(300, 'X') + "\r\nAB\r\n";
  WriteFile("WIDE", file);
  FileitResult r = RunWith(" WIDE\n240\n" + OpenMissing("NEW", "10").substr(1) + kAbort);
  ASSERT_TRUE(r.returned);
  const Page expected = {"? 240",
                         "RECORD LENGTH TOO SHORT:  1  RECORDS OF THE FILE ARE LONGER",
                         "THE LONGEST HAS  300  CHARACTERS",
                         "THE MOST A RECORD CAN HOLD IS 240 CHARACTERS",
                         "",
                         "",
                         "ENTER THE DISK DRIVE FOR YOUR DATA (A: OR B:)",
                         "      AND YOUR DATA FILE LABEL (ANY 8 LETTERS)",
                         "? NEW"};
  EXPECT_EQ(RowsFrom(r.pages[1], "? 240", expected.size()), expected);
  EXPECT_EQ(ReadFile("WIDE"), file);
}

// A missing file answered N: the menu with the empty table; entry starts at
// case 1 and a write makes a file of the typed records only.
TEST(FileitEntry, AMissingFileGivesAnEmptyTableToTypeInto) {
  CurrentScratchFolder dir;
  FileitResult r = RunWith(OpenMissing("B:NEW", "10") + "2\n" + "1\n" +
                           "12345\n" "  ABCDEFGHIJKLMN\n" "**end\n" "**END\n" "N" + kRewrite);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.pages[1], (Page{"", "", "ENTER THE DISK DRIVE FOR YOUR DATA (A: OR B:)",
                              "      AND YOUR DATA FILE LABEL (ANY 8 LETTERS)", "? B:NEW", "",
                              "HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?", "? 10",
                              "FILE DOES NOT EXIST.   WANT TO ENTER NAME AGAIN? (Y/N)", "N"}));
  EXPECT_EQ(r.pages[2], Concat({kMenu, {"? 2", "", "", "    DATA FILE IS EMPTY"}, kMenu,
                                {"? 1"}}));
  EXPECT_EQ(r.pages[3],
            (Page{"ENTER YOUR DATA     ENTER **END** IF NO MORE CASES.", "", "CASE  1",
                  "  POSITION 1", "  ....:....0", "? 12345", "", "CASE  2", "  POSITION 1",
                  "  ....:....0", "?   ABCDEFGHIJKLMN", "", "CASE  3", "  POSITION 1",
                  "  ....:....0", "? **end", "", "CASE  4", "  POSITION 1", "  ....:....0",
                  "? **END", "DO YOU WANT TO SAVE THE DATA YOU HAVE ENTERED SO FAR?", "N"}));
  EXPECT_EQ(r.pages[4], Concat({kMenu, {"? 5"}}));
  EXPECT_EQ(r.pages[5], FullScreen({"", "", "", "", "         SELECT A PROCEDURE", "",
                                "              1. REWRITE THE DISK FILE (OBLITERATES OLD DATA)",
                                "",
                                "              2. SAVE UNDER DIFFERENT FILE NAME (MAINTAINS OLD DATA)",
                                "? 1", "", "FILE --B:NEW-- NOW CONTAINS  3  RECORDS."},
                               kSpaceBarPrompt));
  EXPECT_EQ(ReadFile("NEW"), "12345     \r\nABCDEFGHIJ\r\n**end     \r\n");
  EXPECT_EQ(dir.Listing(), "NEW");
}

// Slices of 60 under the ruler; the end marker in a later slice drops the
// whole case, and an answer that only begins with it ends the entry too.
TEST(FileitEntry, RecordsAreTypedInSlicesOfSixty) {
  struct Case {
    const char* length;
    std::string answers;     // the slices of one case, then the end of entry
    std::string file;
    Page rulers;             // the rows of the first case from its "CASE  1"
  } cases[] = {
      {"60", "A\n**ENDING\n", "A" + std::string(59, ' ') + "\r\n",
       {"CASE  1", "  " + RulerLabels().substr(0, 60), "  " + RulerDots().substr(0, 60),
        "? A", "", "CASE  2"}},
      {"61", std::string(70, 'B') + "\nC\nD\n**END\n",
       std::string(60, 'B') + "C\r\n",
       {"CASE  1", "  " + RulerLabels().substr(0, 60), "  " + RulerDots().substr(0, 60),
        "? " + std::string(70, 'B'), "", "  .", "? C", "", "CASE  2"}},
      {"240", "1\n2\n3\n4\n5\n**END\n",
       "1" + std::string(59, ' ') + "2" + std::string(59, ' ') + "3" + std::string(59, ' ') +
           "4" + std::string(59, ' ') + "\r\n",
       {"CASE  1", "  " + RulerLabels().substr(0, 60), "  " + RulerDots().substr(0, 60),
        "? 1", "  " + RulerLabels().substr(60, 60), "  " + RulerDots().substr(0, 60), "? 2",
        "  " + RulerLabels().substr(120, 60), "  " + RulerDots().substr(0, 60), "? 3",
        // the label line ends at the label 20; the dots go on to 240
        "          19        20", "  " + RulerDots().substr(0, 60), "? 4", "", "CASE  2"}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    FileitResult r = RunWith(OpenMissing("NEW", c.length) + "1\n" + c.answers + "N" + kRewrite);
    ASSERT_TRUE(r.returned) << c.length;
    EXPECT_EQ(RowsFrom(AllRows(r), "CASE  1", c.rulers.size()), c.rulers) << c.length;
    EXPECT_EQ(ReadFile("NEW"), c.file) << c.length;
  }
}

// A position is a byte of the record: a long UTF-8 answer is cut before the
// first character that does not fit whole, and the rest is padded.
TEST(FileitEntry, ALongAnswerIsCutBetweenCharacters) {
  CurrentScratchFolder dir;
  FileitResult r = RunWith(OpenMissing("NEW", "5") + "1\n" +
                           "\u00c4\u00d6\u00dc\u00df\n" "ab\u00e9\u00e9\n" "**END\n" "N" +
                           kRewrite);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(ReadFile("NEW"), "\u00c4\u00d6 \r\nab\u00e9 \r\n");
}

// After a case that leaves the cursor below row 20 the save question comes;
// Y writes every case typed so far, the current one included, and entry goes
// on with the next case number on a fresh screen.
TEST(FileitEntry, TheSaveAfterAFullScreenWritesTheCurrentCaseAndEntryGoesOn) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "OLD\r\n");
  FileitResult r = RunWith(Open("DATA", "3") + "1\n" + "A\nB\nC\nD\n" + "Y" + "1\n " +
                           "E\n**END\nN" + kAbort);
  ASSERT_TRUE(r.returned);
  const Page first = PageWith(r, "CASE  4");
  ASSERT_EQ(first.size(), 23u);
  EXPECT_EQ(first[20], "? D");
  EXPECT_EQ(first[21], "DO YOU WANT TO SAVE THE DATA YOU HAVE ENTERED SO FAR?");
  EXPECT_EQ(first[22], "Y");
  EXPECT_EQ(CountRows(r, "FILE --DATA-- NOW CONTAINS  5  RECORDS."), 1);
  const Page next = PageWith(r, "CASE  6");
  EXPECT_EQ(next[0], "ENTER YOUR DATA     ENTER **END** IF NO MORE CASES.");
  EXPECT_EQ(next[2], "CASE  6");
  // The abort keeps what the save wrote: case 6 (E) is not in the file.
  EXPECT_EQ(ReadFile("DATA"), "OLD\r\nA  \r\nB  \r\nC  \r\nD  \r\n");
  EXPECT_EQ(dir.Listing(), "DATA");
}

TEST(FileitDisplay, RecordsUnderTheHeaderWithNumbersAndMarks) {
  CurrentScratchFolder dir;
  WriteFile("DATA", std::string(61, 'A') + "\r\nBB\r\n\r\n");
  FileitResult r = RunWith(Open("DATA", "61") + "3\n2\nY0\n" + "2\n " + kAbort);
  ASSERT_TRUE(r.returned);
  const Page shown = PageWith(r, "CASE  .");
  const std::string label = "      " + RulerLabels().substr(0, 60);
  const std::string dots = RulerDots().substr(0, 60);
  EXPECT_EQ(shown, FullScreen({label, "      " + dots, "", "CASE  .", "",
                           "   1  " + std::string(60, 'A'), "      A", "   2  BB DELETE",
                           "       DELETE", "   3", ""},
                          kPausePrompt));
  // After the pause: two empty lines and the menu.
  EXPECT_EQ(RowsFrom(PageWith(r, "? 6"), "", 11), Concat({{"", ""}, kMenu, {"? 6"}}));
}

// 19 records fill a screen under a one-slice header: the pause after the
// 19th is the last one and the header comes again; a 20th record goes on a
// second screen, which ends with the pause after the last record.
TEST(FileitDisplay, PausesWhenTheScreenIsFull) {
  for (int records : {19, 20}) {
    CurrentScratchFolder dir;
    std::string bytes;
    for (int k = 1; k <= records; ++k) bytes += "R" + std::to_string(k) + "\r\n";
    WriteFile("DATA", bytes);
    FileitResult r = RunWith(Open("DATA", "5") + "2\n" + std::string(records - 18, ' ') + kAbort);
    ASSERT_TRUE(r.returned) << records;
    size_t i = 0;
    while (i + 1 < r.pages.size() && r.pages[i].front() != "      POSIT") ++i;
    ASSERT_LT(i + 1, r.pages.size()) << records;
    const Page& first = r.pages[i];
    ASSERT_EQ(first.size(), 24u) << records;
    EXPECT_EQ(first[3], "   1  R1") << records;
    EXPECT_EQ(first[21], "  19  R19") << records;
    EXPECT_EQ(first[23], kPausePrompt) << records;
    const Page& second = r.pages[i + 1];
    if (records == 19) {
      EXPECT_EQ(RowsFrom(second, "      POSIT", 14), Concat({{"      POSIT", "CASE  ....:", "", "", ""}, kMenu,
                                {"? 6"}}))
          << records;
    } else {
      EXPECT_EQ(second, FullScreen({"      POSIT", "CASE  ....:", "", "  20  R20"},
                               kPausePrompt));
    }
  }
}

// 2.5 chooses record 3 (2.5 - 1 rounds to 2) and the message shows 2.5;
// a lower-case y is yes too; numbers that choose no record are refused.
TEST(FileitDelete, ChoosesShowsAndMarks) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "AAAA\r\nBBBB\r\nCCCC\r\n");
  FileitResult r = RunWith(Open("DATA", "4") + "3\n" + "2.5\nY" + "1\ny" + "4\n0.4\n1E30\n0\n" +
                           kRewrite);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(RowsFrom(r.pages[2], "? 3", 11),
            (Page{"? 3", "", "", "ENTER THE RECORD NUMBER OF THE RECORD TO BE DELETED.",
                  "         ENTER A ZERO IF NO MORE", "? 2.5", "      POSI",
                  "      ....", "   3  CCCC", "", "IS THIS THE RECORD? (Y/N)"}));
  EXPECT_EQ(r.pages[3], (Page{"", "RECORD  2.5  HAS BEEN MARKED FOR DELETION.", "",
                              "ENTER THE RECORD NUMBER OF THE RECORD TO BE DELETED.",
                              "         ENTER A ZERO IF NO MORE", "? 1", "      POSI",
                              "      ....", "   1  AAAA", "", "IS THIS THE RECORD? (Y/N)",
                              "y"}));
  EXPECT_EQ(r.pages[4][1], "RECORD  1  HAS BEEN MARKED FOR DELETION.");
  EXPECT_EQ(CountRows(r, "NO SUCH RECORD -- THE RECORDS ARE NUMBERED 1 TO 3"), 3);
  EXPECT_EQ(ReadFile("DATA"), "BBBB\r\n");
}

// Every single-key yes/no question takes a lower-case y as yes, as every
// other yes/no answer of the system does; an Enter typed right after the
// key, as every other question wants, is part of the answer.
TEST(FileitYesNo, ALowerCaseYIsYesAndAnEnterAfterItIsPartOfIt) {
  struct Case {
    const char* what;
    std::string before, after;  // the keys around the y
    std::string shown;  // a row that only the yes leads to
    std::string file;
  } cases[] = {
      {"the name again after a missing file", " NEW\n4\n", "DATA\n4\n " + kAbort,
       "FILE DATA CONTAINS  1  RECORDS", "AAAA\r\n"},
      {"save after the end marker", Open("DATA", "4") + "1\nBBBB\n**END\n",
       "2\nCOPY\n " + kAbort, "FILE --COPY-- NOW CONTAINS  2  RECORDS.", "AAAA\r\n"},
      {"the record to correct", Open("DATA", "4") + "4\n1\n", "3\n0\n" + kAbort,
       "ENTER TYPE OF CHANGE -", "AAAA\r\n"},
      {"abort", Open("DATA", "4") + "1\nBBBB\n**END\nN" + "6\n", "",
       "IS THIS WHAT YOU WANT?  (Y/N) y", "AAAA\r\n"},
  };
  for (const Case& c : cases) {
    for (const std::string enter : {"", "\n"}) {
      CurrentScratchFolder dir;
      WriteFile("DATA", "AAAA\r\n");
      FileitResult r = RunWith(c.before + "y" + enter + c.after);
      EXPECT_TRUE(r.returned) << c.what << enter.size();
      EXPECT_EQ(CountRows(r, c.shown), 1) << c.what << enter.size();
      EXPECT_EQ(ReadFile("DATA"), c.file) << c.what << enter.size();
    }
  }
}

TEST(FileitDelete, AnEmptyTableHasNoRecordToChoose) {
  CurrentScratchFolder dir;
  FileitResult r = RunWith(OpenMissing("NEW", "4") + "3\n1\n0\n" + "4\n1\n0\n" + kAbort);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(CountRows(r, "NO SUCH RECORD -- THE TABLE HAS NO RECORDS"), 2);
}

// Writing leaves marked records out and keeps them marked in the table; a
// table with every record marked makes an empty file.
TEST(FileitWrite, MarkedRecordsAreLeftOutAndStayMarked) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "AAAA\r\nBBBB\r\n");
  FileitResult r = RunWith(Open("DATA", "4") + "3\n1\nY0\n" + "1\n**END\nY1\n " + "2\n " +
                           "3\n2\nY0\n" + kRewrite);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(CountRows(r, "FILE --DATA-- NOW CONTAINS  1  RECORDS."), 1);
  EXPECT_EQ(RowsFrom(AllRows(r), "   1  AAAA DELETE", 2),
            (Page{"   1  AAAA DELETE", "   2  BBBB"}));
  EXPECT_EQ(CountRows(r, "FILE --DATA-- NOW CONTAINS  0  RECORDS."), 1);
  EXPECT_EQ(ReadFile("DATA"), "");
}

// Saving under a new name keeps the old file and makes the new name the one
// a later rewrite replaces; a refused choice beeps and is asked again.
TEST(FileitWrite, ANewNameIsUsedForLaterWrites) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "AAAA\r\n");
  FileitResult r = RunWith(Open("DATA", "4") + "1\nBBBB\n**END\n" + "Y" + "3\n0\n2\nB:COPY\n " +
                           "1\nCCCC\n**END\nY1\n " + kAbort);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.bells, 2);
  EXPECT_EQ(CountRows(r, "ENTER NEW FILE NAME (DRIVE A: OR B: AND 8 LETTERS)"), 1);
  EXPECT_EQ(CountRows(r, "FILE --B:COPY-- NOW CONTAINS  2  RECORDS."), 1);
  EXPECT_EQ(CountRows(r, "FILE --B:COPY-- NOW CONTAINS  3  RECORDS."), 1);
  EXPECT_EQ(ReadFile("DATA"), "AAAA\r\n");
  EXPECT_EQ(ReadFile("COPY"), "AAAA\r\nBBBB\r\nCCCC\r\n");
}

// A type 1 change replaces the positions from p; past L it is cut, and a
// short record from a file is padded first so the change starts at p.
TEST(FileitCorrect, ApplyChangeStartsAtThePosition) {
  struct Case {
    std::string old_text;
    int p;
    std::string change;
    std::string result;
  } cases[] = {
      {"ABCDEFGH", 3, "xy", "ABxyEFGH"},
      {"ABCDEFGH", 1, "x", "xBCDEFGH"},
      {"ABCDEFGH", 7, "xyz", "ABCDEFxy"},
      {"ABCDEFGH", 8, "x", "ABCDEFGx"},
      {"AB", 5, "x", "AB  x"},
      {"", 1, "xy", "xy"},
      {"ABCDEFGHIJKL", 2, "x", "AxCDEFGH"},  // a line longer than L is cut
      // a character of two bytes that does not fit whole gives way to a blank
      {"ABCDEFGH", 7, "x\u00e9", "ABCDEFx "},
      {"ABCDEFGH", 8, "\u00e9", "ABCDEFG "},
      {"ABCDEFGH", 6, "\u00e9", "ABCDE\u00e9H"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyChange(c.old_text, c.p, c.change, 8), c.result)
        << c.old_text << " at " << c.p << " " << c.change;
  }
}

TEST(FileitCorrect, StringChangeDialogue) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "ABCDEFGH\r\nAB\r\n");
  FileitResult r = RunWith(Open("DATA", "8") + "4\n" + "1\nY1\n" + "0\n9\n7\nxyz\n" +
                           "2\nY1\n5\nQ\n" + "0\n" + kRewrite);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(RowsFrom(AllRows(r), "ENTER TYPE OF CHANGE -", 18),
            (Page{"ENTER TYPE OF CHANGE -", "     1.  A STRING OF ONE TO SIXTY CHARACTERS",
                  "     2.  RE-ENTER THE WHOLE RECORD", "     3.  CANCEL DELETION OF THE RECORD",
                  "? 1", "ENTER THE POSITION IN WHICH THE CHANGE IS TO START - ? 0",
                  "ENTER THE POSITION IN WHICH THE CHANGE IS TO START - ? 9",
                  "ENTER THE POSITION IN WHICH THE CHANGE IS TO START - ? 7", "",
                  "ENTER CHANGE", "? xyz", "CHANGE IS TOO LONG - WILL BE TRUNCATED",
                  "CHANGE ENTERED", "      POSITION", "      ....:...", "   1  ABCDEFxy",
                  "", "ENTER THE RECORD NUMBER OF THE RECORD TO BE CHANGED."}));
  EXPECT_EQ(ReadFile("DATA"), "ABCDEFxy\r\nAB  Q\r\n");
}

// Record 1 is marked first; the correction then decides whether it is
// written. Types 1 (not empty), 2 and 3 take the mark off; an empty type 1
// change, and the end marker typed as the new record, leave it.
TEST(FileitCorrect, TheMarkRules) {
  struct Case {
    const char* what;
    std::string correction;  // after choosing record 1 and answering Y
    std::string file;
    const char* message;
  } cases[] = {
      {"type 1 change", "1\n2\nx\n", "AxAA\r\nBBBB\r\n", "CHANGE ENTERED"},
      {"type 1 empty", "1\n2\n\n", "BBBB\r\n", "NO CHANGE"},
      {"type 2", "2\nCC\n", "CC  \r\nBBBB\r\n", "ENTER NEW DATA FOR RECORD  1"},
      {"type 2 end marker", "2\n**END\n", "BBBB\r\n", "ENTER NEW DATA FOR RECORD  1"},
      {"type 3", "3\n", "AAAA\r\nBBBB\r\n", "CHANGE ENTERED"},
      {"refused types first", "4\n x\n 3\n", "AAAA\r\nBBBB\r\n", "PLEASE ENTER  1, 2, OR 3"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    WriteFile("DATA", "AAAA\r\nBBBB\r\n");
    FileitResult r = RunWith(Open("DATA", "4") + "3\n1\nY0\n" + "4\n1\nY" + c.correction +
                             "0\n" + kRewrite);
    ASSERT_TRUE(r.returned) << c.what;
    EXPECT_EQ(ReadFile("DATA"), c.file) << c.what;
    EXPECT_GE(CountRows(r, c.message), 1) << c.what;
  }
}

// An empty answer to the type of change cannot be judged: the general error
// report, then the procedure menu with the table as it was. (The first
// Enter after the Y is part of that single-key answer; the second is the
// empty answer.)
TEST(FileitErrors, TheGeneralReportLeadsBackToTheMenu) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "AAAA\r\n");
  FileitResult r = RunWith(Open("DATA", "4") + "4\n1\nY\n\n " + kRewrite);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(PageWith(r, "ERROR NUMBER  5             LINE  4"),
            FullScreen({"", "ENTER TYPE OF CHANGE -",
                        "     1.  A STRING OF ONE TO SIXTY CHARACTERS",
                        "     2.  RE-ENTER THE WHOLE RECORD",
                        "     3.  CANCEL DELETION OF THE RECORD", "?",
                        "ERROR NUMBER  5             LINE  4"},
                       kSpaceBarPrompt));
  EXPECT_EQ(PageWith(r, "? 5"), Concat({kMenu, {"? 5"}}));
  EXPECT_EQ(ReadFile("DATA"), "AAAA\r\n");
}

TEST(FileitErrors, NamesThatCannotBeOpened) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "AAAA\r\n");
  // A missing file answered Y, a rejected name, an empty name (a bad file
  // mode, reported with the loading step), then the menu with no records.
  FileitResult r = RunWith(" MISSING\n4\nY" + std::string("B:\n4\n") + "\n4\n" " " + "2\n" +
                           kAbort);
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.pages[2], (Page{"", "", "ENTER THE DISK DRIVE FOR YOUR DATA (A: OR B:)",
                              "      AND YOUR DATA FILE LABEL (ANY 8 LETTERS)", "? B:", "",
                              "HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?", "? 4",
                              "BAD FILE NAME", "", "",
                              "ENTER THE DISK DRIVE FOR YOUR DATA (A: OR B:)",
                              "      AND YOUR DATA FILE LABEL (ANY 8 LETTERS)", "?", "",
                              "HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?", "? 4",
                              "ERROR NUMBER  54            LINE  7", "", "", "", "", "",
                              kSpaceBarPrompt}));
  EXPECT_EQ(CountRows(r, "    DATA FILE IS EMPTY"), 1);
  EXPECT_EQ(dir.Listing(), "DATA");
}

// A name the file system rejects at the write: the message, then the write
// dialogue again from the top; a good name then writes.
TEST(FileitErrors, ABadNameAtTheWriteAsksAgain) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "AAAA\r\n");
  FileitResult r = RunWith(Open("DATA", "4") + "5\n2\nNOFOLDER/X\n" + "2\nB:OTHER\n ");
  ASSERT_TRUE(r.returned);
  const Page refused = PageWith(r, "BAD FILE NAME");
  EXPECT_EQ(refused.back(), "BAD FILE NAME");
  EXPECT_EQ(PageWith(r, "? B:OTHER")[4], "         SELECT A PROCEDURE");
  EXPECT_EQ(ReadFile("OTHER"), "AAAA\r\n");
  EXPECT_EQ(dir.Listing(), "DATA OTHER");
}

/// A keyboard under which the disk has room again once "DISK FULL" has
/// been shown (the user has freed some space). At that moment it keeps what
/// the folder and the data file hold.
class FreeingKeyboard : public ScriptKeyboard {
 public:
  FreeingKeyboard(std::string keys, const CurrentScratchFolder& dir)
      : ScriptKeyboard(std::move(keys)), dir_(dir) {}
  FaultingFileSystem* disk = nullptr;
  std::string listing_when_full;
  std::string data_when_full;
  std::vector<std::string> screen_when_full;

  Key WaitKey(const Screen& screen) override {
    if (screen_when_full.empty()) {
      for (int row = 1; row <= kScreenRows; ++row) {
        if (screen.RowText(row) != "DISK FULL") continue;
        disk->full_after_bytes.reset();
        listing_when_full = dir_.Listing();
        data_when_full = ReadFile("DATA");
        screen_when_full = ScreenRows(screen);
      }
    }
    return ScriptKeyboard::WaitKey(screen);
  }

 private:
  const CurrentScratchFolder& dir_;
};

// The write goes through a temporary file: a full disk part way leaves the
// old file byte for byte and no other file; the dialogue goes on below the
// message without clearing the screen, and the next write succeeds. A new
// name that could not be written is not taken: the rewrite after it
// replaces the file that was loaded.
TEST(FileitErrors, AFullDiskKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::string choice;
    Page rows;  // rows 10 to 17 when the disk is full
  } cases[] = {
      {"rewrite", "1\n",
       {"? 1", "DISK FULL", "SELECT A PROCEDURE", "",
        "              1. REWRITE THE DISK FILE (OBLITERATES OLD DATA)", "",
        "              2. SAVE UNDER DIFFERENT FILE NAME (MAINTAINS OLD DATA)", "?"}},
      {"new name", "2\nB:NEW\n",
       {"? 2", "ENTER NEW FILE NAME (DRIVE A: OR B: AND 8 LETTERS)", "? B:NEW", "DISK FULL",
        "SELECT A PROCEDURE", "", "              1. REWRITE THE DISK FILE (OBLITERATES OLD DATA)",
        ""}},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    const std::string old = "1111\r\n2222\n33";  // as another program left it
    WriteFile("DATA", old);
    std::ostringstream out;
    PageWriter pages(out);
    FreeingKeyboard keyboard(
        Open("DATA", "4") + "1\nABCD\n**END\nN" + "5\n" + c.choice + "1\n ", dir);
    FaultingFileSystem disk;
    System sys(pages, keyboard, disk);
    keyboard.disk = &disk;
    disk.full_after_bytes = 8;  // the first two records fit, not the third
    RunFileit(sys);
    EXPECT_EQ(keyboard.data_when_full, old) << c.what;
    EXPECT_EQ(keyboard.listing_when_full, "DATA") << c.what;
    const std::vector<std::string>& full = keyboard.screen_when_full;
    ASSERT_EQ(full.size(), 25u) << c.what;
    EXPECT_EQ(Page(full.begin(), full.begin() + 9),
              (Page{"", "", "", "", "         SELECT A PROCEDURE", "",
                    "              1. REWRITE THE DISK FILE (OBLITERATES OLD DATA)", "",
                    "              2. SAVE UNDER DIFFERENT FILE NAME (MAINTAINS OLD DATA)"}))
        << c.what;
    EXPECT_EQ(Page(full.begin() + 9, full.begin() + 17), c.rows) << c.what;
    EXPECT_EQ(ReadFile("DATA"), "1111\r\n2222\r\n33\r\nABCD\r\n") << c.what;
    EXPECT_EQ(dir.Listing(), "DATA") << c.what;
    EXPECT_NE(out.str().find("FILE --DATA-- NOW CONTAINS  4  RECORDS."), std::string::npos)
        << c.what;
  }
}

// The table holds 350 records: a longer file loads its first 350, and case
// 351 is typed but not stored; writing then keeps those 350.
TEST(FileitErrors, MoreThan350Records) {
  struct Case {
    int lines;
    std::string keys;  // after the name and length
    const char* what;
  } cases[] = {
      {351, "\n", "loading the 351st line"},
      {349, "\n 1\nX\nY\n", "typing case 351"},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    std::string bytes;
    for (int k = 1; k <= c.lines; ++k) bytes += std::to_string(k % 10) + "\r\n";
    WriteFile("DATA", bytes);
    FileitResult r = RunWith(" DATA\n1" + c.keys + kRewrite);
    ASSERT_TRUE(r.returned) << c.what;
    const Page limit = PageWith(r, kTooMany);
    EXPECT_EQ(RowsFrom(limit, kTooMany, 3), Concat({{kTooMany}, {kMenu[0], kMenu[1]}}))
        << c.what;
    EXPECT_EQ(CountRows(r, "FILE --DATA-- NOW CONTAINS  350  RECORDS."), 1) << c.what;
    std::string expected = bytes.substr(0, 349 * 3);
    expected += c.lines == 351 ? "0\r\n" : "X\r\n";
    EXPECT_EQ(ReadFile("DATA"), expected) << c.what;
  }
}

// Case 351 is asked for and typed like any other; the limit is met when it
// is stored. The end marker typed there ends the entry as always.
TEST(FileitErrors, Case351IsRefusedWhenItIsStored) {
  const std::string header = "ENTER YOUR DATA     ENTER **END** IF NO MORE CASES.";
  std::string bytes;
  for (int k = 1; k <= 349; ++k) bytes += std::to_string(k % 10) + "\r\n";
  {
    CurrentScratchFolder dir;
    WriteFile("DATA", bytes);
    FileitResult r = RunWith(Open("DATA", "1") + "1\nX\nY\n" + kRewrite);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(PageWith(r, header),
              Concat({{header, "", "CASE  350", "  P", "  .", "? X", "", "CASE  351", "  P",
                       "  .", "? Y", kTooMany},
                      kMenu, {"? 5"}}));
    EXPECT_EQ(ReadFile("DATA"), bytes + "X\r\n");
  }
  {
    CurrentScratchFolder dir;
    WriteFile("DATA", bytes);
    FileitResult r = RunWith(Open("DATA", "1") + "1\nX\n**END\nN" + kRewrite);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(PageWith(r, header),
              (Page{header, "", "CASE  350", "  P", "  .", "? X", "", "CASE  351", "  P", "  .",
                    "? **END", "DO YOU WANT TO SAVE THE DATA YOU HAVE ENTERED SO FAR?", "N"}));
    EXPECT_EQ(CountRows(r, kTooMany), 0);
    EXPECT_EQ(ReadFile("DATA"), bytes + "X\r\n");
  }
}

TEST(FileitMenu, RefusedChoicesAndTheAbortQuestion) {
  CurrentScratchFolder dir;
  WriteFile("DATA", "AAAA\r\n");
  FileitResult r = RunWith(Open("DATA", "4") + "0\n7\n0.5\nX\n6.5\nN" + "1\nBBBB\n**END\nN" +
                           "6\ny" + "6\nY");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(CountRows(r, "PLEASE ENTER A NUMBER BETWEEN 1 AND 6 TO SELECT A PROCEDURE"), 4);
  EXPECT_EQ(CountRows(r, "IS THIS WHAT YOU WANT?  (Y/N) y"), 1);
  EXPECT_EQ(ReadFile("DATA"), "AAAA\r\n");  // the abort writes nothing
  EXPECT_EQ(dir.Listing(), "DATA");
}

}  // namespace
}  // namespace korvale
