#pragma once
// The system's keys and the turning of a byte stream into keys, shared by
// the batch front end and the scripted keyboard of the tests.

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace korvale {

class Screen;
class FileSystem;

/// A key: a character code 0..255, or one of the named keys below.
using Key = int;
constexpr Key kKeyBackspace = 8;
constexpr Key kKeyEnter = 13;
constexpr Key kKeyEscape = 27;
constexpr Key kKeySpace = 32;
constexpr Key kKeyLeft = 0x14B;         ///< left arrow
constexpr Key kKeyPrintScreen = 0x172; ///< served by the front end, never seen by programs

/// Thrown by a keyboard when its input has ended while the system waits.
struct InputEnded {};

/// Where keys come from. The front end draws the screen before it waits.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for one key (no echo). Throws InputEnded at the end of input.
  virtual Key WaitKey(const Screen& screen) = 0;
};

/// Decodes a byte stream into keys: "\n", "\r" and "\r\n" are one Enter;
/// 8 and 127 Backspace; 27 '[' 'D' the left arrow; a lone 27 Escape; 16
/// (Ctrl-P) the print-screen key; every other byte its own key.
class KeyDecoder {
 public:
  virtual ~KeyDecoder() = default;
  /// The next key, or nothing at the end of the bytes.
  std::optional<Key> NextKey();

 protected:
  /// The next byte 0..255, or -1 at the end.
  virtual int NextByte() = 0;

 private:
  int Peek(size_t ahead);
  int Take();
  std::deque<int> pending_;
  /// The last key was a "\r": a "\n" straight after it belongs to it.
  bool after_return_ = false;
};

/// A keyboard reading a byte stream: it serves the print-screen key itself by
/// appending the screen as one page to the print file, and throws
/// InputEnded when the bytes end.
class StreamKeyboard : public Keyboard, protected KeyDecoder {
 public:
  Key WaitKey(const Screen& screen) override;

 protected:
  /// Appends one page of the screen to the print file.
  virtual void PrintScreen(const Screen& screen) = 0;
};

/// The print file, in the current directory.
constexpr const char* kPrintFileName = "KORVALE.PRN";

/// Appends the screen as one page (lines ended by CR LF) to the print file
/// (the print-screen key): the page whole or nothing, and never a wait (a
/// pipe, a device or a folder of that name is not written). False when the
/// page could not be printed: the front end rings the bell, and the running
/// program goes on with its screen as it was.
bool AppendScreenToPrintFile(const Screen& screen);
/// The same through `files`; the cause of a failure goes to `why` (when
/// given), in the host's words.
bool AppendScreenToPrintFile(const Screen& screen, FileSystem& files,
                             std::string* why = nullptr);

/// What a terminal shows on its prompt row when a page could not be printed
/// (`why` in the host's words): "NOT PRINTED: KORVALE.PRN: IS A DIRECTORY",
/// upper case as every screen text, at most a row long.
std::string PrintFailedNotice(std::string_view why);

}  // namespace korvale
