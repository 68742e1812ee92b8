#include "procedures/score_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>

namespace korvale {
namespace {

/// Buckets of fewer items than this are sorted by comparison.
constexpr size_t kFewItems = 64;

// The items of a sort held in one array and moved in place.
template <typename Item>
struct OneArray {
  std::span<Item> items;
  size_t size() const { return items.size(); }
  Item Get(size_t i) const { return items[i]; }
  void Set(size_t i, Item x) const { items[i] = x; }
  OneArray Sub(size_t first, size_t count) const { return {items.subspan(first, count)}; }
};

// Scores and the positions they came from, in two arrays moved together:
// four bytes a score beside the scores themselves, where an array of
// pairs would be a copy of them.
struct ScoresAndPositions {
  struct Item {
    Single score;
    uint32_t position;
  };
  std::span<Single> scores;
  std::span<uint32_t> positions;
  size_t size() const { return scores.size(); }
  Item Get(size_t i) const { return {scores[i], positions[i]}; }
  void Set(size_t i, Item x) const {
    scores[i] = x.score;
    positions[i] = x.position;
  }
  ScoresAndPositions Sub(size_t first, size_t count) const {
    return {scores.subspan(first, count), positions.subspan(first, count)};
  }
};

// A few items sorted by comparison of their keys: one array by std::sort,
// two moved together by insertion.
template <typename Item, typename KeyOf>
void SortFew(OneArray<Item> few, KeyOf key) {
  std::sort(few.items.begin(), few.items.end(), [&](Item a, Item b) { return key(a) < key(b); });
}
template <typename KeyOf>
void SortFew(ScoresAndPositions few, KeyOf key) {
  for (size_t i = 1; i < few.size(); ++i) {
    const ScoresAndPositions::Item x = few.Get(i);
    size_t at = i;
    for (; at > 0 && key(x) < key(few.Get(at - 1)); --at) few.Set(at, few.Get(at - 1));
    few.Set(at, x);
  }
}

// Gathers the items of each value of the key's byte at `shift` into its
// bucket, in place, by cycles of moves (no second copy); gives the end of
// each bucket. Inlined into each level of the sort, as the loop was before
// it served two kinds of items: as a call of its own it slowed the sort of
// a large table by a tenth.
template <typename Items, typename KeyOf>
[[gnu::always_inline]] inline std::array<size_t, 256> GatherByKeyByte(Items items, KeyOf key,
                                                                  int shift) {
  auto bucket = [&](auto x) { return (key(x) >> shift) & 0xFFu; };
  std::array<size_t, 256> end{}, next{};
  for (size_t i = 0; i < items.size(); ++i) ++end[bucket(items.Get(i))];
  size_t start = 0;
  for (size_t b = 0; b < 256; ++b) {
    next[b] = start;
    start += end[b];
    end[b] = start;
  }
  for (size_t b = 0; b < 256; ++b) {
    while (next[b] < end[b]) {
      auto x = items.Get(next[b]);
      for (size_t home = bucket(x); home != b; home = bucket(x)) {
        const size_t to = next[home]++;
        const auto displaced = items.Get(to);
        items.Set(to, x);
        x = displaced;
      }
      items.Set(next[b]++, x);
    }
  }
  return end;
}

// Sorts the items in place by the bytes of their keys from `shift` down:
// each bucket of a byte gathered, then sorted by the next byte, a few items
// by comparison of their keys.
template <typename Items, typename KeyOf>
void SortByKeyBytes(Items items, KeyOf key, int shift) {
  if (items.size() < kFewItems) {
    SortFew(items, key);
    return;
  }
  const std::array<size_t, 256> end = GatherByKeyByte(items, key, shift);
  if (shift == 0) return;
  for (size_t b = 0, first = 0; b < 256; first = end[b], ++b) {
    SortByKeyBytes(items.Sub(first, end[b] - first), key, shift - 8);
  }
}

/// Items put back at their positions through a block of this many at a
/// time: a quarter of a megabyte, within the cache.
constexpr size_t kPlacedAtOnce = size_t{1} << 16;

// Puts each of the items at its position, the positions those of the range
// from `base` in some order. A range within the block is placed through it
// directly; a larger one first gathered by the top byte of the positions
// (each move follows one of 256 runs forward through memory, where carrying
// a value round the permutation's cycles would wait on a fetch from
// anywhere at every step) into buckets that are ranges of their own.
void PlaceInRange(ScoresAndPositions items, size_t base, std::span<Single> block) {
  if (items.size() <= block.size()) {
    for (size_t i = 0; i < items.size(); ++i) block[items.positions[i] - base] = items.scores[i];
    std::copy_n(block.begin(), items.size(), items.scores.begin());
    return;
  }
  int shift = 0;
  while ((items.size() - 1) >> (shift + 8) != 0) shift += 8;
  const std::array<size_t, 256> end = GatherByKeyByte(
      items, [base](ScoresAndPositions::Item x) { return x.position - base; }, shift);
  for (size_t b = 0, first = 0; b < 256; first = end[b], ++b) {
    PlaceInRange(items.Sub(first, end[b] - first), base + first, block);
  }
}

}  // namespace

uint32_t AscendingKey(Single x) {
  // A negative score's other bits count down as it rises.
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  return (bits & 0x8000'0000u) != 0 ? ~bits : bits | 0x8000'0000u;
}

Single ScoreOfKey(uint32_t key) {
  return std::bit_cast<Single>((key & 0x8000'0000u) != 0 ? key & 0x7FFF'FFFFu : ~key);
}

void SortDescending(std::span<Single> scores) {
  // Scores that compare equal are then the same bits, so the order is the
  // one every correct sort gives, that of the comparison sort before. A -0
  // or a NaN (no number the system reads is either) would be placed by the
  // comparison sort's own steps, which that sort alone repeats.
  const bool distinct_by_value = std::none_of(scores.begin(), scores.end(), [](Single x) {
    return std::isnan(x) || (x == 0 && std::signbit(x));
  });
  if (!distinct_by_value) {
    std::sort(scores.begin(), scores.end(), std::greater<Single>());
    return;
  }
  SortByKeyBytes(OneArray<Single>{scores}, [](Single x) { return ~AscendingKey(x); }, 24);
}

std::vector<uint32_t> SortAscendingWithPositions(std::span<Single> scores) {
  std::vector<uint32_t> positions(scores.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<uint32_t>(i);
  SortByKeyBytes(ScoresAndPositions{scores, positions},
                 [](ScoresAndPositions::Item x) { return AscendingKey(x.score); }, 24);
  return positions;
}

void ReturnToPositions(std::span<Single> values, std::span<uint32_t> positions) {
  std::vector<Single> block(std::min(values.size(), kPlacedAtOnce));
  PlaceInRange(ScoresAndPositions{values, positions}, 0, block);
}

Single NthSmallest(std::span<const Single> scores, size_t k) {
  // The upper half of the k-th key by a count of the upper halves, then
  // its lower half by a count of the lower halves under it: two reads of
  // the scores, which are neither copied nor moved.
  constexpr uint32_t kHalves = 1u << 16;
  std::vector<uint32_t> counts(kHalves);
  for (Single x : scores) ++counts[AscendingKey(x) >> 16];
  uint32_t upper = 0;
  for (; k >= counts[upper]; ++upper) k -= counts[upper];
  std::fill(counts.begin(), counts.end(), 0);
  for (Single x : scores) {
    const uint32_t key = AscendingKey(x);
    if (key >> 16 == upper) ++counts[key & (kHalves - 1)];
  }
  uint32_t lower = 0;
  for (; k >= counts[lower]; ++lower) k -= counts[lower];
  return ScoreOfKey(upper << 16 | lower);
}

}  // namespace korvale
