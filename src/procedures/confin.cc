#include "procedures/confin.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {

Wide ScheffeFactor(Single critical_f, int k) {
  return SquareRoot(static_cast<Wide>(critical_f) * (k - 1));
}

ScheffeInterval PairInterval(Wide factor, Single error_mean_square, int i,
                             const SampleMean& a, int j, const SampleMean& b) {
  Wide difference = static_cast<Wide>(a.mean) - b.mean;
  Wide weight = Divide(1, a.size) + Divide(1, b.size);
  Wide half_width = SquareRoot(error_mean_square * weight) * factor;
  return {i, j, difference - half_width, difference + half_width};
}

bool ContainsZero(Single lower, Single upper) { return lower <= 0 && upper >= 0; }

namespace {

Single AskOnOwnLine(Console& con, std::string_view question) {
  con.PrintLine(question);
  return con.AskNumber("");
}

// Asked until the lists can hold the answer. A count that is not whole is
// taken as the counting loop takes it (3.5 means are means 1 to 3), and the
// factor uses that same count.
int AskMeanCount(Console& con) {
  return LoopCount(AskCount(
      con, {
               .prompt = "HOW MANY SAMPLE MEANS WERE THERE IN YOUR ANALYSIS OF VARIANCE",
               .most = Below(kMaxMeans + 1),
               .too_many = "TOO MANY SAMPLE MEANS -- TWENTY IS THE MOST YOU CAN PROCESS",
               .ring = true,
           }));
}

// Taken as typed: a size of 0 fails on the division its pair needs.
SampleMean AskSizeAndMean(Console& con) {
  auto [size, mean] = con.AskTwoNumbers("");
  return {size, mean};
}

void PrintInterval(Console& con, const ScheffeInterval& interval) {
  Single lower = Keep(interval.lower);
  Single upper = Keep(interval.upper);
  con.PrintTemplate(
      ContainsZero(lower, upper)
          ? "            ##    ##  #####.####  #####.####      NO "
          : "            ##    ##  #####.####  #####.####      YES",
      {static_cast<Single>(interval.i), static_cast<Single>(interval.j), lower, upper});
  con.LineEnd();
}

// The list is not paged: a long one scrolls. Each pair is worked out as it
// is printed, so an error on a pair leaves the pairs before it in view.
void PrintIntervals(System& sys, Single critical_f, std::string_view critical_f_line,
                    Single error_mean_square, const std::vector<SampleMean>& samples) {
  Console& con = sys.con;
  const int k = static_cast<int>(samples.size());
  const Wide factor = ScheffeFactor(critical_f, k);
  con.ClearScreen();
  SkipThreeLines(sys);
  PrintAddedLine(sys.con, critical_f_line);
  con.PrintLine("                         CONFIDENCE INTERVAL ");
  con.PrintLine("           MEAN  MEAN       FROM          TO      SIGNIFICANT");
  con.LineEnd();
  for (int i = 1; i <= k; ++i) {
    for (int j = i + 1; j <= k; ++j) {
      PrintInterval(con, PairInterval(factor, error_mean_square, i, samples[i - 1], j,
                                      samples[j - 1]));
    }
  }
}

// With --p-values a critical F answered as 0 is the one at the 0.05 level
// for K - 1 and N - K degrees of freedom, N the sum of the sizes typed, as
// kept: the line shows the figure the intervals use. None when those
// degrees of freedom define no F (fewer than two means, or no more cases
// than means): the 0 typed stays.
std::optional<Single> ComputedCriticalF(const std::vector<SampleMean>& samples,
                                        std::string& line) {
  Wide cases = 0;
  for (const SampleMean& s : samples) cases += s.size;
  const Wide df1 = static_cast<Wide>(samples.size()) - 1;
  const Wide df2 = cases - static_cast<Wide>(samples.size());
  std::optional<Wide> f = CriticalF(0.05L, df1, df2);
  if (!f) return std::nullopt;
  Single kept = Keep(*f);
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.4f", static_cast<double>(kept));
  line = "CRITICAL F AT THE 0.05 LEVEL FOR " + DegreesText(df1) + " AND " + DegreesText(df2) +
         " D.F. = " + figure;
  return kept;
}

}  // namespace

void RunConfin(System& sys) {
  ShowBanner(sys, {"  SCHEFFE'S CONFIDENCE INTERVAL PROGRAM  "});
  Console& con = sys.con;
  Single critical_f = AskOnOwnLine(con, "ENTER DESIRED F-VALUE FROM TABLE OF F.");
  Single error_mean_square = AskOnOwnLine(
      con, "ENTER THE MEAN-SQUARE-FOR-ERROR FROM YOUR ANALYSIS OF VARIANCE");
  int k = AskMeanCount(con);
  con.PrintLine("ENTER THE SAMPLE SIZE AND MEAN FOR EACH SAMPLE ON A LINE");
  std::vector<SampleMean> samples;
  for (int i = 1; i <= k; ++i) samples.push_back(AskSizeAndMean(con));
  std::string critical_f_line;
  if (sys.settings.p_values && critical_f == 0) {
    critical_f = ComputedCriticalF(samples, critical_f_line).value_or(critical_f);
  }
  PrintIntervals(sys, critical_f, critical_f_line, error_mean_square, samples);
  SkipThreeLines(sys);
  PrintPause(sys);
}

}  // namespace korvale
