#pragma once
// What the file targets share: a scratch folder of their own for the file
// each input becomes, and a keyboard that plays the user of a dialogue.
//
// A file target writes the fuzzer's bytes to a file in its scratch folder,
// then runs the dialogue that reads it on a fixed string of keys, the file
// named by its full path. Every input must end in the file read or refused:
// a crash, a leak, a hang, a broken promise of the reader or an exception
// leaving the dialogue is a finding. (A program run through RunProgram may
// end in the run-time error report: that is how degenerate data end.)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/keys.h"
#include "shell/system.h"

namespace korvale::fuzz {

/// The folder this process writes its files in: made on first use under
/// TMPDIR, and removed at exit() (libFuzzer often leaves by _Exit instead:
/// fuzz/run.sh points TMPDIR into a folder of its own, removed at its end).
const std::string& ScratchFolder();

/// Empties the scratch folder, so that files written for an earlier input
/// (a report, a saved set) cannot change how this one runs, then writes the
/// input there as `name`. The file's full path.
std::string WriteInputFile(std::string_view name, const uint8_t* data, size_t size);

/// A whole file's bytes (empty when it cannot be read).
std::string ReadWholeFile(const std::string& path);

/// Keys from a string, decoded as the batch front end decodes standard
/// input, with the space bar pressed whenever the screen asks for it (row
/// 24 holds a space-bar prompt), so that a file of any number of pages or
/// pauses is read to its end on one script. The script's own keys answer
/// every other wait; when they run out the input ends. So do the space bars
/// after `most_spaces` of them, so that no file makes a run wait for ever.
class AnsweringKeyboard : public StreamKeyboard {
 public:
  AnsweringKeyboard(std::string keys, size_t most_spaces)
      : keys_(std::move(keys)), most_spaces_(most_spaces) {}
  Key WaitKey(const Screen& screen) override;
  bool spaces_ran_out() const { return spaces_ > most_spaces_; }

 protected:
  int NextByte() override;
  void PrintScreen(const Screen&) override {}

 private:
  std::string keys_;
  size_t pos_ = 0;
  size_t most_spaces_;
  size_t spaces_ = 0;
};

/// The space bars a run is given by default: far more than any program
/// asks for on one of the targets' scripts.
constexpr size_t kMostSpaceBars = 5000;

/// How a dialogue run ended.
enum class Ending {
  kReturned,          ///< the dialogue returned by itself
  kKeysRanOut,        ///< it waited for a key after the script
  kSpaceBarsRanOut,   ///< it asked for the space bar more than it was given
};

/// Runs `dialogue` on a fresh system answering from `keys`, its screen
/// shown nowhere. No block of memory it takes may be larger than 256 KB:
/// the readers stream, and no line of a file is ever held whole. `check`,
/// when given, is called with the system when the dialogue returned.
Ending RunDialogue(std::string keys, const std::function<void(System&)>& dialogue,
                   const std::function<void(System&)>& check = {},
                   size_t most_spaces = kMostSpaceBars);

/// Stops the process as a finding when `ok` is false: a broken promise of
/// a reader that no sanitizer would see.
void Require(bool ok, const char* what);

/// No program writes row 25 (a terminal of 24 rows shows rows 1 to 24):
/// every key wait of every target holds them to it.
void RequireBlankRow25(const Screen& screen);

/// What leaves the screen for a transcript or the print file is what a
/// terminal shows: UTF-8 with no control and no C1 control in it, whatever
/// bytes a file put on the screen. Every file target's key waits hold to it.
void RequireShownAsGlyphs(const Screen& screen);

}  // namespace korvale::fuzz
