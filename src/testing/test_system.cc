/*
 * Keys come from a byte string and pages go to a string stream, so a whole run happens in memory.
 * Each key wait first records the screen and then lets the base class take bytes through NextByte.
 * The text found on row 25 is shared by the whole process and stays until it is forgotten.
 */
#include "testing/test_system.h"

namespace korvale::test_support {

std::vector<std::string> ScreenRows(const Screen& screen) {
  std::vector<std::string> rows;
  rows.reserve(kScreenRows);
  for (int r = 1; r <= kScreenRows; ++r) rows.push_back(screen.RowText(r));
  return rows;
}

namespace {

// Process-wide on purpose: the check runs after each test, whatever systems
// and keyboards the test made.
std::string& FirstTextOnRow25() {
  static std::string text;
  return text;
}

}  // namespace

std::string TextFoundOnRow25() { return FirstTextOnRow25(); }
void ForgetTextFoundOnRow25() { FirstTextOnRow25().clear(); }

Key ScriptKeyboard::WaitKey(const Screen& screen) {
  snapshots_.push_back(ScreenRows(screen));
  const std::string& bottom = snapshots_.back()[kScreenRows - 1];
  // Only the first text found is kept; later waits leave it alone until it is cleared.
  if (!row25_allowed_ && !bottom.empty() && FirstTextOnRow25().empty()) {
    FirstTextOnRow25() = bottom;
  }
  return StreamKeyboard::WaitKey(screen);
}

int ScriptKeyboard::NextByte() {
  if (pos_ >= bytes_.size()) return -1;
  // The cast keeps byte 0xFF at 255; as a signed char it would read as -1, the end mark.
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
  // Snapshots count from 0 but rows from 1; an index out of range throws std::out_of_range.
  return keyboard.snapshots().at(snapshot).at(row - 1);
}

// "A\n\f\nB\n" gives the pages {A} and {B}. An empty last page is dropped, so an empty transcript
// gives none.
std::vector<std::vector<std::string>> SplitPages(const std::string& transcript) {
  std::vector<std::vector<std::string>> pages(1);
  size_t start = 0;
  while (start < transcript.size()) {
    size_t end = transcript.find('\n', start);
    if (end == std::string::npos) end = transcript.size();
    std::string line = transcript.substr(start, end - start);
    if (line == "\f") {
      pages.emplace_back();
    } else {
      pages.back().push_back(std::move(line));
    }
    start = end + 1;
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

int CountOccurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // Searching on from at + 1 counts overlaps: "aa" stands twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace korvale::test_support
