#include "questionnaire/fileit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "questionnaire/questionnaire_file.h"
#include "shell/format.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr std::string_view kBanner = " ******   F I L E  I T   ****** ";
constexpr std::string_view kEntryIndent = "  ";        // lines up with the typed answer
constexpr std::string_view kShowIndent = "      ";     // lines up with the number field
constexpr std::string_view kCasePrefix = "CASE  ";
constexpr std::string_view kNumberTemplate = "####  ";
constexpr std::string_view kSaveQuestion =
    "DO YOU WANT TO SAVE THE DATA YOU HAVE ENTERED SO FAR? ";
constexpr std::string_view kTooMany = "TOO MANY RECORDS --- 350 IS THE MOST YOU CAN HAVE.";
constexpr std::string_view kRecordQuestion = "IS THIS THE RECORD? (Y/N) ";
constexpr std::string_view kZeroIfNoMore = "         ENTER A ZERO IF NO MORE";
constexpr std::string_view kChangeEntered = "CHANGE ENTERED";

// A typed text cut to `room` positions and padded with blanks: a position is
// a byte of the record, and a character of several bytes that does not fit
// whole is left out, so the record never holds half a character.
std::string FitToPositions(std::string_view text, size_t room) {
  size_t kept = 0;
  while (kept < text.size() && kept + CharLength(text, kept) <= room) {
    kept += CharLength(text, kept);
  }
  std::string fitted(text.substr(0, kept));
  fitted.resize(room, ' ');
  return fitted;
}

constexpr std::string_view kMenuLines[] = {
    "1  ENTER DATA",
    "2  DISPLAY DATA ",
    "3  DELETE RECORDS",
    "4  CORRECT RECORDS",
    "5  WRITE DATA ON DISK FILE AND EXIT ",
    "6  ABORT (EXIT WITHOUT WRITING FILE)",
};
constexpr std::string_view kChangeTypes[] = {
    "ENTER TYPE OF CHANGE - ",
    "     1.  A STRING OF ONE TO SIXTY CHARACTERS",
    "     2.  RE-ENTER THE WHOLE RECORD",
    "     3.  CANCEL DELETION OF THE RECORD",
};
constexpr std::string_view kAbortWarning[] = {
    "THE OPTION YOU HAVE SELECTED WILL END THIS PROGRAM WITHOUT",
    "WRITING ANY OF THE DATA YOU HAVE ENTERED ON YOUR DISK FILE.",
    "THE DATA EXISTING IN THE FILE AT THE BEGINNING OF THIS",
    "RUN WILL BE MAINTAINED IN ITS ORIGINAL FORM.",
};

/// A typed number as a whole number, or nothing when it is too large to be
/// one (such a number is refused like any other out-of-range answer, never
/// an overflow).
std::optional<int32_t> WholeAnswer(Wide x) {
  if (!(x > -1e9L && x < 1e9L)) return std::nullopt;
  return WholeNumber(x);
}

/// A yes to a single-key question: Y in either case, as every yes/no answer
/// of the system is taken.
bool IsYes(Key key) { return key == 'Y' || key == 'y'; }

/// Where the dialogue goes after a step.
enum class Next { kNameAndLength, kRecordLength, kMenu, kEnd };

/// The records of a loaded file that the record length would cut.
struct LongerRecords {
  size_t count = 0;    ///< how many records are longer than the length
  uint64_t longest = 0;  ///< the length of the longest record of the file
};

/// How the typing of one record ended.
enum class Typed { kStored, kEndMarker, kTableFull };

/// One run of the program: the file name, the record length and the table.
class FileitRun {
 public:
  explicit FileitRun(System& sys)
      : sys_(sys), con_(sys.con), labels_(RulerLabels()), dots_(RulerDots()) {
    table_.reserve(kFileitMaxRecords);
  }

  /// From the banner to the end of the run (a write or an abort).
  void Run();

