#include "shell/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace korvale {
namespace {

// A fresh folder, made current for the test and removed afterwards.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/korvale-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
  char old_[4096];
};

TEST_F(Files, TypedNamesMapToTheCurrentFolderAndExistingCase) {
  Write("data.dat", "x");
  struct Case { const char* typed; const char* path; } cases[] = {
      {"DATA.DAT", "data.dat"},   {"b:DATA.DAT", "data.dat"},
      {"B: data.dat ", "data.dat"}, {"NEW.DAT", "NEW.DAT"},
      {"A:NEW.DAT", "NEW.DAT"}};
  for (const Case& c : cases) EXPECT_EQ(ResolveFileName(c.typed), c.path) << c.typed;
  for (const char* bad : {"", "   ", "B:", "B:  "}) {
    try {
      ResolveFileName(bad);
      ADD_FAILURE() << "'" << bad << "'";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), kBadFileName);
    }
  }
}

TEST_F(Files, LinesEndAtLfOrCrLfAndDataAtCtrlZ) {
  Write("f", "ONE\r\nTWO\n\nLAST");
  LineReader r("f");
  std::string line;
  std::vector<std::string> lines;
  while (r.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"ONE", "TWO", "", "LAST"}));
  Write("z", "A\r\nB\x1a" "C\r\n");
  LineReader z("z");
  lines.clear();
  while (z.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Files, ReaderRaisesNotFoundAndPastEnd) {
  try {
    LineReader r("missing");
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
  Write("n", " 3 , 4\r\n5\r\n");
  LineReader r("n");
  EXPECT_EQ(r.ReadNumber(), 3);
  EXPECT_EQ(r.ReadNumber(), 4);
  EXPECT_EQ(r.ReadNumber(), 5);
  try {
    r.ReadNumber();
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kInputPastEnd);
  }
}

TEST_F(Files, WriterReplacesOnlyOnCommitAndKeepsTheOldFileOnFailure) {
  Write("out", "OLD\r\n");
  {
    AtomicFileWriter w("out", DiskSeam{});
    w.WriteLine("NEW");
    EXPECT_EQ(Read("out"), "OLD\r\n");  // not yet replaced
    w.Commit();
  }
  EXPECT_EQ(Read("out"), "NEW\r\n");
  {
    AtomicFileWriter w("out", DiskSeam{});
    w.WriteLine("ABANDONED");
  }  // no commit: an error on the way
  EXPECT_EQ(Read("out"), "NEW\r\n");
  try {
    AtomicFileWriter w("out", DiskSeam{4});
    w.WriteLine("TOO LONG");
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kDiskFull);
  }
  EXPECT_EQ(Read("out"), "NEW\r\n");
  EXPECT_EQ(system("test $(ls -A | wc -l) -eq 1"), 0);  // no temporary left
}

}  // namespace
}  // namespace korvale
