#include "shell/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace korvale {
namespace {

// The run-time error a computation raises, 0 when it raises none.
int ErrorOf(const std::function<void()>& compute) {
  try {
    compute();
  } catch (const RunTimeError& e) {
    return e.code();
  }
  return 0;
}

constexpr Wide kLargestWhole = 2147483647.0L;

// Rows, columns, entries and codes: the nearest whole number, halves to the
// even neighbour, on the fast path for whole values and the slow one for
// the rest; nothing past +-2147483647 (not even -2147483648, which an int32
// holds), nor infinity or not a number.
TEST(WholeNumber, RoundsHalvesToEvenAndRaises6PastItsLimits) {
  struct Case {
    Wide x;
    int32_t whole;  // when no error
    int error;
  } cases[] = {
      {0, 0, 0},
      {7, 7, 0},
      {-7, -7, 0},
      {2.4L, 2, 0},
      {2.6L, 3, 0},
      {2.5L, 2, 0},
      {3.5L, 4, 0},
      {-2.5L, -2, 0},
      {-3.5L, -4, 0},
      {0.5L, 0, 0},
      {-0.5L, 0, 0},
      // Below double's precision: the fast path's conversion rounds it to 3,
      // which is not the value itself.
      {3 + std::ldexp(1.0L, -60), 3, 0},
      {3.5L - std::ldexp(1.0L, -60), 3, 0},
      {kLargestWhole, 2147483647, 0},
      {-kLargestWhole, -2147483647, 0},
      {kLargestWhole + 0.4L, 2147483647, 0},
      {kLargestWhole - 0.5L, 2147483646, 0},  // a half: to the even neighbour
      {-kLargestWhole - 0.4L, -2147483647, 0},
      {kLargestWhole + 0.5L, 0, kOverflow},   // rounds to 2147483648
      {-kLargestWhole - 0.5L, 0, kOverflow},  // rounds to -2147483648
      {-kLargestWhole - 1, 0, kOverflow},
      {kLargestWhole + 1, 0, kOverflow},
      {1e30L, 0, kOverflow},
      {std::numeric_limits<Wide>::infinity(), 0, kOverflow},
      {-std::numeric_limits<Wide>::infinity(), 0, kOverflow},
      {std::numeric_limits<Wide>::quiet_NaN(), 0, kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << static_cast<double>(c.x));
    int32_t got = 0;
    EXPECT_EQ(ErrorOf([&] { got = WholeNumber(c.x); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.whole);
    }
  }
}

// A counting loop compares its counter with the limit itself: the whole
// part, none below 1, and the same bound as WholeNumber.
TEST(LoopCount, CountsToTheLimitItselfAndRaises6PastIt) {
  struct Case {
    Wide limit;
    int32_t runs;
    int error;
  } cases[] = {
      {2.5L, 2, 0},
      {2.999L, 2, 0},
      {3, 3, 0},
      {1, 1, 0},
      {0.999L, 0, 0},
      {0, 0, 0},
      {-5, 0, 0},
      {-std::numeric_limits<Wide>::infinity(), 0, 0},
      {kLargestWhole + 0.9L, 2147483647, 0},
      {kLargestWhole + 1, 0, kOverflow},
      {std::numeric_limits<Wide>::infinity(), 0, kOverflow},
      {std::numeric_limits<Wide>::quiet_NaN(), 0, kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit = " << static_cast<double>(c.limit));
    int32_t got = -1;
    EXPECT_EQ(ErrorOf([&] { got = LoopCount(c.limit); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.runs);
    }
  }
}

// The checked steps: a result kept only within single range, no division by
// zero, no root of a negative number or of not a number.
TEST(CheckedArithmetic, KeepDivideAndSquareRootRaiseTheirErrors) {
  const Wide largest = FLT_MAX;
  EXPECT_EQ(Keep(largest), FLT_MAX);
  EXPECT_EQ(Keep(-largest), -FLT_MAX);
  EXPECT_EQ(Keep(0.1L), 0.1f);
  EXPECT_EQ(ErrorOf([&] { Keep(largest * 1.0001L); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { Keep(std::numeric_limits<Wide>::quiet_NaN()); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { Keep(std::numeric_limits<Wide>::infinity()); }), kOverflow);

  EXPECT_EQ(Divide(1, 4), 0.25L);
  EXPECT_EQ(ErrorOf([] { Divide(1, 0); }), kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { Divide(0, -0.0L); }), kDivisionByZero);

  EXPECT_EQ(SquareRoot(0), 0);
  EXPECT_EQ(SquareRoot(2.25L), 1.5L);
  EXPECT_EQ(ErrorOf([] { SquareRoot(-1e-30L); }), kInvalidArgument);
  EXPECT_EQ(ErrorOf([] { SquareRoot(std::numeric_limits<Wide>::quiet_NaN()); }),
            kInvalidArgument);
}

}  // namespace
}  // namespace korvale
