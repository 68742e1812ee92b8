#pragma once
// The documentation viewer: the index of the documentation file, then the
// chosen document page by page.

#include <span>
#include <string>
#include <vector>

#include "shell/system.h"

namespace korvale {

/// The places the documentation file is looked for, in order: the current
/// folder, the folder of the running program, then the data folder korvale
/// was installed with.
std::vector<std::string> DocumentationPlaces();

/// Menu entry 1: shows the index of "MANTXT.DOC" and the documents chosen
/// from it until the user answers 0.
void ShowDocumentation(System& sys);
/// The same viewer on the first of `places` that can be opened. A missing
/// file, a number that names no document and a last document without its
/// closing marker are told in plain words; the viewer never ends the system.
void ShowDocumentationFrom(System& sys, std::span<const std::string> places);

}  // namespace korvale
