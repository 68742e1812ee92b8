#pragma once
// The programs of the main menu, registered in one place.

#include <span>

#include "shell/main_menu.h"

namespace korvale {

/// Every program of the main menu, in its order.
std::span<const ProgramRecord> Programs();

}  // namespace korvale
