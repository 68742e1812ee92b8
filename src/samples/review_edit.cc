#include "samples/review_edit.h"

#include <algorithm>
#include <string>

#include "samples/sample_entry.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr int kPageLength = 20;
// Long enough to read the message; the note that a sample has no more
// pages is read a little more slowly than the plain error.
constexpr int kErrorPauseMs = 1000;
constexpr int kNoMorePauseMs = 1500;
constexpr int kPairsPauseMs = 2500;
/// The page of values starts in column 40: a wipe of row 21 (where the
/// 20th value of a page stands) keeps to the columns left of it.
constexpr int kPageColumn = 40;
/// Rows 22 to 24 hold only the selection line, its answers and messages.
constexpr int kFirstAnswerRow = 22;
constexpr int kLastAnswerRow = 24;
/// The row above them asks for another sample's number.
constexpr int kSampleQuestionRow = kFirstAnswerRow - 1;
/// Each value's line is indented under the page's heading.
constexpr int kValueColumn = kPageColumn + 4;
/// The output zone where the scores stand, after "CASE" and its number.
constexpr int kScoreColumn = 57;

enum Code { kShowMore = 1, kShowNext, kShowOther, kInsert, kRemove, kChange, kEnd };

// The state of the edit screen between displays.
struct EditState {
  Single sample = 1;  // S, kept as typed; selects a sample by rounding
  int page_start = 1; // P: 1, 21, 41, ...
  Single size = 0;    // E, read at every display
  Single after_start = 0;  // K = E - P
};

size_t StoredSamples(const SampleSet& set) {
  return std::min({static_cast<size_t>(LoopCount(set.count)), set.sizes.size(),
                   set.scores.size()});
}

// The stored sample that S selects (S has been checked to select one).
size_t SampleIndex(Single sample) { return WholeNumber(sample) - 1; }

std::vector<Single>& ScoresOf(SampleSet& set, const EditState& st) {
  return set.scores[SampleIndex(st.sample)];
}

// Blanks rows `first` to 24 wherever something may have been written:
// the whole width of the answer rows (a long answer runs on past column 29
// and may wrap onto the next row), the columns left of the page on row 21.
// The cells are set directly, so that a wipe never scrolls the screen.
void WipeRows(Console& con, int first) {
  Screen& screen = con.screen();
  for (int row = first; row <= kLastAnswerRow; ++row) {
    int last = row < kFirstAnswerRow ? kPageColumn - 1 : kScreenCols;
    for (int col = 1; col <= last; ++col) {
      screen.At(row, col) = Cell{' ', screen.fg(), screen.bg()};
    }
  }
  screen.Touch();
  con.Locate(first, 1);
}

// A message on row 23 under the selection line, read, then wiped with the
// answer above it.
void ShowMessage(System& sys, std::string_view text, std::string_view label,
                 int pause_ms) {
  sys.con.Locate(kFirstAnswerRow + 1, 1);
  sys.con.PrintText(text);
  sys.con.PrintLine(label);
  sys.con.Pause(pause_ms);
  WipeRows(sys.con, kFirstAnswerRow);
}

void ShowError(System& sys) { ShowMessage(sys, "ERROR ... TRY AGAIN", "", kErrorPauseMs); }

void DrawCodes(System& sys) {
  Console& con = sys.con;
  const std::string& label = sys.samples.label;
  con.ClearScreen();
  con.LineEnd();
  con.PrintLine("ENTER EDITING CODE");
  con.LineEnd();
  const std::string lines[] = {
      " 1. SHOW MORE OF " + label, " 2. SHOW NEXT " + label,
      " 3. SHOW OTHER " + label,   " 4. INSERT A VALUE",
      " 5. REMOVE A VALUE",        " 6. CHANGE A VALUE",
      " 7. END EDITING"};
  for (const std::string& line : lines) {
    con.LineEnd();
    con.PrintLine(line);
  }
}

