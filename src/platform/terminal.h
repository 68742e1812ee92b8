#pragma once
// The terminal front end: the in-memory screen drawn with ncurses at the
// top-left of the user's terminal, and the terminal's keys turned into the
// system's keys.

#include <array>
#include <chrono>
#include <memory>

#include "platform/signals.h"
#include "shell/keys.h"
#include "shell/screen.h"

namespace korvale {

/// The first row of the screen a terminal of `terminal_rows` rows shows at
/// its top. The screen has 25 rows, and no program writes the last one, so
/// the usual terminal of 24 rows shows rows 1 to 24; should row 25 hold text
/// it shows rows 2 to 25 instead. A taller terminal shows them all from row 1.
int FirstRowShown(const Screen& screen, int terminal_rows);

/// Draws lazily: when the system waits for a key or pauses, and while
/// printing goes on at most once a frame, so a long report is never slowed by
/// drawing every character. The terminal is restored by Finish, by the
/// destructor (also while an exception unwinds), and on the signals that end
/// the process.
class TerminalFrontEnd : public Display, public Keyboard {
 public:
  /// Takes over the terminal on standard input and output. Throws
  /// std::runtime_error when the terminal cannot be used.
  TerminalFrontEnd();
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  Display& display() { return *this; }
  Keyboard& keyboard() { return *this; }
  /// The system has ended: the terminal is given back as it was.
  void Finish(const Screen&) { Restore(); }

  void Bell() override;
  void Pause(int milliseconds) override;
  void Changed(const Screen& screen) override;
  void Clearing(const Screen& screen) override { screen_ = &screen; }
  void RowLeaving(const Screen& screen) override { screen_ = &screen; }
  /// Draws the screen, then waits. Ctrl-P appends the screen to the print
  /// file and is no key; when it cannot, the bell rings and the prompt row
  /// of the terminal says why until the next key, the screen itself (and
  /// so the page a later Ctrl-P prints) unchanged. Ctrl-C throws
  /// EndRequested; a resize redraws; while the terminal is smaller than
  /// 80 x 24, a notice shows and keys wait.
  Key WaitKey(const Screen& screen) override;

  /// The shortest time between two refreshes while printing goes on.
  static constexpr std::chrono::milliseconds kFrame{30};

 private:
  struct Curses;
  using Clock = std::chrono::steady_clock;

  static int64_t CoarseMilliseconds();
  void Draw(const Screen& screen);
  void DrawCells(const Screen& screen, int first_row, int rows);
  void ShowNotice(int width, int height);
  void PrintScreen(const Screen& screen);
  void ShowOnPromptRow(const std::string& text);
  void TakeBackPromptRow(const Screen& screen);
  int ReadTerminalKey();
  void EndIfSignalled() const;
  void Restore();

  std::unique_ptr<Curses> curses_;
  const Screen* screen_ = nullptr;
  int64_t last_draw_ms_ = 0;  // when the screen was last drawn, coarse clock
  /// What the terminal shows, to send only the cells that changed.
  std::array<std::array<Cell, kScreenCols>, kScreenRows> shown_{};
  bool shown_valid_ = false;
  int shown_first_row_ = 1;  // the screen row on the terminal's top row
  int shown_cursor_ = -1;
  bool too_small_ = false;
  bool prompt_row_covered_ = false;  // a failed print's notice is on it
  int quick_errors_ = 0;
};

}  // namespace korvale
