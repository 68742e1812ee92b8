#include "samples/table_dialogue.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <iterator>
#include <system_error>
#include <vector>

#include "samples/table_shape.h"
#include "shell/screen.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

// A name from a file as the screen shows it: control bytes as blanks, its
// characters (UTF-8 too) as themselves, no more than `most` of them.
std::string ShownName(std::string_view name, size_t most) {
  size_t end = 0;
  for (size_t n = 0; end < name.size() && n < most; ++n) end += CharLength(name, end);
  std::string shown(name.substr(0, end));
  for (char& ch : shown) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) ch = ' ';
  }
  return shown;
}

// "WHICH COLUMN ...? " until the answer is one of `columns` that `usable`
// takes; any other rings and is asked again.
size_t AskColumn(System& sys, std::string_view question, const std::vector<SurveyedColumn>& columns,
                 const std::function<bool(const SurveyedColumn&)>& usable) {
  for (;;) {
    const Single answer = sys.con.AskNumber(question);
    for (const SurveyedColumn& column : columns) {
      if (answer == static_cast<Single>(column.position) && usable(column)) return column.position;
    }
    sys.con.Beep();
  }
}

// The columns one a line, and below the last of them room for the
// `questions` that follow. A list longer than the screen pauses at the
// space bar before a line would push the top off, so that every column is
// seen: a survey's export may hold a hundred.
void ListColumns(System& sys, const std::vector<SurveyedColumn>& columns, int questions) {
  for (size_t c = 0; c < columns.size(); ++c) {
    const SurveyedColumn& column = columns[c];
    const int rows = 1 + (c + 1 == columns.size() ? questions : 0);
    if (ScrollsTextOff(sys.con.screen(), rows)) WaitSpaceBar(sys);
    std::string line = std::to_string(column.position) + " ";
    if (!column.name.empty()) line += ShownName(column.name, 40) + " ";
    sys.con.PrintLine(line + ColumnKind(column));
  }
}

// A column of text: every cell with a value holds text, as a column naming
// groups does. One of numbers with a stray word among them is no such
// column: it is read, and refused at its first word, so that the user
// learns why rather than losing the column unseen.
bool IsTextColumn(const SurveyedColumn& column) { return column.text && column.numbers == 0; }

bool HoldsScores(const SurveyedColumn& column) {
  return column.values > 0 && !IsTextColumn(column);
}

// A long layout that no answer can give is refused once its columns are
// listed, rather than asked: no column would end the question.
void RefuseUnanswerableLayout(const std::vector<SurveyedColumn>& columns, TableUse use) {
  if (std::none_of(columns.begin(), columns.end(), HoldsScores)) {
    throw UnusableTable{"FILE NOT USED: NO COLUMN OF IT HOLDS NUMBERS FOR THE SCORES.", {}};
  }
  if (use == TableUse::kFactorial && columns.size() < 3) {
    throw UnusableTable{"FILE NOT USED: IT NEEDS A COLUMN OF SCORES AND ONE FOR EACH FACTOR.", {}};
  }
}

// The columns of text among `columns`, which a layout without a choice
// passes by.
std::vector<SurveyedColumn> TextColumns(const std::vector<SurveyedColumn>& columns) {
  std::vector<SurveyedColumn> text;
  std::copy_if(columns.begin(), columns.end(), std::back_inserter(text), IsTextColumn);
  return text;
}

// DSCRPT's one column of scores: asked for among several, taken alone
// beside text, none for a table of one column.
TableLayout AskScoresColumn(System& sys, const std::string& path, const TableShape& shape) {
  const std::vector<SurveyedColumn> columns = SurveyTable(path, shape);
  const size_t scores = static_cast<size_t>(std::count_if(columns.begin(), columns.end(), HoldsScores));
  if (columns.size() < 2 || scores == 0) return {};
  LongLayout layout;
  if (scores == 1) {
    layout.scores = std::find_if(columns.begin(), columns.end(), HoldsScores)->position;
    return {layout, TextColumns(columns)};
  }
  ListColumns(sys, columns, 1);
  layout.scores = AskColumn(sys, "WHICH COLUMN HOLDS THE SCORES", columns, HoldsScores);
  return {layout, {}};
}

// The columns named in `answer` ("2 4 5", or with commas), or none where
// a word is not a column of scores listed, a column is named twice, or
// the count is not one the program takes. Enter alone names the first
// columns of scores, as many as the program takes.
std::vector<size_t> NamedColumns(std::string_view answer, const std::vector<size_t>& scores,
                                 ColumnCount count) {
  std::vector<size_t> named;
  if (TrimmedBlanks(answer).empty()) {
    named.assign(scores.begin(),
                 scores.begin() + static_cast<std::ptrdiff_t>(std::min(scores.size(), count.most)));
    return named;
  }
  size_t at = 0;
  while (at < answer.size()) {
    at = answer.find_first_not_of(" ,", at);
    if (at == std::string_view::npos) break;
    const size_t end = std::min(answer.find_first_of(" ,", at), answer.size());
    size_t position = 0;
    const auto [stop, error] = std::from_chars(answer.data() + at, answer.data() + end, position);
    if (error != std::errc() || stop != answer.data() + end) return {};
    if (std::find(scores.begin(), scores.end(), position) == scores.end()) return {};
    if (std::find(named.begin(), named.end(), position) != named.end()) return {};
    named.push_back(position);
    at = end;
  }
  if (named.size() < count.fewest || named.size() > count.most) return {};
  return named;
}

