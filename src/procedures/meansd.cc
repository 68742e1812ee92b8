#include "procedures/meansd.h"

#include <string>

#include "procedures/group_analysis.h"
#include "shell/screen_procedures.h"

namespace korvale {

void RunMeansd(System& sys) {
  const std::string blank(33, ' ');
  ShowBanner(sys, {blank, "  MEANS AND STANDARD DEVIATIONS  ", blank});
  sys.con.PrintLine(" ");
  RunGroupAnalysis(sys, ProgramCode::kMeansd);
}

}  // namespace korvale
