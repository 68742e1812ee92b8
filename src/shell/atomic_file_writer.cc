#include "shell/atomic_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>

#include "shell/file_errors.h"
#include "shell/numbers.h"

namespace korvale {

namespace {

// The folder part of a path: "" for the current folder, else up to and
// including its last '/'.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a name leads to: symbolic links followed, however many deep
// (relative ones from their own folder), to a name that is no link.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0) throw RunTimeError(FileErrorCode(errno, kBadFileName), path);
    target.resize(static_cast<size_t>(n));
    at = target.empty() || target[0] == '/' ? target : FolderOf(at) + target;
  }
  throw RunTimeError(kBadFileName, path);  // a loop of links
}

// Whether the user may write the file (or, with X_OK, make files in the
// folder), as the system will judge it.
bool MayWrite(const std::string& path, int also = 0) {
  return ::faccessat(AT_FDCWD, path.empty() ? "." : path.c_str(), W_OK | also, AT_EACCESS) == 0;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path, FileSystem& files)
    : path_(path), files_(files) {
  target_ = FollowLinks(path);
  folder_ = FolderOf(target_);
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    // A folder, a pipe or a device is no file to replace: renaming over it
    // would take the user's pipe or the system's device away.
    if (!S_ISREG(st.st_mode) || !MayWrite(target_)) {
      throw RunTimeError(kPermissionDenied, path);
    }
    replaces_ = true;
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  } else if (errno != ENOENT) {
    throw RunTimeError(FileErrorCode(errno, kBadFileName), path);
  }
  struct stat folder;
  if (::stat(folder_.empty() ? "." : folder_.c_str(), &folder) != 0) {
    throw RunTimeError(FileErrorCode(errno, kBadFileName), path);
  }
  if (!S_ISDIR(folder.st_mode)) throw RunTimeError(kBadFileName, path);
  if (!MayWrite(folder_, X_OK)) throw RunTimeError(FileErrorCode(errno, kPermissionDenied), path);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) Abandon();
}

