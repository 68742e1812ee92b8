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

// Sorts the items in place by the bytes of their keys from `shift` down:
// the items of each value of the byte gathered into its bucket by cycles of
// swaps (no second copy), then each bucket by the next byte, a few items by
// comparison of their keys.
template <typename Item, typename KeyOf>
void SortByKeyBytes(std::span<Item> items, KeyOf key, int shift) {
  if (items.size() < kFewItems) {
    std::sort(items.begin(), items.end(), [&](Item a, Item b) { return key(a) < key(b); });
    return;
  }
  auto bucket = [&](Item x) { return (key(x) >> shift) & 0xFFu; };
  std::array<size_t, 256> end{}, next{};
  for (Item x : items) ++end[bucket(x)];
  size_t start = 0;
  for (size_t b = 0; b < 256; ++b) {
    next[b] = start;
    start += end[b];
    end[b] = start;
  }
  for (size_t b = 0; b < 256; ++b) {
    while (next[b] < end[b]) {
      Item x = items[next[b]];
      for (size_t home = bucket(x); home != b; home = bucket(x)) std::swap(x, items[next[home]++]);
      items[next[b]++] = x;
    }
  }
  if (shift == 0) return;
  for (size_t b = 0, first = 0; b < 256; first = end[b], ++b) {
    SortByKeyBytes(items.subspan(first, end[b] - first), key, shift - 8);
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
  SortByKeyBytes(scores, [](Single x) { return ~AscendingKey(x); }, 24);
}

void SortByUpperKeys(std::span<uint64_t> keyed) {
  SortByKeyBytes(keyed, [](uint64_t x) { return static_cast<uint32_t>(x >> 32); }, 24);
}

}  // namespace korvale
