#include "shell/probabilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <numeric>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace korvale {
namespace {

// False for NaN and infinity too, so one call vets a degree of freedom or a divisor.
bool Positive(Wide x) { return std::isfinite(x) && x > 0; }

/// A probability as the library gives it, within 0..1; nothing when the
/// library refuses its arguments (it raises for what defines no
/// distribution, and a probability that failed is no line, not an error of
/// the report).
template <typename Tail>
std::optional<Wide> Guarded(Tail tail) {
  // The distribution is built inside tail(), so a refusal by its constructor is caught here as
  // well as one by cdf.
  try {
    Wide p = tail();
    if (std::isnan(p)) return std::nullopt;
    return std::clamp<Wide>(p, 0, 1);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

/// An r of a perfect line may come a rounding residue beyond 1.
constexpr Wide kResidue = 64 * std::numeric_limits<Wide>::epsilon();

bool IsCorrelation(Wide r) { return std::isfinite(r) && std::fabs(r) <= 1 + kResidue; }

/// The two-sided 95 % point of a distribution, from the library.
template <typename Distribution>
std::optional<Wide> UpperPoint975(const Distribution& distribution) {
  try {
    Wide point = boost::math::quantile(boost::math::complement(distribution, 0.025L));
    if (!std::isfinite(point)) return std::nullopt;
    return point;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool IsCount(Wide x) { return std::isfinite(x) && x >= 0 && x == std::floor(x); }

/// P(S >= s) (upper) or P(S <= s) of Spearman's S for n cases, counted
/// over every order of n ranks: n! of them, 362880 for the largest n
/// counted.
Wide CountedSpearmanTail(Wide s, int n, bool upper) {
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  long long in_tail = 0, orders = 0;
  do {
    long long sum = 0;
    for (int i = 0; i < n; ++i) sum += static_cast<long long>(i + 1 - order[i]) * (i + 1 - order[i]);
    in_tail += upper ? sum >= s : sum <= s;
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
  return static_cast<Wide>(in_tail) / static_cast<Wide>(orders);
}

/// P(S >= is) (upper) or P(S < is) by the Edgeworth series of AS 89,
/// whose coefficients these are; `is` carries the series' continuity
/// correction (S is even: the lower tail of s is that below s + 2).
Wide SeriesSpearmanTail(Wide is, int n, bool upper) {
  constexpr Wide c[] = {0.2274L, 0.2531L, 0.1745L, 0.0758L, 0.1033L, 0.3932L,
                        0.0879L, 0.0151L, 0.0072L, 0.0831L, 0.0131L, 4.6e-4L};
  const Wide b = 1 / static_cast<Wide>(n);
  const Wide x = (6 * (is - 1) * b / (1 / (b * b) - 1) - 1) * std::sqrt(1 / b - 1);
  Wide y = x * x;
  const Wide u =
      x * b *
      (c[0] + b * (c[1] + c[2] * b) +
       y * (-c[3] + b * (c[4] + c[5] * b) -
            y * b * (c[6] + c[7] * b - y * (c[8] - c[9] * b + y * b * (c[10] - c[11] * y)))));
  const Wide correction = u / std::exp(y / 2);
  boost::math::normal_distribution<Wide> normal;
  const Wide p = upper ? correction + boost::math::cdf(boost::math::complement(normal, x))
                       : boost::math::cdf(normal, x) - correction;
  return std::clamp<Wide>(p, 0, 1);
}

/// Visits the terms of the hypergeometric distribution of cell (1, 1) of a
/// 2 x 2 table with the margins given, each relative to the likeliest
/// (visit(count of cell (1, 1), term)): from there out each way until a
/// term falls below kNegligible, or the counts the margins allow end. The
/// terms fall steadily on either side of the likeliest, so those left out
/// sum to less than the last one visited. Nothing is kept: the walk of a
/// large table takes no memory.
constexpr Wide kNegligible = 1e-20L;

template <typename Visit>
void VisitHypergeometricTerms(Wide column1, Wide column2, Wide row1, Visit visit) {
  const Wide lo = std::max<Wide>(0, row1 - column2);
  const Wide hi = std::min(row1, column1);
  const Wide mode =
      std::clamp(std::floor((row1 + 1) * (column1 + 1) / (column1 + column2 + 2)), lo, hi);
  // term(x + 1) / term(x) = (column1 - x)(row1 - x) / ((x + 1)(column2 - row1 + x + 1))
  auto up = [&](Wide x) {
    return (column1 - x) * (row1 - x) / ((x + 1) * (column2 - row1 + x + 1));
  };
  visit(mode, Wide{1});
  for (Wide x = mode, term = 1; x > lo && term >= kNegligible;) {
    term /= up(x - 1);
    visit(--x, term);
  }
  for (Wide x = mode, term = 1; x < hi && term >= kNegligible; ++x) {
    term *= up(x);
    visit(x + 1, term);
  }
}

std::string Fixed4(Wide x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4Lf", x);
  std::string s = text;
  // A tiny negative such as -0.00001 prints as -0.0000; the sign is dropped.
  if (s == "-0.0000") s.erase(0, 1);
  return s;
}

}  // namespace

std::optional<Wide> FProbability(Wide f, Wide df1, Wide df2) {
  if (!std::isfinite(f) || f < 0 || !Positive(df1) || !Positive(df2)) return std::nullopt;
  if (f == 0) return 1;
  return Guarded([&] {
    // The complement gives the upper tail directly; 1 - cdf would lose the digits of a very small
    // probability.
    return boost::math::cdf(boost::math::complement(
        boost::math::fisher_f_distribution<Wide>(df1, df2), f));
  });
}

std::optional<Wide> TwoSidedTProbability(Wide t, Wide df) {
  if (!std::isfinite(t) || !Positive(df)) return std::nullopt;
  if (t == 0) return 1;
  return Guarded([&] {
    return 2 * boost::math::cdf(boost::math::complement(
                   boost::math::students_t_distribution<Wide>(df), std::fabs(t)));
  });
}

std::optional<Wide> ChiSquareProbability(Wide x, Wide df) {
  if (!std::isfinite(x) || x < 0 || !Positive(df)) return std::nullopt;
  if (x == 0) return 1;
  return Guarded([&] {
    return boost::math::cdf(boost::math::complement(
        boost::math::chi_squared_distribution<Wide>(df), x));
  });
}

std::optional<Wide> CorrelationProbability(Wide r, Wide n) {
  if (!IsCorrelation(r) || !(n > 2)) return std::nullopt;
  if (std::fabs(r) >= 1) return 0;
  Wide df = n - 2;
  return TwoSidedTProbability(r * std::sqrt(df / (1 - r * r)), df);
}

std::optional<Wide> CriticalF(Wide alpha, Wide df1, Wide df2) {
  if (!(alpha > 0 && alpha < 1) || !Positive(df1) || !Positive(df2)) return std::nullopt;
  // Guarded does not fit here: it would clamp an F above 1 down to 1.
  try {
    Wide f = boost::math::quantile(boost::math::complement(
        boost::math::fisher_f_distribution<Wide>(df1, df2), alpha));
    if (!std::isfinite(f)) return std::nullopt;
    return f;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Interval> TInterval(Wide estimate, Wide standard_error, Wide df) {
  if (!std::isfinite(estimate) || !std::isfinite(standard_error) || standard_error < 0 ||
      !Positive(df)) {
    return std::nullopt;
  }
  std::optional<Wide> t = UpperPoint975(boost::math::students_t_distribution<Wide>(df));
  if (!t) return std::nullopt;
  return Interval{estimate - *t * standard_error, estimate + *t * standard_error};
}

std::optional<Interval> CorrelationInterval(Wide r, Wide n) {
  if (!IsCorrelation(r) || !(n > 3) || !std::isfinite(n)) return std::nullopt;
  r = std::clamp<Wide>(r, -1, 1);
  if (std::fabs(r) == 1) return Interval{r, r};
  std::optional<Wide> z = UpperPoint975(boost::math::normal_distribution<Wide>());
  if (!z) return std::nullopt;
  const Wide centre = std::atanh(r);
  const Wide half = *z / std::sqrt(n - 3);
  return Interval{std::tanh(centre - half), std::tanh(centre + half)};
}

std::vector<Wide> HolmAdjusted(std::span<const Wide> p) {
  const size_t m = p.size();
  std::vector<size_t> order(m);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&p](size_t i, size_t j) { return p[i] < p[j]; });
  std::vector<Wide> adjusted(m);
  Wide running = 0;
  for (size_t rank = 0; rank < m; ++rank) {
    // The i-th smallest of m is multiplied by m - i + 1; an adjusted P
    // never falls below one of a smaller P.
    running = std::max(running, std::min<Wide>(1, static_cast<Wide>(m - rank) * p[order[rank]]));
    adjusted[order[rank]] = running;
  }
  return adjusted;
}

std::optional<Wide> FisherExactProbability(Wide a, Wide b, Wide c, Wide d) {
  if (!IsCount(a) || !IsCount(b) || !IsCount(c) || !IsCount(d) ||
      a + b + c + d > kMostFisherCases) {
    return std::nullopt;
  }
  // The observed table's term first (nothing when it lies beyond the
  // terms visited: it is negligible itself), then the sums.
  Wide observed = 0;
  VisitHypergeometricTerms(a + c, b + d, a + b, [&](Wide x, Wide term) {
    if (x == a) observed = term;
  });
  constexpr Wide kRelativeTolerance = 1 + 1e-7L;
  Wide all = 0, as_unlikely = 0;
  VisitHypergeometricTerms(a + c, b + d, a + b, [&](Wide, Wide term) {
    all += term;
    if (term <= observed * kRelativeTolerance) as_unlikely += term;
  });
  return std::clamp<Wide>(as_unlikely / all, 0, 1);
}

std::optional<Wide> SpearmanProbability(Wide s, int n) {
  if (n < 2 || !std::isfinite(s)) return std::nullopt;
  const Wide cases = n;
  const Wide n3 = cases * cases * cases - cases;
  if (s < 0 || s > n3 / 3) return std::nullopt;
  s = std::round(s);
  // The tail of rho's sign: S above its mean (n^3 - n) / 6 is a negative rho.
  const bool upper = s > n3 / 6;
  Wide p;
  if (n <= 9) {
    p = CountedSpearmanTail(s, n, upper);
  } else if (n <= kMostSpearmanSeriesCases) {
    p = SeriesSpearmanTail(upper ? s : s + 2, n, upper);
  } else {
    const Wide rho = 1 - 6 * s / n3;
    if (std::fabs(rho) >= 1) return 0;
    std::optional<Wide> t = TwoSidedTProbability(
        rho / std::sqrt((1 - rho * rho) / (cases - 2)), cases - 2);
    if (!t) return std::nullopt;
    return t;
  }
  return std::min<Wide>(2 * p, 1);
}

std::optional<Wide> EtaSquared(Wide part, Wide whole) {
  if (!std::isfinite(part) || !std::isfinite(whole) || whole == 0) return std::nullopt;
  return part / whole;
}

std::optional<Wide> CohensD(Wide mean_difference, Wide std_dev) {
  if (!std::isfinite(mean_difference) || !Positive(std_dev)) return std::nullopt;
  return mean_difference / std_dev;
}

std::optional<Wide> CramersV(Wide chi_square, Wide cases, Wide rows, Wide columns) {
  // A table with a single row or column makes this 0, which is refused below as a divisor.
  Wide smaller = std::min(rows, columns) - 1;
  if (!std::isfinite(chi_square) || chi_square < 0 || !Positive(cases) ||
      !Positive(smaller)) {
    return std::nullopt;
  }
  return std::sqrt(chi_square / (cases * smaller));
}

std::string ProbabilityText(Wide p) {
  // Tested before rounding: 0.00006 would otherwise show as P = 0.0001.
  if (p < 0.0001L) return "P < 0.0001";
  return "P = " + Fixed4(p);
}

std::string EffectText(std::string_view name, std::optional<Wide> value) {
  if (!value) return "";
  return std::string(name) + " = " + Fixed4(*value);
}

std::string IntervalText(std::optional<Interval> interval) {
  if (!interval) return "";
  return "95% CI " + Fixed4(interval->low) + " TO " + Fixed4(interval->high);
}

std::string IntervalLine(std::string_view lead, std::optional<Interval> interval) {
  if (!interval) return "";
  return std::string(lead) + IntervalText(interval);
}

std::string DegreesText(Wide df) {
  char text[64];
  // From 1000 on, four significant digits are the whole number, and an
  // exponent would only hide it.
  if ((df == std::floor(df) || std::fabs(df) >= 1000) && std::fabs(df) < 1e15L) {
    std::snprintf(text, sizeof text, "%.0Lf", df);
  } else {
    std::snprintf(text, sizeof text, "%.4Lg", df);
  }
  return text;
}

std::string DegreesPairText(Wide df1, Wide df2) {
  return "D.F. = " + DegreesText(df1) + ", " + DegreesText(df2);
}

std::string ProbabilityLine(std::string_view lead, std::optional<Wide> p,
                            std::initializer_list<std::string> more) {
  if (!p) return "";
  std::string line(lead);
  auto add = [&line](const std::string& part) {
    // An effect that EffectText left empty adds no separator either.
    if (part.empty()) return;
    if (!line.empty()) line += "   ";
    line += part;
  };
  add(ProbabilityText(*p));
  for (const std::string& part : more) add(part);
  if (line.size() > kProbabilityLineWidth) line.resize(kProbabilityLineWidth);
  return line;
}

std::string SmallExpectedLine(int below, int cells) {
  if (below <= 0) return "";
  return std::to_string(below) + " OF " + std::to_string(cells) +
         " EXPECTED COUNTS ARE BELOW 5: THE P OF CHI SQUARE MAY BE TOO SMALL.";
}

std::string FisherExactLine(Wide a, Wide b, Wide c, Wide d) {
  return ProbabilityLine("FISHER'S EXACT TEST:", FisherExactProbability(a, b, c, d));
}

std::string FRatioLine(std::string_view lead, std::optional<FRatio> test) {
  if (!test) return "";
  return ProbabilityLine(EffectText(lead, test->f) + "   " + DegreesPairText(test->df1, test->df2),
                         FProbability(test->f, test->df1, test->df2));
}

}  // namespace korvale
