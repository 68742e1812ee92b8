#include "questionnaire/questionnaire_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

// Far longer than any line these tests read.
constexpr size_t kTestLine = 4096;

// One record object serves every read, since ReadRecord replaces its text and its mark. The
// default window cuts texts at 240 positions, so this suits short lines only.
std::vector<std::string> ReadAll(const std::string& name) {
  QuestionnaireReader reader(name);
  std::vector<std::string> records;
  QuestionnaireRecord r;
  while (reader.ReadRecord(r)) records.push_back(r.text);
  return records;
}

// The same file through the plain line reader, which the questionnaire
// reader is built on and the other data files use.
std::vector<std::string> ReadLines(const std::string& name) {
  LineReader reader(name);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, kTestLine)) lines.push_back(line);
  return lines;
}

TEST(QuestionnaireReader, RecordsAreLinesTakenWhole) {
  // The Ctrl-Z literals are split in two because a hex escape takes in every hex digit that
  // follows: "\x1a12" would be a single escape, not Ctrl-Z and "12".
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> records;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF line ends", "123\r\n45\r\n", {"123", "45"}},
      {"LF line ends", "123\n45\n", {"123", "45"}},
      {"last line without a line end", "123\r\n45", {"123", "45"}},
      {"empty lines are records", "1\r\n\r\n\n2\r\n", {"1", "", "", "2"}},
      {"leading blanks, commas and quotes", "  35\r\n1,\"2\" ,\r\n",
       {"  35", "1,\"2\" ,"}},
      {"Ctrl-Z mid-line ends the data", "12\r\n34\x1a" "56\r\n78\r\n", {"12", "34"}},
      {"Ctrl-Z first", "\x1a" "12\r\n", {}},
      {"CR line ends", "123\r45\r\r6", {"123", "45", "", "6"}},
      {"LF CR is two line ends", "1\n\r2\n\r", {"1", "", "2", ""}},
      {"a CR at the very end is dropped", "12\r", {"12"}},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps one case's file from being seen by the next.
    CurrentScratchFolder dir;
    WriteFile("data", c.bytes);
    EXPECT_EQ(ReadAll("data"), c.records) << c.what;
    EXPECT_EQ(ReadLines("data"), c.records) << c.what;
  }
}

// The records of a file, found character by character: lines end at CR LF,
// LF or CR, the data at the first Ctrl-Z.
std::vector<std::string> SplitRecords(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> records;
  std::string record;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') {
      record += bytes[i];
      continue;
    }
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    records.push_back(std::exchange(record, ""));
  }
  if (!record.empty()) records.push_back(record);
  return records;
}

// The records of a file as COLTAB and CRSTAB read them: those that lie whole
// in the reader's buffer straight from it, the others one at a time (their
// positions 1 to 240).
std::vector<std::string> ReadBufferedAndSingly(const std::string& name) {
  QuestionnaireReader reader(name);
  std::vector<std::string> records;
  while (!reader.AtEnd()) {
    reader.ReadBufferedRecords([&](std::string_view line) { records.emplace_back(line); });
    if (reader.AtEnd() || !reader.ReadRecord()) break;
    records.emplace_back(reader.Kept());
  }
  return records;
}

// Records handed straight from the reader's buffer, and those read one at a
// time where the buffer stops, are the file's records wherever their line
// ends fall: shifted a character at a time, a CR LF comes to be split
// between two runs of the buffer's marks, and a Ctrl-Z to lie anywhere.
TEST(QuestionnaireReader, BufferedRecordsAreTheFilesRecordsWhereverTheirEndsFall) {
  const std::string tails[] = {"AB\r\nC\r\n", "AB\r\r\nC\n\r", "AB\n\rC\r", "A\r\nB\x1a" "C\r\n",
                               "AB\r\n\r\n"};
  CurrentScratchFolder dir;
  for (const std::string& tail : tails) {
    for (size_t shift = 0; shift < 70; ++shift) {
      std::string bytes;
      for (int i = 0; i < 3; ++i) bytes += std::string(shift + i, '7') + tail;
      WriteFile("data", bytes);
      EXPECT_EQ(ReadBufferedAndSingly("data"), SplitRecords(bytes))
          << "shift " << shift << " of " << tail.size();
    }
  }
  // A CR that ends the buffer, its LF in the next fill, and one whose LF is
  // the next fill's only byte.
  for (const char* after : {"\nC\r\n", "\n"}) {
    const std::string bytes =
        "AB\r\n" + std::string(LineReader::kBufferSize - 5, '5') + "\r" + after;
    WriteFile("data", bytes);
    EXPECT_EQ(ReadBufferedAndSingly("data").size(), SplitRecords(bytes).size()) << after;
  }
}

