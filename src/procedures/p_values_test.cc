// The --p-values option across the reports: each added line stands right
// under its statistic, and the run with the option is the run without it
// plus those lines, page by page and pause screen by pause screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "procedures/anova1.h"
#include "procedures/anova2.h"
#include "procedures/anovar.h"
#include "procedures/chisq1.h"
#include "procedures/confin.h"
#include "procedures/correl.h"
#include "procedures/spearm.h"
#include "procedures/ttesti.h"
#include "procedures/ttestr.h"
#include "questionnaire/crstab.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

struct Added {
  std::string below;  // the row the added line stands right under
  std::string line;
};

struct Report {
  const char* name;
  std::function<void(System&)> program;
  std::string keys;
  std::vector<Added> added;
};

struct Outcome {
  std::string transcript;
  std::vector<Rows> pauses;
};

Outcome RunReport(const Report& r, bool p_values) {
  TestSystem t(r.keys);
  t.sys.settings.p_values = p_values;
  EXPECT_TRUE(t.Run(r.program)) << r.name;
  EXPECT_TRUE(t.keyboard.exhausted()) << r.name;
  return {t.Transcript(), PauseScreens(t)};
}

bool IsAdded(const Report& r, const std::string& row) {
  return std::any_of(r.added.begin(), r.added.end(),
                     [&row](const Added& a) { return a.line == row; });
}

// The pages of a run with the option, each without its added lines; a
// page that ends at the pause prompt keeps the prompt on its row (blank
// rows take the added ones' place above it).
std::vector<Rows> PagesWithoutAdded(const Report& r, const std::string& transcript) {
  std::vector<Rows> pages;
  for (const Rows& page : test_support::Pages(transcript)) {
    Rows kept;
    for (const std::string& row : page) {
      if (!IsAdded(r, row)) kept.push_back(row);
    }
    if (!page.empty() && page.back() == kPausePrompt) {
      kept.insert(kept.end() - 1, page.size() - kept.size(), "");
    }
    pages.push_back(kept);
  }
  return pages;
}

// Rows 1 to 23 (above the pause prompt) without the added lines, filled up
// with empty rows again.
Rows BodyWithoutAdded(const Report& r, const Rows& screen) {
  Rows body;
  for (int i = 0; i < 23; ++i) {
    if (!IsAdded(r, screen[i])) body.push_back(screen[i]);
  }
  body.resize(23);
  return body;
}

// Two samples 1 2 3 and 4 5 6 typed: F = 13.5 on 1 and 4 D.F., SS between
// 13.5 of 17.5; t = -3 / sqrt(2/3) on 4 D.F., pooled SD 1.
const std::string kTwoSamples = "\nN\n2\nY\n3\n1\n2\n3\n4\n5\n6\nN\nN\n";

// A questionnaire file of groups in position 1 and an item in position 2:
// counts[i][g] records of item code i + 1 in group g + 1 (SURVEY.DAT: item
// codes 1 and 2 of groups 1 to 3 as the table {12 5 9, 7 15 4}).
std::string SurveyRecords(const std::vector<std::vector<int>>& counts = {{12, 5, 9},
                                                                       {7, 15, 4}}) {
  std::string records;
  for (size_t item = 1; item <= counts.size(); ++item) {
    for (size_t group = 1; group <= counts[item - 1].size(); ++group) {
      for (int n = 0; n < counts[item - 1][group - 1]; ++n) {
        records += std::to_string(group) + std::to_string(item) + "\r\n";
      }
    }
  }
  return records;
}

