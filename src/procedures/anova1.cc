#include "procedures/anova1.h"

#include <string>

#include "procedures/group_analysis.h"
#include "shell/screen_procedures.h"

namespace korvale {

void RunAnova1(System& sys) {
  const std::string blank(32, ' ');
  ShowBanner(sys, {blank, "  ONE WAY ANALYSIS OF VARIANCE  ", blank});
  RunGroupAnalysis(sys, ProgramCode::kAnova1);
}

}  // namespace korvale
