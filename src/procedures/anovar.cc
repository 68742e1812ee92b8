#include "procedures/anovar.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "procedures/chart_pages.h"
#include "procedures/repeated_scores.h"
#include "procedures/sample_statistics.h"
#include "procedures/variance_assumptions.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr int kMaxTreatments = 10;
constexpr int kMaxSubjects = 200;
constexpr Single kMinSubjects = 2;
/// The subject means page once the cursor has passed this row.
constexpr int kLastSubjectRow = 20;
constexpr int kSummaryRow = 5;

constexpr std::string_view kSubjectRow =
    "            SUBJECT ###        MEAN = ####.####";
constexpr std::string_view kTreatmentRow =
    "           TREATMENT ##        MEAN = ####.####";
constexpr std::string_view kTotalMeanRow =
    "             TOTAL             MEAN = ####.####";
constexpr std::string_view kTitle = "          ANALYSIS OF VARIANCE SUMMARY TABLE";
constexpr std::string_view kColumnHeader =
    "          SOURCE      SUM OF SQRS   DF    MEAN SQ   F-RATIO";
constexpr std::string_view kUnderline =
    "          ======      ===========   ==    =======   =======";
constexpr std::string_view kTreatmentsRow =
    "          TREATMENTS  ########.## ####  #####.###  ###.####";
constexpr std::string_view kSubjectsRow =
    "          SUBJECTS    ########.## ####  #####.###  ###.####";
constexpr std::string_view kInteractionRow =
    "          INTERACTION ########.## ####  #####.###";
constexpr std::string_view kSeparator = "          -----------  ----------  ---";
constexpr std::string_view kTotalRow = "          TOTAL       ########.## #### ";

// More than one treatment and fewer than 11: 10.5 treatments are taken
// (and hold ten).
constexpr CountQuestion kTreatmentCount = {
    .prompt = "HOW MANY TREATMENTS?",
    .least = Above(1),
    .most = Below(kMaxTreatments + 1),
    .too_few = "TOO FEW.  YOU MUST HAVE AT LEAST TWO TREATMENTS.",
    .too_many = " TOO MANY TREATMENTS.  10 IS THE MOST YOU CAN HAVE.",
};

// The subjects fit between 2 and the storage.
constexpr CountQuestion kSubjectCount = {
    .prompt = "ENTER YOUR SAMPLE SIZE    ",
    .least = AtLeast(kMinSubjects),
    .most = AtMost(kMaxSubjects),
    .too_few = "TOO FEW.  YOU MUST HAVE AT LEAST TWO CASES.",
    .too_many = "TOO MANY CASES.  200 IS THE MOST YOU CAN HAVE.",
};

// Case by case: one screen per subject, one answer per treatment.
void EnterTreatmentScores(System& sys, Single k, Single n) {
  Console& con = sys.con;
  std::vector<std::vector<Single>>& scores = sys.samples.scores;
  int subjects = LoopCount(n);
  int treatments = LoopCount(k);
  for (int i = 1; i <= subjects; ++i) {
    con.ClearScreen();
    con.LineEnd();
    con.PrintText("ENTER YOUR TREATMENT SCORES FOR CASE NUMBER ");
    con.PrintNumber(static_cast<Single>(i));
    con.LineEnd();
    for (int j = 1; j <= treatments; ++j) scores[j - 1][i - 1] = con.AskNumber("");
    con.LineEnd();
  }
}

// The treatments and subjects typed; a file of the treatments the question
// takes, of equal size.
RepeatedShape TreatmentShape(Single k, Single n) {
  return {.label = "TREATMENT",
          .max_measures = kMaxTreatments,
          .max_cases = kMaxSubjects,
          .measures = k,
          .cases = n,
          .file = {.fewest_measures = *kTreatmentCount.least,
                   .most_measures = kTreatmentCount.most,
                   .fewest_cases = kMinSubjects,
                   .refusal = "FILE NOT USED: IT MUST HOLD 2 TO 10 TREATMENTS OF EQUAL SIZE, 2 TO "
                              "200 CASES."},
          .table_columns = kMaxTreatments};
}

