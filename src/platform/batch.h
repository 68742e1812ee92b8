#pragma once
// The batch front end: keys come from standard input one byte at a time and
// the screen goes to standard output as pages of text, so a file of answers
// gives the same reports as a session at the terminal.

#include <array>
#include <cstddef>
#include <iostream>
#include <ostream>

#include "platform/signals.h"
#include "shell/keys.h"
#include "shell/page_writer.h"

namespace korvale {

/// Keys read from a file descriptor, decoded byte by byte. Before it blocks
/// for more bytes it flushes the page stream, so a program that drives the
/// system through pipes sees every page written so far before it must answer.
/// The print-screen key appends the screen to the print file; when it
/// cannot, it rings the screen's bell and, as no transcript shows a bell,
/// says why on `errors` ("korvale: KORVALE.PRN: ..."), a line for each
/// page not printed. A wait for bytes ends with EndRequested when an end
/// signal comes.
class DescriptorKeyboard : public StreamKeyboard {
 public:
  DescriptorKeyboard(int fd, std::ostream& flush_before_read, std::ostream& errors = std::cerr)
      : fd_(fd), out_(&flush_before_read), errors_(&errors) {}

 protected:
  int NextByte() override;
  void PrintScreen(const Screen& screen) override;

 private:
  bool Refill();

  int fd_;
  std::ostream* out_;
  std::ostream* errors_;
  std::array<unsigned char, 4096> buffer_{};
  size_t pos_ = 0;
  size_t len_ = 0;
  bool ended_ = false;
};

/// The pages of a batch run, which notice an end signal at every print and
/// pause, as the terminal does.
class BatchPages : public PageWriter {
 public:
  using PageWriter::PageWriter;
  void Changed(const Screen&) override { EndSignals::EndIfSignalled(); }
  void Pause(int milliseconds) override {
    PageWriter::Pause(milliseconds);
    EndSignals::EndIfSignalled();
  }
};

/// Keys from `in_fd`, pages to `out`; the brief pauses take no time. The end
/// signals are handled for as long as it lives.
class BatchFrontEnd {
 public:
  BatchFrontEnd(int in_fd, std::ostream& out) : pages_(out), keyboard_(in_fd, out) {}

  Display& display() { return pages_; }
  Keyboard& keyboard() { return keyboard_; }
  /// The system has ended: the last screen is written as a page.
  void Finish(const Screen& screen) { pages_.Finish(screen); }
  /// The times the bell rang (a page that could not be printed, say).
  int bells() const { return pages_.bells(); }

 private:
  EndSignals signals_;
  BatchPages pages_;
  DescriptorKeyboard keyboard_;
};

}  // namespace korvale
