/*
 * Puts the faults a test has set in front of the host's file calls: an override whose fault is
 * unset passes straight to HostFileSystem. Faults are read at call time, so they can change
 * between calls. Write and Close share the byte counts kept per descriptor.
 */
#include "testing/faulting_file_system.h"

#include <cerrno>
#include <csignal>

namespace korvale::test_support {

int FaultingFileSystem::MakeUnnamedFile(const std::string& folder, mode_t mode, int& fd) {
  if (create_error) return *create_error;
  if (no_unnamed_files) return EOPNOTSUPP;
  return HostFileSystem::MakeUnnamedFile(folder, mode, fd);
}

int FaultingFileSystem::MakeNamedFile(const std::string& path, mode_t mode, int& fd) {
  if (create_error) return *create_error;
  return HostFileSystem::MakeNamedFile(path, mode, fd);
}

int FaultingFileSystem::SetOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode) {
  if (mode_error) return *mode_error;
  return HostFileSystem::SetOwnerAndMode(fd, owner, group, mode);
}

int FaultingFileSystem::Write(int fd, std::string_view text) {
  size_t& written = written_[fd];
  // Filling the limit exactly succeeds. With a limit of 10 and 8 bytes written, 5 more leave room
  // for 2: those go out, the count becomes 10 and ENOSPC is returned.
  if (full_after_bytes && written + text.size() > *full_after_bytes) {
    const size_t room = *full_after_bytes > written ? *full_after_bytes - written : 0;
    if (room > 0 && HostFileSystem::Write(fd, text.substr(0, room)) == 0) written += room;
    return ENOSPC;
  }
  const int error_number = HostFileSystem::Write(fd, text);
  if (error_number == 0) written += text.size();
  return error_number;
}

void FaultingFileSystem::KillBefore(Step step) const {
  // SIGKILL cannot be caught, so no destructor or cleanup runs. An unset killed_before equals no
  // step.
  if (killed_before == step) std::raise(SIGKILL);
}

int FaultingFileSystem::Link(int fd, const std::string& path) {
  KillBefore(Step::kLink);
  return HostFileSystem::Link(fd, path);
}

int FaultingFileSystem::Rename(const std::string& from, const std::string& to) {
  KillBefore(Step::kRename);
  if (rename_error) return *rename_error;
  return HostFileSystem::Rename(from, to);
}

int FaultingFileSystem::Close(int fd) {
  KillBefore(Step::kClose);
  // The host reuses descriptor numbers, so a count left here would be charged to the next file.
  written_.erase(fd);
  return HostFileSystem::Close(fd);
}

int FaultingFileSystem::Lock(int fd) {
  if (lock_error) return *lock_error;
  return HostFileSystem::Lock(fd);
}

}  // namespace korvale::test_support
