#pragma once
// The probabilities and effect sizes of the --p-values option, and the words
// of the lines that show them. The distribution functions are Boost.Math's
// (a well-tested library: the incomplete beta and gamma functions behind
// them are not written here). Every function takes the wide figures a
// report has computed, never its printed text, and gives nothing for a
// statistic or degrees of freedom that do not define a probability.

#include <optional>
#include <string>
#include <string_view>

#include "shell/numbers.h"

namespace korvale {

/// The upper tail P(F >= f) of the F distribution with df1 and df2 degrees
/// of freedom: 1 for f = 0. Nothing for f below 0 or not finite, or a
/// degree of freedom that is not above 0.
std::optional<Wide> FProbability(Wide f, Wide df1, Wide df2);

/// The two-sided probability P(|T| >= |t|) of Student's t with df degrees
/// of freedom. Nothing for t not finite or df not above 0.
std::optional<Wide> TwoSidedTProbability(Wide t, Wide df);

/// The upper tail P(X >= x) of chi square with df degrees of freedom.
/// Nothing for x below 0 or not finite, or df not above 0.
std::optional<Wide> ChiSquareProbability(Wide x, Wide df);

/// The two-sided probability of a correlation r of n cases against 0, by
/// t = r sqrt((n - 2) / (1 - r^2)) with n - 2 degrees of freedom; 0 for r
/// of 1 or -1 (or a rounding residue beyond). Nothing for r outside -1..1
/// or fewer than three cases.
std::optional<Wide> CorrelationProbability(Wide r, Wide n);

/// The F that the upper tail `alpha` lies beyond (the critical F of a
/// table at that level). Nothing for alpha outside (0, 1) or a degree of
/// freedom not above 0.
std::optional<Wide> CriticalF(Wide alpha, Wide df1, Wide df2);

/// Effect sizes. Each gives nothing where its divisor is 0 or its argument
/// is not finite.
/// SS effect / SS total (eta squared), or SS effect / (SS effect + SS
/// error) (partial eta squared): both are `part / (part + rest)`.
std::optional<Wide> EtaSquared(Wide part, Wide whole);
/// mean / standard deviation (Cohen's d).
std::optional<Wide> CohensD(Wide mean_difference, Wide std_dev);
/// sqrt(chi square / (N (min(rows, columns) - 1))) (Cramer's V).
std::optional<Wide> CramersV(Wide chi_square, Wide cases, Wide rows, Wide columns);

/// "P = 0.0123" (four decimals), or "P < 0.0001" below that.
std::string ProbabilityText(Wide p);
/// "NAME = 0.2879" (four decimals); empty for nothing.
std::string EffectText(std::string_view name, std::optional<Wide> value);
/// A degree of freedom as a whole number where it is one ("17"), otherwise
/// to four significant digits.
std::string DegreesText(Wide df);

/// The added line of one statistic: the lead (which effect or pair it
/// belongs to; blanks at its end align the parts of several lines), the
/// probability and any further parts, three blanks apart.
/// Empty when the probability is nothing: an undefined statistic gets no
/// line. Never longer than kProbabilityLineWidth.
std::string ProbabilityLine(std::string_view lead, std::optional<Wide> p,
                            std::initializer_list<std::string> more = {});
constexpr size_t kProbabilityLineWidth = 79;

}  // namespace korvale
