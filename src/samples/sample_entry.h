#pragma once
// The sample set's entry dialogue: how many samples, how many cases each,
// then the scores one per line.

#include <exception>
#include <string_view>

#include "shell/system.h"

namespace korvale {

/// Sets up the sample set for a program: its label and its capacity
/// (samples at most, cases per sample at most). Empties it.
void SetUpSampleSet(System& sys, std::string_view label, int max_samples, int max_cases);
/// Releases the sample set (every program does so on its way out, through
/// SampleSetRelease).
void ReleaseSampleSet(System& sys);
/// Releases the sample set when a program's run leaves its scope: at its
/// end or at any return before it. A run left by an exception is not
/// released here: a run-time error goes on to the main menu, which
/// releases the set as it reports the error, and at the end of the keys
/// the session itself ends with the set as the last key left it.
class SampleSetRelease {
 public:
  explicit SampleSetRelease(System& sys)
      : sys_(sys), exceptions_at_start_(std::uncaught_exceptions()) {}
  ~SampleSetRelease() {
    if (std::uncaught_exceptions() == exceptions_at_start_) ReleaseSampleSet(sys_);
  }
  SampleSetRelease(const SampleSetRelease&) = delete;
  SampleSetRelease& operator=(const SampleSetRelease&) = delete;

 private:
  System& sys_;
  int exceptions_at_start_;
};

/// Sizes the storage to what the loops over the set address: LoopCount(N)
/// sizes, and LoopCount(n(s)) scores for sample s. Values already held are
/// kept; new places hold 0. For programs that set N and the sizes
/// themselves before EnterScores; the dialogues of this module call it.
void SizeSampleStorage(SampleSet& set);
/// Whether a sample of `size` cases fits the running program's capacity;
/// when it does not, prints "TOO MANY CASES. <max> IS THE MOST YOU CAN
/// HAVE." and a line end, so the caller can ask again.
bool CheckCaseCapacity(System& sys, Single size);
/// The most cases one sample of the set may hold: the program's capacity
/// for typed data and its own files, or kTableMaxScores for a set read
/// from a table.
int CaseCapacity(const SampleSet& set);
/// Whether sample `s` (from 0) may take one score more: up to the program's
/// capacity for typed data and its own files, or, for a set read from a
/// table, up to a table's (kTableMaxScores, all samples together).
bool HasRoomForScore(const SampleSet& set, size_t s);
/// Whether every sample of the set fits a sample data file of the system:
/// no more samples or cases than the program takes typed. A set read from
/// a table may hold more, and is then saved only as a table.
bool FitsSampleFile(const SampleSet& set);
/// Whether a typed size of one sample can be analysed and fits: below 2
/// prints "MINIMUM SAMPLE SIZE IS 2." (no standard deviation is formed of
/// fewer), beyond the capacity as CheckCaseCapacity; false when the caller
/// must ask again.
bool CheckSampleSize(System& sys, Single size);

/// AskHowManySamples, then AskSampleSizes.
void AskSampleCount(System& sys);
/// Asks N until it is kept. Refuses 21 or more ("TOO MANY. 20 IS THE MOST
/// YOU CAN HAVE."), more than the program's capacity, and a count below 1.
void AskHowManySamples(System& sys);
/// Equal-size question, the sizes, then EnterScores. Sizes beyond the
/// program's capacity are refused; an equal size below 2 and a size typed
/// sample by sample of 1 or less get "MINIMUM SAMPLE SIZE IS 2.".
void AskSampleSizes(System& sys);
/// Takes every score of every sample, then OfferReviewEdit.
void EnterScores(System& sys);
/// "DO YOU WISH TO CHANGE ANY VALUES?  " judged into YesNoAnswer.
YesNo AskChangeValues(System& sys);

}  // namespace korvale
