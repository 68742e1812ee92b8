/*
 * Checks the probability, interval and effect-size functions and the text lines built from them
 * against figures fixed in advance. Most tests hold a table of cases, computed either as the table
 * is built or through a callable, and one loop compares results with expectations. Results are
 * optional, so the table loops assert that a value exists before reading it, while undefined input
 * is tested for giving nothing. Numbers are narrowed from Wide to double only for the comparison.
 * Fisher's test is also compared with sums written out in the test itself, and Spearman's
 * large-sample branch with CorrelationProbability. The tests share no state and can run in any
 * order.
 */
#include "shell/probabilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace korvale {
namespace {

// Reference figures: mpmath 1.3.0 at 30 digits (regularized betainc for F
// and t, gammainc for chi square), an implementation independent of the
// one under test. The 5 % points agree with the printed tables: F(2, 17)
// 3.59, t(10) 2.228, chi square(1) 3.841.
struct TailCase {
  const char* what;
  // A callable delays the computation until the loop runs the case, and std::function can hold
  // both the plain lambdas and the ones that capture a local.
  std::function<std::optional<Wide>()> tail;
  double expected;  // relative error below 1e-9 (absolute for 0 and 1)
};

TEST(Probabilities, AgreeWithIndependentFigures) {
  // The lambdas of the table capture this by reference, which holds because they are called before
  // the test returns.
  const Wide kHuge = 1e9L;
  // The table mixes probabilities with critical values: the CriticalF rows expect an F, such as
  // 3.59, not a P. The correlation row goes through Student's t: r = 0.6 of 10 cases is t = 0.6
  // sqrt(8 / 0.64) = 2.1213 on 8 degrees of freedom, which gives 0.066688.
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
    // A missing value ends the test here, since the lines below read the optional without another
    // check.
    ASSERT_TRUE(p.has_value()) << c.what;
    // A relative bound keeps tiny tails meaningful: for 2.82e-9 it is about 2.8e-18, whereas a
    // flat 1e-9 would accept results far off in proportion. An expected 0 would make a relative
    // bound 0, so 0 and 1 take a fixed 1e-15.
    double tolerance = c.expected == 0 || c.expected == 1 ? 1e-15 : std::fabs(c.expected) * 1e-9;
    EXPECT_NEAR(static_cast<double>(*p), c.expected, tolerance) << c.what;
  }
}

