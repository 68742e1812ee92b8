#pragma once
// A file system that fails where a test says, as a disk would: full after
// so many bytes of one file, or one step of a save refused with the host's
// error number given for it. Every other call is the host's own.

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/file_system.h"

namespace korvale::test_support {

class FaultingFileSystem : public HostFileSystem {
 public:
  /// A write fails as on a full disk once this many bytes have gone to one
  /// open file; what fits is written.
  std::optional<size_t> full_after_bytes;
  std::optional<int> create_error;  ///< making the temporary file
  std::optional<int> mode_error;    ///< giving it the replaced file's permission bits
  std::optional<int> rename_error;  ///< putting it in the target's place
  std::optional<int> lock_error;    ///< locking the print file
  /// The folder's file system makes no unnamed files: the named temporary is used.
  bool no_unnamed_files = false;
  /// A step of a save at which the process is killed outright (SIGKILL),
  /// as a user's kill or a crash ends it, before the step is taken.
  enum class Step { kLink, kRename, kClose };
  std::optional<Step> killed_before;

  int MakeUnnamedFile(const std::string& folder, mode_t mode, int& fd) override;
  int MakeNamedFile(const std::string& path, mode_t mode, int& fd) override;
  int SetOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode) override;
  int Write(int fd, std::string_view text) override;
  int Link(int fd, const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Close(int fd) override;
  int Lock(int fd) override;

 private:
  void KillBefore(Step step) const;
  std::map<int, size_t> written_;  // bytes written to each open descriptor
};

}  // namespace korvale::test_support
