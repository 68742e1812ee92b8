#pragma once
// The signals that end the system (INT, TERM, HUP, QUIT), handled alike by
// both front ends. The first one is a request: the front end notices it at
// its next print, pause or key wait and throws EndRequested, so the system
// ends in order (open files closed, temporary files removed, the last page
// written) with exit status 128 + the signal. A second one means it did not
// get there, and the process ends at once with that status.

namespace korvale {

/// Thrown when the user or the operating system ends the system (Ctrl-C, a
/// termination signal, a hang-up): the exit status.
struct EndRequested {
  int status;
};

/// The handlers of the end signals for as long as it lives; the earlier
/// ones come back with its end. A signal ignored by whoever started korvale
/// (nohup) stays ignored.
class EndSignals {
 public:
  /// `before_forced_end`, if given, runs inside the handler before a second
  /// signal ends the process: it may only make async-signal-safe calls.
  explicit EndSignals(void (*before_forced_end)() = nullptr);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  /// Throws EndRequested when an end signal has come.
  static void EndIfSignalled();
};

}  // namespace korvale
