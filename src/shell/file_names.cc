#include "shell/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "shell/numbers.h"

namespace korvale {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// An existing entry of `dir` whose name equals `name` but for letter case.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (SameIgnoringCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string ResolveFileName(std::string_view typed) {
  size_t b = typed.find_first_not_of(' ');
  size_t e = typed.find_last_not_of(' ');
  if (b == std::string_view::npos) throw RunTimeError(kBadFileName);
  std::string name(typed.substr(b, e - b + 1));
  // Users type DOS paths: a backslash is the folder separator, and the
  // root of a drive ("A:\X.DAT", "\X.DAT") is the current directory.
  bool dos_root = !name.empty() && name[0] == '\\';
  if (name.size() >= 2 && name[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(name[0]))) {
    name.erase(0, 2);
    // "B: READ.DAT" names READ.DAT: the blanks after the drive go too.
    name.erase(0, name.find_first_not_of(' ') == std::string::npos
                      ? name.size()
                      : name.find_first_not_of(' '));
    dos_root = true;
  }
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (dos_root) name.erase(0, std::min(name.size(), name.find_first_not_of('/')));
  if (name.empty() || name.back() == '/' || name.find('\0') != std::string::npos) {
    throw RunTimeError(kBadFileName);
  }
  if (Exists(name)) return name;
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string match = FindIgnoringCase(dir, base);
  return match.empty() ? name : dir + match;
}

}  // namespace korvale
