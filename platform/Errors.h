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
// file, 101 disk full, LinkLoopErrorCode, otherwise the system's error number)
// and the file it is about, when known: the message then names the file,
// "<path>: File access denied.".
class EInOutError : public EPlatformError {
 public:
  explicit EInOutError(int code, const std::string& path = {});
  int ErrorCode;
  std::string Path;  // empty when no file is known
};

// A name that leads through symbolic links back to itself (Windows' own
// number for it, which no POSIX error number reaches).
constexpr int LinkLoopErrorCode = 1921;

// The message text for an I/O error code, e.g. "File not found.".
std::string InOutErrorText(int code);
[[noreturn]] void RaiseInOutError(int code, const std::string& path = {});

// The text a message box shows for any error that reaches the platform:
// "Out of memory." when an allocation failed, otherwise the error's own text.
std::string ErrorMessageText(const std::exception& error);
