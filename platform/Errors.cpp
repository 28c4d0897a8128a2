// Texts and codes of the platform's I/O errors.
#include "platform/Errors.h"

#include <new>

#include "platform/FileSystem.h"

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
    case LinkLoopErrorCode:
      return "The file is a link that leads round in a circle of links.";
    default:
      return "I/O error " + std::to_string(code) + ".";
  }
}

namespace {

// The shown path is converted by SystemDisplayPath for the text alone; the exception's Path member
// keeps the path exactly as it was passed, so callers can still use it with the file functions.
std::string InOutErrorMessage(int code, const std::string& path) {
  if (path.empty()) return InOutErrorText(code);
  return SystemDisplayPath(path) + ": " + InOutErrorText(code);
}

}  // namespace

EInOutError::EInOutError(int code, const std::string& path)
    : EPlatformError(InOutErrorMessage(code, path)), ErrorCode(code), Path(path) {}

void RaiseInOutError(int code, const std::string& path) {
  throw EInOutError(code, path);
}

std::string ErrorMessageText(const std::exception& error) {
  // A pointer dynamic_cast yields null for other types instead of throwing, so every other error
  // falls through to its own what(). The text of bad_alloc's what() differs between standard
  // libraries, hence the fixed wording.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory.";
  return error.what();
}
