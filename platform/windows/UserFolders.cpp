// The player's folders on Windows: the environment and the profile folder,
// with UTF-16 at the API. Windows has no per-folder write check worth its
// name, so a folder that exists counts as writable (the game folder of an
// unpacked archive).
#include "platform/UserFolders.h"

#include <windows.h>

#include "platform/Errors.h"

namespace {

// Two calls do the conversion: the first measures, the second fills a string of that size. Unlike
// WidePath in the file layer, no error flag is passed, so malformed UTF-8 is replaced instead of
// raising an error.
std::wstring Wide(const std::string& text) {
  // The API treats a length of 0 as an error, so empty text never reaches it.
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr,
                      nullptr);
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

}  // namespace

// Narrow turns each '\' in the value into '/', so the result suits paths rather than arbitrary
// text. An unset variable and an empty one both give an empty string.
std::string SystemEnvironmentVariable(const char* name) {
  const std::wstring wideName = Wide(name);
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (length == 0) return {};
  std::wstring value(length, L'\0');
  const DWORD copied = GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
  // The measured length counts the closing null, the copied one does not: for "C:\Me" they are 6
  // and 5, and this drops the extra character.
  value.resize(copied);
  return Narrow(value);
}

std::string SystemHomeFolder() {
  std::string home = SystemEnvironmentVariable("USERPROFILE");
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

bool SystemFolderWritable(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(Wide(folder.empty() ? "." : folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates one level only; a missing parent folder ends as error 3.
void SystemCreateFolder(const std::string& folder) {
  if (CreateDirectoryW(Wide(folder).c_str(), nullptr)) return;
  const DWORD error = GetLastError();
  // An existing folder counts as success, but a plain file of that name fails the folder test and
  // raises error 3 below.
  if (error == ERROR_ALREADY_EXISTS && SystemFolderWritable(folder)) return;
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ALREADY_EXISTS:
      RaiseInOutError(3);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      RaiseInOutError(5);
    case ERROR_DISK_FULL:
      RaiseInOutError(101);
    default:
      RaiseInOutError(int(error));
  }
}
