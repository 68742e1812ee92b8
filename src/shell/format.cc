#include "shell/format.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace korvale {

namespace {

/// Whole numbers below this size are written with all their digits.
constexpr float kFullDigitsLimit = 0x1p52f;
/// Significant digits of the free format.
constexpr int kFreeDigits = 16;

/// The decimal digits of a number as its free format shows them: the value
/// is 0.digits times ten to the power point (sign apart).
struct FreeDigits {
  bool negative = false;
  bool whole = false;        ///< a whole number below 2^52, written in full
  bool exponent = false;     ///< written in E form
  bool not_finite = false;   ///< infinity or not a number (never kept)
  bool not_a_number = false;
  char digits[24] = {};      ///< significant digits, no leading zero
  int count = 0;             ///< number of digits; 0 for zero
  int point = 0;             ///< digits before the decimal point
};

bool IsFullWhole(Single x) {
  float size = std::fabs(x);
  return size < kFullDigitsLimit &&
         size == static_cast<float>(static_cast<int64_t>(size));
}

/// Writes the digits of a whole number below 2^52 (without sign) to buf and
/// returns the end; zero is "0".
char* WholeDigits(char* buf, char* end, Single x) {
  auto size = static_cast<uint64_t>(std::fabs(x));
  return std::to_chars(buf, end, size).ptr;
}

/// The digits of x rounded to 16 significant digits (correctly rounded from
/// the exact binary value), trailing zeros removed.
FreeDigits RoundedDigits(Single x) {
  FreeDigits d;
  d.negative = x < 0;
  // "d.ddddddddddddddde-XX": a double holds every float exactly.
  char buf[40];
  char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(x)),
                            std::chars_format::scientific, kFreeDigits - 1)
                  .ptr;
  char* e = static_cast<char*>(std::memchr(buf, 'e', end - buf));
  int exp10 = 0;
  const char* exp_begin = e + 1;
  if (*exp_begin == '+') ++exp_begin;
  std::from_chars(exp_begin, end, exp10);
  for (const char* p = buf; p < e; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  d.point = exp10 + 1;
  d.exponent = std::fabs(x) >= kFullDigitsLimit || exp10 < -1;
  return d;
}

FreeDigits DigitsOf(Single x) {
  FreeDigits d;
  if (!std::isfinite(x)) {
    d.not_finite = true;
    d.not_a_number = std::isnan(x);
    d.negative = x < 0;
    return d;
  }
  if (!IsFullWhole(x)) return RoundedDigits(x);
  d.negative = x < 0;
  d.whole = true;
  if (x != 0) {
    d.count = static_cast<int>(WholeDigits(d.digits, d.digits + sizeof d.digits, x) - d.digits);
  }
  d.point = d.count;
  return d;
}

void AppendExponentForm(std::string& out, const FreeDigits& d) {
  out += d.digits[0];
  if (d.count > 1) {
    out += '.';
    out.append(d.digits + 1, d.count - 1);
  }
  int exp10 = d.point - 1;
  out += 'E';
  out += exp10 < 0 ? '-' : '+';
  int size = std::abs(exp10);
  char three[3] = {char('0' + size / 100 % 10), char('0' + size / 10 % 10),
                   char('0' + size % 10)};
  out.append(three, 3);
}

/// Sizes from 0.1 up: digits with the point in its place, no zero before it.
void AppendPointForm(std::string& out, const FreeDigits& d) {
  if (d.point >= d.count) {
    out.append(d.digits, d.count);
    out.append(d.point - d.count, '0');
    return;
  }
  out.append(d.digits, d.point);
  out += '.';
  out.append(d.digits + d.point, d.count - d.point);
}

void AppendLaidOut(std::string& out, const FreeDigits& d) {
  out += d.negative ? '-' : ' ';
  if (d.not_finite) {
    out += d.not_a_number ? "NAN" : "INF";
  } else if (d.count == 0) {
    out += '0';
  } else if (d.whole) {
    out.append(d.digits, d.count);
  } else if (d.exponent) {
    AppendExponentForm(out, d);
  } else {
    AppendPointForm(out, d);
  }
  out += ' ';
}

// ---------------------------------------------------------------- templates

bool IsFieldChar(char c) { return c == '#' || c == '.' || c == ',' || c == '-'; }

