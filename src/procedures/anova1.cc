#include "procedures/anova1.h"


#include "procedures/group_analysis.h"
#include "shell/screen_procedures.h"

namespace korvale {

void RunAnova1(System& sys) {
  ShowBanner(sys, {"  ONE WAY ANALYSIS OF VARIANCE  "});
  RunGroupAnalysis(sys, ProgramCode::kAnova1);
}

}  // namespace korvale
