#include "questionnaire/crstab.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "questionnaire/questionnaire_file.h"
#include "shell/chart.h"
#include "shell/format.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr std::string_view kFilePrompt = "ENTER DRIVE: NAME OF DATA FILE AND EXTENSION   ";
constexpr std::string_view kRecordsPrompt = "HOW MANY RECORDS ARE TO BE TABULATED? ";
constexpr std::string_view kPositionLine = "ENTER THE POSITION ON THE FILE RECORD ";
constexpr std::string_view kGroupingPrompt = "     OF THE ITEM USED TO FORM GROUPS  ";
constexpr std::string_view kGroupsPrompt = "HOW MANY GROUPS (COLUMNS) ARE THERE?  ";
constexpr std::string_view kPoolPrompt = "DO YOU WANT TO POOL GROUPS?           ";
constexpr std::string_view kCategoriesPrompt = "HOW MANY CATEGORIES AFTER POOLING?    ";
constexpr std::string_view kLabelPrompt = "DO YOU WANT TO LABEL YOUR COLUMNS?    ";
constexpr std::string_view kLabelTemplate = "ENTER ## LABELS EACH 12 CHARACTERS ON A LINE";
constexpr std::string_view kItemsPrompt = "ENTER THE NUMBER OF ITEMS TO BE TABULATED";
constexpr std::string_view kFirstItemPrompt = "        OF THE FIRST ITEM TO BE TABULATED";
constexpr std::string_view kRowsLine = "ENTER THE MAXIMUM NUMBER OF ROWS ";
constexpr std::string_view kRowsPrompt = "           IN THE CROSS-TABULATION TABLES";
constexpr std::string_view kCellsPrompt = "DO YOU WANT CELL FREQUENCIES PRINTED?    ";

constexpr std::string_view kTooManyGroups = "TOO MANY GROUPS.  9 IS THE MOST YOU CAN HAVE.";
constexpr std::string_view kTooManyCodes = "TOO MANY CODES.  9 IS THE MOST A GROUP CAN HAVE.";
constexpr std::string_view kNotACode = "A CODE IS A DIGIT FROM 1 TO 9.";
constexpr std::string_view kTooManyRows = "TOO MANY ROWS.  9 IS THE MOST YOU CAN HAVE.";

/// Counts of one table, indexed [item code][group code], 1..9 used. Whole
/// numbers, so they stay exact however many records a file has.
using Cells = std::array<std::array<uint64_t, kCrstabMost + 1>, kCrstabMost + 1>;

/// The code of every byte: 1 to 9 for the digits "1" to "9", 0 (not a code)
/// for "0" and every other character.
constexpr std::array<uint8_t, 256> MakeCodes() {
  std::array<uint8_t, 256> codes{};
  for (int b = '1'; b <= '9'; ++b) codes[b] = static_cast<uint8_t>(b - '0');
  return codes;
}
constexpr std::array<uint8_t, 256> kCodeOf = MakeCodes();

/// The counts of one item as read from the file (the CrossTable before
/// pooling) and the cases left out of it. While a pass reads the file, row
/// 0 counts the records of a group whose item holds no code and column 0
/// the records of no group; TakeLeftOut moves them to left_out.
struct ItemTally {
  Cells cells{};
  uint64_t left_out = 0;

  void TakeLeftOut() {
    for (int g = 1; g <= kCrstabMost; ++g) left_out += std::exchange(cells[0][g], 0);
    for (int i = 0; i <= kCrstabMost; ++i) left_out += std::exchange(cells[i][0], 0);
  }
};

/// The pooled counts of one table with their totals: rows are item codes 1
/// to R, columns groups 1 to G.
struct PooledTable {
  Cells cells{};
  std::array<uint64_t, kCrstabMost + 1> row_total{};
  std::array<uint64_t, kCrstabMost + 1> group_total{};
  uint64_t included = 0;  // N
};


/// The expected frequency of a cell: group total x row total / N, kept in
/// single precision. Raises 11 when no case is included.
Single ExpectedCount(const PooledTable& table, int row, int group) {
  return Keep(Divide(static_cast<Wide>(table.group_total[group]) *
                         static_cast<Wide>(table.row_total[row]),
                     static_cast<Wide>(table.included)));
}

