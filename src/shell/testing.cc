#include "shell/testing.h"

namespace korvale {

std::vector<std::string> ScreenRows(const Screen& screen) {
  std::vector<std::string> rows;
  rows.reserve(kScreenRows);
  for (int r = 1; r <= kScreenRows; ++r) rows.push_back(screen.RowText(r));
  return rows;
}

Key ScriptKeyboard::WaitKey(const Screen& screen) {
  snapshots_.push_back(ScreenRows(screen));
  return StreamKeyboard::WaitKey(screen);
}

int ScriptKeyboard::NextByte() {
  if (pos_ >= bytes_.size()) return -1;
  return static_cast<unsigned char>(bytes_[pos_++]);
}

void ScriptKeyboard::PrintScreen(const Screen& screen) {
  printed_ += ScreenPage(screen);
}

bool TestSystem::Run(const std::function<void(System&)>& procedure) {
  try {
    procedure(sys);
    return true;
  } catch (const InputEnded&) {
    return false;
  }
}

std::string TestSystem::Transcript() const {
  return out.str() + ScreenPage(sys.con.screen());
}

std::string TestSystem::SnapshotRow(size_t snapshot, int row) const {
  return keyboard.snapshots().at(snapshot).at(row - 1);
}

}  // namespace korvale
