#pragma once
// Files as the user names them: a drive letter maps to the current
// directory, letter case finds an existing file, lines end in CR LF when
// written and in CR LF or LF when read, and data end at the first Ctrl-Z.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/system.h"

namespace korvale {

/// The host path of a typed file name: blanks around it dropped, a leading
/// drive letter and colon ("B:") mapped to the current directory, and a name
/// that differs only in letter case from an existing file taken as that
/// file. Raises 64 for an empty name or one that names a directory path
/// component that cannot be a plain file name.
std::string ResolveFileName(std::string_view typed);

/// Reads a text file line by line, streaming: memory does not grow with the
/// number of lines. A line ends at LF (a CR before it is dropped); the data
/// end at the physical end or the first Ctrl-Z; a last line without a line
/// end is still a line. Reads through its own buffer, so a long file costs
/// about what copying it does.
class LineReader {
 public:
  /// Opens the file; raises 53 when it cannot be opened or is not a plain
  /// file (a folder, a pipe, a device).
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// The next line into `line`; false at the end of the data.
  bool ReadLine(std::string& line);
  /// The next line; raises 62 at the end of the data.
  std::string ReadRequiredLine();
  /// The next number from the fields of the file (separated by blanks,
  /// commas or line ends), each field read as far as it is a number (12ABC
  /// is 12, ABC is 0); raises 62 when the data end first.
  Single ReadNumber();

  /// Whether the data have ended (no line is left to read).
  bool AtEnd() { return begin_ == end_ && !Fill(); }
  /// Consumes the next line without holding it: `piece(std::string_view,
  /// bool last)` is called with its characters in order, in one or more
  /// pieces (the LF not included, a CR before it included); `last` marks the
  /// line's last piece, whose characters stay readable until the next call
  /// of this reader. The length of the line without its line end (and
  /// without that CR), or nothing at the end of the data. Memory stays the
  /// buffer's however long the line is.
  template <typename Piece>
  std::optional<uint64_t> ReadLinePieces(Piece&& piece);

 private:
  /// Refills the buffer; false when the data have ended.
  bool Fill();
  FILE* file_ = nullptr;
  bool ended_ = false;    // the physical end or a Ctrl-Z has been reached
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;      // unread bytes are buffer_[begin_, end_)
  size_t end_ = 0;
  std::string pending_;   // the rest of the line being read by ReadNumber
  size_t pending_pos_ = 0;
};

template <typename Piece>
std::optional<uint64_t> LineReader::ReadLinePieces(Piece&& piece) {
  pending_.clear();
  pending_pos_ = 0;
  if (AtEnd()) return std::nullopt;
  uint64_t length = 0;
  char last = '\0';
  for (;;) {
    const char* from = buffer_.get() + begin_;
    size_t available = end_ - begin_;
    const void* lf = std::memchr(from, '\n', available);
    size_t n = lf ? static_cast<size_t>(static_cast<const char*>(lf) - from)
                  : available;
    begin_ += lf ? n + 1 : n;
    // Without a line end in the buffer the line may go on in the next one;
    // a piece that turns out to be the last is followed by an empty one.
    if (n > 0) {
      piece(std::string_view(from, n), lf != nullptr);
      length += n;
      last = from[n - 1];
    } else if (lf) {
      piece(std::string_view(), true);
    }
    if (lf) break;
    if (!Fill()) {
      piece(std::string_view(), true);
      break;
    }
  }
  if (length > 0 && last == '\r') --length;
  return length;
}

/// Writes a file so that it replaces an earlier one only when it has been
/// written whole: the text goes to a temporary file beside it, which is
/// renamed over the old one by Commit. Without Commit (an error on the way)
/// the temporary file is removed and the old file stays as it was.
class AtomicFileWriter {
 public:
  /// Raises 64 when the temporary file cannot be created (a bad folder).
  AtomicFileWriter(const std::string& path, const DiskSeam& seam);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  /// Raises 61 when the disk is full or the write fails.
  void Write(std::string_view text);
  /// Writes the text and CR LF.
  void WriteLine(std::string_view text);
  /// Flushes and renames over the target; raises 61 on failure.
  void Commit();

 private:
  void Abandon();
  std::string path_;
  std::string temp_path_;
  FILE* file_ = nullptr;
  size_t written_ = 0;
  std::optional<size_t> full_after_;
  bool committed_ = false;
};

}  // namespace korvale
