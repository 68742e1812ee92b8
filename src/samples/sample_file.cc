#include "samples/sample_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "samples/sample_entry.h"
#include "samples/table_dialogue.h"
#include "samples/table_shape.h"
#include "shell/file_names.h"
#include "shell/format.h"
#include "shell/screen.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

// The way out of the name question after a file that cannot be used.
constexpr std::string_view kLoadWayOut =
    "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.";
constexpr std::string_view kSaveWayOut =
    "TYPE ANOTHER NAME, OR PRESS ENTER ALONE NOT TO SAVE.";

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// A title read from a file is shown with every control byte as a blank, so
// that none reaches the console; its other characters (UTF-8 text too) show
// as themselves, and the title itself is kept as read.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& ch : shown) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) ch = ' ';
  }
  return shown;
}

// The first `most` characters of a text, none cut in two.
std::string FirstCharacters(std::string text, size_t most) {
  size_t end = 0;
  for (size_t n = 0; end < text.size() && n < most; ++n) end += CharLength(text, end);
  text.resize(end);
  return text;
}

void PrintFileMessage(System& sys, std::string_view name, const UnusableFile& why,
                      std::string_view way_out) {
  Console& con = sys.con;
  con.PrintText("THE FILE ");
  con.PrintText(name);
  con.PrintLine(why.what);
  if (!why.more.empty()) con.PrintLine(why.more);
  con.PrintLine(way_out);
}

// The numbers of a sample file, each a field of its own and nothing else
// (unlike a grouped data file's numbers, which may follow one another
// within a field): fields are separated by blanks, commas and line ends,
// and read as they stream by, so no line is held whatever its length. A field that is not wholly a number (ABC, 12ABC,
// 0x10), or one beyond single range (1E39, which would be kept as a number
// the file does not hold), wherever it stands, means the file is not a
// sample file at all.
class NumberOnlyFields {
 public:
  explicit NumberOnlyFields(LineReader& file) : file_(file) {}

  /// The next number; UnusableFile for a field that is not one, 62 when the
  /// data end first.
  Single Next() {
    std::optional<uint64_t> length = file_.ReadField(field_);
    if (!length) throw RunTimeError(kInputPastEnd);
    ParsedNumber n = ParseNumber(field_);
    // Kept, a number beyond single range would be the largest single, a
    // number the file does not hold.
    if (n.found && n.beyond_range) throw UnusableFile{" HOLDS A NUMBER TOO LARGE TO KEEP.", {}};
    if (!n.found || !n.rest.empty() || *length > field_.size()) {
      throw UnusableFile{" IS NOT A SAMPLE DATA FILE.", {}};
    }
    return n.value;
  }

 private:
  LineReader& file_;
  std::string field_;
};

// Whether a loop from 1 to `held` would run more than `most` times, asked
// of the number itself so that a count beyond any whole number is one more
// file that holds too much.
bool MoreThan(int most, Single held) { return held >= static_cast<Wide>(most) + 1; }

UnusableFile TooMany(Single held, std::string_view what, int most) {
  return {" HOLDS" + FormatFree(held) + std::string(what),
          std::to_string(most) + " IS THE MOST YOU CAN HAVE."};
}

// Reads the count, the sizes and the scores that follow the title line
// into `set` (a fresh set: the one in memory is replaced only when this
// has read the file whole).
void ReadSampleNumbers(LineReader& file, SampleSet& set) {
  NumberOnlyFields fields(file);
  set.count = fields.Next();
  if (set.count < 1) throw UnusableFile{" IS NOT A SAMPLE DATA FILE.", {}};
  if (MoreThan(set.max_samples, set.count)) {
    throw TooMany(set.count, "SAMPLES.", set.max_samples);
  }
  size_t samples = LoopCount(set.count);
  set.total_cases = 0;
  set.sizes.assign(samples, 0);
  for (Single& size : set.sizes) {
    size = fields.Next();
    if (size < 0) throw UnusableFile{" IS NOT A SAMPLE DATA FILE.", {}};
    if (MoreThan(set.max_cases, size)) {
      throw TooMany(size, "CASES IN ONE SAMPLE.", set.max_cases);
    }
    set.total_cases += size;
  }
  set.scores.assign(samples, {});
  for (size_t s = 0; s < samples; ++s) {
    set.scores[s].resize(LoopCount(set.sizes[s]));
    for (Single& score : set.scores[s]) score = fields.Next();
  }
}