// Probabilities from mpmath 1.3.0 (regularized betainc for F and t,
// gammainc for chi square) on the exact statistics of each data set.
std::vector<Report> Reports() {
  return {
      // Welch's F is the pooled one for equal variances and sizes; the
      // deviations from the medians are alike in both samples.
      {"ANOVA1", RunAnova1, kTwoSamples + "  N\n",
       {{"  TOTAL                     17.50       5",  // p 0.021311641
         "  BETWEEN GROUPS   P = 0.0213   ETA SQUARED = 0.7714"},
        {"  BETWEEN GROUPS   P = 0.0213   ETA SQUARED = 0.7714",
         "  WELCH'S F = 13.5000   D.F. = 1, 4   P = 0.0213"},
        {"  WELCH'S F = 13.5000   D.F. = 1, 4   P = 0.0213",
         "  BROWN-FORSYTHE F = 0.0000   D.F. = 1, 4   P = 1.0000"}}},
      // t.test(1:3, 4:6, var.equal = TRUE)$conf.int -5.26696 -0.73304; Welch's
      // t the same for equal variances and sizes; the deviations from the
      // medians alike in both samples, F 0.
      {"TTESTI", RunTtesti, kTwoSamples + " N\n",
       {{"              1         2       -3.0000       -3.6742          4",
         "             1 VS  2   P = 0.0213   COHEN'S D = -3.0000"},  // p 0.021311641
        {"             1 VS  2   P = 0.0213   COHEN'S D = -3.0000",
         "             95% CI -5.2670 TO -0.7330"},
        {"             95% CI -5.2670 TO -0.7330",
         "             WELCH'S T = -3.6742   D.F. = 4   P = 0.0213"},
        {"             WELCH'S T = -3.6742   D.F. = 4   P = 0.0213",
         "             BROWN-FORSYTHE F = 0.0000   D.F. = 1, 4   P = 1.0000"}}},
      // t.test(c(2, 4, 6), c(1, 2, 3), paired = TRUE)$conf.int -0.484138 4.484138
      {"TTESTR", RunTtestr, " 3\nN\n1\n2\n2\n4\n3\n6\nN\n N\n",
       {{"          T VALUE                                    3.46410",
         "          D.F. = 2   P = 0.0742   COHEN'S D_Z = 2.0000"},  // p 0.074179900
        {"          D.F. = 2   P = 0.0742   COHEN'S D_Z = 2.0000",
         "          95% CI -0.4841 TO 4.4841"}}},
      // Two treatments have one difference: epsilon is 1.
      {"ANOVAR", RunAnovar, " 2\n3\nN\n1\n2\n2\n4\n3\n6\nN\nN\n   N\n",
       {{"          TOTAL             16.00    5",  // p 0.074179900 and 0.1
         "          TREATMENTS   P = 0.0742   PARTIAL ETA SQUARED = 0.8571"},
        {"          TREATMENTS   P = 0.0742   PARTIAL ETA SQUARED = 0.8571",
         "          GREENHOUSE-GEISSER EPS. = 1.0000   D.F. = 1, 2   P = 0.0742"},
        {"          GREENHOUSE-GEISSER EPS. = 1.0000   D.F. = 1, 2   P = 0.0742",
         "          SUBJECTS     P = 0.1000"}}},
      {"ANOVA2", RunAnova2, " N\n2\n2\nY\n2\n1\n3\n2\n4\n5\n7\n8\n10\nN\nN\n   N\n",
       {{"TOTAL            68.0000       7",  // p 0.007490434, 0.116116524, 0.373900966
         "FACTOR A   P = 0.0075   PARTIAL ETA SQUARED = 0.8621"},
        {"FACTOR A   P = 0.0075   PARTIAL ETA SQUARED = 0.8621",
         "FACTOR B   P = 0.1161   PARTIAL ETA SQUARED = 0.5000"},
        {"FACTOR B   P = 0.1161   PARTIAL ETA SQUARED = 0.5000",
         "A X B      P = 0.3739   PARTIAL ETA SQUARED = 0.2000"}}},
      // cor.test(x, y) of each pair: r 0.96476 (p 0.035236, conf.int 0.0505
      // 0.9993), -0.83152 (p 0.168478, -0.9964 0.6451), -0.92819 (p
      // 0.071809, -0.9985 0.3048).
      {"CORREL", RunCorrel, " 3\n4\nN\n1\n2\n5\n2\n4\n3\n3\n5\n4\n4\n9\n1\nN\nN\n  N\n",
       {{"                  1  2   0.9648",
         "                 1 VS 2   P = 0.0352   95% CI 0.0505 TO 0.9993"},
        {"                  1  3  -0.8315",
         "                 1 VS 3   P = 0.1685   95% CI -0.9964 TO 0.6451"},
        {"                  2  3  -0.9282",
         "                 2 VS 3   P = 0.0718   95% CI -0.9985 TO 0.3048"}}},
      // cor.test(1:4, c(2, 1, 3, 4), method = "spearman"): S = 2, p 1/3,
      // counted over the 24 orders.
      {"SPEARM", RunSpearm, " 4\nN\n1 2\n2,1\n3 3\n4 4\nN\n N\n",
       {{"     SPEARMAN RHO =    0.8000        T VALUE =    1.8856",
         "     S = 2   P = 0.3333"}}},
      // Tied ranks: R's rho, Pearson's r of the mean ranks, by t on 3 D.F.
      // (cor.test(c(1, 2, 3.5, 3.5, 5), c(2, 1, 4, 3, 5), method =
      // "spearman"): rho 0.8720816, p 0.05385422), not the printed t.
      {"SPEARM with ties", RunSpearm, " 5\nN\n1 2\n2 1\n3.5 4\n3.5 3\n5 5\nN\n N\n",
       {{"     SPEARMAN RHO =    0.8750        T VALUE =    3.1305",
         "     D.F. = 3   T APPROXIMATION   P = 0.0539   RHO FOR TIES = 0.8721"}}},
      // chi square 0.79365 (p 0.372998), V 0.089087; Yates 0.44643 (p 0.504036);
      // fisher.test(matrix(c(10, 30, 20, 40), 2))$p.value 0.5044758.
      {"CHISQ1 2 x 2", RunChisq1, "k2,2\n10\n20\n30\n40\n  ",
       {{"TOTAL CHI SQUARE =     0.79",
         "CHI SQUARE: D.F. = 1   P = 0.3730   CRAMER'S V = 0.0891"},
        {" YATES CORRECTED =     0.45", " YATES CORRECTED:   P = 0.5040"},
        {" YATES CORRECTED:   P = 0.5040", "FISHER'S EXACT TEST:   P = 0.5045"}}},
      // Every expected count 2: chisq.test(m, correct = FALSE) 2 (p
      // 0.1572992) and chisq.test(m) 0.5 (p 0.4795001) warn; fisher.test(m)
      // 0.4857143, for m = matrix(c(3, 1, 1, 3), 2).
      {"CHISQ1 2 x 2 of small counts", RunChisq1, "k2,2\n3\n1\n1\n3\n  ",
       {{"TOTAL CHI SQUARE =     2.00",
         "CHI SQUARE: D.F. = 1   P = 0.1573   CRAMER'S V = 0.5000"},
        {"CHI SQUARE: D.F. = 1   P = 0.1573   CRAMER'S V = 0.5000",
         "4 OF 4 EXPECTED COUNTS ARE BELOW 5: THE P OF CHI SQUARE MAY BE TOO SMALL."},
        {" YATES CORRECTED =     0.50", " YATES CORRECTED:   P = 0.4795"},
        {" YATES CORRECTED:   P = 0.4795", "FISHER'S EXACT TEST:   P = 0.4857"}}},
      // chisq.test(matrix(c(12, 8, 3, 10, 9, 2, 15, 6, 4), 3, byrow = TRUE)):
      // 1.946007 (p 0.7456891), the expected counts of the third column
      // 3, 2.74, 3.26; V sqrt(1.946007 / (69 * 2)) 0.1187497.
      {"CHISQ1 3 x 3", RunChisq1, "k3,3\n12\n8\n3\n10\n9\n2\n15\n6\n4\n  ",
       {{"TOTAL CHI SQUARE =     1.95",
         "CHI SQUARE: D.F. = 4   P = 0.7457   CRAMER'S V = 0.1187"},
        {"CHI SQUARE: D.F. = 4   P = 0.7457   CRAMER'S V = 0.1187",
         "3 OF 9 EXPECTED COUNTS ARE BELOW 5: THE P OF CHI SQUARE MAY BE TOO SMALL."}}},
      // chi square 8.23887 (p 0.016254), V 0.398045.
      {"CHISQ1 2 x 3", RunChisq1, "k2,3\n12\n5\n9\n7\n15\n4\n  ",
       {{"TOTAL CHI SQUARE =     8.24",
         "CHI SQUARE: D.F. = 2   P = 0.0163   CRAMER'S V = 0.3980"}}},
      // Goodness of fit of 10 20 30: chi square 10 on 2 D.F. (p exp(-5)); no V.
      {"CHISQ1 1 x 3", RunChisq1, "k1,3\n10\n20\n30\n ",
       {{"TOTAL CHI SQUARE =    10.00", "CHI SQUARE: D.F. = 2   P = 0.0067"}}},
      // Row 3 asked for holds no case and takes no degree of freedom.
      {"CRSTAB", RunCrstab, " B:SURVEY.DAT\n100\n1\n3\nN\nN\n1\n2\n3\nY\n ",
       {{"TOTAL CHI SQUARE     =  8.238866806030273",
         "D.F. = 2   P = 0.0163   CRAMER'S V = 0.3980"}}},
      // SMALL.DAT's table {3 1, 1 3}: chisq.test(m, correct = FALSE) 2, p
      // 0.1572992, with its warning; fisher.test(m) 0.4857143.
      {"CRSTAB 2 x 2", RunCrstab, " B:SMALL.DAT\n100\n1\n2\nN\nN\n1\n2\n2\nY\n ",
       {{"TOTAL CHI SQUARE     =  2", "D.F. = 1   P = 0.1573   CRAMER'S V = 0.5000"},
        {"D.F. = 1   P = 0.1573   CRAMER'S V = 0.5000",
         "4 OF 4 EXPECTED COUNTS ARE BELOW 5: THE P OF CHI SQUARE MAY BE TOO SMALL."},
        {"4 OF 4 EXPECTED COUNTS ARE BELOW 5: THE P OF CHI SQUARE MAY BE TOO SMALL.",
         "FISHER'S EXACT TEST:   P = 0.4857"}}},
  };
}

