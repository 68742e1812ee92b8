/*
 * Checks grouped-data statistics at two levels: the arithmetic by direct calls with lists of
 * lines, and the whole dialogue by scripted keystrokes whose transcript is compared row by row. A
 * script must answer the questions in the order they come: banner key, disk question, the pairs
 * with their closing 0,0, view, save, a space at each pause, and the save offer again if the data
 * are still unsaved. One key too few or too many shifts the later answers, so a changed prompt
 * means changed scripts. Transcripts are cut into pages, and the screens held at a pause are
 * looked at separately.
 */
#include "procedures/intrvl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"
#include "testing/wide_near.h"

namespace korvale {
namespace {

using namespace test_support;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The questions end in their own "? ", so a test appends the typed answer to get the row as it
// stands on the screen, such as kViewQuestion + "N".
const std::string kViewQuestion = "DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? ";
const std::string kChangeQuestion = "DO YOU WISH TO CHANGE ANY VALUES?  ? ";
const std::string kSaveQuestion = "DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?  ? ";
const std::string kListHeader = "LINE       INTERVAL       FREQUENCY";
// Four rows, the blank ones included, so the first table line stands at row index 4 of its screen.
// The row indexes used in the tests below rest on this.
const Rows kTableHeading = {"", "INTERVAL",
                            "MIDPOINT   FREQUENCY    FREQ x INTERVAL   F x I x I", ""};
// By hand: N = 2 + 3 + 5 = 10, sum F M = 20 + 60 + 150 = 230, sum F M M = 200 + 1200 + 4500 =
// 5900, and the squared deviations are (10 x 5900 - 230 x 230) / 10 = 610.
const Pairs kExample = {{"10", "2"}, {"20", "3"}, {"30", "5"}};

// The nine result lines of the worked example, below the two blank lines.
const Rows kExampleFigures = {
    "    SAMPLE SIZE =                 10", "    SUM OF SCORES =         230.0000",
    "    SUM X SQ =             5900.0000", "    SUM x SQ =              610.0000",
    "    THE VARIANCE =           61.0000", "",
    "    THE MEAN =               23.0000", "    STANDARD DEVIATION =      8.2327",
    "    THE STANDARD ERROR =      2.6034",
};

// The closing 0,0 ends the entry, so the keys that follow the result go to the view question.
std::string PairKeys(const Pairs& pairs) {
  std::string keys;
  for (const auto& [m, f] : pairs) keys += m + "," + f + "\n";
  return keys + "0,0\n";
}

// Banner key, "no" to the disk question, the pairs and the closing 0, 0.
std::string Typed(const Pairs& pairs) { return " N\n" + PairKeys(pairs); }

// A row of free-format numbers, one an output zone.
std::string ZoneRow(const std::vector<std::string>& numbers) {
  std::string row;
  for (const std::string& n : numbers) {
    // Pads to the start of the next zone of 14 columns, even when the row ends exactly on a
    // boundary: 3 characters go to 14, but 14 go to 28.
    if (!row.empty()) row.resize((row.size() / 14 + 1) * 14, ' ');
    // A number that is not negative has a blank in the place of the sign: 30 takes three columns,
    // as -5 takes two.
    row += n[0] == '-' ? n : " " + n;
  }
  return row;
}

// There is no bounds check: from + count must not pass the end of the rows.
Rows Slice(const Rows& rows, size_t from, size_t count) {
  return Rows(rows.begin() + static_cast<long>(from),
              rows.begin() + static_cast<long>(from + count));
}

// The page of a transcript that starts with `first`.
Rows PageStartingWith(const std::string& transcript, const std::string& first) {
  // The first match wins. When the listing was viewed twice, a test has to find the second page by
  // its place after this one.
  for (const Rows& page : Pages(transcript)) {
    if (!page.empty() && page[0] == first) return page;
  }
  return {};
}

// The vector parameter lets a test write the lines as a braced list. They are data lines only: no
// end line is passed, since it would be computed as data.
GroupedFigures Figures(const std::vector<IntervalLine>& lines) {
  return ComputeGroupedFigures(lines);
}

TEST(GroupedFigures, WorkedExampleAndMidpointsFarFromZero) {
  GroupedFigures g = Figures({{30, 5}, {20, 3}, {10, 2}});
  EXPECT_EQ(g.frequency_sum, 10);
  EXPECT_EQ(g.midpoint_sum, 230);
  EXPECT_EQ(g.midpoint_square_sum, 5900);
  EXPECT_EQ(g.deviation_square_sum, 610);
  EXPECT_EQ(g.variance, 61);
  EXPECT_EQ(g.mean, 23);
  // The root of 610 / 9 is 8.2327; the root of the variance, 61, would be 7.8102, so a mix-up of
  // the two divisors shows here.
  EXPECT_WIDE_NEAR(g.std_dev, std::sqrt(610.0L / 9), 1e-15L);  // divisor N - 1
  EXPECT_WIDE_NEAR(g.std_error, std::sqrt(610.0L / 9) / std::sqrt(10.0L), 1e-15L);

  // Midpoints 100000.5 to 100010.5: their squares need more digits than a
  // single holds, and N times the sum of F M M nearly cancels (sum F M)^2.
  // Reference: deviations from the mean, summed in a second pass.
  std::vector<IntervalLine> lines;
  for (int i = 0; i <= 10; ++i) {
    // The frequencies run 1, 2, 3, 1, 2, 3 and so on over eleven midpoints, which makes N = 21.
    // Halves near 100000 are exact in single precision, so the input itself brings no rounding
    // into the comparison.
    lines.push_back({100000.5f + static_cast<Single>(i), static_cast<Single>(1 + i % 3)});
  }
  long double n = 0, sum = 0;
  for (const IntervalLine& l : lines) {
    n += l.frequency;
    sum += static_cast<long double>(l.frequency) * l.midpoint;
  }
  // Subtracting the mean before squaring keeps the terms small, so the reference does not suffer
  // the cancellation that the tested formula has to avoid.
  long double mean = sum / n, ss = 0;
  for (const IntervalLine& l : lines) {
    long double d = l.midpoint - mean;
    ss += l.frequency * d * d;
  }
  g = Figures(lines);
  EXPECT_EQ(g.frequency_sum, 21);
  // 21 x 100000.5 = 2100010.5, and the steps above the first midpoint, weighted by frequency, add
  // 107.
  EXPECT_EQ(g.midpoint_sum, 2100117.5L);
  EXPECT_WIDE_NEAR(g.mean, mean, 1e-9L);
  EXPECT_WIDE_NEAR(g.deviation_square_sum, ss, 1e-9L);
  EXPECT_WIDE_NEAR(g.variance, ss / n, 1e-9L);
  EXPECT_WIDE_NEAR(g.std_dev, std::sqrt(ss / (n - 1)), 1e-12L);

  // One midpoint: no rounding residue passes for variation.
  g = Figures({{100000.3f, 7}});
  // Exactly 0, not nearly: taken about the first midpoint, the only deviation is 0 before anything
  // is multiplied. The mean is compared with the widened single, because 100000.3 itself has no
  // exact binary value.
  EXPECT_EQ(g.deviation_square_sum, 0);
  EXPECT_EQ(g.std_dev, 0);
  EXPECT_EQ(g.mean, static_cast<Wide>(100000.3f));
}

// The code depends on which step fails. With frequencies 0.25 and 0.5, N is 0.75 and the squared
// deviations come to 16.67; divided by N - 1 = -0.25 they give the root of a negative number,
// hence the invalid argument. Two frequencies of 0.5 make N exactly 1, so the divisor is 0
// although the midpoints differ.
TEST(GroupedFigures, DegenerateDataRaiseTheRunTimeError) {
  struct Case {
    const char* name;
    std::vector<IntervalLine> lines;
    int code;
  } cases[] = {
      {"no data line", {}, kDivisionByZero},
      {"frequencies of 0", {{10, 0}, {20, 0}}, kDivisionByZero},
      {"N of 1", {{10, 1}}, kDivisionByZero},
      {"N of 1 over two lines", {{10, 0.5f}, {20, 0.5f}}, kDivisionByZero},
      {"a frequency below 0", {{10, 3}, {20, -1}}, kInvalidArgument},
      {"N between 0 and 1", {{10, 0.25f}, {20, 0.5f}}, kInvalidArgument},
  };
  for (const Case& c : cases) {
    // Stays 0 when nothing is raised, which matches none of the expected codes, so a call that
    // simply returns fails the case.
    int seen = 0;
    try {
      Figures(c.lines);
    } catch (const RunTimeError& e) {
      seen = e.code();
    }
    EXPECT_EQ(seen, c.code) << c.name;
  }
}

TEST(Intrvl, WorkedExampleTypedGivesTheWholeReport) {
  // After the pairs: no viewing, no saving, a space at the pause under the report, and no to the
  // second save offer, which comes because the data are still unsaved.
  TestSystem t(Typed(kExample) + "N\nN\n" + " " + "N\n");
  ASSERT_TRUE(t.Run(RunIntrvl));
  // A leftover key would mean that a question or a pause had gone missing.
  EXPECT_TRUE(t.keyboard.exhausted());
  std::vector<Rows> pages = Pages(t.Transcript());
  ASSERT_EQ(pages.size(), 5u);
  // The banner's blank lines in reverse video show as empty rows here.
  ASSERT_EQ(pages[0].size(), 23u);
  EXPECT_EQ(Slice(pages[0], 9, 3),
            (Rows{"", std::string(21, ' ') + "  MEAN AND S.D. FROM GROUPED DATA", ""}));
  EXPECT_EQ(pages[1],
            (Rows{"", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N",
                  "ENTER YOUR DATA,  MIDPOINT OF INTERVAL AND FREQUENCY ON A LINE.",
                  "AFTER YOUR LAST SCORE, ENTER A ZERO FOR INTERVAL AND",
                  "                       A ZERO FOR FREQUENCY.", "? 10,2", "? 20,3",
                  "? 30,5", "? 0,0"}));
  EXPECT_EQ(pages[2], (Rows{kViewQuestion + "N", "", kSaveQuestion + "N"}));
  // The table in descending order of midpoint, the end line left out.
  Rows report = kTableHeading;
  report.push_back(ZoneRow({"30", "5", "150", "4500"}));
  report.push_back(ZoneRow({"20", "3", "60", "1200"}));
  report.push_back(ZoneRow({"10", "2", "20", "200"}));
  report.insert(report.end(), {"", ""});
  report.insert(report.end(), kExampleFigures.begin(), kExampleFigures.end());
  // 4 heading rows, 3 lines, 2 blank rows and 9 result rows make 18; five blank rows more put the
  // pause prompt on row 24, the bottom of the screen.
  report.insert(report.end(), {"", "", "", "", "", kPausePrompt});
  EXPECT_EQ(pages[3], report);
  EXPECT_EQ(pages[4], (Rows{kSaveQuestion + "N"}));
}

TEST(Intrvl, MidpointsFarFromZeroKeepTheirDigitsInTheReport) {
  Pairs pairs;
  for (int i = 0; i <= 10; ++i) {
    pairs.push_back({std::to_string(100000 + i) + ".5", std::to_string(1 + i % 3)});
  }
  TestSystem t(Typed(pairs) + "N\nN\n" + "  " + "N\n");
  ASSERT_TRUE(t.Run(RunIntrvl));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 2u);  // eight table rows, then three and the figures
  // The exact product 2 x 100010.5 x 100010.5 is 20004200220.5. Singles of that size lie 2048
  // apart, and the nearest one is printed: the table is rounded, while the figures below it come
  // from the wide sums. The mean is likewise rounded only for print, from 100005.5952 to
  // 100005.5938.
  EXPECT_EQ(screens[0][4], ZoneRow({"100010.5", "2", "200021", "20004200448"}));
  // Sums of squares in single precision would leave no digit of these.
  EXPECT_EQ(
      Top(screens[1], 14),
      (Rows{
          ZoneRow({"100002.5", "3", "300007.5", "30001500160"}),
          ZoneRow({"100001.5", "2", "200003", "20000600064"}),
          ZoneRow({"100000.5", "1", "100000.5", "10000100352"}), "", "",
          "    SAMPLE SIZE =                 21", "    SUM OF SCORES =     2100117.5000",
          "    SUM X SQ =     210023497728.0000", "    SUM x SQ =              191.8095",
          "    THE VARIANCE =            9.1338", "",
          "    THE MEAN =           100005.5938", "    STANDARD DEVIATION =      3.0968",
          "    THE STANDARD ERROR =      0.6758"}));
}

TEST(Intrvl, TypedLinesThatAreKeptOrLeftOut) {
  struct Case {
    const char* name;
    Pairs pairs;
    Rows listing;
    std::string sample_size;
  } cases[] = {
      // Only 0, 0 ends the entry: a zero midpoint or a zero frequency alone
      // is a data line.
      {"zero midpoint",
       {{"0", "4"}, {"10", "0"}, {"-5", "1"}},
       {ZoneRow({"1", "10", "0"}), ZoneRow({"2", "0", "4"}), ZoneRow({"3", "-5", "1"})},
       "    SAMPLE SIZE =                  5"},
      // Below the end line after the sort: not listed, not computed.
      {"below the marker",
       {{"10", "2"}, {"-1E7", "5"}, {"-9900000", "1"}, {"20", "2"}},
       {ZoneRow({"1", "20", "2"}), ZoneRow({"2", "10", "2"}),
        ZoneRow({"3", "-9900000", "1"})},
       "    SAMPLE SIZE =                  5"},
  };
  for (const Case& c : cases) {
    // The view question comes back after each viewing, so the script says yes to it, no to
    // changes, and then no to viewing before the save offer is reached.
    TestSystem t(Typed(c.pairs) + "Y\nN\nN\nN\n" + std::string(3, ' ') + "N\n");
    ASSERT_TRUE(t.Run(RunIntrvl)) << c.name;
    Rows listing = PageStartingWith(t.Transcript(), kViewQuestion + "Y");
    // The slice below starts at row 3 and takes one row more than the expected lines, so it needs
    // 4 + n rows.
    ASSERT_GE(listing.size(), 4 + c.listing.size()) << c.name;
    EXPECT_EQ(listing[2], kListHeader) << c.name;
    // The extra blank row at the end proves that the list stops there and that no line below the
    // marker follows.
    EXPECT_EQ(Slice(listing, 3, c.listing.size() + 1), [&] {
      Rows r = c.listing;
      r.push_back("");
      return r;
    }()) << c.name;
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_EQ(screens.size(), 1u) << c.name;
    // Four heading rows, n lines and two blank rows come before the sample size, so it is the last
    // of the top 4 + n + 3 rows.
    EXPECT_EQ(Top(screens[0], 4 + c.listing.size() + 3).back(), c.sample_size) << c.name;
  }
}

TEST(Intrvl, ChangeAsksForALineOfTheListAndSortsAgain) {
  // Line 3 (10, 2) becomes (40, 1): it heads the list shown next time.
  std::string keys =
      Typed(kExample) + "Y\nY\n0\n4\n3.5\n1E20\n3\n40,1\nN\nY\nN\nN\nN\n" + " " + "N\n";
  TestSystem t(keys);
  ASSERT_TRUE(t.Run(RunIntrvl));
  Rows first = PageStartingWith(t.Transcript(), kViewQuestion + "Y");
  const std::string wrong = "THE LINE NUMBER MUST BE FROM 1 TO 3.";
  EXPECT_EQ(Slice(first, 1, 20), (Rows{"",
                                       kListHeader,
                                       ZoneRow({"1", "30", "5"}),
                                       ZoneRow({"2", "20", "3"}),
                                       ZoneRow({"3", "10", "2"}),
                                       "",
                                       "",
                                       kChangeQuestion + "Y",
                                       "INPUT LINE NUMBER",
                                       "? 0",
                                       wrong,
                                       "INPUT LINE NUMBER",
                                       "? 4",
                                       wrong,
                                       "INPUT LINE NUMBER",
                                       "? 3.5",
                                       wrong,
                                       "INPUT LINE NUMBER",
                                       "? 1E20",
                                       wrong}));
  EXPECT_EQ(Slice(first, 21, 6), (Rows{"INPUT LINE NUMBER", "? 3",
                                       "ENTER NEW VALUES FOR INTERVAL AND FREQUENCY",
                                       "? 40,1", "", kChangeQuestion + "N"}));
  std::vector<Rows> pages = Pages(t.Transcript());
  // Both viewings start with the same question row, so the second is taken as the page right after
  // the first.
  auto second = std::find(pages.begin(), pages.end(), first);
  ASSERT_NE(second, pages.end());
  ++second;
  EXPECT_EQ(Top(*second, 6),
            (Rows{kViewQuestion + "Y", "", kListHeader, ZoneRow({"1", "40", "1"}),
                  ZoneRow({"2", "30", "5"}), ZoneRow({"3", "20", "3"})}));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  // With 40, 1 in place of 10, 2, N = 1 + 5 + 3 = 9 and the mean is (40 + 150 + 60) / 9 = 27.7778.
  // Row 9 comes after 4 heading rows, 3 lines and 2 blank rows; the mean stands six rows lower.
  EXPECT_EQ(screens[0][9], "    SAMPLE SIZE =                  9");
  EXPECT_EQ(screens[0][15], "    THE MEAN =               27.7778");
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion + "N"), 2);  // changed: both offers
}

