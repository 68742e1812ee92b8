/*
 * Shows a banner, then hands the shared group analysis a report callback that adds nothing but the
 * closing pause.
 */
#include "procedures/meansd.h"

#include "procedures/group_analysis.h"
#include "shell/screen_procedures.h"

namespace korvale {

void ReportMeansd(System& sys, std::span<const GroupSummary>) { PrintPause(sys); }

void RunMeansd(System& sys) {
  ShowBanner(sys, {"  MEANS AND STANDARD DEVIATIONS  "});
  sys.con.PrintLine(" ");
  RunGroupAnalysis(sys, ReportMeansd);
}

}  // namespace korvale
