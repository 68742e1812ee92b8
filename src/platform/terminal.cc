#include "platform/terminal.h"

#include <langinfo.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/curses.h"
#include "shell/file_system.h"

namespace korvale {
namespace {

// Signal plumbing. A handler can reach nothing but statics, so these few
// live at file level; they hold no state of the system, only what is needed
// to give the terminal back from inside a handler: the modes the shell had
// and the bytes that undo the full-screen mode, both async-signal-safe to
// use (write, tcsetattr).
volatile std::sig_atomic_t g_terminal_taken = 0;
struct termios g_shell_modes;
char g_undo[256];
size_t g_undo_len = 0;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void GiveTerminalBackFromHandler() {
  if (!g_terminal_taken) return;
  if (g_undo_len > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_undo, g_undo_len);
    (void)ignored;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
}

void OnCrashSignal(int signo) {
  GiveTerminalBackFromHandler();
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

// The other keys of a PC keyboard reach the system as their extended codes
// (256 + scan code), as the left arrow does: they count as "any key" and are
// ignored by the line editor.
struct ExtendedKey {
  int curses;
  Key key;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {KEY_UP, 0x148},    {KEY_DOWN, 0x150},  {KEY_RIGHT, 0x14D}, {KEY_HOME, 0x147},
    {KEY_END, 0x14F},   {KEY_PPAGE, 0x149}, {KEY_NPAGE, 0x151}, {KEY_IC, 0x152},
    {KEY_DC, 0x153},    {KEY_F(1), 0x13B},  {KEY_F(2), 0x13C},  {KEY_F(3), 0x13D},
    {KEY_F(4), 0x13E},  {KEY_F(5), 0x13F},  {KEY_F(6), 0x140},  {KEY_F(7), 0x141},
    {KEY_F(8), 0x142},  {KEY_F(9), 0x143},  {KEY_F(10), 0x144},
};

// The fewest rows a terminal may have: no program writes row 25, so rows 1
// to 24 hold all there is to see.
constexpr int kFewestRows = kScrollRows;

constexpr int kCtrlC = 3;
constexpr int kCtrlP = 16;

/// The system's key for a key read from the terminal, if it is one.
std::optional<Key> SystemKey(int ch) {
  switch (ch) {
    case KEY_BACKSPACE:
    case 127:
    case 8: return kKeyBackspace;
    case KEY_LEFT: return kKeyLeft;
    case KEY_ENTER:
    case '\n':
    case '\r': return kKeyEnter;
    case 27: return kKeyEscape;
    default: break;
  }
  if (ch >= 0 && ch <= 255) return ch;
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.curses == ch) return k.key;
  }
  return std::nullopt;
}

// Terminfo strings may carry padding ("$<5>") that only tputs understands;
// the handler writes raw bytes, so the padding goes.
bool IsString(const char* cap) {
  return cap != nullptr && cap != reinterpret_cast<const char*>(-1);
}

bool HasCapability(const char* name) { return IsString(tigetstr(const_cast<char*>(name))); }

void AppendWithoutPadding(std::string& out, const char* cap) {
  if (!IsString(cap)) return;
  std::string_view s(cap);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      size_t close = s.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += s[i];
  }
}

bool IsLight(uint8_t colour) { return colour != kBlack; }

}  // namespace

int FirstRowShown(const Screen& screen, int terminal_rows) {
  if (terminal_rows >= kScreenRows) return 1;
  // What the user types must be seen too: a cursor waiting on row 25.
  bool bottom_used = !screen.RowText(kScreenRows).empty() ||
                     (screen.cursor_visible() && screen.row() == kScreenRows);
  return bottom_used ? 2 : 1;
}

struct TerminalFrontEnd::Curses {
  SCREEN* term = nullptr;
  bool wide = false;      // the terminal takes UTF-8: PC glyphs beyond ASCII
  bool colours = false;   // colour pairs, else reverse video for a light background
  std::optional<EndSignals> end_signals;
  std::array<struct sigaction, std::size(kCrashSignals)> old_actions{};

  void InstallHandlers() {
    // A second end signal gives the terminal back before the process ends.
    end_signals.emplace(&GiveTerminalBackFromHandler);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnCrashSignal;
    action.sa_flags = SA_RESETHAND;
    size_t i = 0;
    for (int s : kCrashSignals) sigaction(s, &action, &old_actions[i++]);
  }

  void RestoreHandlers() {
    end_signals.reset();
    size_t i = 0;
    for (int s : kCrashSignals) sigaction(s, &old_actions[i++], nullptr);
  }

