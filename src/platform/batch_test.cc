// The batch front end as users and scripts see it: the real binary, its
// standard input, output and error, its exit status and the print file; and
// its keyboard on a pipe, as a driver that answers what it sees feeds it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/batch.h"
#include "registry.h"
#include "shell/main_menu.h"
#include "shell/page_writer.h"
#include "shell/screen.h"
#include "testing/scratch_folder.h"

namespace korvale {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using test_support::ScratchFolder;

/// The binary (or a copy of it) running in a directory, with its three
/// standard streams on pipes. Every wait is bounded: a binary that hangs is
/// killed and the test fails instead of hanging.
class Child {
 public:
  Child(const fs::path& dir, std::vector<std::string> args = {},
        const fs::path& program = KORVALE_BINARY) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in_pipe[0], 0);
      dup2(out_pipe[1], 1);
      dup2(err_pipe[1], 2);
      for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
        close(fd);
      }
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    in_ = in_pipe[1];
    out_ = out_pipe[0];
    err_ = err_pipe[0];
    signal(SIGPIPE, SIG_IGN);
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) {
      if (fd >= 0) close(fd);
    }
  }

  void Type(std::string_view keys) {
    while (!keys.empty()) {
      ssize_t n = write(in_, keys.data(), keys.size());
      if (n <= 0) return;
      keys.remove_prefix(static_cast<size_t>(n));
    }
  }
  void EndInput() {
    close(in_);
    in_ = -1;
  }
  void Signal(int signo) { kill(pid_, signo); }

  /// Reads standard output until it holds `text` or the time is up.
  bool WaitForOutput(std::string_view text, std::chrono::seconds limit) {
    auto deadline = Clock::now() + limit;
    while (out.find(text) == std::string::npos) {
      if (!Pump(deadline)) return false;
    }
    return true;
  }

  /// Reads both streams to their ends and reaps the process: its exit
  /// status, or -1 when it had to be killed.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto deadline = Clock::now() + limit;
    while (out_ >= 0 || err_ >= 0) {
      if (!Pump(deadline)) {
        kill(pid_, SIGKILL);
        break;
      }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string out;
  std::string err;

 private:
  // Takes what has arrived on either stream; false once the time is up or
  // nothing is left to read.
  bool Pump(Clock::time_point deadline) {
    std::vector<pollfd> fds;
    if (out_ >= 0) fds.push_back({out_, POLLIN, 0});
    if (err_ >= 0) fds.push_back({err_, POLLIN, 0});
    if (fds.empty()) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) return false;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      char buf[4096];
      ssize_t n = read(p.fd, buf, sizeof buf);
      int& fd = p.fd == out_ ? out_ : err_;
      std::string& text = p.fd == out_ ? out : err;
      if (n > 0) {
        text.append(buf, static_cast<size_t>(n));
      } else {
        close(fd);
        fd = -1;
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
};

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result RunBatch(const fs::path& dir, std::string_view keys,
                const fs::path& program = KORVALE_BINARY) {
  Child child(dir, {}, program);
  child.Type(keys);
  child.EndInput();
  int status = child.Wait();
  return {status, child.out, child.err};
}

/// The text split into pages at the form-feed lines; what follows the last
/// form feed (if anything) is a last, unfinished element.
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find("\f\n", start)) != std::string::npos; start = ff + 2) {
    pages.push_back(text.substr(start, ff - start));
  }
  if (start < text.size()) pages.push_back(text.substr(start));
  return pages;
}

std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using test_support::ReadFile;

const std::string kAnyKey = std::string(25, ' ') + "PRESS ANY KEY TO CONTINUE";
const std::string kMenuPrompt = "ENTER A NUMBER TO RUN THAT PROGRAM OR ZERO TO QUIT.....? ";

class BatchTest : public ::testing::Test {
 protected:
  ScratchFolder dir{"korvale-batch"};
};