UnusableFile Unreadable(const RunTimeError& error) {
  switch (error.code()) {
    case kFileNotFound: return {" CANNOT BE FOUND OR OPENED.", {}};
    case kBadFileName: return {" CANNOT BE OPENED: THE NAME CANNOT BE USED.", {}};
    case kPermissionDenied: return {" CANNOT BE OPENED: IT IS PROTECTED.", {}};
    case kTooManyFiles: return {" CANNOT BE OPENED: TOO MANY FILES ARE OPEN.", {}};
    case kInputPastEnd: return {" ENDS BEFORE ALL ITS NUMBERS ARE READ.", {}};
    default:
      return {" CANNOT BE READ (ERROR " + std::to_string(error.code()) + ").",
              {}};
  }
}

UnusableFile Unwritable(const RunTimeError& error) {
  const std::string kept = "ANY EARLIER FILE OF THAT NAME IS KEPT AS IT WAS.";
  switch (error.code()) {
    case kBadFileName: return {" CANNOT BE CREATED THERE.", kept};
    case kPermissionDenied:
      return {" CANNOT BE WRITTEN: THE FILE OR ITS FOLDER IS PROTECTED.", kept};
    case kDiskFull: return {" COULD NOT BE WRITTEN: THE DISK IS FULL.", kept};
    case kTooManyFiles: return {" COULD NOT BE WRITTEN: TOO MANY FILES ARE OPEN.", kept};
    // A mount point, or a file of another file system mounted there.
    case kFileAccess: return {" CANNOT BE REPLACED WHERE IT IS.", kept};
    default:
      return {" COULD NOT BE WRITTEN (ERROR " +
                  std::to_string(error.code()) + ").",
              kept};
  }
}

void WriteNumber(AtomicFileWriter& file, Single x) { file.WriteLine(FormatFree(x)); }

void WriteSampleNumbers(AtomicFileWriter& file, SampleSet& set) {
  SizeSampleStorage(set);
  WriteNumber(file, set.count);
  for (Single size : set.sizes) WriteNumber(file, size);
  for (const std::vector<Single>& scores : set.scores) {
    for (Single score : scores) WriteNumber(file, score);
  }
}

// The samples and scores the set holds: a count of 2.5 holds two samples,
// a size of 2.5 two scores, and the messages count what is there.
struct HeldCounts {
  Single samples = 0;
  Single scores = 0;
};

HeldCounts CountHeld(const SampleSet& set) {
  size_t samples = std::min(static_cast<size_t>(LoopCount(set.count)), set.scores.size());
  size_t scores = 0;
  for (size_t s = 0; s < samples; ++s) scores += set.scores[s].size();
  return {static_cast<Single>(samples), static_cast<Single>(scores)};
}

void PrintInputCompleted(System& sys) {
  Console& con = sys.con;
  HeldCounts held = CountHeld(sys.samples);
  con.PrintText("INPUT COMPLETED   ");
  con.NextZone();
  con.PrintNumber(held.samples);
  con.PrintText(" SAMPLES ");
  con.NextZone();
  con.PrintText("TOTAL N = ");
  con.PrintNumber(held.scores);
  con.LineEnd();
}

void PrintSaved(System& sys, std::string_view name) {
  Console& con = sys.con;
  con.LineEnd();
  con.PrintText("YOUR DATA HAS BEEN SAVED AS FILE = ");
  con.NextZone();
  con.PrintText(name);
  con.LineEnd();
  con.PrintText(" ");
  con.NextZone();
  con.PrintNumber(CountHeld(sys.samples).scores);
  con.NextZone();
  con.PrintText(" DATA POINTS");
  con.LineEnd();
}

SampleSet EmptyLike(const SampleSet& set) {
  SampleSet fresh;
  fresh.label = set.label;
  fresh.max_samples = set.max_samples;
  fresh.max_cases = set.max_cases;
  fresh.paired = set.paired;
  fresh.table_use = set.table_use;
  fresh.table_columns = set.table_columns;
  return fresh;
}

// A table's columns as the samples of a fresh set like `set`, their names
// kept.
SampleSet SetOfColumns(const SampleSet& set, TableColumns columns,
                       std::vector<std::string> names) {
  SampleSet loaded = EmptyLike(set);
  loaded.from_table = true;
  loaded.count = static_cast<Single>(columns.size());
  loaded.total_cases = 0;
  for (const std::vector<Single>& column : columns) {
    loaded.sizes.push_back(static_cast<Single>(column.size()));
    loaded.total_cases += loaded.sizes.back();
  }
  loaded.scores = std::move(columns);
  loaded.names = std::move(names);
  return loaded;
}