// The page of values of the current sample beside the codes.
void DrawPage(System& sys, EditState& st) {
  Console& con = sys.con;
  SampleSet& set = sys.samples;
  const std::vector<Single>& scores = ScoresOf(set, st);
  // A size below the values held (a size below 0, kept as typed, with
  // values inserted since) counts as those values, so that every value held
  // is shown and can be named.
  st.size = std::max(set.sizes[SampleIndex(st.sample)], static_cast<Single>(scores.size()));
  if (st.page_start > st.size) st.page_start = 1;
  st.after_start = st.size - static_cast<Single>(st.page_start);
  int shown = std::min(kPageLength, LoopCount(st.after_start + 1.0L));
  shown = std::min(shown, static_cast<int>(scores.size()) - (st.page_start - 1));

  con.Locate(1, kPageColumn);
  con.PrintText(set.label);
  con.PrintNumber(st.sample);
  con.NextZone();
  con.PrintLine("VALUE");
  for (int i = 0; i < shown; ++i) {
    int m = st.page_start + i;
    con.Locate(2 + i, kValueColumn);
    con.PrintText("CASE");
    con.PrintNumber(static_cast<Single>(m));
    // A case number of seven digits (a table's sample of a million scores)
    // ends where the scores stand, and the next zone would be the next
    // row: its score follows it on its own row instead.
    if (con.screen().col() < kScoreColumn) con.NextZone();
    con.PrintNumber(scores[m - 1]);
    con.LineEnd();
  }
  // A size below 1 (a fractional size edited down) holds no value either.
  if (scores.empty()) {
    con.Locate(4, kPageColumn);
    con.PrintLine("<EMPTY>");
  }
}

// The selection line, asked until a code passes the checks.
// Whether the samples of a paired set hold different numbers of scores:
// case i of every sample is the same subject, so the set cannot be used
// until they match again.
bool PairsBroken(const SampleSet& set) {
  if (!set.paired) return false;
  size_t samples = StoredSamples(set);
  for (size_t s = 1; s < samples; ++s) {
    if (set.scores[s].size() != set.scores[0].size()) return true;
  }
  return false;
}

int AskCode(System& sys, const EditState& st) {
  Console& con = sys.con;
  const SampleSet& set = sys.samples;
  size_t stored = set.scores[SampleIndex(st.sample)].size();
  for (;;) {
    con.Locate(kFirstAnswerRow, 1);
    con.PrintText("SELECTION------");
    Single answer = con.AskNumber("");
    if (answer < 1 || answer > static_cast<Single>(kEnd)) {
      ShowError(sys);
      continue;
    }
    int code = WholeNumber(answer);
    if (code == kShowMore && st.size < kPageLength + 1) {
      ShowMessage(sys, "NO MORE FOR THAT ", set.label, kNoMorePauseMs);
    } else if ((code == kRemove || code == kChange) && stored == 0) {
      ShowError(sys);
    } else if (code == kInsert && !HasRoomForScore(set, SampleIndex(st.sample))) {
      ShowMessage(sys, "NO ROOM FOR MORE IN THAT ", set.label, kNoMorePauseMs);
    } else if (code == kEnd && PairsBroken(set)) {
      ShowMessage(sys, "EVERY " + set.label + " MUST HOLD THE SAME NUMBER OF CASES.", "",
                  kPairsPauseMs);
    } else {
      return code;
    }
  }
}

// Code 3: a sample number from 1 to SampleCount that selects a stored
// sample.
void AskOtherSample(System& sys, EditState& st) {
  Console& con = sys.con;
  const SampleSet& set = sys.samples;
  WipeRows(con, kSampleQuestionRow);
  st.page_start = 1;
  con.Locate(kSampleQuestionRow, 1);
  con.PrintText("ENTER ");
  con.PrintText(set.label);
  con.PrintLine(" NUMBER ");
  for (;;) {
    con.Locate(kFirstAnswerRow, 4);
    Single s = con.AskNumber("");
    if (s >= 1 && s <= set.count &&
        static_cast<size_t>(WholeNumber(s)) <= StoredSamples(set)) {
      st.sample = s;
      return;
    }
    ShowError(sys);
  }
}

