#pragma once
// The dialogue of a table's load: the shape judged from the file's first
// rows (samples/table_shape.h) is settled where the file leaves it in doubt
// (whether a first row of numbers names the columns), and the load screen
// says what the reading made of the file (the names against the sample
// numbers, the values left out). A question about a table's layout belongs
// here, on top of the judgement, and never in a program.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "samples/sample_table.h"
#include "shell/screen_procedures.h"
#include "shell/system.h"

namespace korvale {

/// The first rows of the file at `path` judged (`typed`, the name as
/// typed, tells a .TSV), then asked what they leave in doubt: a first row
/// of numbers gets "IS THE FIRST ROW A ROW OF COLUMN NAMES?  ", judged as
/// every yes/no question and asked again until it is yes or no. A file
/// whose shape is clear asks nothing. Raises the file's run-time errors.
TableShape ObtainTableShape(System& sys, const std::string& path, std::string_view typed);
/// The same for a shape already judged (a file read as a table under
/// another name).
TableShape SettleTableShape(System& sys, TableShape shape);

/// How a table is read: the layout the user gave (none: each column a
/// sample, as always), and the columns of text that the reading passes by
/// where the layout leaves no choice (the load screen names them).
struct TableLayout {
  std::optional<LongLayout> layout;
  std::vector<SurveyedColumn> skipped;
};

/// Which columns of the table at `path`, read as `shape` says, the program
/// takes, as `use` asks; no layout: each column a sample, as always.
///
/// Separate samples: a table of two columns or more asks "ARE THE SCORES
/// OF EACH SAMPLE IN A COLUMN OF THEIR OWN?  " (yes/no as every such
/// question). Yes, or a table of one column: no layout (ReadLaidOutTable
/// passes its columns of text by). No: every column is listed as the file
/// numbers it, with its name and kind ("2 weight NUMBERS", "3 group 3
/// NAMES"), and "WHICH COLUMN HOLDS THE SCORES? " and "WHICH COLUMN NAMES
/// THE SAMPLES? " are asked.
///
/// One sample: a table of two columns of numbers or more lists its columns
/// and asks "WHICH COLUMN HOLDS THE SCORES? "; one column of numbers beside
/// columns of text is taken, the text skipped. The layout has no naming
/// column then.
///
/// Chosen columns (of the same cases, `count` of them): a table of more
/// columns of numbers than the program takes, or of text beside a choice
/// of them, lists its columns and asks "WHICH COLUMNS? ", answered with
/// their numbers ("2 4 5"), Enter alone for the first columns of numbers,
/// as many as the program takes; an answer naming a column that is not
/// one of numbers listed, a column twice, or a count the program does not
/// take rings and is asked again. Where the text leaves no choice (no more
/// columns of numbers than the fewest taken) the columns of numbers are
/// taken and those of text skipped. A table of no more columns of numbers
/// than the program takes, and no text, is read as it is.
///
/// A column of text is one whose every cell with a value holds text; a
/// column of numbers with a word among them counts as numbers, and its
/// reading refuses the word. A number that is not a column listed, a
/// column of text for the scores, or the scores' own column for the names
/// rings and is asked again. Raises the file's run-time errors; throws
/// UnusableTable for a row that passes the names.
TableLayout AskTableLayout(System& sys, const std::string& path, const TableShape& shape,
                           TableUse use, ColumnCount count = {});

/// The table read as `layout` lays it out (ReadTable, or ReadLongTable),
/// within `capacity`. Without a layout, each column a sample: a table that
/// holds columns of text beside others is read without them (they join
/// `layout.skipped`); one refused for any other cause is refused as it
/// always was, a column of numbers with a word among them at its word.
/// Throws UnusableTable; raises the file's run-time errors.
Table ReadLaidOutTable(const std::string& path, const TableShape& shape,
                       const TableCapacity& capacity, TableLayout& layout);

/// The load screen's line of each column skipped: "COLUMN 3 (group) IS
/// SKIPPED: IT HOLDS TEXT."
std::vector<std::string> SkippedLines(const TableLayout& layout);

/// The line that says how a table was read where its name does not say
/// it, or nothing: a file under another name than a table's ("READ AS A
/// TABLE, TAB-SEPARATED"), one column of decimal commas ("READ AS ONE
/// COLUMN, DECIMAL COMMA"). A table read as its name says has no line.
std::string ReadingLine(const TableShape& shape, bool table_named);

/// The line that says what was left out of a table read, or nothing:
/// "3 ROWS LEFT OUT: A VALUE IS MISSING.", "1 MISSING VALUE LEFT OUT.".
std::string LeftOutLine(const Table& table);
/// The load screen's lines of a table's column names, each against the
/// sample it names in the set's words: "SAMPLE 1 = ctrl", and for a long
/// table with its count of scores, "SAMPLE 1 = ctrl (10)", in sight of
/// the screen's first lines (`shown`). None for a table without names; a
/// name is shown with its control bytes as blanks and cut to the screen's
/// width.
void PrintColumnNames(System& sys, LinesInSight& shown, const Table& table,
                      std::string_view label);

}  // namespace korvale