// What the running program holds of a table: its samples, the cases of a
// table (not the capacity of typed data), and whether its samples hold the
// same cases.
TableCapacity TableCapacityOf(const SampleSet& set) {
  TableCapacity capacity;
  capacity.max_columns = set.max_samples;
  capacity.max_rows = kTableMaxScores;
  capacity.max_scores = kTableMaxScores;
  capacity.same_cases = set.paired;
  return capacity;
}

// The header row of a saved table: the names the samples came with, or
// the samples named as the edit screen names them (SAMPLE 1, VARIABLE 2).
std::vector<std::string> ColumnNames(const SampleSet& set) {
  std::vector<std::string> names;
  for (size_t s = 1; s <= set.scores.size(); ++s) {
    if (s <= set.names.size() && !set.names[s - 1].empty()) {
      names.push_back(set.names[s - 1]);
    } else {
      names.push_back(std::string(TrimmedBlanks(set.label)) + " " + std::to_string(s));
    }
  }
  return names;
}

void PrintTableRefusal(System& sys, std::string_view name, const UnusableTable& why) {
  if (why.names_file) {
    PrintFileMessage(sys, name, {why.what, why.more}, kLoadWayOut);
    return;
  }
  sys.con.PrintLine(why.what);
  if (!why.more.empty()) sys.con.PrintLine(why.more);
  sys.con.PrintLine(kLoadWayOut);
}

// The title of a file of the system's own layout, its first line: kept
// to the longest answer the system takes, in characters (one may take
// four bytes); the rest of its line is read past unseen.
std::string ReadTitleLine(LineReader& file) {
  return FirstCharacters(file.ReadRequiredLine(4 * kMaxAnswerLength), kMaxAnswerLength);
}

// Whether a file under a name of the system's own may be a table all the
// same: the sample set's may (a spreadsheet's export saved as .TXT or
// .DAT), a program's file of its own is read by the program.
enum class OtherNames { kOwnLayout, kMayBeTables };

// The shape of the file at `path` when it is read as a table, settled by
// the user where it is in doubt: a table's name says so, and, where other
// names may be tables, so does a sample file's place for its count holding
// cells. Nothing for a file of the system's own layout.
std::optional<TableShape> JudgedTable(System& sys, const std::string& path,
                                      std::string_view name, OtherNames others) {
  if (IsTableName(name)) return ObtainTableShape(sys, path, name);
  if (others == OtherNames::kOwnLayout) return std::nullopt;
  const std::string head = ReadTableHead(path);
  if (!HoldsATable(head)) return std::nullopt;
  return SettleTableShape(sys, JudgeTableShape(head, false));
}

// The file named, opened and its title shown, then read by the caller's
// reader: a table read whole within `capacity`, its shape settled, its
// name standing for a title line, and below it what the reading made of
// it. The title, or what the reader refused it with; `shown`, the lines
// from the title on, which the load screen keeps in sight.
std::string OpenAndRead(System& sys, const std::string& name, const TableCapacity& capacity,
                        OtherNames others, const SampleBodyReader& read, std::string& title,
                        LinesInSight& shown) {
  const std::string path = ResolveFileName(name);
  SampleFileBody body;
  if (std::optional<TableShape> shape = JudgedTable(sys, path, name, others)) {
    TableLayout layout =
        AskTableLayout(sys, path, *shape, sys.samples.table_use, sys.samples.table_columns);
    body.table = ReadLaidOutTable(path, *shape, capacity, layout);
    title = FirstCharacters(name, kMaxAnswerLength);
    shown = LinesInSight(sys.con.screen());
    shown.PrintLine(sys, Printable(title));
    if (std::string line = ReadingLine(*shape, IsTableName(name)); !line.empty()) {
      shown.PrintLine(sys, line);
    }
    for (const std::string& line : SkippedLines(layout)) shown.PrintLine(sys, line);
  } else {
    body.file = std::make_unique<LineReader>(path);
    title = ReadTitleLine(*body.file);
    shown = LinesInSight(sys.con.screen());
    shown.PrintLine(sys, Printable(title));
  }
  return read(body);
}