// The rows of the screen at the wait after the run-time error report.
Rows ErrorScreen(const TestSystem& t) {
  // Looks through the screens as they stood at each wait for a key and takes the first with a row
  // starting "Error ". An empty result means that no error was reported.
  for (const Rows& rows : t.keyboard.snapshots()) {
    for (const std::string& row : rows) {
      if (row.starts_with("Error ")) return rows;
    }
  }
  return {};
}

TEST(Intrvl, DegenerateDataEndInTheRunTimeErrorAfterTheSaveOffer) {
  struct Case {
    const char* name;
    std::string keys;
    std::string error;
    std::string reason;  // in upper case, as every report of the system
  } cases[] = {
      // No data line at all: nothing to change, and N is 0.
      {"no data line", " N\n0,0\nY\nY\nN\nN\nN\n", "Error 11",
       "A CALCULATION DIVIDED BY ZERO."},
      {"N of 1", Typed({{"5", "1"}}) + "N\nN\n", "Error 11", "A CALCULATION DIVIDED BY ZERO."},
      {"a frequency below 0", Typed({{"5", "3"}, {"6", "-1"}}) + "N\nN\n", "Error 5",
       "A CALCULATION WAS GIVEN A VALUE IT CANNOT TAKE. (A FREQUENCY BELOW 0)"},
  };
  for (const Case& c : cases) {
    // The 8 picks the procedure at the main menu, the space answers the wait under the error
    // report, and the last 0 is for the menu, which is shown again.
    TestSystem t("8\n" + c.keys + " " + "0\n");
    ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); })) << c.name;
    Rows screen = ErrorScreen(t);
    ASSERT_FALSE(screen.empty()) << c.name;
    auto error = std::find(screen.begin(), screen.end(), c.error);
    ASSERT_NE(error, screen.end()) << c.name;
    // The reason is read from the row after the error, so that row must exist.
    ASSERT_NE(error + 1, screen.end()) << c.name;
    EXPECT_EQ(error[1], c.reason) << c.name;
    // The table stands above the report; the lines were offered for saving.
    EXPECT_EQ(screen[1], "INTERVAL") << c.name;
    // One offer only: the error ends the procedure before the offer that would follow a finished
    // report.
    EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion + "N"), 1) << c.name;
  }
  // The first case is run again for its listing page, as only its script asks to change a line.
  // With nothing listed, no line number is asked for and the change question simply returns.
  TestSystem t("8\n" + cases[0].keys + " " + "0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  Rows page = PageStartingWith(t.Transcript(), kViewQuestion + "Y");
  EXPECT_EQ(Top(page, 9),
            (Rows{kViewQuestion + "Y", "", kListHeader, "", "", kChangeQuestion + "Y",
                  "THERE ARE NO INTERVALS TO CHANGE.", "", kChangeQuestion + "N"}));
}

