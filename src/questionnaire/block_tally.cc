#include "questionnaire/block_tally.h"

#include <algorithm>
#include <cstring>

#include "shell/processor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korvale {

BlockTally::Lanes BlockTally::BestLanes() {
#if defined(__x86_64__)
  if (HaveAvx2()) return Lanes::k32;
#endif
#if defined(__SSE2__)
  return Lanes::k16;
#else
  return Lanes::k1;
#endif
}

void BlockTally::CountLanes1(size_t lane_start, LaneCounts16& counts) {
  for (auto& c : counts) c.fill(0);
  for (size_t r = 0; r < records_; ++r) {
    const char* lanes = rows_[r] + lane_start;
    for (size_t i = 0; i < kLanes; ++i) {
      const uint8_t column = kColumnOf[static_cast<unsigned char>(lanes[i])];
      // Column 10 (OTHER) fails this test and has no counter row, so the index stays within the
      // array.
      if (column < kCodes) ++counts[column][i];
    }
  }
}

void BlockTally::CountLanes16(size_t lane_start, LaneCounts16& counts) {
#if defined(__SSE2__)
  // Five codes at a time, each counter a variable of its own, so that the
  // counters and the codes compared with stay in registers; the block is
  // small enough to be read twice.
  for (int first = 0; first < kCodes; first += 5) {
    const __m128i c0 = _mm_set1_epi8(static_cast<char>('0' + first));
    const __m128i c1 = _mm_set1_epi8(static_cast<char>('1' + first));
    const __m128i c2 = _mm_set1_epi8(static_cast<char>('2' + first));
    const __m128i c3 = _mm_set1_epi8(static_cast<char>('3' + first));
    const __m128i c4 = _mm_set1_epi8(static_cast<char>('4' + first));
    __m128i a0 = _mm_setzero_si128(), a1 = a0, a2 = a0, a3 = a0, a4 = a0;
    for (size_t r = 0; r < records_; ++r) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows_[r] + lane_start));
      // An equal lane is all ones, -1: subtracting it counts one.
      a0 = _mm_sub_epi8(a0, _mm_cmpeq_epi8(v, c0));
      a1 = _mm_sub_epi8(a1, _mm_cmpeq_epi8(v, c1));
      a2 = _mm_sub_epi8(a2, _mm_cmpeq_epi8(v, c2));
      a3 = _mm_sub_epi8(a3, _mm_cmpeq_epi8(v, c3));
      a4 = _mm_sub_epi8(a4, _mm_cmpeq_epi8(v, c4));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts[first + 0].data()), a0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts[first + 1].data()), a1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts[first + 2].data()), a2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts[first + 3].data()), a3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts[first + 4].data()), a4);
  }
#else
  CountLanes1(lane_start, counts);
#endif
}

#if defined(__x86_64__)
void BlockTally::CountLanes32(size_t lane_start, LaneCounts32& counts) {
  for (int first = 0; first < kCodes; first += 5) {
    const __m256i c0 = _mm256_set1_epi8(static_cast<char>('0' + first));
    const __m256i c1 = _mm256_set1_epi8(static_cast<char>('1' + first));
    const __m256i c2 = _mm256_set1_epi8(static_cast<char>('2' + first));
    const __m256i c3 = _mm256_set1_epi8(static_cast<char>('3' + first));
    const __m256i c4 = _mm256_set1_epi8(static_cast<char>('4' + first));
    __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0, a4 = a0;
    // Two records a turn: a loop of one record's 14 instructions ran up to
    // a fifth slower where the program's layout put it across the
    // processor's fetch boundaries; two records a turn run as fast
    // wherever the loop lies.
#pragma GCC unroll 2
    for (size_t r = 0; r < records_; ++r) {
      const __m256i v =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows_[r] + lane_start));
      a0 = _mm256_sub_epi8(a0, _mm256_cmpeq_epi8(v, c0));
      a1 = _mm256_sub_epi8(a1, _mm256_cmpeq_epi8(v, c1));
      a2 = _mm256_sub_epi8(a2, _mm256_cmpeq_epi8(v, c2));
      a3 = _mm256_sub_epi8(a3, _mm256_cmpeq_epi8(v, c3));
      a4 = _mm256_sub_epi8(a4, _mm256_cmpeq_epi8(v, c4));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts[first + 0].data()), a0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts[first + 1].data()), a1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts[first + 2].data()), a2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts[first + 3].data()), a3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts[first + 4].data()), a4);
  }
}
#endif

// Adds the byte counters of a whole step of `StepLanes` positions from
// lane_start to the totals, lanes past the last position too: the totals
// have room for them (a row of width_), and their counts are never read. A
// fixed number of lanes is added a vector at a time.
template <size_t StepLanes>
void BlockTally::AddCounts(size_t lane_start,
                           const std::array<std::array<uint8_t, StepLanes>, kCodes>& counts) {
  for (int k = 0; k < kCodes; ++k) {
    uint64_t* total = totals_.data() + k * width_ + lane_start;
    for (size_t i = 0; i < StepLanes; ++i) total[i] += counts[k][i];
  }
}

// A record's row is copied whole, its chunks' bytes past the kept
// characters too: they may be read (kReadsPastKept), and their counts are
// never read.
void BlockTally::CopyRowsInPlace() {
  for (size_t r = 0; r < records_; ++r) {
    char* row = StorageRow(r);
    if (rows_[r] != row) {
      std::memcpy(row, rows_[r], width_);
      rows_[r] = row;
    }
  }
}

void BlockTally::Flush() {
  if (records_ == 0) return;
#if defined(__x86_64__)
  if (lanes_ == Lanes::k32) {
    LaneCounts32 counts;
    for (size_t lane_start = 0; lane_start < positions_; lane_start += 2 * kLanes) {
      CountLanes32(lane_start, counts);
      AddCounts(lane_start, counts);
    }
    flushed_ += records_;
    records_ = 0;
    return;
  }
#endif
  LaneCounts16 counts;
  for (size_t lane_start = 0; lane_start < positions_; lane_start += kLanes) {
    if (lanes_ == Lanes::k1) {
      CountLanes1(lane_start, counts);
    } else {
      CountLanes16(lane_start, counts);
    }
    AddCounts(lane_start, counts);
  }
  flushed_ += records_;
  records_ = 0;
}

// A record holds a code at a position or counts as OTHER there, so OTHER is
// what the codes leave.
void BlockTally::AddTo(Counts* tally) {
  // Brings in a last block that is not full.
  Flush();
  for (size_t p = 0; p < positions_; ++p) {
    uint64_t coded = 0;
    for (int k = 0; k < kCodes; ++k) {
      const uint64_t n = totals_[k * width_ + p];
      tally[p][k] += n;
      coded += n;
    }
    // After blocks of 255 and 45 records flushed_ is 300; if the ten codes sum to 290 here, OTHER
    // gains 10.
    tally[p][kOther] += flushed_ - coded;
  }
}

}  // namespace korvale
