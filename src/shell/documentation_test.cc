#include "shell/documentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "registry.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

using Rows = std::vector<std::string>;

const std::string kTitle = std::string(23, ' ') + " STATISTICAL PROGRAM DOCUMENTS";
const std::string kQuestion =
    "       ...ENTER THE DOCUMENT NUMBER OR ENTER A ZERO TO EXIT...?";
const std::string kSpaceBar = std::string(22, ' ') + " <<<PRESS SPACE-BAR TO CONTINUE>>>";

// A documentation file of CR LF lines in a scratch folder made current.
struct DocFixture {
  explicit DocFixture(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    WriteFile((dir.path() / "MANTXT.DOC").string(), bytes);
    places = {(dir.path() / "MANTXT.DOC").string()};
  }
  CurrentScratchFolder dir;
  std::vector<std::string> places;
};

const std::vector<std::string> kSmallFile = {
    "INDEX LINE ONE", "1. FIRST DOCUMENT", "2. SECOND DOCUMENT",
    ".PAGE",
    "FIRST A", "FIRST B",
    ".PAGE",
    "SECOND A", "*****", "SECOND B", "***** AND SOME WORDS", "SECOND C",
    ".PAGE WITH WORDS AFTER IT",
};

// The screens shown at the space-bar waits, in order.
std::vector<Rows> SpaceBarScreens(const TestSystem& t) {
  std::vector<Rows> screens;
  for (const Rows& rows : t.keyboard.snapshots()) {
    if (rows[23] == kSpaceBar) screens.push_back(rows);
  }
  return screens;
}

Rows Top(const Rows& rows, size_t n) { return Rows(rows.begin(), rows.begin() + n); }

TEST(ShowDocumentation, IndexThenDocumentFromRowOneOfAClearedScreen) {
  DocFixture f(kSmallFile);
  TestSystem t("1\n 0\n");
  ASSERT_TRUE(t.Run([&](System& s) { ShowDocumentationFrom(s, f.places); }));
  const Rows& index = t.keyboard.snapshots().at(0);
  EXPECT_EQ(Top(index, 6),
            (Rows{kTitle, "", "INDEX LINE ONE", "1. FIRST DOCUMENT", "2. SECOND DOCUMENT", ""}));
  EXPECT_EQ(index[22], kQuestion);
  std::vector<Rows> screens = SpaceBarScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(Top(screens[0], 3), (Rows{"FIRST A", "FIRST B", ""}));
  // The index again after the document, and 0 returns.
  EXPECT_EQ(t.keyboard.snapshots().back()[0], kTitle);
}

TEST(ShowDocumentation, PauseMarkersSplitADocumentIntoScreens) {
  DocFixture f(kSmallFile);
  TestSystem t("2\n   0\n");
  ASSERT_TRUE(t.Run([&](System& s) { ShowDocumentationFrom(s, f.places); }));
  std::vector<Rows> screens = SpaceBarScreens(t);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(Top(screens[0], 2), (Rows{"SECOND A", ""}));
  // "*****" with words after it is a pause marker too, never shown.
  EXPECT_EQ(Top(screens[1], 2), (Rows{"SECOND B", ""}));
  EXPECT_EQ(Top(screens[2], 2), (Rows{"SECOND C", ""}));
}

TEST(ShowDocumentation, NinetyNinePrintsTheIndexAgainBelowAndAPauseMarkerThereIsText) {
  std::vector<std::string> lines = {"***** NOT A PAUSE HERE"};
  for (int i = 1; i <= 3; ++i) lines.push_back("INDEX " + std::to_string(i));
  lines.push_back(".PAGE");
  lines.push_back("ONLY");
  lines.push_back(".PAGE");
  DocFixture f(lines);
  TestSystem t("99\n0\n");
  ASSERT_TRUE(t.Run([&](System& s) { ShowDocumentationFrom(s, f.places); }));
  std::string transcript = t.Transcript();
  EXPECT_EQ(CountOccurrences(transcript, "***** NOT A PAUSE HERE"), 2);
  EXPECT_EQ(CountOccurrences(transcript, "INDEX 3"), 2);
  EXPECT_EQ(CountOccurrences(transcript, "STATISTICAL PROGRAM DOCUMENTS"), 1);
  // The second index follows the first answer's line ends, scrolling the
  // screen, and the question is asked at row 23 again, over whatever the
  // index left there (so an index ends with an empty line).
  const Rows& last = t.keyboard.snapshots().back();
  EXPECT_EQ(Rows(last.begin() + 16, last.begin() + 23),
            (Rows{kQuestion + " 99", "", "", "***** NOT A PAUSE HERE", "INDEX 1", "INDEX 2",
                  "INDEX 3" + kQuestion.substr(7) + " 0"}));
  EXPECT_EQ(CountOccurrences(transcript, "ENTER THE DOCUMENT NUMBER"), 2);
}

