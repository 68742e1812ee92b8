#pragma once
// Numbers as text: the free format, print templates, and the reading of
// numeric answers and numbers in data files.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/numbers.h"

namespace korvale {

/// Free format: "-" or a blank, the digits of the exact stored value to 16
/// significant digits (whole numbers below 2^52 in full, sizes below 0.1 and
/// from 2^52 up in E form with a three-digit exponent), one trailing blank.
/// FormatFree(250) == " 250 ", FormatFree(0.5f) == " .5 ",
/// FormatFree(0.05f) == " 5.000000074505806E-002 ". Never-kept values
/// (infinity, not a number) print as " INF ", "-INF ", " NAN ".
std::string FormatFree(Single x);
/// Appends the free format of x to out (no allocation on the hot path when
/// out has room).
void AppendFree(std::string& out, Single x);

/// The text form of a count of records or cases: a blank and its digits,
/// exact for any count (a Single would lose digits from 2^24 on).
/// CountText(1234567890123) == " 1234567890123".
std::string CountText(uint64_t n);
/// A count in free format: its text form and one trailing blank.
std::string CountFree(uint64_t n);

/// A print template with its current position. Each call of Next formats one
/// number with the next field and the literals around it (one piece for the
/// fit rule); after the last field the position returns to the beginning.
/// A field is a run of '#', '.', ',' and '-'; the number is rounded half up
/// on its free-format digits. A number whose integer digits and minus sign
/// need more positions than the field has, and any number in a field with
/// no digit position at all, gives "%" and its free format instead. A
/// template without any field gives its whole text for every number.
class PrintTemplate {
 public:
  explicit PrintTemplate(std::string_view text);
  /// The piece for one number; "%" and the free format on overflow.
  std::string Next(Single x);
  /// Appends the piece for one number to out.
  void AppendNext(std::string& out, Single x);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  size_t pos_ = 0;
};

/// The piece for a single number with a fresh template (its first field):
/// FormatTemplate("##.##", 2.675f) == " 2.67".
std::string FormatTemplate(std::string_view tmpl, Single x);

/// Result of reading one number from a text.
struct ParsedNumber {
  Single value = 0;    ///< 0 when no digit was found
  std::string_view rest;  ///< after the number, its blanks and one comma
  bool found = false;  ///< whether any digit was read
  /// Whether the number lies beyond single range (its value is then the
  /// largest single of its sign, a number nobody typed).
  bool beyond_range = false;
};

/// Reads one number: blanks and tabs, a sign, digits with at most one point,
/// an optional E or D exponent; stops at the first character that does not
/// fit. Never fails: unreadable text is 0; beyond single range the value is
/// the largest single of that sign, below the smallest it is 0.
ParsedNumber ParseNumber(std::string_view text);

/// The text answer of a typed line: leading blanks dropped; inside double
/// quotes up to the next quote, otherwise up to the first comma.
std::string TextAnswer(std::string_view line);

}  // namespace korvale
