#include "shell/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
  const int error_number = files_.MakeUnnamedFile(folder_, mode, fd_);
  if (error_number == 0) {
    unnamed_ = true;
    return 0;
  }
  if (!RefusesUnnamedFiles(error_number)) return error_number;
  return CreateNamedTemporary(mode);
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
  // Once the file is linked in as the target, its synced text is in place:
  // a close that fails then takes nothing from it.
  const int closed = files_.Close(fd_);
  fd_ = -1;
  if (closed != 0 && error_number == 0 && !placed_) error_number = closed;
  if (error_number == 0 && !placed_) error_number = files_.Rename(temp_path_, target_);
  if (error_number != 0) Fail(error_number, kDiskFull);
  temp_path_.clear();
  committed_ = true;
  files_.SyncFolder(folder_);
}

}  // namespace korvale
