#include "shell/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace korvale {

namespace {

// A folder as the host's calls name it.
const char* FolderName(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// The error number of a call that gave -1, or 0.
int ErrorOf(int result) { return result < 0 ? errno : 0; }

}  // namespace

int HostFileSystem::MakeUnnamedFile(const std::string& folder, mode_t mode, int& fd) {
  fd = ::open(FolderName(folder), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  return ErrorOf(fd);
}

int HostFileSystem::MakeNamedFile(const std::string& path, mode_t mode, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  return ErrorOf(fd);
}

// The owner first: a change of owner may clear the set-id bits.
int HostFileSystem::SetOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode) {
  if (::fchown(fd, owner, group) != 0) {
    // Not the manager: the file stays the user's.
  }
  if (::fchmod(fd, mode) == 0) return 0;
  const int error_number = errno;
  // A file system with fixed modes may refuse the call and still have the
  // mode wanted.
  struct stat st;
  if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) == mode) return 0;
  return error_number;
}

int HostFileSystem::Write(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int HostFileSystem::Sync(int fd) { return ErrorOf(::fsync(fd)); }

// By the descriptor itself where the system allows it, else through /proc.
int HostFileSystem::Link(int fd, const std::string& path) {
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  return ErrorOf(::linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW));
}

int HostFileSystem::Rename(const std::string& from, const std::string& to) {
  return ErrorOf(std::rename(from.c_str(), to.c_str()));
}

int HostFileSystem::Close(int fd) { return ErrorOf(::close(fd)); }

int HostFileSystem::Lock(int fd) { return ErrorOf(::flock(fd, LOCK_EX | LOCK_NB)); }

void HostFileSystem::SyncFolder(const std::string& folder) {
  const int fd = ::open(FolderName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) {
    // See FileSystem::SyncFolder.
  }
  ::close(fd);
}

}  // namespace korvale
