#include "platform/batch.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace korvale {

int DescriptorKeyboard::NextByte() {
  if (pos_ == len_ && !Refill()) return -1;
  return buffer_[pos_++];
}

bool DescriptorKeyboard::Refill() {
  if (ended_) return false;
  out_->flush();
  for (;;) {
    ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      len_ = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    // An input left non-blocking by whoever started the system has simply
    // no byte yet.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd_, POLLIN, 0};
      poll(&ready, 1, -1);
      continue;
    }
    // The end of the input, or an input that cannot be read: both end the
    // keys for good.
    ended_ = true;
    return false;
  }
}

}  // namespace korvale
