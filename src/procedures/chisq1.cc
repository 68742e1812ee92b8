#include "procedures/chisq1.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {

IndependenceTest TestIndependence(const ContingencyTable& table) {
  IndependenceTest test;
  for (int i = 1; i <= table.rows; ++i) {
    for (int j = 1; j <= table.columns; ++j) {
      Wide observed = table.At(i, j);
      test.row_totals[i - 1] += observed;
      test.column_totals[j - 1] += observed;
      test.grand_total += observed;
    }
  }
  test.has_yates = table.rows == 2 && table.columns == 2;
  for (int i = 1; i <= table.rows; ++i) {
    for (int j = 1; j <= table.columns; ++j) {
      // The general rule is worked first even where a one-row or one-column
      // rule replaces it, so a grand total of 0 is always an error.
      Wide expected =
          Divide(test.RowTotal(i) * test.ColumnTotal(j), test.grand_total);
      if (table.rows < 2) expected = Divide(test.RowTotal(table.rows), table.columns);
      if (table.columns < 2) {
        expected = Divide(test.ColumnTotal(table.columns), table.rows);
      }
      Wide deviation = table.At(i, j) - expected;
      if (test.has_yates) {
        Wide corrected = std::fabs(deviation) - 0.5L;
        test.yates += Divide(corrected * corrected, expected);
      }
      Wide contribution = Divide(deviation * deviation, expected);
      test.expected[i - 1][j - 1] = expected;
      test.contribution[i - 1][j - 1] = contribution;
      test.chi_square += contribution;
    }
  }
  return test;
}

