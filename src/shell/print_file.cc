#include "shell/print_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace korvale {

namespace {

// Why an append failed, in the host's words, for a message.
bool AppendFailed(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// How long a session waits for another's page to be appended: a page takes
// milliseconds, so a lock held longer is a session stopped on the way.
constexpr int kLockWaitMs = 5000;

// The exclusive lock of the print file, waited for a while but never for
// ever: 0 once it is held, EWOULDBLOCK when another session kept it all that
// time, or the error number of a lock that failed for another cause. A file
// system that has no locks appends unlocked, as before.
int LockForAppending(int fd, FileSystem& files) {
  for (int waited = 0; waited < kLockWaitMs;) {
    const int error_number = files.Lock(fd);
    if (error_number == 0) return 0;
    if (error_number == EINTR) continue;
    if (error_number != EWOULDBLOCK) {
      const bool no_locks =
          error_number == ENOLCK || error_number == EOPNOTSUPP || error_number == EINVAL;
      return no_locks ? 0 : error_number;
    }
    timespec one_ms{0, 1000000};
    ::nanosleep(&one_ms, nullptr);
    ++waited;
  }
  return EWOULDBLOCK;
}

}  // namespace

bool AppendWholeToFile(const std::string& path, std::string_view text, FileSystem& files,
                       std::string* why) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return AppendFailed(why, S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a plain file");
  }
  // Not blocking: a pipe that turned up since would otherwise wait for a
  // reader; whatever is opened is checked again before a byte goes to it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return AppendFailed(why, std::strerror(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return AppendFailed(why, "not a plain file");
  }
  if (const int error_number = LockForAppending(fd, files); error_number != 0) {
    ::close(fd);
    return AppendFailed(why, error_number == EWOULDBLOCK ? "held by another session"
                                                         : std::strerror(error_number));
  }
  // The length is read under the lock: what other sessions appended before
  // it is theirs, and no one else cuts the file while it is held.
  if (::fstat(fd, &st) != 0) {
    const int error_number = errno;
    ::close(fd);
    return AppendFailed(why, std::strerror(error_number));
  }
  int error_number = files.Write(fd, text);
  if (error_number != 0 && ::ftruncate(fd, st.st_size) != 0) {
    // Nothing more can be done: the file keeps the part page.
  }
  // Closing releases the lock; a close that fails may have lost the page.
  const int closed = files.Close(fd);
  if (closed != 0 && error_number == 0) error_number = closed;
  return error_number == 0 || AppendFailed(why, std::strerror(error_number));
}

}  // namespace korvale