/// The character position of a typed position: its whole number; raises 6
/// for one too large, 5 (an illegal function call) for one below 1.
int64_t PositionOf(Wide typed) {
  const int64_t position = WholeNumber(typed);
  if (position < 1) throw RunTimeError(kInvalidArgument);
  return position;
}

/// How many times a loop from 1 to a typed count runs; none for a count
/// below 1 (so that no answer, however far below, can overflow).
int CountOf(Single typed) { return typed < 1 ? 0 : LoopCount(typed); }

/// Whether a text answer begins with the capital letter or its lower case,
/// as every yes/no answer of the system is taken.
bool BeginsWith(const std::string& answer, char letter) {
  return !answer.empty() && std::toupper(static_cast<unsigned char>(answer.front())) == letter;
}

/// One run of the program: its answers, then its tables.
class CrstabRun {
 public:
  explicit CrstabRun(System& sys) : sys_(sys), con_(sys.con) {}

  /// The eleven questions; nothing here raises a run-time error.
  void AskQuestions();
  /// Tallies and prints the tables of every item; returns at the Ending.
  void Tabulate();
  /// The error report, ended by the space-bar wait.
  void ReportError(const RunTimeError& error);

 private:
  void Refuse(std::string_view message);
  Single AskGroupCount(std::string_view prompt);
  void AskPooling();
  void AskLabels();
  Single AskRows();

  size_t ItemsInNextPass(uint64_t done) const;
  bool Finished(uint64_t done) const { return static_cast<Wide>(done) >= items_wanted_; }
  Single ItemPosition(uint64_t index) const {
    return Keep(static_cast<Wide>(first_item_) + static_cast<Wide>(index));
  }
  std::optional<RunTimeError> TallyPass(uint64_t done, std::vector<ItemTally>& tallies,
                                        size_t& usable);
  PooledTable Pool(const ItemTally& tally) const;
  void PrintTable(Single item_position, const ItemTally& tally);
  void ShowStackedBars(Single item_position, const ItemTally& tally);
  void StartTablePage(Single item_position);
  void PrintHeading(Single item_position);
  void MakeRoomFor(Single item_position, const std::function<void(Console&)>& block);
  void PrintCounts(Console& con, const PooledTable& table, int row) const;
  Wide PrintFigures(Console& con, const PooledTable& table, int row) const;
  void PrintTotals(Console& con, const PooledTable& table, uint64_t left_out,
                   Wide chi_square) const;
  void PrintProbability(Console& con, const PooledTable& table, Wide chi_square) const;
  std::string WhatHappened(const RunTimeError& error) const;

  System& sys_;
  Console& con_;
  int step_ = kCrstabOpenData;
  uint64_t records_read_ = 0;  // in the last pass over the data file

  /// Whether a block of the rows of the table being printed stands below
  /// the heading of its page yet.
  bool page_holds_rows_ = false;

  std::string data_name_;
  Single records_wanted_ = 0;
  Single grouping_position_ = 0;  // PG
  Single groups_typed_ = 0;       // G as typed, shown by the label question
  int groups_ = 0;                // G, as the counting loops take it
  /// GroupCodes: the codes each group 1..9 gathers.
  std::array<std::vector<int>, kCrstabMost + 1> group_codes_;
  /// ColumnLabels: 12 blanks unless the user types labels.
  std::array<std::string, kCrstabMost + 1> labels_;
  bool labelled_ = false;
  Single items_wanted_ = 0;       // NI
  Single first_item_ = 0;
  int rows_ = 0;                  // R, as the counting loops take it
  bool counts_shown_ = true;
};

void CrstabRun::Refuse(std::string_view message) {
  con_.PrintText("\a");
  con_.NextZone();
  con_.PrintLine(message);
}

