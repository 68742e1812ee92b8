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
#include "shell/screen_procedures.h"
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
/// A program's judgement of a file read whole: empty when the program can
/// use the set, otherwise the one line that says why not ("FILE NOT USED:
/// ...").
using SampleFileCheck = std::function<std::string(const SampleSet&)>;
/// A program's change of a set read whole, of either kind, made once the
/// check has passed and before the set is kept (SPEARM ranks a table's
/// columns of scores; CORREL says which cases it uses): the lines the load
/// screen shows of it below the count, or none.
using LoadAdjustment = std::function<std::vector<std::string>(SampleSet&)>;
/// Asks the file name and loads the whole set (OnDiskFlag set, DataTitle
/// the file's, screen cleared by the space-bar wait). A file that cannot
/// be used (not found, not a sample file, ending early, more samples or
/// cases than the program holds, or one that `check` refuses) is reported
/// with its name and the name asked again; the set in memory, its title
/// and OnDiskFlag are replaced only by a file read whole and accepted. A
/// table's columns are the samples in order, and its title is its name as
/// typed. True when the set in memory is now the file's; false when the
/// user gave no name, the way back to the disk question (the set left as
/// it was, OnDiskFlag 0). A set read whole goes through `adjust` once the
/// check has passed.
bool LoadSampleSet(System& sys, const SampleFileCheck& check = {},
                   const LoadAdjustment& adjust = {});
/// The save question, asked once: its judgement (also in YesNoAnswer), for
/// a caller that saves data of its own.
YesNo AskSaveQuestion(System& sys);
/// Offers to save unless OnDiskFlag is set: AskSaveData's answer, or none
/// when the data are on disk and nothing was asked.
std::optional<YesNo> OfferSave(System& sys);
/// Asks whether to save until the answer is yes or no, and saves the set
/// on yes. The answer (also in YesNoAnswer).
YesNo AskSaveData(System& sys);
/// Asks the file name and the title and writes the set atomically (then
/// OnDiskFlag set, DataTitle the title): an existing file of that name is
/// replaced only once the new one is written whole. A write that fails (a
/// full disk, a folder that cannot be written) is reported, the old file
/// is kept, and the dialogue asks again; an empty name gives up saving
/// ("YOUR DATA HAS NOT BEEN SAVED.", OnDiskFlag unchanged, false).
bool SaveSampleFile(System& sys);

/// What the load dialogue hands a program's reader: a file of the
/// system's own layout, open after its title line, or the columns of a
/// table read whole (the name decides which).
struct SampleFileBody {
  std::unique_ptr<LineReader> file;
  std::optional<Table> table;
};
/// What the save dialogue hands a program's writer: the file, after the
/// title line in the system's own layout; `table`, the separator its name
/// asks for, when the name is a table's (no title line then: the writer
/// writes a WriteTable).
struct SampleFileSink {
  AtomicFileWriter& file;
  std::optional<TableSeparator> table;
};

/// Why a named file cannot be used, in words that follow "THE FILE
/// <name>", with an optional second line.
struct UnusableFile {
  std::string what;
  std::string more;
};

/// A program's reader of a file's body: reads it and keeps what it read
/// where its caller looks, and gives the one line that refuses the file,
/// or nothing when the program takes it. It may raise UnusableFile,
/// UnusableTable or a run-time error, which refuse the file too.
using SampleBodyReader = std::function<std::string(SampleFileBody& body)>;
/// A program's writer of a file's body; it raises the writer's run-time
/// errors.
using SampleBodyWriter = std::function<void(SampleFileSink& sink)>;

/// A file the load or save dialogue is done with: its title (a table's is
/// its name as typed), which is the caller's to keep as DataTitle once it
/// accepts the file, and the name as typed, for the caller's messages.
struct NamedFile {
  std::string title;
  std::string typed_name;
  /// The load screen from the title's line on, for the caller's lines
  /// that join it (a save keeps nothing in sight).
  LinesInSight shown = {};
};

/// The load dialogue for a program that reads a file of its own after the
/// title line: the name asked, the title line read and shown (a table read
/// whole within `capacity`, its shape settled and its refusals made here;
/// the reader prints what was left out of it, LeftOutLine), then `read`
/// given the rest. Whatever refuses the file is reported with its name and the name
/// asked again; the file is closed before the dialogue returns. None when
/// the user gave no name (OnDiskFlag 0). Neither the title nor OnDiskFlag
/// is kept here.
std::optional<NamedFile> LoadSampleBody(System& sys, const TableCapacity& capacity,
                                        const SampleBodyReader& read);
/// The save dialogue for a program that writes a file of its own: the
/// name asked, the title asked and written (a table has none), `write`
/// given the rest, the file put in place. A write that fails is reported,
/// any earlier file kept, and the name asked again; none when the user
/// gave no name ("YOUR DATA HAS NOT BEEN SAVED."). Neither the title nor
/// OnDiskFlag is kept here.
std::optional<NamedFile> SaveSampleBody(System& sys, const SampleBodyWriter& write);

/// The title as the load dialogue shows it: every byte that is not a
/// printable character shown as a blank (the title itself is kept as read).
std::string PrintableTitle(std::string_view title);

}  // namespace korvale