 private:
  void ShowOpening();
  Next AskNameAndLength();
  Next AskLengthAndLoad();
  Next Load();
  void CountIfLonger(uint64_t line_length, LongerRecords& longer) const;
  void ReportLongerRecords(const LongerRecords& longer);
  Next ProcedureMenu();
  Next EnterData();
  Next DisplayData();
  Next DeleteRecords();
  Next CorrectRecords();
  Next Abort();
  void WriteDialogue();
  void ReportError(const RunTimeError& error);

  Typed EnterRecord(size_t slot);
  void ShowRuler(int slice, std::string_view indent, std::string_view prefix);
  void ShowRecord(size_t index, bool with_rulers);
  void ShowChosen(size_t index);
  void PrintEntryHeader();
  void PrintDisplayHeader();
  std::optional<size_t> AskRecordNumber(std::string_view question, Single& typed);
  char AskChangeType();
  void ChangeString(size_t index);

  int Slices() const { return (length_ + kFileitSliceLength - 1) / kFileitSliceLength; }
  size_t SliceStart(int s) const { return static_cast<size_t>(kFileitSliceLength) * (s - 1); }
  size_t SliceLength(int s) const {
    return static_cast<size_t>(std::min(kFileitSliceLength,
                                        length_ - kFileitSliceLength * (s - 1)));
  }

  System& sys_;
  Console& con_;
  const std::string labels_;  // PositionRuler
  const std::string dots_;
  std::string name_;
  int length_ = 0;  // RecordLength, whole positions
  std::vector<QuestionnaireRecord> table_;  // RecordTable; RecordCount is its size
  Single display_number_ = 0;
  int step_ = kFileitStepLoad;
};

void FileitRun::Run() {
  ShowOpening();
  Next next = Next::kNameAndLength;
  while (next != Next::kEnd) {
    try {
      switch (next) {
        case Next::kNameAndLength: next = AskNameAndLength(); break;
        case Next::kRecordLength: next = AskLengthAndLoad(); break;
        default: next = ProcedureMenu(); break;
      }
    } catch (const RunTimeError& error) {
      ReportError(error);
      next = Next::kMenu;
    }
  }
}

void FileitRun::ShowOpening() {
  ShowTitleScreen(sys_);
  con_.SetColours(kBlack, kWhite);
  const std::string blank(kBanner.size(), ' ');
  PrintCentered(sys_, blank, 9);
  PrintCentered(sys_, kBanner, 10);
  PrintCentered(sys_, blank, 11);
  con_.SetColours(kWhite, kBlack);
  WaitAnyKey(sys_);
}

// A length with a fraction is taken as a count is: 10.5 is 10 positions, and
// a length below 1 position (0.5) is refused like 0.
Next FileitRun::AskNameAndLength() {
  con_.LineEnd();
  con_.LineEnd();
  con_.PrintLine("ENTER THE DISK DRIVE FOR YOUR DATA (A: OR B:)");
  con_.PrintLine("      AND YOUR DATA FILE LABEL (ANY 8 LETTERS)");
  name_ = con_.AskText("");
  return AskLengthAndLoad();
}

Next FileitRun::AskLengthAndLoad() {
  for (;;) {
    con_.LineEnd();
    con_.PrintLine("HOW MANY CHARACTERS IN YOUR RECORD - RECORD LENGTH?");
    const Single n = con_.AskNumber("");
    if (n > 0 && n < kFileitMaxLength + 1 && LoopCount(n) >= 1) {
      length_ = LoopCount(n);
      break;
    }
    con_.PrintLine("RECORD LENGTH MUST BE BETWEEN 1 AND 240");
  }
  return Load();
}