// Whether a table may be written at `path`: a sheet already there may
// hold more than the columns the system read of it, so it is replaced only
// on the user's yes. Nothing is asked where no file is.
bool MayReplace(System& sys, const std::string& path, std::string_view name) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return true;
  const std::string question = "THE FILE " + std::string(TrimmedBlanks(name)) + " EXISTS. REPLACE IT?  ";
  for (;;) {
    const YesNo answer = CheckYesNo(sys, sys.con.AskText(question));
    if (answer != YesNo::kNeither) return answer == YesNo::kYes;
  }
}

// The file named made, its title asked and written (a table's name stands
// for one), the caller's writer given the rest, and the file put in place:
// its title, or nothing when the user would not have a table replaced.
std::optional<std::string> MakeAndWrite(System& sys, const std::string& name,
                                        const SampleBodyWriter& write) {
  const std::string path = ResolveFileName(name);
  if (IsTableName(name) && !MayReplace(sys, path, name)) return std::nullopt;
  AtomicFileWriter file(path, sys.files);
  SampleFileSink sink{file, std::nullopt};
  std::string title;
  if (IsTableName(name)) {
    sink.table = SeparatorOf(name);
    title = FirstCharacters(name, kMaxAnswerLength);
  } else {
    sys.con.PrintLine("ENTER A ONE LINE DESCRIPTION OR TITLE FOR YOUR DATA");
    title = sys.con.AskText("");
    file.WriteLine(title);
  }
  write(sink);
  file.Commit();
  return title;
}

// The set as the edit screen holds it, in the system's own layout or as a
// table of its samples.
void WriteSampleSet(SampleFileSink& sink, SampleSet& set) {
  if (!sink.table) return WriteSampleNumbers(sink.file, set);
  SizeSampleStorage(set);
  WriteTable(sink.file, *sink.table, ColumnNames(set), set.scores);
}

// The name asked until a file is read and its reader takes it; nothing
// when the user gave no name.
std::optional<NamedFile> LoadDialogue(System& sys, const TableCapacity& capacity,
                                      OtherNames others, const SampleBodyReader& read) {
  Console& con = sys.con;
  for (;;) {
    con.PrintLine("ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME");
    std::string name = con.AskText("");
    if (IsBlank(name)) {
      sys.on_disk_flag = false;
      return std::nullopt;
    }
    try {
      std::string title;
      LinesInSight shown;
      const std::string refusal = OpenAndRead(sys, name, capacity, others, read, title, shown);
      if (!refusal.empty()) {
        con.PrintLine(refusal);
        con.PrintLine(kLoadWayOut);
        continue;
      }
      return NamedFile{std::move(title), std::move(name), shown};
    } catch (const RunTimeError& error) {
      PrintFileMessage(sys, name, Unreadable(error), kLoadWayOut);
    } catch (const UnusableFile& why) {
      PrintFileMessage(sys, name, why, kLoadWayOut);
    } catch (const UnusableTable& why) {
      PrintTableRefusal(sys, name, why);
    }
  }
}

// A set read from a table beyond what a sample data file holds: nothing
// of it is written, and the name is asked again.
void PrintTooLargeForSampleFile(System& sys) {
  Console& con = sys.con;
  con.PrintLine("A SAMPLE DATA FILE HOLDS AT MOST " + std::to_string(sys.samples.max_cases) +
                " CASES IN ONE SAMPLE:");
  con.PrintLine("THESE DATA ARE SAVED ONLY AS A TABLE, A NAME ENDING IN .CSV.");
  con.PrintLine(kSaveWayOut);
}

// Whether the caller's data cannot go to a file of this name: it has said
// why, and the name is asked again.
using RefusesName = std::function<bool(const std::string& name)>;

// The name asked until the file is written; nothing when the user gave no
// name.
std::optional<NamedFile> SaveDialogue(System& sys, const SampleBodyWriter& write,
                                      const RefusesName& refuses = {}) {
  Console& con = sys.con;
  for (;;) {
    con.PrintLine("ENTER DRIVE (A: OR B:) FILENAME AND EXTENSION");
    con.PrintLine("  (UP TO 8 LETTERS    DECIMAL    3 LETTERS)");
    con.PrintLine("  EXAMPLE    B:ABCDEFGH.DAT");
    std::string name = con.AskText("");
    if (IsBlank(name)) {
      con.PrintLine("YOUR DATA HAS NOT BEEN SAVED.");
      return std::nullopt;
    }
    if (refuses && refuses(name)) continue;
    try {
      std::optional<std::string> title = MakeAndWrite(sys, name, write);
      if (!title) continue;
      return NamedFile{*std::move(title), std::move(name)};
    } catch (const RunTimeError& error) {
      // The writer is gone by now: an earlier file stays as it was.
      PrintFileMessage(sys, name, Unwritable(error), kSaveWayOut);
    }
  }
}

}  // namespace

