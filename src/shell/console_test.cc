#include "shell/console.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

TEST(ConsolePrinting, FitRuleMovesAPieceThatWouldPassColumn80) {
  TestSystem t;
  Console& con = t.sys.con;
  con.Locate(1, 70);
  con.PrintText("12.30000019073486 ");  // 18 characters do not fit from 70
  EXPECT_EQ(t.Row(1), "");
  EXPECT_EQ(t.Row(2), "12.30000019073486");
  con.Locate(5, 70);
  con.PrintText("ABCDEFGHIJK");  // exactly to column 80: fits
  EXPECT_EQ(t.Row(5), std::string(69, ' ') + "ABCDEFGHIJK");
  EXPECT_EQ(con.screen().row(), 6);  // after column 80 the cursor moves on
  EXPECT_EQ(con.screen().col(), 1);
}

TEST(ConsolePrinting, FullRowThenLineEndLeavesAnEmptyRow) {
  TestSystem t;
  Console& con = t.sys.con;
  con.PrintText(std::string(80, 'X'));
  con.LineEnd();
  con.PrintText("Y");
  EXPECT_EQ(t.Row(2), "");
  EXPECT_EQ(t.Row(3), "Y");
}

TEST(ConsolePrinting, NextZone) {
  struct Case { int from; int row; int col; } cases[] = {
      {1, 1, 15}, {14, 1, 15}, {15, 1, 29}, {29, 1, 43}, {56, 1, 57},
      {57, 2, 1}, {60, 2, 1}, {80, 2, 1}};
  for (const Case& c : cases) {
    TestSystem t;
    t.sys.con.Locate(1, c.from);
    t.sys.con.NextZone();
    EXPECT_EQ(t.sys.con.screen().row(), c.row) << "from " << c.from;
    EXPECT_EQ(t.sys.con.screen().col(), c.col) << "from " << c.from;
  }
}

TEST(ConsoleScrolling, RowsOneTo24ScrollAndRow25StaysAndLeavingRowsAreWritten) {
  TestSystem t;
  Console& con = t.sys.con;
  con.Locate(25, 1);
  con.PrintText("FIXED");
  con.Locate(1, 1);
  for (int i = 1; i <= 24; ++i) {
    con.PrintText("ROW" + std::to_string(i));
    if (i < 24) con.LineEnd();
  }
  con.LineEnd();  // on row 24: scroll
  EXPECT_EQ(t.Row(1), "ROW2");
  EXPECT_EQ(t.Row(23), "ROW24");
  EXPECT_EQ(t.Row(24), "");
  EXPECT_EQ(t.Row(25), "FIXED");
  EXPECT_EQ(t.out.str(), "ROW1\n");
  con.Locate(25, 1);
  con.LineEnd();  // a line end on row 25 scrolls and lands on row 24
  EXPECT_EQ(t.Row(1), "ROW3");
  EXPECT_EQ(t.Row(25), "FIXED");
  EXPECT_EQ(con.screen().row(), 24);
}

TEST(ConsoleScrolling, BellTakesNoColumnAndCrLfAreLineEnds) {
  TestSystem t;
  Console& con = t.sys.con;
  con.PrintText("A\aB\rC\nD");
  EXPECT_EQ(t.Row(1), "AB");
  EXPECT_EQ(t.Row(2), "C");
  EXPECT_EQ(t.Row(3), "D");
  EXPECT_EQ(t.pages.bells(), 1);
}

TEST(ConsoleScreen, ClearKeepsColoursAndWritesAPage) {
  TestSystem t;
  Console& con = t.sys.con;
  con.SetColours(kBlack, kWhite);
  con.PrintText("HELLO   ");
  con.ClearScreen();
  EXPECT_EQ(t.out.str(), "HELLO\n\f\n");
  EXPECT_EQ(con.screen().At(10, 10).bg, kWhite);
  con.ClearScreen();  // a blank screen writes nothing
  EXPECT_EQ(t.out.str(), "HELLO\n\f\n");
}

TEST(ConsoleScreen, LocateOutsideTheScreenIsAnInvalidArgument) {
  TestSystem t;
  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      t.sys.con.Locate(r, c);
      ADD_FAILURE() << r << "," << c;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), kInvalidArgument);
    }
  }
  t.sys.con.Locate(24.5, 2.5);  // halves to even: row 24, column 2
  EXPECT_EQ(t.sys.con.screen().row(), 24);
  EXPECT_EQ(t.sys.con.screen().col(), 2);
}

TEST(ConsoleAnswers, LineEditorKeys) {
  struct Case { std::string keys; std::string line; } cases[] = {
      {"ABC\n", "ABC"},
      {"ABX\bC\n", "ABC"},
      {"ABX\x1b[DC\n", "ABC"},     // left arrow removes too
      {"XYZ\x1b" "ABC\n", "ABC"},   // Escape removes everything typed
      {"\x1b[AB\n", "[AB"},        // a lone Escape, then its own keys
      {"A\x01\tB\r\n", "AB"},      // other keys are ignored; CR LF is one Enter
      {"\b\bA\n", "A"},
  };
  for (const Case& c : cases) {
    TestSystem t(c.keys);
    std::string line;
    ASSERT_TRUE(t.Run([&](System& s) { line = s.con.AskLine("NAME"); }));
    EXPECT_EQ(line, c.line) << c.keys;
    EXPECT_EQ(t.Row(1), "NAME? " + c.line) << c.keys;
    EXPECT_EQ(t.sys.con.screen().row(), 2);
  }
}

