#include "registry.h"

#include <array>

#include "procedures/anova1.h"
#include "procedures/anova2.h"
#include "procedures/anovar.h"
#include "procedures/chisq1.h"
#include "procedures/confin.h"
#include "procedures/correl.h"
#include "procedures/dscrpt.h"
#include "procedures/intrvl.h"
#include "procedures/meansd.h"
#include "procedures/spearm.h"
#include "procedures/ttesti.h"
#include "procedures/ttestr.h"
#include "questionnaire/coltab.h"
#include "questionnaire/crstab.h"
#include "questionnaire/fileit.h"
#include "shell/documentation.h"

namespace korvale {

// One record per program: menu entry, ProgramCode, entry procedure. A null
// procedure is a program that this build does not have yet.
std::span<const ProgramRecord> Programs() {
  static constexpr std::array<ProgramRecord, 16> kPrograms = {{
      {1, "", ShowDocumentation},
      {2, "FILEIT", RunFileit},
      {3, "COLTAB", RunColtab},
      {4, "CRSTAB", RunCrstab},
      {5, "CHISQ1", RunChisq1},
      {6, "DSCRPT", RunDscrpt},
      {7, "MEANSD", RunMeansd},
      {8, "INTRVL", RunIntrvl},
      {9, "CORREL", RunCorrel},
      {10, "SPEARM", RunSpearm},
      {11, "ANOVA1", RunAnova1},
      {12, "ANOVAR", RunAnovar},
      {13, "ANOVA2", RunAnova2},
      {14, "CONFIN", RunConfin},
      {15, "TTESTR", RunTtestr},
      {16, "TTESTI", RunTtesti},
  }};
  return kPrograms;
}

}  // namespace korvale
