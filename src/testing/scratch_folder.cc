/*
 * A folder on disk lives exactly as long as its object: the constructor makes it and the
 * destructor removes it. The derived class also moves the whole process into the folder, so nested
 * objects must end in reverse order.
 */
#include "testing/scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace korvale::test_support {

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
  // holds the real name only after the call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "no scratch folder " + pattern);
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code form reports a failure through ec, since an exception leaving a destructor
  // would end the program.
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::File(std::string_view name) const { return (path_ / name).string(); }

std::string ScratchFolder::Listing() const {
  // Directory order is unspecified; the set makes the listing repeatable, so files b and a give "a
  // b".
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    names.insert(e.path().filename().string());
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

CurrentScratchFolder::CurrentScratchFolder(std::string_view prefix)
    : ScratchFolder(prefix), old_(std::filesystem::current_path()) {
  std::filesystem::current_path(path());
}

CurrentScratchFolder::~CurrentScratchFolder() {
  // Back to the old folder before the base removes this one.
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace korvale::test_support
