// Runs one questionnaire program (COLTAB or CRSTAB, named as the first
// argument) in this process with its keys from standard input and its screen
// pages to standard output, as the batch front end would: the whole-run
// benchmarks time it where the system's own batch mode is not at hand.
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "questionnaire/coltab.h"
#include "questionnaire/crstab.h"
#include "shell/page_writer.h"
#include "testing/test_system.h"

int main(int argc, char** argv) {
  const std::string_view program = argc == 2 ? argv[1] : "";
  void (*run)(korvale::System&) = program == "COLTAB"   ? korvale::RunColtab
                                  : program == "CRSTAB" ? korvale::RunCrstab
                                                        : nullptr;
  if (run == nullptr) {
    std::cerr << "usage: program_driver COLTAB|CRSTAB <keys\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  std::string keys((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  korvale::PageWriter pages(std::cout);
  korvale::test_support::ScriptKeyboard keyboard(std::move(keys));
  korvale::HostFileSystem files;
  korvale::System sys(pages, keyboard, files);
  try {
    run(sys);
  } catch (const korvale::InputEnded&) {
    std::cerr << "program_driver: input ended\n";
    return 1;
  }
  pages.Finish(sys.con.screen());
  return 0;
}