  void SetUpColours() {
    colours = has_colors() && start_color() == OK && COLOR_PAIRS > 4;
    if (!colours) return;
    // Pair 1 + (dark foreground) + 2 * (light background).
    init_pair(1, COLOR_WHITE, COLOR_BLACK);
    init_pair(2, COLOR_BLACK, COLOR_BLACK);
    init_pair(3, COLOR_WHITE, COLOR_WHITE);
    init_pair(4, COLOR_BLACK, COLOR_WHITE);
  }

  void Look(const Cell& cell, attr_t& attrs, short& pair) const {
    if (colours) {
      attrs = A_NORMAL;
      pair = static_cast<short>(1 + (IsLight(cell.fg) ? 0 : 1) + (IsLight(cell.bg) ? 2 : 0));
    } else {
      attrs = IsLight(cell.bg) ? A_REVERSE : A_NORMAL;
      pair = 0;
    }
  }

  void Put(int row, int col, const Cell& cell) const {
    attr_t attrs;
    short pair;
    Look(cell, attrs, pair);
    auto byte = static_cast<unsigned char>(cell.ch);
    if (byte >= 32 && byte <= 126) {
      mvwaddch(stdscr, row, col, byte | attrs | COLOR_PAIR(pair));
      return;
    }
    if (!wide) {
      mvwaddch(stdscr, row, col, '?' | attrs | COLOR_PAIR(pair));
      return;
    }
    // What the transcript and the print file write for the cell too.
    wchar_t text[2] = {static_cast<wchar_t>(ShownCodePoint(cell)), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &glyph);
  }
};

TerminalFrontEnd::TerminalFrontEnd() : curses_(std::make_unique<Curses>()) {
  if (tcgetattr(STDIN_FILENO, &g_shell_modes) != 0) {
    throw std::runtime_error("standard input is not a terminal");
  }
  // Ours before ncurses starts, so that it leaves these signals to us.
  curses_->InstallHandlers();
  std::setlocale(LC_CTYPE, "");
  curses_->wide = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The size is the terminal's own, now and at every resize. ncurses would
  // take a LINES or COLUMNS in the environment over it, and such a pair is
  // stale once the window changes: it would keep the notice up for good.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  curses_->term = newterm(nullptr, stdout, stdin);
  if (curses_->term == nullptr) {
    curses_->RestoreHandlers();
    throw std::runtime_error("this terminal cannot be used (is TERM set right?)");
  }
  set_term(curses_->term);
  if (!HasCapability("cup")) {
    Restore();
    throw std::runtime_error("this terminal cannot place its cursor (is TERM set right?)");
  }
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  // Waits for keys are cut into slices so that signals and a vanished
  // terminal are noticed.
  wtimeout(stdscr, 100);
  curses_->SetUpColours();

  std::string undo;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    AppendWithoutPadding(undo, tigetstr(const_cast<char*>(cap)));
  }
  g_undo_len = std::min(undo.size(), sizeof g_undo);
  std::memcpy(g_undo, undo.data(), g_undo_len);
  g_terminal_taken = 1;
}

TerminalFrontEnd::~TerminalFrontEnd() { Restore(); }

void TerminalFrontEnd::Restore() {
  if (!curses_ || curses_->term == nullptr) return;
  g_terminal_taken = 0;
  // Keys typed ahead belong to korvale, not to the shell that comes back.
  flushinp();
  endwin();
  delscreen(curses_->term);
  curses_->term = nullptr;
  curses_->RestoreHandlers();
}

void TerminalFrontEnd::EndIfSignalled() const { EndSignals::EndIfSignalled(); }

// The frame check runs at every change of the screen, often several times
// for one printed line, so it reads the coarse clock: its tick of a few
// milliseconds is fine for a 30 ms frame and costs a fraction of a precise
// read.
int64_t TerminalFrontEnd::CoarseMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void TerminalFrontEnd::Bell() { beep(); }

void TerminalFrontEnd::Pause(int milliseconds) {
  if (screen_ != nullptr) Draw(*screen_);
  auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    EndIfSignalled();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
    napms(static_cast<int>(std::min<long long>(left.count() + 1, 50)));
  }
  EndIfSignalled();
}

void TerminalFrontEnd::Changed(const Screen& screen) {
  EndIfSignalled();
  screen_ = &screen;
  if (CoarseMilliseconds() - last_draw_ms_ >= kFrame.count()) Draw(screen);
}