void CrstabRun::AskQuestions() {
  con_.PrintLine(kFilePrompt);
  data_name_ = con_.AskText("");
  con_.LineEnd();
  records_wanted_ = con_.AskNumber(kRecordsPrompt, Mark::kNone);
  con_.PrintLine(kPositionLine);
  grouping_position_ = con_.AskNumber(kGroupingPrompt, Mark::kNone);
  groups_typed_ = AskGroupCount(kGroupsPrompt);
  groups_ = CountOf(groups_typed_);
  const std::string pool = con_.AskText(kPoolPrompt, Mark::kNone);
  for (int g = 1; g <= kCrstabMost; ++g) {
    group_codes_[g] = {g};
    labels_[g] = std::string(12, ' ');
  }
  if (BeginsWith(pool, 'Y')) AskPooling();
  const std::string label = con_.AskText(kLabelPrompt, Mark::kNone);
  labelled_ = BeginsWith(label, 'Y');
  if (labelled_) AskLabels();
  items_wanted_ = con_.AskNumber(kItemsPrompt, Mark::kNone);
  con_.PrintLine(kPositionLine);
  first_item_ = con_.AskNumber(kFirstItemPrompt, Mark::kNone);
  con_.PrintLine(kRowsLine);
  rows_ = CountOf(AskRows());
  counts_shown_ = !BeginsWith(con_.AskText(kCellsPrompt, Mark::kNone), 'N');
}

Single CrstabRun::AskGroupCount(std::string_view prompt) {
  for (;;) {
    const Single g = con_.AskNumber(prompt, Mark::kNone);
    if (g < kCrstabMost + 1) return g;
    Refuse(kTooManyGroups);
  }
}

// A code gathered by two groups, or twice by one, would count its cases
// twice and make the included cases more than the file holds: it is refused
// like a code outside 1 to 9.
void CrstabRun::AskPooling() {
  groups_typed_ = AskGroupCount(kCategoriesPrompt);
  groups_ = CountOf(groups_typed_);
  std::array<bool, kCrstabMost + 1> taken{};
  int free_codes = kCrstabMost;
  for (int g = 1; g <= groups_; ++g) {
    Single codes = 0;
    for (;;) {
      con_.PrintText("HOW MANY CODES FOR GROUP ");
      con_.PrintNumber(static_cast<Single>(g));
      codes = con_.AskNumber("");
      if (codes >= kCrstabMost + 1) {
        Refuse(kTooManyCodes);
      } else if (CountOf(codes) > free_codes) {
        // Every code the earlier groups took is refused below: more codes
        // than are left could never all be given.
        Refuse("TOO MANY CODES.  " + std::to_string(free_codes) + " ARE LEFT FOR THIS GROUP.");
      } else {
        break;
      }
    }
    free_codes -= CountOf(codes);
    con_.PrintText("ENTER THE NUMERIC CODES FOR GROUP ");
    con_.NextZone();
    con_.PrintNumber(static_cast<Single>(g));
    group_codes_[g].clear();
    for (int c = 1; c <= CountOf(codes); ++c) {
      for (;;) {
        const Single typed = con_.AskNumber("");
        const int code = typed > 0 && typed < kCrstabMost + 1 ? WholeNumber(typed) : 0;
        if (code < 1 || code > kCrstabMost) {
          Refuse(kNotACode);
        } else if (taken[code]) {
          con_.PrintText("\a");
          con_.NextZone();
          con_.PrintText("CODE");
          con_.PrintNumber(static_cast<Single>(code));
          con_.PrintLine("IS ALREADY IN A GROUP.");
        } else {
          taken[code] = true;
          group_codes_[g].push_back(code);
          break;
        }
      }
    }
  }
}

void CrstabRun::AskLabels() {
  con_.PrintTemplate(kLabelTemplate, {groups_typed_});
  con_.LineEnd();
  for (int g = 1; g <= groups_; ++g) labels_[g] = con_.AskText("");
}

Single CrstabRun::AskRows() {
  for (;;) {
    const Single r = con_.AskNumber(kRowsPrompt, Mark::kNone);
    if (r < kCrstabMost + 1) return r;
    Refuse(kTooManyRows);
    con_.PrintLine(kRowsLine);
  }
}

// The run ends after the item that makes the items done reach or pass NI,
// and at least one item is done: a number of items of 0, below 0 or with a
// fraction ends too.
size_t CrstabRun::ItemsInNextPass(uint64_t done) const {
  const Wide left = std::ceil(static_cast<Wide>(items_wanted_)) - static_cast<Wide>(done);
  if (!(left > 1)) return 1;
  return left < kCrstabItemsPerPass ? static_cast<size_t>(left) : kCrstabItemsPerPass;
}

