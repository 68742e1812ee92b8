#include "samples/review_edit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "samples/sample_entry.h"
#include "shell/format.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

using Rows = std::vector<std::string>;

// A row built from texts placed at their columns, trailing blanks removed.
std::string At(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row;
  for (const auto& [col, text] : pieces) {
    if (row.size() < static_cast<size_t>(col - 1)) row.resize(col - 1, ' ');
    row.replace(col - 1, text.size(), text);
  }
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// A value row of the page: "CASE" in column 44, the case number after it,
// the score in free format from column 57.
std::string CaseRow(std::string left, int m, Single score) {
  return At({{1, std::move(left)}, {44, "CASE" + FormatFree(static_cast<Single>(m))},
             {57, FormatFree(score)}});
}

// Fills sample s (1-based) with the scores 1, 2, ..., n.
void FillSample(SampleSet& set, size_t s, int n) {
  if (set.sizes.size() < s) {
    set.sizes.resize(s, 0);
    set.scores.resize(s);
  }
  set.total_cases += n - set.sizes[s - 1];
  set.sizes[s - 1] = n;
  set.scores[s - 1].clear();
  for (int c = 1; c <= n; ++c) set.scores[s - 1].push_back(c);
  set.count = static_cast<Single>(set.sizes.size());
}

// The screen at each selection question: a display, or the question asked
// again after a message.
std::vector<Rows> SelectionsOf(const std::vector<Rows>& snapshots) {
  std::vector<Rows> shots;
  for (const Rows& shot : snapshots) {
    if (shot[21] == "SELECTION------?") shots.push_back(shot);
  }
  return shots;
}

// The first case number shown and how many values the page shows.
std::pair<std::string, int> PageOf(const Rows& shot) {
  int shown = 0;
  for (int r = 1; r <= 20; ++r) {
    if (shot[r].size() > 43 && shot[r].compare(43, 4, "CASE") == 0) ++shown;
  }
  std::string first = shown ? shot[1].substr(43, 8) : "";
  return {first.substr(0, first.find_last_not_of(' ') + 1), shown};
}

// Records the length of every brief pause and the row the message stands
// on at that moment (the message is wiped before any key wait).
class PauseLog : public PageWriter {
 public:
  using PageWriter::PageWriter;
  void Pause(int ms) override {
    PageWriter::Pause(ms);
    lengths.push_back(ms);
    messages.push_back(screen ? screen->RowText(screen->row() - 1) : "");
  }
  const Screen* screen = nullptr;
  std::vector<int> lengths;
  std::vector<std::string> messages;
};

// A system run from a script of keys, with the pauses recorded.
struct EditRun {
  explicit EditRun(std::string keys = {})
      : display(out), keyboard(std::move(keys)), sys(display, keyboard, files) {
    display.screen = &sys.con.screen();
  }
  /// Runs the offer; true when it returned before the keys ran out.
  bool Run() {
    try {
      OfferReviewEdit(sys);
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }
  std::string Transcript() const { return out.str() + ScreenPage(sys.con.screen()); }
  const std::vector<Rows>& snapshots() const { return keyboard.snapshots(); }

  std::ostringstream out;
  PauseLog display;
  ScriptKeyboard keyboard;
  HostFileSystem files;
  System sys;
};

std::vector<Rows> Selections(const EditRun& t) { return SelectionsOf(t.snapshots()); }

struct EditTest : ::testing::Test {
  // Runs the offer with "Y" and the given answers; true when it returned.
  bool Edit(const std::string& keys) {
    t.keyboard.Append("Y\n" + keys);
    return t.Run();
  }
  EditRun t;
  SampleSet& set = t.sys.samples;
};

TEST_F(EditTest, ScreenLayout) {
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  set.count = 1;
  set.sizes = {3};
  set.scores = {{1, 2.25f, -0.3f}};
  set.total_cases = 3;
  ASSERT_TRUE(Edit("7\n"));
  ASSERT_EQ(Selections(t).size(), 1u);
  const Rows shot = Selections(t)[0];
  const Rows expected = {
      At({{40, "SAMPLE 1"}, {57, "VALUE"}}),
      CaseRow("ENTER EDITING CODE", 1, 1),
      CaseRow("", 2, 2.25f),
      CaseRow("", 3, -0.3f),
      " 1. SHOW MORE OF SAMPLE", "",
      " 2. SHOW NEXT SAMPLE", "",
      " 3. SHOW OTHER SAMPLE", "",
      " 4. INSERT A VALUE", "",
      " 5. REMOVE A VALUE", "",
      " 6. CHANGE A VALUE", "",
      " 7. END EDITING",
      "", "", "", "",
      "SELECTION------?",
      "", "", ""};
  EXPECT_EQ(shot, expected);
  // The question before it, on a screen of its own.
  EXPECT_EQ(t.out.str().substr(0, t.out.str().find('\f')),
            "DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? Y\n");
}

TEST_F(EditTest, LabelsKeepValueInColumn57) {
  for (const char* label : {"SAMPLE", " SAMPLE ", "TREATMENT", "TIME", "VARIABLE"}) {
    EditRun run("Y\n7\n");
    SetUpSampleSet(run.sys, label, 20, 500);
    FillSample(run.sys.samples, 1, 1);
    ASSERT_TRUE(run.Run());
    const Rows shot = Selections(run).at(0);
    EXPECT_EQ(shot[0], At({{40, std::string(label) + FormatFree(1)}, {57, "VALUE"}}));
    EXPECT_EQ(shot[4], At({{1, " 1. SHOW MORE OF " + std::string(label)}}));
    EXPECT_EQ(shot[8], At({{1, " 3. SHOW OTHER " + std::string(label)}}));
  }
}

TEST_F(EditTest, PagesOf45ValuesStartAt1_21_41AndWrap) {
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  FillSample(set, 1, 45);
  ASSERT_TRUE(Edit("1\n1\n1\n7\n"));
  std::vector<std::pair<std::string, int>> pages;
  for (const Rows& shot : Selections(t)) pages.push_back(PageOf(shot));
  EXPECT_EQ(pages, (std::vector<std::pair<std::string, int>>{
                       {"CASE 1", 20}, {"CASE 21", 20}, {"CASE 41", 5}, {"CASE 1", 20}}));
  EXPECT_EQ(Selections(t)[2][5], CaseRow("", 45, 45));
}

TEST_F(EditTest, NoMoreForASampleOf20Values) {
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  FillSample(set, 1, 20);
  ASSERT_TRUE(Edit("1\n7\n"));
  EXPECT_EQ(t.display.messages, std::vector<std::string>{"NO MORE FOR THAT SAMPLE"});
  ASSERT_EQ(Selections(t).size(), 2u);
  EXPECT_EQ(PageOf(Selections(t)[1]), (std::pair<std::string, int>{"CASE 1", 20}));
}

TEST_F(EditTest, MessagesAndTheirPauses) {
  SetUpSampleSet(t.sys, "TIME", 2, 250);
  FillSample(set, 1, 20);
  ASSERT_TRUE(Edit("1\n9\n7\n"));
  EXPECT_EQ(t.display.messages,
            (std::vector<std::string>{"NO MORE FOR THAT TIME", "ERROR ... TRY AGAIN"}));
  ASSERT_EQ(t.display.lengths.size(), 2u);
  EXPECT_GT(t.display.lengths[0], t.display.lengths[1]);  // the note is read longer
  EXPECT_GE(t.display.lengths[1], 500);
  // Both wiped rows 22 and 23; the page stayed.
  const std::vector<Rows> shots = Selections(t);
  ASSERT_EQ(shots.size(), 3u);
  for (const Rows& shot : shots) {
    EXPECT_EQ(PageOf(shot), (std::pair<std::string, int>{"CASE 1", 20}));
    EXPECT_EQ(shot[22], "");
  }
}

TEST_F(EditTest, SelectionAnswersRefused) {
  // Each refused answer: the message, rows 22 and 23 wiped, asked again.
  for (const char* answer : {"0", "8", "7.6", "0.4", "ABC", "", "-1",
                             "123456789012345678901234567890"}) {
    EditRun run("Y\n" + std::string(answer) + "\n7\n");
    SetUpSampleSet(run.sys, "SAMPLE", 20, 500);
    FillSample(run.sys.samples, 1, 3);
    ASSERT_TRUE(run.Run()) << answer;
    EXPECT_EQ(run.display.messages, std::vector<std::string>{"ERROR ... TRY AGAIN"})
        << answer;
    const Rows again = Selections(run).at(1);
    EXPECT_EQ(again[22], "") << answer;
    EXPECT_EQ(again[23], "") << answer;
  }
  // Codes are rounded once they lie within 1 to 7: 6.6 ends, 6.5 (halves
  // to even) changes a value.
  EditRun ends("Y\n6.6\n");
  SetUpSampleSet(ends.sys, "SAMPLE", 20, 500);
  FillSample(ends.sys.samples, 1, 3);
  ASSERT_TRUE(ends.Run());
  EditRun changes("Y\n6.5\n2\n-4\n7\n");
  SetUpSampleSet(changes.sys, "SAMPLE", 20, 500);
  FillSample(changes.sys.samples, 1, 3);
  ASSERT_TRUE(changes.Run());
  EXPECT_EQ(changes.sys.samples.scores[0], (std::vector<Single>{1, -4, 3}));
  EXPECT_TRUE(changes.display.messages.empty());
}

TEST_F(EditTest, EmptyingASampleAndInsertingIntoIt) {
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  FillSample(set, 1, 2);
  FillSample(set, 2, 4);
  t.sys.on_disk_flag = true;
  // Remove both values; then 5 and 6 are errors; 4 with case 2 is refused,
  // case 1 inserts the value 8.
  ASSERT_TRUE(Edit("5\n1\n5\n1\n5\n6\n4\n2\n1\n8\n7\n"));
  const std::vector<Rows> shots = Selections(t);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[2][3], At({{40, "<EMPTY>"}}));
  EXPECT_EQ(PageOf(shots[2]).second, 0);
  // 5 and 6 on the empty sample, then the case number 2.
  EXPECT_EQ(t.display.messages, std::vector<std::string>(3, "ERROR ... TRY AGAIN"));
  EXPECT_EQ(PageOf(shots[5]), (std::pair<std::string, int>{"CASE 1", 1}));
  EXPECT_EQ(shots[5][1], CaseRow("ENTER EDITING CODE", 1, 8));
  EXPECT_EQ(shots[5][3], "");  // <EMPTY> gone
  EXPECT_EQ(set.sizes, (std::vector<Single>{1, 4}));
  EXPECT_EQ(set.scores[0], (std::vector<Single>{8}));
  EXPECT_EQ(set.total_cases, 5.0f);
  EXPECT_FALSE(t.sys.on_disk_flag);
  // The case number question and the new value, on rows 22 and 23.
  EXPECT_NE(t.Transcript().find("ENTER CASE NUMBER? 1\nENTER NEW VALUE? 8\n"),
            std::string::npos);
}

TEST_F(EditTest, RemovingTheOnlyValueOfThePageGoesBackToTheFirstPage) {
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  FillSample(set, 1, 21);
  // Page 2 holds case 21 only; case 5 lies before the page start.
  ASSERT_TRUE(Edit("1\n5\n5\n21\n6\n20\n-2\n7\n"));
  const std::vector<Rows> shots = Selections(t);
  EXPECT_EQ(PageOf(shots[1]), (std::pair<std::string, int>{"CASE 21", 1}));
  EXPECT_EQ(PageOf(shots[2]), (std::pair<std::string, int>{"CASE 1", 20}));
  EXPECT_EQ(set.sizes[0], 20.0f);
  EXPECT_EQ(set.scores[0].size(), 20u);
  EXPECT_EQ(set.scores[0][4], 5.0f);  // case 5 stayed
  EXPECT_EQ(set.scores[0][19], -2.0f);
  EXPECT_EQ(set.total_cases, 20.0f);
  EXPECT_EQ(t.display.lengths.size(), 1u);  // case 5 refused
}

TEST_F(EditTest, InsertingInTheMiddleShowsAll11Values) {
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  FillSample(set, 1, 10);
  ASSERT_TRUE(Edit("4\n4\n3.5\n7\n"));
  const Rows shot = Selections(t).at(1);
  EXPECT_EQ(PageOf(shot), (std::pair<std::string, int>{"CASE 1", 11}));
  EXPECT_EQ(shot[4], CaseRow(" 1. SHOW MORE OF SAMPLE", 4, 3.5f));
  EXPECT_EQ(shot[11], CaseRow("", 11, 10));
  EXPECT_EQ(set.scores[0], (std::vector<Single>{1, 2, 3, 3.5f, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(set.sizes[0], 11.0f);
}

TEST_F(EditTest, InsertingAfterAFullPageShowsTheNextPage) {
  // The page showed 20 values ending with the last one (K = 19): whatever
  // the case number, the next display starts 20 further on.
  struct Case {
    int size;
    std::string keys;  // after "Y"
    std::string first_shown;
    Single last_score;
  } cases[] = {
      {20, "4\n21\n99\n", "CASE 21", 99},
      {20, "4\n5\n99\n", "CASE 21", 20},
      {40, "1\n4\n30\n99\n", "CASE 41", 40},
      // Not full to the last value: the page stays.
      {21, "4\n22\n99\n", "CASE 1", 99},
  };
  for (const Case& c : cases) {
    EditRun run("Y\n" + c.keys + "7\n");
    SetUpSampleSet(run.sys, "SAMPLE", 20, 500);
    FillSample(run.sys.samples, 1, c.size);
    ASSERT_TRUE(run.Run()) << c.keys;
    EXPECT_EQ(PageOf(Selections(run).back()).first, c.first_shown) << c.keys;
    EXPECT_EQ(run.sys.samples.scores[0].back(), c.last_score) << c.keys;
    EXPECT_EQ(run.sys.samples.sizes[0], c.size + 1.0f) << c.keys;
  }
}

TEST_F(EditTest, InsertionIntoAFullSampleIsRefused) {
  SetUpSampleSet(t.sys, "SAMPLE", 2, 3);
  FillSample(set, 1, 3);
  ASSERT_TRUE(Edit("4\n7\n"));
  EXPECT_EQ(t.display.messages,
            std::vector<std::string>{"NO ROOM FOR MORE IN THAT SAMPLE"});
  EXPECT_EQ(set.sizes[0], 3.0f);
  ASSERT_EQ(Selections(t).size(), 2u);
  EXPECT_EQ(Selections(t)[1][22], "");  // the whole message wiped
}

TEST_F(EditTest, ALongCaseNumberIsWipedWhole) {
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  FillSample(set, 1, 3);
  ASSERT_TRUE(Edit("6\n123456789012345678901234567890\n2\n8\n7\n"));
  // Asked again, the new answer stands alone on a wiped row.
  int again = 0;
  for (const Rows& shot : t.snapshots()) {
    if (shot[21].starts_with("ENTER CASE NUMBER? 2")) {
      ++again;
      EXPECT_EQ(shot[21], "ENTER CASE NUMBER? 2");
    }
  }
  EXPECT_GE(again, 1);
  EXPECT_EQ(set.scores[0], (std::vector<Single>{1, 8, 3}));
}

TEST_F(EditTest, PairedSamplesEndOnlyWhenTheyHoldTheSameNumberOfScores) {
  // Removing, or inserting, in one sample of a paired set: code 7 is
  // refused with one line and the screen stays; once the other sample has
  // the same number of scores again, code 7 ends. An unpaired set ends at
  // once.
  struct Case {
    bool paired;
    std::string keys;
    std::vector<std::string> messages;
    std::vector<size_t> held;
  } cases[] = {
      {true, "5\n3\n7\n2\n5\n1\n7\n",
       {"EVERY TIME MUST HOLD THE SAME NUMBER OF CASES."}, {2, 2}},
      {true, "4\n4\n9\n7\n7\n2\n4\n4\n9\n7\n",
       {"EVERY TIME MUST HOLD THE SAME NUMBER OF CASES.",
        "EVERY TIME MUST HOLD THE SAME NUMBER OF CASES."}, {4, 4}},
      {false, "5\n3\n7\n", {}, {2, 3}},
  };
  for (const Case& c : cases) {
    EditRun run("Y\n" + c.keys);
    SetUpSampleSet(run.sys, "TIME", 2, 250);
    run.sys.samples.paired = c.paired;
    FillSample(run.sys.samples, 1, 3);
    FillSample(run.sys.samples, 2, 3);
    ASSERT_TRUE(run.Run()) << c.keys;
    EXPECT_TRUE(run.keyboard.exhausted()) << c.keys;
    EXPECT_EQ(run.display.messages, c.messages) << c.keys;
    EXPECT_EQ(run.sys.samples.scores[0].size(), c.held[0]) << c.keys;
    EXPECT_EQ(run.sys.samples.scores[1].size(), c.held[1]) << c.keys;
    for (const Rows& shot : Selections(run)) EXPECT_EQ(shot[22], "") << c.keys;
  }
}

TEST_F(EditTest, OtherAndNextSample) {
  SetUpSampleSet(t.sys, "TREATMENT", 10, 200);
  FillSample(set, 1, 1);
  FillSample(set, 2, 2);
  FillSample(set, 3, 3);
  // Code 3 refuses 0 and 4, takes 2; code 2 goes to 3, then wraps to 1.
  ASSERT_TRUE(Edit("3\n0\n4\n2\n2\n2\n7\n"));
  const std::vector<Rows> shots = Selections(t);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1][0], At({{40, "TREATMENT 2"}, {57, "VALUE"}}));
  EXPECT_EQ(shots[2][0], At({{40, "TREATMENT 3"}, {57, "VALUE"}}));
  EXPECT_EQ(shots[3][0], At({{40, "TREATMENT 1"}, {57, "VALUE"}}));
  EXPECT_EQ(t.display.messages, std::vector<std::string>(2, "ERROR ... TRY AGAIN"));
  // The sample question: rows 21 to 23 wiped, the text on row 21, the
  // answer from column 4 of row 22.
  const Rows* asked = nullptr;
  for (const Rows& shot : t.snapshots()) {
    if (shot[20] == "ENTER TREATMENT NUMBER") {
      asked = &shot;
      break;
    }
  }
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ((*asked)[21], "   ?");
  EXPECT_EQ((*asked)[22], "");
}

TEST_F(EditTest, ViewingKeepsTheMarkAndEveryEditClearsIt) {
  struct Case {
    std::string keys;
    bool on_disk;
  } cases[] = {{"1\n2\n3\n1\n7\n", true},
               {"6\n1\n5\n7\n", false},
               {"5\n1\n7\n", false},
               {"4\n1\n5\n7\n", false}};
  for (const Case& c : cases) {
    EditRun run("Y\n" + c.keys);
    SetUpSampleSet(run.sys, "SAMPLE", 20, 500);
    FillSample(run.sys.samples, 1, 2);
    run.sys.on_disk_flag = true;
    ASSERT_TRUE(run.Run()) << c.keys;
    EXPECT_EQ(run.sys.on_disk_flag, c.on_disk) << c.keys;
  }
}

TEST_F(EditTest, OfferAnswers) {
  // Neither: the question again below the message, on the same screen.
  TestSystem run("x\nn\n");
  SetUpSampleSet(run.sys, "SAMPLE", 20, 500);
  FillSample(run.sys.samples, 1, 2);
  ASSERT_TRUE(run.Run(OfferReviewEdit));
  EXPECT_EQ(run.out.str(), "");  // cleared once, before the first question
  EXPECT_EQ(run.Row(1), "DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? x");
  EXPECT_EQ(run.Row(2), "PLEASE ANSWER Y OR N");
  EXPECT_EQ(run.Row(3), "DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?  ? n");
  // Asked once: the answer is the caller's, even yes.
  TestSystem title("y\n");
  SetUpSampleSet(title.sys, "SAMPLE", 20, 500);
  ASSERT_TRUE(title.Run(AskViewOrEdit));
  EXPECT_EQ(title.sys.yes_no_answer, YesNo::kYes);
  EXPECT_EQ(title.Row(2), "");
}

TEST_F(EditTest, FractionalCountAndSizes) {
  // 2.5 samples: two stored. Sample 2 holds 1.9 cases: one value.
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  set.count = 2.5f;
  set.sizes = {2, 1.9f};
  set.scores = {{1, 2}, {5}};
  set.total_cases = 3.9f;
  // Code 3 with 2.5 selects sample 2 (halves to even); code 2 then wraps,
  // since 3.5 would select a sample that is not stored. Back on sample 2,
  // removing its value leaves 0.9 cases: no value, so 5 is an error.
  ASSERT_TRUE(Edit("3\n2.5\n2\n2\n5\n1\n5\n7\n"));
  const std::vector<Rows> shots = Selections(t);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[1][0], At({{40, "SAMPLE 2.5"}, {57, "VALUE"}}));
  EXPECT_EQ(PageOf(shots[1]).second, 1);
  EXPECT_EQ(shots[2][0], At({{40, "SAMPLE 1"}, {57, "VALUE"}}));
  EXPECT_EQ(shots[4][3], At({{40, "<EMPTY>"}}));
  EXPECT_EQ(set.sizes[1], 1.9f - 1);
  EXPECT_TRUE(set.scores[1].empty());
  EXPECT_EQ(t.display.messages, std::vector<std::string>{"ERROR ... TRY AGAIN"});
}

TEST_F(EditTest, InsertingIntoAFractionalSize) {
  // A fractional size holds the values of its whole part; an insertion can
  // always name the place after the last value held (one past it, or the
  // size plus 1), so the case number question always has a way out.
  struct Case {
    Single size;
    std::vector<Single> held;
    std::string case_number;
    std::vector<Single> scores;
  } cases[] = {
      {0.5f, {}, "1", {6}},  // shown as <EMPTY>
      {0.5f, {}, "1.5", {6}},
      {1.9f, {5}, "2", {5, 6}},
      {1.9f, {5}, "2.9", {5, 6}},
      {1.9f, {5}, "1", {6, 5}},
  };
  for (const Case& c : cases) {
    EditRun run("Y\n4\n" + c.case_number + "\n6\n7\n");
    SetUpSampleSet(run.sys, "SAMPLE", 20, 500);
    SampleSet& s = run.sys.samples;
    s.count = 1;
    s.sizes = {c.size};
    s.scores = {c.held};
    s.total_cases = c.size;
    EXPECT_TRUE(run.Run()) << c.size << " " << c.case_number;
    EXPECT_EQ(s.scores[0], c.scores) << c.size << " " << c.case_number;
    EXPECT_EQ(s.sizes[0], c.size + 1) << c.size << " " << c.case_number;
    EXPECT_EQ(s.total_cases, c.size + 1) << c.size << " " << c.case_number;
    EXPECT_TRUE(run.display.messages.empty()) << c.size << " " << c.case_number;
  }
}

TEST_F(EditTest, ASizeBelowZeroShowsAndNamesTheValuesInsertedIntoIt) {
  // DSCRPT keeps a typed size of -5 as it is: the sample holds no value.
  // A value inserted into it is shown, and can be named to remove it, so
  // the case number question keeps its way out.
  SetUpSampleSet(t.sys, "SAMPLE", 1, 250);
  set.count = 1;
  set.sizes = {-5};
  set.scores = {{}};
  set.total_cases = -5;
  ASSERT_TRUE(Edit("4\n1\n7\n5\n1\n7\n"));
  const std::vector<Rows> shots = Selections(t);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0][3], At({{40, "<EMPTY>"}}));
  EXPECT_EQ(Rows(shots[1].begin(), shots[1].begin() + 4),
            (Rows{At({{40, "SAMPLE 1"}, {57, "VALUE"}}), CaseRow("ENTER EDITING CODE", 1, 7),
                  "", ""}));
  EXPECT_EQ(shots[2][3], At({{40, "<EMPTY>"}}));
  EXPECT_TRUE(set.scores[0].empty());
  // The insertion made the size that of the values held, then one more.
  EXPECT_EQ(set.sizes[0], 0);
  EXPECT_EQ(set.total_cases, 0);
  EXPECT_TRUE(t.display.messages.empty());
}

}  // namespace
}  // namespace korvale
