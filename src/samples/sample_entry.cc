/*
 * Asks at the console how many samples there are, how large each is and what scores they hold, and
 * keeps the answers in the one SampleSet of the System. SetUpSampleSet must come first, since the
 * questions take their label and limits from that set. Control then runs from the sample count to
 * the sizes, to the scores, and finally to the offer to review and edit them. The capacity checks
 * lower down only read the set and serve code that adds scores or saves them.
 */
#include "samples/sample_entry.h"

#include <algorithm>
#include <string>

#include "samples/review_edit.h"
#include "shell/format.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

// The count question never takes more than this many samples, whatever the
// program's storage.
constexpr int kCountQuestionLimit = 20;

void PrintTooMany(System& sys, std::string_view what, int most) {
  Console& con = sys.con;
  con.PrintText(what);
  con.PrintText(std::to_string(most));
  con.PrintLine(" IS THE MOST YOU CAN HAVE.");
}

// One answer to the count question judged; false (with its message) when
// the question must be asked again.
bool AcceptSampleCount(System& sys, Single n) {
  // The smaller limit rules: with max_samples 10, an answer of 10.5 counts as 10 samples and
  // passes, while 11 is refused. The plain comparison stands first, so LoopCount only sees numbers
  // below 21.
  int most = std::min(kCountQuestionLimit, sys.samples.max_samples);
  if (n >= kCountQuestionLimit + 1 || LoopCount(n) > most) {
    PrintTooMany(sys, "TOO MANY. ", most);
    return false;
  }
  if (n < 1) {
    sys.con.PrintLine("TOO FEW. 1 IS THE LEAST YOU CAN HAVE.");
    return false;
  }
  return true;
}

void PrintMinimumSize(System& sys) {
  sys.con.PrintLine("MINIMUM SAMPLE SIZE IS 2.");
}

// The one size that every sample gets; asked until it is usable.
Single AskEqualSize(System& sys) {
  for (;;) {
    sys.con.LineEnd();
    Single size = sys.con.AskNumber("ENTER YOUR SAMPLE SIZE -              ",
                                    Mark::kNone);
    if (CheckSampleSize(sys, size)) return size;
  }
}

// The size of sample s, typed sample by sample; asked until it is usable.
Single AskOneSize(System& sys, int s) {
  Console& con = sys.con;
  for (;;) {
    con.LineEnd();
    con.PrintTemplate("HOW MANY CASES FOR SAMPLE ##?  ", {static_cast<Single>(s)});
    Single size = con.AskNumber("");
    if (size <= 1) {
      PrintMinimumSize(sys);
    } else if (CheckCaseCapacity(sys, size)) {
      return size;
    }
  }
}

void AskEachSize(System& sys) {
  SampleSet& set = sys.samples;
  set.total_cases = 0;
  set.sizes.assign(LoopCount(set.count), 0);
  for (size_t s = 1; s <= set.sizes.size(); ++s) {
    set.sizes[s - 1] = AskOneSize(sys, static_cast<int>(s));
    set.total_cases += set.sizes[s - 1];
  }
}

// Adds the size once per stored sample instead of multiplying by count, which may carry a
// fraction: 2.5 samples of 10 cases total 20, not 25.
void GiveEverySampleTheSize(SampleSet& set, Single size) {
  set.total_cases = 0;
  set.sizes.assign(LoopCount(set.count), size);
  for (size_t s = 0; s < set.sizes.size(); ++s) set.total_cases += size;
}

}  // namespace

// Replaces the whole set, so sizes, scores and totals of an earlier run are gone. The label is
// copied and need not outlive the call.
void SetUpSampleSet(System& sys, std::string_view label, int max_samples, int max_cases) {
  SampleSet set;
  set.label = std::string(label);
  set.max_samples = max_samples;
  set.max_cases = max_cases;
  sys.samples = std::move(set);
}

void ReleaseSampleSet(System& sys) { sys.samples = SampleSet{}; }

void SizeSampleStorage(SampleSet& set) {
  size_t n = LoopCount(set.count);
  set.sizes.resize(n, 0);
  set.scores.resize(n);
  for (size_t s = 0; s < n; ++s) set.scores[s].resize(LoopCount(set.sizes[s]), 0);
}

