#pragma once
// The characters of the IBM PC screen for every byte a cell can hold, and
// so the text that leaves the screen for a terminal, a transcript or the
// print file: a byte of a file that would act on a terminal (an escape
// sequence, a form feed, a backspace, a C1 control) or that is no UTF-8 is
// shown as the PC showed it, never obeyed.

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

/// Whether a code point is a C1 control (U+0080 to U+009F): as a
/// terminal's CSI (U+009B) it would act as a control byte does, so a cell
/// that holds one shows the PC glyph of its value, as the lone byte would.
constexpr bool IsC1Control(char32_t cp) { return cp >= 0x80 && cp <= 0x9F; }

/// Appends the code point (below U+10000, as every glyph is) in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace korvale
