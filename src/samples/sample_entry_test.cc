#include "samples/sample_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

// One written page: rows joined by line ends and closed by the form feed.
std::string Page(const std::vector<std::string>& rows) {
  std::string page;
  for (const std::string& row : rows) page += row + "\n";
  return page + "\f\n";
}

// The row of one score question: the case number in free format, blanks
// to column 15, the question mark and the typed answer.
std::string ScoreRow(int c, const std::string& typed) {
  std::string row = " " + std::to_string(c) + " ";
  row.resize(14, ' ');
  return row + "? " + typed;
}

TEST(SampleEntry, WholeDialogueSampleBySample) {
  // 21 is refused, then two samples: sizes 2 and 1.9 (one score asked).
  TestSystem t("21\n2\nN\n2\n1.9\n1\n2\n7,5\nN\n");
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  ASSERT_TRUE(t.Run(AskSampleCount));
  EXPECT_EQ(t.Transcript(),
            Page({"",
                  "HOW MANY SAMPLE ARE TO BE ENTERED?   ? 21",
                  "TOO MANY. 20 IS THE MOST YOU CAN HAVE.",
                  "",
                  "HOW MANY SAMPLE ARE TO BE ENTERED?   ? 2",
                  "",
                  "ARE YOUR SAMPLES OF EQUAL SIZE?       ? N",
                  "",
                  "HOW MANY CASES FOR SAMPLE  1?  ? 2",
                  "",
                  "HOW MANY CASES FOR SAMPLE  2?  ? 1.9"}) +
                Page({"ENTER DATA FOR SAMPLE 1  -- ONE VALUE OR SCORE ON A LINE.",
                      ScoreRow(1, "1"), ScoreRow(2, "2")}) +
                Page({"ENTER DATA FOR SAMPLE 2  -- ONE VALUE OR SCORE ON A LINE.",
                      ScoreRow(1, "7,5")}) +
                Page({"DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? N"}));
  const SampleSet& set = t.sys.samples;
  EXPECT_EQ(set.count, 2.0f);
  EXPECT_EQ(set.sizes, (std::vector<Single>{2.0f, 1.9f}));
  EXPECT_EQ(set.total_cases, 2.0f + 1.9f);
  ASSERT_EQ(set.scores.size(), 2u);
  EXPECT_EQ(set.scores[0], (std::vector<Single>{1, 2}));
  EXPECT_EQ(set.scores[1], (std::vector<Single>{7}));  // 7,5 reads as 7
}

TEST(SampleEntry, CountsAtTheLimit) {
  struct Case {
    std::string typed;
    Single stored;
    size_t samples_asked;
  } cases[] = {{"20", 20, 20}, {"20.5", 20.5f, 20}, {"1", 1, 1}};
  for (const Case& c : cases) {
    // Equal sizes of 2, every score 0 (empty lines).
    std::string keys = c.typed + "\nY\n2\n";
    for (size_t i = 0; i < 2 * c.samples_asked; ++i) keys += "\n";
    TestSystem t(keys + "N\n");
    SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
    ASSERT_TRUE(t.Run(AskSampleCount)) << c.typed;
    EXPECT_EQ(t.sys.samples.count, c.stored) << c.typed;
    EXPECT_EQ(t.sys.samples.scores.size(), c.samples_asked) << c.typed;
    EXPECT_EQ(t.sys.samples.total_cases, 2.0f * c.samples_asked) << c.typed;
    EXPECT_TRUE(t.keyboard.exhausted()) << c.typed;
  }
}

TEST(SampleEntry, CountsRefused) {
  struct Case {
    std::string typed;
    int max_samples;
    std::string message;
  } cases[] = {
      {"21", 20, "TOO MANY. 20 IS THE MOST YOU CAN HAVE."},
      {"1E9", 20, "TOO MANY. 20 IS THE MOST YOU CAN HAVE."},
      // A program that holds fewer samples refuses beyond its storage.
      {"11", 10, "TOO MANY. 10 IS THE MOST YOU CAN HAVE."},
      {"0", 20, "TOO FEW. 1 IS THE LEAST YOU CAN HAVE."},
      {"0.5", 20, "TOO FEW. 1 IS THE LEAST YOU CAN HAVE."},
      {"-3", 20, "TOO FEW. 1 IS THE LEAST YOU CAN HAVE."},
      {"ABC", 20, "TOO FEW. 1 IS THE LEAST YOU CAN HAVE."},
  };
  for (const Case& c : cases) {
    TestSystem t(c.typed + "\n");
    SetUpSampleSet(t.sys, "SAMPLE", c.max_samples, 100);
    EXPECT_FALSE(t.Run(AskHowManySamples)) << c.typed;  // asked again
    EXPECT_EQ(t.Row(3), c.message) << c.typed;
    EXPECT_EQ(t.Row(5), "HOW MANY SAMPLE ARE TO BE ENTERED?   ?") << c.typed;
  }
  // At the program's own limit the answer stands.
  TestSystem t("10.5\n");
  SetUpSampleSet(t.sys, "SAMPLE", 10, 100);
  ASSERT_TRUE(t.Run(AskHowManySamples));
  EXPECT_EQ(t.sys.samples.count, 10.5f);
}

TEST(SampleEntry, HowManySamplesStopsAfterTheCount) {
  TestSystem t("3\n");
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  ASSERT_TRUE(t.Run(AskHowManySamples));
  EXPECT_EQ(t.sys.samples.count, 3.0f);
  EXPECT_TRUE(t.sys.samples.sizes.empty());
  EXPECT_EQ(t.sys.con.screen().row(), 3);  // nothing asked after the count
}

