/*
 * Holds the probability and effect-size functions to fixed figures, to inputs that must give no
 * value, and to the exact text of a report line. The numeric cases sit in a table of callables
 * that one loop evaluates and compares, with a tolerance scaled to each figure. A statistic
 * without a meaning is expected as an empty optional, and the text cases show how such an empty
 * value drops a part of a line or the whole line.
 */
#include "shell/probabilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace korvale {
namespace {

// Reference figures: mpmath 1.3.0 at 30 digits (regularized betainc for F
// and t, gammainc for chi square), an implementation independent of the
// one under test. The 5 % points agree with the printed tables: F(2, 17)
// 3.59, t(10) 2.228, chi square(1) 3.841.
struct TailCase {
  const char* what;
  // Called only in the loop, so a case that fails there is reported with its own `what`.
  std::function<std::optional<Wide>()> tail;
  double expected;  // relative error below 1e-9 (absolute for 0 and 1)
};

TEST(Probabilities, AgreeWithIndependentFigures) {
  // A const floating-point value is no constant expression, so the one lambda that uses it has to
  // capture it.
  const Wide kHuge = 1e9L;
  // The short figure for r 0.6 is exact: with 8 degrees of freedom the tail is a finite sum, 1 -
  // 0.6 * (1 + 0.32 + 0.1536 + 0.08192) = 0.066688.
  const TailCase cases[] = {
      {"F 4.4015 on 2, 17", [] { return FProbability(4.4015L, 2, 17); }, 0.0288150323463828692},
      {"F 1 on 1, 1", [] { return FProbability(1, 1, 1); }, 0.5},
      {"F 25 on 3, 40 (below 0.0001)", [] { return FProbability(25, 3, 40); },
       2.82371518155133174e-9},
      {"F 2.5 on 4, 1E9 (huge D.F.)", [&] { return FProbability(2.5L, 4, kHuge); },
       0.0404276826683075033},
      {"F 0.5 on 3.5, 12 (fractional D.F.)", [] { return FProbability(0.5L, 3.5L, 12); },
       0.714944679607411031},
      {"F 0 is certain", [] { return FProbability(0, 2, 17); }, 1.0},
      {"t 2.228 on 10", [] { return TwoSidedTProbability(2.228L, 10); }, 0.0500117718171113825},
      {"t -3.5 on 15, two-sided", [] { return TwoSidedTProbability(-3.5L, 15); },
       0.00322353094379450090},
      {"t 1.96 on 1E12 (huge D.F.)", [] { return TwoSidedTProbability(1.96L, 1e12L); },
       0.0499957902967181570},
      {"t 0.7 on 2.5", [] { return TwoSidedTProbability(0.7L, 2.5L); }, 0.543404943189548055},
      {"t 0 is certain", [] { return TwoSidedTProbability(0, 5); }, 1.0},
      {"chi square 3.841459 on 1", [] { return ChiSquareProbability(3.841459L, 1); },
       0.0499999946531957651},
      {"chi square 12.5 on 4", [] { return ChiSquareProbability(12.5L, 4); },
       0.0139957924876508920},
      {"chi square 50 on 3", [] { return ChiSquareProbability(50, 3); }, 7.98917924495147114e-11},
      {"chi square 1000100 on 1E6 (huge D.F.)",
       [] { return ChiSquareProbability(1000100, 1e6L); }, 0.471627360047493527},
      {"r 0.6 of 10 cases", [] { return CorrelationProbability(0.6L, 10); }, 0.066688},
      {"r 1 is certain to differ from 0", [] { return CorrelationProbability(1, 10); }, 0.0},
      {"critical F 0.05 on 2, 17", [] { return CriticalF(0.05L, 2, 17); }, 3.59153056847508181},
      {"critical F 0.05 on 4, 100", [] { return CriticalF(0.05L, 4, 100); },
       2.46261492591164118},
  };
  for (const TailCase& c : cases) {
    std::optional<Wide> p = c.tail();
    // ASSERT rather than EXPECT: the test must stop here, before an empty optional is dereferenced
    // below.
    ASSERT_TRUE(p.has_value()) << c.what;
    // For chi square 50 the allowance is about 8E-20, where a fixed 1E-9 would accept even a
    // result of 0. An expected 0 would leave no allowance at all, hence the absolute 1E-15.
    double tolerance = c.expected == 0 || c.expected == 1 ? 1e-15 : std::fabs(c.expected) * 1e-9;
    EXPECT_NEAR(static_cast<double>(*p), c.expected, tolerance) << c.what;
  }
}

// No value is due for a negative F or chi square, for NaN or infinity, for degrees of freedom of 0
// or less, for r beyond 1, and for a critical F at probability 0. The effect sizes have none when
// they would divide by 0; a table of one row does that to Cramer's V, as rows - 1 is 0.
TEST(Probabilities, UndefinedStatisticsHaveNone) {
  const Wide inf = std::numeric_limits<Wide>::infinity();
  const Wide nan = std::numeric_limits<Wide>::quiet_NaN();
  const std::optional<Wide> results[] = {
      FProbability(-1, 2, 17),   FProbability(nan, 2, 17),   FProbability(inf, 2, 17),
      FProbability(3, 0, 17),    FProbability(3, 2, 0),      FProbability(3, 2, -4),
      TwoSidedTProbability(2, 0), TwoSidedTProbability(nan, 5), TwoSidedTProbability(inf, 5),
      ChiSquareProbability(3, 0), ChiSquareProbability(-0.5L, 2),
      CorrelationProbability(0.5L, 2),  // no degree of freedom is left
      CorrelationProbability(1.5L, 10), CriticalF(0.05L, 0, 10), CriticalF(0, 2, 10),
      EtaSquared(1, 0),          CohensD(1, 0),              CramersV(4, 100, 1, 5),
      CramersV(4, 0, 2, 2),
  };
  int i = 0;
  for (const std::optional<Wide>& r : results) EXPECT_FALSE(r.has_value()) << "case " << i++;
}

// Cohen's d keeps the sign of the difference: -3 / 2 = -1.5. The 2 x 3 table has 1 as the smaller
// of rows - 1 and columns - 1, so only the 200 cases divide the chi square.
TEST(Probabilities, EffectSizes) {
  EXPECT_NEAR(static_cast<double>(*EtaSquared(30, 100)), 0.3, 1e-15);
  EXPECT_NEAR(static_cast<double>(*CohensD(-3, 2)), -1.5, 1e-15);
  // 2 x 3 table, chi square 8 of 200 cases: sqrt(8 / 200).
  EXPECT_NEAR(static_cast<double>(*CramersV(8, 200, 2, 3)), 0.2, 1e-15);
}

// The limit applies before rounding: 0.00005 prints as below 0.0001, while 0.0001 itself is
// printed as a figure. A tiny negative effect loses its minus sign. Parts are joined by three
// blanks after whatever blanks the label ends with, and 90 X's come back as 79 characters, so that
// nine are left from position 70.
TEST(Probabilities, LinesAsPrinted) {
  struct Case {
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      {ProbabilityText(0.0288150323L), "P = 0.0288"},
      {ProbabilityText(0.00005L), "P < 0.0001"},
      {ProbabilityText(0.0001L), "P = 0.0001"},
      {ProbabilityText(1), "P = 1.0000"},
      {ProbabilityText(0), "P < 0.0001"},
      {EffectText("ETA SQUARED", 0.28789L), "ETA SQUARED = 0.2879"},
      {EffectText("COHEN'S D", -1.07334L), "COHEN'S D = -1.0733"},
      {EffectText("COHEN'S D", -0.00001L), "COHEN'S D = 0.0000"},
      {EffectText("CRAMER'S V", std::nullopt), ""},
      {DegreesText(17), "17"},
      {DegreesText(1e9L), "1000000000"},
      {DegreesText(2.5L), "2.5"},
      {ProbabilityLine("  BETWEEN GROUPS", 0.0288L, {EffectText("ETA SQUARED", 0.3412L)}),
       "  BETWEEN GROUPS   P = 0.0288   ETA SQUARED = 0.3412"},
      {ProbabilityLine("D.F. = 3", 0.5L, {EffectText("CRAMER'S V", std::nullopt)}),
       "D.F. = 3   P = 0.5000"},
      {ProbabilityLine("  SUBJECTS  ", 0.5L), "  SUBJECTS     P = 0.5000"},
      {ProbabilityLine("ANY", std::nullopt, {"ETA SQUARED = 0.1"}), ""},
      {ProbabilityLine(std::string(90, 'X'), 0.5L).substr(70), std::string(9, 'X')},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace korvale
