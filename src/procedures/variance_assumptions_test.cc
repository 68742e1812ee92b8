#include "procedures/variance_assumptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvale {
namespace {

using Samples = std::vector<std::vector<Single>>;

// mtcars$mpg by am (automatic, manual) and by cyl (4, 6, 8).
const Samples kMpgByAm = {
    {21.4f, 18.7f, 18.1f, 14.3f, 24.4f, 22.8f, 19.2f, 17.8f, 16.4f, 17.3f, 15.2f, 10.4f, 10.4f,
     14.7f, 21.5f, 15.5f, 15.2f, 13.3f, 19.2f},
    {21, 21, 22.8f, 32.4f, 30.4f, 33.9f, 27.3f, 26, 30.4f, 15.8f, 19.7f, 15, 21.4f}};
const Samples kMpgByCyl = {
    {22.8f, 24.4f, 22.8f, 32.4f, 30.4f, 33.9f, 21.5f, 27.3f, 26, 30.4f, 21.4f},
    {21, 21, 21.4f, 18.1f, 19.2f, 17.8f, 19.7f},
    {18.7f, 14.3f, 16.4f, 17.3f, 15.2f, 10.4f, 10.4f, 14.7f, 15.5f, 15.2f, 13.3f, 19.2f, 15.8f,
     15}};

std::vector<GroupSummary> Summaries(const Samples& samples) {
  std::vector<GroupSummary> groups;
  for (const std::vector<Single>& s : samples) {
    GroupSummary g = SumScores(static_cast<Single>(s.size()), s, s.front());
    DeriveFigures(g);
    groups.push_back(g);
  }
  return groups;
}

std::vector<std::span<const Single>> Spans(const Samples& samples) {
  return {samples.begin(), samples.end()};
}

// The scores are singles, R's doubles: agreement to a relative 1e-6 is
// agreement to every printed digit.
void ExpectRatio(std::optional<FRatio> got, double f, double df1, double df2, const char* call) {
  ASSERT_TRUE(got.has_value()) << call;
  EXPECT_NEAR(static_cast<double>(got->f), f, f * 1e-6) << call;
  EXPECT_NEAR(static_cast<double>(got->df1), df1, df1 * 1e-6) << call;
  EXPECT_NEAR(static_cast<double>(got->df2), df2, df2 * 1e-6) << call;
}

TEST(VarianceAssumptions, WelchAgreesWithR) {
  // oneway.test(mpg ~ factor(cyl), mtcars)
  ExpectRatio(WelchF(Summaries(kMpgByCyl)), 31.6242364658255, 2, 18.0318456017699, "oneway.test");
  // t.test(mpg ~ am, mtcars): t -3.767123145 on 18.33225164 D.F.
  std::vector<GroupSummary> am = Summaries(kMpgByAm);
  std::optional<TRatio> t = WelchT(am[0], am[1]);
  ASSERT_TRUE(t.has_value());
  EXPECT_NEAR(static_cast<double>(t->t), -3.767123145, 1e-6);
  EXPECT_NEAR(static_cast<double>(t->df), 18.33225164, 1e-5);
  EXPECT_NEAR(static_cast<double>(WelchT(am[1], am[0])->t), 3.767123145, 1e-6);
}

// Welch's t needs only the difference to vary: one sample without
// variation leaves it defined (t.test(c(5, 5), c(1, 2, 3)): t 5.196152423
// on 2 D.F.), though Welch's F of the same samples is not (oneway.test
// gives NaN); two without variation, or a sample of one score, leave it
// undefined as t.test refuses them.
TEST(VarianceAssumptions, WelchTNeedsOnlyTheDifferenceToVary) {
  std::vector<GroupSummary> one_constant = Summaries({{5, 5}, {1, 2, 3}});
  std::optional<TRatio> t = WelchT(one_constant[0], one_constant[1]);
  ASSERT_TRUE(t.has_value());
  EXPECT_NEAR(static_cast<double>(t->t), 5.196152423, 1e-8);
  EXPECT_NEAR(static_cast<double>(t->df), 2, 1e-12);
  EXPECT_FALSE(WelchF(one_constant));
  std::vector<GroupSummary> both_constant = Summaries({{5, 5}, {1, 1, 1}});
  EXPECT_FALSE(WelchT(both_constant[0], both_constant[1]));
  const GroupSummary single{.cases = 1, .mean = 5};
  EXPECT_FALSE(WelchT(single, one_constant[1]));
}

TEST(VarianceAssumptions, BrownForsytheAgreesWithR) {
  // anova(lm(abs(y - ave(y, g, FUN = median)) ~ g)) of mpg by am and by
  // cyl: an even and an odd sample size, so both kinds of median.
  ExpectRatio(BrownForsytheF(Spans(kMpgByAm)), 4.1876255537754, 1, 30, "mpg by am");
  ExpectRatio(BrownForsytheF(Spans(kMpgByCyl)), 5.50706486197765, 2, 29, "mpg by cyl");
}

TEST(VarianceAssumptions, UndefinedTestsGiveNothing) {
  const Samples constant = {{1, 1, 1}, {2, 4, 6}};
  EXPECT_FALSE(WelchF(Summaries(constant)));
  EXPECT_FALSE(WelchF(Summaries({{1, 2, 3}})));
  // Two scores each lie equally far from their median: no variation left.
  EXPECT_FALSE(BrownForsytheF(Spans({{1, 2}, {3, 7}})));
  EXPECT_FALSE(BrownForsytheF(Spans({{1, 2, 4}})));
  EXPECT_FALSE(BrownForsytheF(Spans({{1, 2, 4}, {5}})));
  // Treatment differences that do not vary: the subjects shift alike.
  const CaseScores additive = {{1, 2, 3, 7}, {3, 4, 5, 9}, {4, 5, 6, 10}};
  EXPECT_FALSE(GreenhouseGeisserEpsilon(additive, 3, 4));
  EXPECT_FALSE(GreenhouseGeisserEpsilon(additive, 3, 1));
  EXPECT_FALSE(GreenhouseGeisserEpsilon(additive, 1, 4));
}

TEST(VarianceAssumptions, GreenhouseGeisserEpsilon) {
  // Six subjects under three treatments (by treatment). In R, X the
  // subjects by treatments: S <- cov(X); H <- diag(3) - 1/3;
  // D <- H %*% S %*% H; sum(diag(D))^2 / (2 * sum(D^2)) = 0.538681420638278.
  const CaseScores scores = {{3, 7, 2, 8, 5, 6}, {5, 6, 6, 12, 4, 10}, {4, 9, 3, 10, 9, 7}};
  std::optional<Wide> epsilon = GreenhouseGeisserEpsilon(scores, 3, 6);
  ASSERT_TRUE(epsilon.has_value());
  EXPECT_NEAR(static_cast<double>(*epsilon), 0.538681420638278, 1e-15);
  // Two treatments have one difference: sphericity holds, epsilon is 1.
  EXPECT_NEAR(static_cast<double>(*GreenhouseGeisserEpsilon({{1, 2, 3}, {2, 4, 7}}, 2, 3)), 1,
              1e-15);
  // Only the subjects and treatments counted take part.
  EXPECT_EQ(GreenhouseGeisserEpsilon(scores, 3, 6),
            GreenhouseGeisserEpsilon({{3, 7, 2, 8, 5, 6, 99}, {5, 6, 6, 12, 4, 10, -4},
                                      {4, 9, 3, 10, 9, 7, 0}, {1, 2, 3, 4, 5, 6, 7}},
                                     3, 6));
}

}  // namespace
}  // namespace korvale
