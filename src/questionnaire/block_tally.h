#pragma once
// Counting the codes of questionnaire records a block of records at a time:
// the tally of COLTAB, whose positions lie side by side.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace korvale {

constexpr int kCodes = 10;  ///< columns 0..9 of a tally
constexpr int kOther = 10;  ///< column 10: anything that is not a digit

/// Counts of one position: codes 0..9 and OTHER. Whole numbers, so they stay
/// exact however many records a file has.
using Counts = std::array<uint64_t, kCodes + 1>;

/// The tally column of every byte: its digit value, or OTHER.
constexpr std::array<uint8_t, 256> MakeColumns() {
  std::array<uint8_t, 256> columns{};
  for (int b = 0; b < 256; ++b) {
    columns[b] = b >= '0' && b <= '9' ? static_cast<uint8_t>(b - '0') : kOther;
  }
  return columns;
}
inline constexpr std::array<uint8_t, 256> kColumnOf = MakeColumns();

/// The records of a tabulation whose positions lie side by side, counted a
/// block at a time with byte counters, which cannot overflow in a block of
/// 255 records: a full block is counted position by position, sixteen or
/// thirty-two positions at once. A record whose kept characters cover every
/// position is counted where it lies (in the reader's buffer, until the
/// next flush); a shorter one is copied into a row of the block's own,
/// padded with blanks (a position beyond the end of a short record counts
/// as OTHER, as a blank does). The tally loop then costs a few instructions
/// per record, not a dependent increment per position.
class BlockTally {
 public:
  /// How many positions one step of the counting takes: 32 where the
  /// processor has AVX2, else 16 (SSE2), else one at a time. Tests choose.
  enum class Lanes { kBest, k32, k16, k1 };

  /// The widest counting this processor has.
  static Lanes BestLanes();

  explicit BlockTally(size_t positions, Lanes lanes = Lanes::kBest)
      : positions_(positions),
        lanes_(lanes == Lanes::kBest ? BestLanes() : lanes),
        width_((positions + kRowAlign - 1) / kRowAlign * kRowAlign),
        storage_(width_ * kBlockRecords + kRowAlign) {}

  /// Adds a record from its kept characters where they lie: `positions` of
  /// them, and up to kReadsPastKept bytes after them readable (their values
  /// are never counted), as a line in LineReader's buffer is (the contract
  /// is at LineReader::kReadSlack). They must stay until the next Flush.
  void AddInPlace(const char* kept) {
    rows_[records_] = kept;
    if (++records_ == kBlockRecords) Flush();
  }
  /// How many bytes past a record's kept characters the counting reads: the
  /// rest of its last 32-byte chunk.
  static constexpr size_t kReadsPastKept = 31;
  /// Adds a copy of a record's kept characters (at most `positions`).
  void AddCopy(std::string_view kept) {
    char* row = StorageRow(records_);
    if (!kept.empty()) std::memcpy(row, kept.data(), kept.size());  // an empty record has no data
    std::memset(row + kept.size(), ' ', width_ - kept.size());
    rows_[records_] = row;
    if (++records_ == kBlockRecords) Flush();
  }
  /// Copies the records of the block that lie where they were added into
  /// the block's own rows, so that what holds them (the reader's buffer)
  /// may be refilled before the block is full: cheaper than counting a
  /// part-filled block at every refill.
  void CopyRowsInPlace();
  /// Counts the records of the block and empties it.
  void Flush();
  /// Adds every record counted to the tally, one row per position.
  void AddTo(Counts* tally);

 private:
  static constexpr size_t kLanes = 16;
  static constexpr size_t kRowAlign = kReadsPastKept + 1;  // rows hold whole 32-byte chunks
  static constexpr size_t kBlockRecords = 255;

  char* StorageRow(size_t r) { return storage_.data() + r * width_; }
  using LaneCounts16 = std::array<std::array<uint8_t, kLanes>, kCodes>;
  using LaneCounts32 = std::array<std::array<uint8_t, 2 * kLanes>, kCodes>;

  /// The byte counters of each code for 16 positions from lane_start, over
  /// the records of the block: with SSE2, or one position at a time.
  void CountLanes16(size_t lane_start, LaneCounts16& counts);
  void CountLanes1(size_t lane_start, LaneCounts16& counts);
#if defined(__x86_64__)
  /// The same for 32 positions at once, where the processor has AVX2.
  __attribute__((target("avx2"))) void CountLanes32(size_t lane_start, LaneCounts32& counts);
#endif
  template <size_t StepLanes>
  void AddCounts(size_t lane_start,
                 const std::array<std::array<uint8_t, StepLanes>, kCodes>& counts);

  size_t positions_;
  Lanes lanes_;
  size_t width_;
  std::vector<char> storage_;
  // The counts of the blocks flushed, code by code (code k of position p at
  // k * width_ + p), so that a flush adds whole runs of positions at once.
  std::vector<uint64_t> totals_ = std::vector<uint64_t>(kCodes * width_, 0);
  uint64_t flushed_ = 0;  // records counted in the totals
  std::array<const char*, kBlockRecords> rows_{};
  size_t records_ = 0;
};

}  // namespace korvale
