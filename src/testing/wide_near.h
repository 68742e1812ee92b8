#pragma once
// EXPECT_NEAR at the precision of Wide. GoogleTest's own converts its three
// arguments to double, which rounds away the very digits a check of the
// wide sums is about (a tolerance of 1e-18 then only asks that both round to
// the same double).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "shell/numbers.h"

namespace korvale::test_support {

inline ::testing::AssertionResult WideNearFormat(const char* actual_text,
                                                 const char* expected_text,
                                                 const char* tolerance_text, Wide actual,
                                                 Wide expected, Wide tolerance) {
  const Wide difference = std::fabs(actual - expected);
  if (difference <= tolerance) return ::testing::AssertionSuccess();
  std::ostringstream message;
  message.precision(std::numeric_limits<Wide>::max_digits10);
  message << "The difference between " << actual_text << " and " << expected_text << " is "
          << difference << ", more than " << tolerance_text << " (" << tolerance << "):\n"
          << actual_text << " is " << actual << ",\n"
          << expected_text << " is " << expected << ".";
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace korvale::test_support

#define EXPECT_WIDE_NEAR(actual, expected, tolerance) \
  EXPECT_PRED_FORMAT3(::korvale::test_support::WideNearFormat, actual, expected, tolerance)
