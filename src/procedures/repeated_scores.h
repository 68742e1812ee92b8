#pragma once
// Scores of the same cases measured more than once (at two times, or under
// several treatments): sample s holds measurement s and case i of every
// sample is the same subject. The two repeated-measures programs share this
// shape of the sample set.

#include <cstddef>
#include <functional>
#include <vector>

#include "samples/data_dialogue.h"
#include "shell/system.h"

namespace korvale {

/// Every measurement of every case, by_sample[s][i] for sample s + 1 and
/// case i + 1.
using CaseScores = std::vector<std::vector<Single>>;

/// Shapes the set for typed entry: `count` samples of `size` cases each,
/// every score 0, TotalCases count times size. Counts are kept as typed;
/// the loops over them run as counting loops (a count of 2.5 holds 2).
/// Raises 6 when count times size is out of range.
void ShapeRepeatedSet(SampleSet& set, Single count, Single size);

/// The data dialogue of a program whose cases are measured `count` times:
/// the set is shaped to `count` samples of `size` cases (the shape a loaded
/// table is read within), then the disk question. Typed: the set is shaped
/// afresh, `enter` takes every score into it, and the review follows.
/// Loaded: a file that `check` refuses is reported and the name asked again;
/// the set read goes through `adjust_loaded` once the check has passed.
DataSource ObtainRepeatedScores(System& sys, Single count, Single size,
                                std::function<void()> enter, SampleFileCheck check,
                                LoadAdjustment adjust_loaded = {});

/// Whether every sample of the set has the size of sample 1, that size lies
/// within min_size..max_size, and every sample holds its scores. A loaded
/// file must pass this before its cases can be read as subjects.
bool SamplesOfEqualSize(const SampleSet& set, Single min_size, Single max_size);

/// The scores of the first `count` samples and `size` cases, read by case.
/// A case that a sample does not hold reads as 0; the programs ask only for
/// what is held (HeldSamples, HeldCases), so that no score is invented.
CaseScores ReadCaseScores(const SampleSet& set, Single count, Single size);

/// How many samples the set holds of those it counts (a count of 2.5
/// holds two).
size_t HeldSamples(const SampleSet& set);
/// How many cases every one of the held samples holds: the fewest scores
/// of any of them (they are equal once the edit screen has ended on a
/// paired set, or a loaded file has passed SamplesOfEqualSize). The figures
/// of a repeated-measures analysis count these, not the sizes as typed.
size_t HeldCases(const SampleSet& set);

}  // namespace korvale
