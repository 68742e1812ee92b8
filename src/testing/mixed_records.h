#pragma once
// Questionnaire records for the exact-count tests of the tabulations:
// lengths, characters and line ends drawn from a fixed seed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvale::test_support {

/// The records and the file that holds them, each record followed by a CR
/// LF, an LF or a CR.
struct MixedRecords {
  std::vector<std::string> records;
  std::string bytes;
};

/// `count` records of up to `longest` characters from `alphabet`, their
/// lengths, characters and line ends drawn from `seed`. No record after a CR
/// is empty, which would make that CR and the next line's LF one line end.
inline MixedRecords MakeMixedRecords(uint32_t seed, size_t count, size_t longest,
                                     std::string_view alphabet) {
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  const char* const line_ends[] = {"\r\n", "\n", "\r"};
  MixedRecords m;
  m.records.resize(count);
  std::string_view previous_end;
  for (std::string& r : m.records) {
    size_t length = next() % (longest + 1);
    if (length == 0 && previous_end == "\r") length = 1;
    for (size_t i = 0; i < length; ++i) r += alphabet[next() % alphabet.size()];
    previous_end = line_ends[next() % 3];
    m.bytes += r + std::string(previous_end);
  }
  return m;
}

}  // namespace korvale::test_support