// The figures of R's own data set mtcars: mpg by am (automatic, manual)
// and by cyl (4, 6, 8 cylinders).
const std::vector<std::vector<std::string>> kMpgByAm = {
    {"21.4", "18.7", "18.1", "14.3", "24.4", "22.8", "19.2", "17.8", "16.4", "17.3", "15.2",
     "10.4", "10.4", "14.7", "21.5", "15.5", "15.2", "13.3", "19.2"},
    {"21", "21", "22.8", "32.4", "30.4", "33.9", "27.3", "26", "30.4", "15.8", "19.7", "15",
     "21.4"}};
const std::vector<std::vector<std::string>> kMpgByCyl = {
    {"22.8", "24.4", "22.8", "32.4", "30.4", "33.9", "21.5", "27.3", "26", "30.4", "21.4"},
    {"21", "21", "21.4", "18.1", "19.2", "17.8", "19.7"},
    {"18.7", "14.3", "16.4", "17.3", "15.2", "10.4", "10.4", "14.7", "15.5", "15.2", "13.3",
     "19.2", "15.8", "15"}};

// The keys of a group program given these samples, sized one by one, and
// the pauses its report makes.
std::string TypedSamples(const std::vector<std::vector<std::string>>& samples, int pauses) {
  std::string keys = "\nN\n" + std::to_string(samples.size()) + "\nN\n";
  for (const auto& s : samples) keys += std::to_string(s.size()) + "\n";
  for (const auto& s : samples) {
    for (const std::string& score : s) keys += score + "\n";
  }
  return keys + "N\nN\n" + std::string(static_cast<size_t>(pauses), ' ') + "N\n";
}