const std::string kLoadName = "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME";
const Rows kSaveNameRows = {"ENTER DRIVE (A: OR B:) FILENAME AND EXTENSION",
                            "  (UP TO 8 LETTERS    DECIMAL    3 LETTERS)",
                            "  EXAMPLE    B:ABCDEFGH.DAT"};
// A title row, then midpoint and frequency each on a row of its own, in sorted order rather than
// as typed. The pair -9900000 and 0 closes the file; a reader needs it to know that the file is
// whole.
const std::string kExampleFile =
    "GROUPED TEST\r\n 30 \r\n 5 \r\n 20 \r\n 3 \r\n 10 \r\n 2 \r\n-9900000 \r\n 0 \r\n";

// The worked example typed, saved as G.DAT before the computation.
std::string TypedAndSaved() {
  // The first space ends the pause after the save, the second the one after the report. No answer
  // follows, because saved data are not offered for saving again.
  return Typed(kExample) + "N\nY\nG.DAT\nGROUPED TEST\n" + " " + " ";
}

TEST(Intrvl, SavedFileEndsWithTheEndLineAndTheMessageCountsTheIntervals) {
  CurrentScratchFolder dir;
  // A file of the same name already exists, so the test also shows that a successful save replaces
  // it.
  WriteFile("G.DAT", "AN EARLIER FILE\r\n");
  TestSystem t(TypedAndSaved());
  ASSERT_TRUE(t.Run(RunIntrvl));
  EXPECT_TRUE(t.keyboard.exhausted());  // saved: no question at the end
  EXPECT_EQ(ReadFile("G.DAT"), kExampleFile);
  Rows expected = {kViewQuestion + "N", "", kSaveQuestion + "Y"};
  expected.insert(expected.end(), kSaveNameRows.begin(), kSaveNameRows.end());
  expected.insert(
      expected.end(),
      {"? G.DAT", "ENTER A ONE LINE DESCRIPTION OR TITLE FOR YOUR DATA", "? GROUPED TEST",
       "YOUR DATA HAS BEEN SAVED AS FILE =        G.DAT", "               3  INTERVALS"});
  expected.resize(23);
  expected.push_back(kPausePrompt);
  EXPECT_EQ(Pages(t.Transcript())[2], expected);
  EXPECT_EQ(t.sys.data_title, "GROUPED TEST");
  // Only the finished file may remain; a working file left by the save would appear in the
  // listing.
  EXPECT_EQ(dir.Listing(), "G.DAT");
}