void CrstabRun::Tabulate() {
  uint64_t done = 0;
  for (;;) {
    std::vector<ItemTally> tallies(ItemsInNextPass(done));
    size_t usable = 0;
    const std::optional<RunTimeError> failure = TallyPass(done, tallies, usable);
    for (size_t k = 0; k < usable; ++k) {
      PrintTable(ItemPosition(done), tallies[k]);
      PrintPause(sys_);
      if (sys_.settings.charts) ShowStackedBars(ItemPosition(done), tallies[k]);
      ++done;
      if (Finished(done)) return;
    }
    if (failure) {
      step_ = kCrstabReadRecords;
      throw *failure;
    }
  }
}

// One pass over the data file for the items done + 1 .. done + n: the
// records are read as for each item alone (up to the number asked for, or
// to the end of the data). A grouping or item position that cannot be taken
// from a record fails at the first record read: the items before it keep
// their counts and are printed first, and the error follows; with no record
// read nothing fails and the item's table is empty. `usable` is the number
// of items whose tables can be printed; the error, if one follows them.
std::optional<RunTimeError> CrstabRun::TallyPass(uint64_t done,
                                                 std::vector<ItemTally>& tallies, size_t& usable) {
  step_ = kCrstabOpenData;
  QuestionnaireReader data(data_name_);
  step_ = kCrstabReadRecords;

  const size_t n = tallies.size();
  std::optional<RunTimeError> bad;
  int64_t group_position = 1;
  std::vector<int64_t> positions;
  try {
    group_position = PositionOf(grouping_position_);
    for (size_t k = 0; k < n; ++k) positions.push_back(PositionOf(ItemPosition(done + k)));
  } catch (const RunTimeError& e) {
    bad = e;
  }
  usable = positions.size();
  const int64_t lo = usable ? *std::min_element(positions.begin(), positions.end()) : 1;
  const int64_t hi = usable ? *std::max_element(positions.begin(), positions.end()) : 1;
  const PositionRange group_range{group_position, 1};
  const PositionRange item_range{lo, hi - lo + 1};
  data.KeepPositions({group_range, item_range});
  std::vector<size_t> offsets(usable);
  for (size_t k = 0; k < usable; ++k) offsets[k] = static_cast<size_t>(positions[k] - lo);

  const Wide wanted = records_wanted_;
  uint64_t read = 0;
  ItemTally* const tally = tallies.data();
  const size_t item_count = static_cast<size_t>(item_range.count);
  // Every record adds one to a cell of every item, whatever its codes: a
  // record of no group counts in column 0 and an item without a code in
  // row 0, which become the cases left out once the pass is done. On data
  // that do not repeat, a branch on the codes goes the unforeseen way about
  // as often as a code is missing, and cost more than the counting.
  // The items of a run lie side by side unless their positions are too
  // large for a Single to tell apart.
  bool side_by_side = true;
  for (size_t k = 0; k < usable; ++k) side_by_side = side_by_side && offsets[k] == k;
  // A record that holds every item's position, from `items` on.
  auto add_items = [&](const char* items, uint8_t g) {
    if (side_by_side) {
      for (size_t k = 0; k < usable; ++k) {
        ++tally[k].cells[kCodeOf[static_cast<unsigned char>(items[k])]][g];
      }
    } else {
      for (size_t k = 0; k < usable; ++k) {
        ++tally[k].cells[kCodeOf[static_cast<unsigned char>(items[offsets[k]])]][g];
      }
    }
  };
  auto tally_record = [&](std::string_view group, std::string_view kept) {
    const uint8_t g = group.empty() ? 0 : kCodeOf[static_cast<unsigned char>(group[0])];
    if (kept.size() == item_count) {
      add_items(kept.data(), g);
      return;
    }
    for (size_t k = 0; k < usable; ++k) {
      const size_t o = offsets[k];
      ++tally[k].cells[o < kept.size() ? kCodeOf[static_cast<unsigned char>(kept[o])] : 0][g];
    }
  };
  // A line of at least whole_length characters holds the grouping position
  // (its character group_at) and every item's (from its character items_at).
  const size_t group_at = static_cast<size_t>(group_position - 1);
  const size_t items_at = static_cast<size_t>(lo - 1);
  const size_t whole_length = std::max(group_at + 1, items_at + item_count);
  // A whole number of records asked for bounds the records taken straight
  // from the reader's buffer; any other number reads to the end.
  const bool bounded = wanted >= 0 && wanted < 0x1p62L && wanted == std::floor(wanted);
  while (static_cast<Wide>(read) != wanted && !data.AtEnd()) {
    if (usable > 0) {
      const uint64_t most =
          bounded ? static_cast<uint64_t>(wanted - static_cast<Wide>(read)) : UINT64_MAX;
      read += data.ReadBufferedRecords(
          [&](std::string_view line) {
            if (line.size() >= whole_length) {
              add_items(line.data() + items_at,
                        kCodeOf[static_cast<unsigned char>(line[group_at])]);
            } else {
              tally_record(QuestionnaireReader::KeptIn(line, group_range),
                           QuestionnaireReader::KeptIn(line, item_range));
            }
          },
          most);
      if (static_cast<Wide>(read) == wanted || data.AtEnd()) break;
    }
    data.ReadRecord();
    ++read;
    if (usable == 0) break;  // the first item fails at this record
    tally_record(data.Kept(0), data.Kept(1));
  }
  for (size_t k = 0; k < usable; ++k) tally[k].TakeLeftOut();
  records_read_ = read;
  if (!bad) return std::nullopt;
  if (read == 0) {
    usable = n;  // nothing was read, so nothing failed: empty tables
    return std::nullopt;
  }
  return bad;
}

