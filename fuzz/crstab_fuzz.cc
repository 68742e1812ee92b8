// The questionnaire data file as CRSTAB tallies it: the bytes become the
// data file, cross-tabulated with a few groupings and runs of items (codes
// pooled and columns labelled in one, positions past the builder's record
// and a position that cannot be taken in others), each run to its end,
// without and with --p-values.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "questionnaire/crstab.h"

namespace {

// The answers after the file name, one a line: records, grouping position,
// groups, pooling (and its answers), labelling (and the labels), items,
// first item, rows, cell frequencies.
constexpr const char* kRuns[] = {
    "1E9\n1\n9\nN\nN\n4\n2\n9\nY\n",                          // every record, 9 groups
    "50\n3\n2\nY\n2\n2\n1\n2\n2\n3\n4\nY\nLOW\nHIGH\n2\n1\n4\nN\n",  // pooled, labelled
    "1E9\n2.5\n3\nN\nN\n3\n238\n3\nY\n",                      // not whole; past 240
    "1E9\n0\n2\nN\nN\n1\n1\n2\nY\n",                          // a grouping position below 1
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = korvale::fuzz::WriteInputFile("DATA.DAT", data, size);
  for (const char* answers : kRuns) {
    // Every run ends at the menu, its tables shown or its error reported;
    // with --p-values too, whose lines (a table's P, its small expected
    // counts, Fisher's exact P of two rows and two groups) join the pages.
    for (bool p_values : {false, true}) {
      const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
          " " + path + "\n" + answers, [p_values](korvale::System& sys) {
            sys.settings.p_values = p_values;
            korvale::RunCrstab(sys);
          });
      korvale::fuzz::Require(ending == korvale::fuzz::Ending::kReturned,
                             "CRSTAB did not end on its answers");
    }
  }
  return 0;
}
