#pragma once
// The data dialogue every sample program opens with: is the data on disk?
// Load it (and review it), type it, or neither. And the offer that saves
// typed data from an analysis that cannot be done.

#include <functional>

#include "samples/sample_file.h"
#include "shell/numbers.h"
#include "shell/system.h"

namespace korvale {

/// What the data dialogue obtained.
enum class DataSource {
  kLoaded,   ///< read from a file (and reviewed)
  kTyped,    ///< typed by the user
  kNeither,  ///< neither yes nor no to the disk question: the program ends
};

/// A program's part in the data dialogue.
struct DataDialogue {
  /// The program's entry of typed data, its review included where it has
  /// one (EnterScores reviews).
  std::function<void()> type = {};
  /// The program's judgement of a file read whole (see LoadSampleSet);
  /// none: every file the sample set holds.
  SampleFileCheck check = {};
  /// The program's change of a set read whole (see LoadSampleSet); none:
  /// the set is kept as read.
  LoadAdjustment adjust_loaded = {};
  /// A load of the program's own in place of LoadSampleSet and the review
  /// (INTRVL's grouped data, read through LoadSampleBody): false when the
  /// user gave no name.
  std::function<bool()> load = {};
  /// Asked once the disk question has a yes or a no, before the data are
  /// loaded or typed (ANOVA2's levels, which a file must fit).
  std::function<void()> before_data = {};
  AfterNeither after_neither = AfterNeither::kEndProgram;
};

/// The disk question until the data are in memory. Yes: the load (with
/// the check), then OfferReviewEdit; an empty file name is the user's way
/// back to the question. No: the typed data are on no disk (OnDiskFlag 0)
/// and the program's entry takes them. Neither: kNeither, or the question
/// again when the program asks it again.
DataSource ObtainSampleData(System& sys, const DataDialogue& dialogue);

/// Runs `analyse` on data it may not be able to analyse; when it raises a
/// run-time error the data are offered for saving (when `offer`) before the
/// error goes on to end the program, so that typed data are not lost with
/// the analysis.
template <typename Analyse>
auto OfferSaveOnError(System& sys, Analyse&& analyse, bool offer = true)
    -> decltype(analyse()) {
  try {
    return analyse();
  } catch (const RunTimeError&) {
    if (offer) OfferSave(sys);
    throw;
  }
}

}  // namespace korvale