struct RFigures {
  const char* name;
  std::function<void(System&)> program;
  std::string keys;
  Rows rows;  // consecutive rows of the report, from the first
};

// Each figure as R prints it, from the call named beside it (R 4.2, with
// mtcars as R holds it; the scores typed are singles, which changes no
// printed digit).
TEST(PValues, FiguresAgreeWithR) {
  const RFigures cases[] = {
      {"TTESTI, two samples", RunTtesti, TypedSamples(kMpgByAm, 1),
       {"              1         2       -7.2449       -4.1061         30",
        // t.test(x, y, var.equal = TRUE): p 0.000285, conf.int -10.84837 -3.64151
        "             1 VS  2   P = 0.0003   COHEN'S D = -1.4779",
        "             95% CI -10.8484 TO -3.6415",
        // t.test(x, y): t -3.767123, df 18.33225, p 0.001374
        "             WELCH'S T = -3.7671   D.F. = 18.33   P = 0.0014",
        // anova(lm(abs(y - ave(y, g, FUN = median)) ~ g)): F 4.187626, p 0.04957
        "             BROWN-FORSYTHE F = 4.1876   D.F. = 1, 30   P = 0.0496"}},
      // The same calls pair by pair; p.adjust(p, "holm") of the three
      // pooled P: 1.287e-03 1.034e-07 5.894e-04.
      {"TTESTI, three samples", RunTtesti, TypedSamples(kMpgByCyl, 3),
       {"              1         2        6.9208        3.8952         16",
        "             1 VS  2   P = 0.0013   HOLM P = 0.0013   COHEN'S D = 1.8833",
        "             95% CI 3.1543 TO 10.6873",
        "             WELCH'S T = 4.7191   D.F. = 12.96   P = 0.0004",
        "             BROWN-FORSYTHE F = 8.4034   D.F. = 1, 16   P = 0.0105",
        "              1         3       11.5636        8.1024         23",
        "             1 VS  3   P < 0.0001   HOLM P < 0.0001   COHEN'S D = 3.2645",
        "             95% CI 8.6113 TO 14.5160",
        "             WELCH'S T = 7.5967   D.F. = 14.97   P < 0.0001",
        "             BROWN-FORSYTHE F = 6.0971   D.F. = 1, 23   P = 0.0214",
        "",
        "",
        "",
        "",
        "",
        kPausePrompt,
        "         SAMPLE VS SAMPLE    DIFFERENCE       T-VALUE         DF",
        "              2         3        4.6429        4.4190         19",
        "             2 VS  3   P = 0.0003   HOLM P = 0.0006   COHEN'S D = 2.0456",
        "             95% CI 2.4438 TO 6.8419",
        "             WELCH'S T = 5.2911   D.F. = 18.5   P < 0.0001",
        "             BROWN-FORSYTHE F = 0.6873   D.F. = 1, 19   P = 0.4174"}},
      // R's sleep: extra of group 2 against group 1, paired.
      // t.test(y, x, paired = TRUE): t 4.0621, df 9, p 0.002833, conf.int
      // 0.7001142 2.4598858; mean(y - x) / sd(y - x) = 1.284558.
      {"TTESTR", RunTtestr,
       " 10\nN\n0.7 1.9\n-1.6 0.8\n-0.2 1.1\n-1.2 0.1\n-0.1 -0.1\n3.4 4.4\n3.7 5.5\n"
       "0.8 1.6\n0 4.6\n2 3.4\nN\n N\n",
       {"          T VALUE                                    4.06213",
        "          D.F. = 9   P = 0.0028   COHEN'S D_Z = 1.2846",
        "          95% CI 0.7001 TO 2.4599"}},
      // Six subjects under three treatments. X the subjects by treatments:
      // S <- cov(X); H <- diag(3) - 1/3; D <- H %*% S %*% H;
      // eps <- sum(diag(D))^2 / (2 * sum(D^2)) = 0.5386814; the treatments'
      // F of anova(lm(y ~ tr + subj)) 2.366548, pf(F, 2, 10, lower.tail =
      // FALSE) 0.1440555, pf(F, 2 * eps, 10 * eps, lower.tail = FALSE)
      // 0.1813190 on 1.077363, 5.386814 D.F.; partial eta squared
      // 14.778 / (14.778 + 31.222).
      {"ANOVAR", RunAnovar,
       " 3\n6\nN\n3\n5\n4\n7\n6\n9\n2\n6\n3\n8\n12\n10\n5\n4\n9\n6\n10\n7\nN\nN\n   N\n",
       {"          TREATMENTS   P = 0.1441   PARTIAL ETA SQUARED = 0.3213",
        "          GREENHOUSE-GEISSER EPS. = 0.5387   D.F. = 1.077, 5.387   P = 0.1813"}},
      // cor.test(1:12, c(2, 10, 7, 5, 9, 4, 12, 3, 6, 1, 11, 8), method =
      // "spearman"): S = 258, p 0.7662885 (the series of AS 89).
      {"SPEARM", RunSpearm,
       " 12\nN\n1 2\n2 10\n3 7\n4 5\n5 9\n6 4\n7 12\n8 3\n9 6\n10 1\n11 11\n12 8\nN\n N\n",
       {"     S = 258   P = 0.7663"}},
      // Many ties, where the printed rho (0.7325) is furthest from R's:
      // x <- c(1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 2); y <- c(2, 1, 3, 3, 2, 4,
      // 5, 3, 4, 5, 3, 1); cor.test(x, y, method = "spearman"): rho
      // 0.7203033, p 0.008236653 (R ranks the scores; these are the mean
      // ranks, typed as they stand).
      {"SPEARM with many ties", RunSpearm,
       " 12\nN\n2 3.5\n2 1.5\n5 6.5\n5 6.5\n7.5 3.5\n7.5 9.5\n9.5 11.5\n9.5 6.5\n11.5 9.5\n"
       "11.5 11.5\n2 6.5\n5 1.5\nN\n N\n",
       {"     D.F. = 10   T APPROXIMATION   P = 0.0082   RHO FOR TIES = 0.7203"}},
      // cor.test(c(1, 2, 3), c(2, 5, 4)): r 0.6547, p 0.5456, and no
      // conf.int: Fisher's z needs four cases.
      {"CORREL of three cases", RunCorrel, " 2\n3\nN\n1\n2\n2\n5\n3\n4\nN\nN\n  N\n",
       {"                  1  2   0.6547", "                 1 VS 2   P = 0.5456"}},
      // The table asked for of three rows and three groups: the row and the
      // group without cases are no cells of the table tested.
      {"CRSTAB 2 x 2 in a 3 x 3", RunCrstab, " B:SMALL.DAT\n100\n1\n3\nN\nN\n1\n2\n3\nY\n ",
       {"D.F. = 1   P = 0.1573   CRAMER'S V = 0.5000",
        "4 OF 4 EXPECTED COUNTS ARE BELOW 5: THE P OF CHI SQUARE MAY BE TOO SMALL.",
        "FISHER'S EXACT TEST:   P = 0.4857"}},
      {"ANOVA1", RunAnova1, TypedSamples(kMpgByCyl, 2),
       {"  TOTAL                   1126.05      31",
        "  BETWEEN GROUPS   P < 0.0001   ETA SQUARED = 0.7325",
        // oneway.test(mpg ~ cyl): F 31.624, num df 2, denom df 18.032
        "  WELCH'S F = 31.6242   D.F. = 2, 18.03   P < 0.0001",
        // anova(lm(abs(y - ave(y, g, FUN = median)) ~ g)): F 5.5071, p 0.00939
        "  BROWN-FORSYTHE F = 5.5071   D.F. = 2, 29   P = 0.0094"}},
  };
  CurrentScratchFolder dir;
  WriteFile("SMALL.DAT", SurveyRecords({{3, 1}, {1, 3}}));
  for (const RFigures& c : cases) {
    TestSystem t(c.keys);
    t.sys.settings.p_values = true;
    ASSERT_TRUE(t.Run(c.program)) << c.name;
    EXPECT_TRUE(t.keyboard.exhausted()) << c.name;
    EXPECT_EQ(test_support::RowsFrom(t.Transcript(), c.rows.front(), c.rows.size()), c.rows)
        << c.name;
  }
}

