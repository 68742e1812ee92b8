#include "procedures/repeated_scores.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;

constexpr std::string_view kRefusal = "FILE NOT USED: NOT THIS SHAPE.";

// Two measurements of three cases, a file of two of equal size from 2 to
// the capacity: TTESTR's shape, in a set that can hold more of them.
RepeatedShape TwoTimes() {
  return {.label = "TIME",
          .max_measures = 10,
          .max_cases = 250,
          .measures = 2,
          .cases = 3,
          .file = {.fewest_measures = AtLeast(2),
                   .most_measures = AtMost(2),
                   .fewest_cases = 2,
                   .refusal = std::string(kRefusal)}};
}

// A load of the file at `path` into the shape (a table is asked whether its
// first row names the columns). Refused: the name again,
// Enter alone goes back to the disk question, and neither ends the
// dialogue, which returns. Read: the keys end in its review, the set as
// the load left it.
struct LoadRun {
  bool returned;
  std::string transcript;
  bool paired;
};

LoadRun Load(const RepeatedShape& shape, const std::string& path,
             const std::string& first_row_answer = "") {
  TestSystem t("Y\n" + path + "\n" + first_row_answer + "\nX\n ");
  const bool returned = t.Run([&](System& sys) {
    const RepeatedScores data = ObtainRepeatedScores(sys, shape, [] { FAIL() << "typed"; });
    EXPECT_EQ(data.source, DataSource::kNeither);
  });
  return {returned, t.Transcript(), t.sys.samples.paired};
}

TEST(ObtainRepeatedScores, TypedScoresGoIntoAPairedSetOfTheShape) {
  TestSystem t("N\nN\n");
  bool entered = false;
  ASSERT_TRUE(t.Run([&](System& sys) {
    const RepeatedScores data = ObtainRepeatedScores(sys, TwoTimes(), [&] {
      entered = true;
      const SampleSet& set = sys.samples;
      EXPECT_TRUE(set.paired);
      EXPECT_EQ(set.label, "TIME");
      EXPECT_EQ(set.count, 2);
      EXPECT_EQ(set.sizes, (std::vector<Single>{3, 3}));
      EXPECT_EQ(set.scores, (CaseScores{{0, 0, 0}, {0, 0, 0}}));
      sys.samples.scores[1][2] = 7;
    });
    EXPECT_EQ(data.source, DataSource::kTyped);
    EXPECT_EQ(sys.samples.scores[1][2], 7);
  }));
  EXPECT_TRUE(entered);
  // The run has returned: the set went with it.
  EXPECT_FALSE(t.sys.samples.paired);
  EXPECT_TRUE(t.sys.samples.scores.empty());
}

// A file is refused with the shape's own line, or read; every loaded set is
// paired.
TEST(ObtainRepeatedScores, ALoadedFileMustFitTheShape) {
  RepeatedShape exactly_three = TwoTimes();
  exactly_three.file.fewest_cases = 3;
  exactly_three.file.most_cases = 3;
  RepeatedShape two_to_ten = TwoTimes();
  two_to_ten.file.fewest_measures = Above(1);
  two_to_ten.file.most_measures = Below(11);
  RepeatedShape at_least = TwoTimes();
  at_least.file.fewest_cases = 3;
  at_least.file.most_measures = Below(11);
  at_least.file.cases = FileShape::Cases::kAtLeast;
  struct Case {
    const char* name;
    RepeatedShape shape;
    std::vector<std::vector<Single>> file;
    bool refused;
  } cases[] = {
      {"two of three", TwoTimes(), {{1, 2, 3}, {4, 5, 6}}, false},
      {"one measurement", TwoTimes(), {{1, 2, 3}}, true},
      {"three measurements", TwoTimes(), {{1, 2}, {3, 4}, {5, 6}}, true},
      {"of unequal sizes", TwoTimes(), {{1, 2, 3}, {4, 5}}, true},
      {"one case each", TwoTimes(), {{1}, {2}}, true},
      {"more cases than the most", exactly_three, {{1, 2, 3, 4}, {5, 6, 7, 8}}, true},
      {"the cases exactly", exactly_three, {{1, 2, 3}, {4, 5, 6}}, false},
      {"three of two to ten", two_to_ten, {{1, 2}, {3, 4}, {5, 6}}, false},
      {"more and longer than the fewest", at_least, {{1, 2, 3, 4}, {5, 6, 7}, {8}}, false},
      {"one of the fewest too short", at_least, {{1, 2, 3}, {4, 5}}, true},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const LoadRun run =
        Load(c.shape, WriteSampleFile(folder, "R.DAT", "REPEATED", c.file));
    EXPECT_EQ(run.returned, c.refused) << c.name;
    EXPECT_EQ(CountOccurrences(run.transcript, std::string(kRefusal)), c.refused ? 1 : 0)
        << c.name;
    EXPECT_EQ(run.paired, !c.refused) << c.name;
  }
}

