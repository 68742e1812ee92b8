/*
 * Supports tests that run procedures on scripted keys and look at the screens left behind. The
 * keyboard records the rows at each wait before it takes a key from its script; when the input
 * ends, an exception leaves the procedure and Run returns false. Printed output can be read back
 * as a transcript and split into pages. The note of text on row 25 and the working directory
 * belong to the whole process, not to one test object.
 */
#include "shell/testing.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace korvale {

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
  // Taken before the key is read, so a wait that finds the script at its end still leaves its
  // screen to look at.
  snapshots_.push_back(ScreenRows(screen));
  const std::string& bottom = snapshots_.back()[kScreenRows - 1];
  // Only the first text is kept, until ForgetTextFoundOnRow25 empties it.
  if (!row25_allowed_ && !bottom.empty() && FirstTextOnRow25().empty()) {
    FirstTextOnRow25() = bottom;
  }
  return StreamKeyboard::WaitKey(screen);
}

int ScriptKeyboard::NextByte() {
  if (pos_ >= bytes_.size()) return -1;
  // Without the cast a byte 0xFF could turn into -1 and pass for the end of the script.
  return static_cast<unsigned char>(bytes_[pos_++]);
}

void ScriptKeyboard::PrintScreen(const Screen& screen) {
  printed_ += ScreenPage(screen);
}

// Catches the end of input alone; any other exception goes on to the test.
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

std::vector<std::vector<std::string>> SplitPages(const std::string& transcript) {
  std::vector<std::vector<std::string>> pages(1);
  size_t start = 0;
  while (start < transcript.size()) {
    size_t end = transcript.find('\n', start);
    // A last line without "\n" still counts as a line.
    if (end == std::string::npos) end = transcript.size();
    std::string line = transcript.substr(start, end - start);
    if (line == "\f") {
      pages.emplace_back();
    } else {
      pages.back().push_back(std::move(line));
    }
    start = end + 1;
  }
  // A closing form feed opens a page that stays empty: "Y\n\f\n" gives one page, not two. An empty
  // transcript gives none.
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

int CountOccurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

ScopedTempDir::ScopedTempDir() : old_(std::filesystem::current_path()) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "korvale-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // The directory is left before it is removed, and the error codes keep the destructor from
  // throwing.
  std::filesystem::current_path(old_, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScopedTempDir::Listing() const {
  // Sorted, because a directory is read in no fixed order.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    names.insert(e.path().filename().string());
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// Runs the check in a child process, so the parent keeps its root rights. No value means that the
// check could not be run that way or did not finish normally.
std::optional<bool> RunAsUnprivileged(const std::function<bool()>& check) {
  if (::geteuid() != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    // Groups go first and the user last: once the user is no longer root, the groups can no longer
    // be changed.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(2);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  // Exit 0 and 1 carry the answer of the check; 2 says that the rights could not be dropped, and a
  // signal is no normal exit.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return std::nullopt;
  }
  return WEXITSTATUS(status) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace korvale
