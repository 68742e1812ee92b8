// The whole system run in-process on a string of keys, from the title screen
// until the keys run out, as korvale and as korvale --p-values. Any key string must leave it standing: no crash,
// no hang, no leak, no run-time error escaping to the top, and no text on
// row 25 at any key wait (a terminal of 24 rows does not show it).
//
// Each input starts in the same directory: files written by the programs of
// an earlier input are removed first, so a finding replays alone. No key
// string may name a file outside it. Under fuzz/run.sh each process (each
// worker of libFuzzer's fork mode) has a folder of its own, so that no
// worker removes the files another worker's input is using.

#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "registry.h"
#include "shell/keys.h"
#include "shell/main_menu.h"
#include "shell/page_writer.h"
#include "shell/system.h"

namespace {

namespace fs = std::filesystem;

/// Keys from the fuzzer's bytes, decoded as the batch front end decodes
/// standard input. The print-screen key makes its page and drops it, so the
/// print file does not grow over millions of inputs.
class FuzzKeyboard : public korvale::StreamKeyboard {
 public:
  FuzzKeyboard(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  korvale::Key WaitKey(const korvale::Screen& screen) override {
    korvale::fuzz::RequireBlankRow25(screen);
    korvale::fuzz::RequireShownAsGlyphs(screen);
    return StreamKeyboard::WaitKey(screen);
  }

 protected:
  int NextByte() override { return pos_ < size_ ? data_[pos_++] : -1; }
  void PrintScreen(const korvale::Screen& screen) override {
    printed_ += korvale::ScreenPage(screen).size();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  size_t printed_ = 0;
};

/// Pages go nowhere; making them is still exercised.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int ch) override { return ch; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::set<fs::path>& StartingFiles() {
  static std::set<fs::path> files;
  return files;
}

void RemoveFilesOfEarlierInputs() {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", ec)) {
    if (StartingFiles().count(entry.path()) == 0) fs::remove_all(entry.path(), ec);
  }
}

// The folders of workers that have ended are removed as a new one starts:
// libFuzzer ends its workers with _Exit, which leaves no time for it.
void RemoveFoldersOfEndedWorkers(const fs::path& base) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("worker-", 0) != 0) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + 7));
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
}

// With KORVALE_FUZZ_WORKER_FOLDERS set (to the folder the target starts
// in), this process moves to a folder of its own inside it, taking the
// documentation file along, so that the viewer has text to show.
void MoveToAFolderOfItsOwn() {
  const char* base = std::getenv("KORVALE_FUZZ_WORKER_FOLDERS");
  if (base == nullptr || *base == '\0') return;
  RemoveFoldersOfEndedWorkers(base);
  const fs::path own = fs::path(base) / ("worker-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::create_directories(own, ec);
  fs::copy_file(fs::path(base) / "MANTXT.DOC", own / "MANTXT.DOC",
                fs::copy_options::overwrite_existing, ec);
  fs::current_path(own, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MoveToAFolderOfItsOwn();
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", ec)) {
    StartingFiles().insert(entry.path());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A name typed with a "/" or a "\" (a folder separator too) could be a
  // file anywhere on the machine, which a program would then write or
  // replace: such key strings are not run, so that every file the programs
  // write is in the current folder.
  if (size > 0 && (std::memchr(data, '/', size) != nullptr ||
                   std::memchr(data, '\\', size) != nullptr)) {
    return -1;
  }
  // The keys run as korvale and as korvale --p-values --charts, each from
  // the same empty folder.
  for (bool p_values : {false, true}) {
    RemoveFilesOfEarlierInputs();
    NullBuffer nowhere;
    std::ostream out(&nowhere);
    korvale::PageWriter pages(out);
    FuzzKeyboard keyboard(data, size);
    korvale::HostFileSystem files;
    korvale::System sys(pages, keyboard, files);
    sys.settings.p_values = p_values;
    sys.settings.charts = p_values;
    try {
      korvale::StartUp(sys, korvale::Programs());
    } catch (const korvale::InputEnded&) {
    }
    pages.Finish(sys.con.screen());
  }
  return 0;
}
