#include "procedures/repeated_scores.h"

#include <algorithm>
#include <utility>

#include "samples/review_edit.h"

namespace korvale {

namespace {

// Typed entry's shape: `count` samples of `size` cases each, every score 0,
// TotalCases count times size. Counts are kept as typed; the loops over
// them run as counting loops (a count of 2.5 holds 2). Raises 6 when count
// times size is out of range.
void ShapeRepeatedSet(SampleSet& set, Single count, Single size) {
  size_t samples = static_cast<size_t>(LoopCount(count));
  size_t cases = static_cast<size_t>(LoopCount(size));
  set.count = count;
  set.sizes.assign(samples, size);
  set.scores.assign(samples, std::vector<Single>(cases, 0));
  // Uses the counts as typed: 2 samples of size 2.5 give 5 here, though only 4 scores are
  // allocated.
  set.total_cases = Keep(static_cast<Wide>(count) * size);
}

bool Reaches(Single n, const CountLimit& least) {
  return least.taken ? n >= least.value : n > least.value;
}

bool StaysWithin(Single n, const CountLimit& most) {
  return most.taken ? n <= most.value : n < most.value;
}

// Whether the fewest measurements of the shape each hold at least its
// fewest cases.
bool FewestHoldTheirCases(const SampleSet& set, const FileShape& shape) {
  const size_t measures = static_cast<size_t>(LoopCount(shape.fewest_measures.value));
  if (set.scores.size() < measures) return false;
  for (size_t j = 0; j < measures; ++j) {
    if (set.scores[j].size() < static_cast<size_t>(LoopCount(shape.fewest_cases))) return false;
  }
  return true;
}

// Whether a loaded set can be read as the shape's subjects: a place the
// file did not fill would otherwise enter the figures as a score of 0.
bool Fits(const SampleSet& set, const FileShape& shape) {
  if (!Reaches(set.count, shape.fewest_measures) ||
      !StaysWithin(set.count, shape.most_measures)) {
    return false;
  }
  if (shape.cases == FileShape::Cases::kAtLeast) return FewestHoldTheirCases(set, shape);
  const Single most = shape.most_cases ? *shape.most_cases
                                       : static_cast<Single>(CaseCapacity(set));
  return SamplesOfEqualSize(set, shape.fewest_cases, most);
}

const FileShape& ShapeOfFile(const SampleSet& set, const RepeatedShape& shape) {
  return set.from_table && shape.table ? *shape.table : shape.file;
}

// The counts were asked before the disk question; a table's own are the
// data whatever was typed, and where they differ the load screen says so.
// Of a program that takes one count of measurements (two times, two
// variables) only the cases can differ.
std::vector<std::string> SayTableCountsUsed(const SampleSet& set, const RepeatedShape& shape) {
  if (!set.from_table) return {};
  const size_t measures = HeldSamples(set);
  const size_t cases = HeldCases(set);
  if (measures == static_cast<size_t>(LoopCount(shape.measures)) &&
      cases == static_cast<size_t>(LoopCount(shape.cases))) {
    return {};
  }
  std::string line = "THE TABLE'S ";
  if (shape.table_columns > 2) {
    line += std::to_string(measures) + " " + std::string(shape.label) + "S OF ";
  }
  return {line + std::to_string(cases) + " CASES ARE USED."};
}

}  // namespace

RepeatedScores ObtainRepeatedScores(System& sys, const RepeatedShape& shape,
                                    std::function<void()> enter,
                                    LoadAdjustment adjust_loaded) {
  SetUpSampleSet(sys, shape.label, shape.max_measures, shape.max_cases);
  sys.samples.paired = true;
  sys.samples.table_use = TableUse::kChosenColumns;
  sys.samples.table_columns = {.fewest = 2, .most = shape.table_columns};
  ShapeRepeatedSet(sys.samples, shape.measures, shape.cases);
  DataDialogue dialogue{
      .type =
          [&sys, &shape, &enter] {
            ShapeRepeatedSet(sys.samples, shape.measures, shape.cases);
            enter();
            OfferReviewEdit(sys);
          },
      // Refused as soon as it is read, before anything of it is completed
      // or kept.
      .check = [&shape](const SampleSet& set) -> std::string {
        const FileShape& file = ShapeOfFile(set, shape);
        return Fits(set, file) ? "" : file.refusal;
      },
      .adjust_loaded =
          [&shape, adjust = std::move(adjust_loaded)](SampleSet& set) {
            std::vector<std::string> lines = adjust ? adjust(set) : std::vector<std::string>();
            for (std::string& line : SayTableCountsUsed(set, shape)) {
              lines.push_back(std::move(line));
            }
            return lines;
          },
  };
  const DataSource source = ObtainSampleData(sys, dialogue);
  return {source, SampleSetRelease(sys)};
}

bool SamplesOfEqualSize(const SampleSet& set, Single min_size, Single max_size) {
  size_t samples = static_cast<size_t>(LoopCount(set.count));
  // An empty set has to be refused before sizes[0] is read.
  if (samples == 0 || set.sizes.size() < samples || set.scores.size() < samples) {
    return false;
  }
  Single size = set.sizes[0];
  // Negating the range test also refuses a NaN size.
  if (!(size >= min_size && size <= max_size)) return false;
  size_t cases = static_cast<size_t>(LoopCount(size));
  for (size_t s = 0; s < samples; ++s) {
    if (set.sizes[s] != size || set.scores[s].size() < cases) return false;
  }
  return true;
}

CaseScores ReadCaseScores(const SampleSet& set, Single count, Single size) {
  size_t samples = static_cast<size_t>(LoopCount(count));
  size_t cases = static_cast<size_t>(LoopCount(size));
  CaseScores by_sample(samples, std::vector<Single>(cases, 0));
  for (size_t s = 0; s < samples && s < set.scores.size(); ++s) {
    const std::vector<Single>& held = set.scores[s];
    for (size_t i = 0; i < cases && i < held.size(); ++i) by_sample[s][i] = held[i];
  }
  return by_sample;
}

const CaseScores& CaseScoresOf(const SampleSet& set, size_t count, size_t cases,
                               CaseScores& cut) {
  const bool whole = set.scores.size() == count &&
                     std::all_of(set.scores.begin(), set.scores.end(),
                                 [&](const std::vector<Single>& v) { return v.size() == cases; });
  if (whole) return set.scores;
  cut = ReadCaseScores(set, static_cast<Single>(count), static_cast<Single>(cases));
  return cut;
}

size_t HeldSamples(const SampleSet& set) {
  return std::min({static_cast<size_t>(LoopCount(set.count)), set.sizes.size(),
                   set.scores.size()});
}

size_t HeldCases(const SampleSet& set) {
  size_t samples = HeldSamples(set);
  if (samples == 0) return 0;
  size_t cases = set.scores[0].size();
  for (size_t s = 0; s < samples; ++s) {
    // Without the floor of 0, a negative loop count would become a huge size_t.
    size_t held = std::min(set.scores[s].size(),
                           static_cast<size_t>(std::max(0, LoopCount(set.sizes[s]))));
    cases = std::min(cases, held);
  }
  return cases;
}

}  // namespace korvale
