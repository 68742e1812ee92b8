#pragma once
// The sample data file: its load and save dialogues.
//
// The file is text, every line ended by CR LF: the title line, the count N,
// the N sizes, then the scores sample by sample, one number per line in
// free format. Nothing else: no header word, no end marker.
//
// A name ending in .CSV or .TSV is a table instead (samples/sample_table.h):
// these dialogues alone tell the two apart, so every program that loads or
// saves through them reads and writes both.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "samples/sample_table.h"
#include "shell/atomic_file_writer.h"
#include "shell/line_reader.h"
#include "shell/system.h"

namespace korvale {

/// What a program does after an answer to the disk question that is neither
/// yes nor no.
enum class AfterNeither {
  kEndProgram,  ///< the program ends, back to the menu
  kAskAgain,    ///< the question is asked again
};

/// "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  " judged: yes to load, no
/// to type, or neither. Also stored in YesNoAnswer. When a neither answer ends the
/// program, "PLEASE ANSWER Y OR N" stays on the screen until the space bar,
/// so the user sees why the program ended before the menu clears it.
YesNo AskDataOnDisk(System& sys, AfterNeither after = AfterNeither::kEndProgram);
/// Asks the file name and loads the whole set (OnDiskFlag set, screen
/// cleared by the space-bar wait). A file that cannot be used (not found,
/// not a sample file, ending early, more samples or cases than the program
/// holds) is reported with its name and the name asked again; the set in
/// memory is replaced only by a file read whole. A table's columns are the
/// samples in order, and its title is its name as typed. In title-only mode
/// returns the open file after its title line, for the caller to read the
/// rest (a caller that takes tables too uses LoadSampleBody); otherwise
/// returns null.
///
/// An empty name is the user's way back: the set is left as it was,
/// OnDiskFlag is 0 and the result null, and the caller asks the disk
/// question again. Outside title-only mode LoadSampleSet says which it was;
/// in title-only mode the set was loaded exactly when the result is not
/// null.
std::unique_ptr<LineReader> LoadSampleFile(System& sys);

/// A program's judgement of a file read whole: empty when the program can
/// use the set, otherwise the one line that says why not ("FILE NOT USED:
/// ...").
using SampleFileCheck = std::function<std::string(const SampleSet&)>;
/// LoadSampleFile for a program that can use only some sample files: a
/// file the check refuses is reported with the check's line before
/// anything of it is completed or kept (the set, its title and OnDiskFlag
/// stay as they were), and the name is asked again.
std::unique_ptr<LineReader> LoadSampleFile(System& sys, const SampleFileCheck& check);
/// A program's change of a set read whole, of either kind, made once the
/// check has passed and before the set is kept (SPEARM ranks a table's
/// columns of scores; CORREL says which cases it uses): the lines the load
/// screen shows of it below the count, or none.
using LoadAdjustment = std::function<std::vector<std::string>(SampleSet&)>;
/// The load outside title-only mode, as LoadSampleFile with `check`: true
/// when the set in memory is now the file's, false when the user gave no
/// name (the set left as it was). A set read whole goes through `adjust`
/// first.
bool LoadSampleSet(System& sys, const SampleFileCheck& check = {},
                   const LoadAdjustment& adjust = {});
/// Offers to save unless OnDiskFlag is set: AskSaveData's answer, or none
/// when the data are on disk and nothing was asked.
std::optional<YesNo> OfferSave(System& sys);
/// Asks whether to save and saves on yes. The answer (also in
/// YesNoAnswer): yes or no, or neither only in title-only mode, which
/// returns right after the answer for the caller to save and ask again.
YesNo AskSaveData(System& sys);
/// Asks the file name and the title and writes the set atomically: an
/// existing file of that name is replaced only once the new one is written
/// whole. A write that fails (a full disk, a folder that cannot be written)
/// is reported, the old file is kept, and the dialogue asks again; an empty
/// name gives up saving ("YOUR DATA HAS NOT BEEN SAVED.", OnDiskFlag
/// unchanged, result null). In title-only mode returns the open writer
/// after the title line, for the caller to write the rest and commit (and
/// to set OnDiskFlag); otherwise returns null.
std::unique_ptr<AtomicFileWriter> SaveSampleFile(System& sys);

/// What the load dialogue hands a title-only caller: a file of the
/// system's own layout, open after its title line, or the columns of a
/// table read whole (the name decides which). False when the user gave no
/// name.
struct SampleFileBody {
  std::unique_ptr<LineReader> file;
  std::optional<Table> table;
  explicit operator bool() const { return file || table; }
};
/// What the save dialogue hands a title-only caller: the writer, after the
/// title line for a file of the system's own layout; `table`, the separator
/// its name asks for, when the name is a table's (no title line then: the
/// caller writes a WriteTable). False when the user gave no name.
struct SampleFileSink {
  std::unique_ptr<AtomicFileWriter> file;
  std::optional<TableSeparator> table;
  explicit operator bool() const { return file != nullptr; }
};

/// The load and save dialogues for a title-only caller, which needs the
/// file name as typed (for its own messages): the same dialogue, and
/// `typed_name` holds the name of the file handed over. A table is read
/// within `capacity`, its shape settled and its refusals made by the
/// dialogue; its title is its name as typed, and the caller prints what
/// was left out of it (LeftOutLine).
SampleFileBody LoadSampleBody(System& sys, std::string& typed_name, const TableCapacity& capacity);
SampleFileSink SaveSampleBody(System& sys, std::string& typed_name);

/// The title as the load dialogue shows it: every byte that is not a
/// printable character shown as a blank (the title itself is kept as read).
std::string PrintableTitle(std::string_view title);

/// For a title-only caller that cannot use the part of a loaded file after
/// its title line: the load dialogue's report, "THE FILE <name>" and `what`
/// (such as " IS NOT A GROUPED DATA FILE."), the line `more` if any, and the
/// way out of the name question, which the caller asks again with
/// LoadSampleFile.
void ReportUnusableLoad(System& sys, std::string_view name, std::string_view what,
                        std::string_view more = {});
/// The same for a table the caller cannot use, in the load dialogue's words.
void ReportUnusableLoad(System& sys, std::string_view name, const UnusableTable& why);
/// The same for a run-time error while reading, in the load dialogue's words.
void ReportUnusableLoad(System& sys, std::string_view name, const RunTimeError& error);
/// For a title-only caller whose writing after the title line failed (the
/// writer not committed, so an earlier file is kept): the save dialogue's
/// report and the way out of the name question, which the caller asks
/// again with SaveSampleFile.
void ReportUnusableSave(System& sys, std::string_view name, const RunTimeError& error);

}  // namespace korvale