TEST(ConsoleAnswers, AtMost255CharactersAndWrappedEchoIsWiped) {
  std::string keys(300, 'A');
  keys += "\b\n";
  TestSystem t(keys);
  std::string line;
  ASSERT_TRUE(t.Run([&](System& s) { line = s.con.AskLine("", Mark::kNone); }));
  EXPECT_EQ(line.size(), 254u);
  EXPECT_EQ(t.Row(4), std::string(14, 'A'));  // 254 = 3 * 80 + 14

  TestSystem w(std::string(80, 'B') + "\bC\n");
  ASSERT_TRUE(w.Run([&](System& s) { line = s.con.AskLine("", Mark::kNone); }));
  EXPECT_EQ(w.Row(1), std::string(79, 'B') + "C");
}

TEST(ConsoleAnswers, BackspaceFollowsAnEchoThatWrappedFromRow25) {
  // Row 25 stays when the echo passes its column 80 and rows 1..24 scroll:
  // the characters left on row 25 are still wiped where they stand.
  TestSystem t("ABCDEFGH\b\b\bX\n");
  t.keyboard.AllowTextOnRow25();
  t.sys.con.PrintText("TOP");
  t.sys.con.Locate(25, 75);
  std::string line;
  ASSERT_TRUE(t.Run([&](System& s) { line = s.con.AskLine("", Mark::kNone); }));
  EXPECT_EQ(line, "ABCDEX");
  EXPECT_EQ(t.Row(25), std::string(74, ' ') + "ABCDEX");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(t.Row(r), "") << r;
  EXPECT_EQ(t.out.str(), "TOP\n\n\n");  // three scrolls: two wraps, one Enter
}

TEST(ConsoleAnswers, CursorShowsOnlyWhileTyping) {
  TestSystem t("5\n");
  t.sys.con.ShowCursor(false);
  ASSERT_TRUE(t.Run([](System& s) { s.con.AskNumber("N"); }));
  EXPECT_FALSE(t.sys.con.screen().cursor_visible());
  TestSystem v("");  // the script ends while the answer is being typed
  v.sys.con.ShowCursor(false);
  EXPECT_FALSE(v.Run([](System& s) { s.con.AskNumber("N"); }));
  EXPECT_TRUE(v.sys.con.screen().cursor_visible());
}

TEST(ConsoleAnswers, NumbersAndTexts) {
  TestSystem t("1.5E2\n3,4\n  SMITH, JOHN\n\"SMITH, JOHN\"\n7 8\n9\n");
  ASSERT_TRUE(t.Run([](System& s) {
    EXPECT_EQ(s.con.AskNumber("A"), 150.0f);
    EXPECT_EQ(s.con.AskNumber("B"), 3.0f);
    EXPECT_EQ(s.con.AskText("C"), "SMITH");
    EXPECT_EQ(s.con.AskText("D"), "SMITH, JOHN");
    EXPECT_EQ(s.con.AskTwoNumbers("E"), std::make_pair(7.0f, 8.0f));
    EXPECT_EQ(s.con.AskTwoNumbers("F"), std::make_pair(9.0f, 0.0f));
  }));
  EXPECT_EQ(t.Row(1), "A? 1.5E2");
}

TEST(ConsoleAnswers, EndOfInputWhileWaiting) {
  TestSystem t("12");
  EXPECT_FALSE(t.Run([](System& s) { s.con.AskNumber("N"); }));
}

TEST(ConsoleAnswers, NumbersBeyondSingleRangeAreRefusedInPlace) {
  // The bell, the answer wiped, the same question where it stood; nothing
  // of the refused answer is kept or shown. The largest single itself and
  // numbers too small to keep (read as 0) are not refused here.
  struct Case { const char* keys; Single want; int bells; const char* row; } cases[] = {
      {"1E39\n5\n", 5, 1, "HOW MANY? 5"},
      {"-1E39\n1D40\n-7\n", -7, 2, "HOW MANY? -7"},
      {"3.4028234E38\n", 3.4028234e38f, 0, "HOW MANY? 3.4028234E38"},
      {"1E-50\n", 0, 0, "HOW MANY? 1E-50"},
  };
  for (const Case& c : cases) {
    TestSystem t(c.keys);
    t.sys.con.Locate(5, 1);
    Single got = -1;
    ASSERT_TRUE(t.Run([&](System& s) { got = s.con.AskNumber("HOW MANY"); })) << c.keys;
    EXPECT_EQ(got, c.want) << c.keys;
    EXPECT_EQ(t.pages.bells(), c.bells) << c.keys;
    EXPECT_EQ(t.Row(5), c.row) << c.keys;
    EXPECT_EQ(t.Row(6), "") << c.keys;
  }
  // Either number of a pair.
  TestSystem two("1, 1E39\n2, 3\n");
  std::pair<Single, Single> pair;
  ASSERT_TRUE(two.Run([&](System& s) { pair = s.con.AskTwoNumbers("ROW, COLUMN"); }));
  EXPECT_EQ(pair, (std::pair<Single, Single>{2, 3}));
  EXPECT_EQ(two.pages.bells(), 1);
  EXPECT_EQ(two.Row(1), "ROW, COLUMN? 2, 3");
}