TEST(Intrvl, RoundTripThroughTheFileGivesTheSameReport) {
  CurrentScratchFolder dir;
  TestSystem typed(TypedAndSaved());
  ASSERT_TRUE(typed.Run(RunIntrvl));
  // Loaded: no save offer before or after the report.
  TestSystem loaded(" Y\nG.DAT\n N\n" + std::string(" "));
  ASSERT_TRUE(loaded.Run(RunIntrvl));
  EXPECT_TRUE(loaded.keyboard.exhausted());
  // The title and the count stay until the space bar.
  EXPECT_EQ(
      Pages(loaded.Transcript())[1],
      AboveSpaceBar({"", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? Y", kLoadName,
                     "? G.DAT", "GROUPED TEST", "GROUPED TEST", "               3  INTERVALS"}));
  EXPECT_EQ(CountLines(loaded.Transcript(), kSaveQuestion + "N"), 0);
  ASSERT_EQ(PauseScreens(typed).size(), 2u);  // after the save, after the report
  // The stop after loading waits for the space bar but is not among the pause screens, so the
  // report is the only one here. For the typed run it is the second, after the save.
  ASSERT_EQ(PauseScreens(loaded).size(), 1u);
  EXPECT_EQ(PauseScreens(loaded)[0], PauseScreens(typed)[1]);
  EXPECT_EQ(ReadFile("G.DAT"), kExampleFile);
}

