#include "questionnaire/block_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvale {
namespace {

// Every width of counting gives the counts of the records character by
// character: records counted in place and copied, short and empty ones,
// more of them than a block holds, for tabulations of several widths. Every
// 100 records the rows counted in place are copied away and their slots
// written over, as a refill of the reader's buffer writes over its lines.
TEST(BlockTally, EveryWidthOfCountingGivesTheExactCounts) {
  std::vector<BlockTally::Lanes> widths = {BlockTally::Lanes::k1, BlockTally::Lanes::k16};
  if (BlockTally::BestLanes() == BlockTally::Lanes::k32) widths.push_back(BlockTally::Lanes::k32);
  const std::string alphabet = "0123456789/: A\x80\xff";
  for (size_t positions : {1u, 15u, 16u, 17u, 33u, 120u}) {
    uint32_t seed = 99;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    // Each record in its own slot with room after it, as the reader's
    // buffer has after a line.
    std::vector<std::string> records(700);
    for (std::string& r : records) {
      size_t length = next() % (positions + 3);
      for (size_t i = 0; i < length; ++i) r += alphabet[next() % alphabet.size()];
    }
    std::vector<Counts> expected(positions, Counts{});
    for (const std::string& r : records) {
      for (size_t p = 0; p < positions; ++p) {
        ++expected[p][p < r.size() ? kColumnOf[static_cast<unsigned char>(r[p])] : kOther];
      }
    }
    for (BlockTally::Lanes lanes : widths) {
      std::vector<std::string> slots;
      for (const std::string& r : records) slots.push_back(r + std::string(64, '7'));
      BlockTally block(positions, lanes);
      for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].size() >= positions) {
          block.AddInPlace(slots[i].data());
        } else {
          block.AddCopy(records[i]);
        }
        if (i % 100 == 99) {
          block.CopyRowsInPlace();
          for (size_t j = 0; j <= i; ++j) slots[j].assign(slots[j].size(), '3');
        }
      }
      std::vector<Counts> tally(positions, Counts{});
      block.AddTo(tally.data());
      EXPECT_EQ(tally, expected) << positions << " positions, lanes " << static_cast<int>(lanes);
    }
  }
}

}  // namespace
}  // namespace korvale
