#include "shell/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <dirent.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>

#include "shell/format.h"

namespace korvale {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// An existing entry of `dir` whose name equals `name` but for letter case.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (SameIgnoringCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string ResolveFileName(std::string_view typed) {
  size_t b = typed.find_first_not_of(' ');
  size_t e = typed.find_last_not_of(' ');
  if (b == std::string_view::npos) throw RunTimeError(kBadFileName);
  std::string name(typed.substr(b, e - b + 1));
  // Users type DOS paths: a backslash is the folder separator, and the
  // root of a drive ("A:\X.DAT", "\X.DAT") is the current directory.
  bool dos_root = !name.empty() && name[0] == '\\';
  if (name.size() >= 2 && name[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(name[0]))) {
    name.erase(0, 2);
    // "B: READ.DAT" names READ.DAT: the blanks after the drive go too.
    name.erase(0, name.find_first_not_of(' ') == std::string::npos
                      ? name.size()
                      : name.find_first_not_of(' '));
    dos_root = true;
  }
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (dos_root) name.erase(0, std::min(name.size(), name.find_first_not_of('/')));
  if (name.empty() || name.back() == '/' || name.find('\0') != std::string::npos) {
    throw RunTimeError(kBadFileName);
  }
  if (Exists(name)) return name;
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string match = FindIgnoringCase(dir, base);
  return match.empty() ? name : dir + match;
}

int FileErrorCode(int error_number, int otherwise) {
  switch (error_number) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO: return kDeviceIo;
    case ENOMEM: return kOutOfMemory;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    // The file cannot take the target's place: it is another file system's
    // (a file mounted over), or the system holds it.
    case EXDEV:
    case EBUSY: return kFileAccess;
    default: return otherwise;
  }
}

namespace {
// A buffer that does not start on a cache line makes the kernel's copy into
// it several times slower.
constexpr std::align_val_t kBufferAlignment{64};
constexpr char kCtrlZ = 26;

bool IsFieldSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

LineReader::LineReader(const std::string& path) {
  struct stat st;
  // Only a plain file: a folder cannot be read, and a pipe or a device
  // could keep the reader waiting, or reading, for ever.
  if (::stat(path.c_str(), &st) != 0) {
    throw RunTimeError(FileErrorCode(errno, kFileNotFound), path);
  }
  if (!S_ISREG(st.st_mode)) throw RunTimeError(kFileNotFound, path);
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw RunTimeError(FileErrorCode(errno, kFileNotFound), path);
  buffer_.reset(static_cast<char*>(
      ::operator new[](kBufferSize + kReadSlack, kBufferAlignment)));
  std::memset(buffer_.get() + kBufferSize, 0, kReadSlack);
}

void LineReader::AlignedDelete::operator()(char* p) const {
  ::operator delete[](p, kBufferAlignment);
}

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
}

bool LineReader::Fill() {
  begin_ = end_ = 0;
  if (ended_) return false;
  size_t n = std::fread(buffer_.get(), 1, kBufferSize, file_);
  // A disk that fails part way is an error, not a short file that would be
  // taken for all the data.
  if (std::ferror(file_)) throw RunTimeError(FileErrorCode(errno, kDeviceIo));
  if (n < kBufferSize) ended_ = true;
  // The data end at the first Ctrl-Z: what follows it is never seen.
  if (const void* z = std::memchr(buffer_.get(), kCtrlZ, n)) {
    n = static_cast<size_t>(static_cast<const char*>(z) - buffer_.get());
    ended_ = true;
  }
  end_ = n;
  return n > 0;
}

#if defined(__x86_64__)
namespace {
// Thirty-two bytes at a time where the processor has AVX2: a record of a
// questionnaire file is found in a few steps.
__attribute__((target("avx2"))) size_t LineEndIn32(const char* text, size_t n) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
    const int ends =
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf)));
    if (ends != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(ends)));
  }
  return i;
}
// Read while the program starts, perhaps before the runtime's own reading of
// the processor: so it asks for that reading first.
const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
}  // namespace
#endif

size_t LineReader::LineEndIn(const char* text, size_t n) {
  size_t i = 0;
#if defined(__x86_64__)
  if (kHaveAvx2) {
    i = LineEndIn32(text, n);
    if (i + 32 <= n) return i;  // found in a whole step
  }
#endif
#if defined(__SSE2__)
  // One pass for both line ends, sixteen bytes at a time.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (ends != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(ends)));
  }
#endif
  while (i < n && !IsLineEnd(text[i])) ++i;
  return i;
}

bool LineReader::AtEnd() {
  // After a field, what is left of its line is blanks and commas or the
  // next field; only a line end takes the reader to the next line.
  while (in_field_line_) {
    if (begin_ == end_ && !Fill()) return true;
    const char c = buffer_[begin_];
    if (IsFieldSeparator(c)) {
      ++begin_;
    } else if (IsLineEnd(c)) {
      ++begin_;
      after_cr_ = c == '\r';
      in_field_line_ = false;
    } else {
      return false;
    }
  }
  if (after_cr_) {
    if (begin_ == end_ && !Fill()) return true;
    if (buffer_[begin_] == '\n') ++begin_;
    after_cr_ = false;
  }
  return begin_ == end_ && !Fill();
}