/// The layout of one numeric field of a template.
struct Field {
  int integer_positions = 0;   ///< '#' and ',' before the point
  int fraction_positions = 0;  ///< '#' after the point
  bool has_point = false;
  bool grouping = false;       ///< a comma before the point
};

Field ReadField(std::string_view field) {
  Field f;
  for (char c : field) {
    if (c == '.') {
      f.has_point = true;
    } else if (c == '#') {
      (f.has_point ? f.fraction_positions : f.integer_positions)++;
    } else if (c == ',' && !f.has_point) {
      f.integer_positions++;
      f.grouping = true;
    }
  }
  return f;
}

/// Adds one unit in the last place of a string of decimal digits; returns
/// false when the carry runs out of the top digit.
bool IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return true;
    }
    digits[i] = '0';
  }
  return false;
}

/// Integer digits followed by exactly `fraction` fraction digits, rounded
/// half up on the first dropped digit of the free-format digits. Returns
/// the number of integer digits (leading zeros removed).
int RoundToPositions(const FreeDigits& d, int fraction, std::string& out) {
  // The digit at index k (from the left of the free digits) stands at
  // decimal place point - 1 - k; write places point-1 ... -fraction.
  int integer = d.point > 0 ? d.point : 0;
  auto digit_at = [&](int place) -> char {
    int k = d.point - 1 - place;
    return k >= 0 && k < d.count ? d.digits[k] : '0';
  };
  out.clear();
  for (int place = integer - 1; place >= -fraction; --place) out += digit_at(place);
  if (digit_at(-fraction - 1) >= '5' && !IncrementDigits(out)) {
    out.insert(out.begin(), '1');
    ++integer;
  }
  int zeros = 0;
  while (zeros < integer && out[zeros] == '0') ++zeros;
  out.erase(0, zeros);
  return integer - zeros;
}

void AppendOverflow(std::string& out, const FreeDigits& d) {
  out += '%';
  size_t start = out.size();
  AppendLaidOut(out, d);
  if (out[start] == ' ') out.erase(start, 1);
}

void AppendGrouped(std::string& out, std::string_view integer) {
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
    out += integer[i];
  }
}

void AppendField(std::string& out, const Field& f, Single x) {
  FreeDigits d = DigitsOf(x);
  // A field without any digit position cannot show a number at all.
  if (d.not_finite || f.integer_positions + f.fraction_positions == 0) {
    AppendOverflow(out, d);
    return;
  }
  std::string digits;
  int integer = RoundToPositions(d, f.fraction_positions, digits);
  std::string_view int_digits(digits.data(), integer);
  std::string_view frac_digits(digits.data() + integer, f.fraction_positions);
  if (integer == 0 && f.integer_positions > 0) int_digits = "0";
  int sign = d.negative ? 1 : 0;
  int needed = static_cast<int>(int_digits.size()) + sign;
  if (needed > f.integer_positions) {
    AppendOverflow(out, d);
    return;
  }
  int commas = static_cast<int>(int_digits.size() - 1) / 3;
  bool group = f.grouping && commas > 0 && needed + commas <= f.integer_positions;
  if (group) needed += commas;
  out.append(f.integer_positions - needed, ' ');
  if (d.negative) out += '-';
  if (group) {
    AppendGrouped(out, int_digits);
  } else {
    out.append(int_digits);
  }
  if (f.has_point) {
    out += '.';
    out.append(frac_digits);
  }
}

size_t FindField(std::string_view text, size_t from) {
  while (from < text.size() && !IsFieldChar(text[from])) ++from;
  return from;
}

size_t FieldEnd(std::string_view text, size_t from) {
  while (from < text.size() && IsFieldChar(text[from])) ++from;
  return from;
}

// ------------------------------------------------------------------ reading

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Significant digits kept for the conversion; one more digit stands for
/// any dropped non-zero digits, which is enough for correct rounding (a
/// halfway single has far fewer significant digits).
constexpr int kKeptDigits = 200;

/// The digits of a typed number: value = digits times ten to `scale`.
struct TypedDigits {
  char digits[kKeptDigits + 1];
  int count = 0;
  int64_t scale = 0;
  bool found = false;
};

