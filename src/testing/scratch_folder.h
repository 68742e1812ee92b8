#pragma once
// Scratch folders and whole files, for tests and fuzz targets that read and
// write the files a user would.

#include <filesystem>
#include <string>
#include <string_view>

namespace korvale::test_support {

/// A fresh empty folder under the system's temporary folder, removed with
/// everything in it at the end. When the folder cannot be made the
/// constructor throws std::system_error (naming the pattern and the cause):
/// a test must never go on in a folder it does not own.
class ScratchFolder {
 public:
  /// `prefix` begins the folder's name, so that a folder left by a killed
  /// run tells whose it was.
  explicit ScratchFolder(std::string_view prefix = "korvale");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The full path of a file in the folder.
  std::string File(std::string_view name) const;
  /// The names of the files in the folder, sorted, joined by blanks.
  std::string Listing() const;

 private:
  std::filesystem::path path_;
};

/// A scratch folder that is the current folder while it lives (names typed
/// by the user refer to the current folder); the folder current before is
/// current again at the end.
class CurrentScratchFolder : public ScratchFolder {
 public:
  explicit CurrentScratchFolder(std::string_view prefix = "korvale-test");
  ~CurrentScratchFolder();

 private:
  std::filesystem::path old_;
};

/// Whole files as byte strings.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace korvale::test_support