TEST(PValues, EachAddedLineStandsUnderItsStatisticAndNothingElseChanges) {
  CurrentScratchFolder dir;
  WriteFile("SURVEY.DAT", SurveyRecords());
  WriteFile("SMALL.DAT", SurveyRecords({{3, 1}, {1, 3}}));
  for (const Report& r : Reports()) {
    SCOPED_TRACE(r.name);
    Outcome plain = RunReport(r, false);
    Outcome with = RunReport(r, true);
    for (const Added& a : r.added) {
      EXPECT_EQ(test_support::RowsFrom(with.transcript, a.below, 2), (Rows{a.below, a.line}));
      EXPECT_LE(a.line.size(), 79u);
      EXPECT_TRUE(std::none_of(a.line.begin(), a.line.end(), ::islower)) << a.line;
      // Seen at a pause: no added line scrolls away.
      EXPECT_TRUE(std::any_of(with.pauses.begin(), with.pauses.end(), [&a](const Rows& s) {
        return std::find(s.begin(), s.end(), a.line) != s.end();
      })) << a.line;
    }
    EXPECT_EQ(PagesWithoutAdded(r, with.transcript), test_support::Pages(plain.transcript));
    // Without the option no line of the option appears, those without a
    // P (the intervals, the warning of small counts) neither.
    for (const char* added : {"P = ", "P < ", "95% CI", "EXPECTED COUNTS ARE BELOW"}) {
      EXPECT_EQ(CountOccurrences(plain.transcript, added), 0) << added;
    }
    // The same pauses, each showing what it shows without the option.
    ASSERT_EQ(with.pauses.size(), plain.pauses.size());
    for (size_t i = 0; i < with.pauses.size(); ++i) {
      EXPECT_EQ(BodyWithoutAdded(r, with.pauses[i]), test_support::Top(plain.pauses[i], 23))
          << "pause " << i;
    }
  }
}

