#include "shell/main_menu.h"

#include <array>
#include <new>
#include <stdexcept>

#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr std::array<std::string_view, 21> kMenuLines = {
    "HOW TO RUN PROGRAMS",
    "     1. DOCUMENTATION PROGRAM ",
    "QUESTIONNAIRE ANALYSIS PROGRAMS",
    "     2. FILEIT - Program to create a questionnaire data file",
    "     3. COLTAB - Single Column Tabulation Program",
    "     4. CRSTAB - Cross-tabulation Program",
    "     5. CHISQ1 - Chi Square Test of Independence",
    "SAMPLE DESCRIPTION PROGRAMS",
    "     6. DSCRPT - Frequency Distribution, Percentiles and T-Scores",
    "     7. MEANSD - Means, Standard Deviations and Standard Errors",
    "     8. INTRVL - Mean and Standard Deviation Using Grouped Data",
    "CORRELATION",
    "     9. CORREL - Product Moment Correlation",
    "    10. SPEARM - Spearman Rank Correlation",
    "STATISTICAL TESTS",
    "    11. ANOVA1 - One-Way Analysis of Varience",
    "    12. ANOVAR - One Factor Repeated Measures Analysis of Varience",
    "    13. ANOVA2 - Factorial Analysis of Variance, 2 Ind. Factors",
    "    14. CONFIN - Scheffe's Confidence Interval Program",
    "    15. TTESTR - Student's t-test for Correlated Means",
    "    16. TTESTI - Student's t-test for independent samples",
};

const ProgramRecord* FindProgram(std::span<const ProgramRecord> programs, int entry) {
  for (const ProgramRecord& p : programs) {
    if (p.entry == entry) return &p;
  }
  return nullptr;
}

void ShowNotBuilt(System& sys, int entry) {
  Console& con = sys.con;
  con.SetColours(kWhite, kBlack);
  con.LineEnd();
  con.PrintText("PROGRAM ");
  con.PrintNumber(static_cast<Single>(entry));
  con.PrintLine("IS NOT AVAILABLE IN THIS VERSION.");
  WaitSpaceBar(sys);
}

void ReportRunTimeError(System& sys, const RunTimeError& error) {
  Console& con = sys.con;
  PrintErrorNumber(con, error);
  con.LineEnd();
  std::string reason = ErrorReason(error.code());
  if (!error.detail().empty()) reason += " (" + error.detail() + ")";
  con.PrintLine(reason);
  WaitSpaceBar(sys);
}

// The program's own tables were released as the error left it; the shared
// sample set goes too, as at every program's end, and the error is told.
void EndProgramOnError(System& sys, const RunTimeError& error) {
  sys.samples = SampleSet{};
  ReportRunTimeError(sys, error);
}

// The menu's answer: asked on row 23 until it lies within 0..16 as typed.
Single AskMenuChoice(System& sys) {
  Console& con = sys.con;
  for (;;) {
    con.Locate(23, 1);
    sys.at_menu_prompt = true;
    Single answer = con.AskNumber("ENTER A NUMBER TO RUN THAT PROGRAM OR ZERO TO QUIT.....");
    sys.at_menu_prompt = false;
    if (answer >= 0 && answer <= 16) return answer;
    con.Beep();
  }
}

}  // namespace

void PrintErrorNumber(Console& con, const RunTimeError& error) {
  con.SetColours(kWhite, kBlack);
  con.LineEnd();
  con.PrintText("Error");
  con.PrintNumber(static_cast<Single>(error.code()));
}

void StartUp(System& sys, std::span<const ProgramRecord> programs) {
  sys.con.SetColours(kWhite, kBlack);
  ShowBanner(sys, {"  THE MAIN MENU  "});
  MainMenu(sys, programs);
}

void MainMenu(System& sys, std::span<const ProgramRecord> programs) {
  Console& con = sys.con;
  for (;;) {
    con.ClearScreen();
    for (std::string_view line : kMenuLines) con.PrintLine(line);
    Single answer = AskMenuChoice(sys);
    con.ClearScreen();
    if (answer == 0) return;
    sys.menu_choice = answer;
    sys.on_disk_flag = false;
    int entry = WholeNumber(answer);
    if (entry == 0) entry = 1;
    RunProgram(sys, programs, entry);
  }
}

void RunProgram(System& sys, std::span<const ProgramRecord> programs, int entry) {
  const ProgramRecord* program = FindProgram(programs, entry);
  if (!program || !program->run) {
    ShowNotBuilt(sys, entry);
    return;
  }
  try {
    program->run(sys);
  } catch (const RunTimeError& error) {
    EndProgramOnError(sys, error);
  } catch (const std::bad_alloc&) {
    // Memory that ran out is a run-time error of the program like any
    // other: what it held is released, and the session goes on.
    EndProgramOnError(sys, RunTimeError(kOutOfMemory));
  } catch (const std::length_error&) {
    EndProgramOnError(sys, RunTimeError(kOutOfMemory));
  }
}

}  // namespace korvale
