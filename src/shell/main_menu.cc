#include "shell/main_menu.h"

#include <algorithm>
#include <string>
#include <new>
#include <stdexcept>

#include "shell/screen_procedures.h"

namespace korvale {
std::string MenuLine(const ProgramRecord& p) {
  std::string number = std::to_string(p.entry);
  std::string line(number.size() < 6 ? 6 - number.size() : 0, ' ');
  line += number;
  line += ". ";
  if (!p.code.empty()) {
    line += p.code;
    line += " - ";
  }
  line += p.title;
  return line;
}

int MenuRowsTaken(std::span<const ProgramRecord> programs) {
  int rows = 0;
  for (const ProgramRecord& p : programs) rows += p.group.empty() ? 1 : 2;
  return rows;
}

namespace {

void PrintMenu(System& sys, std::span<const ProgramRecord> programs) {
  for (const ProgramRecord& p : programs) {
    if (!p.group.empty()) sys.con.PrintLine(p.group);
    sys.con.PrintLine(MenuLine(p));
  }
}

int LastEntry(std::span<const ProgramRecord> programs) {
  int last = 0;
  for (const ProgramRecord& p : programs) last = std::max(last, p.entry);
  return last;
}

const ProgramRecord* FindProgram(std::span<const ProgramRecord> programs, int entry) {
  for (const ProgramRecord& p : programs) {
    if (p.entry == entry) return &p;
  }
  return nullptr;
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

// The menu's answer: asked on row 23 until it lies from 0 to the last
// program's number as typed.
Single AskMenuChoice(System& sys, int last_entry) {
  Console& con = sys.con;
  for (;;) {
    con.Locate(23, 1);
    sys.at_menu_prompt = true;
    Single answer = con.AskNumber("ENTER A NUMBER TO RUN THAT PROGRAM OR ZERO TO QUIT.....");
    sys.at_menu_prompt = false;
    if (answer >= 0 && answer <= static_cast<Single>(last_entry)) return answer;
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
    PrintMenu(sys, programs);
    Single answer = AskMenuChoice(sys, LastEntry(programs));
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
  if (!program) return;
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
