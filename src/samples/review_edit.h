#pragma once
// The review-and-edit screen of the sample set.

#include "shell/system.h"

namespace korvale {

/// Asks whether to view or edit the data, on a cleared screen, until the
/// answer is yes or no; on yes runs ReviewEditScreen until code 7. The
/// answer (also in YesNoAnswer).
YesNo OfferReviewEdit(System& sys);
/// The same question asked once on a cleared screen, for a caller that
/// reviews data of its own: its judgement (also in YesNoAnswer).
YesNo AskViewOrEdit(System& sys);
/// The edit screen: seven codes, a page of up to 20 values of one sample.
void ReviewEditScreen(System& sys);

}  // namespace korvale
