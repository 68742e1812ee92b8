#include "registry.h"

#include <array>

#include "procedures/anova1.h"
#include "procedures/anovar.h"
#include "procedures/chisq1.h"
#include "procedures/confin.h"
#include "procedures/intrvl.h"
#include "procedures/meansd.h"
#include "procedures/ttesti.h"
#include "procedures/ttestr.h"
#include "questionnaire/coltab.h"

namespace korvale {

// One record per program: menu entry, ProgramCode, entry procedure. A null
// procedure is a program that this build does not have yet.
std::span<const ProgramRecord> Programs() {
  static constexpr std::array<ProgramRecord, 16> kPrograms = {{
      {1, "", nullptr},
      {2, "FILEIT", nullptr},
      {3, "COLTAB", RunColtab},
      {4, "CRSTAB", nullptr},
      {5, "CHISQ1", RunChisq1},
      {6, "DSCRPT", nullptr},
      {7, "MEANSD", RunMeansd},
      {8, "INTRVL", RunIntrvl},
      {9, "CORREL", nullptr},
      {10, "SPEARM", nullptr},
      {11, "ANOVA1", RunAnova1},
      {12, "ANOVAR", RunAnovar},
      {13, "ANOVA2", nullptr},
      {14, "CONFIN", RunConfin},
      {15, "TTESTR", RunTtestr},
      {16, "TTESTI", RunTtesti},
  }};
  return kPrograms;
}

}  // namespace korvale
