// Whole runs of the three sample-table programs: banner, data dialogue,
// save offers, report and ending, as the user meets them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "procedures/anova1.h"
#include "procedures/meansd.h"
#include "procedures/ttesti.h"
#include "registry.h"
#include "shell/main_menu.h"
#include "testing/group_reports.h"
#include "testing/procedure_testing.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

const std::string kSaveQuestion = "DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?";
const std::string kDiskQuestion = "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ?";

/// Runs a test in a fresh folder of its own, so that the files the
/// dialogue writes and reads are the test's.
class InFreshFolder : public ::testing::Test {
 private:
  CurrentScratchFolder folder_{"korvale-group"};
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

/// The first key wait at a print pause.
size_t FirstPause(const TestSystem& t) {
  const auto& shots = t.keyboard.snapshots();
  for (size_t i = 0; i < shots.size(); ++i) {
    if (shots[i][23] == kPausePrompt) return i;
  }
  return shots.size();
}

// The typed entry of the two samples 1, 2, 3 and 4, 5, 6, up to the first
// save offer: any key at the banner, no disk file, 2 samples of equal size
// 3, the scores, no review.
const std::string kTypeTwoSamples = "\nN\n2\nY\n3\n1\n2\n3\n4\n5\n6\nN\n";

using GroupDialogue = InFreshFolder;

TEST_F(GroupDialogue, Anova1TypedDataDeclinedSaveIsOfferedAgainAfterTheSummary) {
  TestSystem t(kTypeTwoSamples + "N\n" + "  " + "N\n");
  ASSERT_TRUE(t.Run(RunAnova1));
  std::string all = t.Transcript();
  EXPECT_EQ(Count(all, kSaveQuestion), 2u);
  // The first offer comes before the report, the second after it.
  size_t first = all.find(kSaveQuestion), table = all.find("         GROUP     CASES");
  size_t summary = all.find("  ANOVA SUMMARY"), second = all.rfind(kSaveQuestion);
  EXPECT_LT(first, table);
  EXPECT_LT(summary, second);
  ExpectPage(t, FirstPause(t),
             {"", "         GROUP     CASES          MEAN       STD DEV     STD ERROR", "",
              "             1         3         2.000        1.0000       0.57735",
              "             2         3         5.000        1.0000       0.57735",
              "",
              "         TOTAL         6         3.500        1.8708       0.76376"});
  EXPECT_TRUE(t.sys.samples.scores.empty());  // released on the way out
  EXPECT_EQ(t.sys.samples.count, 0);
}

TEST_F(GroupDialogue, AcceptedSaveSuppressesTheSecondOffer) {
  TestSystem t(kTypeTwoSamples + "Y\nB:TWO.DAT\nTWO SAMPLES\n " + "  ");
  ASSERT_TRUE(t.Run(RunAnova1));
  EXPECT_EQ(Count(t.Transcript(), kSaveQuestion), 1u);
  EXPECT_EQ(ReadFile("TWO.DAT"),
            "TWO SAMPLES\r\n 2 \r\n 3 \r\n 3 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n");
}

TEST_F(GroupDialogue, LoadedFileAsksNoSaveUnlessTheReviewChangedIt) {
  WriteFile("TWO.DAT", "TWO SAMPLES\r\n 2 \r\n 3 \r\n 3 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n");
  const std::string load = "\nY\nB:TWO.DAT\n ";
  {
    TestSystem t(load + "N\n" + " ");
    ASSERT_TRUE(t.Run(RunMeansd));
    EXPECT_EQ(Count(t.Transcript(), kSaveQuestion), 0u);
  }
  {
    // Change case 3 of sample 1 from 3 to 9 in the review, then end it.
    TestSystem t(load + "Y\n6\n3\n9\n7\n" + "N\n" + " " + "N\n");
    ASSERT_TRUE(t.Run(RunMeansd));
    std::string all = t.Transcript();
    EXPECT_EQ(Count(all, kSaveQuestion), 2u);
    EXPECT_NE(all.find("             1         3         4.000        4.3589       2.51661"),
              std::string::npos);
  }
}

TEST_F(GroupDialogue, NeitherAnswerToTheDiskQuestionEndsTheRun) {
  // An empty file name at the load goes back to the disk question first.
  TestSystem t("\nY\n\nMAYBE\n ");
  ASSERT_TRUE(t.Run(RunTtesti));
  std::string all = t.Transcript();
  EXPECT_EQ(Count(all, kDiskQuestion), 2u);
  // The message stays until the space bar.
  const auto& at_wait = t.keyboard.snapshots().back();
  EXPECT_EQ(at_wait[23], kSpaceBar);
  EXPECT_NE(std::find(at_wait.begin(), at_wait.end(), "PLEASE ANSWER Y OR N"), at_wait.end());
  EXPECT_EQ(Count(all, kSaveQuestion), 0u);
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST_F(GroupDialogue, BannersAndTheLinesBeforeTheDiskQuestion) {
  struct Case {
    int entry;
    std::vector<std::string> banner;  // rows 10.. of the banner screen
    int question_row;
  } cases[] = {
      {11, {std::string(22, ' ') + "  ONE WAY ANALYSIS OF VARIANCE"}, 2},
      {7, {std::string(21, ' ') + "  MEANS AND STANDARD DEVIATIONS"}, 3},
      {16,
       {std::string(22, ' ') + "  T-TEST FOR INDEPENDENT MEANS",
        std::string(22, ' ') + "   (Variances Assumed Equal)"},
       4},
  };
  for (const Case& c : cases) {
    TestSystem t("\n");
    t.Run([&](System& sys) { RunProgram(sys, Programs(), c.entry); });
    ASSERT_GE(t.keyboard.snapshots().size(), 2u) << c.entry;
    for (size_t i = 0; i < c.banner.size(); ++i) {
      EXPECT_EQ(t.SnapshotRow(0, 11 + static_cast<int>(i)), c.banner[i]) << c.entry;
    }
    EXPECT_EQ(t.SnapshotRow(1, c.question_row), kDiskQuestion) << c.entry;
  }
}

TEST_F(GroupDialogue, SingleSampleEndsInTheMenusErrorReportAfterTheSaveOffer) {
  TestSystem t("\nN\n1\nY\n3\n1\n2\n3\nN\n" "N\n" " " " ");
  ASSERT_TRUE(t.Run([](System& sys) { RunProgram(sys, Programs(), 11); }));
  std::string all = t.Transcript();
  size_t offer = all.find(kSaveQuestion), total = all.find("         TOTAL         3");
  size_t error = all.find("\nError 11\n");
  ASSERT_NE(error, std::string::npos);
  EXPECT_LT(offer, total);
  EXPECT_LT(total, error);
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

TEST_F(GroupDialogue, MoreScoresThanTheStorageHoldsAreRefusedWhenAnnounced) {
  TestSystem t("\nN\n1\nY\n501\n");
  t.Run(RunMeansd);
  EXPECT_EQ(t.sys.samples.max_cases, 500);
  EXPECT_EQ(t.Transcript().find("ENTER DATA FOR"), std::string::npos);
}

}  // namespace
}  // namespace korvale