TEST(Intrvl, LoadedTitleShowsTheSameBothTimes) {
  // A hand-made file whose title holds a tab and a bell: no control byte
  // reaches the screen, the second time as the first.
  CurrentScratchFolder dir;
  // The bell is written as \a because a hexadecimal escape would take the B and E that follow as
  // further digits.
  WriteFile("T.DAT", "TAB\tAND\aBELL\r\n 30 \r\n 5 \r\n-9900000 \r\n 0 \r\n");
  TestSystem t(" Y\nT.DAT\n N\n" + std::string(" "));
  ASSERT_TRUE(t.Run(RunIntrvl));
  EXPECT_EQ(Pages(t.Transcript())[1],
            AboveSpaceBar({"", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? Y", kLoadName,
                           "? T.DAT", "TAB AND BELL", "TAB AND BELL",
                           "               1  INTERVALS"}));
  // Control characters become blanks only on the way to the screen; the stored title keeps its
  // bytes.
  EXPECT_EQ(t.sys.data_title, "TAB\tAND\aBELL");  // kept as read
}

TEST(Intrvl, FileThatCannotBeUsedIsReportedAndTheNameAskedAgain) {
  CurrentScratchFolder dir;
  // A title and one whole pair but no end line. The title is shown before the fault is found, so
  // it appears above the message.
  WriteFile("CUT.DAT", "CUT SHORT\r\n 30 \r\n 5 \r\n");
  WriteFile("G.DAT", kExampleFile);
  // A file cut short, then a good one; then a wrong name and none at all
  // go back to the disk question, and the lines are typed.
  TestSystem t(" Y\nCUT.DAT\nG.DAT\n N\n" + std::string(" "));
  ASSERT_TRUE(t.Run(RunIntrvl));
  EXPECT_EQ(Slice(Pages(t.Transcript())[1], 2, 8),
            (Rows{kLoadName, "? CUT.DAT", "CUT SHORT",
                  "THE FILE CUT.DAT ENDS WITHOUT THE END LINE OF A GROUPED DATA FILE.",
                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.", kLoadName,
                  "? G.DAT", "GROUPED TEST"}));
  ASSERT_EQ(PauseScreens(t).size(), 1u);
  EXPECT_EQ(PauseScreens(t)[0][9], "    SAMPLE SIZE =                 10");

  TestSystem back(" Y\nCUT.DAT\n\nN\n" + PairKeys(kExample) + "N\nN\n" + " " + "N\n");
  // A title left by earlier work, set so that the test can see it cleared when new lines are
  // typed.
  back.sys.data_title = "EARLIER";
  ASSERT_TRUE(back.Run(RunIntrvl));
  EXPECT_EQ(
      Slice(Pages(back.Transcript())[1], 7, 4),
      (Rows{kLoadName, "?", "", "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? N"}));
  // Neither the refused file's title nor the earlier one heads typed lines.
  EXPECT_EQ(back.sys.data_title, "");
  ASSERT_EQ(PauseScreens(back).size(), 1u);
  EXPECT_EQ(PauseScreens(back)[0][9], "    SAMPLE SIZE =                 10");
  EXPECT_EQ(CountLines(back.Transcript(), kSaveQuestion + "N"), 2);  // typed: offered
}

