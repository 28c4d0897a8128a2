// The platform's errors. A failing file operation raises one with the
// platform's own text; whoever catches it shows that text in the message box.
#pragma once

#include <stdexcept>
#include <string>

class EPlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An input/output error of the run-time's file functions, with its error code
// (2 file not found, 3 path not found, 5 access denied, 100 read beyond end of
// file, 101 disk full, otherwise the system's error number).
class EInOutError : public EPlatformError {
 public:
  explicit EInOutError(int code);
  int ErrorCode;
};

// The message text for an I/O error code, e.g. "File not found.".
std::string InOutErrorText(int code);
[[noreturn]] void RaiseInOutError(int code);

// The text a message box shows for any error that reaches the platform:
// "Out of memory." when an allocation failed, otherwise the error's own text.
std::string ErrorMessageText(const std::exception& error);
