#pragma once
// The review-and-edit screen of the sample set.

#include "shell/system.h"

namespace korvale {

/// Asks whether to view or edit the data; on yes runs ReviewEditScreen
/// until code 7. In title-only mode returns right after the question. The
/// answer (also in YesNoAnswer): yes or no, or neither only in title-only
/// mode, where the caller asks again.
YesNo OfferReviewEdit(System& sys);
/// The edit screen: seven codes, a page of up to 20 values of one sample.
void ReviewEditScreen(System& sys);

}  // namespace korvale
