#include "platform/batch.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "shell/file_system.h"
#include "shell/screen.h"
#include "shell/system.h"

namespace korvale {

int DescriptorKeyboard::NextByte() {
  if (pos_ == len_ && !Refill()) return -1;
  return buffer_[pos_++];
}

void DescriptorKeyboard::PrintScreen(const Screen& screen) {
  std::string why;
  HostFileSystem host;
  if (AppendScreenToPrintFile(screen, host, &why)) return;
  screen.display().Bell();
  *errors_ << "korvale: " << kPrintFileName << ": " << why << std::endl;
}

bool DescriptorKeyboard::Refill() {
  if (ended_) return false;
  out_->flush();
  for (;;) {
    // The wait is cut into slices so that an end signal is seen even when
    // it came just before the wait began.
    EndSignals::EndIfSignalled();
    pollfd ready{fd_, POLLIN, 0};
    int polled = poll(&ready, 1, 100);
    if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
    ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      len_ = static_cast<size_t>(n);
      return true;
    }
    // An interrupted read, or an input left non-blocking by whoever started
    // the system that has simply no byte yet, is waited for again.
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // The end of the input, or an input that cannot be read: both end the
    // keys for good. A signal heard as the wait woke for that end (the
    // program feeding the keys stopped by the same Ctrl-C) is the end.
    EndSignals::EndIfSignalled();
    ended_ = true;
    return false;
  }
}

}  // namespace korvale
