// The file layer on Windows: UTF-8 paths with '/' inside the game, UTF-16
// paths with '\' at the Win32 API; Win32 error codes, hidden attributes and
// the replacing rename live here and nowhere else.
#include "platform/FileSystem.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/Errors.h"

namespace {

// Win32 errors as the run-time's I/O error codes: the ones the game names get
// the same codes (and so the same messages) as on other systems; a locked file
// is access denied; anything else keeps its Windows number ("I/O error 123.").
int InOutErrorCodeFromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return 2;
    case ERROR_PATH_NOT_FOUND:
      return 3;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return 5;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return 101;
    default:
      return static_cast<int>(error);
  }
}

[[noreturn]] void RaiseWin32(DWORD error) {
  RaiseInOutError(InOutErrorCodeFromWin32(error != 0 ? error : ERROR_GEN_FAILURE));
}

[[noreturn]] void RaiseLastWin32() {
  RaiseWin32(GetLastError());
}

// A path the API can take, '/' turned into '\'. Bytes that are not UTF-8 name
// nothing Windows can hold: reported like a name Windows refuses.
std::wstring WidePath(const std::string& path) {
  if (path.empty()) return std::wstring();
  const int size = static_cast<int>(path.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length <= 0) RaiseWin32(ERROR_INVALID_NAME);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// A name from the system in UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8Name(const wchar_t* wide, size_t count) {
  if (count == 0) return std::string();
  const int size = static_cast<int>(count);
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

HANDLE AsHandle(SystemFile file) {
  return reinterpret_cast<HANDLE>(file);
}

void WriteAll(HANDLE file, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(file, bytes.data() + written, chunk, &n, nullptr)) RaiseLastWin32();
    if (n == 0) RaiseInOutError(101);
    written += n;
  }
}

constexpr char kTemporaryInfix[] = ".tmp-";
// Older than this, a temporary file of ours is the remains of a killed write,
// not one that another copy of the game is writing at this moment.
constexpr ULONGLONG kStaleTemporaryTicks = 60ull * 10000000ull;  // 100 ns ticks

// A new, empty file beside the target named "<target>.tmp-<process>-<count>".
HANDLE CreateTemporary(const std::string& target, std::wstring& temporary) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    temporary = WidePath(target + kTemporaryInfix + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(counter++));
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      RaiseLastWin32();
  }
}

// "<digits>-<digits>", the part after the infix in our temporaries' names.
bool IsOurTemporarySuffix(const std::wstring& suffix) {
  const size_t dash = suffix.find(L'-');
  if (dash == 0 || dash == std::wstring::npos || dash + 1 == suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (i != dash && (suffix[i] < L'0' || suffix[i] > L'9')) return false;
  return true;
}

ULONGLONG Ticks(const FILETIME& time) {
  return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// Removes the temporary files that killed writes of `target` left beside it:
// plain files named as CreateTemporary names them, and stale.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string prefix = target + kTemporaryInfix;
  const size_t slash = prefix.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
  const std::wstring wideName = WidePath(prefix.substr(slash + 1));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(WidePath(prefix + "*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        name.size() <= wideName.size() || name.compare(0, wideName.size(), wideName) != 0 ||
        !IsOurTemporarySuffix(name.substr(wideName.size())) ||
        Ticks(found.ftLastWriteTime) + kStaleTemporaryTicks > Ticks(now))  // recent or future
      continue;
    DeleteFileW((WidePath(folder) + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The attributes a replacement keeps from the file it replaces. Read-only is
// not carried over: such a file refuses to be replaced ("File access denied.").
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Puts the written temporary in the target's place with one rename, which
// either happens whole or not at all. (ReplaceFileW would also keep the old
// file's security descriptor, but leaves its own backup file behind when it
// fails under Wine, and drops the attributes there.)
void MoveIntoPlace(const std::wstring& temporary, const std::wstring& target, DWORD old) {
  if (old != INVALID_FILE_ATTRIBUTES && (old & kKeptAttributes) != 0)
    SetFileAttributesW(temporary.c_str(), old & kKeptAttributes);
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    RaiseLastWin32();
}

}  // namespace

std::string SystemExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return "./";
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string path = Utf8Name(buffer.data(), buffer.size());
  std::replace(path.begin(), path.end(), '\\', '/');
  return path.substr(0, path.rfind('/') + 1);
}

bool SystemPathExists(const std::string& path) {
  try {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  } catch (const EInOutError&) {
    return false;
  }
}

bool SystemListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  std::string pattern = folder.empty() ? std::string("./") : folder;
  if (pattern.back() != '/') pattern += '/';
  pattern += '*';
  std::wstring widePattern;
  try {
    widePattern = WidePath(pattern);
  } catch (const EInOutError&) {
    return false;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(widePattern.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    FolderEntry entry;
    entry.Name = Utf8Name(found.cFileName, wcslen(found.cFileName));
    if (entry.Name == "." || entry.Name == "..") continue;
    const DWORD attributes = found.dwFileAttributes;
    entry.IsPlainFile = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    entry.Hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

// A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS; a device or
// pipe (NUL, CON, \\.\pipe\...) opens but is not a disk file and is refused.
SystemFile SystemOpenForReading(const std::string& path) {
  HANDLE file = CreateFileW(
      WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) RaiseLastWin32();
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    RaiseWin32(ERROR_ACCESS_DENIED);
  }
  return reinterpret_cast<SystemFile>(file);
}

size_t SystemRead(SystemFile file, char* data, size_t size) {
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  DWORD n = 0;
  if (!ReadFile(AsHandle(file), data, chunk, &n, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    RaiseLastWin32();
  }
  return n;
}

void SystemClose(SystemFile file) {
  if (AsHandle(file) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(file));
}

void SystemReplaceFile(const std::string& target, const std::string& bytes) {
  const std::wstring wideTarget = WidePath(target);
  // Windows refuses to replace a read-only file; Wine would not, so it is
  // checked here, before anything is written.
  const DWORD old = GetFileAttributesW(wideTarget.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0)
    RaiseWin32(ERROR_ACCESS_DENIED);
  std::wstring temporary;
  HANDLE file = CreateTemporary(target, temporary);
  try {
    WriteAll(file, bytes);
    if (!FlushFileBuffers(file)) RaiseLastWin32();
    const BOOL closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed) RaiseLastWin32();
    MoveIntoPlace(temporary, wideTarget, old);
  } catch (...) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    DeleteFileW(temporary.c_str());
    throw;
  }
  RemoveStaleTemporaries(target);
}
