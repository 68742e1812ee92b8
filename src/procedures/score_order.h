#pragma once
// The order of a table's scores: sorts by the bytes of keys that order as
// the scores do, in place, for samples of millions (a comparison sort
// spends most of a large table's run, and a sort by a copy doubles its
// memory).

#include <cstdint>
#include <span>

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

/// Puts values whose upper 32 bits are a key (AscendingKey) into ascending
/// order of the keys, in place; values of equal keys in no given order.
void SortByUpperKeys(std::span<uint64_t> keyed);

}  // namespace korvale
