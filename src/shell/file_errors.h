#pragma once
// The system's error numbers for the failures of the host's file calls.

namespace korvale {

/// The system's error number for a failed file call of the host, by its
/// cause: a protected file or folder (or a read-only disk) is 70, a full
/// disk (no room, no free entry, a size limit) 61, a failing device 57, a
/// lack of memory 7, too many open files 67, a target that cannot be
/// replaced where it is (a mount point, another file system's file) 75;
/// any other cause is `otherwise` (what the failing step means when it
/// cannot be done: 53 for a file to read, 64 for a place to write).
int FileErrorCode(int error_number, int otherwise);

}  // namespace korvale
