#pragma once
// Files as the user names them: DOS names, a drive letter mapped to the
// current folder, letter case finding an existing file.

#include <string>
#include <string_view>

namespace korvale {

/// The host path of a typed file name: blanks around it dropped, a leading
/// drive letter and colon ("B:") mapped to the current directory, and a name
/// that differs only in letter case from an existing file taken as that
/// file. Raises 64 for an empty name or one that names a directory path
/// component that cannot be a plain file name.
std::string ResolveFileName(std::string_view typed);

}  // namespace korvale
