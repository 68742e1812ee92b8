#include "procedures/score_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace korvale {
namespace {

// The score at each index asked, against a sort of a copy, where the
// counts of the upper halves of the keys could mislead: ties, both signs,
// a -0 beside a 0, infinities, scores that share their upper half and
// differ in the lower, and one or two scores. The scores stay as they were.
TEST(ScoreOrder, NthSmallestIsTheScoreASortPutsThere) {
  std::mt19937 random(34);
  std::uniform_int_distribution<int> tenths(-500, 500);
  std::uniform_int_distribution<uint32_t> low(0, 0xFFFF);
  for (size_t n : {size_t{1}, size_t{2}, size_t{5}, size_t{100'001}}) {
    std::vector<Single> scores(n);
    for (size_t i = 0; i < n; ++i) {
      // Every third score lies in one upper half: 1.0f and what follows it.
      scores[i] = i % 3 == 0 ? std::bit_cast<Single>(0x3F80'0000u | low(random))
                             : static_cast<Single>(tenths(random)) / 10;
    }
    if (n > 10) {
      scores[n / 2] = -0.0f;
      scores[n / 3] = 0.0f;
      scores[n / 4] = std::numeric_limits<Single>::infinity();
      scores[n / 5] = -std::numeric_limits<Single>::infinity();
    }
    const std::vector<Single> before = scores;
    std::vector<Single> sorted = scores;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k : {size_t{0}, n / 3, n / 2, (n - 1) / 2, n - 1}) {
      EXPECT_EQ(NthSmallest(scores, k), sorted[k]) << n << " at " << k;
    }
    EXPECT_EQ(scores, before);
  }
}

}  // namespace
}  // namespace korvale
