// The questionnaire data file as COLTAB tallies it: the bytes become the
// data file, tabulated over a few position ranges (the first with its
// report file written beside it), each run to the end of its table.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "questionnaire/coltab.h"

namespace {

struct Positions {
  char report;  // the answer to the report question
  const char* start;
  const char* end;
};

constexpr Positions kRanges[] = {
    {'Y', "1", "12"},      // the first positions, with the report file
    {'N', "1", "120"},     // the widest table
    {'N', "2.5", "9"},     // a start that is not whole: positions not side by side
    {'N', "236", "245"},   // past the builder's 240 positions
    {'N', "0", "3"},       // a position below 1: the error report
    {'N', "1", ".5"},      // less than one position: none tabulated
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = korvale::fuzz::WriteInputFile("DATA.DAT", data, size);
  for (const Positions& range : kRanges) {
    // Every run ends at the print pause, whatever the file holds.
    const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
        " " + path + "\n" + range.report + range.start + "\n" + range.end + "\n",
        korvale::RunColtab);
    korvale::fuzz::Require(ending == korvale::fuzz::Ending::kReturned,
                           "COLTAB did not end on its answers");
  }
  return 0;
}
