#include "samples/sample_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "samples/sample_entry.h"
#include "samples/table_dialogue.h"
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

// Why a named file cannot be used, in words that follow "THE FILE <name>",
// with an optional second line.
struct UnusableFile {
  std::string what;
  std::string more;
};

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') + 1 - start);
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
  fresh.title_only_mode = set.title_only_mode;
  fresh.max_samples = set.max_samples;
  fresh.max_cases = set.max_cases;
  fresh.paired = set.paired;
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
      names.push_back(std::string(Trimmed(set.label)) + " " + std::to_string(s));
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

// The shape of the file at `path` when it is read as a table, settled by
// the user where it is in doubt: a table's name says so, and so does a
// sample file's place for its count holding cells (not in title-only mode,
// whose files the caller reads). Nothing for a file of the system's own
// layout.
std::optional<TableShape> JudgedTable(System& sys, const std::string& path,
                                      std::string_view name) {
  if (IsTableName(name)) return ObtainTableShape(sys, path, name);
  if (sys.samples.title_only_mode) return std::nullopt;
  const std::string head = ReadTableHead(path);
  if (!HoldsATable(head)) return std::nullopt;
  return SettleTableShape(sys, JudgeTableShape(head, false));
}

// The set of a sample file of the system's own layout, the title line
// shown; in title-only mode the file handed over after its title line.
// A table's name decides the other way: its columns read whole. Nothing
// when the user gave no name. A set of a table that the check passes goes
// through `adjust`, whose line follows the count on the load screen.
std::optional<SampleFileBody> LoadDialogue(System& sys, std::string& typed_name,
                                           const SampleFileCheck& check,
                                           const TableCapacity& capacity,
                                           const LoadAdjustment& adjust = {}) {
  Console& con = sys.con;
  for (;;) {
    std::vector<std::string> adjusted;
    con.PrintLine("ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME");
    std::string name = con.AskText("");
    if (IsBlank(name)) {
      sys.on_disk_flag = false;
      return std::nullopt;
    }
    try {
      const std::string path = ResolveFileName(name);
      std::string title;
      SampleSet loaded;
      std::optional<Table> table;
      std::optional<TableShape> shape = JudgedTable(sys, path, name);
      if (shape) {
        table = ReadTable(path, *shape, capacity);
        // A table has no title line: its name as typed stands for one.
        title = FirstCharacters(name, kMaxAnswerLength);
        con.PrintLine(Printable(title));
        if (std::string line = ReadingLine(*shape, IsTableName(name)); !line.empty()) {
          con.PrintLine(line);
        }
        if (sys.samples.title_only_mode) {
          sys.data_title = std::move(title);
          typed_name = name;
          return SampleFileBody{nullptr, std::move(table)};
        }
        // The numbers move: a table of ten million scores is never held
        // twice. What the load screen says of the table stays behind.
        loaded = SetOfColumns(sys.samples, std::move(table->columns), table->names);
      } else {
        auto file = std::make_unique<LineReader>(path);
        // A title is kept to the longest answer the system takes, in
        // characters (one may take four bytes); the rest of its line is
        // read past unseen.
        title = FirstCharacters(file->ReadRequiredLine(4 * kMaxAnswerLength), kMaxAnswerLength);
        con.PrintLine(Printable(title));
        if (sys.samples.title_only_mode) {
          sys.data_title = std::move(title);
          typed_name = name;
          return SampleFileBody{std::move(file), std::nullopt};
        }
        loaded = EmptyLike(sys.samples);
        ReadSampleNumbers(*file, loaded);
      }
      if (std::string refusal = check ? check(loaded) : ""; !refusal.empty()) {
        con.PrintLine(refusal);
        con.PrintLine(kLoadWayOut);
        continue;
      }
      if (adjust) adjusted = adjust(loaded);
      sys.samples = std::move(loaded);
      sys.data_title = std::move(title);
      if (table) {
        if (std::string line = LeftOutLine(*table); !line.empty()) con.PrintLine(line);
        PrintInputCompleted(sys);
        for (const std::string& line : adjusted) con.PrintLine(line);
        PrintColumnNames(sys, *table, sys.samples.label);
      } else {
        PrintInputCompleted(sys);
        for (const std::string& line : adjusted) con.PrintLine(line);
      }
    } catch (const RunTimeError& error) {
      PrintFileMessage(sys, name, Unreadable(error), kLoadWayOut);
      continue;
    } catch (const UnusableFile& why) {
      PrintFileMessage(sys, name, why, kLoadWayOut);
      continue;
    } catch (const UnusableTable& why) {
      PrintTableRefusal(sys, name, why);
      continue;
    }
    sys.on_disk_flag = true;
    WaitSpaceBar(sys);
    return SampleFileBody{};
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

// Whether a table may be written at `path`: a sheet already there may
// hold more than the columns the system read of it, so it is replaced only
// on the user's yes. Nothing is asked where no file is.
bool MayReplace(System& sys, const std::string& path, std::string_view name) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return true;
  const std::string question = "THE FILE " + std::string(Trimmed(name)) + " EXISTS. REPLACE IT?  ";
  for (;;) {
    const YesNo answer = CheckYesNo(sys, sys.con.AskText(question));
    if (answer != YesNo::kNeither) return answer == YesNo::kYes;
  }
}

// Writes the set in the system's own layout after the title asked, or as a
// table (no title line: its name stands for one); in title-only mode hands
// the writer over instead.
SampleFileSink SaveDialogue(System& sys, std::string& typed_name) {
  Console& con = sys.con;
  for (;;) {
    con.PrintLine("ENTER DRIVE (A: OR B:) FILENAME AND EXTENSION");
    con.PrintLine("  (UP TO 8 LETTERS    DECIMAL    3 LETTERS)");
    con.PrintLine("  EXAMPLE    B:ABCDEFGH.DAT");
    std::string name = con.AskText("");
    if (IsBlank(name)) {
      con.PrintLine("YOUR DATA HAS NOT BEEN SAVED.");
      return {};
    }
    if (!IsTableName(name) && !FitsSampleFile(sys.samples)) {
      PrintTooLargeForSampleFile(sys);
      continue;
    }
    try {
      const std::string path = ResolveFileName(name);
      if (IsTableName(name) && !MayReplace(sys, path, name)) continue;
      auto file = std::make_unique<AtomicFileWriter>(path, sys.files);
      const bool table = IsTableName(name);
      const std::optional<TableSeparator> separator =
          table ? std::optional(SeparatorOf(name)) : std::nullopt;
      std::string title;
      if (table) {
        title = FirstCharacters(name, kMaxAnswerLength);
      } else {
        con.PrintLine("ENTER A ONE LINE DESCRIPTION OR TITLE FOR YOUR DATA");
        title = con.AskText("");
        file->WriteLine(title);
      }
      if (sys.samples.title_only_mode) {
        sys.data_title = std::move(title);
        typed_name = name;
        return {std::move(file), separator};
      }
      if (table) {
        SizeSampleStorage(sys.samples);
        WriteTable(*file, *separator, ColumnNames(sys.samples), sys.samples.scores);
      } else {
        WriteSampleNumbers(*file, sys.samples);
      }
      file->Commit();
      sys.data_title = std::move(title);
    } catch (const RunTimeError& error) {
      PrintFileMessage(sys, name, Unwritable(error), kSaveWayOut);
      continue;
    }
    sys.on_disk_flag = true;
    PrintSaved(sys, name);
    PrintPause(sys);
    return {};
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

std::unique_ptr<LineReader> LoadSampleFile(System& sys) {
  return LoadSampleFile(sys, SampleFileCheck{});
}

std::unique_ptr<LineReader> LoadSampleFile(System& sys, const SampleFileCheck& check) {
  std::string typed_name;
  std::optional<SampleFileBody> body =
      LoadDialogue(sys, typed_name, check, TableCapacityOf(sys.samples));
  return body ? std::move(body->file) : nullptr;
}

bool LoadSampleSet(System& sys, const SampleFileCheck& check, const LoadAdjustment& adjust) {
  std::string typed_name;
  return LoadDialogue(sys, typed_name, check, TableCapacityOf(sys.samples), adjust).has_value();
}

SampleFileBody LoadSampleBody(System& sys, std::string& typed_name,
                              const TableCapacity& capacity) {
  std::optional<SampleFileBody> body = LoadDialogue(sys, typed_name, SampleFileCheck{}, capacity);
  return body ? std::move(*body) : SampleFileBody{};
}

std::optional<YesNo> OfferSave(System& sys) {
  sys.con.LineEnd();
  if (sys.on_disk_flag) return std::nullopt;
  return AskSaveData(sys);
}

YesNo AskSaveData(System& sys) {
  for (;;) {
    std::string answer =
        sys.con.AskText("DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?  ");
    YesNo judged = CheckYesNo(sys, answer);
    if (sys.samples.title_only_mode) return judged;
    if (judged == YesNo::kYes) SaveSampleFile(sys);
    if (judged != YesNo::kNeither) return judged;
  }
}

std::unique_ptr<AtomicFileWriter> SaveSampleFile(System& sys) {
  std::string typed_name;
  return SaveDialogue(sys, typed_name).file;
}

SampleFileSink SaveSampleBody(System& sys, std::string& typed_name) {
  return SaveDialogue(sys, typed_name);
}

std::string PrintableTitle(std::string_view title) { return Printable(title); }

void ReportUnusableLoad(System& sys, std::string_view name, std::string_view what,
                        std::string_view more) {
  PrintFileMessage(sys, name, {std::string(what), std::string(more)}, kLoadWayOut);
}

void ReportUnusableLoad(System& sys, std::string_view name, const UnusableTable& why) {
  PrintTableRefusal(sys, name, why);
}

void ReportUnusableLoad(System& sys, std::string_view name, const RunTimeError& error) {
  PrintFileMessage(sys, name, Unreadable(error), kLoadWayOut);
}

void ReportUnusableSave(System& sys, std::string_view name, const RunTimeError& error) {
  PrintFileMessage(sys, name, Unwritable(error), kSaveWayOut);
}

}  // namespace korvale