TEST(QuestionnaireReader, PositionsBeyondTheLineHoldNoCharacter) {
  CurrentScratchFolder dir;
  WriteFile("data", "  35\r\n7\r\n");
  QuestionnaireReader reader("data");
  ASSERT_TRUE(reader.ReadRecord());
  EXPECT_EQ(reader.length(), 4u);
  EXPECT_EQ(reader.CharacterAt(1), ' ');
  EXPECT_EQ(reader.CharacterAt(3), '3');
  EXPECT_EQ(reader.CharacterAt(4), '5');
  EXPECT_EQ(reader.CharacterAt(5), kNoCharacter);  // the CR is no character
  EXPECT_EQ(reader.CharacterAt(0), kNoCharacter);
  ASSERT_TRUE(reader.ReadRecord());
  EXPECT_EQ(reader.CharacterAt(1), '7');
  EXPECT_EQ(reader.CharacterAt(2), kNoCharacter);  // not left from the line before
  EXPECT_FALSE(reader.ReadRecord());
  EXPECT_TRUE(reader.AtEnd());
}

// A line of a megabyte is consumed whole while only the positions asked for
// are kept, and the lines around it are not disturbed; a CR LF split over
// the reader's buffer boundary still ends the line.
TEST(QuestionnaireReader, LongLinesKeepOnlyTheAskedPositions) {
  CurrentScratchFolder dir;
  std::string mega(1 << 20, 'x');
  mega[499999] = '4';  // position 500000
  mega[500000] = '2';
  // A line whose CR is the last byte of a 64 KiB block of the file.
  const size_t start = 4 + mega.size() + 2;
  const size_t block = 64 * 1024;
  // The line starts at offset 4 + 1048576 + 2 = 1048582, inside the block that ends before 17 *
  // 65536 = 1114112. Its 65529 characters run to offset 1114110, which puts the CR at 1114111, the
  // block's last byte, and the LF first in the next block.
  std::string at_boundary((start / block + 1) * block - 1 - start, '8');
  WriteFile("data", "12\r\n" + mega + "\r\n" + at_boundary + "\r\n9");
  QuestionnaireReader reader("data");
  // Kept(1) below is the second range, positions 500000 and 500001; Kept counts the ranges from 0
  // in the order given here.
  reader.KeepPositions({PositionRange{1, 1}, PositionRange{500000, 2}});
  ASSERT_TRUE(reader.ReadRecord());
  EXPECT_EQ(reader.CharacterAt(1), '1');
  EXPECT_EQ(reader.CharacterAt(500000), kNoCharacter);
  ASSERT_TRUE(reader.ReadRecord());
  EXPECT_EQ(reader.length(), mega.size());
  EXPECT_EQ(reader.Kept(1), "42");
  EXPECT_EQ(reader.CharacterAt(500001), '2');
  ASSERT_TRUE(reader.ReadRecord());
  EXPECT_EQ(reader.length(), at_boundary.size());
  // This line has 65529 characters and ends before position 500000, so the "42" of the line before
  // must not show.
  EXPECT_EQ(reader.Kept(1), "");
  ASSERT_TRUE(reader.ReadRecord());
  EXPECT_EQ(reader.CharacterAt(1), '9');
  EXPECT_FALSE(reader.ReadRecord());
}

TEST(QuestionnaireReader, NamesAsTyped) {
  CurrentScratchFolder dir;
  WriteFile("survey.dat", "1\r\n");
  EXPECT_EQ(ReadAll("B:SURVEY.DAT"), std::vector<std::string>{"1"});
  // "B:MISSING" is a usable name and fails only for want of a file, while the other two are
  // refused before any file is looked for.
  struct Case { const char* name; int code; } errors[] = {
      {"B:MISSING", kFileNotFound}, {"", kBadFileMode}, {"   ", kBadFileMode}};
  for (const Case& c : errors) {
    try {
      QuestionnaireReader reader(c.name);
      ADD_FAILURE() << "no error for '" << c.name << "'";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code) << "'" << c.name << "'";
    }
  }
}

TEST(QuestionnaireWriter, WritesKeptRecordsCutToTheRecordLength) {
  CurrentScratchFolder dir;
  std::vector<QuestionnaireRecord> records = {
      {"12345", false}, {"AB", true}, {"9", false}, {"", false}};
  HostFileSystem host;
  EXPECT_EQ(WriteQuestionnaireFile("B:OUT", records, 3, host), 3);
  EXPECT_EQ(ReadFile("OUT"), "123\r\n9\r\n\r\n");
  for (QuestionnaireRecord& r : records) r.deleted = true;
  EXPECT_EQ(WriteQuestionnaireFile("OUT", records, 3, host), 0);
  EXPECT_EQ(ReadFile("OUT"), "");
}

TEST(QuestionnaireWriter, AFullDiskLeavesTheOldFile) {
  CurrentScratchFolder dir;
  WriteFile("OUT", "old\r\n");
  FaultingFileSystem full;
  full.full_after_bytes = 4;
  try {
    WriteQuestionnaireFile("OUT", {{"12345", false}}, 5, full);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kDiskFull);
  }
  EXPECT_EQ(ReadFile("OUT"), "old\r\n");
  EXPECT_EQ(dir.Listing(), "OUT");
}

}  // namespace
}  // namespace korvale