// Pooling: each group gathers the counts of its codes over rows 1 to R (row
// 1 at least). Item codes above R and group codes of no group drop out
// here, without being counted as left out.
PooledTable CrstabRun::Pool(const ItemTally& tally) const {
  PooledTable t;
  const int pooled_rows = std::max(rows_, 1);
  for (int g = 1; g <= groups_; ++g) {
    for (int c : group_codes_[g]) {
      for (int r = 1; r <= pooled_rows; ++r) t.cells[r][g] += tally.cells[r][c];
    }
  }
  for (int i = 1; i <= kCrstabMost; ++i) {
    for (int j = 1; j <= kCrstabMost; ++j) {
      t.row_total[i] += t.cells[i][j];
      t.group_total[j] += t.cells[i][j];
    }
    t.included += t.row_total[i];
  }
  return t;
}

void CrstabRun::PrintCounts(Console& con, const PooledTable& table, int row) const {
  con.PrintText("CODE ");
  con.PrintNumber(static_cast<Single>(row));
  if (counts_shown_) {
    con.NextZone();
    for (int g = 1; g <= groups_; ++g) {
      con.PrintText(CountFree(table.cells[row][g]));
      con.NextZone();
    }
  }
  con.LineEnd();
}

// The percentage and chi-square lines of a row. The expected frequency is
// group total x row total / N, kept in single precision; the contribution
// (count - E)^2 / E is carried wide into the total. Both lines show whole
// parts, rounded down. The sum of the row's contributions.
Wide CrstabRun::PrintFigures(Console& con, const PooledTable& table, int row) const {
  con.PrintText("  PERCENT");
  con.NextZone();
  std::array<Wide, kCrstabMost + 1> contribution{};
  std::array<uint64_t, kCrstabMost + 1> percent{};
  Wide sum = 0;
  for (int g = 1; g <= groups_; ++g) {
    const uint64_t count = table.cells[row][g];
    const uint64_t group_total = table.group_total[g];
    const Single expected = ExpectedCount(table, row, g);
    if (expected != 0) {
      const Wide d = static_cast<Wide>(count) - expected;
      contribution[g] = d * d / expected;
    }
    sum += contribution[g];
    percent[g] = group_total == 0 ? 0 : 100 * count / group_total;  // exact whole part
  }
  for (int g = 1; g <= groups_; ++g) {
    con.PrintText(CountFree(percent[g]));
    con.NextZone();
  }
  con.LineEnd();
  con.PrintText("  CHI SQ.");
  con.NextZone();
  for (int g = 1; g <= groups_; ++g) {
    con.PrintNumber(std::floor(Keep(contribution[g])));
    con.NextZone();
  }
  con.LineEnd();
  return sum;
}

void CrstabRun::PrintTable(Single item_position, const ItemTally& tally) {
  step_ = kCrstabPrintTable;
  const PooledTable table = Pool(tally);
  StartTablePage(item_position);
  Wide chi_square = 0;
  for (int i = 1; i <= rows_; ++i) {
    MakeRoomFor(item_position, [&](Console& con) {
      PrintCounts(con, table, i);
      PrintFigures(con, table, i);
    });
    PrintCounts(con_, table, i);
    chi_square += PrintFigures(con_, table, i);
  }
  const auto totals = [&](Console& con) {
    PrintTotals(con, table, tally.left_out, chi_square);
  };
  MakeRoomFor(item_position, totals);
  totals(con_);
}