namespace {

// Asks the size until both counts lie from 1 to 10, rows judged first. A
// count that is not whole is taken as the counting loop takes it: 2.5 rows
// are rows 1 and 2. A count below 1 would leave a table without cells (an
// answer "3x3" reads as 3 rows and 0 columns), whose chi square of 0 says
// nothing: it is refused like a count above 10.
void AskTableSize(System& sys, ContingencyTable& table) {
  Console& con = sys.con;
  for (;;) {
    con.PrintLine("HOW MANY ROWS, HOW MANY COLUMNS?");
    auto [rows, columns] = con.AskTwoNumbers("");
    std::string_view refusal;
    if (rows >= kMaxTableSide + 1) {
      refusal = "TOO MANY ROWS -- TEN IS THE MOST YOU CAN PROCESS";
    } else if (rows < 1) {
      refusal = "TOO FEW ROWS -- ONE IS THE LEAST YOU CAN PROCESS";
    } else if (columns >= kMaxTableSide + 1) {
      refusal = "TOO MANY COLUMNS --- TEN IS THE MOST YOU CAN PROCESS";
    } else if (columns < 1) {
      refusal = "TOO FEW COLUMNS --- ONE IS THE LEAST YOU CAN PROCESS";
    } else {
      table.rows = LoopCount(rows);
      table.columns = LoopCount(columns);
      return;
    }
    con.PrintText("\a");
    con.NextZone();
    con.PrintLine(refusal);
  }
}

void EnterCells(System& sys, ContingencyTable& table) {
  Console& con = sys.con;
  con.PrintLine("ENTER YOUR CELL FREQUENCIES ONE AT A TIME IN ROW-MAJOR ORDER");
  con.PrintLine("  (ALL THE COLUMNS FOR ROW 1, THEN ROW 2, AND SO ON.).");
  for (int i = 1; i <= table.rows; ++i) {
    con.LineEnd();
    for (int j = 1; j <= table.columns; ++j) {
      con.PrintText("ROW");
      con.PrintNumber(static_cast<Single>(i));
      con.PrintText(",COLUMN");
      con.PrintNumber(static_cast<Single>(j));
      con.LineEnd();
      table.At(i, j) = con.AskNumber("  ", Mark::kNone);
    }
  }
}

void PrintHeading(Console& con, std::string_view heading) {
  con.PrintLine(heading);
  con.LineEnd();
  con.LineEnd();
}

void PrintRowLabel(Console& con, int i) {
  con.PrintTemplate("ROW ##  ", {static_cast<Single>(i)});
}

// Position (i, j) of the observed table with its totals: the row totals in
// column columns + 1, the column totals and the grand total in row rows + 1.
Wide ObservedWithTotals(const ContingencyTable& table, const IndependenceTest& test,
                        int i, int j) {
  bool total_row = i > table.rows;
  bool total_column = j > table.columns;
  if (total_row && total_column) return test.grand_total;
  if (total_row) return test.ColumnTotal(j);
  if (total_column) return test.RowTotal(i);
  return table.At(i, j);
}

// A contribution below 0.001 shows as 0; the total keeps its true value.
Single ShownContribution(Wide contribution) {
  Single kept = Keep(contribution);
  return static_cast<Wide>(kept) < 0.001L ? 0 : kept;
}

// One table of the report: its heading and its rows, row i printed on a
// console (the screen's, or a scratch one that measures it). A row of nine
// or ten columns takes two screen rows.
struct ReportTable {
  std::string_view heading;
  int rows = 0;
  std::function<void(Console&, int)> print_row;
};

ReportTable ObservedTable(const ContingencyTable& table, const IndependenceTest& test) {
  return {"OBSERVED FREQUENCIES", table.rows + 1, [&table, &test](Console& con, int i) {
            if (i <= table.rows) {
              PrintRowLabel(con, i);
            } else {
              con.PrintText("TOTAL   ");
            }
            for (int j = 1; j <= table.columns + 1; ++j) {
              con.PrintTemplate(" ########", {Keep(ObservedWithTotals(table, test, i, j))});
            }
            con.LineEnd();
          }};
}

ReportTable ExpectedTable(const ContingencyTable& table, const IndependenceTest& test) {
  return {"EXPECTED FREQUENCIES", table.rows, [&table, &test](Console& con, int i) {
            PrintRowLabel(con, i);
            for (int j = 1; j <= table.columns; ++j) {
              con.PrintTemplate(" ######.#", {Keep(test.Expected(i, j))});
            }
            con.LineEnd();
          }};
}

ReportTable ContributionTable(const ContingencyTable& table, const IndependenceTest& test) {
  return {"CHI SQUARE CONTRIBUTION BY CELL", table.rows, [&table, &test](Console& con, int i) {
            for (int j = 1; j <= table.columns; ++j) {
              con.PrintTemplate("  ###.###", {ShownContribution(test.Contribution(i, j))});
            }
            con.LineEnd();
          }};
}

// The rows of a table with its heading, as they stand on one page.
int RowsOfTable(const ReportTable& t) {
  return RowsTaken([&t](Console& con) {
    PrintHeading(con, t.heading);
    for (int i = 1; i <= t.rows; ++i) t.print_row(con, i);
  });
}

// The heading and the rows. A row that would push the page's text off the
// top (the heading first of all) starts a fresh page under the heading
// again, after the print pause; so does the heading itself where it would
// not stand above its first row.
void PrintTable(System& sys, const ReportTable& t) {
  Console& con = sys.con;
  const auto rows_of = [&t](int i) {
    return RowsTaken([&t, i](Console& scratch) { t.print_row(scratch, i); });
  };
  const int heading_rows = RowsTaken([&t](Console& c) { PrintHeading(c, t.heading); });
  if (t.rows > 0 && ScrollsTextOff(con.screen(), heading_rows + rows_of(1))) PrintPause(sys);
  PrintHeading(con, t.heading);
  for (int i = 1; i <= t.rows; ++i) {
    if (i > 1 && ScrollsTextOff(con.screen(), rows_of(i))) {
      PrintPause(sys);
      PrintHeading(con, t.heading);
    }
    t.print_row(con, i);
  }
}

// The two empty lines after a table; where they would push the page's text
// off, the page ends there instead, and what follows starts a fresh one.
void EndTable(System& sys) {
  if (ScrollsTextOff(sys.con.screen(), 2)) {
    PrintPause(sys);
    return;
  }
  sys.con.LineEnd();
  sys.con.LineEnd();
}

// A block starts on a fresh page when the cursor row shows it would not fit.
void PauseBeyondRow(System& sys, int last_row) {
  if (sys.con.screen().row() > last_row) PrintPause(sys);
}

// The degrees of freedom of the test: (rows - 1)(columns - 1), or the
// cells less one for a table of one row or one column tested against
// equal frequencies.
Wide DegreesOfFreedom(const ContingencyTable& table) {
  if (table.rows < 1 || table.columns < 1) return 0;  // no cell: no test
  if (table.rows < 2) return table.columns - 1;
  if (table.columns < 2) return table.rows - 1;
  return static_cast<Wide>(table.rows - 1) * (table.columns - 1);
}

// The --p-values lines under the total chi square (its P, and a warning
// of expected counts below 5) and under the Yates figure of a 2 x 2 table
// (its P, and Fisher's exact P); none where there is no probability (a
// table of one cell).
struct AddedLines {
  std::vector<std::string> chi_square;
  std::vector<std::string> yates;
  int Rows() const {
    auto filled = [](const std::vector<std::string>& lines) {
      return std::count_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return !l.empty(); });
    };
    return static_cast<int>(filled(chi_square) + filled(yates));
  }
};

