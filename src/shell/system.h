#pragma once
// The shared state of one run of the system, passed by reference to every
// procedure. Nothing of the system lives outside it.

#include <cstddef>
#include <string>
#include <vector>

#include "shell/console.h"
#include "shell/file_system.h"
#include "shell/numbers.h"

namespace korvale {

/// The most scores a set read from a table holds, all its samples together
/// (one sample may hold them all): far beyond what anyone types, and below
/// 2^24, so that every count and size of them stays a whole Single.
constexpr int kTableMaxScores = 10'000'000;

/// How a program takes a table's columns, set by the program: the load
/// asks what the table leaves open.
enum class TableUse {
  kEveryColumn,      ///< each column a sample, as the table is read
  kSeparateSamples,  ///< each column a sample, or a long table: the layout asked
  kOneSample,        ///< one column of scores, chosen where several hold numbers
  kFactorial,        ///< each column a cell, or a long table naming two factors' levels
  kChosenColumns,    ///< columns of the same cases, chosen where the table holds others
  kIntervals,        ///< INTRVL's midpoints and frequencies, chosen where it holds others
};

/// How many columns of a table a program takes, at the fewest and most.
struct ColumnCount {
  size_t fewest = 2;
  size_t most = 2;
};

/// The samples of scores of the running program. Its dialogues, review
/// screen and file live in samples/; the data stay here because every
/// sample-based program and the menu (which clears the on-disk mark) share
/// them.
struct SampleSet {
  std::string label = "SAMPLE";   ///< SampleLabel: the noun for one sample
  Single count = 0;               ///< SampleCount N, kept as typed
  /// SampleSize n(s) of sample s = 1..N at sizes[s - 1], kept as typed.
  std::vector<Single> sizes;
  /// Scores x(s, c) at scores[s - 1][c - 1].
  std::vector<std::vector<Single>> scores;
  Single total_cases = 0;         ///< TotalCases
  /// The samples' names, as a table's first row gave them (one per sample,
  /// empty where none was given); none for typed data and the system's own
  /// files. A table saved from the set writes them as its header.
  std::vector<std::string> names;
  /// Set by the programs whose samples hold the same cases (pairs of times,
  /// treatments of one subject, variables of one case): the edit screen
  /// does not end while the samples hold different numbers of scores, so a
  /// case is never invented or shifted onto another one's scores.
  bool paired = false;
  /// How a table's columns become the samples (ANOVA1, MEANSD and TTESTI
  /// take a long table too, DSCRPT one column of its choice).
  TableUse table_use = TableUse::kEveryColumn;
  /// Of kChosenColumns, how many columns the program takes of a table.
  ColumnCount table_columns;
  /// Of a long table, the levels each naming column named (ANOVA2 checks
  /// them against the levels typed); empty otherwise.
  std::vector<size_t> table_levels;
  int max_samples = 20;           ///< capacity set by the running program
  int max_cases = 500;            ///< of typed data and the system's own files
  /// The scores came from a table: its samples are held to max_samples, but
  /// its cases only to kTableMaxScores, so that real data sets load whole.
  /// A sample data file of the system holds max_cases at most, so such a set
  /// is saved only as a table.
  bool from_table = false;
};

/// How the user started this run: settings fixed for the whole of it.
struct RunSettings {
  /// korvale --p-values: the reports add the probability of every test
  /// statistic and its effect size on lines of their own, and CONFIN
  /// computes a critical F answered as 0. Off, every screen is as always.
  bool p_values = false;
  /// korvale --charts: a program's report pages are followed by chart
  /// pages (a histogram, means with their intervals), each ending with the
  /// print pause. Off, every screen is as always.
  bool charts = false;
};

/// The judgement of a yes/no answer (YesNoAnswer): its first character is
/// Y or y, N or n, or anything else.
enum class YesNo { kYes = 1, kNo = 2, kNeither = 3 };

struct System {
  System(Display& display, Keyboard& keyboard, FileSystem& file_system)
      : con(display, keyboard), files(file_system) {}

  Console con;
  Single menu_choice = 0;       ///< MenuChoice
  /// YesNoAnswer: the last judgement; before any, neither.
  YesNo yes_no_answer = YesNo::kNeither;
  bool on_disk_flag = false;    ///< OnDiskFlag
  SampleSet samples;            ///< SampleSet
  std::string data_title;       ///< DataTitle
  /// Set while the main menu waits for its answer, so that an end of batch
  /// input there is a normal end.
  bool at_menu_prompt = false;
  /// What every save of the run is written through.
  FileSystem& files;
  RunSettings settings;
};

}  // namespace korvale