TEST(Intrvl, FailedSaveKeepsTheEarlierFileAndAsksForTheNameAgain) {
  CurrentScratchFolder dir;
  WriteFile("G.DAT", "AN EARLIER FILE\r\n");
  // The title line goes in, the first interval line finds the disk full.
  TestSystem t(Typed(kExample) + "N\nY\nG.DAT\nGROUPED TEST\n\n" + " " + "N\n");
  // The title row takes 14 bytes with its line end and the next row 6 more, so a limit of 16 is
  // passed inside the second write, when part of the file is already out.
  t.disk.full_after_bytes = 16;
  ASSERT_TRUE(t.Run(RunIntrvl));
  EXPECT_EQ(ReadFile("G.DAT"), "AN EARLIER FILE\r\n");
  EXPECT_EQ(dir.Listing(), "G.DAT");  // no temporary file left
  Rows page = Pages(t.Transcript())[2];
  EXPECT_EQ(
      Slice(page, 8, 9),
      (Rows{"? GROUPED TEST",
            "THE FILE G.DAT COULD NOT BE WRITTEN: THE DISK IS FULL.",
            "ANY EARLIER FILE OF THAT NAME IS KEPT AS IT WAS.",
            "TYPE ANOTHER NAME, OR PRESS ENTER ALONE NOT TO SAVE.", kSaveNameRows[0],
            kSaveNameRows[1], kSaveNameRows[2], "?", "YOUR DATA HAS NOT BEEN SAVED."}));
  // The title typed for the failed save must not be kept as that of the data.
  EXPECT_EQ(t.sys.data_title, "");
  EXPECT_EQ(CountLines(t.Transcript(), kSaveQuestion + "N"),
            1);  // asked again at the end
}

