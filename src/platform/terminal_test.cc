// The terminal front end on a real terminal: the built binary in a tmux
// session of its own (tmux makes the pseudo-terminal, so this runs where
// there is no terminal at all), driven by send-keys and read back with
// capture-pane. Every wait is bounded.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/terminal.h"
#include "registry.h"
#include "shell/main_menu.h"
#include "testing/scratch_folder.h"

namespace korvale {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Runs a shell command, bounded in time; its standard output.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(("timeout 10 " + command + " </dev/null 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
  int rc = pclose(pipe);
  if (status != nullptr) *status = rc;
  return output;
}

bool HaveTmux() {
  int status = -1;
  Shell("tmux -V", &status);
  return status == 0;
}

/// One tmux server on a private socket in a scratch directory, holding one
/// window; the binary runs in that directory under a shell that afterwards
/// reports its exit status and whether the terminal modes came back as they
/// were. The server is killed at the end, whatever happened.
class TmuxSession {
 public:
  TmuxSession() {
    static std::atomic<int> serial{0};
    socket_ = "korvale-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  }
  ~TmuxSession() {
    // Before the scratch folder, which holds the server's socket, goes.
    Tmux("kill-server");
  }

  /// `env` is put before the command (assignments such as "LINES=20 ").
  bool Start(int width, int height, const std::string& env = "", const std::string& args = "") {
    std::string script =
        // The shell shares korvale's process group, so Ctrl-C reaches it too:
        // a trap keeps it alive to report.
        "trap : INT; ulimit -c 0; cd " + Quote(folder_.path().string()) + " || exit; before=$(stty -g); " +
        env + Quote(KORVALE_BINARY) + args +
        "; status=$?; after=$(stty -g); "
        "if [ \"$before\" = \"$after\" ]; then echo MODES-RESTORED; else echo MODES-CHANGED; fi; "
        "echo EXIT=$status; exec sleep 60";
    int status = -1;
    Shell(Command("new-session -d -x " + std::to_string(width) + " -y " +
                  std::to_string(height) + " " + Quote("sh -c " + Quote(script))),
          &status);
    return status == 0;
  }

  std::string Tmux(const std::string& args) { return Shell(Command(args)); }
  void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
  std::string Screen() { return Tmux("capture-pane -p"); }
  /// One row of the pane, from 1, trailing blanks removed.
  std::string Row(int row) {
    std::istringstream in(Screen());
    std::string line;
    for (int r = 1; r <= row && std::getline(in, line); ++r) {
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  std::string Format(const std::string& format) {
    std::string value = Tmux("display-message -p " + Quote(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  /// Polls the pane until the condition holds, for at most ten seconds.
  bool WaitUntil(const std::function<bool()>& condition) {
    for (auto end = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms)) {
      if (condition()) return true;
    }
    return condition();
  }
  bool WaitForText(const std::string& text) {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; });
  }

  /// The process id of korvale itself: the child of the pane's shell, or 0.
  pid_t KorvalePid() {
    std::string shell = Format("#{pane_pid}");
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
      std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // pid (name) state ppid ...: the name may hold blanks, so read after ')'.
      std::istringstream rest(line.substr(line.rfind(')') + 1));
      std::string state, ppid;
      rest >> state >> ppid;
      if (ppid == shell) return static_cast<pid_t>(std::stol(name));
    }
    return 0;
  }

  const fs::path& dir() const { return folder_.path(); }

 private:
  std::string Command(const std::string& args) {
    return "env -u TMUX TMUX_TMPDIR=" + Quote(folder_.path().string()) + " tmux -L " + socket_ +
           " -f /dev/null " + args;
  }

  test_support::ScratchFolder folder_{"korvale-tty"};
  std::string socket_;
};

const char kNotice[] = "korvale needs a terminal of at least 80 columns and 24 rows;";
const char kMenuPrompt[] = "ENTER A NUMBER TO RUN THAT PROGRAM OR ZERO TO QUIT.....?";

// The last program's line, trailing blanks removed: the last row of the
// menu, however many programs the registry holds.
std::string LastMenuLine() {
  std::string last = MenuLine(Programs().back());
  last.erase(last.find_last_not_of(' ') + 1);
  return last;
}

// How a printed page of the menu ends: its last program's line, the blank
// rows down to the prompt, the prompt and the form feed.
std::string PrintedMenuEnd() {
  std::string end = LastMenuLine() + "\r\n";
  for (int row = MenuRowsTaken(Programs()); row < kMenuRows; ++row) end += "\r\n";
  return end + kMenuPrompt + "\r\n\f\r\n";
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  /// Ctrl-P appends the screen the terminal shows to KORVALE.PRN as one
  /// page (the first in the folder), row for row.
  void ExpectCtrlPPrintsTheScreenShown() {
    const std::string screen = tmux.Screen();
    tmux.Keys("C-p");
    ASSERT_TRUE(tmux.WaitUntil([&] {
      return ReadWhole(tmux.dir() / "KORVALE.PRN").ends_with("\f\r\n");
    }));
    std::string page = ReadWhole(tmux.dir() / "KORVALE.PRN");
    page.erase(std::remove(page.begin(), page.end(), '\r'), page.end());
    ASSERT_TRUE(page.ends_with("\n\f\n")) << page;
    page.resize(page.size() - 2);
    EXPECT_EQ(screen.substr(0, page.size()), page);
  }
  /// The binary has ended and the shell below it has spoken.
  bool Ended() { return tmux.WaitForText("EXIT="); }
  TmuxSession tmux;
};

TEST_F(TerminalTest, TitleMenuKeysAndZeroLeaveTheTerminalAsItWas) {
  // Too small first: only the notice, until the window grows.
  ASSERT_TRUE(tmux.Start(70, 20));
  ASSERT_TRUE(tmux.WaitForText(kNotice)) << tmux.Screen();
  tmux.Tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(tmux.WaitForText("K O R V A L E")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(3), std::string(31, ' ') + "K O R V A L E");
  EXPECT_EQ(tmux.Row(11), std::string(31, ' ') + "THE MAIN MENU");
  EXPECT_EQ(tmux.Row(23), std::string(25, ' ') + "PRESS ANY KEY TO CONTINUE");
  // The main-menu box is black on white, the title lines white on black.
  std::string colours = tmux.Tmux("capture-pane -e -p -S 10 -E 10");
  EXPECT_NE(colours.find("\x1b[30m\x1b[47m  THE MAIN MENU  "), std::string::npos) << colours;

  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Screen();
  EXPECT_EQ(tmux.Row(1), "HOW TO RUN PROGRAMS");
  EXPECT_EQ(tmux.Row(MenuRowsTaken(Programs())), LastMenuLine());
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");  // shown while an answer is typed

  tmux.Keys("C-p");  // the menu as one page of the print file
  // The line editor's keys: Backspace and the left arrow each remove one
  // character, Escape the whole line.
  tmux.Keys("1 2 BSpace Left 3 4");
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(23) == std::string(kMenuPrompt) + " 34"; }))
      << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(23) == kMenuPrompt; })) << tmux.Screen();
  tmux.Keys("0 Enter");
  ASSERT_TRUE(Ended()) << tmux.Screen();
  std::string after = tmux.Screen();
  EXPECT_NE(after.find("MODES-RESTORED"), std::string::npos) << after;
  EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag}"), "0 1");

  std::ifstream prn(tmux.dir() / "KORVALE.PRN", std::ios::binary);
  std::stringstream printed;
  printed << prn.rdbuf();
  std::string page = printed.str();
  EXPECT_EQ(page.substr(0, 21), "HOW TO RUN PROGRAMS\r\n");
  EXPECT_NE(page.find(PrintedMenuEnd()), std::string::npos) << page;
}

