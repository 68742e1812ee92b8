#include "shell/numbers.h"

#include <cfloat>
#include <cmath>

namespace korvale {

std::string ErrorReason(int code) {
  switch (code) {
    case kInvalidArgument: return "A CALCULATION WAS GIVEN A VALUE IT CANNOT TAKE.";
    case kOverflow: return "A RESULT IS TOO LARGE TO KEEP.";
    case kOutOfMemory: return "THERE IS NOT ENOUGH MEMORY FOR THE DATA.";
    case kDivisionByZero: return "A CALCULATION DIVIDED BY ZERO.";
    case kFileNotFound: return "THE FILE WAS NOT FOUND.";
    case kBadFileMode: return "THE FILE CANNOT BE USED THAT WAY.";
    case kDeviceIo: return "THE DISK COULD NOT BE READ.";
    case kDiskFull: return "THE DISK IS FULL OR CANNOT BE WRITTEN.";
    case kInputPastEnd: return "THE FILE ENDED BEFORE ALL ITS DATA WERE READ.";
    case kBadFileName: return "THE FILE NAME CANNOT BE USED.";
    case kTooManyFiles: return "TOO MANY FILES ARE OPEN.";
    case kPermissionDenied: return "THE FILE OR ITS FOLDER IS PROTECTED.";
    case kFileAccess: return "THE FILE CANNOT BE PUT IN PLACE THERE.";
    default: return "THE PROGRAM STOPPED ON AN ERROR.";
  }
}

void RaiseRunTimeError(int code) { throw RunTimeError(code); }

Wide SquareRoot(Wide x) {
  if (x < 0 || std::isnan(x)) throw RunTimeError(kInvalidArgument);
  return std::sqrt(x);
}

int32_t WholeNumber(Wide x) {
  // Rows, columns and positions are mostly whole already; they need no
  // rounding (the progress count of a long tabulation locates once a record).
  if (x >= -2147483647.0L && x <= 2147483647.0L) {
    // Through double: a plain SSE conversion, where a long double one would
    // switch the x87 rounding mode twice.
    const auto whole = static_cast<int32_t>(static_cast<double>(x));
    if (static_cast<Wide>(whole) == x) return whole;
  }
  if (std::isnan(x)) throw RunTimeError(kOverflow);
  Wide r = std::nearbyint(x);  // the default rounding mode: halves to even
  if (r > 2147483647.0L || r < -2147483647.0L) throw RunTimeError(kOverflow);
  return static_cast<int32_t>(r);
}

int32_t LoopCount(Wide limit) {
  if (std::isnan(limit)) throw RunTimeError(kOverflow);
  if (limit < 1) return 0;
  Wide whole = std::floor(limit);
  if (whole > 2147483647.0L) throw RunTimeError(kOverflow);
  return static_cast<int32_t>(whole);
}

}  // namespace korvale