// After "TOO MANY RECORDS" the table keeps the 350 records read before the
// limit. A record longer than the record length would be cut when the file
// is written, though the user never changed it: such a length is refused at
// the load, and asked again.
Next FileitRun::Load() {
  step_ = kFileitStepLoad;
  table_.clear();
  std::optional<QuestionnaireReader> reader;
  try {
    reader.emplace(name_);
  } catch (const RunTimeError& error) {
    if (error.code() == kFileNotFound) {
      con_.PrintLine("FILE DOES NOT EXIST.   WANT TO ENTER NAME AGAIN? (Y/N) ");
      return IsYes(ReadKeyEchoClear(sys_)) ? Next::kNameAndLength : Next::kMenu;
    }
    if (error.code() == kBadFileName) {
      con_.PrintLine("BAD FILE NAME");
      return Next::kNameAndLength;
    }
    throw;
  }
  QuestionnaireRecord record;
  LongerRecords longer;
  bool too_many = false;
  while (reader->ReadRecord(record)) {
    if (table_.size() == kFileitMaxRecords) {
      too_many = true;
      break;
    }
    CountIfLonger(reader->length(), longer);
    table_.push_back(std::move(record));
  }
  reader.reset();
  if (longer.count > 0) {
    ReportLongerRecords(longer);
    table_.clear();
    if (longer.longest > static_cast<uint64_t>(kFileitMaxLength)) {
      // No record length keeps such a record whole: another file, then.
      con_.PrintLine("THE MOST A RECORD CAN HOLD IS 240 CHARACTERS");
      return Next::kNameAndLength;
    }
    return Next::kRecordLength;
  }
  if (too_many) {
    con_.PrintLine(kTooMany);
    return Next::kMenu;
  }
  con_.LineEnd();
  con_.PrintText("FILE ");
  con_.PrintText(name_);
  con_.PrintText(" CONTAINS ");
  con_.PrintNumber(static_cast<Single>(table_.size()));
  con_.PrintText(" RECORDS");
  con_.LineEnd();
  WaitSpaceBar(sys_);
  return Next::kMenu;
}

// A record's length counts every character of its line, trailing blanks
// too, so that a rewrite gives back the file's lines as they were. It is the
// line's whole length, not the 240 positions the table keeps of it: a longer
// line would be cut at the rewrite as surely as by a short record length.
void FileitRun::CountIfLonger(uint64_t line_length, LongerRecords& longer) const {
  if (line_length > static_cast<uint64_t>(length_)) ++longer.count;
  longer.longest = std::max(longer.longest, line_length);
}

void FileitRun::ReportLongerRecords(const LongerRecords& longer) {
  con_.PrintText("RECORD LENGTH TOO SHORT: ");
  con_.PrintNumber(static_cast<Single>(longer.count));
  con_.PrintText(" RECORDS OF THE FILE ARE LONGER");
  con_.LineEnd();
  con_.PrintText("THE LONGEST HAS ");
  con_.PrintNumber(static_cast<Single>(longer.longest));
  con_.PrintText(" CHARACTERS");
  con_.LineEnd();
}

Next FileitRun::ProcedureMenu() {
  con_.LineEnd();
  con_.PrintLine("SELECT A PROCEDURE: ");
  for (std::string_view line : kMenuLines) {
    con_.PrintText("     ");
    con_.NextZone();
    con_.PrintLine(line);
  }
  int choice = 0;
  for (;;) {
    std::optional<int32_t> n = WholeAnswer(con_.AskNumber(""));
    if (n && *n >= 1 && *n <= 6) {
      choice = *n;
      break;
    }
    con_.PrintLine("PLEASE ENTER A NUMBER BETWEEN 1 AND 6 TO SELECT A PROCEDURE");
  }
  con_.LineEnd();
  switch (choice) {
    case 1: return EnterData();
    case 2: return DisplayData();
    case 3: return DeleteRecords();
    case 4: return CorrectRecords();
    case 5:
      WriteDialogue();
      return Next::kEnd;
    default: return Abort();
  }
}

void FileitRun::ShowRuler(int slice, std::string_view indent, std::string_view prefix) {
  const size_t from = SliceStart(slice);
  const size_t n = SliceLength(slice);
  std::string line(indent);
  if (from < labels_.size()) line += labels_.substr(from, n);  // ends at position 200
  con_.PrintLine(line);
  line.assign(prefix);
  line += dots_.substr(0, n);
  con_.PrintLine(line);
}