TEST(SampleEntry, SizesRefusedSampleBySample) {
  struct Case {
    std::string typed;
    std::string message;
  } cases[] = {
      {"1", "MINIMUM SAMPLE SIZE IS 2."},
      {"0", "MINIMUM SAMPLE SIZE IS 2."},
      {"-5", "MINIMUM SAMPLE SIZE IS 2."},
      {"501", "TOO MANY CASES. 500 IS THE MOST YOU CAN HAVE."},
      // Far beyond any whole number: still a size that does not fit.
      {"1E38", "TOO MANY CASES. 500 IS THE MOST YOU CAN HAVE."},
  };
  for (const Case& c : cases) {
    // Two samples; the first size is refused and asked again for sample 1.
    TestSystem t("N\n" + c.typed + "\n");
    t.sys.samples.count = 2;
    EXPECT_FALSE(t.Run(AskSampleSizes)) << c.typed;
    EXPECT_EQ(t.Row(4), "HOW MANY CASES FOR SAMPLE  1?  ? " + c.typed);
    EXPECT_EQ(t.Row(5), c.message) << c.typed;
    EXPECT_EQ(t.Row(7), "HOW MANY CASES FOR SAMPLE  1?  ?") << c.typed;
  }
  // 500 is exactly the capacity and stands.
  TestSystem t("N\n500\n");
  t.sys.samples.count = 2;
  EXPECT_FALSE(t.Run(AskSampleSizes));
  EXPECT_EQ(t.Row(6), "HOW MANY CASES FOR SAMPLE  2?  ?");
}

TEST(SampleEntry, EqualSizes) {
  // 1.5 and 600 are refused by the dialogue, 1E39 (beyond single range)
  // by the input itself, in place; 3 stands for each of the 4 samples.
  std::string keys = "maybe\nY\n1.5\n600\n1E39\n3\n";
  for (int i = 0; i < 12; ++i) keys += std::to_string(i) + "\n";
  TestSystem t(keys + "N\n");
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  t.sys.samples.count = 4;
  ASSERT_TRUE(t.Run(AskSampleSizes));
  const std::string first = t.out.str().substr(0, t.out.str().find("\f"));
  EXPECT_EQ(first,
            "\n"
            "ARE YOUR SAMPLES OF EQUAL SIZE?       ? maybe\n"
            "PLEASE ANSWER Y OR N\n"
            "\n"
            "ARE YOUR SAMPLES OF EQUAL SIZE?       ? Y\n"
            "\n"
            "ENTER YOUR SAMPLE SIZE -              1.5\n"
            "MINIMUM SAMPLE SIZE IS 2.\n"
            "\n"
            "ENTER YOUR SAMPLE SIZE -              600\n"
            "TOO MANY CASES. 500 IS THE MOST YOU CAN HAVE.\n"
            "\n"
            "ENTER YOUR SAMPLE SIZE -              3\n");
  const SampleSet& set = t.sys.samples;
  EXPECT_EQ(set.sizes, (std::vector<Single>(4, 3.0f)));
  EXPECT_EQ(set.total_cases, 12.0f);
  EXPECT_EQ(set.scores[3], (std::vector<Single>{9, 10, 11}));
}

TEST(SampleEntry, LabelWithBlanksOnEachSide) {
  TestSystem t("1\nY\n2\n5\n6\nN\n");
  SetUpSampleSet(t.sys, " SAMPLE ", 20, 100);
  ASSERT_TRUE(t.Run(AskSampleCount));
  EXPECT_EQ(t.SnapshotRow(0, 2), "HOW MANY  SAMPLE  ARE TO BE ENTERED?   ?");
  EXPECT_NE(t.Transcript().find(
                "\f\nENTER DATA FOR  SAMPLE  1  -- ONE VALUE OR SCORE ON A LINE.\n"),
            std::string::npos);
  EXPECT_EQ(t.sys.samples.scores[0], (std::vector<Single>{5, 6}));
}

TEST(SampleEntry, EnterScoresSizesStorageFromCountAndSizes) {
  // A program that sets N and the size itself (one sample of 2.5 cases).
  TestSystem t("4\n5\nN\n");
  SetUpSampleSet(t.sys, "VARIABLE", 1, 250);
  t.sys.samples.count = 1;
  t.sys.samples.sizes = {2.5f};
  ASSERT_TRUE(t.Run(EnterScores));
  EXPECT_EQ(t.sys.samples.scores, (std::vector<std::vector<Single>>{{4, 5}}));
}

TEST(SampleEntry, AskChangeValues) {
  TestSystem t("x\nn\n");
  YesNo first{};
  YesNo second{};
  ASSERT_TRUE(t.Run([&](System& s) {
    first = AskChangeValues(s);
    second = AskChangeValues(s);
  }));
  EXPECT_EQ(first, YesNo::kNeither);
  EXPECT_EQ(second, YesNo::kNo);
  EXPECT_EQ(t.sys.yes_no_answer, YesNo::kNo);
  EXPECT_EQ(t.Row(2), "DO YOU WISH TO CHANGE ANY VALUES?  ? x");
  EXPECT_EQ(t.Row(3), "PLEASE ANSWER Y OR N");
  EXPECT_EQ(t.Row(5), "DO YOU WISH TO CHANGE ANY VALUES?  ? n");
}

}  // namespace
}  // namespace korvale
