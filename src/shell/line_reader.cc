#include "shell/line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "shell/file_errors.h"
#include "shell/format.h"

namespace korvale {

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

}  // namespace korvale
