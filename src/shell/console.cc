#include "shell/console.h"

#include <vector>

#include "shell/format.h"

namespace korvale {

void Console::LocateRounded(Wide row, Wide col) {
  int r = WholeNumber(row);
  int c = WholeNumber(col);
  if (r < 1 || r > kScreenRows || c < 1 || c > kScreenCols) {
    throw RunTimeError(kInvalidArgument);
  }
  screen_.Locate(r, c);
}

void Console::PrintText(std::string_view text) {
  if (screen_.col() > 1 &&
      screen_.col() - 1 + static_cast<int>(text.size()) > kScreenCols) {
    screen_.LineEnd();
  }
  screen_.Write(text);
}

void Console::PrintNumber(Single x) {
  piece_.clear();
  AppendFree(piece_, x);
  PrintText(piece_);
}

void Console::PrintTemplate(std::string_view tmpl,
                            std::initializer_list<Single> numbers) {
  korvale::PrintTemplate t(tmpl);
  for (Single x : numbers) {
    piece_.clear();
    t.AppendNext(piece_, x);
    PrintText(piece_);
  }
}

void Console::NextZone() {
  int next = ((screen_.col() - 1) / 14 + 1) * 14 + 1;
  if (next >= 71) {
    screen_.LineEnd();
  } else {
    while (screen_.col() < next) screen_.Put(' ');
  }
  screen_.Touch();
}

std::string Console::ReadLine() {
  std::string line;
  // Where each kept character was echoed, followed through scrolling (rows
  // 1..24 move up, row 25 stays) so that Backspace wipes it where it stands,
  // also after the echo wrapped onto the next row.
  std::vector<std::pair<int, int>> echoed;
  echoed.reserve(kMaxAnswerLength);
  uint64_t scrolls = screen_.scroll_count();
  auto follow_scrolls = [&] {
    for (; scrolls < screen_.scroll_count(); ++scrolls) {
      for (auto& cell : echoed) {
        if (cell.first <= kScrollRows) --cell.first;
      }
    }
  };
  auto erase_last = [&] {
    auto [row, col] = echoed.back();
    echoed.pop_back();
    line.pop_back();
    if (row < 1) return;
    screen_.At(row, col) = Cell{' ', screen_.fg(), screen_.bg()};
    screen_.Locate(row, col);
  };
  for (;;) {
    Key key = WaitKey();
    if (key == kKeyEnter) break;
    if (key == kKeyBackspace || key == kKeyLeft) {
      if (!line.empty()) erase_last();
    } else if (key == kKeyEscape) {
      while (!line.empty()) erase_last();
    } else if (key >= 32 && key <= 126) {
      if (line.size() >= kMaxAnswerLength) continue;
      line.push_back(static_cast<char>(key));
      echoed.emplace_back(screen_.row(), screen_.col());
      screen_.Put(static_cast<char>(key));
      follow_scrolls();
    }
    screen_.Touch();
  }
  return line;
}

std::string Console::AskLine(std::string_view prompt, Mark mark) {
  screen_.Write(prompt);
  if (mark == Mark::kQuestion) screen_.Write("? ");
  bool was_visible = screen_.cursor_visible();
  screen_.SetCursorVisible(true);
  std::string line = ReadLine();
  screen_.SetCursorVisible(was_visible);
  LineEnd();
  return line;
}

Single Console::AskNumber(std::string_view prompt, Mark mark) {
  return ParseNumber(AskLine(prompt, mark)).value;
}

std::pair<Single, Single> Console::AskTwoNumbers(std::string_view prompt,
                                                 Mark mark) {
  std::string line = AskLine(prompt, mark);
  ParsedNumber first = ParseNumber(line);
  ParsedNumber second = ParseNumber(first.rest);
  return {first.value, second.value};
}

std::string Console::AskText(std::string_view prompt, Mark mark) {
  return TextAnswer(AskLine(prompt, mark));
}

}  // namespace korvale
