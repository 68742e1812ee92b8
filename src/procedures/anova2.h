#pragma once
// ANOVA2: the factorial analysis of variance with two independent factors.
// Every combination of a level of factor A with a level of factor B is a
// cell of its own, a separate sample of scores; the report lists the cell
// figures, the ratio of the largest to the smallest cell standard
// deviation, the level means of each factor and the summary table with the
// F ratios of A, B and their interaction against the within-cells mean
// square.

#include <span>
#include <vector>

#include "procedures/factorial_sums.h"
#include "shell/numbers.h"
#include "shell/system.h"

namespace korvale {

/// Storage of the program: 20 cells of at most 100 scores, at most 10
/// levels for each factor.
constexpr int kAnova2MaxLevels = 10;
constexpr int kAnova2MaxCells = 20;
constexpr int kAnova2MaxCellScores = 100;

/// The scores each of the first `count` samples of the set holds: as many
/// as its size counts, never more than are stored. Views of the set's own
/// scores (a table's are not copied), valid while the set is unchanged.
std::vector<std::span<const Single>> HeldCellScores(const SampleSet& set, int count);

/// The report: the cell table with the homogeneity ratio, the level tables
/// and the total row, the summary table, each page ended by the print
/// pause.
void PrintFactorialReport(System& sys, const FactorialAnalysis& analysis);

/// Entry 13 of the main menu.
void RunAnova2(System& sys);

}  // namespace korvale