TEST(PValues, UndefinedStatisticsGetNoLine) {
  const Report reports[] = {
      // Two cases leave r no degree of freedom; a 1 x 1 table none either.
      {"CORREL of two cases", RunCorrel, " 2\n2\nN\n1\n2\n2\n5\nN\nN\n  N\n", {}},
      {"CHISQ1 1 x 1", RunChisq1, "k1,1\n10\n ", {}},
      // Differences that do not vary: t is not formed.
      {"TTESTR", RunTtestr, " 3\nN\n1\n2\n2\n3\n3\n4\nN\n N\n", {}},
  };
  for (const Report& r : reports) {
    Outcome with = RunReport(r, true);
    EXPECT_EQ(with.transcript, RunReport(r, false).transcript) << r.name;
  }
}

// Pairs paged with their lines: a row and its lines stay on one screen,
// every screen starts with the table's header and ends above the prompt
// with a blank row, and no screen holds the header alone (four samples
// fill the screen of their last pair to row 21).
TEST(PValues, TtestiPagesPairsWithTheirLines) {
  for (int samples : {4, 7}) {
    SCOPED_TRACE(samples);
    std::string keys = "\nN\n" + std::to_string(samples) + "\nY\n3\n";
    for (int s = 1; s <= samples; ++s) {
      for (int score : {s, 2 * s + 1, s * s}) keys += std::to_string(score) + "\n";
    }
    TestSystem t(keys + "N\nN\n" + std::string(8, ' ') + "N\n");
    t.sys.settings.p_values = true;
    ASSERT_TRUE(t.Run(RunTtesti));
    int pairs = 0;
    for (const Rows& screen : PauseScreens(t)) {
      bool header = std::any_of(screen.begin(), screen.end(), [](const std::string& row) {
        return row.find("SAMPLE VS SAMPLE") != std::string::npos;
      });
      if (header) {
        EXPECT_NE(screen[1], "") << "a screen of the header alone";
      }
      for (int i = 0; i < 23; ++i) {
        if (screen[i].find(" VS ") == std::string::npos ||
            screen[i].find("P = ") == std::string::npos) {
          continue;
        }
        ++pairs;
        EXPECT_TRUE(header) << screen[i];
        // The pair's row right above names the same pair; its other lines
        // follow right below.
        std::istringstream pair(screen[i]);
        std::string j, vs, l;
        pair >> j >> vs >> l;
        std::istringstream row(screen[i - 1]);
        std::string rj, rl;
        row >> rj >> rl;
        EXPECT_EQ(j + " " + l, rj + " " + rl) << screen[i];
        ASSERT_LT(i + 3, 23);
        EXPECT_TRUE(screen[i + 1].starts_with("             95% CI ")) << screen[i + 1];
        EXPECT_TRUE(screen[i + 2].starts_with("             WELCH'S T = ")) << screen[i + 2];
        EXPECT_TRUE(screen[i + 3].starts_with("             BROWN-FORSYTHE F = "))
            << screen[i + 3];
      }
      EXPECT_EQ(screen[22], "");
    }
    EXPECT_EQ(pairs, samples * (samples - 1) / 2);  // none lost
  }
}