// A table's columns are the data whatever was typed: where the shape has a
// table's own judgement, a table goes by it and a file of the system's
// own by the file's.
TEST(ObtainRepeatedScores, ATableIsJudgedByTheTablesShape) {
  RepeatedShape shape = TwoTimes();
  shape.file.fewest_cases = 3;
  shape.file.most_cases = 3;
  shape.table = FileShape{.fewest_measures = AtLeast(2),
                          .most_measures = AtMost(2),
                          .fewest_cases = 2,
                          .refusal = "TABLE NOT USED."};
  ScratchFolder folder;
  const std::string four_cases = folder.File("R.CSV");
  WriteFile(four_cases, "1,5\n2,6\n3,7\n4,8\n");
  const std::string one_column = folder.File("ONE.CSV");
  WriteFile(one_column, "1\n2\n3\n");
  const LoadRun table = Load(shape, four_cases, "N\n");
  EXPECT_FALSE(table.returned);
  EXPECT_EQ(CountOccurrences(table.transcript, std::string(kRefusal)), 0);
  const LoadRun short_table = Load(shape, one_column, "N\n");
  EXPECT_TRUE(short_table.returned);
  EXPECT_EQ(CountOccurrences(short_table.transcript, "TABLE NOT USED."), 1);
  const LoadRun file =
      Load(shape, WriteSampleFile(folder, "R.DAT", "REPEATED", {{1, 2, 3, 4}, {5, 6, 7, 8}}));
  EXPECT_TRUE(file.returned);
  EXPECT_EQ(CountOccurrences(file.transcript, std::string(kRefusal)), 1);
}

// The set's own scores where they are exactly the cases asked for (a
// table's millions are not copied); a copy otherwise, as ReadCaseScores
// reads it, with 0 where a sample does not hold the case.
TEST(CaseScoresOf, ReadsTheSetInPlaceOnlyWhereItHoldsExactlyTheCases) {
  struct Case {
    const char* name;
    CaseScores held;
    size_t count, cases;
    bool in_place;
    CaseScores read;
  } cases[] = {
      {"exactly the cases", {{1, 2, 3}, {4, 5, 6}}, 2, 3, true, {{1, 2, 3}, {4, 5, 6}}},
      {"fewer cases asked", {{1, 2, 3}, {4, 5, 6}}, 2, 2, false, {{1, 2}, {4, 5}}},
      {"fewer samples asked", {{1, 2}, {4, 5}, {7, 8}}, 2, 2, false, {{1, 2}, {4, 5}}},
      {"a sample short", {{1, 2, 3}, {4, 5}}, 2, 3, false, {{1, 2, 3}, {4, 5, 0}}},
      {"a sample missing", {{1, 2}}, 2, 2, false, {{1, 2}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SampleSet set;
    set.scores = c.held;
    CaseScores cut;
    const CaseScores& read = CaseScoresOf(set, c.count, c.cases, cut);
    EXPECT_EQ(&read == &set.scores, c.in_place) << c.name;
    EXPECT_EQ(read, c.read) << c.name;
  }
}

}  // namespace
}  // namespace korvale
