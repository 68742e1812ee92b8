#pragma once
// A system run from a script of keys, for the tests, the fuzz targets and
// the bench drivers: type keys and lines, read the screen row by row at any
// key wait, and read every page written.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/keys.h"
#include "shell/page_writer.h"
#include "shell/system.h"
#include "testing/faulting_file_system.h"

namespace korvale::test_support {

/// Keys from a byte string, decoded as the batch front end decodes standard
/// input. At every key wait the screen is kept as a snapshot of its rows.
class ScriptKeyboard : public StreamKeyboard {
 public:
  explicit ScriptKeyboard(std::string bytes) : bytes_(std::move(bytes)) {}
  Key WaitKey(const Screen& screen) override;
  void Append(std::string_view bytes) { bytes_ += bytes; }

  /// The rows 1..25 of the screen at each key wait, in order.
  const std::vector<std::vector<std::string>>& snapshots() const { return snapshots_; }
  /// The pages the print-screen key produced.
  const std::string& printed() const { return printed_; }
  bool exhausted() const { return pos_ >= bytes_.size(); }
  /// No program writes row 25, so that a terminal of 24 rows shows the
  /// whole screen, and every scripted run is held to it: a key wait that
  /// finds text there is kept for the check each test ends with (see
  /// TextFoundOnRow25). A test of the screen itself that writes row 25 on
  /// purpose says so first.
  void AllowTextOnRow25() { row25_allowed_ = true; }

 protected:
  int NextByte() override;
  void PrintScreen(const Screen& screen) override;

 private:
  std::string bytes_;
  size_t pos_ = 0;
  std::vector<std::vector<std::string>> snapshots_;
  std::string printed_;
  bool row25_allowed_ = false;
};

/// Row 25 as the first key wait of a scripted run found it holding text
/// where the test did not allow it, since the last ForgetTextFoundOnRow25;
/// empty when no key wait did.
std::string TextFoundOnRow25();
void ForgetTextFoundOnRow25();

/// The print pause's row 24 as a row of the screen reads (trailing blanks
/// removed), as every program that pauses a report shows it.
inline const std::string kPausePrompt =
    std::string(11, ' ') + "<<<PRESS [Prt-Scr] TO PRINT OR [Space-bar] TO CONTINUE>>>";

/// The rows 1..25 of a screen, trailing blanks removed.
std::vector<std::string> ScreenRows(const Screen& screen);

/// A fresh system with a scripted keyboard and a captured page stream.
struct TestSystem {
  explicit TestSystem(std::string keys = {})
      : pages(out), keyboard(std::move(keys)), sys(pages, keyboard, disk) {}

  /// Runs a procedure until it returns or the keys run out (InputEnded is
  /// swallowed; it means the script ended while the program waited).
  /// True when the procedure returned by itself.
  bool Run(const std::function<void(System&)>& procedure);
  /// Everything written so far plus the current screen as a last page.
  std::string Transcript() const;
  /// The current screen's row (1..25), trailing blanks removed.
  std::string Row(int row) const { return sys.con.screen().RowText(row); }
  /// The last key-wait snapshot's row.
  std::string SnapshotRow(size_t snapshot, int row) const;

  std::ostringstream out;
  PageWriter pages;
  ScriptKeyboard keyboard;
  /// The disk of the run's saves: the host's, until a test sets a fault.
  FaultingFileSystem disk;
  System sys;
};

/// The pages of a transcript, each a list of rows without its form-feed
/// line; rows that scrolled off count with the page they left.
std::vector<std::vector<std::string>> SplitPages(const std::string& transcript);

/// How many times `part` stands in `text` (overlapping ones included).
int CountOccurrences(const std::string& text, const std::string& part);

}  // namespace korvale::test_support
