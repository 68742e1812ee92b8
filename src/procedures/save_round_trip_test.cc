// Every program that saves, on random data: a set saved in each of the
// three forms (the system's own file, .CSV, .TSV) loads back as the same
// numbers, and the program's run on each file is the same run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "procedures/grouped_data_file.h"
#include "procedures/intrvl.h"
#include "registry.h"
#include "samples/sample_entry.h"
#include "samples/sample_file.h"
#include "samples/sample_table.h"
#include "shell/main_menu.h"
#include "testing/procedure_testing.h"

namespace korvale {
namespace {

using namespace test_support;
using Columns = std::vector<std::vector<Single>>;

// The names the three forms are saved under; a table's title is its name,
// and the system's own file is given its name as its title, so that one
// name stands for another in the runs compared.
const std::vector<std::string> kForms = {"R.DAT", "R.CSV", "R.TSV"};

// A score from 1e-8 to 1e9 in size, of either sign; now and then a whole
// number, as most typed data are.
Single RandomScore(std::mt19937& rng) {
  std::uniform_real_distribution<double> exponent(-8, 9);
  double size = std::pow(10.0, exponent(rng));
  if (rng() % 4 == 0) size = std::round(size);
  if (size == 0) size = 1;
  return static_cast<Single>(rng() % 2 ? size : -size);
}

// What a program holds, and the keys that bring it to the file name for a
// set of `columns` columns of `rows` scores.
struct SavingProgram {
  const char* code;
  int entry;  // in the main menu, whose run reports a run-time error
  const char* label;
  int most_columns;  // the columns of a random set: 1 to this, or exactly it
  bool exact_columns;
  int most_rows;
  bool equal_columns;  // every column as long as the others
  std::function<std::string(size_t columns, size_t rows)> before;
  // The set holds rankings (SPEARM), which a table's load ranks again to
  // the same ranks, saying so on the load screen.
  bool ranks = false;
  // Separate samples (MEANSD, ANOVA1, TTESTI, ANOVA2's cells): a table of
  // two columns or more asks whether each sample has a column of its own
  // (yes).
  bool layout = false;
};

std::string Count(size_t n) { return std::to_string(n) + "\n"; }

const std::vector<SavingProgram>& SavingPrograms() {
  static const std::vector<SavingProgram> programs = {
      {"DSCRPT", 6, "SAMPLE", 1, true, 250, false,
       [](size_t, size_t) { return std::string(" Y\n"); }},
      {"MEANSD", 7, "SAMPLE", 20, false, 500, false,
       [](size_t, size_t) { return std::string("\nY\n"); }, false, true},
      {"ANOVA1", 11, "SAMPLE", 20, false, 500, false,
       [](size_t, size_t) { return std::string("\nY\n"); }, false, true},
      {"TTESTI", 16, "SAMPLE", 2, true, 500, false,
       [](size_t, size_t) { return std::string("\nY\n"); }, false, true},
      {"ANOVA2", 13, " SAMPLE ", 4, true, 100, true,
       [](size_t, size_t) { return std::string(" Y\n2\n2\n"); }, false, true},
      {"ANOVAR", 12, "TREATMENT", 10, false, 200, true,
       [](size_t c, size_t r) { return " " + Count(c) + Count(r) + "Y\n"; }},
      {"CORREL", 9, "VARIABLE", 10, false, 250, true,
       [](size_t c, size_t r) { return " " + Count(c) + Count(r) + "Y\n"; }},
      {"SPEARM", 10, "VARIABLE", 2, true, 100, true,
       [](size_t, size_t r) { return " " + Count(r) + "Y\n"; }, true},
      {"TTESTR", 15, "TIME", 2, true, 250, true,
       [](size_t, size_t r) { return " " + Count(r) + "Y\n"; }},
  };
  return programs;
}

// A random set the program can hold: at least two scores a column where
// the programs need them (pairs, treatments), columns of random lengths
// (their foot cells missing) where it takes them.
Columns RandomSet(std::mt19937& rng, const SavingProgram& p) {
  const size_t columns =
      p.exact_columns ? p.most_columns : 1 + rng() % static_cast<unsigned>(p.most_columns);
  // Mostly short sets, now and then one of the most rows.
  auto length = [&] {
    if (rng() % 4 == 0) return static_cast<size_t>(p.most_rows);
    return 2 + rng() % static_cast<unsigned>(std::min(p.most_rows, 40) - 1);
  };
  const size_t rows = length();
  Columns set(columns);
  for (std::vector<Single>& column : set) {
    column.resize(p.equal_columns ? rows : length());
    for (Single& x : column) x = RandomScore(rng);
    if (p.ranks) {
      std::iota(column.begin(), column.end(), Single{1});
      std::shuffle(column.begin(), column.end(), rng);
    }
  }
  return set;
}

// Saves the set through the save dialogue under `name`.
void Save(const SavingProgram& p, const Columns& set, const std::string& name) {
  const bool own = !IsTableName(name);
  TestSystem t("Y\n" + name + "\n" + (own ? name + "\n" : "") + " ");
  SetUpSampleSet(t.sys, p.label, p.exact_columns ? p.most_columns : 20, p.most_rows);
  t.sys.samples.paired = p.equal_columns;
  t.sys.samples.count = static_cast<Single>(set.size());
  for (const std::vector<Single>& column : set) {
    t.sys.samples.sizes.push_back(static_cast<Single>(column.size()));
    t.sys.samples.total_cases += static_cast<Single>(column.size());
  }
  t.sys.samples.scores = set;
  ASSERT_TRUE(t.Run([](System& s) { AskSaveData(s); })) << name;
  ASSERT_TRUE(t.sys.on_disk_flag) << name << "\n" << t.Transcript();
}

// The set the load dialogue makes of the file.
SampleSet Load(const SavingProgram& p, const std::string& name) {
  TestSystem t(name + "\n ");
  SetUpSampleSet(t.sys, p.label, p.exact_columns ? p.most_columns : 20, p.most_rows);
  EXPECT_TRUE(t.Run([](System& s) { LoadSampleSet(s); })) << name;
  return t.sys.samples;
}

// The run with the load screen's line of a table ranked taken out.
std::string Unranked(std::string text) {
  const std::string line = "THE SCORES OF EACH VARIABLE ARE RANKED: TIES TAKE THEIR MEAN RANK.";
  if (size_t at = text.find(line); at != std::string::npos) text.erase(at, line.size());
  return text;
}

const std::string kLayoutAnswered = "ARE THE SCORES OF EACH SAMPLE IN A COLUMN OF THEIR OWN?  ? Y\n";

// The run with the layout question's row taken out of the load screen: the
// rows below it move up, a blank row more above the space-bar prompt.
std::string WithoutLayoutQuestion(std::string text) {
  const size_t at = text.find(kLayoutAnswered);
  if (at == std::string::npos) return text;
  text.erase(at, kLayoutAnswered.size());
  text.insert(text.find(kSpaceBar, at), "\n");
  return text;
}

std::string Unnamed(std::string text, const std::string& name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
    text.replace(at, name.size(), "R.*");
  }
  return text;
}

// After the load every pause gets its space bar and every question an N
// (a question skips the blank before it; a pause ignores the N and the
// Enter); the file is on disk, so nothing is offered for saving.
std::string Answers() {
  std::string keys = " N\n";
  for (int i = 0; i < 400; ++i) keys += " N\n";
  return keys;
}

// The report pages of a run: its print-pause screens, each once however
// many keys it ignored.
std::vector<Rows> Reports(const TestSystem& t) {
  std::vector<Rows> screens = PauseScreens(t);
  screens.erase(std::unique(screens.begin(), screens.end()), screens.end());
  return screens;
}

TEST(SaveRoundTrip, EveryProgramsRandomSetsLoadBackAndRunAsSavedInEachForm) {
  std::mt19937 rng(20250103);
  for (const SavingProgram& p : SavingPrograms()) {
    for (int round = 0; round < 3; ++round) {
      const Columns set = RandomSet(rng, p);
      const size_t rows = set.front().size();
      CurrentScratchFolder dir;
      std::vector<std::string> runs;
      for (const std::string& name : kForms) {
        Save(p, set, name);
        const SampleSet loaded = Load(p, name);
        EXPECT_EQ(loaded.scores, set) << p.code << " " << name << " round " << round;
        EXPECT_EQ(loaded.count, static_cast<Single>(set.size())) << p.code << " " << name;
        const bool asked = p.layout && set.size() > 1 && IsTableName(name);
        TestSystem t(p.before(set.size(), rows) + name + "\n" + (asked ? "Y\n" : "") + Answers());
        t.Run([&](System& sys) { RunProgram(sys, Programs(), p.entry); });
        EXPECT_FALSE(Reports(t).empty()) << p.code << " " << name << " shows no report\n"
                                              << t.Transcript();
        std::string run = t.Transcript();
        if (p.ranks) run = Unranked(run);
        if (asked) run = WithoutLayoutQuestion(run);
        runs.push_back(Unnamed(run, name));
      }
      EXPECT_EQ(runs[1], runs[0]) << p.code << " .CSV round " << round;
      EXPECT_EQ(runs[2], runs[0]) << p.code << " .TSV round " << round;
    }
  }
}

// INTRVL saves its own lines: typed, saved in each form at the offer before
// the report, loaded back, the report is the one the typed lines gave.
TEST(SaveRoundTrip, IntrvlsRandomLinesLoadBackAsTheSameReportInEachForm) {
  std::mt19937 rng(1039);
  for (int round = 0; round < 4; ++round) {
    const size_t lines = round == 0 ? kMaxIntervalLines : 1 + rng() % 30;
    std::string typed = " N\n";
    for (size_t l = 0; l < lines; ++l) {
      typed += ShortestNumber(RandomScore(rng)) + "," +
               ShortestNumber(std::fabs(RandomScore(rng))) + "\n";
    }
    typed += "0,0\nN\nY\n";
    for (const std::string& name : kForms) {
      CurrentScratchFolder dir;
      const bool own = !IsTableName(name);
      TestSystem saved(typed + name + "\n" + (own ? name + "\n" : "") + Answers());
      saved.Run(RunIntrvl);
      TestSystem loaded(" Y\n" + name + "\n" + Answers());
      loaded.Run(RunIntrvl);
      std::vector<Rows> typed_report = Reports(saved);
      ASSERT_GE(typed_report.size(), 2u) << name << "\n" << saved.Transcript();
      typed_report.erase(typed_report.begin());  // the pause after the save
      EXPECT_EQ(Reports(loaded), typed_report)
          << name << " round " << round << "\n" << loaded.Transcript();
    }
  }
}

}  // namespace
}  // namespace korvale