YesNo AskDataOnDisk(System& sys, AfterNeither after) {
  sys.con.LineEnd();
  const YesNo answer = CheckYesNo(
      sys, sys.con.AskText("DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  "));
  // Data about to be typed have no title until they are saved: the title
  // of an earlier file would head a report of other data.
  if (answer == YesNo::kNo) sys.data_title.clear();
  if (answer == YesNo::kNeither && after == AfterNeither::kEndProgram) WaitSpaceBar(sys);
  return answer;
}

bool LoadSampleSet(System& sys, const SampleFileCheck& check, const LoadAdjustment& adjust) {
  SampleSet loaded;
  std::optional<Table> table;  // kept for what the load screen says of it
  std::vector<std::string> adjusted;
  const auto read = [&](SampleFileBody& body) {
    table = std::move(body.table);
    adjusted.clear();
    if (table) {
      // The numbers move: a table of ten million scores is never held
      // twice. What the load screen says of the table stays behind.
      loaded = SetOfColumns(sys.samples, std::move(table->columns), table->names);
      loaded.table_levels = table->levels;
    } else {
      loaded = EmptyLike(sys.samples);
      ReadSampleNumbers(*body.file, loaded);
    }
    std::string refusal = check ? check(loaded) : std::string();
    if (refusal.empty() && adjust) adjusted = adjust(loaded);
    return refusal;
  };
  std::optional<NamedFile> file =
      LoadDialogue(sys, TableCapacityOf(sys.samples), OtherNames::kMayBeTables, read);
  if (!file) return false;
  sys.samples = std::move(loaded);
  sys.data_title = std::move(file->title);
  // Twenty samples and what was made of their table may pass a screen:
  // none of it scrolls away before it is seen.
  LinesInSight& shown = file->shown;
  if (table) {
    if (std::string line = LeftOutLine(*table); !line.empty()) shown.PrintLine(sys, line);
  }
  shown.MakeRoom(sys);
  PrintInputCompleted(sys);
  for (const std::string& line : adjusted) shown.PrintLine(sys, line);
  if (table) PrintColumnNames(sys, shown, *table, sys.samples.label);
  sys.on_disk_flag = true;
  WaitSpaceBar(sys);
  return true;
}

std::optional<NamedFile> LoadSampleBody(System& sys, const TableCapacity& capacity,
                                        const SampleBodyReader& read) {
  return LoadDialogue(sys, capacity, OtherNames::kOwnLayout, read);
}

YesNo AskSaveQuestion(System& sys) {
  return CheckYesNo(sys, sys.con.AskText("DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?  "));
}

std::optional<YesNo> OfferSave(System& sys) {
  sys.con.LineEnd();
  if (sys.on_disk_flag) return std::nullopt;
  return AskSaveData(sys);
}

YesNo AskSaveData(System& sys) {
  for (;;) {
    const YesNo judged = AskSaveQuestion(sys);
    if (judged == YesNo::kYes) SaveSampleFile(sys);
    if (judged != YesNo::kNeither) return judged;
  }
}

bool SaveSampleFile(System& sys) {
  const auto too_large = [&sys](const std::string& name) {
    if (IsTableName(name) || FitsSampleFile(sys.samples)) return false;
    PrintTooLargeForSampleFile(sys);
    return true;
  };
  std::optional<NamedFile> file = SaveDialogue(
      sys, [&sys](SampleFileSink& sink) { WriteSampleSet(sink, sys.samples); }, too_large);
  if (!file) return false;
  sys.data_title = std::move(file->title);
  sys.on_disk_flag = true;
  PrintSaved(sys, file->typed_name);
  PrintPause(sys);
  return true;
}

std::optional<NamedFile> SaveSampleBody(System& sys, const SampleBodyWriter& write) {
  return SaveDialogue(sys, write);
}

std::string PrintableTitle(std::string_view title) { return Printable(title); }

}  // namespace korvale
