#include "shell/screen.h"

namespace korvale {

void Screen::Blank() {
  for (auto& r : cells_) r.fill(Cell{' ', fg_, bg_});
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
  for (int r = 0; r + 1 < kScrollRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kScrollRows - 1].fill(Cell{' ', fg_, bg_});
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

void Screen::Put(char ch) {
  switch (ch) {
    case '\a': display_->Bell(); return;
    case '\r':
    case '\n': LineEnd(); return;
    default: break;
  }
  cells_[row_ - 1][col_ - 1] = Cell{ch, fg_, bg_};
  if (col_ >= kScreenCols) {
    LineEnd();
  } else {
    ++col_;
  }
}

void Screen::Write(std::string_view text) {
  const Cell blank{' ', fg_, bg_};
  for (char ch : text) {
    // Plain characters short of column 80 go straight to their cells.
    if (col_ < kScreenCols && ch != '\a' && ch != '\r' && ch != '\n') {
      Cell& cell = cells_[row_ - 1][col_ - 1];
      cell = blank;
      cell.ch = ch;
      ++col_;
    } else {
      Put(ch);
    }
  }
  Touch();
}

std::string Screen::RowText(int row) const {
  const auto& r = cells_[row - 1];
  int end = kScreenCols;
  while (end > 0 && r[end - 1].ch == ' ') --end;
  std::string text(end, ' ');
  for (int c = 0; c < end; ++c) text[c] = r[c].ch;
  return text;
}

std::string ScreenPage(const Screen& screen) {
  int last = kScreenRows;
  while (last > 0 && screen.RowText(last).empty()) --last;
  if (last == 0) return {};
  std::string page;
  for (int r = 1; r <= last; ++r) {
    page += screen.RowText(r);
    page += '\n';
  }
  page += "\f\n";
  return page;
}

}  // namespace korvale
