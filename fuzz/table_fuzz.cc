// A table from a spreadsheet (CSV or TSV), as every sample program and
// INTRVL load one: the bytes become the file under both names, read into
// the columns of sets of different capacities, written and read again, and
// read as a long table in every layout its columns allow, and one column
// a sample without its columns of text; the
// set the load dialogue makes of it saved in each of the three forms and
// loaded again; and then loaded by the dialogues of a group program, a
// paired one and INTRVL, whose analyses run on whatever the load accepted.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "procedures/grouped_data_file.h"
#include "registry.h"
#include "samples/sample_entry.h"
#include "samples/sample_file.h"
#include "samples/sample_table.h"
#include "samples/table_dialogue.h"
#include "shell/main_menu.h"

namespace {

using korvale::FirstRow;
using korvale::Table;
using korvale::TableCapacity;
using korvale::TableColumns;
using korvale::TableShape;
using korvale::fuzz::Require;

TableCapacity Capacity(int columns, int rows, bool same_cases) {
  TableCapacity capacity;
  capacity.max_columns = columns;
  capacity.max_rows = rows;
  capacity.same_cases = same_cases;
  return capacity;
}

// The capacities of ANOVA1, CORREL, TTESTR and INTRVL.
const TableCapacity kCapacities[] = {Capacity(20, 500, false), Capacity(10, 250, true),
                                     Capacity(2, 250, true), korvale::GroupedTableCapacity()};

// The table read, or nothing for a table refused.
std::optional<Table> Read(const std::string& path, const TableShape& shape,
                          const TableCapacity& capacity) {
  try {
    return korvale::ReadTable(path, shape, capacity);
  } catch (const korvale::UnusableTable&) {
  } catch (const korvale::RunTimeError&) {
  }
  return std::nullopt;
}

// The answer to the first row's question, with its Enter, for a table
// whose first row is in doubt; nothing for one that asks nothing.
std::string AnswerIfAsked(const std::string& path, const std::string& answer) {
  try {
    if (korvale::JudgeTableFile(path, path).first_row != FirstRow::kInDoubt) return "";
  } catch (const korvale::RunTimeError&) {
    return "";
  }
  return answer + "\n";
}

// What a read promises: columns within the shape, the last one not empty,
// all of one length where they are paired; and the columns written as a
// table of either kind read back exactly under its name (every number in
// its shortest form reads back as the same single).
void CheckColumns(const Table& table, const TableCapacity& capacity) {
  const TableColumns& columns = table.columns;
  Require(!columns.empty() && columns.size() <= static_cast<size_t>(capacity.max_columns),
          "columns outside the capacity");
  Require(!columns.back().empty(), "an empty last column kept");
  Require(table.names.empty() || table.names.size() == columns.size(),
          "names that are not one per column");
  for (const std::vector<korvale::Single>& column : columns) {
    Require(column.size() <= static_cast<size_t>(capacity.max_rows), "rows outside the capacity");
    Require(!capacity.same_cases || column.size() == columns.front().size(),
            "columns of the same cases of different lengths");
  }
  for (const char* name : {"AGAIN.CSV", "AGAIN.TSV"}) {
    const std::string again = korvale::fuzz::ScratchFolder() + "/" + name;
    {
      korvale::HostFileSystem disk;
      korvale::AtomicFileWriter file(again, disk);
      std::vector<std::string> names(columns.size(), "SAMPLE");
      korvale::WriteTable(file, korvale::SeparatorOf(name), names, columns);
      file.Commit();
    }
    TableShape written = korvale::JudgeTableFile(again, name);
    Require(written.first_row == FirstRow::kNames, "a written header is not read as names");
    std::optional<Table> reread = Read(again, written, capacity);
    Require(reread.has_value(), "a written table cannot be read");
    Require(reread->columns == columns, "a written table reads back other numbers");
  }
}

// What a long table's read promises: one sample for each value named, no
// more than the capacity holds, each with its name and its count, every
// sample holding a score.
void CheckLongTable(const Table& table, const TableCapacity& capacity) {
  Require(table.long_form, "a long table not marked so");
  Require(!table.columns.empty() && table.columns.size() <= static_cast<size_t>(capacity.max_columns),
          "samples outside the capacity");
  Require(table.names.size() == table.columns.size() && table.long_sizes.size() == table.columns.size(),
          "samples without their names or counts");
  for (size_t s = 0; s < table.columns.size(); ++s) {
    Require(!table.columns[s].empty(), "a sample named without a score");
    Require(table.long_sizes[s] == table.columns[s].size(), "a count that is not the sample's");
  }
}

// The last two columns of numbers of those surveyed, chosen in the
// reverse of the file's order as CORREL's variables: read as any table
// of the same cases is, text elsewhere passed by.
void CheckChosenColumns(const std::string& path, const TableShape& shape,
                        const std::vector<korvale::SurveyedColumn>& columns) {
  std::vector<size_t> chosen;
  for (const korvale::SurveyedColumn& column : columns) {
    if (!column.text && column.values > 0) chosen.insert(chosen.begin(), column.position);
  }
  if (chosen.size() < 2) return;
  chosen.resize(2);
  try {
    CheckColumns(korvale::ReadTable(path, shape, kCapacities[1], chosen), kCapacities[1]);
  } catch (const korvale::UnusableTable&) {
  } catch (const korvale::RunTimeError&) {
  }
}

// Every column of the first few that can hold scores, read as a long
// table named by every other one of them (a row of thousands of cells
// would make the pairs the whole run), and as the one column of DSCRPT.
void CheckLongLayouts(const std::string& path, const TableShape& shape) {
  std::vector<korvale::SurveyedColumn> columns;
  try {
    columns = korvale::SurveyTable(path, shape);
  } catch (const korvale::UnusableTable&) {
    return;
  } catch (const korvale::RunTimeError&) {
    return;
  }
  columns.resize(std::min<size_t>(columns.size(), 5));
  CheckChosenColumns(path, shape, columns);
  const TableCapacity capacity = kCapacities[0];
  for (const korvale::SurveyedColumn& scores : columns) {
    if (scores.text) continue;
    try {
      const Table one = korvale::ReadLongTable(path, shape, capacity, {scores.position, 0});
      Require(one.columns.size() == 1 && !one.columns[0].empty(), "one column read as more");
    } catch (const korvale::UnusableTable&) {
    } catch (const korvale::RunTimeError&) {
    }
    for (const korvale::SurveyedColumn& naming : columns) {
      if (naming.position == scores.position) continue;
      try {
        CheckLongTable(korvale::ReadLongTable(path, shape, capacity, {scores.position, naming.position}),
                       capacity);
      } catch (const korvale::UnusableTable&) {
      } catch (const korvale::RunTimeError&) {
      }
    }
  }
}

// Each column a sample, as the layout question answered yes reads it: the
// table whole, or where that refuses it, without its columns of text.
// Only columns of text are passed by, and what is read keeps a read's
// promises.
void CheckWithoutTextColumns(const std::string& path, const TableShape& shape) {
  korvale::TableLayout layout;
  try {
    const Table table = korvale::ReadLaidOutTable(path, shape, kCapacities[0], layout);
    CheckColumns(table, kCapacities[0]);
  } catch (const korvale::UnusableTable&) {
  } catch (const korvale::RunTimeError&) {
  }
  for (const korvale::SurveyedColumn& column : layout.skipped) {
    Require(column.text && column.numbers == 0 && column.values > 0,
            "a column passed by that is not one of text");
  }
}

// The set a program loaded, saved by the save dialogue in each of the
// three forms and loaded again by the load dialogue: the same numbers.
void CheckSavedSet(const korvale::SampleSet& loaded) {
  for (const char* name : {"SAVED.DAT", "SAVED.CSV", "SAVED.TSV"}) {
    const std::string path = korvale::fuzz::ScratchFolder() + "/" + name;
    const bool own = !korvale::IsTableName(name);
    // A table's save asks before it replaces a file: there is none.
    std::filesystem::remove(path);
    bool saved = false;
    korvale::fuzz::RunDialogue(
        "Y\n" + path + "\n" + (own ? "TITLE\n" : ""),
        [&](korvale::System& sys) {
          sys.samples = loaded;
          korvale::AskSaveData(sys);
        },
        [&](korvale::System& sys) { saved = sys.on_disk_flag; });
    Require(saved, "a loaded set cannot be saved");
    std::optional<korvale::SampleSet> again;
    korvale::fuzz::RunDialogue(
        path + "\n" + (own ? "" : AnswerIfAsked(path, "Y")),
        [&](korvale::System& sys) {
          korvale::SetUpSampleSet(sys, loaded.label, loaded.max_samples, loaded.max_cases);
          sys.samples.paired = loaded.paired;
          if (korvale::LoadSampleSet(sys)) again = sys.samples;
        });
    Require(again.has_value(), "a saved set cannot be loaded");
    Require(again->scores == loaded.scores && again->sizes == loaded.sizes &&
                again->count == loaded.count,
            "a saved set loads back as other numbers");
  }
}

// Menu entries and the keys that bring each program to its file name;
// after a load the answers decline what is offered, after a refusal they
// name no file, go back to the disk question and decline it.
struct ProgramRun {
  int entry;
  const char* before;
  const char* after;
};
constexpr ProgramRun kPrograms[] = {
    {11, "\nY\n", "\nN\n\nN\nN\n"},      // ANOVA1
    {15, " 3\nY\n", "\nN\n\nN\nN\n"},    // TTESTR: 3 pairs
    {8, " Y\n", "\nN\n\nN\nN\n"},        // INTRVL
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : {"DATA.CSV", "DATA.TSV"}) {
    const std::string path = korvale::fuzz::WriteInputFile(name, data, size);
    TableShape shape = korvale::JudgeTableFile(path, name);
    for (FirstRow first : {FirstRow::kNames, FirstRow::kData}) {
      if (shape.first_row == FirstRow::kInDoubt || shape.first_row == first) {
        TableShape settled = shape;
        settled.first_row = first;
        for (const TableCapacity& capacity : kCapacities) {
          if (std::optional<Table> table = Read(path, settled, capacity)) {
            CheckColumns(*table, capacity);
          }
        }
        CheckLongLayouts(path, settled);
        CheckWithoutTextColumns(path, settled);
      }
    }
  }
  const std::string path = korvale::fuzz::WriteInputFile("DATA.CSV", data, size);
  // A first row of numbers asks whether it names the columns: the keys
  // answer yes on every other input, so that both readings are run.
  const std::string answer = AnswerIfAsked(path, size % 2 == 0 ? "Y" : "N");
  std::optional<korvale::SampleSet> loaded;
  korvale::fuzz::RunDialogue(path + "\n" + answer, [&](korvale::System& sys) {
    korvale::SetUpSampleSet(sys, "SAMPLE", 20, 500);
    if (korvale::LoadSampleSet(sys)) loaded = sys.samples;
  });
  if (loaded) CheckSavedSet(*loaded);
  for (const ProgramRun& run : kPrograms) {
    const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
        std::string(run.before) + path + "\n" + answer + std::string(run.after).substr(1),
        [&](korvale::System& sys) { korvale::RunProgram(sys, korvale::Programs(), run.entry); });
    Require(ending != korvale::fuzz::Ending::kSpaceBarsRanOut, "a program paused without end");
  }
  // ANOVA1 on the file as a long table: the layout answered no, the
  // scores and the names from the columns the input's size picks (a column
  // that cannot serve rings, and the next answer is asked).
  const std::string scores = std::to_string(1 + size % 3) + "\n";
  const std::string names = std::to_string(1 + (size / 3) % 3) + "\n";
  const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
      "\nY\n" + path + "\n" + answer + "N\n" + scores + names + "2\n3\n" + "N\n\nN\nN\n",
      [&](korvale::System& sys) { korvale::RunProgram(sys, korvale::Programs(), 11); });
  Require(ending != korvale::fuzz::Ending::kSpaceBarsRanOut, "a program paused without end");
  return 0;
}
