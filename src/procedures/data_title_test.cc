// The title of the data across the sample programs: the title of a file
// heads only the data of that file. Data about to be typed have none until
// they are saved, whichever program loaded a file before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

TEST(DataTitle, TypingDataLeavesNoTitleOfAnEarlierFileInAnyProgram) {
  struct Case {
    const char* program;
    std::string keys;  // menu entry, banner key, counts, and no at the disk question
  } cases[] = {
      {"DSCRPT", "6\n N\n"},     {"MEANSD", "7\n N\n"},         {"INTRVL", "8\n N\n"},
      {"CORREL", "9\n 3\n4\nN\n"}, {"SPEARM", "10\n 5\nN\n"},     {"ANOVA1", "11\n N\n"},
      {"ANOVAR", "12\n 2\n3\nN\n"}, {"ANOVA2", "13\n N\n"},       {"TTESTR", "15\n 3\nN\n"},
      {"TTESTI", "16\n N\n"},
  };
  for (const Case& c : cases) {
    TestSystem t(c.keys);  // the input ends while the data are being typed
    t.sys.data_title = "MATHE-PRÜFUNG 1987";
    t.Run([](System& s) { MainMenu(s, Programs()); });
    EXPECT_EQ(t.sys.data_title, "") << c.program;
  }
}

// The report of TTESTR is headed by the title of its data: empty for typed
// pairs after another program loaded a file, the file's own when loaded,
// and the title typed at a save for the next run on the same data.
TEST(DataTitle, TheTitleLineOfTheTTestReport) {
  ScratchFolder folder;
  std::string maths = WriteSampleFile(folder, "MATHE.DAT", "MATHE-PRÜFUNG", {{1, 2, 3}});
  std::string pairs = WriteSampleFile(folder, "PAIRS.DAT", "READING TEST", {{1, 2, 3}, {2, 4, 6}});
  const std::string meansd_load = "7\n Y\n" + maths + "\n" + " " + "N\n" + "  ";
  const std::string typed = "1\n2\n2\n4\n3\n6\n";
  const std::string saved = pairs.substr(0, pairs.rfind('/') + 1) + "SAVED.DAT";
  struct Case {
    const char* name;
    std::string keys;  // the runs before and the TTESTR run whose report is checked
    std::string title;
  } cases[] = {
      {"typed after a load elsewhere",
       meansd_load + "15\n 3\nN\n" + typed + "N\n" + " " + "N\n", ""},
      {"loaded", meansd_load + "15\n 3\nY\n" + pairs + "\n" + " " + "N\n" + " ", "READING TEST"},
      {"typed and saved, then loaded",
       "15\n 3\nN\n" + typed + "N\n" + " " + "Y\n" + saved + "\nSAVED PAIRS\n" + " " +
           "15\n 3\nY\n" + saved + "\n" + " " + "N\n" + " ",
       "SAVED PAIRS"},
  };
  for (const Case& c : cases) {
    TestSystem t(c.keys + "0\n");
    ASSERT_TRUE(t.Run([](System& s) { MainMenu(s, Programs()); })) << c.name;
    std::vector<Rows> screens = PauseScreens(t);
    ASSERT_FALSE(screens.empty()) << c.name;
    EXPECT_EQ(screens.back()[0], c.title) << c.name;
    EXPECT_EQ(screens.back()[4].substr(0, 10), "          ") << c.name;  // the t table below
  }
}

}  // namespace
}  // namespace korvale
