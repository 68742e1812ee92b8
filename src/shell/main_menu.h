#pragma once
// Start-up, the main menu and its dispatch to the programs.

#include <span>
#include <string>
#include <string_view>

#include "shell/system.h"

namespace korvale {

/// One program of the main menu, from which its menu line and its dispatch
/// come: "   NN. CODE - Title", or the number and the title alone for a
/// program without a code.
struct ProgramRecord {
  int entry;               ///< its number on the menu, 1 up
  std::string_view code;   ///< ProgramCode, the program's name
  std::string_view title;  ///< the words of its menu line after the code
  void (*run)(System&);    ///< the entry procedure
  /// The heading on the menu line above, where a group of programs begins.
  std::string_view group = {};
};

/// The rows of the screen the menu's headings and program lines may take:
/// rows 1 to 22, above its prompt on row 23. A line beyond them would be
/// written over by the prompt or scrolled away unseen.
constexpr int kMenuRows = 22;
/// The rows the headings and program lines of `programs` take.
int MenuRowsTaken(std::span<const ProgramRecord> programs);
/// A program's menu line: "     1. DOCUMENTATION PROGRAM ", "    16. TTESTI
/// - Student's t-test ...", the number right-aligned in six columns.
std::string MenuLine(const ProgramRecord& p);

/// The title screen with the main-menu box, the key wait, then MainMenu.
/// Returns when the user chooses 0.
void StartUp(System& sys, std::span<const ProgramRecord> programs);

/// Shows the menu of the programs, reads a choice from 0 to the last
/// program's number and runs that program, until 0. A run-time error that
/// no program traps is reported here, and the menu comes back: one bad data
/// set never ends the session.
void MainMenu(System& sys, std::span<const ProgramRecord> programs);

/// The words of an untrapped run-time error: white on black, a line end,
/// then "Error" and the error number in free format.
void PrintErrorNumber(Console& con, const RunTimeError& error);

/// Runs one program for a menu entry, reporting an untrapped run-time error
/// ("Error" and its number, a reason, the space-bar wait). An entry that no
/// program has runs nothing.
void RunProgram(System& sys, std::span<const ProgramRecord> programs, int entry);

}  // namespace korvale