TEST(ShowDocumentation, TroubleIsToldAndTheIndexComesAgain) {
  struct Case {
    std::vector<std::string> lines;
    std::string keys;
    std::string message;
  } cases[] = {
      {kSmallFile, "3\n 0\n", "THERE IS NO DOCUMENT 3. THE INDEX LISTS THE DOCUMENTS BY NUMBER."},
      {kSmallFile, "-1\n 0\n", "THERE IS NO DOCUMENT -1. THE INDEX LISTS THE DOCUMENTS BY NUMBER."},
      {kSmallFile, "1.5\n 0\n", "THERE IS NO DOCUMENT 1.5. THE INDEX LISTS THE DOCUMENTS BY NUMBER."},
      {{"INDEX", ".PAGE", "UNENDED"}, "1\n 0\n",
       "END OF THE DOCUMENTATION FILE: THIS DOCUMENT HAS NO .PAGE LINE."},
  };
  for (const Case& c : cases) {
    DocFixture f(c.lines);
    TestSystem t(c.keys);
    ASSERT_TRUE(t.Run([&](System& s) { ShowDocumentationFrom(s, f.places); })) << c.keys;
    std::vector<Rows> screens = SpaceBarScreens(t);
    ASSERT_EQ(screens.size(), 1u) << c.keys;
    EXPECT_NE(std::find(screens[0].begin(), screens[0].end(), c.message), screens[0].end())
        << c.keys;
    EXPECT_EQ(t.keyboard.snapshots().back()[0], kTitle) << c.keys;
  }
}

TEST(ShowDocumentation, MissingFileNamesWhereItWasLookedForAndReturns) {
  CurrentScratchFolder dir;
  std::vector<std::string> places = {"MANTXT.DOC", (dir.path() / "share/MANTXT.DOC").string()};
  TestSystem t(" ");
  ASSERT_TRUE(t.Run([&](System& s) { ShowDocumentationFrom(s, places); }));
  std::vector<Rows> screens = SpaceBarScreens(t);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][2],
            "THE DOCUMENTATION FILE MANTXT.DOC CANNOT BE FOUND. IT WAS LOOKED FOR AS:");
  EXPECT_EQ(screens[0][3], "  MANTXT.DOC");
  EXPECT_EQ(screens[0][4], "  " + places[1]);
}

TEST(ShowDocumentation, TheCurrentFolderThenBesideTheProgramThenTheInstalledOne) {
  std::vector<std::string> places = DocumentationPlaces();
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], "MANTXT.DOC");
  // The test program is built beside korvale.
  std::filesystem::path build = std::filesystem::path(KORVALE_BINARY).parent_path();
  EXPECT_EQ(places[1], (build / "MANTXT.DOC").string());
  EXPECT_TRUE(places[2].ends_with("/share/korvale/MANTXT.DOC")) << places[2];
}

// The shipped documentation file keeps the layout the viewer relies on:
// CR LF lines of at most 79 columns in upper case, an index that fits above
// the question, documents that each end with a page marker, and screens
// (between pause markers) that fit above the space-bar prompt.
TEST(ManualFile, KeepsTheViewersLayout) {
  std::string bytes = ReadFile(std::string(KORVALE_SOURCE_DIR) + "/doc/MANTXT.DOC");
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(bytes.ends_with("\r\n"));
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find("\r\n", from);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  int documents = 0;
  int index_lines = 0;
  int screen_lines = 0;
  bool in_index = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_LE(line.size(), 79u) << "line " << i + 1;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "line " << i + 1;
    for (char c : line) {
      EXPECT_FALSE(c >= 'a' && c <= 'z') << "lower case on line " << i + 1;
      EXPECT_TRUE(c >= 32 && c <= 126) << "byte " << int(c) << " on line " << i + 1;
    }
    if (line.starts_with(".PAGE")) {
      in_index = false;
      ++documents;
      screen_lines = 0;
    } else if (in_index) {
      ++index_lines;
    } else if (line.starts_with("*****")) {
      screen_lines = 0;
    } else {
      ++screen_lines;
      EXPECT_LE(screen_lines, 23) << "screen too long at line " << i + 1;
    }
  }
  EXPECT_LE(index_lines, 20);
  // The index and a document for every entry of the menu, numbered as the
  // menu (how to run programs, then every program), the last one closed by
  // its page marker.
  EXPECT_EQ(documents, static_cast<int>(Programs().size()) + 1);
  EXPECT_TRUE(lines.back().starts_with(".PAGE"));
}

}  // namespace
}  // namespace korvale
