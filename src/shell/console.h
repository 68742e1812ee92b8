#pragma once
// The console conventions every dialogue and report relies on: printing with
// the fit rule, output zones, print templates, the bell, and reading answers
// with the one-line editor.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "shell/format.h"
#include "shell/keys.h"
#include "shell/numbers.h"
#include "shell/screen.h"

namespace korvale {

/// Whether a prompt is followed by "? ".
enum class Mark { kQuestion, kNone };

constexpr size_t kMaxAnswerLength = 255;

class Console {
 public:
  Console(Display& display, Keyboard& keyboard)
      : screen_(display), keyboard_(&keyboard) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Display& display() { return screen_.display(); }

  /// Moves the cursor; raises 5 for a row outside 1..25 or a column outside
  /// 1..80 (after rounding, halves to even).
  void Locate(Wide row, Wide col) {
    // Whole rows and columns on the screen, nearly every call, need no
    // rounding (a long tabulation locates its progress count once a record).
    if (row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols) {
      const auto r = static_cast<int>(static_cast<double>(row));
      const auto c = static_cast<int>(static_cast<double>(col));
      if (r == row && c == col) {
        screen_.Locate(r, c);
        return;
      }
    }
    LocateRounded(row, col);
  }
  void SetColours(uint8_t fg, uint8_t bg) { screen_.SetColours(fg, bg); }
  void ClearScreen() { screen_.Clear(); }
  void ShowCursor(bool visible) { screen_.SetCursorVisible(visible); }

  /// Prints one piece at the cursor: if it would pass column 80 (and the
  /// cursor is not already at column 1), a line end comes first.
  void PrintText(std::string_view text);
  /// Prints a piece and a line end.
  void PrintLine(std::string_view text) { PrintText(text); LineEnd(); }
  /// Prints the free format of a number as one piece.
  void PrintNumber(Single x);
  /// Prints numbers through a print template, one piece per number; the
  /// template starts at its beginning for every call.
  void PrintTemplate(std::string_view tmpl, std::initializer_list<Single> numbers);
  /// Moves to the next 14-column output zone (columns 1, 15, 29, 43, 57);
  /// a line end instead when that zone would begin in column 71 or more.
  void NextZone();
  void LineEnd() { screen_.LineEnd(); screen_.Touch(); }
  void Beep() { screen_.Bell(); }
  /// A brief pause after a message; takes no time in batch mode.
  void Pause(int milliseconds) { display().Pause(milliseconds); }

  /// Waits for one key without echo. Throws InputEnded at the end of input.
  Key WaitKey() {
    Key key = keyboard_->WaitKey(screen_);
    if (enter_may_follow_) {
      enter_may_follow_ = false;
      if (key == kKeyEnter) key = keyboard_->WaitKey(screen_);
    }
    return key;
  }
  /// A single-key answer: waits for one key without echo. The habit of
  /// every other question is the answer and then Enter, so an Enter pressed
  /// as the very next key is part of this answer, and no later question
  /// takes it for an empty line. (An Enter that is itself the answer takes
  /// nothing after it.)
  Key AnswerKey() {
    Key key = WaitKey();
    enter_may_follow_ = key != kKeyEnter;
    return key;
  }

  /// Prints the prompt at the cursor (no fit rule), "? " unless kNone, and
  /// reads one typed line (at most 255 characters; Backspace and the left
  /// arrow remove the last one, Escape all). The cursor shows while typing;
  /// ends with a line end. The raw line as typed.
  std::string AskLine(std::string_view prompt, Mark mark = Mark::kQuestion);
  /// A numeric answer; a line without a readable number gives 0. A number
  /// beyond single range (1E39) is refused: the bell, and the same
  /// question again in the same place.
  Single AskNumber(std::string_view prompt, Mark mark = Mark::kQuestion);
  /// How many numbers an answer asked for two may hold. An answer that
  /// holds another number of them is refused as one beyond range is.
  enum class Numbers {
    kFirstTwo,  ///< any: the first two are read, a missing one is 0
    kOneOrTwo,  ///< one or two, no third (which would be dropped unseen)
    kTwo,       ///< two exactly: both are needed, and a third would be dropped
  };
  /// Two numbers asked on one line, separated by a comma or blanks; a
  /// missing second number is 0. Refused as AskNumber refuses, and as
  /// `wanted` says.
  std::pair<Single, Single> AskTwoNumbers(std::string_view prompt,
                                          Mark mark = Mark::kQuestion,
                                          Numbers wanted = Numbers::kFirstTwo);
  /// A text answer: leading blanks dropped, up to a comma, or inside quotes.
  std::string AskText(std::string_view prompt, Mark mark = Mark::kQuestion);
  /// The first two numbers of an answer as read, with whether each was
  /// typed (an answer may hold one number or two), refused as AskNumber
  /// refuses and as `wanted` says. Their `rest` views the answer until the
  /// next question.
  std::pair<ParsedNumber, ParsedNumber> AskNumbersInRange(
      std::string_view prompt, Mark mark = Mark::kQuestion,
      Numbers wanted = Numbers::kFirstTwo);

  /// Where the echo of the last answer ended, as the screen stands now:
  /// the row of its last character (below 1 when it has scrolled off) and
  /// the column after that character.
  struct AnswerEnd {
    int row = 0;
    int col = 1;
  };
  AnswerEnd LastAnswerEnd() const;

 private:
  std::string ReadLine();
  void LocateRounded(Wide row, Wide col);
  /// Blanks row `row` from `col` on and every row after it to `last_row`.
  void BlankFrom(int row, int col, int last_row);

  Screen screen_;
  Keyboard* keyboard_;
  std::string piece_;  // reused buffer for printed pieces
  std::string answer_; // the last numeric answer, which parsed numbers view
  /// The last key was a single-key answer: an Enter straight after it
  /// belongs to it.
  bool enter_may_follow_ = false;
  /// The rows the last answer took (its prompt's row to the row its echo
  /// ended on), as they stood after that many scrolls.
  struct AnswerRows {
    int first_row = 0;
    int last_row = 0;
    int end_col = 1;  // the column after the echo's last character
    uint64_t scrolls = 0;
  } last_answer_;
};

/// How many rows `print` takes when it starts at column 1 of a blank screen:
/// it prints on a scratch console that no front end shows and that has no
/// keys, so a report can tell before it prints a block whether the block
/// still fits on the page. A block that stops at a run-time error takes 0
/// rows: printed for real, it stops where its error is and the error is
/// reported there, so no room is made for it.
int RowsTaken(const std::function<void(Console&)>& print);

/// Whether `rows` more rows printed from the cursor (at column 1) would
/// scroll a row that holds text off the top of the screen. A paged report
/// asks it before a block, so that every row of a page, its heading above
/// all, is still on the screen at the page's pause; blank rows above the
/// text may go.
bool ScrollsTextOff(const Screen& screen, int rows);

}  // namespace korvale
