#pragma once
// Test helpers for the statistics programs: the pages a run wrote, the
// screens at its print pauses, and sample data files in a scratch folder.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "shell/format.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale::test_support {

using Rows = std::vector<std::string>;

/// The save question answered no, and the disk question before its answer,
/// as every sample program shows them (the print pause's row 24 is
/// kPausePrompt).
inline const std::string kSaveQuestion = "DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?  ? N";
inline const std::string kDiskQuestion = "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  ? ";
/// The space-bar wait's row 24.
inline const std::string kSpaceBar = std::string(23, ' ') + "<<<PRESS SPACE-BAR TO CONTINUE>>>";

/// A whole page: the rows given, blank rows, and the space-bar prompt on row
/// 24, as a message waits to be seen.
inline std::vector<std::string> AboveSpaceBar(std::vector<std::string> rows) {
  rows.resize(23, "");
  rows.push_back(kSpaceBar);
  return rows;
}

/// The pages of a transcript, each without its form-feed line.
inline std::vector<Rows> Pages(const std::string& transcript) { return SplitPages(transcript); }
/// The pages of a run so far, its screen as the last.
inline std::vector<Rows> Pages(const TestSystem& t) { return Pages(t.Transcript()); }

/// The 25 rows of the screen at every wait of the print pause.
inline std::vector<Rows> PauseScreens(const TestSystem& t) {
  std::vector<Rows> screens;
  for (const Rows& rows : t.keyboard.snapshots()) {
    if (rows[23].find("<<<PRESS [Prt-Scr]") != std::string::npos) screens.push_back(rows);
  }
  return screens;
}

/// The first `count` rows of a screen.
inline Rows Top(const Rows& rows, size_t count) {
  return Rows(rows.begin(), rows.begin() + static_cast<long>(count));
}

/// How many times a line appears in a transcript.
inline int CountLines(const std::string& transcript, const std::string& line) {
  int n = 0;
  for (const Rows& page : Pages(transcript)) {
    for (const std::string& row : page) n += row == line;
  }
  return n;
}

/// The rows of a transcript from the first row equal to `line` on, at most
/// `count` of them (a row may continue on the next page); empty when no row
/// is `line`.
inline Rows RowsFrom(const std::string& transcript, const std::string& line, size_t count) {
  Rows all;
  for (const Rows& page : Pages(transcript)) all.insert(all.end(), page.begin(), page.end());
  auto at = std::find(all.begin(), all.end(), line);
  Rows rows;
  for (; at != all.end() && rows.size() < count; ++at) rows.push_back(*at);
  return rows;
}

/// The rows a sample program shows after refusing a loaded file: its
/// refusal, the way out of the name question, the name asked again, an
/// empty name, and the disk question answered `answer`.
inline Rows RefusedFileRows(const std::string& refusal, const std::string& answer) {
  return {refusal,
          "TYPE ANOTHER NAME, OR PRESS ENTER ALONE TO GO BACK.",
          "ENTER THE DATA DISK DRIVE (A: OR B:) AND YOUR FILE NAME",
          "?",
          "",
          kDiskQuestion + answer};
}

/// Writes a sample data file into the folder as the system writes one: the
/// title, the count, the sizes, then the scores sample by sample, each
/// number in free format, every line ended by CR LF. The full path.
inline std::string WriteSampleFile(const ScratchFolder& folder, const std::string& name,
                                   const std::string& title,
                                   const std::vector<std::vector<Single>>& samples) {
  std::string path = folder.File(name);
  std::ofstream out(path, std::ios::binary);
  out << title << "\r\n" << FormatFree(static_cast<Single>(samples.size())) << "\r\n";
  for (const auto& s : samples) out << FormatFree(static_cast<Single>(s.size())) << "\r\n";
  for (const auto& s : samples) {
    for (Single x : s) out << FormatFree(x) << "\r\n";
  }
  return path;
}

}  // namespace korvale::test_support
