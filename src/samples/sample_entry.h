#pragma once
// The sample set's entry dialogue: how many samples, how many cases each,
// then the scores one per line.

#include <string_view>

#include "shell/system.h"

namespace korvale {

/// Sets up the sample set for a program: its label, the title-only mode and
/// its capacity (samples at most, cases per sample at most). Empties it.
void SetUpSampleSet(System& sys, std::string_view label, int max_samples,
                    int max_cases, bool title_only_mode = false);
/// Releases the sample set (every program does so on its way out).
void ReleaseSampleSet(System& sys);

/// Asks N, then (outside title-only mode) runs AskSampleSizes.
void AskSampleCount(System& sys);
/// Equal-size question, the sizes, then EnterScores.
void AskSampleSizes(System& sys);
/// Takes every score of every sample, then OfferReviewEdit.
void EnterScores(System& sys);
/// "DO YOU WISH TO CHANGE ANY VALUES?  " judged into YesNoAnswer.
int AskChangeValues(System& sys);

}  // namespace korvale
