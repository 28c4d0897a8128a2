// Texts and codes of the platform's I/O errors.
#include "platform/Errors.h"

#include <new>

// Turns error codes and caught exceptions into text for the player. An EInOutError builds its text
// from the code when it is constructed, so ErrorMessageText can simply return what() for it; a
// failed allocation gets a fixed text instead.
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

void RaiseInOutError(int code) {
  throw EInOutError(code);
}

std::string ErrorMessageText(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory.";
  return error.what();
}