// The record is stored only once all its slices are typed, so the end marker
// in any slice leaves the slot as it was. A slot beyond the table's 350 is
// found full only then, when the case has been typed.
Typed FileitRun::EnterRecord(size_t slot) {
  std::string text;
  for (int s = 1; s <= Slices(); ++s) {
    ShowRuler(s, kEntryIndent, kEntryIndent);
    std::string answer = con_.AskText("");
    if (answer.compare(0, 5, "**END") == 0) return Typed::kEndMarker;
    text += FitToPositions(answer, SliceLength(s));  // cut a long answer, pad a short one
  }
  if (slot >= kFileitMaxRecords) return Typed::kTableFull;
  if (slot == table_.size()) table_.emplace_back();
  table_[slot] = QuestionnaireRecord{std::move(text), false};
  return Typed::kStored;
}

void FileitRun::PrintEntryHeader() {
  con_.PrintText("ENTER YOUR DATA     ENTER ");
  con_.PrintText("**END**");
  con_.PrintText(" IF NO MORE CASES.");
  con_.LineEnd();
}

// Every case typed is in the table at once, so a full-screen save writes it
// and "TOO MANY RECORDS" keeps all 350. Case 351 is typed like any other and
// refused when it would be stored; the end marker there ends the entry.
Next FileitRun::EnterData() {
  step_ = kFileitStepEnter;
  con_.ClearScreen();
  PrintEntryHeader();
  for (size_t c = table_.size() + 1;; ++c) {
    con_.LineEnd();
    con_.PrintText("CASE ");
    con_.PrintNumber(static_cast<Single>(c));
    con_.LineEnd();
    const Typed typed = EnterRecord(c - 1);
    if (typed == Typed::kTableFull) {
      con_.PrintLine(kTooMany);
      return Next::kMenu;
    }
    if (typed == Typed::kEndMarker) {
      con_.PrintLine(kSaveQuestion);
      if (IsYes(ReadKeyEchoClear(sys_))) WriteDialogue();
      return Next::kMenu;
    }
    if (con_.screen().row() > 20) {
      con_.PrintLine(kSaveQuestion);
      if (IsYes(ReadKeyEchoClear(sys_))) {
        WriteDialogue();
        step_ = kFileitStepEnter;
      }
      con_.ClearScreen();
      PrintEntryHeader();
    }
  }
}

void FileitRun::PrintDisplayHeader() {
  for (int s = 1; s <= Slices(); ++s) {
    ShowRuler(s, kShowIndent, s == Slices() ? kCasePrefix : kShowIndent);
  }
  con_.LineEnd();
}

void FileitRun::ShowRecord(size_t index, bool with_rulers) {
  const QuestionnaireRecord& record = table_[index];
  const std::string_view marker = record.deleted ? " DELETE" : "       ";
  for (int s = 1; s <= Slices(); ++s) {
    if (with_rulers) ShowRuler(s, kShowIndent, kShowIndent);
    const size_t from = SliceStart(s);
    std::string line =
        from < record.text.size() ? record.text.substr(from, SliceLength(s)) : std::string();
    line += marker;
    if (s == 1) {
      display_number_ += 1;
      con_.PrintTemplate(kNumberTemplate, {display_number_});
    } else {
      con_.PrintText(kShowIndent);
    }
    con_.PrintLine(line);
  }
}

void FileitRun::ShowChosen(size_t index) {
  display_number_ = static_cast<Single>(index);
  ShowRecord(index, true);
}

Next FileitRun::DisplayData() {
  step_ = kFileitStepDisplay;
  if (table_.empty()) {
    con_.LineEnd();
    con_.PrintLine("    DATA FILE IS EMPTY");
    return Next::kMenu;
  }
  display_number_ = 0;
  con_.ClearScreen();
  PrintDisplayHeader();
  bool paused = false;
  for (size_t k = 0; k < table_.size(); ++k) {
    ShowRecord(k, false);
    paused = con_.screen().row() > 22;
    if (paused) {
      PrintPause(sys_);
      PrintDisplayHeader();
    }
  }
  if (!paused) PrintPause(sys_);
  con_.LineEnd();
  con_.LineEnd();
  return Next::kMenu;
}

