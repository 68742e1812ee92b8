#pragma once
// The sample data file: its load and save dialogues.

#include <memory>

#include "shell/files.h"
#include "shell/system.h"

namespace korvale {

/// "DOES YOUR DATA ALREADY EXIST IN A DISK FILE?  " judged: 1 load, 2 type,
/// 3 neither (the caller decides). Also stored in YesNoAnswer.
int AskDataOnDisk(System& sys);
/// Asks the file name and loads the whole set (OnDiskFlag set, screen
/// cleared by the space-bar wait). A file that cannot be used is reported
/// and the name asked again; the set in memory is replaced only by a file
/// read whole. In title-only mode returns the open file after its title
/// line, for the caller to read the rest; otherwise returns null.
std::unique_ptr<LineReader> LoadSampleFile(System& sys);
/// Offers to save unless OnDiskFlag is set.
void OfferSave(System& sys);
/// Asks whether to save and saves on yes (title-only mode: returns after
/// the answer, in YesNoAnswer).
void AskSaveData(System& sys);
/// Asks the file name and the title and writes the set atomically. In
/// title-only mode returns the open writer after the title line, for the
/// caller to write the rest and commit; otherwise returns null.
std::unique_ptr<AtomicFileWriter> SaveSampleFile(System& sys);

}  // namespace korvale