namespace {

// Where O_TMPFILE is refused the file system (or the kernel) makes no
// unnamed files; any other failure is the folder's own.
bool RefusesUnnamedFiles(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// The name of a file beside the target: a short one of a fixed length, so
// that any name the target can have leaves room for it, which says whose
// it is: "~KV", the number of the process that made it in six base-36
// digits, and three random ones. A later save into the folder can then
// tell a file left by a process that no longer runs (RemoveLeftovers).
constexpr std::string_view kTemporaryPrefix = "~KV";
constexpr size_t kProcessDigits = 6;
constexpr size_t kRandomDigits = 3;
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string TemporaryName(const std::string& folder, std::mt19937& random) {
  std::string process(kProcessDigits, '0');
  for (auto n = static_cast<unsigned long>(::getpid()), at = kProcessDigits; at-- > 0; n /= 36) {
    process[at] = kDigits[n % 36];
  }
  std::uniform_int_distribution<size_t> pick(0, kDigits.size() - 1);
  std::string name = folder + std::string(kTemporaryPrefix) + process;
  for (size_t i = 0; i < kRandomDigits; ++i) name += kDigits[pick(random)];
  return name;
}

// The process a name of that form was made by; none for any other name.
std::optional<pid_t> MakerOf(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kProcessDigits + kRandomDigits ||
      !name.starts_with(kTemporaryPrefix)) {
    return std::nullopt;
  }
  name.remove_prefix(kTemporaryPrefix.size());
  unsigned long process = 0;
  for (size_t at = 0; at < name.size(); ++at) {
    const size_t digit = kDigits.find(name[at]);
    if (digit == std::string_view::npos) return std::nullopt;
    if (at < kProcessDigits) process = process * 36 + digit;
  }
  if (process == 0 || process > static_cast<unsigned long>(INT_MAX)) return std::nullopt;
  return static_cast<pid_t>(process);
}

// Whether the process of that number may still be writing its file: one
// that runs here (another user's too). This process's own files, and those
// of a process of that number on another machine sharing the folder, are
// told by their lock.
bool MayStillRun(pid_t process) {
  if (process == ::getpid()) return false;
  return ::kill(process, 0) == 0 || errno != ESRCH;
}

// A folder as the host's calls name it.
const char* FolderName(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// Removes the files beside targets in `folder` that a save killed outright
// left there: a name of the writer's form, made by a process that no longer
// runs, a plain file whose lock no one holds (every save holds its file's
// lock while it lives, and the system drops it when the process ends),
// still the same file when its lock is taken. Anything else stays.
void RemoveLeftovers(const std::string& folder) {
  DIR* dir = ::opendir(FolderName(folder));
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<pid_t> maker = MakerOf(entry->d_name);
    if (!maker || MayStillRun(*maker)) continue;
    const std::string path = folder + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

std::mt19937 SeededRandom() {
  std::random_device device;
  return std::mt19937(device());
}

// How many names are tried before a folder is taken to be too full of them.
constexpr int kNameTries = 100;

}  // namespace

// The temporary file, made when the writing starts, so that a dialogue
// waiting for an answer has nothing on the disk to leave behind. A new
// file gets the mode of a plain new file (0666 less the umask) as it is
// made; a replaced file's mode and owner are given to it at once, before a
// byte is in it: a new file with other bits than the old one would open it
// to others, or shut them out, without a word, so when they cannot be
// given the save is refused and the old file stays.
void AtomicFileWriter::Open() {
  opened_ = true;
  const int error_number = CreateTemporary(replaces_ ? (mode_ & 0777) : 0666);
  if (error_number != 0) Fail(error_number, kBadFileName);
  if (!replaces_) return;
  if (const int refused = files_.SetOwnerAndMode(fd_, owner_, group_, mode_)) {
    Fail(refused, kPermissionDenied);
  }
}

// An unnamed file in the target's folder (nothing to leave if the process
// is killed), or a named one where the file system makes none. The error
// number, or 0.
int AtomicFileWriter::CreateTemporary(mode_t mode) {
  int error_number = files_.MakeUnnamedFile(folder_, mode, fd_);
  if (error_number == 0) {
    unnamed_ = true;
  } else if (RefusesUnnamedFiles(error_number)) {
    error_number = CreateNamedTemporary(mode);
  }
  // Held while the writer lives, so that no later save takes the file for
  // a leftover; an unnamed file is locked before it is ever named. A file
  // system without locks leaves it unlocked.
  if (error_number == 0 && files_.Lock(fd_) != 0) {
    // See above.
  }
  return error_number;
}

// A name no other file has, so that nothing beside the target is ever
// overwritten.
int AtomicFileWriter::CreateNamedTemporary(mode_t mode) {
  std::mt19937 random = SeededRandom();
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = TemporaryName(folder_, random);
    const int error_number = files_.MakeNamedFile(name, mode, fd_);
    if (error_number == 0) {
      temp_path_ = name;
      return 0;
    }
    if (error_number != EEXIST) return error_number;
  }
  return EEXIST;
}

// A new file: the unnamed file is linked in under the target's own name, so
// that it is never seen by another name and no kill leaves one behind. A
// link cannot replace a file: where the target exists, the file is named
// beside it for the rename. The error number, or 0.
int AtomicFileWriter::LinkAsTarget() {
  if (!replaces_) {
    const int linked = files_.Link(fd_, target_);
    if (linked == 0) {
      unnamed_ = false;
      placed_ = true;
      return 0;
    }
    if (linked != EEXIST) return linked;
  }
  return LinkTemporary();
}

// Gives the unnamed file a name beside the target, for the rename. The
// error number, or 0.
int AtomicFileWriter::LinkTemporary() {
  std::mt19937 random = SeededRandom();
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = TemporaryName(folder_, random);
    const int linked = files_.Link(fd_, name);
    if (linked == 0) {
      temp_path_ = name;
      unnamed_ = false;
      return 0;
    }
    if (linked != EEXIST) return linked;
  }
  return EEXIST;
}

void AtomicFileWriter::Abandon() {
  // An unnamed file goes with its descriptor.
  if (fd_ >= 0) {
    files_.Close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

void AtomicFileWriter::Fail(int error_number, int otherwise) {
  Abandon();
  throw RunTimeError(FileErrorCode(error_number, otherwise), path_);
}

void AtomicFileWriter::Write(std::string_view text) {
  if (committed_) throw RunTimeError(kDiskFull, path_);
  if (fd_ < 0) {
    if (opened_) throw RunTimeError(kDiskFull, path_);  // it failed before
    Open();
  }
  if (const int error_number = files_.Write(fd_, text)) Fail(error_number, kDiskFull);
}

// One write for the line and its end, so that a line goes to the disk
// whole or with the error of its own write.
void AtomicFileWriter::WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  Write(line);
}

void AtomicFileWriter::Commit() {
  if (committed_) return;
  if (fd_ < 0) {
    if (opened_) throw RunTimeError(kDiskFull, path_);
    Open();
  }
  int error_number = files_.Sync(fd_);
  if (error_number == 0 && unnamed_) error_number = LinkAsTarget();
  if (error_number == 0 && !placed_) error_number = files_.Rename(temp_path_, target_);
  if (error_number != 0) Fail(error_number, kDiskFull);
  // Closed only once the file is in place, so that the one moment a kill
  // leaves a named file beside the target is the rename itself. Its text
  // was synced before: a close that fails now takes nothing from it.
  if (files_.Close(fd_) != 0) {
    // See above.
  }
  fd_ = -1;
  temp_path_.clear();
  committed_ = true;
  files_.SyncFolder(folder_);
  RemoveLeftovers(folder_);
}

}  // namespace korvale