// Record numbers are rounded after 1 is taken off (2.5 chooses record 3);
// a number that chooses no record of the table is refused and asked again.
std::optional<size_t> FileitRun::AskRecordNumber(std::string_view question, Single& typed) {
  for (;;) {
    con_.LineEnd();
    con_.PrintLine(question);
    con_.PrintLine(kZeroIfNoMore);
    typed = con_.AskNumber("");
    if (typed == 0) return std::nullopt;
    std::optional<int32_t> below = WholeAnswer(static_cast<Wide>(typed) - 1);
    if (below && *below >= 0 && static_cast<size_t>(*below) < table_.size()) {
      return static_cast<size_t>(*below);
    }
    if (table_.empty()) {
      con_.PrintLine("NO SUCH RECORD -- THE TABLE HAS NO RECORDS");
    } else {
      con_.PrintText("NO SUCH RECORD -- THE RECORDS ARE NUMBERED 1 TO");
      con_.PrintNumber(static_cast<Single>(table_.size()));
      con_.LineEnd();
    }
  }
}

Next FileitRun::DeleteRecords() {
  step_ = kFileitStepDelete;
  for (;;) {
    Single n = 0;
    std::optional<size_t> index =
        AskRecordNumber("ENTER THE RECORD NUMBER OF THE RECORD TO BE DELETED.", n);
    if (!index) return Next::kMenu;
    ShowChosen(*index);
    con_.LineEnd();
    con_.PrintLine(kRecordQuestion);
    if (!IsYes(ReadKeyEchoClear(sys_))) continue;
    table_[*index].deleted = true;
    con_.LineEnd();
    con_.PrintText("RECORD ");
    con_.PrintNumber(n);
    con_.PrintText(" HAS BEEN MARKED FOR DELETION.");
    con_.LineEnd();
  }
}

// An empty answer has no first character to judge: an invalid function
// argument (error 5), which the run reports before the procedure menu.
char FileitRun::AskChangeType() {
  for (;;) {
    con_.LineEnd();
    for (std::string_view line : kChangeTypes) con_.PrintLine(line);
    const std::string answer = con_.AskText("");
    if (answer.empty()) throw RunTimeError(kInvalidArgument);
    if (answer[0] >= '1' && answer[0] <= '3') return answer[0];
    con_.PrintLine("PLEASE ENTER  1, 2, OR 3");
  }
}

void FileitRun::ChangeString(size_t index) {
  int p = 0;
  for (;;) {
    std::optional<int32_t> n =
        WholeAnswer(con_.AskNumber("ENTER THE POSITION IN WHICH THE CHANGE IS TO START - "));
    if (n && *n >= 1 && *n <= length_) {
      p = *n;
      break;
    }
  }
  con_.LineEnd();
  con_.PrintLine("ENTER CHANGE");
  const std::string change = con_.AskText("");
  if (change.empty()) {
    con_.PrintLine("NO CHANGE");
    return;
  }
  if (change.size() + p - 1 > static_cast<size_t>(length_)) {
    con_.PrintLine("CHANGE IS TOO LONG - WILL BE TRUNCATED");
  }
  QuestionnaireRecord& record = table_[index];
  record.text = ApplyChange(record.text, p, change, length_);
  record.deleted = false;
  con_.PrintLine(kChangeEntered);
}

Next FileitRun::CorrectRecords() {
  step_ = kFileitStepCorrect;
  for (;;) {
    Single n = 0;
    std::optional<size_t> index =
        AskRecordNumber("ENTER THE RECORD NUMBER OF THE RECORD TO BE CHANGED.", n);
    if (!index) return Next::kMenu;
    ShowChosen(*index);
    con_.LineEnd();
    con_.PrintLine(kRecordQuestion);
    if (!IsYes(ReadKeyEchoClear(sys_))) continue;
    switch (AskChangeType()) {
      case '1':
        ChangeString(*index);
        ShowChosen(*index);
        break;
      case '2':
        con_.LineEnd();
        con_.PrintText("ENTER NEW DATA FOR RECORD ");
        con_.PrintNumber(n);
        con_.LineEnd();
        EnterRecord(*index);
        break;
      default:
        table_[*index].deleted = false;
        con_.PrintLine(kChangeEntered);
        ShowChosen(*index);
        break;
    }
  }
}

