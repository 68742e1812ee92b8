// korvale: picks a front end and runs the system until it ends.

#include <unistd.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>

#include "platform/batch.h"
#include "platform/terminal.h"
#include "registry.h"
#include "shell/main_menu.h"
#include "shell/system.h"

namespace korvale {
namespace {

constexpr int kStatusInputEnded = 1;
constexpr int kStatusBadArgument = 2;
constexpr int kStatusFailed = 3;

constexpr std::string_view kUsage =
    "Usage: korvale [--help | --version]\n"
    "       korvale [--p-values] [--charts]\n"
    "\n"
    "korvale is a guided statistics package for the text terminal.\n"
    "It needs a terminal of at least 80 columns by 24 rows: its screen is\n"
    "80 by 25, and no program writes row 25.\n"
    "\n"
    "--p-values adds lines to the reports: the probability of each F, t, r,\n"
    "rho and chi square (\"P = 0.0123\", two-sided for t and r), and the\n"
    "effect sizes eta squared, partial eta squared, Cohen's d and Cramer's V.\n"
    "Below them come the tests and intervals beside each result: Welch's F\n"
    "(ANOVA1) and t (TTESTI), the Brown-Forsythe test of equal variances,\n"
    "the Holm-adjusted P of TTESTI's pairs, the 95% confidence intervals of\n"
    "TTESTI's and TTESTR's differences and of CORREL's r, and ANOVAR's\n"
    "Greenhouse-Geisser epsilon with the treatments' corrected P. TTESTR's d\n"
    "is that of the differences (d_z). SPEARM's P is R's cor.test's: exact\n"
    "for rankings without ties, else that of R's rho for ties by t\n"
    "(\"T APPROXIMATION\"). CHISQ1 and CRSTAB say how many expected counts\n"
    "are below 5, and give a 2 x 2 table Fisher's exact P.\n"
    "CONFIN then computes the critical F at the 0.05 level when it is\n"
    "answered 0. Without it every screen is as the programs always show it.\n"
    "\n"
    "--charts adds chart pages after a program's report pages, drawn with\n"
    "the console's block and line characters, each ending with the print\n"
    "pause: DSCRPT's histogram of the scores (each score's own bar when there\n"
    "are at most 40 different scores, else equal intervals by Sturges' rule)\n"
    "with the mean (M) and the median (D) marked on its axis; INTRVL's\n"
    "histogram of the grouped frequencies with the mean; the means of\n"
    "MEANSD's, ANOVA1's and TTESTI's samples, ANOVAR's treatments and\n"
    "TTESTR's two times, each with its 95% confidence interval, on one axis;\n"
    "ANOVA2's interaction plot: the cell means of each level of B (a letter\n"
    "each) across the levels of A, joined by dots; CORREL's scatter plot of\n"
    "each pair (two points a cell, by half blocks; shades where several fall\n"
    "in one) with the regression line of the first variable on the second,\n"
    "asking how many pairs to plot when there are more than six; SPEARM's\n"
    "scatter plot of the ranks; after each CRSTAB table, each group's\n"
    "percentages as a stacked bar, a fill for each code, with the legend.\n"
    "Without it every screen is as always.\n"
    "\n"
    "Run from a terminal it takes the terminal over. When standard input or\n"
    "standard output is not a terminal it runs in batch mode: every byte of\n"
    "standard input is one key (a line end is Enter), and the screen is written\n"
    "to standard output page by page, each page ended by a line holding only a\n"
    "form feed; rows that scroll off the top are written as they leave.\n"
    "\n"
    "Ctrl-P appends the screen to the print file KORVALE.PRN in the current\n"
    "folder. At a terminal, Ctrl-C ends korvale.\n"
    "\n"
    "Exit status: 0 at the end chosen from the main menu, or when batch input\n"
    "ends at the main menu; 1 when batch input ends inside a program; 2 for a\n"
    "bad argument; 3 when the system fails; 128+N when signal N ends it (130\n"
    "for Ctrl-C).\n";

// The usage or version text is the whole product of such a run: one that
// could not be written is a failure, as a batch output that could not be.
int Answered() {
  if (!std::cout.flush()) {
    std::cerr << "korvale: standard output could not be written\n";
    return kStatusFailed;
  }
  return 0;
}

bool StandsAlone(std::string_view arg) { return arg == "--help" || arg == "--version"; }

/// The run settings the arguments ask for, or the exit status of a run
/// they answer by themselves (the usage, the version, a bad argument).
std::optional<int> ReadArguments(int argc, char** argv, RunSettings& settings) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kUsage;
    return Answered();
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "korvale " << KORVALE_VERSION << '\n';
    return Answered();
  }
  std::optional<std::string_view> misplaced;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--p-values") {
      settings.p_values = true;
    } else if (arg == "--charts") {
      settings.charts = true;
    } else if (StandsAlone(arg)) {
      if (!misplaced) misplaced = arg;
    } else {
      std::cerr << "korvale: unknown argument '" << arg << "' (try korvale --help)\n";
      return kStatusBadArgument;
    }
  }
  if (misplaced) {
    std::cerr << "korvale: " << *misplaced << " takes no other argument (try korvale --help)\n";
    return kStatusBadArgument;
  }
  return std::nullopt;
}

/// Runs the system on one front end: the title screen, the main menu and the
/// programs, until the user ends it or the input ends.
template <typename FrontEnd>
int RunSystem(FrontEnd& front, const RunSettings& settings) {
  HostFileSystem files;
  System sys(front.display(), front.keyboard(), files);
  sys.settings = settings;
  int status = 0;
  try {
    StartUp(sys, Programs());
  } catch (const InputEnded&) {
    if (!sys.at_menu_prompt) status = kStatusInputEnded;
  } catch (const EndRequested& end) {
    status = end.status;
  } catch (const RunTimeError& error) {
    // Only the programs' errors are caught at the menu; one from anywhere
    // else ends the system as an untrapped error does.
    PrintErrorNumber(sys.con, error);
    front.Finish(sys.con.screen());
    std::cerr << "korvale: Error " << error.code() << ": " << ErrorReason(error.code()) << '\n';
    return kStatusFailed;
  }
  front.Finish(sys.con.screen());
  if (status == kStatusInputEnded) std::cerr << "korvale: input ended\n";
  return status;
}

int Run(const RunSettings& settings) {
  // A closed output is told by the writes that fail (status 3), not by a
  // signal that would end the system without a word.
  std::signal(SIGPIPE, SIG_IGN);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    TerminalFrontEnd terminal;
    return RunSystem(terminal, settings);
  }
  std::ios::sync_with_stdio(false);
  BatchFrontEnd batch(STDIN_FILENO, std::cout);
  int status = RunSystem(batch, settings);
  // The pages are the product of a batch run: losing them is no success.
  if (!std::cout.flush()) {
    std::cerr << "korvale: standard output could not be written\n";
    return kStatusFailed;
  }
  return status;
}

}  // namespace
}  // namespace korvale

int main(int argc, char** argv) {
  korvale::RunSettings settings;
  if (std::optional<int> answered = korvale::ReadArguments(argc, argv, settings)) {
    return *answered;
  }
  try {
    return korvale::Run(settings);
  } catch (const std::exception& e) {
    std::cerr << "korvale: " << e.what() << '\n';
    return korvale::kStatusFailed;
  }
}
