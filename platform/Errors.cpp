// Texts and codes of the platform's I/O errors.
#include "platform/Errors.h"

#include <cerrno>

std::string InOutErrorText(int code) {
  switch (code) {
    case 2:
      return "File not found.";
    case 3:
      return "Path not found.";
    case 5:
      return "File access denied.";
    case 100:
      return "Read beyond end of file.";
    case 101:
      return "Disk full.";
    default:
      return "I/O error " + std::to_string(code) + ".";
  }
}

EInOutError::EInOutError(int code) : EPlatformError(InOutErrorText(code)), ErrorCode(code) {}

int InOutErrorCodeFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case ENOSPC:
    case EDQUOT:
      return 101;
    default:
      return errnoValue;
  }
}

void RaiseInOutError(int code) {
  throw EInOutError(code);
}

void RaiseLastInOutError() {
  RaiseInOutError(InOutErrorCodeFromErrno(errno));
}