// Tables of nine or ten columns take two screen rows a row: the line below
// the total chi square must not push the page's heading, or a row of the
// contributions, off the screen before the pause. Every row a pause shows
// without the option it shows with it, and the added line too.
TEST(PValues, Chisq1WideTablesLoseNoRowToTheAddedLine) {
  const struct {
    int rows, columns;
  } sizes[] = {{3, 9}, {3, 10}, {4, 9}, {9, 9}, {9, 10}, {10, 10}, {2, 2}, {8, 8}};
  for (const auto& size : sizes) {
    std::string keys = "k" + std::to_string(size.rows) + "," + std::to_string(size.columns) + "\n";
    for (int i = 1; i <= size.rows; ++i) {
      for (int j = 1; j <= size.columns; ++j) {
        keys += std::to_string(1 + (i * 7 + j * j) % 23) + "\n";
      }
    }
    keys += std::string(8, ' ');
    SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.columns));
    std::map<std::string, int> plain_rows, with_rows;
    for (bool p_values : {false, true}) {
      TestSystem t(keys);
      t.sys.settings.p_values = p_values;
      ASSERT_TRUE(t.Run(RunChisq1));
      for (const Rows& screen : PauseScreens(t)) {
        for (int r = 0; r < 23; ++r) {
          if (!screen[r].empty()) ++(p_values ? with_rows : plain_rows)[screen[r]];
        }
      }
    }
    for (const auto& [row, count] : plain_rows) EXPECT_GE(with_rows[row], count) << row;
    EXPECT_EQ(std::count_if(with_rows.begin(), with_rows.end(),
                            [](const auto& r) { return r.first.starts_with("CHI SQUARE: D.F."); }),
              1);
  }
}

