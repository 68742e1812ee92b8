#pragma once
// The questionnaire data file: one record per line, one character position
// per questionnaire item, the codes being the digits. The builder writes it;
// the tabulation programs stream through it, however many and however long
// its lines are.

#include <cstdint>
#include <utility>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/atomic_file_writer.h"
#include "shell/line_reader.h"

namespace korvale {

/// A record in memory as the file builder keeps it.
struct QuestionnaireRecord {
  std::string text;      ///< Text: the characters of the record
  bool deleted = false;  ///< Deleted: marked for leaving out of the file
};

/// The most positions a record of the builder has; a reader keeps these by
/// default.
constexpr int64_t kRecordPositions = 240;

/// A run of positions of a record, from 1: first .. first + count - 1.
struct PositionRange {
  int64_t first = 1;
  int64_t count = kRecordPositions;
};

/// What a position holds when it lies beyond the end of its line.
constexpr int kNoCharacter = -1;

/// Reads the records of a questionnaire data file one at a time. A record is
/// its line taken whole (blanks, commas and quotes are characters of it),
/// without its line end (CR LF, LF or CR); the data end at the physical end or the first
/// Ctrl-Z; a last line without a line end is a record; an empty line is a
/// record of length 0. Only the positions asked for are kept, so memory does
/// not grow with the number or the length of the lines (a line of a megabyte
/// is consumed whole and costs no more than its kept positions).
class QuestionnaireReader {
 public:
  /// Opens the file named as the user typed it (a leading drive letter maps
  /// to the current directory; letter case finds an existing file). Raises
  /// 64 for a name that cannot be a file name, 53 for a missing file.
  explicit QuestionnaireReader(std::string_view typed_name);

  /// The positions kept of every record read from now on; positions outside
  /// these ranges are consumed and dropped. The ranges' counts are the
  /// caller's bound on memory. By default positions 1 to 240 are kept.
  void KeepPositions(std::initializer_list<PositionRange> ranges);

  /// Whether the data have ended: tested before every read.
  bool AtEnd() { return reader_.AtEnd(); }
  /// Reads the next record; false at the end of the data.
  bool ReadRecord();
  /// Reads the next record into a builder's record: its text is the kept
  /// characters from position 1 (positions 1 to 240 by default); unmarked.
  /// False at the end of the data.
  bool ReadRecord(QuestionnaireRecord& record);

  /// Hands the records that lie whole in the reader's buffer, at most
  /// `most` of them, with no call per record: `record(std::string_view)`
  /// gets each whole line, valid during the call only and readable past its
  /// end as LineReader's buffer contract says (see LineReader::kReadSlack);
  /// KeptIn cuts a range from it. The number of records handed; 0 when the next record must be read
  /// with ReadRecord (it may go on past the buffer, or the data have ended).
  /// Afterwards the record last read is undefined until the next ReadRecord.
  template <typename Record>
  uint64_t ReadBufferedRecords(Record&& record, uint64_t most = UINT64_MAX);
  /// The characters of a range that a record's line has, as Kept gives
  /// them for a record read with ReadRecord.
  static std::string_view KeptIn(std::string_view line, PositionRange range) {
    if (range.first < 1 || range.count <= 0 || line.size() < static_cast<uint64_t>(range.first)) {
      return {};
    }
    return line.substr(static_cast<size_t>(range.first - 1), static_cast<size_t>(range.count));
  }

  /// The length of the record last read (its whole line, not only what is
  /// kept).
  uint64_t length() const { return length_; }
  /// The character (0..255) at a position of the record last read, or
  /// kNoCharacter when the position lies beyond the end of the line (or
  /// below 1, or outside the kept positions).
  int CharacterAt(int64_t position) const;
  /// The kept characters of range `index` (as given to KeepPositions) that
  /// the record last read has: shorter than the range when the line ends
  /// inside it, empty when it ends before it. Valid until the next read or
  /// end test.
  std::string_view Kept(size_t index = 0) const;

 private:
  struct Window {
    PositionRange range;
    std::string chars;  // room for range.count characters
    // The kept characters of the record last read: in the reader's buffer
    // when they came in the line's last piece, otherwise copied to chars.
    const char* view = nullptr;
    bool copied = false;
  };
  void TakePiece(std::string_view piece, bool last);

  LineReader reader_;
  std::vector<Window> windows_;
  uint64_t length_ = 0;
  uint64_t offset_ = 0;  // where the next piece of the line being read begins
};

/// Writes the records not marked deleted, in order, each as its first
/// `record_length` characters followed by CR LF, to the file named as typed
/// (replacing it only once the whole file is written). The number of records
/// written. Raises 54 for an empty name, 64 for a name that cannot be a file,
/// 61 when the disk is full (the old file then stays as it was).
int WriteQuestionnaireFile(std::string_view typed_name,
                           const std::vector<QuestionnaireRecord>& records,
                           size_t record_length, FileSystem& files);

template <typename Record>
uint64_t QuestionnaireReader::ReadBufferedRecords(Record&& record, uint64_t most) {
  length_ = 0;  // no record is "last read" for CharacterAt and Kept
  return reader_.ReadBufferedLines(std::forward<Record>(record), most);
}

}  // namespace korvale
