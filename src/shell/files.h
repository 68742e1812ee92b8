#pragma once
// Files as the user names them: a drive letter maps to the current
// directory, letter case finds an existing file, lines end in CR LF when
// written and in CR, LF or CR LF when read, and data end at the first
// Ctrl-Z.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "shell/system.h"

namespace korvale {

/// The host path of a typed file name: blanks around it dropped, a leading
/// drive letter and colon ("B:") mapped to the current directory, and a name
/// that differs only in letter case from an existing file taken as that
/// file. Raises 64 for an empty name or one that names a directory path
/// component that cannot be a plain file name.
std::string ResolveFileName(std::string_view typed);

/// The system's error number for a failed file call of the host, by its
/// cause: a protected file or folder (or a read-only disk) is 70, a full
/// disk (no room, no free entry, a size limit) 61, a failing device 57, a
/// lack of memory 7, too many open files 67, a target that cannot be
/// replaced where it is (a mount point, another file system's file) 75;
/// any other cause is `otherwise` (what the failing step means when it
/// cannot be done: 53 for a file to read, 64 for a place to write).
int FileErrorCode(int error_number, int otherwise);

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
  /// reading from the file: the number of lines handed. For long runs of short lines, which then cost
  /// no call per line; the other reads take up where it stops.
  template <typename Line>
  uint64_t ReadBufferedLines(Line&& line, uint64_t most = UINT64_MAX);
  /// How many bytes past the end of a line handed by ReadBufferedLines may
  /// be read (they are not the line's, and not always the file's), so that
  /// a caller may read whole chunks of a line where it lies.
  static constexpr size_t kReadSlack = 64;
  /// How much of the file one read brings into the buffer.
  static constexpr size_t kBufferSize = 128 * 1024;

 private:
  /// The read buffer is aligned for the kernel's copy into it.
  struct AlignedDelete {
    void operator()(char* p) const;
  };
  /// Refills the buffer; false when the data have ended.
  bool Fill();
  /// Skips what a line begun by ReadField has left, and the LF of a CR LF
  /// line end; false at the end of the data.
  bool StartLine();
  /// The offset of the first CR or LF in `text[0, n)`, or n.
  static size_t LineEndIn(const char* text, size_t n);
  FILE* file_ = nullptr;
  bool ended_ = false;    // the physical end or a Ctrl-Z has been reached
  std::unique_ptr<char[], AlignedDelete> buffer_;
  size_t begin_ = 0;      // unread bytes are buffer_[begin_, end_)
  size_t end_ = 0;
  bool after_cr_ = false;  // the last line ended at a CR: an LF next is part of it
  bool in_field_line_ = false;  // ReadField stopped inside a line
};

template <typename Piece>
std::optional<uint64_t> LineReader::ReadLinePieces(Piece&& piece) {
  if (!StartLine()) return std::nullopt;
  uint64_t length = 0;
  for (;;) {
    const char* from = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const size_t n = LineEndIn(from, available);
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

/// Writes a file so that it replaces an earlier one only when it has been
/// written whole: the text goes to a temporary file beside the target
/// (created with the first write), which Commit puts in the old one's place
/// and syncs, the folder too, so that the new file is the one a power cut
/// leaves. Without Commit (an error on the way) the temporary file goes and
/// the old file stays as it was. The temporary file has no name until
/// Commit links it in, so that a process killed while writing leaves
/// nothing; where the file system makes no unnamed files, it is made under
/// a short name of its own ("~KV" and six characters).
///
/// The target is what the name leads to: a symbolic link is followed and
/// its target replaced in that file's own folder, the link kept. A replaced
/// file keeps its permission bits (and, where the system allows, its
/// owner); a hard-linked file is split, the other names keeping the old
/// text; when the permission bits cannot be given to the new file, the save
/// is refused (70) rather than leaving it with others. An existing target
/// that is not a plain file (a folder, a pipe, a device), or that the user
/// may not write, is refused.
class AtomicFileWriter {
 public:
  /// Checks the target and its folder. Raises 70 for a target that is
  /// protected or not a plain file, or a folder that cannot be written; 64
  /// for a folder that does not exist (or another name that cannot be
  /// used).
  AtomicFileWriter(const std::string& path, const DiskSeam& seam);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  /// Raises 61 when the disk is full, 70 when the folder is protected after
  /// all, 57 when the device fails, 67 when too many files are open.
  void Write(std::string_view text);
  /// Writes the text and CR LF.
  void WriteLine(std::string_view text);
  /// Flushes and puts the file in the target's place (an empty file when
  /// nothing was written); raises as Write does on failure, and 75 when
  /// the target cannot be replaced where it is (a mount point).
  void Commit();

 private:
  void Open();
  int CreateTemporary(mode_t mode);
  int CreateNamedTemporary(mode_t mode);
  void KeepOwnerAndMode(int fd);
  int LinkTemporary(int fd);
  int RenameIntoPlace();
  void SyncFolder() const;
  void Abandon();
  void Fail(int error_number, int otherwise);
  std::string path_;     // as given: the name in messages
  std::string target_;   // the file replaced, links followed
  std::string folder_;   // target_'s folder, "" for the current one, else ending in '/'
  std::string temp_path_;  // the temporary file's name, once it has one
  FILE* file_ = nullptr;
  DiskSeam seam_;
  bool unnamed_ = false;  // the temporary file has no name yet
  bool replaces_ = false;  // target_ exists: its mode and owner are kept
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  size_t written_ = 0;
  bool committed_ = false;
  bool opened_ = false;  // the temporary file was made (or its making failed)
};

/// Appends the text to the plain file at `path` (creating it) whole or not
/// at all: a write that fails part way is cut back to the file's length
/// before it. The file is locked (flock) from the reading of that length to
/// the cut, so that sessions sharing the file lose only their own failed
/// text. Never waits on a pipe: a pipe, a device or a folder there is
/// refused unopened; a lock held by another for seconds is given up. False
/// when the text could not be appended, its cause then in `why` (when given)
/// in the host's words.
bool AppendWholeToFile(const std::string& path, std::string_view text, const DiskSeam& seam,
                       std::string* why = nullptr);

template <typename Line>
uint64_t LineReader::ReadBufferedLines(Line&& line, uint64_t most) {
  if (in_field_line_) return 0;
  uint64_t count = 0;
  while (count < most) {
    if (after_cr_) {
      if (begin_ == end_) return count;  // whether an LF follows is not known yet
      if (buffer_[begin_] == '\n') ++begin_;
      after_cr_ = false;
    }
    const char* from = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const size_t n = LineEndIn(from, available);
    if (n == available) return count;
    line(std::string_view(from, n));
    after_cr_ = from[n] == '\r';
    begin_ += n + 1;
    ++count;
  }
  return count;
}

}  // namespace korvale
