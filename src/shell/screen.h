#pragma once
// The in-memory console: 25 rows of 80 cells, a cursor, the colours and the
// cursor's visibility. Every dialogue and report draws here; the front ends
// only show it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvale {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
/// The rows that scroll; row 25 stays in place.
constexpr int kScrollRows = 24;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 7;

/// One character cell. Text is UTF-8, as the terminal's: a character of
/// several bytes takes one cell, its lead byte in `ch` and the bytes after
/// it in `more` (zeros when it has none). A byte that begins no whole UTF-8
/// character takes a cell of its own.
struct Cell {
  char ch = ' ';
  uint8_t fg = kWhite;
  uint8_t bg = kBlack;
  std::array<char, 3> more{};
  bool operator==(const Cell&) const = default;
};

/// The bytes of the character that starts at text[i]: 2 to 4 for a whole,
/// valid UTF-8 character of several bytes, otherwise 1.
size_t CharLength(std::string_view text, size_t i);
/// How many cells a text takes on the screen: one per character.
size_t CellCount(std::string_view text);

/// What a front end hears of the screen: the moments when text would be lost
/// (a row scrolling off, a clear), the bell, the brief pauses, and changes.
class Display {
 public:
  virtual ~Display() = default;
  /// Row 1 is about to scroll off the top.
  virtual void RowLeaving(const class Screen&) {}
  /// The screen is about to be cleared.
  virtual void Clearing(const class Screen&) {}
  virtual void Bell() {}
  /// A brief pause after a message (no time in batch mode).
  virtual void Pause(int /*milliseconds*/) {}
  /// Something was drawn; a terminal may refresh at frame rate.
  virtual void Changed(const class Screen&) {}
};

class Screen {
 public:
  explicit Screen(Display& display) : display_(&display) {
    RebuildBlankRow();
    Blank();
  }

  /// Moves the cursor; rows 1..25, columns 1..80 (the caller checks).
  void Locate(int row, int col) { row_ = row; col_ = col; }
  void SetColours(uint8_t fg, uint8_t bg) {
    if (fg == fg_ && bg == bg_) return;
    fg_ = fg;
    bg_ = bg;
    RebuildBlankRow();
  }
  /// Blanks the cells of a row from a column to the end of the row, in the
  /// current colours; the cursor stays.
  void BlankCells(int row, int col);
  /// All rows blank in the current colours, cursor to row 1, column 1.
  void Clear();
  /// Writes one character at the cursor: the bell sounds, CR and LF act as
  /// LineEnd, any other character takes the cell and moves the cursor on
  /// (after column 80 at once to the next row).
  void Put(char ch);
  /// Writes characters one by one, each UTF-8 character in one cell (no
  /// fit rule: that is the console's).
  void Write(std::string_view text);
  /// Column 1 of the next row; on row 24 or 25 rows 1..24 scroll instead.
  void LineEnd();
  void Bell() { display_->Bell(); }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }

  int row() const { return row_; }
  int col() const { return col_; }
  uint8_t fg() const { return fg_; }
  uint8_t bg() const { return bg_; }
  bool cursor_visible() const { return cursor_visible_; }
  const Cell& At(int row, int col) const { return RowCells(row)[col - 1]; }
  Cell& At(int row, int col) { return RowCells(row)[col - 1]; }
  /// The characters of one row as their bytes, trailing blanks removed.
  std::string RowText(int row) const;
  /// How many times rows 1..24 have scrolled (lets an editor follow its text).
  uint64_t scroll_count() const { return scroll_count_; }
  Display& display() const { return *display_; }
  /// Tells the front end that something was drawn.
  void Touch() { display_->Changed(*this); }

 private:
  void Blank();
  void Scroll();
  /// Puts a whole cell at the cursor and moves it on.
  void PutCell(const Cell& cell);

  Display* display_;
  using RowOfCells = std::array<Cell, kScreenCols>;
  void SetCell(Cell& cell, char ch) const;
  void BlankRow(RowOfCells& row) const { row = blank_row_; }
  void RebuildBlankRow();
  const RowOfCells& RowCells(int row) const { return cells_[order_[row - 1]]; }
  RowOfCells& RowCells(int row) { return cells_[order_[row - 1]]; }

  std::array<RowOfCells, kScreenRows> cells_;
  /// Where row r (from 0) of the screen is kept in cells_: scrolling turns
  /// the order of rows 1 to 24, row 25 stays.
  std::array<uint8_t, kScreenRows> order_ = [] {
    std::array<uint8_t, kScreenRows> order{};
    for (int r = 0; r < kScreenRows; ++r) order[r] = static_cast<uint8_t>(r);
    return order;
  }();
  int row_ = 1;
  int col_ = 1;
  uint8_t fg_ = kWhite;
  uint8_t bg_ = kBlack;
  /// A row of blanks in the current colours, copied wherever a row or part
  /// of one is blanked (every scroll, every prompt).
  RowOfCells blank_row_;
  bool cursor_visible_ = true;
  uint64_t scroll_count_ = 0;
};

/// The character a cell shows, as every front end shows it: a whole UTF-8
/// character of several bytes as itself, but for a C1 control (U+0080 to
/// U+009F); that, and every byte that is a control or no UTF-8 (a lone
/// byte from 128), as the PC glyph of its value (shell/glyphs.h).
char32_t ShownCodePoint(const Cell& cell);

/// One row as it is written out of the screen (a transcript, the print
/// file): what each cell shows (ShownCodePoint) in UTF-8, a character of
/// several bytes kept as it was, trailing blanks removed. So the page a
/// terminal shows is the page printed.
std::string ShownRowText(const Screen& screen, int row);

/// The page of a screen as the batch front end and the print file write it:
/// rows 1 to the last non-blank one as ShownRowText gives them, each ended
/// by "\n", then a line holding only a form feed. Empty for a blank screen.
std::string ScreenPage(const Screen& screen);

}  // namespace korvale
