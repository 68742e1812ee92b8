#pragma once
// The programs of the main menu, registered in one place.

#include <span>

#include "shell/main_menu.h"

namespace korvale {

/// Every entry of the main menu, 1..16, with its entry procedure.
std::span<const ProgramRecord> Programs();

}  // namespace korvale