TEST(Intrvl, MoreThanTwelveLinesArePagedWithoutTheHeadingAgain) {
  Pairs pairs;
  for (int i = 1; i <= 20; ++i) pairs.push_back({std::to_string(i), "1"});
  TestSystem t(Typed(pairs) + "N\nN\n" + std::string(3, ' ') + "N\n");
  ASSERT_TRUE(t.Run(RunIntrvl));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  // With a frequency of 1 the row for m reads m, 1, m, m x m.
  auto row = [](int m) {
    std::string s = std::to_string(m);
    return ZoneRow({s, "1", s, std::to_string(m * m)});
  };
  // Rows 5 to 12 of the first page, then 12 rows a page from the top.
  Rows first = kTableHeading;
  for (int m = 20; m >= 13; --m) first.push_back(row(m));
  // Eight lines fit under the four heading rows. The blank thirteenth row shows that the page
  // stops at twelve.
  EXPECT_EQ(Top(screens[0], 13), [&] {
    first.push_back("");
    return first;
  }());
  Rows second;
  for (int m = 12; m >= 1; --m) second.push_back(row(m));
  second.push_back("");
  EXPECT_EQ(Top(screens[1], 13), second);
  // The second page is filled exactly by its twelve lines, so the two blank rows and the figures
  // move to a page of their own. The sum is 20 x 21 / 2 = 210.
  EXPECT_EQ(Top(screens[2], 4), (Rows{"", "", "    SAMPLE SIZE =                 20",
                                      "    SUM OF SCORES =         210.0000"}));
  for (const Rows& s : screens) EXPECT_EQ(s[23], kPausePrompt);
}

