#include "shell/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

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

AtomicFileWriter::AtomicFileWriter(const std::string& path, const DiskSeam& seam)
    : path_(path), seam_(seam) {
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

// A folder as the host's calls name it.
const char* FolderName(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// Where O_TMPFILE is refused the file system (or the kernel) makes no
// unnamed files; any other failure is the folder's own.
bool RefusesUnnamedFiles(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// A short name of a fixed length, so that any name the target can have
// leaves room for it: "~KV" and six letters or digits.
std::string TemporaryName(const std::string& folder, std::mt19937& random) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = folder + "~KV";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
  return name;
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
// byte is in it.
void AtomicFileWriter::Open() {
  opened_ = true;
  int fd = CreateTemporary(replaces_ ? (mode_ & 0777) : 0666);
  if (fd < 0) Fail(errno, kBadFileName);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    int error_number = errno;
    ::close(fd);
    Fail(error_number, kDiskFull);
  }
  if (replaces_) KeepOwnerAndMode(fileno(file_));
}

// An unnamed file in the target's folder (nothing to leave if the process
// is killed), or a named one where the file system makes none.
int AtomicFileWriter::CreateTemporary(mode_t mode) {
  if (seam_.create_error) {
    errno = *seam_.create_error;
    return -1;
  }
  if (!seam_.no_unnamed_files) {
    int fd = ::open(FolderName(folder_), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
      unnamed_ = true;
      return fd;
    }
    if (!RefusesUnnamedFiles(errno)) return -1;
  }
  return CreateNamedTemporary(mode);
}

// A name no other file has, so that nothing beside the target is ever
// overwritten.
int AtomicFileWriter::CreateNamedTemporary(mode_t mode) {
  std::mt19937 random = SeededRandom();
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = TemporaryName(folder_, random);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      temp_path_ = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The owner first: a change of owner may clear the set-id bits. Only the
// system's manager may give a file away, so an ordinary user's new file
// stays theirs. The mode must be kept: a new file with other bits than the
// old one would open it to others, or shut them out, without a word; when
// it cannot be given, the save is refused and the old file stays.
void AtomicFileWriter::KeepOwnerAndMode(int fd) {
  if (::fchown(fd, owner_, group_) != 0) {
    // Not the manager: the file stays the user's.
  }
  int error_number = 0;
  if (seam_.mode_error) {
    error_number = *seam_.mode_error;
  } else if (::fchmod(fd, mode_) != 0) {
    error_number = errno;
  }
  if (error_number == 0) return;
  // A file system with fixed modes may refuse the call and still have the
  // mode wanted.
  struct stat st;
  if (!seam_.mode_error && ::fstat(fd, &st) == 0 && (st.st_mode & 07777) == mode_) return;
  Fail(error_number, kPermissionDenied);
}

// Links the unnamed file under `name`: by the descriptor itself where the
// system allows it, else through /proc. The error number, or 0.
int AtomicFileWriter::LinkAt(int fd, const std::string& name) const {
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  return errno;
}

// A new file: the unnamed file is linked in under the target's own name, so
// that it is never seen by another name and no kill leaves one behind. A
// link cannot replace a file: where the target exists, the file is named
// beside it for the rename. (A failure injected at the rename is a failure
// to put the file in place, so it takes the rename's way.) The error
// number, or 0.
int AtomicFileWriter::LinkAsTarget(int fd) {
  if (!seam_.rename_error && !replaces_) {
    const int linked = LinkAt(fd, target_);
    if (linked == 0) {
      unnamed_ = false;
      placed_ = true;
      return 0;
    }
    if (linked != EEXIST) return linked;
  }
  return LinkTemporary(fd);
}

// Gives the unnamed file a name beside the target, for the rename. The
// error number, or 0.
int AtomicFileWriter::LinkTemporary(int fd) {
  std::mt19937 random = SeededRandom();
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = TemporaryName(folder_, random);
    const int linked = LinkAt(fd, name);
    if (linked == 0) {
      temp_path_ = name;
      unnamed_ = false;
      return 0;
    }
    if (linked != EEXIST) return linked;
  }
  return EEXIST;
}

int AtomicFileWriter::RenameIntoPlace() {
  if (seam_.rename_error) return *seam_.rename_error;
  return std::rename(temp_path_.c_str(), target_.c_str()) == 0 ? 0 : errno;
}

// The rename is an entry of the folder: until the folder is synced a power
// cut may bring the old file back. A folder that cannot be synced (some
// file systems refuse it) leaves the new file in place all the same, so
// that failure is no failure of the save.
void AtomicFileWriter::SyncFolder() const {
  int fd = ::open(FolderName(folder_), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) {
    // See above.
  }
  ::close(fd);
}

void AtomicFileWriter::Abandon() {
  // An unnamed file goes with its descriptor.
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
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
  if (!file_) {
    if (opened_) throw RunTimeError(kDiskFull, path_);  // it failed before
    Open();
  }
  size_t n = text.size();
  const std::optional<size_t>& full_after = seam_.full_after_bytes;
  if (full_after && written_ + n > *full_after) {
    std::fwrite(text.data(), 1, *full_after - written_, file_);
    written_ = *full_after;
    throw RunTimeError(kDiskFull, path_);
  }
  if (std::fwrite(text.data(), 1, n, file_) != n) Fail(errno, kDiskFull);
  written_ += n;
}

void AtomicFileWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void AtomicFileWriter::Commit() {
  if (committed_) return;
  if (!file_) {
    if (opened_) throw RunTimeError(kDiskFull, path_);
    Open();
  }
  int error_number = 0;
  if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) error_number = errno;
  if (error_number == 0 && unnamed_) error_number = LinkAsTarget(fileno(file_));
  // Once the file is linked in as the target, its synced text is in place:
  // a close that fails then takes nothing from it.
  if (std::fclose(file_) != 0 && error_number == 0 && !placed_) error_number = errno;
  file_ = nullptr;
  if (error_number == 0 && !placed_) error_number = RenameIntoPlace();
  if (error_number != 0) Fail(error_number, kDiskFull);
  temp_path_.clear();
  committed_ = true;
  SyncFolder();
}

}  // namespace korvale