TEST_F(BatchTest, TitleAndMenuComeAsPagesAndZeroEndsWithStatusZero) {
  Result r = RunBatch(dir.path(), "\r\n0\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The title page when the key clears it, the menu page when 0 clears it;
  // the screen at the end is blank and adds nothing.
  std::vector<std::string> pages = Pages(r.out);
  ASSERT_EQ(pages.size(), 2u) << r.out;
  std::vector<std::string> title = Lines(pages[0]);
  ASSERT_EQ(title.size(), 23u);
  EXPECT_EQ(title[0], "");
  EXPECT_EQ(title[2], std::string(31, ' ') + "K O R V A L E");
  EXPECT_EQ(title[10], std::string(31, ' ') + "THE MAIN MENU");
  EXPECT_EQ(title[22], kAnyKey);

  std::vector<std::string> menu = Lines(pages[1]);
  ASSERT_EQ(menu.size(), 23u);
  EXPECT_EQ(menu[0], "HOW TO RUN PROGRAMS");
  EXPECT_EQ(menu[1], "     1. DOCUMENTATION PROGRAM");  // trailing blank removed
  // The last program's line ends the menu; the rows below it are blank.
  const int rows = MenuRowsTaken(Programs());
  std::string last = MenuLine(Programs().back());
  last.erase(last.find_last_not_of(' ') + 1);
  EXPECT_EQ(menu[rows - 1], last);
  for (int row = rows; row < kMenuRows; ++row) EXPECT_EQ(menu[row], "") << row + 1;
  // "\r\n" was the one key of the title screen: the menu saw "0".
  EXPECT_EQ(menu[22], kMenuPrompt + "0");
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\f\n");
}

TEST_F(BatchTest, TheDocumentationIsFoundBesideTheProgramAfterTheCurrentFolder) {
  // The build puts doc/MANTXT.DOC beside the program it builds, as it is.
  fs::path built = fs::path(KORVALE_BINARY).parent_path() / "MANTXT.DOC";
  ASSERT_TRUE(fs::is_regular_file(built)) << built;
  EXPECT_EQ(ReadFile(built), ReadFile(fs::path(KORVALE_SOURCE_DIR) / "doc" / "MANTXT.DOC"));

  // A copy of the program with a documentation file of its own, run from a
  // folder that has none, then from one that has.
  fs::path bin = dir.path() / "bin";
  fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directories(bin);
  fs::create_directories(elsewhere);
  fs::copy_file(KORVALE_BINARY, bin / "korvale");
  auto write_doc = [](const fs::path& path, const std::string& index) {
    std::ofstream(path, std::ios::binary) << index << "\r\n.PAGE\r\nA DOCUMENT\r\n.PAGE\r\n";
  };
  write_doc(bin / "MANTXT.DOC", "THE INDEX BESIDE THE PROGRAM");
  const char kKeys[] = "\n1\n0\n0\n";  // the title, entry 1, back to the menu, the end
  Result beside = RunBatch(elsewhere, kKeys, bin / "korvale");
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_NE(beside.out.find("THE INDEX BESIDE THE PROGRAM"), std::string::npos) << beside.out;
  EXPECT_EQ(beside.out.find("CANNOT BE FOUND"), std::string::npos) << beside.out;

  write_doc(elsewhere / "MANTXT.DOC", "THE INDEX OF THE CURRENT FOLDER");
  Result current = RunBatch(elsewhere, kKeys, bin / "korvale");
  EXPECT_NE(current.out.find("THE INDEX OF THE CURRENT FOLDER"), std::string::npos) << current.out;
  EXPECT_EQ(current.out.find("THE INDEX BESIDE THE PROGRAM"), std::string::npos) << current.out;
}

TEST_F(BatchTest, InputEndingAtTheMenuIsANormalEnd) {
  Result r = RunBatch(dir.path(), " ");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The menu still on the screen is written as at a clear.
  std::vector<std::string> pages = Pages(r.out);
  ASSERT_EQ(pages.size(), 2u) << r.out;
  std::vector<std::string> menu = Lines(pages[1]);
  ASSERT_EQ(menu.size(), 23u);
  EXPECT_EQ(menu[22], kMenuPrompt.substr(0, kMenuPrompt.size() - 1));
}

TEST_F(BatchTest, InputEndingElsewhereIsStatusOneWithOneLineOnStandardError) {
  struct Case {
    const char* keys;
    const char* where;
  };
  for (const Case& c : {Case{"", "at the title screen"}, Case{"x5\n", "inside a program"},
                        Case{"x1\n", "inside the documentation"}}) {
    SCOPED_TRACE(c.where);
    Result r = RunBatch(dir.path(), c.keys);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvale: input ended\n");
    // The screen the system waited on is the last page.
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\f\n");
    std::vector<std::string> pages = Pages(r.out);
    EXPECT_FALSE(pages.back().empty());
  }
}

TEST_F(BatchTest, RowsScrollingOffTheTopAreWrittenAsTheyLeave) {
  // A 255-character answer typed after the menu prompt wraps from row 23
  // through row 24 twice, and its Enter scrolls once more: the first three
  // menu lines leave the screen before it is cleared. Letters read as 0, so
  // the system then ends.
  Result r = RunBatch(dir.path(), "x" + std::string(255, 'A') + "\n");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> pages = Pages(r.out);
  ASSERT_EQ(pages.size(), 2u) << r.out;
  std::vector<std::string> lines = Lines(pages[1]);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "HOW TO RUN PROGRAMS");
  EXPECT_EQ(lines[1], "     1. DOCUMENTATION PROGRAM");
  EXPECT_EQ(lines[2], "QUESTIONNAIRE ANALYSIS PROGRAMS");
  // Then the page of the screen as it was cleared: the fourth menu line is
  // now its row 1, and the answer fills the rows below the prompt.
  EXPECT_EQ(lines[3], "     2. FILEIT - Program to create a questionnaire data file");
  ASSERT_EQ(lines.size(), 3u + 23u);
  const size_t first_row = 80 - kMenuPrompt.size();
  EXPECT_EQ(lines[3 + 19], kMenuPrompt + std::string(first_row, 'A'));
  EXPECT_EQ(lines[3 + 20], std::string(80, 'A'));
  EXPECT_EQ(lines[3 + 21], std::string(80, 'A'));
  EXPECT_EQ(lines[3 + 22], std::string(255 - first_row - 160, 'A'));
}

