#include "samples/sample_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "samples/review_edit.h"
#include "samples/sample_entry.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"
#include "testing/unprivileged.h"

namespace korvale {
namespace {

using namespace test_support;

// Every test runs in a fresh folder of its own, left again at the end.
class SampleFileTest : public ::testing::Test {
 protected:
  // The names in the test's folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir_.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  CurrentScratchFolder folder_{"korvale-samples"};
  const std::string dir_ = folder_.path().string();
};

// The set of the file format's example: (1, 2, 3.5) and (4, 5).
void FillExample(SampleSet& set) {
  set.count = 2;
  set.sizes = {3, 2};
  set.scores = {{1, 2, 3.5f}, {4, 5}};
  set.total_cases = 5;
}

const char kExampleFile[] =
    "READING TEST\r\n 2 \r\n 3 \r\n 2 \r\n 1 \r\n 2 \r\n 3.5 \r\n 4 \r\n 5 \r\n";

std::string Blanks(int n) { return std::string(n, ' '); }

TEST_F(SampleFileTest, SaveWritesTheFormatAndShowsWhereItWent) {
  TestSystem t("B:READ.DAT\nREADING TEST\n ");
  FillExample(t.sys.samples);
  ASSERT_TRUE(t.Run([](System& s) { EXPECT_TRUE(SaveSampleFile(s)); }));
  EXPECT_EQ(ReadFile("READ.DAT"), kExampleFile);
  EXPECT_EQ(Files(), std::vector<std::string>{"READ.DAT"});  // no temporary left
  EXPECT_TRUE(t.sys.on_disk_flag);
  EXPECT_EQ(t.sys.data_title, "READING TEST");
  const auto& pause = t.keyboard.snapshots().back();
  const std::vector<std::string> expected = {
      "ENTER DRIVE (A: OR B:) FILENAME AND EXTENSION",
      "  (UP TO 8 LETTERS    DECIMAL    3 LETTERS)",
      "  EXAMPLE    B:ABCDEFGH.DAT",
      "? B:READ.DAT",
      "ENTER A ONE LINE DESCRIPTION OR TITLE FOR YOUR DATA",
      "? READING TEST",
      "",
      "YOUR DATA HAS BEEN SAVED AS FILE =" + Blanks(8) + "B:READ.DAT",
      Blanks(15) + "5" + Blanks(13) + "DATA POINTS",
  };
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(pause[r], expected[r]) << r;
  EXPECT_EQ(pause[23], kPausePrompt);
  EXPECT_EQ(t.Row(1), "");  // the pause cleared the screen
}

TEST_F(SampleFileTest, LoadReadsTheSetAndShowsTheTotals) {
  WriteFile("READ.DAT", kExampleFile);
  TestSystem t("b:read.dat\n ");
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  ASSERT_TRUE(t.Run([](System& s) { EXPECT_TRUE(LoadSampleSet(s)); }));
  const auto& wait = t.keyboard.snapshots().back();
  EXPECT_EQ(wait[0], "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME");
  EXPECT_EQ(wait[1], "? b:read.dat");
  EXPECT_EQ(wait[2], "READING TEST");
  EXPECT_EQ(wait[3], "INPUT COMPLETED" + Blanks(14) + "2  SAMPLES" + Blanks(3) +
                         "TOTAL N =  5");
  EXPECT_EQ(wait[23], Blanks(22) + " <<<PRESS SPACE-BAR TO CONTINUE>>>");
  EXPECT_EQ(t.Row(1), "");
  SampleSet expected;
  FillExample(expected);
  const SampleSet& set = t.sys.samples;
  EXPECT_EQ(set.count, expected.count);
  EXPECT_EQ(set.sizes, expected.sizes);
  EXPECT_EQ(set.scores, expected.scores);
  EXPECT_EQ(set.total_cases, expected.total_cases);
  EXPECT_EQ(set.label, "SAMPLE");
  EXPECT_EQ(t.sys.data_title, "READING TEST");
  EXPECT_TRUE(t.sys.on_disk_flag);
}

TEST_F(SampleFileTest, RoundTripKeepsEveryValueAndAQuotedTitle) {
  TestSystem t("X.DAT\n\"SMITH, JOHN: TEST 2\"\n X.DAT\n ");
  SampleSet& set = t.sys.samples;
  set.count = 2.5f;  // two samples stored, the count kept as typed
  set.sizes = {3, 1.9f};
  set.scores = {{12.3f, -0.3f, 0.05f}, {1e20f}};
  set.total_cases = 4.9f;
  const SampleSet saved = set;
  ASSERT_TRUE(t.Run([](System& s) {
    SaveSampleFile(s);
    s.samples = SampleSet{};
    s.data_title.clear();
    s.on_disk_flag = false;
    LoadSampleSet(s);
  }));
  EXPECT_EQ(ReadFile("X.DAT"),
            "SMITH, JOHN: TEST 2\r\n 2.5 \r\n 3 \r\n 1.899999976158142 \r\n"
            " 12.30000019073486 \r\n-.300000011920929 \r\n"
            " 5.000000074505806E-002 \r\n 1.000000020040877E+020 \r\n");
  EXPECT_EQ(set.count, saved.count);
  EXPECT_EQ(set.sizes, saved.sizes);
  EXPECT_EQ(set.scores, saved.scores);
  EXPECT_EQ(set.total_cases, saved.total_cases);
  EXPECT_EQ(t.sys.data_title, "SMITH, JOHN: TEST 2");
  EXPECT_TRUE(t.sys.on_disk_flag);
}

// A title is 255 characters, however many bytes they take: the longest
// title a user can type loads back whole, and a longer one keeps its first
// 255 characters, none cut in two.
TEST_F(SampleFileTest, ATitleOfUtf8TextKeepsItsCharactersAcrossASave) {
  std::string longest;
  for (int i = 0; i < 255; ++i) longest += "\xC3\xA9";  // é
  TestSystem t("X.DAT\n" + longest + "\n X.DAT\n ");
  FillExample(t.sys.samples);
  ASSERT_TRUE(t.Run([](System& s) {
    SaveSampleFile(s);
    s.data_title.clear();
    LoadSampleSet(s);
  }));
  EXPECT_EQ(t.sys.data_title, longest);

  WriteFile("LONG.DAT", "A" + longest + "\xE2\x82\xAC\r\n 1 \r\n 1 \r\n 5 \r\n");
  TestSystem u("LONG.DAT\n ");
  SetUpSampleSet(u.sys, "SAMPLE", 2, 3);
  ASSERT_TRUE(u.Run([](System& s) { LoadSampleSet(s); }));
  EXPECT_EQ(u.sys.data_title, "A" + longest.substr(0, 2 * 254));
}

TEST_F(SampleFileTest, FilesThatLoad) {
  struct Case {
    const char* what;
    std::string text;
    Single count;
    std::vector<std::vector<Single>> scores;
  } cases[] = {
      // The counts say how many scores follow; further lines are not read.
      {"extra lines", "T\r\n 2 \r\n 3 \r\n 2 \r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nJUNK\r\n",
       2, {{1, 2, 3}, {4, 5}}},
      {"free format, LF and Ctrl-Z", "T\n2 1,1\n-.300000011920929 ,7\x1aJUNK", 2,
       {{-0.3f}, {7}}},
      {"an empty sample", "T\r\n 1 \r\n 0 \r\n", 1, {{}}},
      {"capacity exactly", "T\r\n 1 \r\n 3 \r\n1\r\n2\r\n3\r\n", 1, {{1, 2, 3}}},
      {"CR line ends", "T\r 2 \r 1 \r 1 \r 5 \r 7 \r", 2, {{5}, {7}}},
      {"LF CR line ends", "T\n\r 2 \n\r 1 \n\r 1 \n\r 5 \n\r 7 \n\r", 2, {{5}, {7}}},
  };
  for (const Case& c : cases) {
    WriteFile("F.DAT", c.text);
    TestSystem t("F.DAT\n ");
    SetUpSampleSet(t.sys, "SAMPLE", 2, 3);
    ASSERT_TRUE(t.Run([](System& s) { LoadSampleSet(s); })) << c.what;
    EXPECT_EQ(t.sys.samples.count, c.count) << c.what;
    EXPECT_EQ(t.sys.samples.scores, c.scores) << c.what;
    EXPECT_TRUE(t.sys.on_disk_flag) << c.what;
  }
}

TEST_F(SampleFileTest, FilesRefusedWithTheirNameAndTheQuestionAgain) {
  struct Case {
    const char* what;
    const char* text;  // null: no such file
    std::vector<std::string> message;
  } cases[] = {
      {"missing", nullptr, {"THE FILE F.DAT CANNOT BE FOUND OR OPENED."}},
      {"short", "T\r\n 2 \r\n 3 \r\n 2 \r\n 1 \r\n 2 \r\n",
       {"THE FILE F.DAT ENDS BEFORE ALL ITS NUMBERS ARE READ."}},
      {"empty", "", {"THE FILE F.DAT ENDS BEFORE ALL ITS NUMBERS ARE READ."}},
      {"text", "MANUAL\r\nCHAPTER ONE\r\n", {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      {"no samples", "T\r\n 0 \r\n", {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      {"negative size", "T\r\n 1 \r\n-2 \r\n", {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      {"word for a score", "T\r\n 1 \r\n 2 \r\n 1 \r\nTWO\r\n",
       {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      {"too many samples", "T\r\n 3 \r\n",
       {"THE FILE F.DAT HOLDS 3 SAMPLES.", "2 IS THE MOST YOU CAN HAVE."}},
      {"too many cases", "T\r\n 2 \r\n 1 \r\n 4 \r\n",
       {"THE FILE F.DAT HOLDS 4 CASES IN ONE SAMPLE.", "3 IS THE MOST YOU CAN HAVE."}},
      // Counts far beyond any storage are refused in the same words, before
      // any storage is made; a number beyond single range (kept, it would be
      // the largest single, which the file does not hold) is refused as such.
      {"huge count", "T\r\n 1E30 \r\n",
       {"THE FILE F.DAT HOLDS 1.000000015047466E+030 SAMPLES.",
        "2 IS THE MOST YOU CAN HAVE."}},
      {"count beyond single range", "T\r\n 1E39 \r\n",
       {"THE FILE F.DAT HOLDS A NUMBER TOO LARGE TO KEEP."}},
      {"score beyond single range", "T\r\n 1 \r\n 2 \r\n 1E39 \r\n 5 \r\n",
       {"THE FILE F.DAT HOLDS A NUMBER TOO LARGE TO KEEP."}},
      {"a negative score beyond single range", "T\r\n 1 \r\n 2 \r\n 1 \r\n-1E39\r\n",
       {"THE FILE F.DAT HOLDS A NUMBER TOO LARGE TO KEEP."}},
      {"huge size", "T\r\n 1 \r\n 1E30 \r\n",
       {"THE FILE F.DAT HOLDS 1.000000015047466E+030 CASES IN ONE SAMPLE.",
        "3 IS THE MOST YOU CAN HAVE."}},
      {"NaN for a score", "T\r\n 1 \r\n 1 \r\nNAN\r\n",
       {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      // A field is a number only whole, the last one as any other.
      {"junk after the last score", "T\r\n 1 \r\n 2 \r\n 1 \r\n12ABC\r\n",
       {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      {"a hexadecimal last score", "T\r\n 1 \r\n 1 \r\n0x10",
       {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      {"junk after an earlier score", "T\r\n 1 \r\n 2 \r\n12ABC\r\n 1 \r\n",
       {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
      {"junk after the count", "T\r\n 1-\r\n 1 \r\n 1 \r\n",
       {"THE FILE F.DAT IS NOT A SAMPLE DATA FILE."}},
  };
  for (const Case& c : cases) {
    std::remove("F.DAT");
    if (c.text) WriteFile("F.DAT", c.text);
    // A wrong file, then an empty name: the way back to the caller.
    TestSystem t("F.DAT\n\n");
    SetUpSampleSet(t.sys, "SAMPLE", 2, 3);
    FillExample(t.sys.samples);
    t.sys.samples.scores[0][0] = 99;
    t.sys.data_title = "IN MEMORY";
    t.sys.on_disk_flag = true;
    bool loaded = true;
    ASSERT_TRUE(t.Run([&](System& s) { loaded = LoadSampleSet(s); })) << c.what;
    EXPECT_FALSE(loaded);
    std::string screen = t.Transcript();
    std::string expected;
    for (const std::string& line : c.message) expected += line + "\n";
    expected +=
        "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.\n"
        "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME\n"
        "?\n";
    EXPECT_NE(screen.find("? F.DAT\n"), std::string::npos) << c.what;
    EXPECT_NE(screen.find(expected), std::string::npos) << c.what << "\n" << screen;
    // The set in memory is as it was; only the mark says nothing is loaded.
    EXPECT_EQ(t.sys.samples.scores[0][0], 99.0f) << c.what;
    EXPECT_EQ(t.sys.samples.sizes, (std::vector<Single>{3, 2})) << c.what;
    EXPECT_EQ(t.sys.samples.total_cases, 5.0f) << c.what;
    EXPECT_EQ(t.sys.data_title, "IN MEMORY") << c.what;
    EXPECT_FALSE(t.sys.on_disk_flag) << c.what;
  }
}

TEST_F(SampleFileTest, NamesThatAreNotPlainFilesAreRefused) {
  // A folder, and a pipe, which would keep the load waiting for a writer.
  ASSERT_EQ(::mkdir("D.DAT", 0700), 0);
  ASSERT_EQ(::mkfifo("P.DAT", 0600), 0);
  for (const std::string name : {"D.DAT", "B:P.DAT"}) {
    TestSystem t(name + "\n\n");
    SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
    ASSERT_TRUE(t.Run([](System& s) { LoadSampleSet(s); })) << name;
    EXPECT_NE(t.Transcript().find("? " + name + "\nTHE FILE " + name +
                                  " CANNOT BE FOUND OR OPENED.\n"
                                  "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.\n"),
              std::string::npos)
        << t.Transcript();
    EXPECT_FALSE(t.sys.on_disk_flag) << name;
  }
}

TEST_F(SampleFileTest, ReplacesAnExistingFileOfTheSameNameInAnyLetterCase) {
  WriteFile("READ.DAT", "OLD TITLE\r\n 1 \r\n 1 \r\n 9 \r\n");
  TestSystem t("a:read.dat\nREADING TEST\n ");
  FillExample(t.sys.samples);
  ASSERT_TRUE(t.Run([](System& s) { SaveSampleFile(s); }));
  EXPECT_EQ(Files(), std::vector<std::string>{"READ.DAT"});
  EXPECT_EQ(ReadFile("READ.DAT"), kExampleFile);
}

TEST_F(SampleFileTest, FailedSaveKeepsTheOldFileAndAsksAgain) {
  const std::string old_text = "OLD TITLE\r\n 1 \r\n 1 \r\n 9 \r\n";
  WriteFile("READ.DAT", old_text);
  // The disk fills up in the middle of the scores.
  TestSystem t("READ.DAT\nREADING TEST\n");
  FillExample(t.sys.samples);
  t.disk.full_after_bytes = 30;
  EXPECT_FALSE(t.Run([](System& s) { SaveSampleFile(s); }));
  EXPECT_EQ(ReadFile("READ.DAT"), old_text);
  EXPECT_EQ(Files(), std::vector<std::string>{"READ.DAT"});
  EXPECT_FALSE(t.sys.on_disk_flag);
  EXPECT_NE(t.Transcript().find(
                "? READING TEST\n"
                "THE FILE READ.DAT COULD NOT BE WRITTEN: THE DISK IS FULL.\n"
                "ANY EARLIER FILE OF THAT NAME IS KEPT AS IT WAS.\n"
                "TYPE ANOTHER NAME, OR PRESS ENTER ALONE NOT TO SAVE.\n"
                "ENTER DRIVE (A: OR B:) FILENAME AND EXTENSION\n"),
            std::string::npos)
      << t.Transcript();
  // With room on the disk again the same dialogue saves; an empty name
  // gives up instead.
  t.disk.full_after_bytes.reset();
  t.keyboard.Append("READ.DAT\nREADING TEST\n ");
  ASSERT_TRUE(t.Run([](System& s) { SaveSampleFile(s); }));
  EXPECT_EQ(ReadFile("READ.DAT"), kExampleFile);
  EXPECT_TRUE(t.sys.on_disk_flag);
}

TEST_F(SampleFileTest, EmptyNameGivesUpSaving) {
  TestSystem t(" \n");
  FillExample(t.sys.samples);
  bool saved = true;
  ASSERT_TRUE(t.Run([&](System& s) { saved = SaveSampleFile(s); }));
  EXPECT_FALSE(saved);
  EXPECT_EQ(t.Row(5), "YOUR DATA HAS NOT BEEN SAVED.");
  EXPECT_FALSE(t.sys.on_disk_flag);
  EXPECT_TRUE(Files().empty());
}

// A program with a file of its own is handed the body after the title
// line, and the title: what it keeps is its own to say, so neither dialogue
// touches DataTitle or the mark, and a file its reader refuses is asked
// again like any other.
TEST_F(SampleFileTest, BodiesAndTitlesGoToTheCaller) {
  TestSystem t("G.DAT\nGROUPED\nG.DAT\nG.DAT\n\n");
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  t.sys.data_title = "EARLIER";
  ASSERT_TRUE(t.Run([](System& s) {
    std::optional<NamedFile> saved = SaveSampleBody(s, [](SampleFileSink& sink) {
      sink.file.WriteLine(" 10 ");
      sink.file.WriteLine(" 2 ");
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, "GROUPED");
    EXPECT_EQ(saved->typed_name, "G.DAT");
    std::vector<Single> numbers;
    std::optional<NamedFile> loaded =
        LoadSampleBody(s, TableCapacity{}, [&numbers](SampleFileBody& body) {
          numbers = {body.file->ReadNumber(), body.file->ReadNumber()};
          return std::string();
        });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->title, "GROUPED");
    EXPECT_EQ(numbers, (std::vector<Single>{10, 2}));
    EXPECT_EQ(s.con.screen().RowText(s.con.screen().row() - 1), "GROUPED");  // shown
    const auto refuse = [](SampleFileBody&) { return std::string("FILE NOT USED: NOT MINE."); };
    EXPECT_FALSE(LoadSampleBody(s, TableCapacity{}, refuse));
  }));
  EXPECT_EQ(ReadFile("G.DAT"), "GROUPED\r\n 10 \r\n 2 \r\n");
  const int row = t.sys.con.screen().row();
  EXPECT_EQ(t.Row(row - 5), "GROUPED");
  EXPECT_EQ(t.Row(row - 4), "FILE NOT USED: NOT MINE.");
  EXPECT_EQ(t.Row(row - 3), "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.");
  EXPECT_EQ(t.sys.data_title, "EARLIER");
  EXPECT_FALSE(t.sys.on_disk_flag);
  EXPECT_TRUE(t.sys.samples.sizes.empty());  // the set is not touched
}

TEST_F(SampleFileTest, SaveOfferSkippedAfterALoadAndMadeAfterAnEdit) {
  WriteFile("READ.DAT", kExampleFile);
  // Load, view only: no offer. Then change a value: the offer is made.
  TestSystem t("READ.DAT\n Y\n2\n7\nY\n6\n1\n8\n7\nN\n");
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  std::vector<bool> asked;
  ASSERT_TRUE(t.Run([&](System& s) {
    LoadSampleSet(s);
    for (int i = 0; i < 2; ++i) {
      OfferReviewEdit(s);
      s.yes_no_answer = YesNo::kNeither;  // the question ends only on yes or no
      OfferSave(s);
      asked.push_back(s.yes_no_answer != YesNo::kNeither);
    }
  }));
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(t.sys.samples.scores[0][0], 8.0f);
  EXPECT_EQ(ReadFile("READ.DAT"), kExampleFile);
}

// The offers hand their answer back, so that a caller with data of its own
// (INTRVL) saves and asks again from what it is told: none when nothing was
// asked.
TEST_F(SampleFileTest, OffersReturnTheirAnswer) {
  TestSystem on_disk;
  on_disk.sys.on_disk_flag = true;
  std::optional<YesNo> skipped = YesNo::kYes;
  ASSERT_TRUE(on_disk.Run([&](System& s) { skipped = OfferSave(s); }));
  EXPECT_EQ(skipped, std::nullopt);
  TestSystem typed("?\nno\n");
  std::optional<YesNo> offered;
  ASSERT_TRUE(typed.Run([&](System& s) { offered = OfferSave(s); }));
  EXPECT_EQ(offered, YesNo::kNo);
  TestSystem title("maybe\nyes\n");
  std::vector<YesNo> answers;
  ASSERT_TRUE(title.Run([&](System& s) {
    answers.push_back(AskSaveQuestion(s));
    answers.push_back(AskViewOrEdit(s));
  }));
  EXPECT_EQ(answers, (std::vector<YesNo>{YesNo::kNeither, YesNo::kYes}));
}

TEST_F(SampleFileTest, SaveOfferAndQuestions) {
  // Loaded or saved data: the offer asks nothing.
  {
    TestSystem t;
    t.sys.on_disk_flag = true;
    ASSERT_TRUE(t.Run(OfferSave));
    EXPECT_EQ(t.sys.con.screen().row(), 2);
    EXPECT_EQ(t.Row(1), "");
  }
  // Otherwise the question, asked again after a neither answer.
  {
    TestSystem t("?\nno\n");
    ASSERT_TRUE(t.Run(OfferSave));
    EXPECT_EQ(t.Row(2), "DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?  ? ?");
    EXPECT_EQ(t.Row(3), "PLEASE ANSWER Y OR N");
    EXPECT_EQ(t.Row(4), "DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?  ? no");
    EXPECT_EQ(t.sys.yes_no_answer, YesNo::kNo);
    EXPECT_TRUE(Files().empty());
  }
  // Asked once, the answer is left for the caller.
  {
    TestSystem t("maybe\n");
    ASSERT_TRUE(t.Run(AskSaveQuestion));
    EXPECT_EQ(t.sys.yes_no_answer, YesNo::kNeither);
  }
  {
    TestSystem t("Yes\nn\n");
    YesNo answers[2] = {};
    ASSERT_TRUE(t.Run([&](System& s) {
      answers[0] = AskDataOnDisk(s);
      answers[1] = AskDataOnDisk(s);
    }));
    EXPECT_EQ(answers[0], YesNo::kYes);
    EXPECT_EQ(answers[1], YesNo::kNo);
    EXPECT_EQ(t.Row(2), "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? Yes");
    EXPECT_EQ(t.Row(4), "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? n");
  }
}


// A title is kept to the longest answer (255 characters) and the rest of
// its line read past: a title line of 10 MB loads like any other.
TEST_F(SampleFileTest, AHugeTitleIsCutToTheLongestAnswer) {
  std::string title;
  while (title.size() < 10 * 1000 * 1000) title += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  WriteFile("F.DAT", title + "\r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n");
  TestSystem t("F.DAT\n ");
  SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
  ASSERT_TRUE(t.Run([](System& s) { LoadSampleSet(s); }));
  EXPECT_EQ(t.sys.data_title, title.substr(0, 255));
  EXPECT_EQ(t.sys.samples.scores, (std::vector<std::vector<Single>>{{3, 4}}));
  const auto& wait = t.keyboard.snapshots().back();
  EXPECT_EQ(wait[2], title.substr(0, 80));
  EXPECT_EQ(wait[5], title.substr(240, 15));
  EXPECT_EQ(wait[6].substr(0, 15), "INPUT COMPLETED");
}

// What a save may replace: a plain file keeps its mode, a link is written
// through and stays a link; a pipe, a device node, a folder, and (as an
// ordinary user) a write-protected file are refused before the title is
// asked, with the old one kept and the name asked again.
TEST_F(SampleFileTest, SaveTargets) {
  const std::string old_text = "OLD TITLE\r\n 1 \r\n 1 \r\n 9 \r\n";
  const std::string refused =
      " CANNOT BE WRITTEN: THE FILE OR ITS FOLDER IS PROTECTED.\n"
      "ANY EARLIER FILE OF THAT NAME IS KEPT AS IT WAS.\n"
      "TYPE ANOTHER NAME, OR PRESS ENTER ALONE NOT TO SAVE.\n";
  // The dialogue on `name` (the title and the pause, or after a refusal an
  // empty name, the way out): whether it saved, and whether the screen said
  // the name was refused.
  auto save = [&](const std::string& name, bool* said_refused) {
    TestSystem t(name + (*said_refused ? "\n\n" : "\nREADING TEST\n "));
    FillExample(t.sys.samples);
    t.Run([](System& s) { SaveSampleFile(s); });
    *said_refused = t.Transcript().find("THE FILE " + name + refused) != std::string::npos;
    return t.sys.on_disk_flag;
  };
  bool said = false;
  WriteFile("MINE.DAT", old_text);
  ASSERT_EQ(::chmod("MINE.DAT", 0600), 0);
  EXPECT_TRUE(save("MINE.DAT", &said));
  EXPECT_EQ(ReadFile("MINE.DAT"), kExampleFile);
  struct stat st;
  ASSERT_EQ(::stat("MINE.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  WriteFile("TARGET.DAT", old_text);
  ASSERT_EQ(::symlink("TARGET.DAT", "LINK.DAT"), 0);
  EXPECT_TRUE(save("LINK.DAT", &said));
  EXPECT_EQ(ReadFile("TARGET.DAT"), kExampleFile);
  ASSERT_EQ(::lstat("LINK.DAT", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  ASSERT_EQ(::mkfifo("PIPE.DAT", 0644), 0);
  ASSERT_EQ(::mkdir("FOLDER.DAT", 0755), 0);
  std::vector<std::string> names = {"PIPE.DAT", "FOLDER.DAT"};
  if (::mknod("NULL.DAT", S_IFCHR | 0666, makedev(1, 3)) == 0) names.push_back("NULL.DAT");
  for (const std::string& name : names) {
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    const mode_t before = st.st_mode;
    said = true;
    EXPECT_FALSE(save(name, &said)) << name;
    EXPECT_TRUE(said) << name;
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode, before) << name;
  }

  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  WriteFile("KEPT.DAT", old_text);
  ASSERT_EQ(::chmod("KEPT.DAT", 0444), 0);
  std::optional<bool> as_user = RunAsUnprivileged([&] {
    bool said_refused = true;
    return !save("KEPT.DAT", &said_refused) && said_refused;
  });
  if (as_user) {
    EXPECT_TRUE(*as_user);
  }
  if (::geteuid() == 0) {
    EXPECT_TRUE(as_user.has_value()) << "the ordinary user did not run";
  }
  EXPECT_EQ(ReadFile("KEPT.DAT"), old_text);
  ::rmdir("FOLDER.DAT");
  std::vector<std::string> left = {"KEPT.DAT", "LINK.DAT", "MINE.DAT", "PIPE.DAT", "TARGET.DAT"};
  if (names.size() == 3) left.insert(left.begin() + 3, "NULL.DAT");
  EXPECT_EQ(Files(), left);  // no temporary left anywhere
}
}  // namespace
}  // namespace korvale
