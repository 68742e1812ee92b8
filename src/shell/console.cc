#include "shell/console.h"

#include <algorithm>
#include <string>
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
      screen_.col() - 1 + static_cast<int>(CellCount(text)) > kScreenCols) {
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

namespace {

// The typed line as the keys edit it, apart from its echo: the bytes of a
// UTF-8 character gathered until it is whole, which keys keep a character
// and which remove them, at most kMaxAnswerLength characters. Console's
// ReadLine draws what each edit does.
class LineEditor {
 public:
  enum class Edit {
    kNone,       // the key changes nothing (or is a part of a character)
    kKeep,       // character() is to be kept, when there is room
    kEraseLast,  // Backspace, the left arrow
    kEraseAll,   // Escape
    kEnd,        // Enter
  };

  Edit Read(Key key) {
    if (key == kKeyEnter) return Edit::kEnd;
    if (key >= 0x80 && key <= 0xFF) return ReadUtf8Byte(key);
    pending_.clear();
    if (key == kKeyBackspace || key == kKeyLeft) return Edit::kEraseLast;
    if (key == kKeyEscape) return Edit::kEraseAll;
    if (key >= 32 && key <= 126) {
      character_.assign(1, static_cast<char>(key));
      return Edit::kKeep;
    }
    return Edit::kNone;
  }

  /// The character the last kKeep edit is about.
  std::string_view character() const { return character_; }
  bool full() const { return sizes_.size() >= kMaxAnswerLength; }
  bool empty() const { return sizes_.empty(); }
  void Keep() {
    line_ += character_;
    sizes_.push_back(character_.size());
  }
  void EraseLast() {
    line_.resize(line_.size() - sizes_.back());
    sizes_.pop_back();
  }
  const std::string& line() const { return line_; }

 private:
  // A byte of a UTF-8 character: the character is kept once it is whole and
  // valid; a byte that fits no character is dropped, as other keys that are
  // no character are.
  Edit ReadUtf8Byte(Key key) {
    if (key >= 0xC2 && key <= 0xF4) {
      pending_.assign(1, static_cast<char>(key));
      need_ = key < 0xE0 ? 2 : key < 0xF0 ? 3 : 4;
    } else if ((key & 0xC0) == 0x80 && !pending_.empty()) {
      pending_.push_back(static_cast<char>(key));
      if (pending_.size() == need_) {
        const bool valid = CharLength(pending_, 0) == need_;
        character_.swap(pending_);
        pending_.clear();
        if (valid) return Edit::kKeep;
      }
    } else {
      pending_.clear();
    }
    return Edit::kNone;
  }

  std::string line_;
  std::vector<size_t> sizes_;  // the bytes of each kept character
  std::string pending_;        // the bytes so far of a character of several
  size_t need_ = 0;            // and how many it has
  std::string character_;
};

}  // namespace

std::string Console::ReadLine() {
  LineEditor editor;
  // Where each kept character was echoed, followed through scrolling (rows
  // 1..24 move up, row 25 stays) so that Backspace wipes it where it
  // stands, also after the echo wrapped onto the next row.
  struct Echoed {
    int row;
    int col;
  };
  std::vector<Echoed> echoed;
  echoed.reserve(kMaxAnswerLength);
  uint64_t scrolls = screen_.scroll_count();
  auto follow_scrolls = [&] {
    for (; scrolls < screen_.scroll_count(); ++scrolls) {
      for (auto& cell : echoed) {
        if (cell.row <= kScrollRows) --cell.row;
      }
    }
  };
  auto wipe_last = [&] {
    Echoed last = echoed.back();
    echoed.pop_back();
    if (last.row < 1) return;
    screen_.At(last.row, last.col) = Cell{' ', screen_.fg(), screen_.bg()};
    screen_.Locate(last.row, last.col);
  };
  auto echo = [&](std::string_view character) {
    echoed.push_back({screen_.row(), screen_.col()});
    screen_.Write(character);
    follow_scrolls();
    // The echo went on to the next row: that row is the answer's too, and
    // what an earlier answer left there goes.
    if (screen_.col() == 1) BlankFrom(screen_.row(), 1, screen_.row());
  };
  for (;;) {
    const LineEditor::Edit edit = editor.Read(WaitKey());
    if (edit == LineEditor::Edit::kEnd) break;
    switch (edit) {
      case LineEditor::Edit::kKeep:
        if (!editor.full()) {
          editor.Keep();
          echo(editor.character());
        }
        break;
      case LineEditor::Edit::kEraseAll:
        while (!editor.empty()) {
          editor.EraseLast();
          wipe_last();
        }
        break;
      case LineEditor::Edit::kEraseLast:
        if (!editor.empty()) {
          editor.EraseLast();
          wipe_last();
        }
        break;
      case LineEditor::Edit::kNone:
      case LineEditor::Edit::kEnd:
        break;
    }
    screen_.Touch();
  }
  return editor.line();
}

void Console::BlankFrom(int row, int col, int last_row) {
  for (int r = row; r <= last_row && r <= kScreenRows; ++r) {
    screen_.BlankCells(r, r == row ? col : 1);
  }
}

std::string Console::AskLine(std::string_view prompt, Mark mark) {
  screen_.Write(prompt);
  if (mark == Mark::kQuestion) screen_.Write("? ");
  // A prompt written again where it stood shows no tail of the answer
  // typed there before: the rest of its row goes, and the rows the last
  // answer ran on to when the prompt stands within that answer's rows.
  const int row = screen_.row();
  const int moved = static_cast<int>(screen_.scroll_count() - last_answer_.scrolls);
  const int first = last_answer_.first_row - moved;
  const int last = last_answer_.last_row - moved;
  BlankFrom(row, screen_.col(), row >= first && row < last ? last : row);
  bool was_visible = screen_.cursor_visible();
  screen_.SetCursorVisible(true);
  last_answer_.first_row = row;
  last_answer_.scrolls = screen_.scroll_count();
  std::string line = ReadLine();
  last_answer_.first_row -= static_cast<int>(screen_.scroll_count() - last_answer_.scrolls);
  last_answer_.last_row = screen_.row();
  last_answer_.end_col = screen_.col();
  last_answer_.scrolls = screen_.scroll_count();
  screen_.SetCursorVisible(was_visible);
  LineEnd();
  return line;
}

Console::AnswerEnd Console::LastAnswerEnd() const {
  const int moved = static_cast<int>(screen_.scroll_count() - last_answer_.scrolls);
  return {last_answer_.last_row - moved, last_answer_.end_col};
}

namespace {

// Whether an answer read as `first` and `second` holds the numbers wanted.
bool HoldsNumbersWanted(const ParsedNumber& first, const ParsedNumber& second,
                        Console::Numbers wanted) {
  switch (wanted) {
    case Console::Numbers::kFirstTwo:
      return true;
    case Console::Numbers::kOneOrTwo:
      return !ParseNumber(second.rest).found;
    case Console::Numbers::kTwo:
      return first.found && second.found && !ParseNumber(second.rest).found;
  }
  return true;
}

}  // namespace

std::pair<ParsedNumber, ParsedNumber> Console::AskNumbersInRange(std::string_view prompt,
                                                                Mark mark, Numbers wanted) {
  for (;;) {
    const int row = screen_.row();
    const int col = screen_.col();
    const uint64_t scrolls = screen_.scroll_count();
    answer_ = AskLine(prompt, mark);
    ParsedNumber first = ParseNumber(answer_);
    ParsedNumber second = ParseNumber(first.rest);
    if (!first.beyond_range && !second.beyond_range &&
        HoldsNumbersWanted(first, second, wanted)) {
      return {first, second};
    }
    // A number beyond single range would be kept as one nobody typed, a
    // third number where two are the most would be dropped without a word,
    // and a missing one where two are needed would be read as 0: the bell,
    // the answer wiped, and the same question where it stood.
    Beep();
    const int moved = static_cast<int>(screen_.scroll_count() - scrolls);
    const int last_row = screen_.row() - 1;  // where the answer's echo ended
    if (row - moved < 1) continue;  // the question scrolled away: ask below
    BlankFrom(row - moved, col, last_row);
    screen_.Locate(row - moved, col);
    screen_.Touch();
  }
}

Single Console::AskNumber(std::string_view prompt, Mark mark) {
  return AskNumbersInRange(prompt, mark).first.value;
}

std::pair<Single, Single> Console::AskTwoNumbers(std::string_view prompt, Mark mark,
                                                 Numbers wanted) {
  auto [first, second] = AskNumbersInRange(prompt, mark, wanted);
  return {first.value, second.value};
}

std::string Console::AskText(std::string_view prompt, Mark mark) {
  return TextAnswer(AskLine(prompt, mark));
}

namespace {

/// The keys of a scratch console: a block measured asks for none.
class NoKeys : public Keyboard {
 public:
  Key WaitKey(const Screen&) override { throw InputEnded{}; }
};

}  // namespace

int RowsTaken(const std::function<void(Console&)>& print) {
  Display unseen;
  NoKeys no_keys;
  Console scratch(unseen, no_keys);
  try {
    print(scratch);
  } catch (const RunTimeError&) {
    return 0;
  }
  const Screen& s = scratch.screen();
  return s.row() - 1 + static_cast<int>(s.scroll_count()) + (s.col() > 1 ? 1 : 0);
}

bool ScrollsTextOff(const Screen& screen, int rows) {
  const int scrolls = std::min(screen.row() + rows - kScrollRows, kScrollRows);
  for (int r = 1; r <= scrolls; ++r) {
    if (!screen.RowText(r).empty()) return true;
  }
  return false;
}

}  // namespace korvale
