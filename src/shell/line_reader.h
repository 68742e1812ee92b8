#pragma once
// Text files read line by line or field by field: lines end in CR, LF or
// CR LF, and the data end at the first Ctrl-Z.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/numbers.h"

namespace korvale {

/// The longest field ReadField keeps whole, far beyond any number.
constexpr size_t kLongestField = 1024;

/// Reads a text file line by line, streaming: memory does not grow with the
/// number of lines, nor with their length when they are read in pieces,
/// capped or field by field. A line ends at CR, LF or CR LF; the data end at
/// the physical end or the first Ctrl-Z; a last line without a line end is
/// still a line. Reads through its own buffer, so a long file costs about
/// what copying it does.
class LineReader {
 public:
  /// Opens the file; raises 53 when it cannot be opened or is not a plain
  /// file (a folder, a pipe, a device), 70 when it is protected.
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// The next line, its first `most` characters kept in `line` and the rest
  /// consumed unseen (no line of a file is held whole); false at the end of
  /// the data.
  bool ReadLine(std::string& line, size_t most);
  /// The next line cut to its first `most` characters; raises 62 at the end.
  std::string ReadRequiredLine(size_t most);
  /// The next number from the fields of the file (see ReadField), each
  /// field read as far as it is a number (12ABC is 12, ABC is 0); raises 62
  /// when the data end first.
  Single ReadNumber();
  /// The next field: fields are separated by blanks, tabs, commas and line
  /// ends. Its first `most` characters go to `field`, the rest is consumed;
  /// the field's whole length, or nothing when the data end first. A line
  /// read after a field starts on the next line, as a field's line is
  /// taken to be consumed.
  std::optional<uint64_t> ReadField(std::string& field, size_t most = kLongestField);

  /// Whether the data have ended (no line is left to read; after a field,
  /// no field is left on its line and no line after it).
  bool AtEnd();
  /// Consumes the next line without holding it: `piece(std::string_view,
  /// bool last)` is called with its characters in order, in one or more
  /// pieces (its line end not included); `last` marks the line's last
  /// piece, whose characters stay readable until the next call of this
  /// reader. The length of the line without its line end, or nothing at the
  /// end of the data. Memory stays the buffer's however long the line is.
  template <typename Piece>
  std::optional<uint64_t> ReadLinePieces(Piece&& piece);
  /// Hands each line that lies whole in the buffer to `line(std::string_view)`
  /// (its line end not included), straight from the buffer, and stops before
  /// the first line that may go on past it (or after `most` lines), never
  /// reading from the file: the number of lines handed. For long runs of
  /// short lines, which then cost no call per line; the other reads take up
  /// where it stops. What a handed line may be read for, and how long, is
  /// the buffer's contract below.
  template <typename Line>
  uint64_t ReadBufferedLines(Line&& line, uint64_t most = UINT64_MAX);
  /// The buffer's contract with those who read lines where they lie (the
  /// questionnaire reader's ReadBufferedRecords, and through it COLTAB's
  /// BlockTally::AddInPlace), written here once:
  ///
  ///  - A line handed by ReadBufferedLines lies in the buffer: it is valid
  ///    until the next call of this reader, any call, which may refill the
  ///    buffer over it. Whoever keeps a pointer into it (a block of records
  ///    counted in place) must be done with it before reading on.
  ///  - Its last byte may be followed by up to kReadSlack bytes that may be
  ///    read, never written: they are the line end and the lines after it,
  ///    or past the data the buffer's slack, zeroed once when the buffer is
  ///    made (so a read there is defined, its values meaningless). They are
  ///    not the line's, and not always the file's: only the line's own
  ///    bytes may decide anything. So a caller may read whole chunks of 16
  ///    or 32 bytes from any place in a line.
  ///  - The buffer is aligned to 64 bytes; a line within it is not.
  static constexpr size_t kReadSlack = 64;
  /// How much of the file one read brings into the buffer: few enough
  /// reads that their cost per call is small beside the copying, and a
  /// buffer that stays in a processor's second-level cache (1 MiB and more
  /// does not) while its lines are marked and then counted.
  static constexpr size_t kBufferSize = 256 * 1024;

