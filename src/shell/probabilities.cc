/*
 * Computes tail probabilities, critical values and effect sizes from a report's statistics and
 * words them as text. The numeric functions check their arguments first and return nullopt where
 * no result is defined. EffectText and ProbabilityLine turn that into an empty string, so a caller
 * can pass results on untested. No state is kept between calls.
 */
#include "shell/probabilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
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
  // An r of a perfect line may come a rounding residue beyond 1.
  constexpr Wide kResidue = 64 * std::numeric_limits<Wide>::epsilon();
  if (!std::isfinite(r) || std::fabs(r) > 1 + kResidue || !(n > 2)) return std::nullopt;
  // Must precede the division below, where 1 - r * r would be 0 or negative for such an r.
  if (std::fabs(r) >= 1) return 0;
  Wide df = n - 2;
  // With r = 0.5 and n = 14, df is 12 and t = 0.5 * sqrt(12 / 0.75) = 2.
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

std::string DegreesText(Wide df) {
  char text[64];
  // Whole numbers from 1e15 up take the other branch, whose exponent form keeps them short.
  if (df == std::floor(df) && std::fabs(df) < 1e15L) {
    std::snprintf(text, sizeof text, "%.0Lf", df);
  } else {
    std::snprintf(text, sizeof text, "%.4Lg", df);
  }
  return text;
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

}  // namespace korvale
