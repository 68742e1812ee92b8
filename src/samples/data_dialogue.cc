/*
 * Loops over the disk question until data are loaded or typed, or until a neither answer may end
 * it; the optional callbacks of DataDialogue vary the steps.
 */
#include "samples/data_dialogue.h"

#include "samples/review_edit.h"

namespace korvale {
namespace {

bool LoadAndReview(System& sys, const DataDialogue& dialogue) {
  if (dialogue.load) return dialogue.load();
  if (!LoadSampleSet(sys, dialogue.check, dialogue.adjust_loaded)) return false;
  OfferReviewEdit(sys);
  return true;
}

}  // namespace

DataSource ObtainSampleData(System& sys, const DataDialogue& dialogue) {
  for (;;) {
    const YesNo answer = AskDataOnDisk(sys, dialogue.after_neither);
    if (answer == YesNo::kNeither) {
      if (dialogue.after_neither == AfterNeither::kEndProgram) return DataSource::kNeither;
      continue;
    }
    // A load that returns false leads back to the question, so this may run more than once.
    if (dialogue.before_data) dialogue.before_data();
    if (answer == YesNo::kNo) {
      sys.on_disk_flag = false;  // typed data are on no disk
      dialogue.type();
      return DataSource::kTyped;
    }
    if (LoadAndReview(sys, dialogue)) return DataSource::kLoaded;
  }
}

}  // namespace korvale
