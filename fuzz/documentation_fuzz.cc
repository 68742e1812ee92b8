// The documentation file as the viewer shows it: the bytes become the
// file; the index is shown, then documents 1, 2 and 3, numbers that name no
// document (40, 2.5, -1), and 0 to leave. Every pause is answered.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "shell/documentation.h"

namespace {

// A pause marker line costs the viewer a space bar each time its document
// is shown; a file of a megabyte can hold more of them than a run can
// afford to answer, and past this many the run is ended unfinished.
constexpr size_t kMostPauses = 20000;

// The space bars the viewer may ask for: one per "*****" in the file (a
// bound on its pause markers: each document is shown once), one after
// each document and each message.
size_t SpaceBarsAllowed(std::string_view bytes) {
  size_t markers = 0;
  for (size_t at = bytes.find("*****"); at != std::string_view::npos;
       at = bytes.find("*****", at + 1)) {
    ++markers;
  }
  return markers + 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> places = {
      korvale::fuzz::WriteInputFile("MANTXT.DOC", data, size)};
  const size_t allowed =
      SpaceBarsAllowed(std::string_view(reinterpret_cast<const char*>(data), size));
  // Whatever the file holds, every number is asked for once and 0 leaves.
  const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
      "1\n2\n3\n40\n2.5\n-1\n0\n",
      [&](korvale::System& sys) { korvale::ShowDocumentationFrom(sys, places); }, {},
      std::min(allowed, kMostPauses));
  korvale::fuzz::Require(ending == korvale::fuzz::Ending::kReturned ||
                             (ending == korvale::fuzz::Ending::kSpaceBarsRanOut &&
                              allowed > kMostPauses),
                         "the viewer did not come back to 0 on its answers");
  return 0;
}
