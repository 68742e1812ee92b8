#pragma once
// TTESTR: the t-test for correlated means. Two measurements of the same
// cases (a first and a second time); the report gives mean, standard
// deviation and standard error of either time and of the differences, and
// the t value of the mean difference.

#include <optional>
#include <span>

#include "shell/system.h"

namespace korvale {

/// Mean, standard deviation (divisor n - 1) and standard error of one series.
struct SeriesFigures {
  Single mean = 0;
  Single std_dev = 0;
  Single std_error = 0;
};

/// The figures of the report, kept as printed.
struct PairedTTest {
  SeriesFigures first;       ///< time 1
  SeriesFigures second;      ///< time 2
  SeriesFigures difference;  ///< time 2 minus time 1, case by case
  Single t = 0;              ///< 0 when the differences do not vary
  /// The wide figures the probability and effect size start from: t with
  /// n - 1 degrees of freedom (none when the differences do not vary), and
  /// the mean and standard deviation of the differences.
  std::optional<Wide> wide_t;
  Wide df = 0;
  Wide difference_mean = 0;
  Wide difference_std_dev = 0;
  Wide difference_std_error = 0;  ///< of the mean difference, for its interval
};

/// The paired t-test of the cases first[i], second[i] (spans of equal
/// length), with `n` the number of pairs (the program gives the pairs it
/// holds; it is the divisor of every mean and variance). Sums and every step are carried
/// wide, about the first pair when n is whole; t = mean difference /
/// standard error of the differences, the statistic of R's t.test(second,
/// first, paired = TRUE), and 0 when that standard error is 0. Raises 11
/// for n of 0 or 1, 6 for a figure out of single range.
PairedTTest ComputePairedTTest(std::span<const Single> first,
                               std::span<const Single> second, Single n);

/// The report page: clear, DataTitle, the table, the print pause.
void PrintPairedTTestReport(System& sys, const PairedTTest& figures);

/// Entry 15 of the main menu.
void RunTtestr(System& sys);

}  // namespace korvale
