// The questionnaire data file as FILEIT loads it: the bytes become the
// file, loaded with the longest records, shown, and saved under another
// name; the copy must hold the records loaded. A second run loads it with
// short records (a length the records do not fit is refused and asked
// again) and abandons the edit, which must leave the file as it was. A file
// with a line longer than any record is refused whole, and left as it was.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "questionnaire/fileit.h"
#include "questionnaire/questionnaire_file.h"

namespace {

using korvale::fuzz::Require;

// The records of a file as FILEIT keeps them: at most its table's records,
// each cut to `length` positions.
std::vector<std::string> RecordsOf(const std::string& path, size_t length) {
  std::vector<std::string> records;
  korvale::QuestionnaireReader reader(path);
  korvale::QuestionnaireRecord record;
  while (records.size() < korvale::kFileitMaxRecords && reader.ReadRecord(record)) {
    records.push_back(record.text.substr(0, length));
  }
  return records;
}

// The longest line FILEIT measures at its load: of the records its table
// takes, each line's whole length.
uint64_t LongestLoadedLine(const std::string& path) {
  uint64_t longest = 0;
  korvale::QuestionnaireReader reader(path);
  korvale::QuestionnaireRecord record;
  for (size_t read = 0; read < korvale::kFileitMaxRecords && reader.ReadRecord(record); ++read) {
    longest = std::max(longest, reader.length());
  }
  return longest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = korvale::fuzz::WriteInputFile("SURVEY.DAT", data, size);
  const std::string copy = korvale::fuzz::ScratchFolder() + "/COPY.DAT";
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const uint64_t longest = LongestLoadedLine(path);
  if (longest > static_cast<uint64_t>(korvale::kFileitMaxLength)) {
    // Refused at the load: the name is asked again, and the keys run out.
    const bool refused = korvale::fuzz::Ending::kKeysRanOut ==
        korvale::fuzz::RunDialogue(" " + path + "\n240\n", korvale::RunFileit);
    Require(refused, "FILEIT loaded a line longer than any record");
    Require(korvale::fuzz::ReadWholeFile(path) == bytes, "a refused load changed the file");
    return 0;
  }

  // Length 240, procedure 2 (display), procedure 5 choice 2 (a new name).
  const bool saved = korvale::fuzz::Ending::kReturned == korvale::fuzz::RunDialogue(
      " " + path + "\n240\n" + "2\n" + "5\n2\n" + copy + "\n", korvale::RunFileit);
  Require(saved, "FILEIT did not end after saving the copy");
  Require(korvale::fuzz::ReadWholeFile(path) == bytes, "saving a copy changed the file");
  Require(RecordsOf(copy, korvale::kFileitMaxLength) ==
              RecordsOf(path, korvale::kFileitMaxLength),
          "the copy does not hold the records loaded");

  // Length 7 (refused when a record is longer, and 240 then), procedure 2,
  // procedure 6 answered Y: nothing written.
  const std::string lengths = longest > 7 ? "7\n240\n" : "7\n";
  const bool abandoned = korvale::fuzz::Ending::kReturned ==
      korvale::fuzz::RunDialogue(" " + path + "\n" + lengths + "2\n" + "6\nY", korvale::RunFileit);
  Require(abandoned, "FILEIT did not end after the abort");
  Require(korvale::fuzz::ReadWholeFile(path) == bytes, "an abort changed the file");
  return 0;
}
