#include "shell/screen_procedures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

TEST(PrintCentered, ColumnByHalvesToEven) {
  struct Case { size_t length; int column; } cases[] = {
      {17, 30}, {26, 26}, {32, 23}, {35, 22}, {0, 39}};
  for (const Case& c : cases) {
    TestSystem t;
    PrintCentered(t.sys, std::string(c.length, 'X'), 4);
    std::string expected = std::string(c.column - 1, ' ') + std::string(c.length, 'X');
    if (c.length == 0) expected.clear();
    EXPECT_EQ(t.Row(4), expected) << c.length;
    EXPECT_EQ(t.sys.con.screen().row(), 5);
    EXPECT_EQ(t.sys.con.screen().col(), 1);
  }
}

TEST(TitleScreen, LinesAndAnyKeyPrompt) {
  TestSystem t("x");
  ASSERT_TRUE(t.Run([](System& s) {
    ShowTitleScreen(s);
    WaitAnyKey(s);
  }));
  const auto& shot = t.keyboard.snapshots().at(0);
  EXPECT_EQ(shot[2], std::string(31, ' ') + "K O R V A L E");
  EXPECT_EQ(shot[4], std::string(20, ' ') + "A User Supported Statistical Package");
  EXPECT_EQ(shot[5], std::string(24, ' ') + "For The IBM PC - Version 1.0");
  EXPECT_EQ(shot[22], std::string(25, ' ') + "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(t.Row(3), "");  // cleared after the key
}

// The banner is framed by a reverse-video row of blanks above and below its
// lines, as wide as the widest line and centred as the lines are; the
// screen is looked at where the key wait ran out of keys, before it clears.
TEST(ShowBanner, FramesItsLinesInReverseVideo) {
  struct Case {
    std::vector<std::string_view> lines;
    int first_row;
    int col;  // where the frame and the widest line begin
  } cases[] = {
      {{"  ONE  "}, 10, 36},
      {{"  FACTORIAL ANALYSIS OF VARIANCE  ", "    (TWO INDEPENDENT FACTORS)     "}, 9, 22},
      {{"  WIDE LINE  ", " NARROW "}, 10, 32},
  };
  for (const Case& c : cases) {
    TestSystem t;
    EXPECT_FALSE(t.Run([&](System& s) {
      if (c.lines.size() == 1) ShowBanner(s, {c.lines[0]}, c.first_row);
      if (c.lines.size() == 2) ShowBanner(s, {c.lines[0], c.lines[1]}, c.first_row);
    }));
    const Screen& screen = t.sys.con.screen();
    const int width = static_cast<int>(c.lines[0].size());
    const int last_row = c.first_row + static_cast<int>(c.lines.size()) + 1;
    for (int row : {c.first_row, last_row}) {
      EXPECT_EQ(t.Row(row), "") << row;
      EXPECT_EQ(screen.At(row, c.col - 1).bg, kBlack) << row;
      for (int col = c.col; col < c.col + width; ++col) {
        EXPECT_EQ(screen.At(row, col).bg, kWhite) << row << " " << col;
      }
      EXPECT_EQ(screen.At(row, c.col + width).bg, kBlack) << row;
    }
    EXPECT_EQ(t.Row(c.first_row + 1), std::string(c.col - 1, ' ') + std::string(c.lines[0]).substr(0, width - 2));
    EXPECT_EQ(t.Row(c.first_row - 1), "");
    EXPECT_EQ(t.Row(last_row + 1), "");
  }
}

TEST(WaitSpaceBar, WrongKeyBeepsAndDrawsThePromptAgain) {
  TestSystem t("a ");
  t.sys.con.PrintText("REPORT");
  ASSERT_TRUE(t.Run([](System& s) { WaitSpaceBar(s); }));
  const auto& first = t.keyboard.snapshots().at(0);
  const auto& second = t.keyboard.snapshots().at(1);
  const std::string prompt =
      std::string(22, ' ') + " <<<PRESS SPACE-BAR TO CONTINUE>>>";
  EXPECT_EQ(first[23], prompt);
  // The beep's line end from row 23 leaves the report in place; the prompt
  // is drawn again on row 24.
  EXPECT_EQ(second[23], prompt);
  EXPECT_EQ(second[0], "REPORT");
  EXPECT_EQ(t.pages.bells(), 1);
  EXPECT_FALSE(t.sys.con.screen().cursor_visible());
  EXPECT_EQ(t.Row(24), "");
  EXPECT_EQ(t.sys.con.screen().At(24, 23).bg, kBlack);  // cleared white on black
}

// A key that does not continue rings and leaves the page exactly as it is,
// a full one included, so the print-screen key then prints it whole.
TEST(SpaceBarWaits, WrongKeysRingAndLeaveTheScreenAsItIs) {
  struct Case {
    const char* what;
    std::function<void(System&)> wait;
    std::string prompt;
  } cases[] = {
      {"print pause", PrintPause, kPausePrompt},
      {"space-bar wait", WaitSpaceBar,
       std::string(22, ' ') + " <<<PRESS SPACE-BAR TO CONTINUE>>>"},
  };
  for (const Case& c : cases) {
    // Enter, a letter, Escape and Backspace, a print-screen, then the space bar.
    TestSystem t("\na\x1b\x7f\x10 ");
    t.keyboard.AllowTextOnRow25();
    for (int row = 1; row <= 23; ++row) {
      t.sys.con.Locate(row, 1);
      t.sys.con.PrintText("ROW " + std::to_string(row));
    }
    t.sys.con.Locate(25, 1);
    t.sys.con.PrintText("BOTTOM");
    ASSERT_TRUE(t.Run(c.wait)) << c.what;
    const auto& shots = t.keyboard.snapshots();
    ASSERT_EQ(shots.size(), 5u) << c.what;  // the print-screen key is no wait
    EXPECT_EQ(shots[0][0], "ROW 1") << c.what;
    EXPECT_EQ(shots[0][22], "ROW 23") << c.what;
    EXPECT_EQ(shots[0][23], c.prompt) << c.what;
    EXPECT_EQ(shots[0][24], "BOTTOM") << c.what;
    for (size_t k = 1; k < shots.size(); ++k) EXPECT_EQ(shots[k], shots[0]) << c.what << k;
    EXPECT_EQ(t.pages.bells(), 4) << c.what;
    // Nothing scrolled off: the only page written is the one of the clear,
    // and the print-screen key printed that same page.
    EXPECT_EQ(t.out.str().substr(0, 6), "ROW 1\n") << c.what;
    EXPECT_EQ(CountOccurrences(t.out.str(), "\f"), 1) << c.what;
    EXPECT_EQ(t.keyboard.printed(), t.out.str()) << c.what;
    EXPECT_EQ(t.Row(25), "") << c.what;
    EXPECT_EQ(t.sys.con.screen().At(24, 23).bg, kBlack) << c.what;  // cleared white on black
    EXPECT_FALSE(t.sys.con.screen().cursor_visible()) << c.what;
  }
}

TEST(CheckYesNo, FirstCharacterJudges) {
  struct Case { std::string answer; YesNo result; bool message; } cases[] = {
      {"Y", YesNo::kYes, false}, {"yes please", YesNo::kYes, false}, {"N", YesNo::kNo, false},
      {"no", YesNo::kNo, false}, {"Maybe", YesNo::kNeither, true}, {"", YesNo::kNeither, true},
      {" y", YesNo::kNeither, true}};  // the first character as given, a blank here
  for (const Case& c : cases) {
    TestSystem t;
    EXPECT_EQ(CheckYesNo(t.sys, c.answer), c.result) << c.answer;
    EXPECT_EQ(t.sys.yes_no_answer, c.result);
    EXPECT_EQ(t.Row(1), c.message ? "PLEASE ANSWER Y OR N" : "") << c.answer;
  }
  TestSystem typed("  y\n");  // text answers lose their leading blanks
  ASSERT_TRUE(typed.Run([](System& s) { CheckYesNo(s, s.con.AskText("OK")); }));
  EXPECT_EQ(typed.sys.yes_no_answer, YesNo::kYes);
  TestSystem quoted("\" y\"\n");  // inside quotes the blank is the text's own
  ASSERT_TRUE(quoted.Run([](System& s) { CheckYesNo(s, s.con.AskText("OK")); }));
  EXPECT_EQ(quoted.sys.yes_no_answer, YesNo::kNeither);
  EXPECT_EQ(quoted.Row(2), "PLEASE ANSWER Y OR N");
}

// Screen rows from row 1 to the last one holding text.
std::vector<std::string> RowsInUse(const TestSystem& t) {
  std::vector<std::string> rows = ScreenRows(t.sys.con.screen());
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

TEST(AskCount, RefusesTooFewBeforeTooManyAndTakesTheCountAsTyped) {
  const CountQuestion question = {.prompt = "HOW MANY?",
                                  .least = AtLeast(2),
                                  .most = AtMost(10),
                                  .too_few = "FEW",
                                  .too_many = "MANY"};
  TestSystem t("1\n10.5\n2.5\n");
  Single count = 0;
  ASSERT_TRUE(t.Run([&](System& s) { count = AskCount(s.con, question); }));
  EXPECT_EQ(count, 2.5f);
  EXPECT_EQ(RowsInUse(t), (std::vector<std::string>{"HOW MANY?", "? 1", "FEW", "HOW MANY?",
                                                     "? 10.5", "MANY", "HOW MANY?", "? 2.5"}));
}

// Which side of each limit a count lies on: the limit itself, and half a
// count either way of it.
TEST(AskCount, EachLimitTakesItsOwnSide) {
  struct Case {
    std::optional<CountLimit> least;
    CountLimit most;
    const char* count;
    bool taken;
  } cases[] = {
      {AtLeast(2), AtMost(100), "2", true},    {AtLeast(2), AtMost(100), "1.5", false},
      {Above(1), AtMost(100), "1", false},     {Above(1), AtMost(100), "1.5", true},
      {AtLeast(2), AtMost(10), "10", true},    {AtLeast(2), AtMost(10), "10.5", false},
      {AtLeast(2), Below(11), "10.5", true},   {AtLeast(2), Below(11), "11", false},
      {std::nullopt, Below(21), "-5", true},   {std::nullopt, Below(21), "21", false},
  };
  for (const Case& c : cases) {
    // A count not taken is refused and the question asked again; 5 is
    // taken by every case.
    TestSystem t(std::string(c.count) + "\n5\n");
    Single count = 0;
    ASSERT_TRUE(t.Run([&](System& s) {
      count = AskCount(s.con, {.prompt = "HOW MANY?",
                               .least = c.least,
                               .most = c.most,
                               .too_few = "FEW",
                               .too_many = "MANY"});
    }));
    EXPECT_EQ(count, c.taken ? std::stof(c.count) : 5.0f) << c.count;
  }
}

TEST(AskCount, AnswerOnThePromptsLineAndARingingRefusal) {
  TestSystem t("30\n4\n");
  ASSERT_TRUE(t.Run([](System& s) {
    AskCount(s.con, {.prompt = "LEVELS?   ",
                     .layout = CountQuestion::Layout::kSameLine,
                     .most = AtMost(20),
                     .too_many = "TOO MANY",
                     .ring = true});
  }));
  EXPECT_EQ(RowsInUse(t), (std::vector<std::string>{"LEVELS?   ? 30",
                                                     std::string(14, ' ') + "TOO MANY",
                                                     "LEVELS?   ? 4"}));
  EXPECT_EQ(t.pages.bells(), 1);
}

TEST(ReadKeyEchoClear, EchoesTheKeyThenClears) {
  TestSystem t("Y");
  Key key = 0;
  ASSERT_TRUE(t.Run([&](System& s) { key = ReadKeyEchoClear(s); }));
  EXPECT_EQ(key, 'Y');
  EXPECT_EQ(t.out.str(), "Y\n\f\n");
}

// The key is the answer, and an Enter pressed as the very next key is
// part of it: the next wait sees the key after that Enter. Only one Enter
// goes, and only right after a key that was not itself Enter.
TEST(ReadKeyEchoClear, AnEnterRightAfterTheKeyIsPartOfTheAnswer) {
  struct Case {
    const char* keys;
    Key answer, next;
  } cases[] = {
      {"YX", 'Y', 'X'},
      {"Y\nX", 'Y', 'X'},
      {"Y\n\n", 'Y', kKeyEnter},
      {"\n\n", kKeyEnter, kKeyEnter},
  };
  for (const Case& c : cases) {
    TestSystem t(c.keys);
    Key answer = 0;
    Key next = 0;
    ASSERT_TRUE(t.Run([&](System& s) {
      answer = ReadKeyEchoClear(s);
      next = s.con.WaitKey();
    })) << c.keys;
    EXPECT_EQ(answer, c.answer) << c.keys;
    EXPECT_EQ(next, c.next) << c.keys;
  }
  // A typed line after the answer starts with the key after the Enter.
  TestSystem line("N\n12\n");
  std::string typed;
  ASSERT_TRUE(line.Run([&](System& s) {
    ReadKeyEchoClear(s);
    typed = s.con.AskLine("POSITION");
  }));
  EXPECT_EQ(typed, "12");
}

}  // namespace
}  // namespace korvale