TEST_F(TerminalTest, TheUsualTerminalOf80By24ShowsRows1To24) {
  ASSERT_TRUE(tmux.Start(80, 24));
  ASSERT_TRUE(tmux.WaitForText("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(3), std::string(31, ' ') + "K O R V A L E");
  EXPECT_EQ(tmux.Row(23), std::string(25, ' ') + "PRESS ANY KEY TO CONTINUE");
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Screen();
  EXPECT_EQ(tmux.Row(1), "HOW TO RUN PROGRAMS");
  EXPECT_EQ(tmux.Row(23), kMenuPrompt);
  // One row less is too small; the screen comes back whole at 24 rows.
  tmux.Tmux("resize-window -x 80 -y 23");
  ASSERT_TRUE(tmux.WaitForText("this one has 80 columns and 23 rows.")) << tmux.Screen();
  tmux.Tmux("resize-window -x 80 -y 24");
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Screen();
  EXPECT_EQ(tmux.Row(1), "HOW TO RUN PROGRAMS");
  EXPECT_EQ(tmux.Format("#{cursor_y}"), "22");  // the answer is typed on row 23
  tmux.Keys("0 Enter");
  ASSERT_TRUE(Ended()) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("EXIT=0"), std::string::npos) << tmux.Screen();
}

TEST_F(TerminalTest, AFailedPrintSaysWhyOnThePromptRowUntilTheNextKey) {
  // A folder where the print file would go: no page can be appended.
  fs::create_directory(tmux.dir() / "KORVALE.PRN");
  ASSERT_TRUE(tmux.Start(80, 24));
  ASSERT_TRUE(tmux.WaitForText("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Screen();
  const std::string menu = tmux.Screen();
  ASSERT_EQ(tmux.Row(24), "");

  tmux.Keys("C-p");
  const std::string notice = "NOT PRINTED: KORVALE.PRN: IS A DIRECTORY";
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(24) == notice; })) << tmux.Screen();
  // Only the prompt row: the rest is the menu, the cursor where the answer goes.
  std::string covered = tmux.Screen();
  EXPECT_EQ(covered.substr(0, covered.rfind(notice)), menu.substr(0, covered.rfind(notice)));
  EXPECT_EQ(tmux.Format("#{cursor_y} #{cursor_x}"), "22 57");
  std::string colours = tmux.Tmux("capture-pane -e -p -S 23 -E 23");
  EXPECT_NE(colours.find("\x1b[30m\x1b[47mNOT PRINTED"), std::string::npos) << colours;

  // The next key gives the row back, and is a key as ever.
  tmux.Keys("1");
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Row(23) == std::string(kMenuPrompt) + " 1"; }))
      << tmux.Screen();
  EXPECT_EQ(tmux.Row(24), "");

  // Printed once it can be, the page is the screen: the notice was never on it.
  fs::remove(tmux.dir() / "KORVALE.PRN");
  tmux.Keys("BSpace C-p");
  ASSERT_TRUE(tmux.WaitUntil([&] { return fs::is_regular_file(tmux.dir() / "KORVALE.PRN"); }));
  tmux.Keys("0 Enter");
  ASSERT_TRUE(Ended()) << tmux.Screen();
  std::ifstream prn(tmux.dir() / "KORVALE.PRN", std::ios::binary);
  std::stringstream printed;
  printed << prn.rdbuf();
  EXPECT_TRUE(printed.str().ends_with(PrintedMenuEnd())) << printed.str();
  EXPECT_EQ(printed.str().find("NOT PRINTED"), std::string::npos);
}

