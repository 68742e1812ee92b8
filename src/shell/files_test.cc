#include "shell/files.h"

#include <gtest/gtest.h>

#include "shell/testing.h"

#include <sys/stat.h>

namespace korvale {
namespace {

// Every test runs in a fresh folder of its own.
class Files : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& bytes) { WriteFile(name, bytes); }
  static std::string Read(const std::string& name) { return ReadFile(name); }
  ScopedTempDir dir_;
};

TEST_F(Files, TypedNamesMapToTheCurrentFolderAndExistingCase) {
  Write("data.dat", "x");
  ASSERT_EQ(::mkdir("SUB", 0755), 0);
  Write("SUB/x.dat", "x");
  struct Case { const char* typed; const char* path; } cases[] = {
      {"DATA.DAT", "data.dat"},   {"b:DATA.DAT", "data.dat"},
      {"B: data.dat ", "data.dat"}, {"NEW.DAT", "NEW.DAT"},
      {"A:NEW.DAT", "NEW.DAT"},
      // A backslash separates folders; a drive's root is the current folder.
      {"A:\\DATA.DAT", "data.dat"}, {"\\NEW.DAT", "NEW.DAT"},
      {"SUB\\X.DAT", "SUB/x.dat"}, {"B:\\SUB\\X.DAT", "SUB/x.dat"}};
  for (const Case& c : cases) EXPECT_EQ(ResolveFileName(c.typed), c.path) << c.typed;
  for (const char* bad : {"", "   ", "B:", "B:  ", "A:\\", "SUB\\"}) {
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

TEST_F(Files, EachNumberIsReadFromAFieldOfItsOwn) {
  // A field reads as far as it is a number; the rest of the field is not a
  // number of its own.
  Write("n", "12ABC 5\r\n-X,7\r\nABC\t8\r\n1.5E2,,2\r\n");
  LineReader r("n");
  std::vector<Single> numbers;
  for (int i = 0; i < 8; ++i) numbers.push_back(r.ReadNumber());
  EXPECT_EQ(numbers, (std::vector<Single>{12, 5, 0, 7, 0, 8, 150, 2}));
  EXPECT_TRUE(r.AtEnd());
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
  EXPECT_EQ(dir_.Listing(), "out");  // no temporary left
}

TEST_F(Files, ANewFileGetsThePermissionsOfAPlainNewFile) {
  mode_t old_mask = ::umask(022);
  {
    AtomicFileWriter w("made", DiskSeam{});
    w.WriteLine("X");
    w.Commit();
  }
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat("made", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace korvale