TEST(Probabilities, UndefinedStatisticsHaveNone) {
  const Wide inf = std::numeric_limits<Wide>::infinity();
  const Wide nan = std::numeric_limits<Wide>::quiet_NaN();
  // The cases cover a statistic that is negative, infinite or not a number, degrees of freedom of
  // 0 or less, and divisors of 0. CramersV(4, 100, 1, 5) is of the last kind: min(1, 5) - 1 = 0
  // although there are cases.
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

TEST(Probabilities, EffectSizes) {
  // The second argument is the total, not the remainder: 30 of 100 is 0.3, while 30 / (30 + 100)
  // would be 0.2308.
  EXPECT_NEAR(static_cast<double>(*EtaSquared(30, 100)), 0.3, 1e-15);
  // The sign of the mean difference is kept, so the direction of the effect stays visible.
  EXPECT_NEAR(static_cast<double>(*CohensD(-3, 2)), -1.5, 1e-15);
  // 2 x 3 table, chi square 8 of 200 cases: sqrt(8 / 200).
  EXPECT_NEAR(static_cast<double>(*CramersV(8, 200, 2, 3)), 0.2, 1e-15);
}

TEST(Probabilities, LinesAsPrinted) {
  struct Case {
    std::string got;
    std::string expected;
  };
  // Several rows sit on a boundary. 0.00005 would round to 0.0001 but prints as below it, so the
  // comparison comes before the rounding, while exactly 0.0001 is printed as a value. An effect of
  // -0.00001 loses its minus sign when it rounds to zero. The two blanks ending the SUBJECTS lead
  // stay in front of the three that separate parts. A lead of 90 characters is cut at 79, so 9
  // remain from position 70 on.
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
      {DegreesText(18.33225164L), "18.33"},
      // Welch's D.F. of a table of a million rows: a whole number, as R
      // prints it (oneway.test: denom df = 168802), never 1.688e+05.
      {DegreesText(168802.3L), "168802"},
      {DegreesText(999.96L), "1000"},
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

// R 4.x figures, each from the call named beside it.
TEST(Probabilities, IntervalsAgreeWithR) {
  // The call is the R expression behind the figures and serves as the failure message. The paired
  // case shows how the arguments arise: the differences 1, 2, 3 have mean 2 and standard deviation
  // 1, so the standard error is 1 / sqrt(3) on 2 degrees of freedom. With t = 4.3027 the half
  // width is 2.4841, giving -0.4841 to 4.4841. The perfect line passes an r a hair beyond -1,
  // which must count as -1 rather than be refused.
  struct Case {
    const char* call;
    std::optional<Interval> got;
    double low, high;
  } cases[] = {
      // qt(0.975, 10) = 2.228138851986274
      {"0 + c(-1, 1) * qt(0.975, 10)", TInterval(0, 1, 10), -2.228138851986274,
       2.228138851986274},
      {"t.test(c(2, 4, 6), c(1, 2, 3), paired = TRUE)$conf.int",
       TInterval(2, 1 / std::sqrt(3.0L), 2), -0.48413771175033, 4.48413771175033},
      {"cor.test(1:8, c(2, 1, 4, 3, 7, 8, 5, 9))$conf.int",
       CorrelationInterval(0.854670717992912L, 8), 0.377128377217481, 0.973213097501748},
      {"cor.test(c(1, 2, 4, 5), c(3, 1, 5, 4))$conf.int",
       CorrelationInterval(0.641426980589819L, 4), -0.833462196309162, 0.991368137611533},
      {"a perfect line", CorrelationInterval(-1 - 1e-18L, 10), -1, -1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.got.has_value()) << c.call;
    EXPECT_NEAR(static_cast<double>(c.got->low), c.low, 1e-12) << c.call;
    EXPECT_NEAR(static_cast<double>(c.got->high), c.high, 1e-12) << c.call;
  }
  EXPECT_FALSE(CorrelationInterval(0.5L, 3));  // no degree of freedom for z
  EXPECT_FALSE(CorrelationInterval(1.5L, 10));
  // A negative standard error would put the low end above the high one, so it gives no interval.
  EXPECT_FALSE(TInterval(1, -1, 10));
  EXPECT_FALSE(TInterval(1, 1, 0));
  EXPECT_EQ(IntervalText(Interval{-10.84837L, -3.64151L}), "95% CI -10.8484 TO -3.6415");
  EXPECT_EQ(IntervalText(std::nullopt), "");
  EXPECT_EQ(IntervalLine("   ", Interval{0, 1}), "   95% CI 0.0000 TO 1.0000");
  // Without an interval the lead is dropped too, so no line of bare blanks is left in a report.
  EXPECT_EQ(IntervalLine("   ", std::nullopt), "");
}

TEST(Probabilities, HolmAdjustsInTheOrderGiven) {
  // p.adjust(c(0.01, 0.04, 0.03, 0.2, 0.005, 0.5), "holm"): the adjusted P
  // of 0.04 is held up to that of 0.03, and none passes 1.
  const std::vector<Wide> p{0.01L, 0.04L, 0.03L, 0.2L, 0.005L, 0.5L};
  // Worked from the smallest P up, the factors are 6, 5, 4, 3, 2, 1: 0.005 x 6 = 0.03, 0.01 x 5 =
  // 0.05, 0.03 x 4 = 0.12, 0.04 x 3 = 0.12, 0.2 x 2 = 0.4 and 0.5 x 1 = 0.5. The results are
  // listed at the places of their inputs, not in sorted order.
  const std::vector<double> r{0.05, 0.12, 0.12, 0.4, 0.03, 0.5};
  std::vector<Wide> adjusted = HolmAdjusted(p);
  // Equal sizes must be certain before the loop indexes both vectors.
  ASSERT_EQ(adjusted.size(), r.size());
  for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(static_cast<double>(adjusted[i]), r[i], 1e-15);
  // The smaller of two is doubled, and 0.6 x 2 = 1.2 is held to 1. The tolerance of 0 demands
  // exactly 1.
  EXPECT_NEAR(static_cast<double>(HolmAdjusted(std::vector<Wide>{0.6L, 0.7L})[0]), 1, 0);
  EXPECT_TRUE(HolmAdjusted({}).empty());
}

// fisher.test(matrix(c(a, c, b, d), 2))$p.value.
TEST(Probabilities, FisherExactAgreesWithR) {
  // The first case by hand: with margins of 4, the five possible tables have weights 1, 16, 36,
  // 16, 1 out of 70. The observed one weighs 16, so the tables no likelier than it sum to 1 + 16 +
  // 16 + 1 = 34, and 34 / 70 = 0.4857.
  struct Case {
    Wide a, b, c, d;
    double p;
  } cases[] = {
      {3, 1, 1, 3, 0.485714285714286},
      {10, 20, 30, 40, 0.504475769851628},
      {0, 5, 5, 0, 0.00793650793650794},
      {1, 9, 11, 3, 0.00275945618522008},
      {0, 10, 0, 10, 1},  // an empty column: one table only
      {0, 0, 0, 0, 1},
      {1000, 1100, 1050, 1000, 0.0215711145246741},
      {2000000, 2001000, 2000500, 1999000, 0.376774129531615},
  };
  for (const Case& c : cases) {
    std::optional<Wide> p = FisherExactProbability(c.a, c.b, c.c, c.d);
    ASSERT_TRUE(p.has_value()) << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_NEAR(static_cast<double>(*p), c.p, 1e-12 * std::max(1.0, c.p))
        << c.a << " " << c.b << " " << c.c << " " << c.d;
  }
  for (Wide bad : {-1.0L, 2.5L, std::numeric_limits<Wide>::infinity()}) {
    EXPECT_FALSE(FisherExactProbability(bad, 1, 1, 1));
  }
  // The limit applies to the sum of the four counts: the first alone just reaches it, and the one
  // further case goes past it.
  EXPECT_FALSE(FisherExactProbability(kMostFisherCases, 1, 0, 0));
}

// Every table of at most 14 cases against the sum over its margins'
// tables written out with binomial coefficients.
TEST(Probabilities, FisherExactAgreesWithEnumeration) {
  // Multiplying before dividing keeps the running value whole, because after step i it is itself a
  // binomial coefficient. For choose(4, 2) it goes 1, 3, 6. With at most 14 cases the doubles
  // therefore hold these counts exactly.
  auto choose = [](int n, int k) {
    double c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
  };
  for (int a = 0; a <= 14; ++a) {
    for (int b = 0; a + b <= 14; ++b) {
      for (int c = 0; a + b + c <= 14; ++c) {
        for (int d = 0; a + b + c + d <= 14; ++d) {
          // Once these margins are fixed, the upper left count x determines the other three cells,
          // so a single loop over x visits the possible tables.
          const int column1 = a + c, column2 = b + d, row1 = a + b;
          auto term = [&](int x) { return choose(column1, x) * choose(column2, row1 - x); };
          double all = 0, as_unlikely = 0;
          // The lower bound applies when column 2 is too small for the rest of row 1. For {3 1; 0
          // 1}, row 1 has 4 cases and column 2 only 2, so x runs from 2 to 3. Both bounds keep the
          // arguments of choose in range.
          for (int x = std::max(0, row1 - column2); x <= std::min(row1, column1); ++x) {
            all += term(x);
            // The slack matches the tolerance of the function under test, so a table exactly as
            // likely as the observed one counts on both sides.
            if (term(x) <= term(a) * (1 + 1e-7)) as_unlikely += term(x);
          }
          EXPECT_NEAR(static_cast<double>(*FisherExactProbability(a, b, c, d)),
                      as_unlikely / all, 1e-13)
              << a << " " << b << " " << c << " " << d;
        }
      }
    }
  }
}

// cor.test(1:n, ranks, method = "spearman")$p.value for ranks of sum of
// squared differences S: counted over every order up to n = 9, the series
// from 10 on, both tails.
TEST(Probabilities, SpearmanAgreesWithR) {
  // Several cases follow from counting orders. S = 0 for n = 8 is one order of 40320, doubled to 2
  // / 40320 = 4.96e-5. For n = 4, S = 2 and S = 18 lie equally far from the middle value 10 and
  // share a P, while 10 itself gives 1. For n = 12 the largest S, 572, expects the series' 0, not
  // the 2 / 12! that counting would give.
  struct Case {
    int n;
    Wide s;
    double p;
  } cases[] = {
      {4, 2, 0.333333333333333},  {4, 18, 0.333333333333333}, {4, 10, 1},
      {5, 40, 0.0166666666666667}, {7, 92, 0.138888888888889}, {8, 0, 4.96031746031746e-05},
      {9, 72, 0.291192680776014},  {9, 166, 0.3125},            {10, 106, 0.312800267381167},
      {10, 278, 0.0350915379341638}, {12, 572, 0},              {20, 736, 0.0498458179725759},
      {100, 153402, 0.431109398510044}, {100, 200766, 0.0412033050557915},
  };
  for (const Case& c : cases) {
    std::optional<Wide> p = SpearmanProbability(c.s, c.n);
    ASSERT_TRUE(p.has_value()) << c.n << " " << c.s;
    EXPECT_NEAR(static_cast<double>(*p), c.p, 1e-12) << c.n << " " << c.s;
  }
  // Beyond the series: Student's t of rho, 2 * pt(-|t|, n - 2).
  Wide n = 2000, s = (n * n * n - n) / 6 * 0.9L;  // rho = 0.1
  // Rho is 1 - 6 S / (n^3 - n) = 1 - 0.9 = 0.1, and 2000 cases are above kMostSpearmanSeriesCases,
  // so both functions must arrive at the same t on 1998 degrees of freedom.
  EXPECT_NEAR(static_cast<double>(*SpearmanProbability(s, 2000)),
              static_cast<double>(*CorrelationProbability(0.1L, 2000)), 1e-15);
  EXPECT_FALSE(SpearmanProbability(2, 1));
  EXPECT_FALSE(SpearmanProbability(-2, 5));
  EXPECT_FALSE(SpearmanProbability(42, 5));  // beyond (n^3 - n) / 3 = 40
}

TEST(Probabilities, FRatioLines) {
  // The two degrees of freedom are formatted separately: 2 prints as a whole number, 18.0318 to
  // four significant digits.
  EXPECT_EQ(FRatioLine("  WELCH'S F", FRatio{31.62423646583L, 2, 18.03184560177L}),
            "  WELCH'S F = 31.6242   D.F. = 2, 18.03   P < 0.0001");
  EXPECT_EQ(FRatioLine("BROWN-FORSYTHE F", FRatio{4.18763L, 1, 30}),
            "BROWN-FORSYTHE F = 4.1876   D.F. = 1, 30   P = 0.0496");
  // A missing test drops the whole line, its lead included.
  EXPECT_EQ(FRatioLine("ANY", std::nullopt), "");
}

}  // namespace
}  // namespace korvale