// A file's C1 controls (CSI encoded and as a lone byte) and its bytes that
// are no UTF-8 show at the terminal as PC glyphs, and the page Ctrl-P
// prints holds what the terminal showed, row for row.
TEST_F(TerminalTest, ThePrintedPageIsThePageTheTerminalShowed) {
  std::ofstream(tmux.dir() / "MANTXT.DOC", std::ios::binary)
      << "INDEX \xC2\x9B" "2J \x9B" "3J \xC3 CAF\xC3\xA9\r\n.PAGE\r\nONE\r\n";
  ASSERT_TRUE(tmux.Start(80, 24, "LC_ALL=C.UTF-8 "));
  ASSERT_TRUE(tmux.WaitForText("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Screen();
  tmux.Keys("1 Enter");
  const std::string shown = "INDEX \u00A2" "2J \u00A2" "3J \u251C CAF\u00E9";
  ASSERT_TRUE(tmux.WaitForText(shown)) << tmux.Screen();
  ExpectCtrlPPrintsTheScreenShown();
}

// korvale --charts at a terminal of 24 rows: DSCRPT's histogram page shows
// whole, its blocks and lines as the console's, and Ctrl-P prints it as
// the terminal showed it.
TEST_F(TerminalTest, AChartPageShowsAndPrintsAtATerminalOf24Rows) {
  ASSERT_TRUE(tmux.Start(80, 24, "LC_ALL=C.UTF-8 ", " --charts"));
  ASSERT_TRUE(tmux.WaitForText("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Screen();
  tmux.Keys("6 Enter");
  ASSERT_TRUE(tmux.WaitForText("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  tmux.Keys("Space N Enter 3 Enter 1 Enter 2 Enter 2 Enter N Enter N Enter");
  ASSERT_TRUE(tmux.WaitForText("COMPUTED MEDIAN")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitForText("HISTOGRAM OF THE SCORES")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(1), "HISTOGRAM OF THE SCORES: THE FREQUENCY OF EACH SCORE");
  EXPECT_NE(tmux.Screen().find("\u2588\u2588\u2588"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Row(24).find("<<<PRESS [Prt-Scr]"), std::string::npos) << tmux.Screen();
  ExpectCtrlPPrintsTheScreenShown();
  tmux.Keys("Space N Enter 0 Enter");
  ASSERT_TRUE(Ended()) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("EXIT=0"), std::string::npos) << tmux.Screen();
}

// Which rows a short terminal shows, from the screen model alone.
TEST(FirstRowShown, Row25IsShownOnlyWhenItIsUsed) {
  struct Case {
    const char* name;
    int terminal_rows;
    std::function<void(Screen&)> draw;
    int first_row;
  };
  const Case cases[] = {
      {"24 rows, row 25 blank", 24, [](Screen& s) { s.Locate(24, 1); s.Write("LAST"); }, 1},
      {"24 rows, text on row 25", 24, [](Screen& s) { s.Locate(25, 80); s.Write("X"); }, 2},
      {"24 rows, the cursor waits on row 25", 24, [](Screen& s) { s.Locate(25, 1); }, 2},
      {"24 rows, a hidden cursor on row 25", 24,
       [](Screen& s) { s.Locate(25, 1); s.SetCursorVisible(false); }, 1},
      {"24 rows, blanks of another colour on row 25", 24,
       [](Screen& s) { s.SetColours(kBlack, kWhite); s.Clear(); }, 1},
      {"25 rows, text on row 25", 25, [](Screen& s) { s.Locate(25, 1); s.Write("X"); }, 1},
      {"30 rows", 30, [](Screen& s) { s.Locate(25, 1); }, 1},
  };
  for (const Case& c : cases) {
    Display display;
    Screen screen(display);
    c.draw(screen);
    EXPECT_EQ(FirstRowShown(screen, c.terminal_rows), c.first_row) << c.name;
  }
}

TEST_F(TerminalTest, TheSizeIsTheTerminalsOwnWhateverTheEnvironmentSays) {
  // Sizes left in the environment by a shell are stale as soon as the window
  // changes; trusting them would keep the notice up on a large terminal.
  ASSERT_TRUE(tmux.Start(90, 28, "LINES=20 COLUMNS=70 "));
  ASSERT_TRUE(tmux.WaitForText("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(3), std::string(31, ' ') + "K O R V A L E");
  tmux.Tmux("resize-window -x 79 -y 28");
  ASSERT_TRUE(tmux.WaitForText("this one has 79 columns and 28 rows.")) << tmux.Screen();
}

TEST_F(TerminalTest, CtrlCSignalsAndCrashesEndItAndRestoreTheTerminal) {
  struct Case {
    const char* name;
    std::function<void(TmuxSession&, pid_t)> end;
    const char* exit;
  };
  const Case cases[] = {
      {"Ctrl-C", [](TmuxSession& t, pid_t) { t.Keys("C-c"); }, "EXIT=130"},
      {"SIGTERM", [](TmuxSession&, pid_t pid) { kill(pid, SIGTERM); }, "EXIT=143"},
      {"SIGHUP", [](TmuxSession&, pid_t pid) { kill(pid, SIGHUP); }, "EXIT=129"},
      // A crash gives the terminal back too, then dies of its signal.
      {"SIGSEGV", [](TmuxSession&, pid_t pid) { kill(pid, SIGSEGV); }, "EXIT=139"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession session;
    ASSERT_TRUE(session.Start(90, 28));
    ASSERT_TRUE(session.WaitForText("PRESS ANY KEY TO CONTINUE")) << session.Screen();
    pid_t pid = session.KorvalePid();
    ASSERT_GT(pid, 0);
    c.end(session, pid);
    ASSERT_TRUE(session.WaitForText("EXIT=")) << session.Screen();
    std::string after = session.Screen();
    EXPECT_NE(after.find("MODES-RESTORED"), std::string::npos) << after;
    EXPECT_NE(after.find(c.exit), std::string::npos) << after;
    EXPECT_EQ(session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  }
}

/// The state letter of a process (R, S, Z ...), or 0 once it is gone.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
  std::istringstream rest(line.substr(line.rfind(')') + 1));
  char state = 0;
  rest >> state;
  return state;
}

TEST_F(TerminalTest, AVanishedTerminalEndsItEvenWithHangUpsIgnored) {
  // Started under nohup-like conditions, no hang-up signal comes when the
  // terminal goes: the reads that fail at once must end the system instead
  // of spinning on them.
  ASSERT_TRUE(tmux.Start(90, 28, "trap '' HUP; exec "));
  ASSERT_TRUE(tmux.WaitForText("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  auto pid = static_cast<pid_t>(std::stol("0" + tmux.Format("#{pane_pid}")));
  ASSERT_GT(pid, 0);
  tmux.Tmux("kill-server");
  bool ended = false;
  for (auto end = std::chrono::steady_clock::now() + 10s;
       !ended && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms)) {
    char state = ProcessState(pid);
    ended = state == 0 || state == 'Z';
  }
  EXPECT_TRUE(ended) << "state " << ProcessState(pid);
  if (!ended) kill(pid, SIGKILL);
}

}  // namespace
}  // namespace korvale
