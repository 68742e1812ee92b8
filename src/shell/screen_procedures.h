#pragma once
// The screen procedures every program shares: the title screen, centred
// banners, the key waits, the print pause and the yes/no judgement. Every
// wait ends by clearing the screen.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/system.h"

namespace korvale {

/// The title screen: clear, white on black, the three title lines.
void ShowTitleScreen(System& sys);
/// "PRESS ANY KEY TO CONTINUE " on row 23, any key, clear.
void WaitAnyKey(System& sys);
/// Prints the text centred on the row (column 39 - length/2, halves to
/// even), then a line end.
void PrintCentered(System& sys, std::string_view text, Wide row);
/// The space-bar prompt on row 24; a wrong key beeps and draws it again.
void WaitSpaceBar(System& sys);
/// Lines that are read together, such as a file's name and what its load
/// made of it: printed one under another from the cursor (at column 1),
/// and where a line would scroll the first of them off the top, the
/// space-bar wait comes first and the lines go on at the top of the
/// cleared screen. So every one of them is seen, however many there are,
/// while the lines above the first scroll away as they always did.
class LinesInSight {
 public:
  /// No lines yet: none is kept in sight.
  LinesInSight() = default;
  /// The lines start at the cursor's row.
  explicit LinesInSight(const Screen& screen);
  /// Room for `rows` more rows below the cursor: the space-bar wait first
  /// where they would scroll the first line off.
  void MakeRoom(System& sys, int rows = 1);
  /// `line` and a line end, in sight.
  void PrintLine(System& sys, std::string_view line);

 private:
  int first_row_ = 0;
  uint64_t scrolls_ = 0;
};

/// The print-screen prompt on row 24 after a page of results; a wrong key
/// beeps and leaves the screen as it is. Clears the screen.
void PrintPause(System& sys);
/// Waits for one key, prints it and a line end, clears the screen. The key.
/// It is a single-key answer (Console::AnswerKey): an Enter pressed right
/// after it is part of it.
Key ReadKeyEchoClear(System& sys);
void SkipThreeLines(System& sys);
/// Judges the first character of an answer: yes, no, or neither (with
/// "PLEASE ANSWER Y OR N "). Stores and returns YesNoAnswer.
YesNo CheckYesNo(System& sys, std::string_view answer);

/// One end of the counts a count question takes: the limit itself taken,
/// or only the counts beyond it. A count is judged as typed, so the two
/// differ for a count that is not whole (10.5 is below 11 but not at most
/// 10), and each program keeps the side it has always taken.
struct CountLimit {
  Single value;
  bool taken;  ///< the limit itself is a count the question takes
};
constexpr CountLimit AtLeast(Single least) { return {least, true}; }
constexpr CountLimit Above(Single limit) { return {limit, false}; }
constexpr CountLimit AtMost(Single most) { return {most, true}; }
constexpr CountLimit Below(Single limit) { return {limit, false}; }

/// A question of how many (pairs, treatments, ranks, levels, means): the
/// prompt, the counts it takes and the line that refuses each count beyond
/// them.
struct CountQuestion {
  enum class Layout {
    kOwnLine,   ///< the prompt on a line of its own, the answer below it
    kSameLine,  ///< the answer on the prompt's line
  };
  std::string_view prompt;
  Layout layout = Layout::kOwnLine;
  /// None: no count is too few.
  std::optional<CountLimit> least = std::nullopt;
  CountLimit most;
  std::string_view too_few = {};
  std::string_view too_many;
  /// The refusal rings the bell and stands in the next print zone.
  bool ring = false;
};

/// Asks `question` until the count typed lies within its limits, each
/// count beyond them refused on its own line (too few before too many);
/// the count as typed.
Single AskCount(Console& con, const CountQuestion& question);

/// A line the --p-values option adds to a report, at the cursor with a
/// line end; nothing for an empty line (a statistic without a probability).
/// The caller asks for it only when the option is on.
void PrintAddedLine(Console& con, std::string_view line);

/// Opening of every program: the title screen, the banner in reverse video
/// from `first_row` on (a row of blanks, the lines given, a row of blanks,
/// all centred and as wide as the widest line), and the key wait.
void ShowBanner(System& sys, std::initializer_list<std::string_view> lines,
                int first_row = 10);

}  // namespace korvale