size_t ReadMantissa(std::string_view text, size_t i, TypedDigits& t) {
  bool point = false;
  bool dropped_nonzero = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    t.found = true;
    if (t.count == 0 && c == '0') {
      if (point) --t.scale;
    } else if (t.count < kKeptDigits) {
      t.digits[t.count++] = c;
      if (point) --t.scale;
    } else {
      dropped_nonzero |= c != '0';
      if (!point) ++t.scale;
    }
  }
  if (dropped_nonzero) {
    t.digits[t.count++] = '1';
    --t.scale;
  }
  return i;
}

/// The exponent after E or D; only a number with a digit carries one.
size_t ReadExponent(std::string_view text, size_t i, int64_t& exponent) {
  if (i >= text.size()) return i;
  char c = text[i];
  if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return i;
  ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (value < 1000000) value = value * 10 + (text[i] - '0');
  }
  exponent = negative ? -value : value;
  return i;
}

/// Correctly rounded single of digits times ten to `scale`, saturated at
/// the largest single and flushed to zero below the smallest.
Single ConvertDigits(const TypedDigits& t, int64_t scale, bool& beyond_range) {
  beyond_range = false;
  if (t.count == 0) return 0;
  int64_t magnitude = t.count + scale;  // value = 0.digits times 10^magnitude
  if (magnitude > 40) {
    beyond_range = true;
    return FLT_MAX;
  }
  if (magnitude < -46) return 0;
  char buf[kKeptDigits + 16];
  std::memcpy(buf, t.digits, t.count);
  char* p = buf + t.count;
  *p++ = 'e';
  p = std::to_chars(p, buf + sizeof buf, scale).ptr;
  float value = 0;
  auto result = std::from_chars(buf, p, value);
  if (result.ec == std::errc::result_out_of_range) {
    beyond_range = magnitude > 0;
    return magnitude > 0 ? FLT_MAX : 0;
  }
  return value;
}

}  // namespace

// --------------------------------------------------------------- free format

void AppendFree(std::string& out, Single x) {
  if (IsFullWhole(x)) {
    char buf[24];
    buf[0] = x < 0 ? '-' : ' ';
    char* end = WholeDigits(buf + 1, buf + sizeof buf - 1, x);
    *end++ = ' ';
    out.append(buf, end - buf);
    return;
  }
  AppendLaidOut(out, DigitsOf(x));
}

std::string CountText(uint64_t n) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::string s = " ";
  s.append(digits, end);
  return s;
}

std::string CountFree(uint64_t n) { return CountText(n) + ' '; }

std::string FormatFree(Single x) {
  std::string out;
  AppendFree(out, x);
  return out;
}

// ------------------------------------------------------------ PrintTemplate

PrintTemplate::PrintTemplate(std::string_view text) : text_(text) {}

void PrintTemplate::AppendNext(std::string& out, Single x) {
  std::string_view text = text_;
  size_t start = FindField(text, pos_);
  if (start == text.size()) {
    if (pos_ == 0) {
      out.append(text);  // no field at all: only the literal text
      return;
    }
    pos_ = 0;
    start = FindField(text, 0);
  }
  out.append(text.substr(pos_, start - pos_));
  size_t end = FieldEnd(text, start);
  AppendField(out, ReadField(text.substr(start, end - start)), x);
  size_t next = FindField(text, end);
  out.append(text.substr(end, next - end));
  pos_ = next == text.size() ? 0 : next;
}

std::string PrintTemplate::Next(Single x) {
  std::string out;
  AppendNext(out, x);
  return out;
}

std::string FormatTemplate(std::string_view tmpl, Single x) {
  return PrintTemplate(tmpl).Next(x);
}

// ------------------------------------------------------------------ answers

ParsedNumber ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  TypedDigits t;
  i = ReadMantissa(text, i, t);
  int64_t exponent = 0;
  if (t.found) i = ReadExponent(text, i, exponent);
  ParsedNumber result;
  result.found = t.found;
  Single size = ConvertDigits(t, t.scale + exponent, result.beyond_range);
  result.value = negative && size != 0 ? -size : size;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == ',') ++i;
  result.rest = text.substr(i);
  return result;
}

std::string TextAnswer(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    return std::string(line.substr(0, line.find('"')));
  }
  return std::string(line.substr(0, line.find(',')));
}

}  // namespace korvale