TEST_F(BatchTest, CtrlPAppendsTheScreenToThePrintFileAndIsNoKey) {
  // Ctrl-P at the title screen and twice at the menu prompt: the title
  // screen still waits for its key afterwards, and the menu answer is "0".
  Result r = RunBatch(dir.path(), "\x10x\x10\x10" "0\n");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> pages = Pages(r.out);
  ASSERT_EQ(pages.size(), 2u) << r.out;
  std::string answered = kMenuPrompt + "0\n";
  std::string menu_at_prompt = pages[1];
  ASSERT_GE(menu_at_prompt.size(), answered.size());
  ASSERT_EQ(menu_at_prompt.substr(menu_at_prompt.size() - answered.size()), answered);
  menu_at_prompt.replace(menu_at_prompt.size() - answered.size(), answered.size(),
                         kMenuPrompt.substr(0, kMenuPrompt.size() - 1) + "\n");
  std::string expected = pages[0] + "\f\n" + menu_at_prompt + "\f\n" + menu_at_prompt + "\f\n";
  // The print file's lines end with CR LF, as every file of the system.
  std::string with_cr;
  for (char c : expected) with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReadFile(dir.path() / "KORVALE.PRN"), with_cr);
}

TEST_F(BatchTest, PagesWrittenSoFarArriveBeforeTheSystemWaitsForMoreKeys) {
  // A driver that answers what it sees must see the title page before it
  // types the menu answer: the output is flushed whenever the keys run dry.
  Child child(dir.path());
  child.Type("x");
  EXPECT_TRUE(child.WaitForOutput(kAnyKey + "\n\f\n", std::chrono::seconds(10)));
  child.Type("0\n");
  child.EndInput();
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(BatchTest, Arguments) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out_starts;
    const char* err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: korvale [--help | --version]\n", ""},
      {{"--version"}, 0, "korvale 1.0.0\n", ""},
      {{"-x"}, 2, "", "korvale: unknown argument '-x' (try korvale --help)\n"},
      {{"--help", "more"}, 2, "", "korvale: unknown argument 'more' (try korvale --help)\n"},
      {{"--p-values", "-x"}, 2, "", "korvale: unknown argument '-x' (try korvale --help)\n"},
      {{"--p-values", "--help"}, 2, "", "korvale: --help takes no other argument (try korvale --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Child child(dir.path(), c.args);
    child.EndInput();
    EXPECT_EQ(child.Wait(), c.status);
    EXPECT_EQ(child.out.substr(0, std::string_view(c.out_starts).size()), c.out_starts);
    if (c.status != 0) {
      EXPECT_EQ(child.out, "");
    }
    EXPECT_EQ(child.err, c.err);
  }
}