int ExpectedBelowSafe(const ContingencyTable& table, const IndependenceTest& test) {
  int below = 0;
  for (int i = 1; i <= table.rows; ++i) {
    for (int j = 1; j <= table.columns; ++j) below += test.Expected(i, j) < kSmallestSafeExpected;
  }
  return below;
}

AddedLines ProbabilityLines(const ContingencyTable& table, const IndependenceTest& test) {
  Wide df = DegreesOfFreedom(table);
  AddedLines added;
  added.chi_square.push_back(ProbabilityLine(
      "CHI SQUARE: D.F. = " + DegreesText(df), ChiSquareProbability(test.chi_square, df),
      {EffectText("CRAMER'S V",
                  CramersV(test.chi_square, test.grand_total, table.rows, table.columns))}));
  if (!added.chi_square.front().empty()) {
    added.chi_square.push_back(
        SmallExpectedLine(ExpectedBelowSafe(table, test), table.rows * table.columns));
  }
  if (test.has_yates) {
    added.yates = {ProbabilityLine(" YATES CORRECTED:", ChiSquareProbability(test.yates, df)),
                   FisherExactLine(table.At(1, 1), table.At(1, 2), table.At(2, 1),
                                   table.At(2, 2))};
  }
  return added;
}

// The total chi square and the Yates figure, each followed by its added
// lines where there are any.
std::function<void(Console&)> TotalsBlock(const IndependenceTest& test,
                                          const AddedLines& added) {
  return [&test, &added](Console& con) {
    con.PrintTemplate("TOTAL CHI SQUARE =  ####.##", {Keep(test.chi_square)});
    con.LineEnd();
    for (const std::string& line : added.chi_square) PrintAddedLine(con, line);
    if (test.has_yates) {
      con.PrintTemplate(" YATES CORRECTED =  ####.##", {Keep(test.yates)});
      con.LineEnd();
      for (const std::string& line : added.yates) PrintAddedLine(con, line);
    }
  };
}

// The rule above counts a row of the table as one screen row; one of nine
// or ten columns takes two, and the added lines would then push the top of
// the page off the screen. The contributions and totals start a fresh page
// when they would not end above the pause prompt.
void MakeRoomForContributions(System& sys, const ReportTable& contributions,
                              const IndependenceTest& test, const AddedLines& added) {
  const int rows = RowsOfTable(contributions) + 2 + RowsTaken(TotalsBlock(test, added));
  if (sys.con.screen().row() > 1 && sys.con.screen().row() + rows > kScrollRows) {
    PrintPause(sys);
  }
}

// The two empty lines and the totals below the contributions. Totals that
// would push the page's text off go on the next page, at its top; with
// added lines they go there as soon as they would not end above the
// pause prompt.
void PrintTotals(System& sys, const IndependenceTest& test, const AddedLines& added,
                 int added_rows) {
  Console& con = sys.con;
  const std::function<void(Console&)> totals = TotalsBlock(test, added);
  const int rows = RowsTaken(totals);
  if (ScrollsTextOff(con.screen(), 2 + rows)) {
    PrintPause(sys);
  } else {
    con.LineEnd();
    con.LineEnd();
    if (added_rows > 0 && con.screen().row() + rows > kScrollRows) PrintPause(sys);
  }
  totals(con);
}

void PrintReport(System& sys, const ContingencyTable& table,
                 const IndependenceTest& test) {
  Console& con = sys.con;
  AddedLines added;
  if (sys.settings.p_values) added = ProbabilityLines(table, test);
  const int added_rows = added.Rows();
  con.ClearScreen();
  con.LineEnd();
  PrintTable(sys, ObservedTable(table, test));
  EndTable(sys);
  PauseBeyondRow(sys, 17 - table.rows);
  PrintTable(sys, ExpectedTable(table, test));
  EndTable(sys);
  // The contributions' page holds two rows below the total chi square by
  // row 23; added lines beyond those start it on a fresh page sooner.
  const int below_total = (test.has_yates ? 1 : 0) + added_rows;
  PauseBeyondRow(sys, 16 - table.rows - std::max(0, below_total - 2));
  const ReportTable contributions = ContributionTable(table, test);
  if (added_rows > 0) MakeRoomForContributions(sys, contributions, test, added);
  PrintTable(sys, contributions);
  PrintTotals(sys, test, added, added_rows);
  PrintPause(sys);
}

}  // namespace

void RunChisq1(System& sys) {
  ShowBanner(sys, {"  CHI SQUARE TEST OF INDEPENDENCE  "});
  Console& con = sys.con;
  ContingencyTable table;
  con.LineEnd();
  AskTableSize(sys, table);
  con.LineEnd();
  EnterCells(sys, table);
  IndependenceTest test = TestIndependence(table);
  PrintReport(sys, table, test);
}

}  // namespace korvale