std::vector<size_t> ScoresColumns(const std::vector<SurveyedColumn>& columns) {
  std::vector<size_t> scores;
  for (const SurveyedColumn& column : columns) {
    if (HoldsScores(column)) scores.push_back(column.position);
  }
  return scores;
}

// Whether a table of these columns is read as it is: no text and no more
// columns of numbers than the program takes.
bool ReadAsItIs(const std::vector<SurveyedColumn>& columns, ColumnCount count) {
  return TextColumns(columns).empty() && ScoresColumns(columns).size() <= count.most;
}

// The columns of the same cases a program takes: asked for where the
// table holds more columns of scores than it takes, or text beside them
// and a choice among them; where it leaves none, the text is skipped.
// None where the table is read as it is.
TableLayout AskChosenColumns(System& sys, const std::string& path, const TableShape& shape,
                             TableUse use, ColumnCount count) {
  // A table whose first rows fit the program is read as always, in one
  // pass: only one in doubt is read through to list its columns. (A word
  // among numbers is in doubt too, and refused when it is read.)
  const std::vector<SurveyedColumn> first_rows = SurveyTable(path, shape, kJudgedRows);
  const bool any_text = std::any_of(first_rows.begin(), first_rows.end(),
                                    [](const SurveyedColumn& column) { return column.text; });
  if (!any_text && ReadAsItIs(first_rows, count)) return {};
  const std::vector<SurveyedColumn> columns = SurveyTable(path, shape);
  const std::vector<size_t> scores = ScoresColumns(columns);
  // Without numbers the table is refused as such a table always is.
  if (scores.empty() || ReadAsItIs(columns, count)) return {};
  LongLayout layout;
  if (scores.size() <= count.fewest) {
    layout.chosen = scores;
    return {layout, TextColumns(columns)};
  }
  if (use == TableUse::kIntervals) {
    ListColumns(sys, columns, 2);
    const size_t midpoints = AskColumn(sys, "WHICH COLUMN HOLDS THE MIDPOINTS", columns, HoldsScores);
    const size_t frequencies = AskColumn(sys, "WHICH COLUMN HOLDS THE FREQUENCIES", columns,
                                         [&](const SurveyedColumn& column) {
                                           return HoldsScores(column) && column.position != midpoints;
                                         });
    layout.chosen = {midpoints, frequencies};
    return {layout, {}};
  }
  ListColumns(sys, columns, 1);
  for (;;) {
    layout.chosen = NamedColumns(sys.con.AskLine("WHICH COLUMNS"), scores, count);
    if (!layout.chosen.empty()) return {layout, {}};
    sys.con.Beep();
  }
}

// The columns of a table read whole but for its columns of text, when it
// has such columns beside others: none otherwise. (Empty columns are
// chosen too, and the reader counts them as in a table read whole.) A
// table too wide for every column to be listed is not judged, lest a
// column past the list be passed by unseen.
std::optional<TableLayout> WithoutTextColumns(const std::string& path, const TableShape& shape) {
  std::vector<SurveyedColumn> columns = SurveyTable(path, shape);
  if (columns.size() >= kMostListedColumns) return std::nullopt;
  TableLayout read{LongLayout{}, TextColumns(columns)};
  std::erase_if(columns, IsTextColumn);
  for (const SurveyedColumn& column : columns) read.layout->chosen.push_back(column.position);
  if (read.skipped.empty() || read.layout->chosen.empty()) return std::nullopt;
  return read;
}

}  // namespace

