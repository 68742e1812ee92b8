#include "shell/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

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

namespace {
constexpr size_t kReadBufferSize = 64 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

LineReader::LineReader(const std::string& path) {
  struct stat st;
  // Only a plain file: a folder cannot be read, and a pipe or a device
  // could keep the reader waiting, or reading, for ever.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw RunTimeError(kFileNotFound, path);
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw RunTimeError(kFileNotFound, path);
  buffer_ = std::make_unique<char[]>(kReadBufferSize);
}

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
}

bool LineReader::Fill() {
  begin_ = end_ = 0;
  if (ended_) return false;
  size_t n = std::fread(buffer_.get(), 1, kReadBufferSize, file_);
  // A disk that fails part way is an error, not a short file that would be
  // taken for all the data.
  if (std::ferror(file_)) throw RunTimeError(kDeviceIo);
  if (n < kReadBufferSize) ended_ = true;
  // The data end at the first Ctrl-Z: what follows it is never seen.
  if (const void* z = std::memchr(buffer_.get(), kCtrlZ, n)) {
    n = static_cast<size_t>(static_cast<const char*>(z) - buffer_.get());
    ended_ = true;
  }
  end_ = n;
  return n > 0;
}

bool LineReader::ReadLine(std::string& line) {
  line.clear();
  std::optional<uint64_t> length =
      ReadLinePieces([&line](std::string_view piece, bool) { line.append(piece); });
  if (!length) return false;
  line.resize(*length);
  return true;
}

std::string LineReader::ReadRequiredLine() {
  std::string line;
  if (!ReadLine(line)) throw RunTimeError(kInputPastEnd);
  return line;
}

Single LineReader::ReadNumber() {
  for (;;) {
    while (pending_pos_ < pending_.size() &&
           (pending_[pending_pos_] == ' ' || pending_[pending_pos_] == '\t' ||
            pending_[pending_pos_] == ',')) {
      ++pending_pos_;
    }
    if (pending_pos_ < pending_.size()) break;
    std::string line;
    if (!ReadLine(line)) throw RunTimeError(kInputPastEnd);
    pending_ = std::move(line);
    pending_pos_ = 0;
  }
  // The field runs to the next blank, comma or line end, and reads as far
  // as it is a number: 12ABC is 12, ABC is 0, and neither leaves a number
  // behind.
  std::string_view field(pending_);
  field.remove_prefix(pending_pos_);
  field = field.substr(0, field.find_first_of(" \t,"));
  pending_pos_ += field.size();
  return ParseNumber(field).value;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, const DiskSeam& seam)
    : path_(path), full_after_(seam.full_after_bytes) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw RunTimeError(kBadFileName, path);
  }
  // A new file of a name no other file has, so that nothing beside the
  // target is ever overwritten; it gets the permissions a plain new file
  // would get.
  std::string pattern = path + ".~XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw RunTimeError(kBadFileName, path);
  temp_path_ = pattern;
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    ::unlink(temp_path_.c_str());
    throw RunTimeError(kBadFileName, path);
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) Abandon();
}

void AtomicFileWriter::Abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

void AtomicFileWriter::Write(std::string_view text) {
  if (!file_) throw RunTimeError(kDiskFull, path_);
  size_t n = text.size();
  if (full_after_ && written_ + n > *full_after_) {
    std::fwrite(text.data(), 1, *full_after_ - written_, file_);
    written_ = *full_after_;
    throw RunTimeError(kDiskFull, path_);
  }
  if (std::fwrite(text.data(), 1, n, file_) != n) {
    throw RunTimeError(kDiskFull, path_);
  }
  written_ += n;
}

void AtomicFileWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void AtomicFileWriter::Commit() {
  if (!file_) throw RunTimeError(kDiskFull, path_);
  bool ok = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok || std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    ::unlink(temp_path_.c_str());
    throw RunTimeError(kDiskFull, path_);
  }
  committed_ = true;
}

}  // namespace korvale
