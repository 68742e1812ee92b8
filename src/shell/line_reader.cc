#include "shell/line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include "shell/file_errors.h"
#include "shell/format.h"
#include "shell/processor.h"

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
  // A word for every 64 bytes, and one more for the word an offset at the
  // very end of a full buffer starts in.
  line_ends_ = std::make_unique<uint64_t[]>(kBufferSize / 64 + 1);
}

void LineReader::AlignedDelete::operator()(char* p) const {
  ::operator delete[](p, kBufferAlignment);
}

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
}

namespace {
// The bytes of 64 bytes of text that are a CR, an LF and a Ctrl-Z: bit i
// set where text[i] is one. Sixteen bytes at a time with SSE2, 32 with AVX2
// (MarkBytes32), else one at a time.
struct Marks {
  uint64_t cr;
  uint64_t lf;
  uint64_t z;
};

#if defined(__SSE2__)
Marks MarkBytes(const char* text) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), z = _mm_set1_epi8(kCtrlZ);
  Marks m{0, 0, 0};
  for (int i = 0; i < 64; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const auto crs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    const auto lfs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    const auto zs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, z)));
    m.cr |= static_cast<uint64_t>(crs) << i;
    m.lf |= static_cast<uint64_t>(lfs) << i;
    m.z |= static_cast<uint64_t>(zs) << i;
  }
  return m;
}
#else
Marks MarkBytes(const char* text) {
  Marks m{0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    m.cr |= static_cast<uint64_t>(text[i] == '\r') << i;
    m.lf |= static_cast<uint64_t>(text[i] == '\n') << i;
    m.z |= static_cast<uint64_t>(text[i] == kCtrlZ) << i;
  }
  return m;
}
#endif

#if defined(__x86_64__)
// The bytes equal to `byte` among the 64 of `low` and `high`.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) uint64_t Mask32(__m256i low,
                                                                              __m256i high,
                                                                              __m256i byte) {
  const auto l = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, byte)));
  const auto h = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, byte)));
  return l | static_cast<uint64_t>(h) << 32;
}

[[gnu::always_inline]] inline __attribute__((target("avx2"))) Marks MarkBytes32(const char* text) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32));
  return {Mask32(low, high, _mm256_set1_epi8('\r')), Mask32(low, high, _mm256_set1_epi8('\n')),
          Mask32(low, high, _mm256_set1_epi8(kCtrlZ))};
}

const bool kHaveAvx2 = HaveAvx2();
#endif

// Keeps the line ends among the 64 bytes from `at` that lie before n, in
// `ends`: every CR, and every LF but the one of a CR LF, which ends its line
// at the CR (`cr_before` carries the last CR of the 64 bytes before); true,
// with `z` at its offset, when a Ctrl-Z is among them.
[[gnu::always_inline]] inline bool KeepLineEnds(Marks m, size_t at, size_t n, uint64_t* ends,
                                                uint64_t& cr_before, size_t& z) {
  if (n - at < 64) {
    const uint64_t inside = (uint64_t{1} << (n - at)) - 1;
    m.cr &= inside;
    m.lf &= inside;
    m.z &= inside;
  }
  ends[at / 64] = m.cr | (m.lf & ~(m.cr << 1 | cr_before));
  cr_before = m.cr >> 63;
  if (m.z == 0) return false;
  z = at + static_cast<size_t>(std::countr_zero(m.z));
  return true;
}

#if defined(__x86_64__)
// The whole buffer in one function of AVX2, so that the marking of each 64
// bytes is inlined into its loop.
__attribute__((target("avx2"))) size_t MarkLineEnds32(const char* text, size_t n,
                                                      uint64_t* ends) {
  size_t z = n;
  uint64_t cr_before = 0;
  for (size_t at = 0; at < n; at += 64) {
    if (KeepLineEnds(MarkBytes32(text + at), at, n, ends, cr_before, z)) break;
  }
  return z;
}
#endif

// Marks the line ends of text[0, n) in `ends` and returns the offset of the
// first Ctrl-Z, or n. Reads whole runs of 64 bytes: up to 63 bytes past n,
// which the buffer's slack holds, and whose marks are cleared. An LF at the
// very start is marked: whether it ends a CR LF begun in the last fill is
// the reader's after_cr_.
size_t MarkLineEnds(const char* text, size_t n, uint64_t* ends) {
#if defined(__x86_64__)
  if (kHaveAvx2) return MarkLineEnds32(text, n, ends);
#endif
  size_t z = n;
  uint64_t cr_before = 0;
  for (size_t at = 0; at < n; at += 64) {
    if (KeepLineEnds(MarkBytes(text + at), at, n, ends, cr_before, z)) break;
  }
  return z;
}
}  // namespace

bool LineReader::Fill() {
  begin_ = end_ = 0;
  if (ended_) return false;
  size_t n = std::fread(buffer_.get(), 1, kBufferSize, file_);
  // A disk that fails part way is an error, not a short file that would be
  // taken for all the data.
  if (std::ferror(file_)) throw RunTimeError(FileErrorCode(errno, kDeviceIo));
  if (n < kBufferSize) ended_ = true;
  // The data end at the first Ctrl-Z: what follows it is never seen (its
  // marks lie past end_, where no search looks).
  const size_t z = MarkLineEnds(buffer_.get(), n, line_ends_.get());
  if (z < n) {
    n = z;
    ended_ = true;
  }
  end_ = n;
  return n > 0;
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
    begin_ = NextLineEnd(begin_);
    if (begin_ < end_) {
      after_cr_ = buffer_[begin_] == '\r';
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