// Whether x(i, j) - x(i, 1) equals x(1, j) - x(1, 1) for every subject i
// and treatment j. The differences of singles of like size are exact in
// the wide significand, so the test holds exactly where the sums of
// squares, divided by K, N and KN, would leave a residue.
bool IsAdditive(const CaseScores& scores, size_t treatments, size_t subjects) {
  if (subjects == 0) return true;
  for (size_t j = 1; j < treatments; ++j) {
    Wide first_subject = static_cast<Wide>(scores[j][0]) - scores[0][0];
    for (size_t i = 1; i < subjects; ++i) {
      if (static_cast<Wide>(scores[j][i]) - scores[0][i] != first_subject) return false;
    }
  }
  return true;
}

// Both F ratios test against the interaction; partial eta squared is the
// treatments' share of treatments and error together.
void PrintRatioProbabilities(System& sys, const RepeatedMeasuresSummary& s) {
  const WideRatio& error = s.wide_interaction;
  const WideRatio& t = s.wide_treatments;
  PrintAddedLine(
      sys.con,
      ProbabilityLine("          TREATMENTS", FProbability(t.f, t.df, error.df),
                      {EffectText("PARTIAL ETA SQUARED", EtaSquared(t.ss, t.ss + error.ss))}));
  if (s.epsilon) {
    // The treatments' F on both degrees of freedom times epsilon: the test
    // corrected for differences between treatments that do not vary alike.
    const Wide df1 = *s.epsilon * t.df, df2 = *s.epsilon * error.df;
    PrintAddedLine(sys.con,
                   ProbabilityLine(EffectText("          GREENHOUSE-GEISSER EPS.", s.epsilon) +
                                       "   " + DegreesPairText(df1, df2),
                                   FProbability(t.f, df1, df2)));
  }
  PrintAddedLine(sys.con,
                 ProbabilityLine("          SUBJECTS  ",
                                 FProbability(s.wide_subjects.f, s.wide_subjects.df, error.df)));
}

// The origin of every sum: that of treatment 1's scores (its first, 0 when
// there is none). The sums of squares do not depend on it, and deviations
// from a score of the data keep in the wide significand the digits that
// squares of eight-digit scores would lose.
Wide ChooseRepeatedOrigin(const CaseScores& scores, size_t treatments, size_t subjects) {
  if (treatments == 0) return 0;
  return ChooseOrigin(std::span<const Single>(scores[0]).first(subjects));
}

// P_i: subject i's deviations from the origin over the treatments, in
// treatment order.
Wide SubjectTotal(const CaseScores& scores, size_t treatments, size_t i, Wide origin) {
  WideSum total;
  for (size_t j = 0; j < treatments; ++j) total.Add(scores[j][i] - origin);
  return total.value();
}

// The scores of subjects [begin, end), subject after subject, added to
// the grand total of their deviations and to the sum of their squares;
// both stay in registers, which no call may empty.
[[gnu::noinline]] void AddSubjectsScores(const CaseScores& scores, size_t treatments, Wide origin, size_t begin,
                       size_t end, Wide& grand_total, Wide& sum_squares) {
  Wide total = grand_total, squares = sum_squares;
  for (size_t i = begin; i < end; ++i) {
    for (size_t j = 0; j < treatments; ++j) {
      const Wide d = scores[j][i] - origin;  // exact in the wide significand
      total += d;
      squares += d * d;
    }
  }
  grand_total = total;
  sum_squares = squares;
}

Single KeepSubjectMean(const RepeatedMeasuresMeans& m, Wide subject_total) {
  return Keep(m.origin + Divide(subject_total, m.k));
}

SourceRow KeepRow(Wide ss, Wide df, Wide ms, Wide f) {
  return {Keep(ss), Keep(df), Keep(ms), Keep(f)};
}

}  // namespace