// The file is written whole to a temporary file beside it and put in place
// only then, so "DISK FULL" leaves the old file as it was. A new name takes
// the place of the old one once a file has been written under it.
void FileitRun::WriteDialogue() {
  step_ = kFileitStepWrite;
  bool from_top = true;
  for (;;) {
    if (from_top) {
      con_.ClearScreen();
      con_.Locate(5, 10);
    }
    con_.PrintLine("SELECT A PROCEDURE");
    con_.LineEnd();
    con_.Locate(con_.screen().row(), 15);
    con_.PrintLine("1. REWRITE THE DISK FILE (OBLITERATES OLD DATA)");
    con_.LineEnd();
    con_.Locate(con_.screen().row(), 15);
    con_.PrintLine("2. SAVE UNDER DIFFERENT FILE NAME (MAINTAINS OLD DATA)");
    Single choice = con_.AskNumber("");
    while (choice < 1 || choice > 2) {
      con_.Beep();
      choice = con_.AskNumber("");
    }
    std::string target = name_;
    if (choice == 2) {
      con_.PrintLine("ENTER NEW FILE NAME (DRIVE A: OR B: AND 8 LETTERS)");
      target = con_.AskText("");
    }
    int written = 0;
    try {
      written = WriteQuestionnaireFile(target, table_, static_cast<size_t>(length_), sys_.files);
    } catch (const RunTimeError& error) {
      if (error.code() == kBadFileName) {
        con_.PrintLine("BAD FILE NAME");
        con_.Pause(1500);  // long enough to read before the screen is cleared
        from_top = true;
        continue;
      }
      if (error.code() == kDiskFull) {
        con_.PrintLine("DISK FULL");
        from_top = false;
        continue;
      }
      throw;
    }
    name_ = target;
    con_.LineEnd();
    con_.PrintText("FILE --");
    con_.PrintText(name_);
    con_.PrintText("-- NOW CONTAINS ");
    con_.PrintNumber(static_cast<Single>(written));
    con_.PrintText(" RECORDS.");
    con_.LineEnd();
    WaitSpaceBar(sys_);
    return;
  }
}

Next FileitRun::Abort() {
  step_ = kFileitStepAbort;
  for (std::string_view line : kAbortWarning) con_.PrintLine(line);
  con_.LineEnd();
  con_.PrintText("IS THIS WHAT YOU WANT?  (Y/N) ");
  return IsYes(ReadKeyEchoClear(sys_)) ? Next::kEnd : Next::kMenu;
}

void FileitRun::ReportError(const RunTimeError& error) {
  if (con_.screen().col() != 1) con_.LineEnd();
  con_.PrintText("ERROR NUMBER ");
  con_.PrintNumber(static_cast<Single>(error.code()));
  con_.NextZone();
  con_.PrintText("LINE ");
  con_.PrintNumber(static_cast<Single>(step_));
  con_.LineEnd();
  WaitSpaceBar(sys_);
}

}  // namespace

std::string RulerLabels() {
  std::string line = "POSITION 1";
  for (int k = 2; k <= 20; ++k) {
    std::string number = FormatFree(static_cast<Single>(k));
    number.pop_back();  // without its trailing blank
    line += std::string(10 - number.size(), ' ') + number;
  }
  return line;
}

std::string RulerDots() {
  std::string line;
  for (int k = 0; k < 20; ++k) line += "....:....0";
  return line;
}

std::string ApplyChange(const std::string& old_text, int p, const std::string& change,
                        int length) {
  const size_t head_size = static_cast<size_t>(p - 1);
  const size_t room = static_cast<size_t>(length) - head_size;
  std::string text = old_text.substr(0, std::min(old_text.size(), head_size));
  text.resize(head_size, ' ');
  text += change.size() > room ? FitToPositions(change, room) : change;
  const size_t end = std::min(old_text.size(), static_cast<size_t>(length));
  if (text.size() < end) text += old_text.substr(text.size(), end - text.size());
  return text;
}

void RunFileit(System& sys) {
  FileitRun run(sys);
  run.Run();
}

}  // namespace korvale
