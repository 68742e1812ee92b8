#pragma once
// The screen as a stream of text pages: what the batch front end writes and
// what tests read. Nothing printed is lost: a row is written when it
// scrolls off the top, the screen as a page when it is cleared.

#include <ostream>
#include <string>

#include "shell/screen.h"

namespace korvale {

class PageWriter : public Display {
 public:
  explicit PageWriter(std::ostream& out) : out_(&out) {}

  void RowLeaving(const Screen& screen) override;
  void Clearing(const Screen& screen) override;
  void Bell() override { ++bells_; }
  void Pause(int) override { ++pauses_; }
  /// Writes the screen as the last page, at the end of the system.
  void Finish(const Screen& screen) { Clearing(screen); out_->flush(); }

  int bells() const { return bells_; }
  int pauses() const { return pauses_; }

 private:
  std::ostream* out_;
  int bells_ = 0;
  int pauses_ = 0;
};

}  // namespace korvale