TEST(ConsoleAnswers, APromptWrittenAgainShowsNoTailOfTheOldAnswer) {
  TestSystem t("1000\n5\n5" + std::string(69, 'X') + "\n1\n");
  std::vector<std::string> rows;
  ASSERT_TRUE(t.Run([&](System& s) {
    for (int i = 0; i < 2; ++i) {
      s.con.Locate(3, 1);
      s.con.AskNumber("CHOICE.....");
      rows.push_back(s.con.screen().RowText(3));
    }
    // An answer that wrapped onto the next row: that row goes too.
    for (int i = 0; i < 2; ++i) {
      s.con.Locate(10, 1);
      s.con.AskNumber("A LONGER QUESTION");
      rows.push_back(s.con.screen().RowText(11));
    }
  }));
  EXPECT_EQ(rows, (std::vector<std::string>{"CHOICE.....? 1000", "CHOICE.....? 5",
                                            std::string(9, 'X'), ""}));
  EXPECT_EQ(t.Row(10), "A LONGER QUESTION? 1");
}

TEST(ConsoleText, AUtf8CharacterTakesOneCellAndKeepsItsBytes) {
  TestSystem t("Caf\xC3\xA9 Study\n" "Caf\xC3\xA9\x08" "e\n" "A\xFF\x80" "B\xE2\x82\n");
  Console& con = t.sys.con;
  con.PrintText("Caf\xC3\xA9 Study");
  EXPECT_EQ(t.Row(1), "Caf\xC3\xA9 Study");
  EXPECT_EQ(con.screen().col(), 11);  // ten cells
  EXPECT_EQ(con.screen().At(1, 5).ch, ' ');
  // The fit rule counts cells: four characters fit from column 77.
  con.Locate(3, 77);
  con.PrintText("\xC3\xA9t\xC3\xA9!");
  EXPECT_EQ(t.Row(3), std::string(76, ' ') + "\xC3\xA9t\xC3\xA9!");
  // Typed: kept as the bytes typed, one cell each; Backspace takes the
  // whole character; bytes that make no character are dropped.
  std::vector<std::string> answers;
  ASSERT_TRUE(t.Run([&](System& s) {
    for (int i = 0; i < 3; ++i) {
      s.con.Locate(5 + i, 1);
      answers.push_back(s.con.AskText(""));
    }
  }));
  EXPECT_EQ(answers, (std::vector<std::string>{"Caf\xC3\xA9 Study", "Cafe", "AB"}));
  EXPECT_EQ(t.Row(5), "? Caf\xC3\xA9 Study");
  EXPECT_EQ(t.Row(6), "? Cafe");
  EXPECT_EQ(t.Row(7), "? AB");
  EXPECT_EQ(CellCount("Caf\xC3\xA9 \xF0\x9F\x98\x80 \xFF"), 8u);
}

// The rows a block takes, measured where no front end sees it: a full row
// and its line end leave an empty row, a block taller than the screen
// counts its scrolls, and the real screen is not touched.
TEST(RowsTaken, CountsTheRowsABlockPrints) {
  struct Case {
    const char* what;
    std::function<void(Console&)> print;
    int rows;
  } cases[] = {
      {"nothing", [](Console&) {}, 0},
      {"one line", [](Console& c) { c.PrintLine("CODE  1"); }, 1},
      {"text without a line end", [](Console& c) { c.PrintText("CODE"); }, 1},
      {"a full row and its line end", [](Console& c) { c.PrintLine(std::string(80, 'X')); }, 2},
      {"five zones: the zone after the last one ends the row",
       [](Console& c) {
         for (int k = 0; k < 5; ++k) {
           c.PrintNumber(1);
           c.NextZone();
         }
         c.LineEnd();
       },
       2},
      {"30 lines", [](Console& c) { for (int k = 0; k < 30; ++k) c.PrintLine("X"); }, 30},
      {"a line, then a run-time error",
       [](Console& c) {
         c.PrintLine("X");
         throw RunTimeError(kDivisionByZero);
       },
       0},
  };
  for (const Case& c : cases) {
    TestSystem t;
    t.sys.con.PrintText("KEPT");
    EXPECT_EQ(RowsTaken(c.print), c.rows) << c.what;
    EXPECT_EQ(t.Row(1), "KEPT") << c.what;
    EXPECT_EQ(t.sys.con.screen().col(), 5) << c.what;
  }
}

}  // namespace
}  // namespace korvale
