#include "shell/screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korvale {
namespace {

// The code points of a text that must be UTF-8 throughout; a byte that
// begins no whole character fails the test and stands for itself.
std::u32string Decoded(const std::string& text) {
  std::u32string cps;
  for (size_t i = 0; i < text.size();) {
    const size_t n = CharLength(text, i);
    auto lead = static_cast<unsigned char>(text[i]);
    if (n == 1) {
      EXPECT_LT(lead, 0x80) << "a byte that is no UTF-8 left the screen at " << i;
      cps += lead;
    } else {
      char32_t cp = lead & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      cps += cp;
    }
    i += n;
  }
  return cps;
}

// What leaves the screen is what the screen shows: a byte of a file that
// would act on a terminal or printer, a C1 control however it came, and a
// byte that is no UTF-8 go out as the PC glyph of their value; whole UTF-8
// characters go out as they came.
TEST(ShownRowText, ControlsAndBytesThatAreNoUtf8LeaveAsTheirPcGlyphs) {
  struct Case {
    const char* what;
    std::string written;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"CSI encoded, as a terminal would obey it", "A\xC2\x9B" "2J", "A\u00A2" "2J"},
      {"CSI as a lone byte", "\x9B" "2J", "\u00A2" "2J"},
      {"the first and last C1 controls, encoded", "\xC2\x80\xC2\x9F", "\u00C7\u0192"},
      {"the code point after them is kept", "\xC2\xA0" "X", "\u00A0X"},
      {"valid UTF-8 kept", "CAF\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "CAF\u00E9 \u20AC \U0001F600"},
      {"a lead byte without its follower", "\xC3X", "\u251CX"},
      {"a cut character: each byte", "\xE2\x82", "\u0393\u00E9"},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", "\u03C6\u00E1\u00C7"},
      {"an overlong form is no UTF-8", "\xC0\xAF", "\u2514\u00BB"},
      {"bytes no UTF-8 has", "\xFE\xFF", "\u25A0\u00A0"},
      {"C0 controls and DEL as before", "\x1B[2J\t\x7F", "\u2190[2J\u25CB\u2302"},
  };
  for (const Case& c : cases) {
    Display display;
    Screen screen(display);
    screen.Write(c.written);
    EXPECT_EQ(ShownRowText(screen, 1), c.shown) << c.what;
  }
}

// Whatever bytes a file puts on the screen, the row written out is UTF-8
// with no control in it, and it is the row a terminal draws: cell by cell
// the character ShownCodePoint gives.
TEST(ShownRowText, AnyBytesLeaveAsTheCharactersTheScreenShows) {
  std::mt19937 rng(39);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(1 + rng() % 60, ' ');
    for (char& b : bytes) {
      b = static_cast<char>(rng() % 4 == 0 ? 0xC2 : rng() % 256);
      if (b == '\n' || b == '\r' || b == '\a') b = '?';
    }
    Display display;
    Screen screen(display);
    screen.Write(bytes);
    const std::u32string shown = Decoded(ShownRowText(screen, 1));
    std::u32string drawn;
    for (int c = 1; c <= kScreenCols; ++c) drawn += ShownCodePoint(screen.At(1, c));
    while (!drawn.empty() && drawn.back() == U' ') drawn.pop_back();
    ASSERT_EQ(shown, drawn) << round;
    for (char32_t cp : shown) {
      ASSERT_FALSE(cp < 32 || (cp >= 0x7F && cp <= 0x9F)) << round << ": U+" << std::hex << static_cast<uint32_t>(cp);
    }
  }
}

}  // namespace
}  // namespace korvale