bool LineReader::StartLine() {
  while (in_field_line_) {
    if (begin_ == end_ && !Fill()) return false;
    const char* from = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const size_t n = LineEndIn(from, available);
    begin_ += n;
    if (n < available) {
      after_cr_ = from[n] == '\r';
      ++begin_;
      in_field_line_ = false;
    }
  }
  return !AtEnd();
}

bool LineReader::ReadLine(std::string& line, size_t most) {
  line.clear();
  std::optional<uint64_t> length =
      ReadLinePieces([&line, most](std::string_view piece, bool) {
        if (line.size() < most) line.append(piece.substr(0, most - line.size()));
      });
  return length.has_value();
}


std::string LineReader::ReadRequiredLine(size_t most) {
  std::string line;
  if (!ReadLine(line, most)) throw RunTimeError(kInputPastEnd);
  return line;
}

std::optional<uint64_t> LineReader::ReadField(std::string& field, size_t most) {
  field.clear();
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      in_field_line_ = false;
      return std::nullopt;
    }
    const char c = buffer_[begin_];
    if (std::exchange(after_cr_, false) && c == '\n') {
      ++begin_;
      continue;
    }
    if (IsFieldSeparator(c)) {
      ++begin_;
    } else if (IsLineEnd(c)) {
      ++begin_;
      after_cr_ = c == '\r';
      in_field_line_ = false;
    } else {
      break;
    }
  }
  in_field_line_ = true;
  uint64_t length = 0;
  while (begin_ < end_ || Fill()) {
    const char c = buffer_[begin_];
    if (IsFieldSeparator(c) || IsLineEnd(c)) break;
    if (field.size() < most) field += c;
    ++length;
    ++begin_;
  }
  return length;
}

Single LineReader::ReadNumber() {
  // The field reads as far as it is a number: 12ABC is 12, ABC is 0, and
  // neither leaves a number behind.
  std::string field;
  if (!ReadField(field)) throw RunTimeError(kInputPastEnd);
  return ParseNumber(field).value;
}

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

// Gives the unnamed file a name beside the target, for the rename: a link
// cannot replace a file. By the descriptor itself where the system allows
// it, else through /proc. The error number, or 0.
int AtomicFileWriter::LinkTemporary(int fd) {
  std::mt19937 random = SeededRandom();
  const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = TemporaryName(folder_, random);
    int linked = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked != 0 && (errno == ENOENT || errno == EPERM)) {
      linked = ::linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (linked == 0) {
      temp_path_ = name;
      unnamed_ = false;
      return 0;
    }
    if (errno != EEXIST) return errno;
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
  if (error_number == 0 && unnamed_) error_number = LinkTemporary(fileno(file_));
  if (std::fclose(file_) != 0 && error_number == 0) error_number = errno;
  file_ = nullptr;
  if (error_number == 0) error_number = RenameIntoPlace();
  if (error_number != 0) Fail(error_number, kDiskFull);
  temp_path_.clear();
  committed_ = true;
  SyncFolder();
}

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
// ever. A file system that has no locks appends unlocked, as before.
bool LockForAppending(int fd) {
  for (int waited = 0; waited < kLockWaitMs;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL;
    timespec one_ms{0, 1000000};
    ::nanosleep(&one_ms, nullptr);
    ++waited;
  }
  return false;
}

// Writes the text at the end of the file, as much as the seam's disk takes;
// the error number of a write that stopped short, or 0.
int WriteAll(int fd, std::string_view text, const DiskSeam& seam) {
  size_t room = seam.full_after_bytes.value_or(text.size());
  for (std::string_view rest = text; !rest.empty();) {
    if (room == 0) return ENOSPC;
    ssize_t n = ::write(fd, rest.data(), std::min(rest.size(), room));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    rest.remove_prefix(static_cast<size_t>(n));
    room -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

bool AppendWholeToFile(const std::string& path, std::string_view text, const DiskSeam& seam,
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
  if (!LockForAppending(fd)) {
    ::close(fd);
    return AppendFailed(why, "held by another session");
  }
  // The length is read under the lock: what other sessions appended before
  // it is theirs, and no one else cuts the file while it is held.
  if (::fstat(fd, &st) != 0) {
    const int error_number = errno;
    ::close(fd);
    return AppendFailed(why, std::strerror(error_number));
  }
  int error_number = WriteAll(fd, text, seam);
  if (error_number != 0 && ::ftruncate(fd, st.st_size) != 0) {
    // Nothing more can be done: the file keeps the part page.
  }
  // Closing releases the lock; a close that fails may have lost the page.
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  return error_number == 0 || AppendFailed(why, std::strerror(error_number));
}

}  // namespace korvale
