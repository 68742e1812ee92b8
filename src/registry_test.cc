#include "registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

// The menu as the records draw it, whole: every heading and program line,
// then the prompt on row 23.
TEST(Registry, TheMenuIsDrawnFromTheRecords) {
  TestSystem t("0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  const std::vector<std::string> expected = {
      "HOW TO RUN PROGRAMS",
      "     1. DOCUMENTATION PROGRAM",
      "QUESTIONNAIRE ANALYSIS PROGRAMS",
      "     2. FILEIT - Program to create a questionnaire data file",
      "     3. COLTAB - Single Column Tabulation Program",
      "     4. CRSTAB - Cross-tabulation Program",
      "     5. CHISQ1 - Chi Square Test of Independence",
      "SAMPLE DESCRIPTION PROGRAMS",
      "     6. DSCRPT - Frequency Distribution, Percentiles and T-Scores",
      "     7. MEANSD - Means, Standard Deviations and Standard Errors",
      "     8. INTRVL - Mean and Standard Deviation Using Grouped Data",
      "CORRELATION",
      "     9. CORREL - Product Moment Correlation",
      "    10. SPEARM - Spearman Rank Correlation",
      "STATISTICAL TESTS",
      "    11. ANOVA1 - One-Way Analysis of Varience",
      "    12. ANOVAR - One Factor Repeated Measures Analysis of Varience",
      "    13. ANOVA2 - Factorial Analysis of Variance, 2 Ind. Factors",
      "    14. CONFIN - Scheffe's Confidence Interval Program",
      "    15. TTESTR - Student's t-test for Correlated Means",
      "    16. TTESTI - Student's t-test for independent samples",
      "",
      "ENTER A NUMBER TO RUN THAT PROGRAM OR ZERO TO QUIT.....?",
      "",
      "",
  };
  EXPECT_EQ(t.keyboard.snapshots().at(0), expected);
}

// Every number from 1 to the last is a program, in order: the menu's bound
// and its dispatch leave no answer without one.
TEST(Registry, EveryEntryUpToTheLastIsAProgram) {
  std::span<const ProgramRecord> programs = Programs();
  for (size_t i = 0; i < programs.size(); ++i) {
    EXPECT_EQ(programs[i].entry, static_cast<int>(i + 1));
    EXPECT_NE(programs[i].run, nullptr) << programs[i].entry;
  }
  // The number after the last is refused with a bell.
  TestSystem t(std::to_string(programs.size() + 1) + "\n0\n");
  ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); }));
  EXPECT_EQ(t.pages.bells(), 1);
}

// The headings and program lines fit rows 1 to 22: one more would be
// written over by the prompt or scroll away, and a program would vanish
// from the menu without a word.
TEST(Registry, TheMenuFitsAboveItsPrompt) {
  EXPECT_LE(MenuRowsTaken(Programs()), kMenuRows)
      << "the menu's headings and lines take more than rows 1 to 22";
}

}  // namespace
}  // namespace korvale
