#pragma once
// The print file that the print-screen key appends pages to, shared by
// sessions that may run at the same time.

#include <string>
#include <string_view>

#include "shell/file_system.h"

namespace korvale {

/// Appends the text to the plain file at `path` (creating it) whole or not
/// at all: a write that fails part way is cut back to the file's length
/// before it. The file is locked (flock) from the reading of that length to
/// the cut, so that sessions sharing the file lose only their own failed
/// text. Never waits on a pipe: a pipe, a device or a folder there is
/// refused unopened; a lock held by another for seconds is given up. False
/// when the text could not be appended, its cause then in `why` (when given)
/// in the host's words. The text is written and the file closed through
/// `files`.
bool AppendWholeToFile(const std::string& path, std::string_view text, FileSystem& files,
                       std::string* why = nullptr);

}  // namespace korvale
