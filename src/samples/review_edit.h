#pragma once
// The review-and-edit screen of the sample set.

#include "shell/system.h"

namespace korvale {

/// Asks whether to view or edit the data; on yes runs ReviewEditScreen
/// until code 7. In title-only mode returns right after the question, with
/// the answer in YesNoAnswer.
void OfferReviewEdit(System& sys);
/// The edit screen: seven codes, a page of up to 20 values of one sample.
void ReviewEditScreen(System& sys);

}  // namespace korvale