RepeatedMeasuresMeans SumRepeatedMeasures(const CaseScores& scores, Single k,
                                          Single n) {
  RepeatedMeasuresMeans m;
  m.k = k;
  m.n = n;
  size_t treatments = static_cast<size_t>(LoopCount(k));
  size_t subjects = static_cast<size_t>(LoopCount(n));
  m.treatments = treatments;
  m.subjects = subjects;
  m.origin = ChooseRepeatedOrigin(scores, treatments, subjects);
  std::vector<Wide> treatment_totals(treatments, 0);
  Wide grand_total = 0, sum_squares = 0;
  WideSum subject_term;
  // A block of subjects at a time, in three passes whose sums stay in x87
  // registers (a call, to Divide or Keep, empties them): each treatment's
  // total over the block; the grand total and the squares, subject after
  // subject as they take the scores; then each subject's mean and term.
  // Every sum takes the additions of one pass subject by subject, in the
  // same order.
  for (size_t begin = 0; begin < subjects; begin += kCrossProductBlock) {
    const size_t end = std::min(subjects, begin + kCrossProductBlock);
    for (size_t j = 0; j < treatments; ++j) {
      const std::span<const Single> block(scores[j].data() + begin, end - begin);
      treatment_totals[j] = AddDeviations(block, m.origin, treatment_totals[j]);
    }
    AddSubjectsScores(scores, treatments, m.origin, begin, end, grand_total, sum_squares);
    for (size_t i = begin; i < end; ++i) {
      const Wide p = SubjectTotal(scores, treatments, i, m.origin);
      KeepSubjectMean(m, p);  // out of range: raised here, before any page
      subject_term.Add(Divide(p * p, m.k));
    }
  }
  WideSum treatment_term;
  for (Wide t : treatment_totals) {
    m.treatment_means.push_back(Keep(m.origin + Divide(t, m.n)));
    treatment_term.Add(Divide(t * t, m.n));
  }
  m.grand_total = grand_total;
  m.sum_squares = sum_squares;
  m.subject_term = subject_term.value();
  m.treatment_term = treatment_term.value();
  m.grand_mean = Keep(m.origin + Divide(m.grand_total, m.k * m.n));
  // Counts that are not whole divide by more than their loops sum, and the
  // formulas then leave an interaction even for additive scores.
  m.additive = static_cast<Wide>(treatments) == m.k &&
               static_cast<Wide>(subjects) == m.n && IsAdditive(scores, treatments, subjects);
  m.epsilon = GreenhouseGeisserEpsilon(scores, treatments, subjects);
  return m;
}

RepeatedMeasuresSummary SummarizeRepeatedMeasures(const RepeatedMeasuresMeans& m) {
  Wide kn = m.k * m.n;
  Wide ct = Divide(m.grand_total * m.grand_total, kn);
  Wide df_treatments = m.k - 1;
  Wide df_subjects = m.n - 1;
  Wide df_interaction = (kn - m.k) - m.n + 1;
  Wide df_total = kn - 1;
  Wide ss_treatments = m.treatment_term - ct;
  Wide ss_subjects = m.subject_term - ct;
  Wide ss_total = m.sum_squares - ct;
  Wide ss_interaction = m.additive ? 0 : (ss_total - ss_treatments) - ss_subjects;
  Wide ms_treatments = Divide(ss_treatments, df_treatments);
  Wide ms_subjects = Divide(ss_subjects, df_subjects);
  Wide ms_interaction = Divide(ss_interaction, df_interaction);
  Wide f_treatments = Divide(ms_treatments, ms_interaction);
  Wide f_subjects = Divide(ms_subjects, ms_interaction);
  RepeatedMeasuresSummary s;
  s.treatments = KeepRow(ss_treatments, df_treatments, ms_treatments, f_treatments);
  s.subjects = KeepRow(ss_subjects, df_subjects, ms_subjects, f_subjects);
  s.interaction = KeepRow(ss_interaction, df_interaction, ms_interaction, 0);
  s.total = KeepRow(ss_total, df_total, 0, 0);
  s.wide_treatments = {ss_treatments, df_treatments, f_treatments};
  s.wide_subjects = {ss_subjects, df_subjects, f_subjects};
  s.wide_interaction = {ss_interaction, df_interaction, 0};
  s.epsilon = m.epsilon;
  return s;
}