// The usage names the terminal korvale works in: 24 rows will do, since
// no program writes row 25.
TEST_F(BatchTest, HelpAsksForATerminalOf80By24) {
  Child child(dir.path(), {"--help"});
  child.EndInput();
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_NE(child.out.find("It needs a terminal of at least 80 columns by 24 rows"),
            std::string::npos)
      << child.out;
  EXPECT_EQ(child.out.find("80 by 25 text screen"), std::string::npos) << child.out;
}

// The option reaches the programs from the command line: the batch pages
// of ANOVA1 gain its line, and only with the option.
TEST_F(BatchTest, PValuesOptionAddsTheReportLines) {
  const std::string keys = "x11\n\nN\n2\nY\n3\n1\n2\n3\n4\n5\n6\nN\nN\n  N\n0\n";
  const std::string line = "  BETWEEN GROUPS   P = 0.0213   ETA SQUARED = 0.7714\n";
  for (bool p_values : {false, true}) {
    Child child(dir.path(), p_values ? std::vector<std::string>{"--p-values"}
                                     : std::vector<std::string>{});
    child.Type(keys);
    child.EndInput();
    EXPECT_EQ(child.Wait(), 0) << child.err;
    EXPECT_EQ(child.out.find(line) != std::string::npos, p_values) << child.out;
    EXPECT_NE(child.out.find("  ANOVA SUMMARY"), std::string::npos);
  }
}

// --charts reaches the programs from the command line beside --p-values:
// DSCRPT's histogram page follows its report, and Ctrl-P prints it as any
// other page, its blocks and lines in UTF-8.
TEST_F(BatchTest, ChartsOptionAddsTheChartPagesThatPrintLikeAnyOther) {
  const std::string report = "x6\n N\n3\n1\n2\n2\nN\nN\n ";
  const std::string title = "HISTOGRAM OF THE SCORES: THE FREQUENCY OF EACH SCORE\n";
  for (bool charts : {false, true}) {
    SCOPED_TRACE(charts);
    std::vector<std::string> args = {"--p-values"};
    if (charts) args.push_back("--charts");
    Child child(dir.path(), args);
    child.Type(report + (charts ? "\x10 " : "") + "N\n0\n");
    child.EndInput();
    EXPECT_EQ(child.Wait(), 0) << child.err;
    EXPECT_EQ(child.out.find(title) != std::string::npos, charts) << child.out;
    EXPECT_NE(child.out.find("      COMPUTED MEDIAN ="), std::string::npos);
    const fs::path printed = dir.path() / "KORVALE.PRN";
    if (charts) {
      std::string page = ReadFile(printed);
      EXPECT_EQ(page.substr(0, title.size() + 1), title.substr(0, title.size() - 1) + "\r\n");
      EXPECT_NE(page.find("\u2588\u2588\u2588"), std::string::npos) << page;
      EXPECT_NE(page.find("\u2514\u2500"), std::string::npos) << page;
    } else {
      EXPECT_FALSE(fs::exists(printed));
    }
  }
}

