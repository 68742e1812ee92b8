#include "shell/screen.h"

#include <algorithm>

#include "shell/glyphs.h"

namespace korvale {

// A cell is written field by field: a whole Cell built and then copied
// would be read back from the stack before its parts were stored, a stall
// on every cell of every printed line.
void Screen::SetCell(Cell& cell, char ch) const {
  cell.ch = ch;
  cell.fg = fg_;
  cell.bg = bg_;
  cell.more = {};
}

void Screen::RebuildBlankRow() {
  for (Cell& cell : blank_row_) SetCell(cell, ' ');
}

void Screen::BlankCells(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return;
  std::copy(blank_row_.begin() + (col - 1), blank_row_.end(), RowCells(row).begin() + (col - 1));
}

void Screen::Blank() {
  for (auto& r : cells_) BlankRow(r);
}

void Screen::Clear() {
  display_->Clearing(*this);
  Blank();
  row_ = 1;
  col_ = 1;
  Touch();
}

void Screen::Scroll() {
  display_->RowLeaving(*this);
  // The rows move by their order alone: a scroll costs one blank row, not a
  // copy of the screen, however many lines a long report prints.
  std::rotate(order_.begin(), order_.begin() + 1, order_.begin() + kScrollRows);
  BlankRow(cells_[order_[kScrollRows - 1]]);
  ++scroll_count_;
}

void Screen::LineEnd() {
  if (row_ >= kScrollRows) {
    Scroll();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
  col_ = 1;
}

size_t CharLength(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
             : lead >= 0xE0 && lead <= 0xEF ? 3
             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                            : 1;
  if (n == 1 || i + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 1;
  }
  // No overlong form, no surrogate, nothing beyond U+10FFFF.
  unsigned char second = byte(i + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
    return 1;
  }
  return n;
}

size_t CellCount(std::string_view text) {
  size_t cells = 0;
  for (size_t i = 0; i < text.size(); i += CharLength(text, i)) ++cells;
  return cells;
}

void Screen::PutCell(const Cell& cell) {
  RowCells(row_)[col_ - 1] = cell;
  if (col_ >= kScreenCols) {
    LineEnd();
  } else {
    ++col_;
  }
}

void Screen::Put(char ch) {
  switch (ch) {
    case '\a': display_->Bell(); return;
    case '\r':
    case '\n': LineEnd(); return;
    default: break;
  }
  PutCell(Cell{ch, fg_, bg_});
}

void Screen::Write(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (static_cast<unsigned char>(ch) >= 0x80) {
      Cell cell;
      SetCell(cell, ch);
      size_t n = CharLength(text, i);
      for (size_t k = 1; k < n; ++k) cell.more[k - 1] = text[i + k];
      i += n - 1;
      PutCell(cell);
    } else if (col_ < kScreenCols && ch != '\a' && ch != '\r' && ch != '\n') {
      // Plain characters short of column 80 go straight to their cells.
      SetCell(RowCells(row_)[col_ - 1], ch);
      ++col_;
    } else {
      Put(ch);
    }
  }
  Touch();
}

std::string Screen::RowText(int row) const {
  const auto& r = RowCells(row);
  int end = kScreenCols;
  while (end > 0 && r[end - 1].ch == ' ') --end;
  std::string text;
  text.reserve(end);
  for (int c = 0; c < end; ++c) {
    text += r[c].ch;
    for (char b : r[c].more) {
      if (b == 0) break;
      text += b;
    }
  }
  return text;
}

namespace {

// The code point of the UTF-8 character of several bytes a cell holds.
char32_t CodePointOf(const Cell& cell) {
  auto lead = static_cast<unsigned char>(cell.ch);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(cell.more[k]) & 0x3F);
  return cp;
}

}  // namespace

char32_t ShownCodePoint(const Cell& cell) {
  if (cell.more[0] == 0) return PcGlyph(static_cast<unsigned char>(cell.ch));
  const char32_t cp = CodePointOf(cell);
  return IsC1Control(cp) ? PcGlyph(static_cast<unsigned char>(cp)) : cp;
}

namespace {

// Appends the row as ShownRowText gives it. A batch run prints every page
// through here: the row is built in place, with no string grown a
// character at a time.
void AppendShownRow(std::string& out, const Screen& screen, int row) {
  char text[kScreenCols * 4];  // a cell shows as at most 4 bytes
  size_t n = 0;
  // The row's cells are found once: the text's bytes could be any of the
  // screen's, so the compiler would look the row up again for each cell.
  // Trailing blank cells are left out before they are looked at.
  const Cell* const cells = &screen.At(row, 1);
  int end = kScreenCols;
  while (end > 0 && cells[end - 1].ch == ' ') --end;
  for (int c = 0; c < end; ++c) {
    const Cell& cell = cells[c];
    const auto byte = static_cast<unsigned char>(cell.ch);
    if (byte >= 32 && byte < 127) {
      text[n++] = cell.ch;
    } else if (cell.more[0] != 0 && !IsC1Control(CodePointOf(cell))) {
      text[n++] = cell.ch;
      for (char b : cell.more) {
        if (b == 0) break;
        text[n++] = b;
      }
    } else {
      std::string glyph;
      AppendUtf8(glyph, ShownCodePoint(cell));
      for (char b : glyph) text[n++] = b;
    }
  }
  // A NUL cell shows as a blank, and trailing blanks are not written.
  while (n > 0 && text[n - 1] == ' ') --n;
  out.append(text, n);
}

}  // namespace

std::string ShownRowText(const Screen& screen, int row) {
  std::string text;
  AppendShownRow(text, screen, row);
  return text;
}

std::string ScreenPage(const Screen& screen) {
  std::string page;
  page.reserve(kScreenRows * (kScreenCols + 1) + 2);
  size_t through_last = 0;  // the page's length up to its last row that is not empty
  for (int r = 1; r <= kScreenRows; ++r) {
    const size_t before = page.size();
    AppendShownRow(page, screen, r);
    const bool empty = page.size() == before;
    page += '\n';
    if (!empty) through_last = page.size();
  }
  if (through_last == 0) return {};
  page.resize(through_last);
  page += "\f\n";
  return page;
}

}  // namespace korvale
