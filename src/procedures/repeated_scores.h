#pragma once
// Scores of the same cases measured more than once (at two times, or under
// several treatments): sample s holds measurement s and case i of every
// sample is the same subject. The two repeated-measures programs share this
// shape of the sample set.

#include <vector>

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

/// Whether every sample of the set has the size of sample 1, that size lies
/// within min_size..max_size, and every sample holds its scores. A loaded
/// file must pass this before its cases can be read as subjects.
bool SamplesOfEqualSize(const SampleSet& set, Single min_size, Single max_size);

/// The scores of the first `count` samples and `size` cases, read by case.
/// A case that a sample no longer holds (the review removed it) reads as 0,
/// the value of an empty place in the program's storage.
CaseScores ReadCaseScores(const SampleSet& set, Single count, Single size);

}  // namespace korvale
