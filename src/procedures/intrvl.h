#pragma once
// INTRVL: the mean and standard deviation of a distribution given as class
// intervals, each line of data the midpoint of an interval and the number
// of scores in it. The lines are typed or loaded from a grouped data file,
// listed and corrected, and saved on request.

#include <span>
#include <vector>

#include "procedures/grouped_data_file.h"
#include "shell/system.h"

namespace korvale {

/// Sorts the lines into descending order of midpoint, as repeated exchange
/// passes do (a line moves above the next one only when its midpoint is
/// greater), so lines of equal midpoint keep their order: the end line
/// stays below every data line whose midpoint is not below the marker.
void SortIntervals(std::vector<IntervalLine>& lines);

/// LineCount of a sorted list: the lines up to and including the end line.
/// The data lines are the lines before it; a line whose midpoint is below
/// the end marker sorts after the end line and is left out of the listing,
/// the computation and the saved file.
size_t IntervalLineCount(std::span<const IntervalLine> lines);

/// The figures of the report, carried wide.
struct GroupedFigures {
  Wide frequency_sum = 0;         ///< N
  Wide midpoint_sum = 0;          ///< sum of F x M
  Wide midpoint_square_sum = 0;   ///< sum of F x M x M
  Wide deviation_square_sum = 0;  ///< (N x sum F M M - (sum F M)^2) / N
  Wide variance = 0;              ///< deviation_square_sum / N
  Wide mean = 0;                  ///< sum F M / N
  Wide std_dev = 0;               ///< divisor N - 1: not the root of the variance
  Wide std_error = 0;             ///< std_dev / sqrt(N)
};

/// The figures of the data lines (each midpoint weighted by its frequency,
/// the grouped-data formulas of any textbook: the variance with divisor N,
/// the standard deviation with divisor N - 1). The printed sums are about
/// 0; the sum of squared deviations, the mean and the standard deviation
/// come from sums about the first midpoint, so midpoints with many equal
/// leading digits lose nothing to the difference of two large products.
/// Raises 11 for N of 0 (every division by N) or 1 (the standard
/// deviation), 5 for a frequency below 0, and for an N between 0 and 1
/// over midpoints that differ (the root of a negative variance).
GroupedFigures ComputeGroupedFigures(std::span<const IntervalLine> data_lines);

/// Entry 8 of the main menu.
void RunIntrvl(System& sys);

}  // namespace korvale