void ShowNextSample(const SampleSet& set, EditState& st) {
  st.page_start = 1;
  Single next = st.sample + 1;
  // A fractional S (typed at code 3) may step past the stored samples.
  if (st.sample == set.count ||
      static_cast<size_t>(WholeNumber(next)) > StoredSamples(set)) {
    st.sample = 1;
  } else {
    st.sample = next;
  }
}

// The place (from 1) that a case number for codes 4 to 6 names, or 0 when
// it is not valid: from the page start to the last value, or, for an
// insertion, the place after the last value. A fractional size holds the
// values of its whole part: the place after the last one held is named by
// the size plus 1 or by one past the values held, so an insertion always
// has a valid case number and never points past the scores.
size_t CasePlace(int code, Single m, const EditState& st, size_t stored) {
  if (code == kInsert &&
      (m == st.size + 1.0f || m == static_cast<Wide>(stored) + 1)) {
    return stored + 1;
  }
  if (m < st.page_start || m > st.size) return 0;
  size_t place = WholeNumber(m);
  return place <= stored ? place : 0;
}

void EditCase(System& sys, EditState& st, int code) {
  Console& con = sys.con;
  SampleSet& set = sys.samples;
  std::vector<Single>& scores = ScoresOf(set, st);
  size_t place;
  for (;;) {
    WipeRows(con, kFirstAnswerRow);
    con.PrintText("ENTER CASE NUMBER");
    place = CasePlace(code, con.AskNumber(""), st, scores.size());
    if (place != 0) break;
    ShowError(sys);
  }
  sys.on_disk_flag = false;
  --place;  // from 1 to an index
  Single& size = set.sizes[SampleIndex(st.sample)];
  switch (code) {
    case kChange:
      con.PrintText("ENTER NEW VALUE");
      scores[place] = con.AskNumber("");
      break;
    case kRemove:
      size -= 1;
      set.total_cases -= 1;
      scores.erase(scores.begin() + place);
      break;
    case kInsert: {
      bool page_was_full_to_last = st.after_start == kPageLength - 1;
      // A size below the values held (below 0, kept as typed) first
      // becomes their number: the size must keep every value it holds,
      // since saving the set keeps only the values its size counts.
      const Single grown = std::max(size, static_cast<Single>(scores.size())) + 1;
      set.total_cases += grown - size;
      size = grown;
      scores.insert(scores.begin() + place, 0);
      con.PrintText("ENTER NEW VALUE");
      scores[place] = con.AskNumber("");
      if (page_was_full_to_last) st.page_start += kPageLength;
      break;
    }
  }
}

}  // namespace

namespace {

YesNo AskViewOrEditQuestion(System& sys) {
  return CheckYesNo(sys, sys.con.AskText("DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  "));
}

}  // namespace

YesNo AskViewOrEdit(System& sys) {
  sys.con.ClearScreen();
  return AskViewOrEditQuestion(sys);
}

// After a neither answer the question is asked again below the message,
// on the same screen.
YesNo OfferReviewEdit(System& sys) {
  for (YesNo judged = AskViewOrEdit(sys);; judged = AskViewOrEditQuestion(sys)) {
    if (judged == YesNo::kYes) ReviewEditScreen(sys);
    if (judged != YesNo::kNeither) return judged;
  }
}

void ReviewEditScreen(System& sys) {
  SampleSet& set = sys.samples;
  SizeSampleStorage(set);
  if (StoredSamples(set) == 0) return;  // nothing to show or edit
  EditState st;
  for (;;) {
    DrawCodes(sys);
    DrawPage(sys, st);
    int code = AskCode(sys, st);
    switch (code) {
      case kShowMore:
        st.page_start += kPageLength;
        if (st.size < st.page_start) st.page_start = 1;
        break;
      case kShowNext:
        ShowNextSample(set, st);
        break;
      case kShowOther:
        AskOtherSample(sys, st);
        break;
      case kInsert:
      case kRemove:
      case kChange:
        EditCase(sys, st, code);
        break;
      case kEnd:
        return;
    }
  }
}

}  // namespace korvale
