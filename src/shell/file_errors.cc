#include "shell/file_errors.h"

#include <cerrno>

#include "shell/numbers.h"

namespace korvale {

int FileErrorCode(int error_number, int otherwise) {
  switch (error_number) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO: return kDeviceIo;
    case ENOMEM: return kOutOfMemory;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    // The file cannot take the target's place: it is another file system's
    // (a file mounted over), or the system holds it.
    case EXDEV:
    case EBUSY: return kFileAccess;
    default: return otherwise;
  }
}

}  // namespace korvale
