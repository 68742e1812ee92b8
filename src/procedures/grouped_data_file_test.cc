#include "procedures/grouped_data_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shell/format.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {

using namespace test_support;

void PrintTo(const IntervalLine& line, std::ostream* out) {
  *out << "(" << line.midpoint << ", " << line.frequency << ")";
}

namespace {

using Lines = std::vector<IntervalLine>;

// The lines of a file holding a title line and then `body`; or the refusal.
struct ReadResult {
  Lines lines;
  std::string refusal;
};

ReadResult ReadBody(const std::string& body) {
  CurrentScratchFolder dir;
  WriteFile("G.DAT", "GROUPED\r\n" + body);
  LineReader file("G.DAT");
  file.ReadRequiredLine(255);  // the title
  try {
    return {ReadIntervalLines(file), {}};
  } catch (const UnusableGroupedFile& why) {
    return {{}, why.what + (why.more.empty() ? "" : " / " + why.more)};
  }
}

// The lines of a file as the system saves them: one number a line, CR LF.
std::string Saved(const Lines& lines) {
  std::string body;
  for (const IntervalLine& l : lines) {
    body += FormatFree(l.midpoint) + "\r\n" + FormatFree(l.frequency) + "\r\n";
  }
  return body;
}

const std::string kNoEndLine = " ENDS WITHOUT THE END LINE OF A GROUPED DATA FILE.";
const std::string kNotGrouped = " IS NOT A GROUPED DATA FILE.";
const IntervalLine kEnd{kIntervalEndMarker, 0};

TEST(GroupedDataFile, ReadsThePairsUpToTheEndLineInEitherForm) {
  struct Case {
    const char* name;
    std::string body;
    Lines lines;
  } cases[] = {
      {"saved end line", Saved({{30, 5}, {20, 3}, kEnd}), {{30, 5}, {20, 3}, kEnd}},
      {"typed end line", " 30 \r\n 5 \r\n 0 \r\n 0 \r\n", {{30, 5}, kEnd}},
      {"no data line", Saved({kEnd}), {kEnd}},
      // Pairs on one line, commas, LF line ends, no line end at the last.
      {"hand-made", "30, 5\n20 3\n0,0", {{30, 5}, {20, 3}, kEnd}},
      {"Ctrl-Z after the end line",
       "7 1\r\n0 0\r\n\x1a"
       "ANYTHING",
       {{7, 1}, kEnd}},
      // Only the last pair ends the lines, so lines that look like an end
      // line before it (a changed line (0, 0), a typed (-9900000, 0)) come
      // back as the data lines they were.
      {"end-like data lines",
       Saved({{10, 2}, {0, 0}, {kIntervalEndMarker, 0}, kEnd}),
       {{10, 2}, {0, 0}, {kIntervalEndMarker, 0}, kEnd}},
      {"single-precision values",
       Saved({{12.3f, 0.1f}, {-0.3f, 2.5E-5f}, {-3E38f, 3E38f}, kEnd}),
       {{12.3f, 0.1f}, {-0.3f, 2.5E-5f}, {-3E38f, 3E38f}, kEnd}},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadBody(c.body);
    EXPECT_EQ(r.refusal, "") << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
  }
}

TEST(GroupedDataFile, FilesThatAreNoGroupedDataAreRefused) {
  std::string two_hundred;
  for (int i = 1; i <= kMaxIntervalLines; ++i) two_hundred += std::to_string(i) + " 1\n";
  struct Case {
    const char* name;
    std::string body;
    std::string refusal;
  } cases[] = {
      {"nothing after the title", "", kNoEndLine},
      {"blank lines only", "\r\n  \r\n", kNoEndLine},
      {"a midpoint without its frequency", " 30 \r\n 5 \r\n 0 \r\n", kNoEndLine},
      {"the last pair no end line", " 30 \r\n 5 \r\n 0 \r\n 0 \r\n 1 \r\n 1 \r\n",
       kNoEndLine},
      {"cut short", Saved({{30, 5}, {20, 3}}), kNoEndLine},
      {"a word", " 30 \r\n FIVE \r\n 0 \r\n 0 \r\n", kNotGrouped},
      {"a number run into a word", " 30 \r\n 5ABC \r\n 0 \r\n 0 \r\n", kNotGrouped},
      // kept, 1E39 would be the largest single, a midpoint nobody wrote
      {"a number beyond single range", " 1E39 \r\n 5 \r\n 0 \r\n 0 \r\n",
       " HOLDS A NUMBER TOO LARGE TO KEEP."},
      {"a frequency beyond single range", " 30 \r\n 1E39 \r\n 0 \r\n 0 \r\n",
       " HOLDS A NUMBER TOO LARGE TO KEEP."},
      {"a line longer than any grouped data file has",
       std::string(5000, ' ') + "30 5\r\n0 0\r\n", kNotGrouped},
      {"201 data lines", two_hundred + "201 1\n0 0\n",
       " HOLDS MORE THAN 200 INTERVALS. / 200 IS THE MOST YOU CAN HAVE."},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadBody(c.body);
    EXPECT_EQ(r.refusal, c.refusal) << c.name;
    EXPECT_TRUE(r.lines.empty()) << c.name;
  }
  // 200 data lines and the end line are what the list holds.
  ReadResult full = ReadBody(two_hundred + "0 0\n");
  EXPECT_EQ(full.refusal, "");
  ASSERT_EQ(full.lines.size(), 201u);
  EXPECT_EQ(full.lines[199], (IntervalLine{200, 1}));
}

TEST(GroupedDataFile, WritesOneNumberALineInFreeFormat) {
  CurrentScratchFolder dir;
  {
    HostFileSystem host;
    AtomicFileWriter file("G.DAT", host);
    file.WriteLine("TITLE");
    WriteIntervalLines(file, Lines{{30, 5}, {12.3f, 0.5f}, {-0.3f, 0}, kEnd});
    file.Commit();
  }
  EXPECT_EQ(ReadFile("G.DAT"),
            "TITLE\r\n 30 \r\n 5 \r\n 12.30000019073486 \r\n .5 \r\n"
            "-.300000011920929 \r\n 0 \r\n-9900000 \r\n 0 \r\n");
}

}  // namespace
}  // namespace korvale
