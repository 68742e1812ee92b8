#pragma once
// The grouped data file of INTRVL: after the title line (written and read
// by the sample data module's LoadSampleBody and SaveSampleBody), the
// midpoint and the frequency of every line of the interval list, one number
// per line in free format, the end line last (-9900000, then 0). Nothing
// follows it.

#include <span>
#include <string>
#include <vector>

#include "samples/sample_file.h"
#include "samples/sample_table.h"
#include "shell/atomic_file_writer.h"
#include "shell/line_reader.h"
#include "shell/numbers.h"

namespace korvale {

/// One line of the interval list: the midpoint of a class interval and the
/// number of scores in it.
struct IntervalLine {
  Single midpoint = 0;
  Single frequency = 0;
  bool operator==(const IntervalLine&) const = default;
};

/// The midpoint of the end line as kept and saved. The list is held in
/// descending order of midpoint, so the end line stays below every data line
/// whose midpoint is not below it.
constexpr Single kIntervalEndMarker = -9.9E+06f;
/// Data lines a list holds; the end line is one more.
constexpr int kMaxIntervalLines = 200;

/// Whether a pair closes the lines: as typed (0, 0) or as saved
/// (-9900000, 0).
bool IsEndLine(const IntervalLine& line);

/// Why the lines after the title cannot be used, in words that follow
/// "THE FILE <name>", with an optional second line: the load dialogue
/// reports it as it reports a sample file it cannot use.
using UnusableGroupedFile = UnusableFile;

/// Reads the pairs that follow the title line, midpoint then frequency,
/// fields separated by blanks, commas and line ends. The last pair of the
/// data is the end line, in either form; every pair before it is a data
/// line, so a file saved with a data line (0, 0) reads back as it was. The
/// lines with the end line last, its midpoint kIntervalEndMarker. Throws
/// UnusableGroupedFile for a field that holds no number, a line longer than
/// any grouped data file has, data that end without the end line, and more
/// than kMaxIntervalLines data lines (read no further than that); a read
/// error passes as its run-time error (57).
std::vector<IntervalLine> ReadIntervalLines(LineReader& file);

/// Writes the midpoint and the frequency of every line given, each on its
/// own line in free format. Raises 61 when the disk is full.
void WriteIntervalLines(AtomicFileWriter& file, std::span<const IntervalLine> lines);

/// What INTRVL holds of a table: two columns of at most kMaxIntervalLines
/// rows, every midpoint with its frequency.
TableCapacity GroupedTableCapacity();

/// The lines of what the load dialogue handed over: those of the file
/// (above), or the rows of a table, which must hold both columns; the end
/// line is added after them. Throws UnusableGroupedFile, or UnusableTable
/// for a table of one column.
std::vector<IntervalLine> ReadIntervalLines(SampleFileBody& body);

/// Writes the lines given (the end line last) where the save dialogue
/// directs: to the file after its title line as above, or as a table of the
/// data lines under a header naming the columns as the list does.
void WriteIntervalLines(SampleFileSink& sink, std::span<const IntervalLine> lines);

}  // namespace korvale
