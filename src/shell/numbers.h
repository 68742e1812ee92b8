#pragma once
// Numbers of the system: every kept value is single precision, every
// calculation step is carried wide and rounded only where it is kept.

#include <cfloat>
#include <cstdint>
#include <string>

namespace korvale {

/// A kept value: a score, a count, a size, an answer, a printed figure.
using Single = float;
/// The working precision of one calculation step and of every running sum
/// over the data (a 64-bit significand on x86-64).
using Wide = long double;

/// Error numbers of the system's run-time errors.
enum ErrorCode : int {
  kInvalidArgument = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kDivisionByZero = 11,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIo = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kFileAccess = 75,
};

/// A run-time error: travels as an exception until a program's trap or the
/// main menu catches it.
class RunTimeError {
 public:
  explicit RunTimeError(int code, std::string detail = {})
      : code_(code), detail_(std::move(detail)) {}
  int code() const { return code_; }
  /// Optional words on what failed (a file name, say); may be empty.
  const std::string& detail() const { return detail_; }

 private:
  int code_;
  std::string detail_;
};

/// A short reason in plain words for an error number, in upper case as
/// every text on the screen.
std::string ErrorReason(int code);

/// Raises the run-time error `code`. Out of line, so that the checked
/// steps below stay small enough to inline into a pass over the data,
/// whose sums then stay in registers (a call empties the x87 stack).
[[noreturn]] void RaiseRunTimeError(int code);

/// a / b; raises 11 when b is 0.
inline Wide Divide(Wide a, Wide b) {
  if (b == 0) RaiseRunTimeError(kDivisionByZero);
  return a / b;
}
/// Square root; raises 5 for a negative argument.
Wide SquareRoot(Wide x);
/// Rounds a wide result to the kept precision; raises 6 when it is out of
/// single range (or not a number).
inline Single Keep(Wide x) {
  // Not a number fails both comparisons, so it is refused as well.
  if (!(x >= -static_cast<Wide>(FLT_MAX) && x <= static_cast<Wide>(FLT_MAX))) {
    RaiseRunTimeError(kOverflow);
  }
  return static_cast<Single>(x);
}
/// The whole number of a value used as an index, row, column, entry or code:
/// nearest, halves to the even neighbour. Raises 6 beyond +-2147483647.
int32_t WholeNumber(Wide x);

/// How many times a counting loop from 1 to `limit` runs: the counter is
/// compared with the limit itself, so a limit of 2.5 runs for 1 and 2.
/// Raises 6 beyond +-2147483647.
int32_t LoopCount(Wide limit);

/// Sum over the data, carried wide.
class WideSum {
 public:
  void Add(Wide x) { sum_ += x; }
  Wide value() const { return sum_; }

 private:
  Wide sum_ = 0;
};

}  // namespace korvale
