/*
 * Drives the sample-data dialogue and two helpers for the end of a run by scripted keys, then
 * checks the results, the sample set and the screen transcript. Each scenario gets its own test
 * system and sets up its sample set before the dialogue runs, so counts start afresh. The
 * dialogue's callbacks add to local counters, which show which branch was taken and how often the
 * question led on to data.
 */
#include "samples/data_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples/sample_entry.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"

namespace korvale {
namespace {

using namespace test_support;

const char kFile[] = "TWO SAMPLES\r\n 2 \r\n 2 \r\n 1 \r\n 1 \r\n 2 \r\n 3 \r\n";
constexpr std::string_view kOneSampleOnly = "FILE NOT USED: ONE SAMPLE ONLY.";

// What the dialogue did, step by step, as the program's parts saw it.
struct Seen {
  DataSource source = DataSource::kNeither;
  int typed = 0;
  int before_data = 0;
};

TEST(ObtainSampleData, LoadsOrTypesOrEndsAsAnswered) {
  struct Case {
    const char* what;
    std::string keys;
    // Matters just for the rows whose keys answer "?": one ends the program after a space, the
    // other goes on to read N.
    AfterNeither after;
    DataSource source;
    // before_data counts the Y and N answers, not the data sets obtained: "Y\n\nN\n" gives 2 with
    // one typing, while "?\nN\n" gives 1 because the neither answer adds nothing.
    int typed, before_data;
    bool on_disk;
    Single count;  // the set's count afterwards
  } cases[] = {
      {"typed", "N\n", AfterNeither::kEndProgram, DataSource::kTyped, 1, 1, false, 0},
      {"neither ends at the space bar", "?\n ", AfterNeither::kEndProgram,
       DataSource::kNeither, 0, 0, false, 0},
      {"neither asks again", "?\nN\n", AfterNeither::kAskAgain, DataSource::kTyped, 1, 1,
       false, 0},
      {"no name goes back to the question", "Y\n\nN\n", AfterNeither::kEndProgram,
       DataSource::kTyped, 1, 2, false, 0},
      {"loaded and reviewed", "Y\nDATA.DAT\n N\n", AfterNeither::kEndProgram,
       DataSource::kLoaded, 0, 1, true, 2},
      {"a refused file is not kept", "Y\nDATA.DAT\n\nN\n", AfterNeither::kEndProgram,
       DataSource::kTyped, 1, 2, false, 0},
  };
  for (const Case& c : cases) {
    CurrentScratchFolder dir;
    // Written under the same relative name that the keys type, and after the scratch folder is in
    // place.
    WriteFile("DATA.DAT", kFile);
    TestSystem t(c.keys);
    SetUpSampleSet(t.sys, "SAMPLE", 20, 500);
    Seen seen;
    DataDialogue dialogue{
        .type = [&] { ++seen.typed; },
        .check = [&](const SampleSet& set) -> std::string {
          // Only the last case refuses the file.
          if (std::string(c.what).starts_with("a refused")) return std::string(kOneSampleOnly);
          // The set must already be filled when the check runs, since it reads a count of 2. A
          // refusal therefore has to empty the set again, which the count of 0 in the last row
          // verifies.
          return set.count == 2 ? "" : "FILE NOT USED.";
        },
        .before_data = [&] { ++seen.before_data; },
        .after_neither = c.after,
    };
    ASSERT_TRUE(t.Run([&](System& s) { seen.source = ObtainSampleData(s, dialogue); }))
        << c.what;
    EXPECT_EQ(seen.source, c.source) << c.what;
    EXPECT_EQ(seen.typed, c.typed) << c.what;
    EXPECT_EQ(seen.before_data, c.before_data) << c.what;
    EXPECT_EQ(t.sys.on_disk_flag, c.on_disk) << c.what;
    EXPECT_EQ(t.sys.samples.count, c.count) << c.what;
    const std::string transcript = t.Transcript();
    // The text the check returns is itself what the user sees, so it must appear for the refused
    // file and in no other row.
    EXPECT_EQ(transcript.find(kOneSampleOnly) != std::string::npos,
              std::string(c.what).starts_with("a refused"))
        << c.what;
    // The review question belongs to an accepted load; the final N in that row's keys answers it.
    EXPECT_EQ(transcript.find("DO YOU WISH TO VIEW OR EDIT YOUR INPUT DATA?") != std::string::npos,
              c.source == DataSource::kLoaded)
        << c.what;
  }
}

// A load of the program's own replaces the sample file's load and its
// review; false is the way back to the question.
TEST(ObtainSampleData, AProgramsOwnLoad) {
  TestSystem t("Y\nY\n");
  int loads = 0;
  DataSource source = DataSource::kNeither;
  // Each Y leads to one load: the first makes loads 1 and returns false, the second makes it 2 and
  // returns true. The check and before_data callbacks stay unset, so the dialogue has to work
  // without them.
  DataDialogue dialogue{.type = [] {}, .load = [&] { return ++loads == 2; }};
  ASSERT_TRUE(t.Run([&](System& s) { source = ObtainSampleData(s, dialogue); }));
  EXPECT_EQ(source, DataSource::kLoaded);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(t.Transcript().find("FILE NAME"), std::string::npos);
}

TEST(OfferSaveOnError, OffersTheSaveOnlyWhenTheAnalysisFails) {
  constexpr std::string_view kSaveQuestion = "DO YOU WISH TO SAVE YOUR DATA IN A DISK FILE?";
  {
    // No keys are scripted, because a successful analysis must pass its result through without
    // asking anything.
    TestSystem t;
    int result = 0;
    ASSERT_TRUE(t.Run([&](System& s) { result = OfferSaveOnError(s, [] { return 7; }); }));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(t.Transcript().find(kSaveQuestion), std::string::npos);
  }
  for (bool offer : {true, false}) {
    TestSystem t("N\n");
    int code = 0;
    ASSERT_TRUE(t.Run([&](System& s) {
      try {
        // With offer false the save question is skipped, but the error must still reach the caller
        // with its code unchanged.
        OfferSaveOnError(s, [] { return Divide(1, 0); }, offer);
      } catch (const RunTimeError& error) {
        code = error.code();
      }
    }));
    EXPECT_EQ(code, kDivisionByZero);
    EXPECT_EQ(t.Transcript().find(kSaveQuestion) != std::string::npos, offer);
  }
}

// Released at the end and at every return; an error leaves the set to the
// menu, which releases it as it reports the error.
TEST(SampleSetRelease, ReleasesOnTheWaysOutOfARun) {
  TestSystem t;
  auto run = [&](bool fail) {
    SetUpSampleSet(t.sys, "VARIABLE", 2, 100);
    SampleSetRelease release(t.sys);
    // Set after the guard is constructed, so the guard must act on the set as it stands at scope
    // exit.
    t.sys.samples.count = 2;
    if (fail) throw RunTimeError(kDivisionByZero);
  };
  run(false);
  EXPECT_EQ(t.sys.samples.count, 0);
  EXPECT_EQ(t.sys.samples.label, "SAMPLE");
  // The guard is destroyed during unwinding too, yet must leave the count at 2; it has to tell an
  // exception from a normal return.
  EXPECT_THROW(run(true), RunTimeError);
  EXPECT_EQ(t.sys.samples.count, 2);
}

}  // namespace
}  // namespace korvale
