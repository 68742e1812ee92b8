#pragma once
// CHISQ1: Pearson's chi square test of independence on a contingency table
// of observed frequencies typed cell by cell (at most ten by ten).

#include <array>

#include "shell/numbers.h"
#include "shell/system.h"

namespace korvale {

/// The most rows, and the most columns, a typed table can have.
constexpr int kMaxTableSide = 10;

/// Observed frequencies as typed: cell (i, j) for i = 1..rows, j = 1..columns.
struct ContingencyTable {
  int rows = 0;     ///< 0..kMaxTableSide
  int columns = 0;  ///< 0..kMaxTableSide
  std::array<std::array<Single, kMaxTableSide>, kMaxTableSide> observed{};

  Single& At(int i, int j) { return observed[i - 1][j - 1]; }
  Single At(int i, int j) const { return observed[i - 1][j - 1]; }
};

/// Everything the report shows, carried wide; indices from 1 as in the table.
struct IndependenceTest {
  std::array<Wide, kMaxTableSide> row_totals{};
  std::array<Wide, kMaxTableSide> column_totals{};
  Wide grand_total = 0;
  std::array<std::array<Wide, kMaxTableSide>, kMaxTableSide> expected{};
  std::array<std::array<Wide, kMaxTableSide>, kMaxTableSide> contribution{};
  Wide chi_square = 0;  ///< sum of the contributions
  bool has_yates = false;  ///< a table of exactly two rows and two columns
  Wide yates = 0;       ///< continuity-corrected sum when has_yates

  Wide RowTotal(int i) const { return row_totals[i - 1]; }
  Wide ColumnTotal(int j) const { return column_totals[j - 1]; }
  Wide Expected(int i, int j) const { return expected[i - 1][j - 1]; }
  Wide Contribution(int i, int j) const { return contribution[i - 1][j - 1]; }
};

/// Pearson's chi square of independence (R: chisq.test(x, correct = FALSE);
/// the Yates sum as chisq.test(x) for a 2 x 2 table, except that the term
/// (|O - E| - 0.5)^2 / E is used unchanged when |O - E| is below 0.5).
/// Expected frequency E(i, j) = row total x column total / grand total; a
/// table of one row (or one column) is tested against equal frequencies
/// across its cells: E = row total / columns (or column total / rows).
/// Totals are summed wide in row-major order. Raises 11 when a grand, row
/// or column total of 0 makes E, or the contribution (O - E)^2 / E, divide
/// by zero.
IndependenceTest TestIndependence(const ContingencyTable& table);

/// The program of menu entry 5: the size question, the cell entry, and the
/// report of observed and expected frequencies, contributions and totals.
void RunChisq1(System& sys);

}  // namespace korvale
