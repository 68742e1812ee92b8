#pragma once
// ANOVAR: one-factor analysis of variance with repeated measures. Every
// subject is measured under each of 2 to 10 treatments; the report lists
// the subject means, the treatment means and the grand mean, and splits the
// total sum of squares into treatments, subjects and their interaction,
// the error term of both F ratios.

#include <optional>
#include <vector>

#include "procedures/repeated_scores.h"
#include "shell/system.h"

namespace korvale {

/// The means of one run and the sums the summary is built from (carried
/// wide, as summed). The sums are taken about an origin, the first score
/// of treatment 1: the sums of squares and F ratios do not depend on it,
/// and sums of deviations keep the digits of scores with many constant
/// leading digits.
struct RepeatedMeasuresMeans {
  std::vector<Single> treatment_means;  ///< treatment j + 1: T_j / N
  Single grand_mean = 0;                ///< G / KN
  Wide k = 0;                           ///< treatments K, as given (the program
                                        ///< gives the treatments it holds)
  Wide n = 0;                           ///< subjects N, as given (those held)
  size_t treatments = 0;                ///< the treatments summed: the whole of k
  size_t subjects = 0;                  ///< the subjects summed: the whole of n
  Wide origin = 0;                      ///< the origin of the sums
  Wide grand_total = 0;                 ///< G, of the deviations from origin
  Wide sum_squares = 0;                 ///< sum of the deviations squared
  Wide subject_term = 0;                ///< sum of P_i squared / K
  Wide treatment_term = 0;              ///< sum of T_j squared / N
  /// Whole counts, and every score is its subject's effect plus its
  /// treatment's, exactly: the interaction is 0, whatever residue the sums
  /// of squares leave.
  bool additive = false;
  /// The Greenhouse-Geisser epsilon of the treatments' scores (see
  /// GreenhouseGeisserEpsilon), for the corrected P of --p-values.
  std::optional<Wide> epsilon;
};

/// Sums and means of K treatments of N subjects: scores[j][i] is subject
/// i + 1 under treatment j + 1, with LoopCount(k) rows of LoopCount(n)
/// scores. Raises 11 when n or k is 0, 6 for a mean out of single range.
RepeatedMeasuresMeans SumRepeatedMeasures(const CaseScores& scores, Single k,
                                          Single n);

/// The mean of subject i + 1, P_i / K, of the scores that `m` summed, kept
/// as printed. It is formed again where it is printed rather than kept with
/// the sums: a table holds millions of subjects, and their means would
/// cost a further four bytes each. SumRepeatedMeasures has formed every one,
/// so that a mean out of single range raises 6 before any page.
Single SubjectMean(const CaseScores& scores, const RepeatedMeasuresMeans& m, size_t i);

/// One line of the summary table, kept as printed.
struct SourceRow {
  Single ss = 0;  ///< sum of squares
  Single df = 0;  ///< degrees of freedom
  Single ms = 0;  ///< mean square (not for the total)
  Single f = 0;   ///< F ratio against the interaction (treatments, subjects)
};

/// The wide figures of one F ratio of the summary, for its probability
/// and effect size.
struct WideRatio {
  Wide ss = 0;  ///< the source's sum of squares
  Wide df = 0;
  Wide f = 0;
};

struct RepeatedMeasuresSummary {
  SourceRow treatments;
  SourceRow subjects;
  SourceRow interaction;
  SourceRow total;
  WideRatio wide_treatments;
  WideRatio wide_subjects;
  WideRatio wide_interaction;  ///< the error term; its f is 0
  std::optional<Wide> epsilon;  ///< Greenhouse-Geisser, from the means' sums
};

/// The summary table from the sums, every step wide: CT = G^2/KN,
/// SS_treatments = sum T^2/N - CT, SS_subjects = sum P^2/K - CT,
/// SS_total = sum x^2 - CT, the interaction the rest (exactly 0 for
/// additive scores), with (K - 1)(N - 1) degrees of freedom; both F ratios
/// divide by the interaction mean square (the two-way layout without
/// replication, as R's summary(aov(score ~ treatment + subject))). Raises
/// 11 when a degree of freedom or the interaction mean square is 0
/// (perfectly additive scores), 6 for a figure out of single range.
RepeatedMeasuresSummary SummarizeRepeatedMeasures(const RepeatedMeasuresMeans& m);

/// The subject means paged at row 20, then the print pause.
void PrintSubjectMeans(System& sys, const CaseScores& scores, const RepeatedMeasuresMeans& m);
/// The treatment means and the grand mean, on the screen as it stands; the
/// caller ends the screen with the print pause.
void PrintTreatmentMeans(System& sys, const RepeatedMeasuresMeans& m);
/// The summary table from row 5 of a cleared screen, then the print pause.
void PrintRepeatedMeasuresSummary(System& sys, const RepeatedMeasuresSummary& s);

/// Entry 12 of the main menu.
void RunAnovar(System& sys);

}  // namespace korvale
