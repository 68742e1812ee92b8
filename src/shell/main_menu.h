#pragma once
// Start-up, the main menu and its dispatch to the programs.

#include <span>
#include <string_view>

#include "shell/system.h"

namespace korvale {

/// One program of the main menu: its entry number, its ProgramCode, and its
/// entry procedure (null while the program is not part of this build).
struct ProgramRecord {
  int entry;
  std::string_view code;
  void (*run)(System&);
};

/// The title screen with the main-menu box, the key wait, then MainMenu.
/// Returns when the user chooses 0.
void StartUp(System& sys, std::span<const ProgramRecord> programs);

/// Shows the menu, reads a choice 0..16 and runs that program, until 0. A
/// run-time error that no program traps is reported here, and the menu
/// comes back: one bad data set never ends the session.
void MainMenu(System& sys, std::span<const ProgramRecord> programs);

/// The words of an untrapped run-time error: white on black, a line end,
/// then "Error" and the error number in free format.
void PrintErrorNumber(Console& con, const RunTimeError& error);

/// Runs one program for a menu entry, reporting an untrapped run-time error
/// ("Error" and its number, a reason, the space-bar wait).
void RunProgram(System& sys, std::span<const ProgramRecord> programs, int entry);

}  // namespace korvale
