/*
 * Holds the fixed table that ties each menu number to its title and the procedure that runs it.
 * The main menu takes the table as a span, draws its lines from it and starts the chosen program
 * through the record's function pointer, so a program is added by including its header and adding
 * a record here.
 */
#include "registry.h"

#include "procedures/anova1.h"
#include "procedures/anova2.h"
#include "procedures/anovar.h"
#include "procedures/chisq1.h"
#include "procedures/confin.h"
#include "procedures/correl.h"
#include "procedures/dscrpt.h"
#include "procedures/intrvl.h"
#include "procedures/meansd.h"
#include "procedures/spearm.h"
#include "procedures/ttesti.h"
#include "procedures/ttestr.h"
#include "questionnaire/coltab.h"
#include "questionnaire/crstab.h"
#include "questionnaire/fileit.h"
#include "shell/documentation.h"

namespace korvale {

// One record per program, in the order of the menu: its number, code and
// menu title, its entry procedure, and the heading of the group it opens.
std::span<const ProgramRecord> Programs() {
  // Static storage is needed because the returned span only refers to the array; a local one would
  // be gone on return. The numbers run from 1 without gaps, each one more than its index, as the
  // registry test checks. A record without a last field opens no group and is listed under the
  // heading before it.
  static constexpr ProgramRecord kPrograms[] = {
      {1, "", "DOCUMENTATION PROGRAM ", ShowDocumentation, "HOW TO RUN PROGRAMS"},
      {2, "FILEIT", "Program to create a questionnaire data file", RunFileit,
       "QUESTIONNAIRE ANALYSIS PROGRAMS"},
      {3, "COLTAB", "Single Column Tabulation Program", RunColtab},
      {4, "CRSTAB", "Cross-tabulation Program", RunCrstab},
      {5, "CHISQ1", "Chi Square Test of Independence", RunChisq1},
      {6, "DSCRPT", "Frequency Distribution, Percentiles and T-Scores", RunDscrpt,
       "SAMPLE DESCRIPTION PROGRAMS"},
      {7, "MEANSD", "Means, Standard Deviations and Standard Errors", RunMeansd},
      {8, "INTRVL", "Mean and Standard Deviation Using Grouped Data", RunIntrvl},
      {9, "CORREL", "Product Moment Correlation", RunCorrel, "CORRELATION"},
      {10, "SPEARM", "Spearman Rank Correlation", RunSpearm},
      {11, "ANOVA1", "One-Way Analysis of Varience", RunAnova1, "STATISTICAL TESTS"},
      {12, "ANOVAR", "One Factor Repeated Measures Analysis of Varience", RunAnovar},
      {13, "ANOVA2", "Factorial Analysis of Variance, 2 Ind. Factors", RunAnova2},
      {14, "CONFIN", "Scheffe's Confidence Interval Program", RunConfin},
      {15, "TTESTR", "Student's t-test for Correlated Means", RunTtestr},
      {16, "TTESTI", "Student's t-test for independent samples", RunTtesti},
  };
  return kPrograms;
}

}  // namespace korvale