TEST(Intrvl, MoreThan200LinesAreRefusedWhereTyped) {
  Pairs pairs;
  for (int i = 1; i <= 201; ++i) pairs.push_back({std::to_string(i), "1"});
  // 200 lines fill 8 + 16 x 12 rows, which is 17 pages, and the figures take one more; twenty
  // spaces are enough for these 18 pauses.
  TestSystem t(Typed(pairs) + "N\nN\n" + std::string(20, ' ') + "N\n");
  ASSERT_TRUE(t.Run(RunIntrvl));
  Rows entry = Pages(t.Transcript())[1];
  ASSERT_GE(entry.size(), 4u);
  EXPECT_EQ(Slice(entry, entry.size() - 4, 4),
            (Rows{"? 201,1", "TOO MANY INTERVALS. 200 IS THE MOST YOU CAN HAVE.",
                  "ENTER A ZERO FOR INTERVAL AND FREQUENCY TO END.", "? 0,0"}));
  std::vector<Rows> screens = PauseScreens(t);
  ASSERT_FALSE(screens.empty());
  const Rows& last = screens.back();
  // Each frequency is 1, so N counts the lines kept: 201 here would mean that the refused line had
  // been stored.
  EXPECT_NE(std::find(last.begin(), last.end(), "    SAMPLE SIZE =                200"),
            last.end());
}

}  // namespace
}  // namespace korvale
