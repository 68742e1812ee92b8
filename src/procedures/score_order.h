#pragma once
// The order of a table's scores: sorts by the bytes of keys that order as
// the scores do, in place, for samples of millions (a comparison sort
// spends most of a large table's run, and a sort by a copy doubles its
// memory).

#include <cstdint>
#include <span>
#include <vector>

#include "shell/numbers.h"

namespace korvale {

/// The key whose ascending order is the scores' ascending order: every
/// score but -0 and NaN has its own, and -0 lies just below 0.
uint32_t AscendingKey(Single x);
/// The score of a key.
Single ScoreOfKey(uint32_t key);

/// Puts the scores into descending order in place. Equal scores are
/// indistinguishable: the order is that of std::sort with std::greater.
void SortDescending(std::span<Single> scores);

/// Puts the scores into ascending order of their keys (AscendingKey) in
/// place, and gives the position each held before: four bytes a score.
std::vector<uint32_t> SortAscendingWithPositions(std::span<Single> scores);

/// Puts values[i] back at positions[i] for every i, in place: the order of
/// the scores before SortAscendingWithPositions, of them or of figures in
/// their places. The positions are spent.
void ReturnToPositions(std::span<Single> values, std::span<uint32_t> positions);

/// The score a sort into ascending order would put at index k (below
/// scores.size()), found without a copy: a -0 and a 0 may stand for each
/// other, as they compare equal.
Single NthSmallest(std::span<const Single> scores, size_t k);

}  // namespace korvale