Single SubjectMean(const CaseScores& scores, const RepeatedMeasuresMeans& m, size_t i) {
  return KeepSubjectMean(m, SubjectTotal(scores, m.treatments, i, m.origin));
}

void PrintSubjectMeans(System& sys, const CaseScores& scores, const RepeatedMeasuresMeans& m) {
  Console& con = sys.con;
  con.ClearScreen();
  for (size_t i = 0; i < m.subjects; ++i) {
    if (con.screen().row() > kLastSubjectRow) PrintPause(sys);
    con.PrintTemplate(kSubjectRow, {static_cast<Single>(i + 1), SubjectMean(scores, m, i)});
    con.LineEnd();
  }
  PrintPause(sys);
}

void PrintTreatmentMeans(System& sys, const RepeatedMeasuresMeans& m) {
  Console& con = sys.con;
  for (size_t j = 0; j < m.treatment_means.size(); ++j) {
    con.PrintLine(" ");
    con.PrintTemplate(kTreatmentRow,
                      {static_cast<Single>(j + 1), m.treatment_means[j]});
    con.LineEnd();
  }
  con.LineEnd();
  con.LineEnd();
  con.PrintTemplate(kTotalMeanRow, {m.grand_mean});
  con.LineEnd();
}

void PrintRepeatedMeasuresSummary(System& sys, const RepeatedMeasuresSummary& s) {
  Console& con = sys.con;
  con.Locate(kSummaryRow, 1);
  con.PrintLine(kTitle);
  con.LineEnd();
  con.PrintLine(kColumnHeader);
  con.PrintLine(kUnderline);
  con.PrintTemplate(kTreatmentsRow,
                    {s.treatments.ss, s.treatments.df, s.treatments.ms, s.treatments.f});
  con.LineEnd();
  con.PrintTemplate(kSubjectsRow,
                    {s.subjects.ss, s.subjects.df, s.subjects.ms, s.subjects.f});
  con.LineEnd();
  con.PrintTemplate(kInteractionRow,
                    {s.interaction.ss, s.interaction.df, s.interaction.ms});
  con.LineEnd();
  con.PrintLine(kSeparator);
  con.PrintTemplate(kTotalRow, {s.total.ss, s.total.df});
  con.LineEnd();
  if (sys.settings.p_values) PrintRatioProbabilities(sys, s);
  PrintPause(sys);
}

void RunAnovar(System& sys) {
  ShowBanner(sys, {"  REPEATED MEASURES ANALYSIS OF VARIANCE  "});
  Single k = AskCount(sys.con, kTreatmentCount);
  sys.con.LineEnd();
  Single n = AskCount(sys.con, kSubjectCount);
  sys.con.LineEnd();
  const RepeatedScores data = ObtainRepeatedScores(
      sys, TreatmentShape(k, n), [&sys, k, n] { EnterTreatmentScores(sys, k, n); });
  if (data.source == DataSource::kNeither) return;
  OfferSave(sys);
  // The analysis counts the treatments and subjects the set holds as
  // reviewed (a loaded file brings its own): a count or size of 2.5 asked
  // for two, and two is what every mean, sum and degree of freedom uses.
  k = static_cast<Single>(HeldSamples(sys.samples));
  n = static_cast<Single>(HeldCases(sys.samples));
  CaseScores cut;
  const CaseScores& scores = CaseScoresOf(sys.samples, HeldSamples(sys.samples),
                                          HeldCases(sys.samples), cut);
  RepeatedMeasuresMeans means = SumRepeatedMeasures(scores, k, n);
  PrintSubjectMeans(sys, scores, means);
  PrintTreatmentMeans(sys, means);
  RepeatedMeasuresSummary summary = SummarizeRepeatedMeasures(means);
  PrintPause(sys);
  PrintRepeatedMeasuresSummary(sys, summary);
  if (sys.settings.charts) ShowSampleIntervals(sys, scores, "TREATMENT");
  OfferSave(sys);
}

}  // namespace korvale
