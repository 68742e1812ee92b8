// Runs CRSTAB in this process with its keys from standard input and its
// screen pages to standard output, as the batch front end would: the
// whole-run benchmark times it where the system's own batch mode is not at
// hand.
#include <iostream>
#include <iterator>
#include <string>

#include "questionnaire/crstab.h"
#include "shell/page_writer.h"
#include "shell/testing.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string keys((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  korvale::PageWriter pages(std::cout);
  korvale::ScriptKeyboard keyboard(std::move(keys));
  korvale::System sys(pages, keyboard);
  try {
    korvale::RunCrstab(sys);
  } catch (const korvale::InputEnded&) {
    std::cerr << "crstab_driver: input ended\n";
    return 1;
  }
  pages.Finish(sys.con.screen());
  return 0;
}
