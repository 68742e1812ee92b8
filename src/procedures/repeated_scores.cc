#include "procedures/repeated_scores.h"

#include <algorithm>
#include <utility>

#include "samples/review_edit.h"

namespace korvale {

void ShapeRepeatedSet(SampleSet& set, Single count, Single size) {
  size_t samples = static_cast<size_t>(LoopCount(count));
  size_t cases = static_cast<size_t>(LoopCount(size));
  set.count = count;
  set.sizes.assign(samples, size);
  set.scores.assign(samples, std::vector<Single>(cases, 0));
  set.total_cases = Keep(static_cast<Wide>(count) * size);
}

DataSource ObtainRepeatedScores(System& sys, Single count, Single size,
                                std::function<void()> enter, SampleFileCheck check,
                                LoadAdjustment adjust_loaded) {
  ShapeRepeatedSet(sys.samples, count, size);
  DataDialogue dialogue{
      .type =
          [&sys, count, size, &enter] {
            ShapeRepeatedSet(sys.samples, count, size);
            enter();
            OfferReviewEdit(sys);
          },
      .check = std::move(check),
      .adjust_loaded = std::move(adjust_loaded),
  };
  return ObtainSampleData(sys, dialogue);
}

bool SamplesOfEqualSize(const SampleSet& set, Single min_size, Single max_size) {
  size_t samples = static_cast<size_t>(LoopCount(set.count));
  if (samples == 0 || set.sizes.size() < samples || set.scores.size() < samples) {
    return false;
  }
  Single size = set.sizes[0];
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

size_t HeldSamples(const SampleSet& set) {
  return std::min({static_cast<size_t>(LoopCount(set.count)), set.sizes.size(),
                   set.scores.size()});
}

size_t HeldCases(const SampleSet& set) {
  size_t samples = HeldSamples(set);
  if (samples == 0) return 0;
  size_t cases = set.scores[0].size();
  for (size_t s = 0; s < samples; ++s) {
    size_t held = std::min(set.scores[s].size(),
                           static_cast<size_t>(std::max(0, LoopCount(set.sizes[s]))));
    cases = std::min(cases, held);
  }
  return cases;
}

}  // namespace korvale
