#pragma once
// Scores of the same cases measured more than once (at two times, or under
// several treatments): sample s holds measurement s and case i of every
// sample is the same subject. TTESTR, ANOVAR, SPEARM and CORREL share this
// shape of the sample set.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/screen_procedures.h"
#include "shell/system.h"

namespace korvale {

/// Every measurement of every case, by_sample[s][i] for sample s + 1 and
/// case i + 1.
using CaseScores = std::vector<std::vector<Single>>;

/// What a loaded file must hold to be read as a program's subjects.
struct FileShape {
  /// How the cases of the file's measurements are judged.
  enum class Cases {
    /// Every measurement of one size, from fewest_cases to most_cases.
    kEqual,
    /// The fewest measurements the file may hold each hold at least
    /// fewest_cases; what lies beyond them is not judged.
    kAtLeast,
  };
  CountLimit fewest_measures;
  CountLimit most_measures;
  Cases cases = Cases::kEqual;
  Single fewest_cases = 0;
  /// None: as many as the set read can hold (CaseCapacity).
  std::optional<Single> most_cases = std::nullopt;
  /// Said when a file does not fit, before the name is asked again.
  std::string refusal;
};

/// The shape of the repeated cases of one program: what its set holds, the
/// counts typed, and what a loaded file must hold.
struct RepeatedShape {
  std::string_view label;  ///< the noun of one measurement: TIME, TREATMENT, VARIABLE
  int max_measures;        ///< the set's storage: measurements,
  int max_cases;           ///< and cases of each
  Single measures;         ///< typed: the measurements asked for,
  Single cases;            ///< and the cases of each
  FileShape file;
  /// A table where its columns are the data whatever counts were typed;
  /// none: a table is judged as a file.
  std::optional<FileShape> table = std::nullopt;
  /// The most columns of a table taken (its measurements): of more, or of
  /// text beside them, the user chooses which.
  size_t table_columns = 2;
};

/// The scores of a program's repeated cases while its run lasts: the set
/// is released when this leaves the caller's scope, at the end of the run
/// or at any return before it (as SampleSetRelease).
struct [[nodiscard]] RepeatedScores {
  DataSource source;
  SampleSetRelease release;
};

/// The opening of every program whose cases are measured more than once:
/// the set is set up to the shape's storage and label and paired (case i
/// of every measurement is the same subject, and the edit screen keeps them
/// of one length), shaped to the counts typed (the shape a loaded table is
/// read within), then the data dialogue. Typed: the set is shaped afresh,
/// `enter` takes every score into it, and the review follows. Loaded: a
/// file that does not fit the shape gets its refusal and the name is asked
/// again; the set read goes through `adjust_loaded` once it fits, and the
/// load screen says below its lines where a table's own counts are used in
/// place of those typed ("THE TABLE'S 150 CASES ARE USED.", or of a program
/// that takes several counts of measurements, "THE TABLE'S 2 VARIABLES OF
/// 150 CASES ARE USED."). The only way to shape a repeated set, so that
/// none is left unpaired.
RepeatedScores ObtainRepeatedScores(System& sys, const RepeatedShape& shape,
                                    std::function<void()> enter,
                                    LoadAdjustment adjust_loaded = {});

/// Whether every sample of the set has the size of sample 1, that size lies
/// within min_size..max_size, and every sample holds its scores. A loaded
/// file must pass this before its cases can be read as subjects.
bool SamplesOfEqualSize(const SampleSet& set, Single min_size, Single max_size);

/// The scores of the first `count` samples and `size` cases, read by case.
/// A case that a sample does not hold reads as 0; the programs ask only for
/// what is held (HeldSamples, HeldCases), so that no score is invented.
CaseScores ReadCaseScores(const SampleSet& set, Single count, Single size);

/// The same scores as ReadCaseScores(set, count, cases), without a copy
/// where the set holds exactly those (count samples of `cases` scores, as a
/// table's columns are held): a table's millions of scores are then read in
/// place. Otherwise they are copied into `cut`, which the caller keeps as
/// long as it reads them.
const CaseScores& CaseScoresOf(const SampleSet& set, size_t count, size_t cases,
                               CaseScores& cut);

/// How many samples the set holds of those it counts (a count of 2.5
/// holds two).
size_t HeldSamples(const SampleSet& set);
/// How many cases every one of the held samples holds: the fewest scores
/// of any of them (they are equal once the edit screen has ended on a
/// paired set, or a loaded file has passed SamplesOfEqualSize). The figures
/// of a repeated-measures analysis count these, not the sizes as typed.
size_t HeldCases(const SampleSet& set);

}  // namespace korvale