 private:
  /// The read buffer is aligned for the kernel's copy into it.
  struct AlignedDelete {
    void operator()(char* p) const;
  };
  /// Refills the buffer and marks its line ends; false when the data have
  /// ended.
  bool Fill();
  /// Skips what a line begun by ReadField has left, and the LF of a CR LF
  /// line end; false at the end of the data.
  bool StartLine();
  /// The offset in the buffer of the first line end at or after `from` (at
  /// most end_), or end_: a CR, or an LF that does not follow a CR.
  size_t NextLineEnd(size_t from) const;
  FILE* file_ = nullptr;
  bool ended_ = false;    // the physical end or a Ctrl-Z has been reached
  std::unique_ptr<char[], AlignedDelete> buffer_;
  // One bit for each byte of the buffer that ends a line (byte i is bit
  // i % 64 of word i / 64): every CR, and every LF but the one of a CR LF.
  // Marked once a fill, with the search for a Ctrl-Z in the same pass, so
  // that the lines of a buffer are found one bit after another, not by a
  // search through their characters that each waits for the line before.
  std::unique_ptr<uint64_t[]> line_ends_;
  size_t begin_ = 0;      // unread bytes are buffer_[begin_, end_)
  size_t end_ = 0;
  bool after_cr_ = false;  // the last line ended at a CR: an LF next is part of it
  bool in_field_line_ = false;  // ReadField stopped inside a line
};

inline size_t LineReader::NextLineEnd(size_t from) const {
  size_t word = from / 64;
  uint64_t marks = line_ends_[word] & (~uint64_t{0} << (from % 64));
  while (marks == 0) {
    if (++word * 64 >= end_) return end_;
    marks = line_ends_[word];
  }
  const size_t at = word * 64 + static_cast<size_t>(std::countr_zero(marks));
  return at < end_ ? at : end_;
}

template <typename Piece>
std::optional<uint64_t> LineReader::ReadLinePieces(Piece&& piece) {
  if (!StartLine()) return std::nullopt;
  uint64_t length = 0;
  for (;;) {
    const char* from = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const size_t n = NextLineEnd(begin_) - begin_;
    const bool ends = n < available;
    if (ends) after_cr_ = from[n] == '\r';
    begin_ += ends ? n + 1 : n;
    // Without a line end in the buffer the line may go on in the next one;
    // a piece that turns out to be the last is followed by an empty one.
    if (n > 0 || ends) piece(std::string_view(from, n), ends);
    length += n;
    if (ends) break;
    if (!Fill()) {
      piece(std::string_view(), true);
      break;
    }
  }
  return length;
}

template <typename Line>
uint64_t LineReader::ReadBufferedLines(Line&& line, uint64_t most) {
  if (in_field_line_) return 0;
  if (after_cr_) {
    if (begin_ == end_) return 0;  // whether an LF follows is not known yet
    if (buffer_[begin_] == '\n') ++begin_;
    after_cr_ = false;
  }
  // The marks are walked bit by bit: where a line ends does not wait for
  // where the line before it ended.
  const char* const text = buffer_.get();
  const size_t end = end_;
  size_t start = begin_;
  size_t word = start / 64;
  uint64_t marks = line_ends_[word] & (~uint64_t{0} << (start % 64));
  uint64_t count = 0;
  while (count < most) {
    while (marks == 0 && (word + 1) * 64 < end) marks = line_ends_[++word];
    const size_t at = word * 64 + static_cast<size_t>(std::countr_zero(marks));
    if (marks == 0 || at >= end) break;
    marks &= marks - 1;
    line(std::string_view(text + start, at - start));
    ++count;
    // The LF of a CR LF is no line end of its own, and is not marked. The
    // next line's start is worked out without a branch, so that it does
    // not wait on the bytes of this one (the byte after the buffer's data
    // is the slack's, read and never believed).
    start = at + 1 + ((text[at] == '\r') & (at + 1 < end) & (text[at + 1] == '\n'));
  }
  // A CR that ends the buffer may be the CR of a CR LF whose LF the next
  // fill brings. (Only a line handed here can have ended there: a CR the
  // reader took before set after_cr_ itself.)
  if (count > 0 && start == end && text[end - 1] == '\r') after_cr_ = true;
  begin_ = start;
  return count;
}

}  // namespace korvale
