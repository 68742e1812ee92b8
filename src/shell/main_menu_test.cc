#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "shell/screen_procedures.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

// Each fake program leaves its entry number as the sample count, so a test
// sees which entry the dispatch started.
template <int kEntry>
void RecordEntry(System& sys) {
  sys.samples.count = kEntry;
  sys.on_disk_flag = true;
}

void FailWithDivision(System& sys) {
  sys.samples.count = 3;
  Divide(1, 0);
}

// A menu of its own, so that no program the system gains changes these
// tests: six entries under two headings, the first without a code, the
// fifth failing with a division.
std::vector<ProgramRecord> FakePrograms() {
  return {
      {1, "", "FIRST PROGRAM ", RecordEntry<1>, "FIRST HEADING"},
      {2, "SECOND", "The second program", RecordEntry<2>, "SECOND HEADING"},
      {3, "THIRD", "The third program", RecordEntry<3>},
      {4, "FOURTH", "The fourth program", RecordEntry<4>},
      {5, "FIFTH", "The fifth program", FailWithDivision},
      {6, "SIXTH", "The sixth program", RecordEntry<6>},
  };
}

TEST(MainMenu, AnswersAsTyped) {
  struct Case {
    std::string answer;
    int entry;  // 0: none started
    int bells;
    bool ended;
  } cases[] = {
      {"0\n", 0, 0, true},     {"\n", 0, 0, true},       {"Q\n", 0, 0, true},
      {"7\n", 0, 1, false},    {"-1\n", 0, 1, false},    {"5.5\n", 6, 0, false},
      {"4.5\n", 4, 0, false},  {"2.4\n", 2, 0, false},   {"6.4\n", 0, 1, false},
      {"6.5\n", 0, 1, false},  {"0.3\n", 1, 0, false},   {"3,7\n", 3, 0, false},
  };
  for (const Case& c : cases) {
    TestSystem t(c.answer);
    bool ended = t.Run([](System& s) { MainMenu(s, FakePrograms()); });
    EXPECT_EQ(t.sys.samples.count, c.entry) << c.answer;
    EXPECT_EQ(t.pages.bells(), c.bells) << c.answer;
    EXPECT_EQ(ended, c.ended) << c.answer;
  }
}

TEST(MainMenu, ChoiceIsKeptAsTyped) {
  std::vector<ProgramRecord> programs = FakePrograms();
  programs[0].run = [](System& s) { EXPECT_FLOAT_EQ(s.menu_choice, 0.3f); };
  TestSystem t("0.3\n0\n");
  ASSERT_TRUE(t.Run([&](System& s) { MainMenu(s, programs); }));
}

TEST(MainMenu, ShowsAllLinesAndPromptOnRow23AndAgainAfterAProgram) {
  std::vector<ProgramRecord> programs = FakePrograms();
  TestSystem t("2\n7\n0\n");
  t.sys.on_disk_flag = true;
  ASSERT_TRUE(t.Run([&](System& s) { MainMenu(s, programs); }));
  const auto& shots = t.keyboard.snapshots();
  // First key of the first menu, first key of the second menu display.
  const auto& menu = shots.at(0);
  const std::vector<std::string> lines = {
      "FIRST HEADING",
      "     1. FIRST PROGRAM",
      "SECOND HEADING",
      "     2. SECOND - The second program",
      "     3. THIRD - The third program",
      "     4. FOURTH - The fourth program",
      "     5. FIFTH - The fifth program",
      "     6. SIXTH - The sixth program",
  };
  EXPECT_EQ(std::vector<std::string>(menu.begin(), menu.begin() + 8), lines);
  for (int row = 8; row < 22; ++row) EXPECT_EQ(menu[row], "") << row + 1;
  EXPECT_EQ(menu[22], "ENTER A NUMBER TO RUN THAT PROGRAM OR ZERO TO QUIT.....?");
  EXPECT_EQ(MenuRowsTaken(programs), 8);
  const auto& again = shots.at(2);  // the menu after program 2 returned
  EXPECT_EQ(again[0], "FIRST HEADING");
  // After 7 the prompt is written again over the old one on row 23, and
  // no digit of the old answer is left beside it.
  const auto& reprompt = shots.at(4);  // after the keys 7 and Enter
  EXPECT_EQ(reprompt[22], "ENTER A NUMBER TO RUN THAT PROGRAM OR ZERO TO QUIT.....?");
  EXPECT_EQ(t.sys.samples.count, 2);
}

TEST(MainMenu, ClearsTheOnDiskMarkBeforeAProgram) {
  std::vector<ProgramRecord> programs = FakePrograms();
  programs[1].run = [](System& s) { EXPECT_FALSE(s.on_disk_flag); };
  TestSystem t("2\n0\n");
  t.sys.on_disk_flag = true;
  ASSERT_TRUE(t.Run([&](System& s) { MainMenu(s, programs); }));
}

TEST(MainMenu, RunTimeErrorIsReportedAndTheMenuComesBack) {
  std::vector<ProgramRecord> programs = FakePrograms();
  TestSystem t("5\nx 0\n");
  ASSERT_TRUE(t.Run([&](System& s) { MainMenu(s, programs); }));
  // The report: "Error" and the number in free format, a reason, the wait.
  const auto& shots = t.keyboard.snapshots();
  size_t report = 0;
  while (report < shots.size() && shots[report][1] != "Error 11") ++report;
  ASSERT_LT(report, shots.size());
  EXPECT_EQ(shots[report][2], "A CALCULATION DIVIDED BY ZERO.");
  EXPECT_EQ(shots[report][23],
            std::string(22, ' ') + " <<<PRESS SPACE-BAR TO CONTINUE>>>");
  EXPECT_EQ(shots.back()[0], "FIRST HEADING");
  EXPECT_EQ(t.sys.samples.count, 0);  // the program's data were released
}

// Memory that runs out inside a program (a vector too large for the
// machine, say) is reported like a run-time error, and the session goes on.
TEST(MainMenu, AMemoryFailureIsReportedLikeARunTimeError) {
  for (void (*run)(System&) : {+[](System& s) {
                                 s.samples.count = 3;
                                 throw std::bad_alloc();
                               },
                               +[](System& s) {
                                 s.samples.count = 3;
                                 std::vector<char>(std::vector<char>().max_size() + 1);
                               }}) {
    // Under the menu's first heading, which shows that the menu came back.
    std::vector<ProgramRecord> programs = {
        ProgramRecord{7, "HUNGRY", "", run, "HOW TO RUN PROGRAMS"}};
    TestSystem t("7\nx 0\n");
    ASSERT_TRUE(t.Run([&](System& s) { MainMenu(s, programs); }));
    const auto& shots = t.keyboard.snapshots();
    size_t report = 0;
    while (report < shots.size() && shots[report][1] != "Error 7") ++report;
    ASSERT_LT(report, shots.size());
    EXPECT_EQ(shots[report][2], "THERE IS NOT ENOUGH MEMORY FOR THE DATA.");
    EXPECT_EQ(shots.back()[0], "HOW TO RUN PROGRAMS");
    EXPECT_EQ(t.sys.samples.count, 0);
  }
}

TEST(StartUp, MainMenuBoxThenTheMenu) {
  TestSystem t("k0\n");
  ASSERT_TRUE(t.Run([](System& s) { StartUp(s, FakePrograms()); }));
  const auto& title = t.keyboard.snapshots().at(0);
  EXPECT_EQ(title[10], std::string(29, ' ') + "  THE MAIN MENU");
  EXPECT_EQ(t.keyboard.snapshots().at(1)[0], "FIRST HEADING");
}

}  // namespace
}  // namespace korvale
