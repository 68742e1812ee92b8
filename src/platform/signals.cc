#include "platform/signals.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <iterator>

namespace korvale {
namespace {

// A handler can reach nothing but statics: the signal that came and what
// to do before a forced end. They hold no state of the system.
volatile std::sig_atomic_t g_end_signal = 0;
void (*volatile g_before_forced_end)() = nullptr;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::array<struct sigaction, std::size(kEndSignals)> g_old_actions{};

void OnEndSignal(int signo) {
  if (g_end_signal != 0) {
    if (void (*before)() = g_before_forced_end) before();
    _exit(128 + signo);
  }
  g_end_signal = signo;
}

}  // namespace

EndSignals::EndSignals(void (*before_forced_end)()) {
  g_end_signal = 0;
  g_before_forced_end = before_forced_end;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for a key is cut short so the request is seen.
  action.sa_handler = OnEndSignal;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], nullptr, &g_old_actions[i]);
    if (g_old_actions[i].sa_handler != SIG_IGN) sigaction(kEndSignals[i], &action, nullptr);
  }
}

EndSignals::~EndSignals() {
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], &g_old_actions[i], nullptr);
  }
  g_before_forced_end = nullptr;
  g_end_signal = 0;
}

void EndSignals::EndIfSignalled() {
  if (int signo = g_end_signal; signo != 0) throw EndRequested{128 + signo};
}

}  // namespace korvale