// With max_cases 250, a size of 250.9 passes because its whole part fits, while 251 is refused.
bool CheckCaseCapacity(System& sys, Single size) {
  // As numbers, not as a loop count: a size beyond any whole number simply
  // does not fit.
  if (size < static_cast<Wide>(sys.samples.max_cases) + 1) return true;
  PrintTooMany(sys, "TOO MANY CASES. ", sys.samples.max_cases);
  return false;
}

int CaseCapacity(const SampleSet& set) {
  return set.from_table ? kTableMaxScores : set.max_cases;
}

// The index s counts from 0. A set from a table shares one limit among all its samples, so their
// scores are summed; otherwise each sample has max_cases to itself.
bool HasRoomForScore(const SampleSet& set, size_t s) {
  if (!set.from_table) return set.scores[s].size() < static_cast<size_t>(set.max_cases);
  size_t held = 0;
  for (const std::vector<Single>& scores : set.scores) held += scores.size();
  return held < static_cast<size_t>(kTableMaxScores);
}

bool FitsSampleFile(const SampleSet& set) {
  if (set.count >= static_cast<Wide>(set.max_samples) + 1) return false;
  for (size_t s = 0; s < set.scores.size(); ++s) {
    if (set.scores[s].size() > static_cast<size_t>(set.max_cases)) return false;
    // The size is tested apart from the scores held, because the two can differ. The index test
    // guards against fewer sizes than score lists.
    if (s < set.sizes.size() && set.sizes[s] >= static_cast<Wide>(set.max_cases) + 1) {
      return false;
    }
  }
  return true;
}

bool CheckSampleSize(System& sys, Single size) {
  if (size < 2) {
    PrintMinimumSize(sys);
    return false;
  }
  return CheckCaseCapacity(sys, size);
}

void AskSampleCount(System& sys) {
  AskHowManySamples(sys);
  AskSampleSizes(sys);
}

void AskHowManySamples(System& sys) {
  Console& con = sys.con;
  Single n;
  do {
    con.LineEnd();
    con.PrintText("HOW MANY ");
    con.PrintText(sys.samples.label);
    con.PrintText(" ARE TO BE ENTERED?   ");
    n = con.AskNumber("");
  } while (!AcceptSampleCount(sys, n));
  // Stored only once accepted, and as typed, fraction included.
  sys.samples.count = n;
}

// Needs an accepted count in the set, because the number of sizes comes from it.
void AskSampleSizes(System& sys) {
  YesNo answer;
  do {
    sys.con.LineEnd();
    answer = CheckYesNo(
        sys, sys.con.AskText("ARE YOUR SAMPLES OF EQUAL SIZE?       "));
  } while (answer == YesNo::kNeither);
  if (answer == YesNo::kYes) {
    GiveEverySampleTheSize(sys.samples, AskEqualSize(sys));
  } else {
    AskEachSize(sys);
  }
  EnterScores(sys);
}

void EnterScores(System& sys) {
  Console& con = sys.con;
  SampleSet& set = sys.samples;
  // Must precede the loops, which take their bounds from the storage made here.
  SizeSampleStorage(set);
  for (size_t s = 1; s <= set.scores.size(); ++s) {
    con.ClearScreen();
    con.PrintText("ENTER DATA FOR ");
    con.PrintText(set.label);
    con.PrintNumber(static_cast<Single>(s));
    con.PrintLine(" -- ONE VALUE OR SCORE ON A LINE.");
    std::vector<Single>& scores = set.scores[s - 1];
    for (size_t c = 1; c <= scores.size(); ++c) {
      con.PrintNumber(static_cast<Single>(c));
      con.NextZone();
      scores[c - 1] = con.AskNumber("");
    }
  }
  // Editing may insert or remove scores, so callers should read the sizes afresh afterwards.
  OfferReviewEdit(sys);
}

// Asks once only; an answer that is neither yes nor no goes back to the caller, who must ask
// again.
YesNo AskChangeValues(System& sys) {
  sys.con.LineEnd();
  return CheckYesNo(sys, sys.con.AskText("DO YOU WISH TO CHANGE ANY VALUES?  "));
}

}  // namespace korvale
