#pragma once
// The characters of the IBM PC screen for every byte a cell can hold, and
// the text that leaves the screen for a terminal, a transcript or the print
// file: a byte of a file that would act on a terminal (an escape sequence,
// a form feed, a backspace) is shown as the PC showed it, never obeyed.

#include <string>
#include <string_view>

namespace korvale {

/// The code point the PC screen shows for a byte: printable ASCII as
/// itself, the control bytes and 127 as the PC's glyphs, the bytes from 128
/// as code page 437's characters.
char32_t PcGlyph(unsigned char byte);

/// Whether a byte acts on a terminal or printer rather than showing:
/// below 32, and 127.
constexpr bool IsControlByte(unsigned char byte) { return byte < 32 || byte == 127; }

/// The text with each control byte replaced by its PC glyph, in UTF-8;
/// every other byte as it was. For text that holds no line structure of
/// its own (one row of the screen).
std::string WithoutControls(std::string_view text);

}  // namespace korvale