TEST_F(BatchTest, AnOutputThatCannotBeWrittenIsAFailureNotASuccess) {
  // A batch run's pages, and the usage and version texts alike.
  for (const char* args : {"", " --help", " --version"}) {
    std::string command = "cd '" + dir.path().string() + "' && printf ' 0\\n' | timeout 20 '" +
                          KORVALE_BINARY + "'" + args + " >/dev/full 2>err";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 3) << args;
    EXPECT_EQ(ReadFile(dir.path() / "err"), "korvale: standard output could not be written\n")
        << args;
  }
}

// The print file is only ever a plain file: a pipe there is not opened (it
// would wait for a reader), the system goes on at once and the pipe stays.
TEST_F(BatchTest, APipeForThePrintFileIsNoWait) {
  ASSERT_EQ(mkfifo((dir.path() / "KORVALE.PRN").c_str(), 0644), 0);
  Result r = RunBatch(dir.path(), "\x10x\x10" "0\n");
  EXPECT_EQ(r.status, 0) << "the system hung or failed";
  EXPECT_TRUE(fs::is_fifo(dir.path() / "KORVALE.PRN"));
}

// A page that cannot be printed rings the bell; the key wait goes on.
TEST_F(BatchTest, APageThatCannotBePrintedRingsTheBell) {
  ASSERT_TRUE(fs::create_directory(dir.path() / "KORVALE.PRN"));
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "\x10x", 2), 2);
  close(fds[1]);
  std::ostringstream out;
  PageWriter pages(out);
  Screen screen(pages);
  std::ostringstream errors;
  DescriptorKeyboard keys(fds[0], out, errors);
  EXPECT_EQ(keys.WaitKey(screen), 'x');
  EXPECT_EQ(pages.bells(), 1);
  EXPECT_EQ(errors.str(), "korvale: KORVALE.PRN: Is a directory\n");
  close(fds[0]);
  fs::current_path(old);
}

// A bell is not in a transcript: each page that cannot be printed is said
// on standard error, with its cause, and the run goes on.
TEST_F(BatchTest, APageThatCannotBePrintedIsSaidOnStandardErrorEachTime) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> make;
    const char* line;
  } cases[] = {
      {"a folder", [](const fs::path& p) { return fs::create_directory(p); },
       "korvale: KORVALE.PRN: Is a directory\n"},
      {"a pipe", [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; },
       "korvale: KORVALE.PRN: not a plain file\n"},
  };
  for (const Case& c : cases) {
    const fs::path prn = dir.path() / "KORVALE.PRN";
    ASSERT_TRUE(c.make(prn)) << c.what;
    Result r = RunBatch(dir.path(), "\x10x\x10\x10" "0\n");
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.err, std::string(c.line) + c.line + c.line) << c.what;
    fs::remove(prn);
  }
  Result printed = RunBatch(dir.path(), "\x10x0\n");
  EXPECT_EQ(printed.err, "");
}

// Bytes of a file that a terminal would obey (an escape sequence that sets
// the window's title or clears it, a tab, DEL, a C1 CSI encoded or as a
// lone byte) and bytes that are no UTF-8 leave the screen as the PC showed
// them, in the transcript and in the print file alike; UTF-8 stays itself.
TEST_F(BatchTest, ControlBytesOfAFileLeaveTheScreenAsTheirPcGlyphs) {
  std::ofstream(dir.path() / "MANTXT.DOC", std::ios::binary)
      << "INDEX \x1b]0;OWNED\x07 \x1b[2J\tEND\x7f\r\n"
         "C1 \xC2\x9B" "2J \x9B" "3J \xC2\x85 CUT \xC3 \xFF CAF\xC3\xA9\r\n.PAGE\r\nONE\r\n";
  Result r = RunBatch(dir.path(), "x1\n\x10" "0\n0\n");
  EXPECT_EQ(r.status, 0);
  const std::string shown =
      "INDEX \u2190]0;OWNED \u2190[2J\u25CBEND\u2302\n"
      "C1 \u00A2" "2J \u00A2" "3J \u00E0 CUT \u251C \u00A0 CAF\u00E9";
  std::string printed = ReadFile(dir.path() / "KORVALE.PRN");
  EXPECT_NE(r.out.find(shown + "\n"), std::string::npos) << r.out;
  printed.erase(std::remove(printed.begin(), printed.end(), '\r'), printed.end());
  EXPECT_NE(printed.find(shown + "\n"), std::string::npos) << printed;
  auto obeyed = [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte == 127 || (byte < 32 && c != '\n' && c != '\r' && c != '\f');
  };
  EXPECT_EQ(std::count_if(r.out.begin(), r.out.end(), obeyed), 0);
  EXPECT_EQ(std::count_if(printed.begin(), printed.end(), obeyed), 0);
  // Encoded, a C1 control is C2 followed by 80 to 9F: none is left.
  for (const std::string* text : {&r.out, &printed}) {
    for (size_t at = text->find('\xC2'); at != std::string::npos; at = text->find('\xC2', at + 1)) {
      auto next = static_cast<unsigned char>((*text)[at + 1]);
      EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << *text;
    }
  }
}

