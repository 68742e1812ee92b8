#pragma once
// The chart pages the sample programs add under --charts, each ending with
// the print pause: the drawing is shell/chart's, the figures the caller's.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "procedures/repeated_scores.h"
#include "shell/chart.h"
#include "shell/system.h"

namespace korvale {

/// The title of every chart of means with their intervals.
constexpr std::string_view kMeansChartTitle =
    "MEANS WITH THEIR 95% CONFIDENCE INTERVALS  (\u2588 MEAN, \u251C\u2500\u2524 INTERVAL)";

/// The row of a mean of `cases` scores and its 95 % confidence interval,
/// mean +- t(0.975; cases - 1) x standard error (as R's t.test(x)$conf.int);
/// the mean alone for fewer than two scores.
IntervalRow MeanWithInterval(std::string name, Wide mean, Wide std_error, Wide cases);

/// The name a chart gives sample j (from 0) of the set: the table's name
/// for its column where the data came with one, else `noun` and its
/// number, as the report counts it.
std::string SampleName(const SampleSet& set, size_t j, std::string_view noun);

/// The name of sample j on a row of an interval page: SampleName, led by
/// the sample's number (as the report counts it) when two of the table's
/// names read alike in the row's kChartNameCells cells.
std::string SampleRowName(const SampleSet& set, size_t j, std::string_view noun);

/// The row of the scores of one sample: their mean and its interval, as
/// MeanWithInterval; the score alone for one; no row for none.
std::optional<IntervalRow> ScoresWithInterval(std::string name, std::span<const Single> scores);

/// The interval pages of each sample of `samples` (the scores the set
/// holds, as ReadCaseScores reads them), named by SampleRowName with `noun`.
void ShowSampleIntervals(System& sys, const CaseScores& samples, std::string_view noun);

/// The most pairs a program plots without asking how many.
constexpr size_t kPairsPlottedUnasked = 6;

/// "HOW MANY PAIRS TO PLOT (0 = NONE)? " until the answer is a count from
/// 0 to `pairs` (a count that is not whole plots its whole part); the count.
size_t AskPairsToPlot(System& sys, size_t pairs);

/// The interval pages of the rows on one common scale, kIntervalRowsPerPage
/// rows a page, each page ended by the print pause.
void ShowIntervalPages(System& sys, std::string_view title, std::span<const IntervalRow> rows);

}  // namespace korvale
