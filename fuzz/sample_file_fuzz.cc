// The sample data file, as every sample program loads it: the bytes become
// a file, loaded into the set of each program of a different capacity, and
// then given to the programs themselves, whose analyses run on whatever the
// load accepted.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "registry.h"
#include "samples/sample_entry.h"
#include "samples/sample_file.h"
#include "samples/table_shape.h"
#include "shell/main_menu.h"

namespace {

using korvale::Single;
using korvale::System;
using korvale::fuzz::Require;

struct Capacity {
  const char* label;
  int max_samples;
  int max_cases;
};

// The sets of DSCRPT, CORREL, TTESTR, ANOVA2 and ANOVAR.
constexpr Capacity kCapacities[] = {
    {"SAMPLE", 20, 250}, {"VARIABLE", 10, 250}, {"TIME", 2, 250},
    {" SAMPLE ", 20, 100}, {"TREATMENT", 10, 200},
};

// Menu entries and the keys that bring each program to its disk question
// and name the file. After a load the answers decline what is offered;
// after a refusal they name no file, go back to the disk question and
// decline it.
struct ProgramRun {
  int entry;
  const char* before;
  const char* after;
};
constexpr ProgramRun kPrograms[] = {
    {6, " Y\n", "\nN\n\nN\nN\n"},         // DSCRPT
    {9, " 2\n3\nY\n", "\nN\n\nN\nN\n"},   // CORREL: 2 variables, 3 cases
    {10, " 4\nY\n", "\nN\n\nN\nN\n"},     // SPEARM: 4 cases
    {11, "\nY\n", "\nN\n\nN\nN\n"},       // ANOVA1
    {12, " 3\n5\nY\n", "\nN\n\nN\nN\n"},  // ANOVAR: 3 treatments, 5 subjects
    {13, " Y\n2\n2\n", "\nN\n\nN\nN\n"},  // ANOVA2: 2 by 2 cells
    {15, " 3\nY\n", "\nN\n\nN\nN\n"},     // TTESTR: 3 pairs
    {16, "\nY\n", "\nN\n\nN\nN\n"},       // TTESTI
};

// What a load promises: a set read whole and within the program's
// capacity, or the set left as it was (empty).
void CheckLoaded(const System& sys, const Capacity& capacity) {
  const korvale::SampleSet& set = sys.samples;
  if (!sys.on_disk_flag) {
    Require(set.count == 0 && set.sizes.empty() && set.scores.empty(),
            "a refused file changed the set");
    return;
  }
  Require(set.count >= 1 && set.count < capacity.max_samples + 1,
          "sample count outside the capacity");
  const auto samples = static_cast<size_t>(korvale::LoopCount(set.count));
  Require(set.sizes.size() == samples && set.scores.size() == samples,
          "sizes or scores not one per sample");
  // A file read as a table holds its cases up to a table's capacity.
  const Single most = set.from_table ? korvale::kTableMaxScores : capacity.max_cases;
  for (size_t s = 0; s < samples; ++s) {
    const Single size = set.sizes[s];
    Require(size >= 0 && size < most + 1, "sample size outside the capacity");
    Require(set.scores[s].size() == static_cast<size_t>(korvale::LoopCount(size)),
            "scores held differ from the size");
  }
}

// The answer to the first row's question where the file, read as a table,
// asks it; nothing where it asks nothing.
std::string FirstRowAnswer(const std::string& path, const std::string& answer) {
  const std::string head = korvale::ReadTableHead(path);
  if (!korvale::HoldsATable(head)) return "";
  return korvale::JudgeTableShape(head, false).first_row == korvale::FirstRow::kInDoubt ? answer
                                                                                      : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = korvale::fuzz::WriteInputFile("DATA.DAT", data, size);
  // A file read as a table whose first row is all numbers asks whether it
  // names the columns: every other input answers yes.
  const std::string answer = FirstRowAnswer(path, size % 2 == 0 ? "Y\n" : "N\n");
  for (const Capacity& capacity : kCapacities) {
    // A refused file is followed by an empty name: the way back.
    const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
        path + "\n" + answer + "\n",
        [&](System& sys) {
          korvale::SetUpSampleSet(sys, capacity.label, capacity.max_samples,
                                  capacity.max_cases);
          korvale::LoadSampleSet(sys);
        },
        [&](System& sys) { CheckLoaded(sys, capacity); });
    Require(ending == korvale::fuzz::Ending::kReturned,
            "the load did not end on a name and the way back");
  }
  // Each program without and with --p-values: the file's scores reach the
  // tests of its added lines (Welch's, Brown-Forsythe's, the
  // Greenhouse-Geisser epsilon, Spearman's exact P) as they are.
  for (const ProgramRun& run : kPrograms) {
    for (bool p_values : {false, true}) {
      const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
          std::string(run.before) + path + "\n" + answer + std::string(run.after).substr(1),
          [&](System& sys) {
            sys.settings.p_values = p_values;
            korvale::RunProgram(sys, korvale::Programs(), run.entry);
          });
      Require(ending != korvale::fuzz::Ending::kSpaceBarsRanOut, "a program paused without end");
    }
  }
  return 0;
}
