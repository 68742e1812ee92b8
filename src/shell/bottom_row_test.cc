// Row 25 stays blank at every key wait of every test: no program writes it,
// which is what lets a terminal of 24 rows show the whole screen (rows 1 to
// 24). The scripted keyboard notes the first key wait that finds text there;
// each test ends with the check of that note.

#include <gtest/gtest.h>

#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

class Row25Check : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ForgetTextFoundOnRow25(); }
  // Called before the result printer hears of the test's end, so a failure
  // added here is printed with the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::string text = TextFoundOnRow25();
    if (!text.empty()) {
      ADD_FAILURE() << "row 25 held text at a key wait (no program may write it): \"" << text
                    << "\"";
    }
    ForgetTextFoundOnRow25();
  }
};

const bool kRow25Checked = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Row25Check);
  return true;
}();

TEST(Row25, AKeyWaitWithTextThereIsNotedUnlessTheTestAllowsIt) {
  ASSERT_TRUE(kRow25Checked);
  {
    TestSystem t(" ");
    t.sys.con.Locate(25, 1);
    t.sys.con.PrintText("BOTTOM");
    t.Run([](System& s) { s.con.WaitKey(); });
  }
  EXPECT_EQ(TextFoundOnRow25(), "BOTTOM");
  ForgetTextFoundOnRow25();  // this test's own text is no fault

  TestSystem allowed(" ");
  allowed.keyboard.AllowTextOnRow25();
  allowed.sys.con.Locate(25, 1);
  allowed.sys.con.PrintText("BOTTOM");
  allowed.Run([](System& s) { s.con.WaitKey(); });
  EXPECT_EQ(TextFoundOnRow25(), "");
}

}  // namespace
}  // namespace korvale