// The end signals end a batch run as they end a terminal session: in order,
// with the last page written, any earlier file kept, no temporary file left,
// and status 128 + the signal.
TEST_F(BatchTest, EndSignalsEndTheRunInOrderWithTheirStatus) {
  // MEANSD on a sample of two scores, up to the title question of the save;
  // the Ctrl-P there shows when the system has come to that wait.
  const std::string keys = "\n7\n\nN\n1\nY\n2\n1\n2\nN\nY\nOUT.DAT\n\x10";
  const std::string title_prompt = "ENTER A ONE LINE DESCRIPTION OR TITLE FOR YOUR DATA";
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signo);
    fs::remove(dir.path() / "KORVALE.PRN");
    {
      std::ofstream(dir.path() / "OUT.DAT", std::ios::binary) << "OLD\r\n";
    }
    Child child(dir.path());
    child.Type(keys);
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (ReadFile(dir.path() / "KORVALE.PRN").find(title_prompt) == std::string::npos &&
           Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    child.Signal(signo);
    EXPECT_EQ(child.Wait(), 128 + signo);
    EXPECT_EQ(child.err, "");
    std::vector<std::string> pages = Pages(child.out);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages.back().find(title_prompt + "\n?"), std::string::npos) << child.out;
    EXPECT_EQ(ReadFile(dir.path() / "OUT.DAT"), "OLD\r\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KORVALE.PRN", "OUT.DAT"}));
  }
}

// A signal that comes with the end of the input (Ctrl-C in a shell stops
// the program feeding the keys too) ends the run as the signal, not as
// input that ended, though the wait may wake for the ended input and hear
// the signal only then.
TEST_F(BatchTest, ASignalThatComesWithTheEndOfTheInputIsTheSignal) {
  Child child(dir.path());
  child.Type("\n7\n");
  ASSERT_TRUE(child.WaitForOutput(kAnyKey, std::chrono::seconds(10)));
  child.Signal(SIGTERM);
  child.EndInput();
  EXPECT_EQ(child.Wait(), 128 + SIGTERM);
  EXPECT_EQ(child.err, "");
}

// A standard output nobody reads any more takes the failed-output path
// (status 3 and a word on standard error), not a silent end by SIGPIPE.
TEST_F(BatchTest, AClosedOutputPipeIsStatusThree) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);  // no reader: every write to the output fails
  ASSERT_EQ(write(in[1], "\n0\n", 3), 3);
  close(in[1]);
  const std::string err = (dir.path() / "err").string();
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it, not as this test runs
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(e, 2);
    execl(KORVALE_BINARY, KORVALE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(ReadFile(err), "korvale: standard output could not be written\n");
}

/// The batch keyboard on the read end of a pipe that the test writes to
/// piece by piece, as a driver does that waits for each answer.
class PipeKeys {
 public:
  static constexpr Key kEnded = -1;