// The chart of --charts after a table: each group's column of percentages
// as a stacked bar, a fill for each code, named by its label when the
// groups have labels.
void CrstabRun::ShowStackedBars(Single item_position, const ItemTally& tally) {
  const PooledTable table = Pool(tally);
  std::vector<StackedBar> bars;
  for (int g = 1; g <= groups_; ++g) {
    StackedBar bar;
    const std::string_view label = labels_[g];
    const size_t end = label.find_last_not_of(' ');
    bar.name = labelled_ && end != std::string_view::npos ? std::string(label.substr(0, end + 1))
                                                         : "GROUP " + std::to_string(g);
    for (int r = 1; r <= rows_; ++r) {
      const uint64_t total = table.group_total[g];
      bar.percents.push_back(total == 0 ? 0 : static_cast<Wide>(table.cells[r][g]) * 100 / total);
    }
    bars.push_back(std::move(bar));
  }
  std::vector<std::string> codes;
  for (int r = 1; r <= rows_; ++r) codes.push_back("CODE " + std::to_string(r));
  con_.ClearScreen();
  char title[80];
  std::snprintf(title, sizeof title, "ITEM IN POSITION %.0f: THE PERCENT OF EACH CODE IN EACH GROUP",
                static_cast<double>(item_position));
  DrawStackedBars(con_.screen(), title, bars, codes);
  PrintPause(sys_);
}

void CrstabRun::StartTablePage(Single item_position) {
  con_.ClearScreen();
  SkipThreeLines(sys_);
  page_holds_rows_ = false;
  PrintHeading(item_position);
}

// The title, GROUPS and LABELS lines, which every page of a table shows.
void CrstabRun::PrintHeading(Single item_position) {
  // The hyphen of the title is plain text: in a print template it would be
  // a field of its own.
  con_.PrintText("CROSS-TABULATION OF ITEM IN POSITION ");
  con_.PrintTemplate("##", {item_position});
  con_.PrintText(" WITH POSITION ");
  con_.PrintTemplate("##", {grouping_position_});
  con_.LineEnd();

  con_.LineEnd();
  con_.PrintText("GROUPS");
  con_.NextZone();
  for (int g = 1; g <= groups_; ++g) {
    con_.PrintNumber(static_cast<Single>(g));
    con_.NextZone();
  }
  con_.LineEnd();
  if (labelled_) {
    con_.PrintText("LABELS");
    con_.NextZone();
    for (int g = 1; g <= kCrstabMost; ++g) {
      con_.PrintText(labels_[g]);
      con_.NextZone();
    }
  }
  con_.LineEnd();
}

// Before a block of the table (a code's rows, or the totals) is printed:
// it goes below what is on the page as long as the title stays on the
// screen (the blank rows above the title may scroll away, the title, the
// page's first text, may not). A block that would take the title off goes
// on a fresh page after the print pause, under the heading again, so that
// every page says which item it shows. A block too tall for any page goes
// below the heading all the same.
void CrstabRun::MakeRoomFor(Single item_position,
                            const std::function<void(Console&)>& block) {
  if (page_holds_rows_ && ScrollsTextOff(con_.screen(), RowsTaken(block))) {
    PrintPause(sys_);
    StartTablePage(item_position);
  }
  page_holds_rows_ = true;
}

void CrstabRun::PrintTotals(Console& con, const PooledTable& table, uint64_t left_out,
                            Wide chi_square) const {
  con.PrintText("TOTALS");
  con.NextZone();
  for (int g = 1; g <= groups_; ++g) {
    con.PrintText(CountFree(table.group_total[g]));
    con.NextZone();
  }
  con.LineEnd();
  con.LineEnd();
  con.PrintText("TOTAL CASES INCLUDED = ");
  con.PrintLine(CountFree(table.included));
  con.PrintText("TOTAL CASES DELETED  = ");
  con.PrintLine(CountFree(left_out));
  con.LineEnd();
  con.PrintText("TOTAL CHI SQUARE     = ");
  con.PrintNumber(Keep(chi_square));
  con.LineEnd();
  if (sys_.settings.p_values) PrintProbability(con, table, chi_square);
}

