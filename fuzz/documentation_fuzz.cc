// The documentation file as the viewer shows it: the bytes become the
// file; the index is shown, then documents 1 and 2, a number that names no
// document, one that is not whole, and 0 to leave. Every pause is answered.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "shell/documentation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> places = {
      korvale::fuzz::WriteInputFile("MANTXT.DOC", data, size)};
  // Whatever the file holds, every number is asked for once and 0 leaves.
  const bool left = korvale::fuzz::RunDialogue(
      "1\n2\n3\n40\n2.5\n-1\n0\n",
      [&](korvale::System& sys) { korvale::ShowDocumentationFrom(sys, places); });
  korvale::fuzz::Require(left, "the viewer did not come back to 0");
  return 0;
}