TEST(PValues, ConfinComputesACriticalFAnsweredZero) {
  // Three means of 18 cases: F(0.05; 2, 15) = 3.682320 (mpmath, betainc).
  const std::string samples = "3\n5 10\n6 12\n7 15\n ";
  TestSystem computed("k0\n2\n" + samples);
  computed.sys.settings.p_values = true;
  ASSERT_TRUE(computed.Run(RunConfin));
  TestSystem typed("k3.6823203\n2\n" + samples);
  ASSERT_TRUE(typed.Run(RunConfin));
  Rows with = PauseScreens(computed).at(0), without = PauseScreens(typed).at(0);
  EXPECT_EQ(with[3], "CRITICAL F AT THE 0.05 LEVEL FOR 2 AND 15 D.F. = 3.6823");
  with.erase(with.begin() + 3);
  EXPECT_EQ(test_support::Top(with, 22), test_support::Top(without, 22));  // the same intervals
  // Without the option a 0 is used as typed; so is one given other figures.
  TestSystem plain("k0\n2\n" + samples);
  ASSERT_TRUE(plain.Run(RunConfin));
  EXPECT_EQ(PauseScreens(plain).at(0)[3], "                         CONFIDENCE INTERVAL");
  TestSystem asked("k2.5\n2\n" + samples);
  asked.sys.settings.p_values = true;
  ASSERT_TRUE(asked.Run(RunConfin));
  EXPECT_EQ(CountOccurrences(asked.Transcript(), "CRITICAL F"), 0);
}

}  // namespace
}  // namespace korvale