TableLayout AskTableLayout(System& sys, const std::string& path, const TableShape& shape,
                           TableUse use, ColumnCount count) {
  if (use == TableUse::kEveryColumn) return {};
  if (use == TableUse::kOneSample) return AskScoresColumn(sys, path, shape);
  if (use == TableUse::kChosenColumns || use == TableUse::kIntervals) {
    return AskChosenColumns(sys, path, shape, use, count);
  }
  // The first rows tell how many columns there are; only a long table is
  // read through whole to list what its columns hold.
  if (SurveyTable(path, shape, kJudgedRows).size() < 2) return {};
  for (;;) {
    const YesNo answer = CheckYesNo(
        sys, sys.con.AskText("ARE THE SCORES OF EACH SAMPLE IN A COLUMN OF THEIR OWN?  "));
    if (answer == YesNo::kYes) return {};
    if (answer == YesNo::kNo) break;
  }
  const std::vector<SurveyedColumn> columns = SurveyTable(path, shape);
  ListColumns(sys, columns, use == TableUse::kFactorial ? 3 : 2);
  RefuseUnanswerableLayout(columns, use);
  LongLayout layout;
  layout.scores = AskColumn(sys, "WHICH COLUMN HOLDS THE SCORES", columns, HoldsScores);
  if (use == TableUse::kFactorial) {
    layout.naming = AskColumn(sys, "WHICH COLUMN NAMES THE LEVELS OF FACTOR A", columns,
                              [&](const SurveyedColumn& column) {
                                return column.position != layout.scores;
                              });
    layout.second_naming = AskColumn(sys, "WHICH COLUMN NAMES THE LEVELS OF FACTOR B", columns,
                                     [&](const SurveyedColumn& column) {
                                       return column.position != layout.scores &&
                                              column.position != layout.naming;
                                     });
    return {layout, {}};
  }
  layout.naming = AskColumn(sys, "WHICH COLUMN NAMES THE SAMPLES", columns,
                            [&](const SurveyedColumn& column) {
                              return column.position != layout.scores;
                            });
  return {layout, {}};
}

Table ReadLaidOutTable(const std::string& path, const TableShape& shape,
                       const TableCapacity& capacity, TableLayout& layout) {
  if (layout.layout && !layout.layout->chosen.empty()) {
    return ReadTable(path, shape, capacity, layout.layout->chosen);
  }
  if (layout.layout) return ReadLongTable(path, shape, capacity, *layout.layout);
  try {
    return ReadTable(path, shape, capacity);
  } catch (const UnusableTable& refusal) {
    // Read as it stands, the table is refused; only a column of text (the
    // group names of a long table answered yes) is passed by for it, and
    // a table that is refused for anything else keeps its refusal. Most
    // tables name their groups in their first rows, so this second
    // reading costs little.
    std::optional<TableLayout> without;
    try {
      without = WithoutTextColumns(path, shape);
    } catch (const UnusableTable&) {
    }
    if (!without) throw refusal;
    layout = *std::move(without);
    return ReadTable(path, shape, capacity, layout.layout->chosen);
  }
}

std::vector<std::string> SkippedLines(const TableLayout& layout) {
  std::vector<std::string> lines;
  for (const SurveyedColumn& column : layout.skipped) {
    std::string line = "COLUMN " + std::to_string(column.position);
    if (!column.name.empty()) line += " (" + ShownName(column.name, 40) + ")";
    lines.push_back(line + " IS SKIPPED: IT HOLDS TEXT.");
  }
  return lines;
}

TableShape ObtainTableShape(System& sys, const std::string& path, std::string_view typed) {
  return SettleTableShape(sys, JudgeTableFile(path, typed));
}

TableShape SettleTableShape(System& sys, TableShape shape) {
  if (shape.first_row != FirstRow::kInDoubt) return shape;
  for (;;) {
    const YesNo answer =
        CheckYesNo(sys, sys.con.AskText("IS THE FIRST ROW A ROW OF COLUMN NAMES?  "));
    if (answer == YesNo::kNeither) continue;
    shape.first_row = answer == YesNo::kYes ? FirstRow::kNames : FirstRow::kData;
    return shape;
  }
}

std::string ReadingLine(const TableShape& shape, bool table_named) {
  if (!table_named) return "READ AS A TABLE, " + DescribeReading(shape);
  if (shape.one_column) return "READ AS " + DescribeReading(shape);
  return {};
}

std::string LeftOutLine(const Table& table) {
  if (table.left_out == 0) return {};
  const bool one = table.left_out == 1;
  std::string line = std::to_string(table.left_out);
  if (table.rows_left_out) {
    line += one ? " ROW LEFT OUT: A VALUE IS MISSING." : " ROWS LEFT OUT: A VALUE IS MISSING.";
  } else {
    line += one ? " MISSING VALUE LEFT OUT." : " MISSING VALUES LEFT OUT.";
  }
  return line;
}

void PrintColumnNames(System& sys, LinesInSight& shown, const Table& table,
                      std::string_view label) {
  for (size_t c = 0; c < table.names.size(); ++c) {
    std::string line(TrimmedBlanks(label));
    line += ' ';
    line += std::to_string(c + 1);
    // A name the system itself gives the sample (a table it saved) says
    // nothing new.
    if (table.names[c].empty() || table.names[c] == line) continue;
    line += " = ";
    const std::string count =
        table.long_form ? " (" + std::to_string(table.long_sizes[c]) + ")" : "";
    line += ShownName(table.names[c], static_cast<size_t>(kScreenCols) - 1 - line.size() - count.size());
    shown.PrintLine(sys, line + count);
  }
}

}  // namespace korvale
