#pragma once
// SPEARM: Spearman's rank correlation of two rankings of the same cases.
// The user types the ranks (the program ranks nothing typed and corrects
// no ties); a table's columns are scores, which it ranks, ties taking
// their mean rank. The report lists every case with its two ranks, their
// difference and its square, then rho and the t value that tests it
// against zero.

#include <span>
#include <vector>

#include "shell/system.h"

namespace korvale {

/// The figures of the result line, kept as printed.
struct SpearmanFigures {
  Single rho = 0;
  Single t = 0;
  Wide df = 0;  ///< N - 2
};

/// rho = 1 - 6 D / (N^3 - N), D the sum of the squared rank differences of
/// the cases first[i], second[i] (spans of equal length N), and
/// t = rho * sqrt((N - 2) / (1 - rho^2)), carried wide. Raises 11 for N
/// below 2 and for rho of 1 or -1 (identical or reversed rankings), 5 when
/// ranks outside 1..N make rho pass -1.
SpearmanFigures ComputeSpearman(std::span<const Single> first,
                                std::span<const Single> second);

/// The ranks of `scores`, 1 for the lowest, equal scores each taking the
/// mean of the ranks they share (R's rank(), ties.method "average"): 10,
/// 20, 20, 5 rank 2, 3.5, 3.5, 1. Exact for any count a table holds.
std::vector<Single> MeanRanks(std::span<const Single> scores);
/// The same ranks in place of the scores: a table's column of millions
/// ranked without a copy of it.
void RankInPlace(std::span<Single> scores);
/// Whether the scores are their own mean ranks (MeanRanks gives them back
/// unchanged). The scores are sorted for the while and put back as they
/// were, bit for bit.
bool RanksItself(std::span<Single> scores);

/// Entry 10 of the main menu.
void RunSpearm(System& sys);

}  // namespace korvale
