#include "shell/keys.h"

#include <cstdio>
#include <utility>

#include "shell/file_system.h"
#include "shell/print_file.h"
#include "shell/screen.h"

namespace korvale {

int KeyDecoder::Peek(size_t ahead) {
  while (pending_.size() <= ahead) pending_.push_back(NextByte());
  return pending_[ahead];
}

int KeyDecoder::Take() {
  int b = Peek(0);
  pending_.pop_front();
  return b;
}

std::optional<Key> KeyDecoder::NextKey() {
  int b = Take();
  // The Enter of a "\r" goes out at once, without waiting for the byte after
  // it (a driver may wait for the answer to it); a "\n" that follows is then
  // part of that Enter.
  if (std::exchange(after_return_, false) && b == '\n') b = Take();
  if (b < 0) return std::nullopt;
  switch (b) {
    case '\n': return kKeyEnter;
    case '\r':
      after_return_ = true;
      return kKeyEnter;
    case 8:
    case 127: return kKeyBackspace;
    case 16: return kKeyPrintScreen;
    case 27: {
      // The left arrow arrives as ESC [ D; anything else after ESC is a key
      // of its own, so only a full match is taken together.
      if (Peek(0) == '[' && Peek(1) == 'D') {
        Take();
        Take();
        return kKeyLeft;
      }
      return kKeyEscape;
    }
    default: return b;
  }
}

Key StreamKeyboard::WaitKey(const Screen& screen) {
  for (;;) {
    std::optional<Key> key = NextKey();
    if (!key) throw InputEnded{};
    if (*key == kKeyPrintScreen) {
      PrintScreen(screen);
      continue;
    }
    return *key;
  }
}

bool AppendScreenToPrintFile(const Screen& screen, FileSystem& files, std::string* why) {
  std::string page = ScreenPage(screen);
  if (page.empty()) page = "\f\n";
  // Every file of the system ends its lines with CR LF.
  std::string text;
  text.reserve(page.size() + kScreenRows + 1);
  for (char c : page) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return AppendWholeToFile(kPrintFileName, text, files, why);
}

std::string PrintFailedNotice(std::string_view why) {
  std::string notice = "NOT PRINTED: " + std::string(kPrintFileName) + ": ";
  for (char c : why) notice += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (notice.size() > static_cast<size_t>(kScreenCols)) notice.resize(kScreenCols);
  return notice;
}

bool AppendScreenToPrintFile(const Screen& screen) {
  HostFileSystem host;
  return AppendScreenToPrintFile(screen, host);
}

}  // namespace korvale