Key TerminalFrontEnd::WaitKey(const Screen& screen) {
  screen_ = &screen;
  Draw(screen);
  for (;;) {
    int ch = ReadTerminalKey();
    if (ch == ERR) continue;
    if (ch == KEY_RESIZE) {
      shown_valid_ = false;
      Draw(screen);
      continue;
    }
    if (ch == kCtrlC) throw EndRequested{128 + SIGINT};
    if (too_small_) continue;
    TakeBackPromptRow(screen);
    if (ch == kCtrlP) {
      PrintScreen(screen);
      continue;
    }
    if (std::optional<Key> key = SystemKey(ch)) return *key;
  }
}

void TerminalFrontEnd::PrintScreen(const Screen& screen) {
  std::string why;
  HostFileSystem host;
  if (AppendScreenToPrintFile(screen, host, &why)) return;
  Bell();
  ShowOnPromptRow(PrintFailedNotice(why));
}

// Drawn on the terminal alone, black on white as the key prompts are: the
// screen stays as the program left it.
void TerminalFrontEnd::ShowOnPromptRow(const std::string& text) {
  Cell cell;
  cell.fg = kBlack;
  cell.bg = kWhite;
  const int row = kScrollRows - shown_first_row_;
  int cursor_y, cursor_x;
  getyx(stdscr, cursor_y, cursor_x);
  for (int c = 1; c <= kScreenCols; ++c) {
    cell.ch = c <= static_cast<int>(text.size()) ? text[c - 1] : ' ';
    curses_->Put(row, c - 1, cell);
  }
  prompt_row_covered_ = true;
  wmove(stdscr, cursor_y, cursor_x);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalFrontEnd::TakeBackPromptRow(const Screen& screen) {
  if (!prompt_row_covered_) return;
  prompt_row_covered_ = false;
  shown_valid_ = false;
  Draw(screen);
}

int TerminalFrontEnd::ReadTerminalKey() {
  EndIfSignalled();
  auto start = Clock::now();
  int ch = wgetch(stdscr);
  EndIfSignalled();
  if (ch != ERR) {
    quick_errors_ = 0;
    return ch;
  }
  // A wait that times out takes its whole slice; one that fails at once,
  // again and again, reads from a terminal that has gone away.
  if (Clock::now() - start < std::chrono::milliseconds(10)) {
    if (++quick_errors_ >= 100) throw InputEnded{};
  } else {
    quick_errors_ = 0;
  }
  return ERR;
}

void TerminalFrontEnd::Draw(const Screen& screen) {
  last_draw_ms_ = CoarseMilliseconds();
  int height, width;
  getmaxyx(stdscr, height, width);
  if (height < kFewestRows || width < kScreenCols) {
    ShowNotice(width, height);
    return;
  }
  int first_row = FirstRowShown(screen, height);
  if (first_row != shown_first_row_) {
    shown_first_row_ = first_row;
    shown_valid_ = false;
  }
  if (too_small_ || !shown_valid_) {
    too_small_ = false;
    werase(stdscr);
    shown_valid_ = false;
  }
  int rows = std::min(height, kScreenRows);
  DrawCells(screen, first_row, rows);
  int visible = screen.cursor_visible() ? 1 : 0;
  if (visible != shown_cursor_) {
    curs_set(visible);
    shown_cursor_ = visible;
  }
  wmove(stdscr, std::clamp(screen.row() - first_row, 0, rows - 1),
        std::clamp(screen.col(), 1, kScreenCols) - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalFrontEnd::DrawCells(const Screen& screen, int first_row, int rows) {
  for (int r = first_row; r < first_row + rows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.At(r, c);
      Cell& shown = shown_[r - 1][c - 1];
      if (shown_valid_ && cell == shown) continue;
      curses_->Put(r - first_row, c - 1, cell);
      shown = cell;
    }
  }
  shown_valid_ = true;
}

void TerminalFrontEnd::ShowNotice(int width, int height) {
  too_small_ = true;
  shown_valid_ = false;
  werase(stdscr);
  if (width > 0 && height > 0) {
    std::string first = "korvale needs a terminal of at least 80 columns and 24 rows;";
    std::string second = "this one has " + std::to_string(width) + " columns and " +
                         std::to_string(height) + " rows. Please make it larger.";
    mvwaddnstr(stdscr, 0, 0, first.c_str(), width);
    if (height > 1) mvwaddnstr(stdscr, 1, 0, second.c_str(), width);
  }
  curs_set(0);
  shown_cursor_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace korvale
