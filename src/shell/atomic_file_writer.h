#pragma once
// Files written whole or not at all: a save replaces the old file only once
// the new one is on the disk.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/file_system.h"

namespace korvale {

/// Writes a file so that it replaces an earlier one only when it has been
/// written whole: the text goes to a temporary file beside the target
/// (created with the first write), which Commit puts in the old one's place
/// and syncs, the folder too, so that the new file is the one a power cut
/// leaves. Without Commit (an error on the way) the temporary file goes and
/// the old file stays as it was. The temporary file has no name until
/// Commit links it in, so that a process killed while writing leaves
/// nothing; where the file system makes no unnamed files, it is made under
/// a short name of its own ("~KV", the process's number and three more
/// characters). A replaced file is named so beside its target only for the
/// rename; a kill in that moment (or while a named file is written) leaves
/// it, and the next Commit into the same folder removes every such file
/// whose process no longer runs.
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
  /// used). The file is made and written through `files`, which must
  /// outlive the writer.
  AtomicFileWriter(const std::string& path, FileSystem& files);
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
  int LinkAsTarget();
  int LinkTemporary();
  void Abandon();
  void Fail(int error_number, int otherwise);
  std::string path_;     // as given: the name in messages
  std::string target_;   // the file replaced, links followed
  std::string folder_;   // target_'s folder, "" for the current one, else ending in '/'
  std::string temp_path_;  // the temporary file's name, once it has one
  FileSystem& files_;
  int fd_ = -1;          // the temporary file, while it is open
  bool unnamed_ = false;  // the temporary file has no name yet
  bool placed_ = false;   // linked in under the target's name: no rename
  bool replaces_ = false;  // target_ exists: its mode and owner are kept
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  bool committed_ = false;
  bool opened_ = false;  // the temporary file was made (or its making failed)
};

}  // namespace korvale
