/*
 * Draws the shared prompts, banners and questions through the console held in System, and waits
 * for the keys or numbers that answer them. ShowBanner chains the title screen, centred lines and
 * the key wait, while LinesInSight calls the space-bar wait before a scroll would cost its first
 * line. AskCount repeats its question until the count passes both limit checks. The functions
 * share the console's cursor and colours, so the order of their calls matters.
 */
#include "shell/screen_procedures.h"

#include <algorithm>
#include <string>

namespace korvale {

void ShowTitleScreen(System& sys) {
  Console& con = sys.con;
  con.ClearScreen();
  con.SetColours(kWhite, kBlack);
  PrintCentered(sys, "K O R V A L E", 3);
  PrintCentered(sys, "A User Supported Statistical Package", 5);
  PrintCentered(sys, "For The IBM PC - Version 1.0", 6);
}

void WaitAnyKey(System& sys) {
  Console& con = sys.con;
  con.SetColours(kWhite, kBlack);
  PrintCentered(sys, "PRESS ANY KEY TO CONTINUE ", 23);
  con.WaitKey();
  con.ClearScreen();
}

void PrintCentered(System& sys, std::string_view text, Wide row) {
  Console& con = sys.con;
  // 17 cells give 30.5, which lands on column 30; 35 cells give 21.5, which lands on column 22.
  Wide col = 39.0L - static_cast<Wide>(CellCount(text)) / 2;
  con.Locate(row, col);
  con.PrintText(text);
  con.LineEnd();
}

void WaitSpaceBar(System& sys) {
  Console& con = sys.con;
  for (;;) {
    con.Locate(24, 23);
    con.SetColours(kBlack, kWhite);
    con.PrintText(" <<<PRESS SPACE-BAR TO CONTINUE>>> ");
    con.SetColours(kWhite, kBlack);
    // A line end on row 24 would scroll the page. From row 23 the one after a wrong key only moves
    // the cursor down to row 24.
    con.Locate(23, 1);
    con.ShowCursor(false);
    if (con.WaitKey() == kKeySpace) break;
    con.PrintText("\a");
    con.LineEnd();
  }
  con.ClearScreen();
}

LinesInSight::LinesInSight(const Screen& screen)
    : first_row_(screen.row()), scrolls_(screen.scroll_count()) {}

void LinesInSight::MakeRoom(System& sys, int rows) {
  const Screen& screen = sys.con.screen();
  // The first line has moved up a row with every scroll since it began.
  const int64_t first_now =
      first_row_ - static_cast<int64_t>(screen.scroll_count() - scrolls_);
  // With the cursor on row 24 and one row wanted this is 1: a first line now on row 1 would be
  // lost, one on row 20 would only move up to 19.
  const int scrolls = screen.row() + rows - kScrollRows;
  // Below 1, no line is being kept, as in a default object, or the first has already gone.
  if (first_now < 1 || scrolls < first_now) return;
  WaitSpaceBar(sys);
  *this = LinesInSight(screen);
}

void LinesInSight::PrintLine(System& sys, std::string_view line) {
  MakeRoom(sys);
  sys.con.PrintLine(line);
}

void PrintPause(System& sys) {
  Console& con = sys.con;
  con.Locate(24, 11);
  con.ShowCursor(false);
  con.SetColours(kBlack, kWhite);
  con.PrintText(" <<<PRESS [Prt-Scr] TO PRINT OR [Space-bar] TO CONTINUE>>> ");
  // Set before the clear, which blanks the screen in the current colours.
  con.SetColours(kWhite, kBlack);
  // A wrong key only rings: the page stays exactly as it is, so that the
  // print-screen key still prints it whole.
  while (con.WaitKey() != kKeySpace) con.Beep();
  con.ClearScreen();
}

Key ReadKeyEchoClear(System& sys) {
  Console& con = sys.con;
  Key key = con.AnswerKey();
  if (key >= 32 && key <= 126) {
    con.PrintText(std::string(1, static_cast<char>(key)));
  }
  con.LineEnd();
  con.SetColours(kWhite, kBlack);
  con.ClearScreen();
  return key;
}

void PrintAddedLine(Console& con, std::string_view line) {
  if (!line.empty()) con.PrintLine(line);
}

void SkipThreeLines(System& sys) {
  for (int i = 0; i < 3; ++i) sys.con.LineEnd();
}

YesNo CheckYesNo(System& sys, std::string_view answer) {
  char c = answer.empty() ? '\0' : answer.front();
  YesNo result;
  if (c == 'y' || c == 'Y') {
    result = YesNo::kYes;
  } else if (c == 'n' || c == 'N') {
    result = YesNo::kNo;
  } else {
    sys.con.PrintLine("PLEASE ANSWER Y OR N ");
    result = YesNo::kNeither;
  }
  sys.yes_no_answer = result;
  return result;
}

void ShowBanner(System& sys, std::initializer_list<std::string_view> lines,
                int first_row) {
  size_t width = 0;
  for (std::string_view line : lines) width = std::max(width, CellCount(line));
  const std::string frame(width, ' ');
  // Has to precede the banner's colours, since it clears the screen and sets white on black
  // itself.
  ShowTitleScreen(sys);
  sys.con.SetColours(kBlack, kWhite);
  int row = first_row;
  PrintCentered(sys, frame, row++);
  for (std::string_view line : lines) PrintCentered(sys, line, row++);
  PrintCentered(sys, frame, row);
  WaitAnyKey(sys);
}

namespace {

// Above(1) refuses 1 and takes 1.5; AtLeast(2) refuses 1.5 and takes 2.
bool TooFew(Single count, const CountLimit& least) {
  return least.taken ? count < least.value : count <= least.value;
}

bool TooMany(Single count, const CountLimit& most) {
  return most.taken ? count > most.value : count >= most.value;
}

void RefuseCount(Console& con, const CountQuestion& question, std::string_view refusal) {
  if (question.ring) {
    con.PrintText("\a");
    con.NextZone();
  }
  con.PrintLine(refusal);
}

}  // namespace

Single AskCount(Console& con, const CountQuestion& question) {
  for (;;) {
    if (question.layout == CountQuestion::Layout::kOwnLine) {
      con.PrintLine(question.prompt);
    } else {
      con.PrintText(question.prompt);
    }
    const Single count = con.AskNumber("");
    // Without a lower limit even -5 goes straight to the upper check.
    if (question.least && TooFew(count, *question.least)) {
      RefuseCount(con, question, question.too_few);
    } else if (TooMany(count, question.most)) {
      RefuseCount(con, question, question.too_many);
    } else {
      return count;
    }
  }
}

}  // namespace korvale