// A row or group without cases adds nothing to the chi square and takes no
// degree of freedom: the test is that of the table without it, and so are
// the expected counts below 5 that its line warns of, and Fisher's exact P
// of a table of two rows and two groups with cases.
void CrstabRun::PrintProbability(Console& con, const PooledTable& table,
                                 Wide chi_square) const {
  int rows = 0;
  int groups = 0;
  for (int i = 1; i <= rows_; ++i) rows += table.row_total[i] > 0;
  for (int g = 1; g <= groups_; ++g) groups += table.group_total[g] > 0;
  const Wide df = static_cast<Wide>(rows - 1) * (groups - 1);
  if (rows < 2 || groups < 2) return;
  const std::string line = ProbabilityLine(
      "D.F. = " + DegreesText(df), ChiSquareProbability(chi_square, df),
      {EffectText("CRAMER'S V",
                  CramersV(chi_square, static_cast<Wide>(table.included), rows, groups))});
  if (line.empty()) return;
  PrintAddedLine(con, line);
  // The cells of the table tested: those of the rows and groups with cases.
  std::vector<uint64_t> cells;
  int below = 0;
  for (int i = 1; i <= rows_; ++i) {
    for (int g = 1; g <= groups_; ++g) {
      if (table.row_total[i] == 0 || table.group_total[g] == 0) continue;
      cells.push_back(table.cells[i][g]);
      below += ExpectedCount(table, i, g) < kSmallestSafeExpected;
    }
  }
  PrintAddedLine(con, SmallExpectedLine(below, rows * groups));
  if (rows == 2 && groups == 2) {
    PrintAddedLine(con, FisherExactLine(static_cast<Wide>(cells[0]), static_cast<Wide>(cells[1]),
                                        static_cast<Wide>(cells[2]), static_cast<Wide>(cells[3])));
  }
}

// What stopped the run, in words. The table divides by the number of cases
// included only when there are none, and the usual cause is an answer:
// "ALL" for the number of records reads as 0.
std::string CrstabRun::WhatHappened(const RunTimeError& error) const {
  switch (error.code()) {
    case kDivisionByZero:
      if (records_read_ > 0) {
        return "NO CASE INCLUDED: NO RECORD READ HAS CODES OF THE TABLE AT BOTH POSITIONS.";
      }
      if (records_wanted_ == 0) {
        return "NO RECORD WAS READ: THE NUMBER OF RECORDS TO TABULATE IS 0.";
      }
      return "NO RECORD WAS READ: THE DATA FILE HOLDS NO RECORD.";
    case kInvalidArgument:
      if (step_ == kCrstabReadRecords) return "A POSITION ON THE RECORD MUST BE 1 OR MORE.";
      break;
    case kOverflow:
      if (step_ == kCrstabReadRecords) return "A POSITION ON THE RECORD IS TOO LARGE.";
      break;
    case kBadFileMode:
      if (step_ == kCrstabOpenData) return "NO NAME WAS GIVEN FOR THE DATA FILE.";
      break;
    case kFileNotFound:
      return "THE DATA FILE WAS NOT FOUND.";
    default:
      break;
  }
  return ErrorReason(error.code());
}

// The report starts on a line of its own, wherever the table stopped.
void CrstabRun::ReportError(const RunTimeError& error) {
  if (con_.screen().col() != 1) con_.LineEnd();
  con_.PrintText("ERROR NUMBER");
  con_.PrintNumber(static_cast<Single>(error.code()));
  con_.LineEnd();
  con_.PrintLine(WhatHappened(error));
  con_.PrintText("AT LINE NUMBER ");
  con_.PrintNumber(static_cast<Single>(step_));
  con_.PrintLine("PROCESSING TERMINATED");
  WaitSpaceBar(sys_);
}

}  // namespace

void RunCrstab(System& sys) {
  ShowBanner(sys, {"  CROSS TABULATION PROGRAM  "});
  CrstabRun run(sys);
  run.AskQuestions();
  try {
    run.Tabulate();
  } catch (const RunTimeError& error) {
    run.ReportError(error);
  }
}

}  // namespace korvale
