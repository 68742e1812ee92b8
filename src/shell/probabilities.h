#pragma once
// The probabilities and effect sizes of the --p-values option, and the words
// of the lines that show them. The distribution functions are Boost.Math's
// (a well-tested library: the incomplete beta and gamma functions behind
// them are not written here). Every function takes the wide figures a
// report has computed, never its printed text, and gives nothing for a
// statistic or degrees of freedom that do not define a probability.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

/// A range of values a report names for a statistic (a confidence
/// interval).
struct Interval {
  Wide low = 0;
  Wide high = 0;
};

/// The two-sided 95 % confidence interval estimate +- t(0.975; df) x
/// standard error (R: t.test(...)$conf.int, pooled, Welch's or paired as
/// the standard error and df are). Nothing for a standard error that is
/// not finite or below 0, or df not above 0.
std::optional<Interval> TInterval(Wide estimate, Wide standard_error, Wide df);

/// The 95 % confidence interval of a correlation r of n cases by Fisher's
/// z: tanh(atanh(r) +- z(0.975) / sqrt(n - 3)) (R: cor.test(x, y)$conf.int).
/// An r of 1 or -1 (or a rounding residue beyond) is the interval of that
/// one value. Nothing for fewer than four cases or r outside -1..1.
std::optional<Interval> CorrelationInterval(Wide r, Wide n);

/// Holm's step-down adjustment of probabilities for the number of tests
/// made (R: p.adjust(p, "holm")), in the order given.
std::vector<Wide> HolmAdjusted(std::span<const Wide> p);

/// Fisher's exact two-sided probability of the 2 x 2 table {a b; c d} with
/// its margins fixed: the sum of the probabilities of the tables that are
/// no more likely than the one observed (R: fisher.test(matrix(c(a, c, b,
/// d), 2))$p.value, with its relative tolerance of 1e-7). Nothing for a
/// count that is not a whole number of 0 or more, or for more than
/// kMostFisherCases cases: the sum walks the tables of the margins out
/// from the likeliest, some ten standard deviations of the count each
/// way.
std::optional<Wide> FisherExactProbability(Wide a, Wide b, Wide c, Wide d);
constexpr Wide kMostFisherCases = 1e10L;

/// The two-sided probability of Spearman's S (the sum of the squared rank
/// differences of n cases ranked 1 to n without ties) under independence,
/// as R's cor.test(method = "spearman") gives it: the distribution of S
/// counted over all n! orders for n up to 9, the Edgeworth series of
/// algorithm AS 89 (Best and Roberts, 1975) up to n = 1290, and Student's
/// t of rho with n - 2 degrees of freedom above; the tail of rho's own
/// sign, doubled, at most 1. Nothing for n below 2 or S outside 0 to
/// (n^3 - n) / 3.
std::optional<Wide> SpearmanProbability(Wide s, int n);
/// The most cases whose S the series gives; more take Student's t.
constexpr int kMostSpearmanSeriesCases = 1290;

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
/// "95% CI -1.2345 TO 0.5000" (four decimals); empty for nothing.
std::string IntervalText(std::optional<Interval> interval);
/// The interval on a line of its own after `lead` (its indent); empty for
/// nothing.
std::string IntervalLine(std::string_view lead, std::optional<Interval> interval);
/// A degree of freedom as a whole number where it is one ("17") or from
/// 1000 on ("168802", as R prints Welch's D.F. of a large table), otherwise
/// to four significant digits ("18.33").
std::string DegreesText(Wide df);
/// "D.F. = 1, 18.33": the two degrees of freedom of an F.
std::string DegreesPairText(Wide df1, Wide df2);

/// The added line of one statistic: the lead (which effect or pair it
/// belongs to; blanks at its end align the parts of several lines), the
/// probability and any further parts, three blanks apart.
/// Empty when the probability is nothing: an undefined statistic gets no
/// line. Never longer than kProbabilityLineWidth.
std::string ProbabilityLine(std::string_view lead, std::optional<Wide> p,
                            std::initializer_list<std::string> more = {});
constexpr size_t kProbabilityLineWidth = 79;

/// Chi square's P is an approximation that may come out too small when an
/// expected count is below this (R's chisq.test warns then).
constexpr Wide kSmallestSafeExpected = 5;
/// "3 OF 9 EXPECTED COUNTS ARE BELOW 5: THE P OF CHI SQUARE MAY BE TOO
/// SMALL."; empty when none is below.
std::string SmallExpectedLine(int below, int cells);
/// "FISHER'S EXACT TEST:   P = 0.4857" of the 2 x 2 table {a b; c d} (see
/// FisherExactProbability); empty for nothing.
std::string FisherExactLine(Wide a, Wide b, Wide c, Wide d);

/// An F ratio and its two degrees of freedom, as a test added to a report
/// gives it.
struct FRatio {
  Wide f = 0;
  Wide df1 = 0;
  Wide df2 = 0;
};

/// "<lead> = 4.1876   D.F. = 1, 30   P = 0.0496": the F, its degrees of
/// freedom and its upper-tail probability; empty for nothing.
std::string FRatioLine(std::string_view lead, std::optional<FRatio> test);

}  // namespace korvale
