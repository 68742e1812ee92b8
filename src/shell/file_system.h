#pragma once
// The host's file calls that a save makes, behind one interface, so that a
// test can make any one of them fail as a disk would and reach it through a
// whole dialogue.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace korvale {

/// Every call gives 0 or the host's error number (errno) of its failure;
/// a descriptor made is given back through `fd`. Folders are named as the
/// writer keeps them: "" for the current one, else ending in '/'.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// A file with no name in `folder`, open for writing (O_TMPFILE);
  /// EOPNOTSUPP, EISDIR or EINVAL where the file system makes none.
  virtual int MakeUnnamedFile(const std::string& folder, mode_t mode, int& fd) = 0;
  /// A new file under `path`, open for writing; EEXIST where a file is.
  virtual int MakeNamedFile(const std::string& path, mode_t mode, int& fd) = 0;
  /// Gives the file the owner where the system allows it (only its manager
  /// may give a file away: an ordinary user's file stays theirs) and then
  /// the permission bits, which must take.
  virtual int SetOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode) = 0;
  /// Writes the whole text at the file's position; a write that stops
  /// short gives its cause (ENOSPC where the host gave none).
  virtual int Write(int fd, std::string_view text) = 0;
  /// Puts the file's text on the disk (fsync).
  virtual int Sync(int fd) = 0;
  /// Gives the unnamed file open as `fd` the name `path`; EEXIST where a
  /// file has it.
  virtual int Link(int fd, const std::string& path) = 0;
  /// Puts the file `from` in the place of `to`, replacing it in one step.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Close(int fd) = 0;
  /// Takes the file's exclusive lock (flock) without waiting: EWOULDBLOCK
  /// while another holds it.
  virtual int Lock(int fd) = 0;
  /// Puts the folder's entries on the disk: a rename is not kept through a
  /// power cut until then. Some file systems refuse it, which takes nothing
  /// from a file already in place, so it gives nothing back.
  virtual void SyncFolder(const std::string& folder) = 0;
};

/// The host's own calls.
class HostFileSystem : public FileSystem {
 public:
  int MakeUnnamedFile(const std::string& folder, mode_t mode, int& fd) override;
  int MakeNamedFile(const std::string& path, mode_t mode, int& fd) override;
  int SetOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode) override;
  int Write(int fd, std::string_view text) override;
  int Sync(int fd) override;
  int Link(int fd, const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Close(int fd) override;
  int Lock(int fd) override;
  void SyncFolder(const std::string& folder) override;
};

}  // namespace korvale