  PipeKeys() {
    if (pipe(fds_) == 0) keyboard_.emplace(fds_[0], pages_);
  }
  ~PipeKeys() {
    EndInput();
    if (pending_.valid()) pending_.wait();
    if (fds_[0] >= 0) close(fds_[0]);
  }
  bool ok() const { return keyboard_.has_value(); }
  int read_end() const { return fds_[0]; }

  void Type(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = write(fds_[1], bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  void EndInput() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }
  /// The next key (kEnded at the end of the input), waited for in the
  /// background: nothing yet if `limit` passes first, and then the next call
  /// goes on with the same wait.
  std::optional<Key> KeyWithin(std::chrono::milliseconds limit) {
    if (!pending_.valid()) {
      pending_ = std::async(std::launch::async, [this] {
        try {
          return keyboard_->WaitKey(screen_);
        } catch (const InputEnded&) {
          return kEnded;
        }
      });
    }
    if (pending_.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return pending_.get();
  }

 private:
  int fds_[2] = {-1, -1};
  Display display_;
  Screen screen_{display_};
  std::ostringstream pages_;
  std::optional<DescriptorKeyboard> keyboard_;
  std::future<Key> pending_;
};

constexpr std::chrono::seconds kLongEnough{5};

TEST(BatchKeyboard, ACarriageReturnIsEnterAtOnceAndALineFeedAfterItIsPartOfIt) {
  // A driver that ends its answers with "\r" and then waits for the screen
  // must get that screen: the Enter cannot wait for the byte after it.
  PipeKeys keys;
  ASSERT_TRUE(keys.ok());
  keys.Type("\r");
  std::optional<Key> first = keys.KeyWithin(kLongEnough);
  EXPECT_EQ(first, std::optional<Key>(kKeyEnter)) << "the Enter waited for the next byte";
  keys.Type("\nx");
  keys.EndInput();
  if (!first) {
    EXPECT_EQ(keys.KeyWithin(kLongEnough), std::optional<Key>(kKeyEnter));
  }
  // The line feed made no key of its own.
  EXPECT_EQ(keys.KeyWithin(kLongEnough), std::optional<Key>('x'));
  EXPECT_EQ(keys.KeyWithin(kLongEnough), std::optional<Key>(PipeKeys::kEnded));
}

TEST(BatchKeyboard, KeysSplitAcrossReadsAreDecodedAsTheyWouldBeWhole) {
  struct Case {
    const char* first;
    const char* rest;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"\x1b", "[Dz", {kKeyLeft, 'z'}},
      {"\x1b[", "Dz", {kKeyLeft, 'z'}},
      {"\x1b[", "Az", {kKeyEscape, '[', 'A', 'z'}},
      {"\r", "\nz", {kKeyEnter, 'z'}},
      {"\r", "\r\nz", {kKeyEnter, kKeyEnter, 'z'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.first) + c.rest));
    PipeKeys pipe;
    ASSERT_TRUE(pipe.ok());
    pipe.Type(c.first);
    // Long enough for the keyboard to read the first part alone.
    std::vector<Key> keys;
    if (std::optional<Key> key = pipe.KeyWithin(std::chrono::milliseconds(50))) {
      keys.push_back(*key);
    }
    pipe.Type(c.rest);
    pipe.EndInput();
    for (std::optional<Key> key; (key = pipe.KeyWithin(kLongEnough)) && *key != PipeKeys::kEnded;) {
      keys.push_back(*key);
    }
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(BatchKeyboard, AnInputSetNotToBlockIsWaitedForNotTakenAsEnded) {
  // Whoever started the system may have left its input non-blocking; no
  // byte yet is not the end of the input.
  PipeKeys keys;
  ASSERT_TRUE(keys.ok());
  int fd = keys.read_end();
  ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
  EXPECT_EQ(keys.KeyWithin(std::chrono::milliseconds(100)), std::nullopt);
  keys.Type("x");
  keys.EndInput();
  EXPECT_EQ(keys.KeyWithin(kLongEnough), std::optional<Key>('x'));
}

}  // namespace
}  // namespace korvale
