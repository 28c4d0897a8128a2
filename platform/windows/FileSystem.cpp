// The file layer on Windows: UTF-8 paths with '/' inside the game, UTF-16
// paths with '\' at the Win32 API; Win32 error codes, hidden attributes and
// the replacing rename live here and nowhere else.
#include "platform/FileSystem.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winioctl.h>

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
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_CANT_ACCESS_FILE:
      return LinkLoopErrorCode;
    default:
      return static_cast<int>(error);
  }
}

[[noreturn]] void RaiseWin32(DWORD error, const std::string& path) {
  RaiseInOutError(InOutErrorCodeFromWin32(error != 0 ? error : ERROR_GEN_FAILURE), path);
}

[[noreturn]] void RaiseLastWin32(const std::string& path) {
  RaiseWin32(GetLastError(), path);
}

// A path the API can take, '/' turned into '\'. Bytes that are not UTF-8 name
// nothing Windows can hold: reported like a name Windows refuses.
std::wstring WidePath(const std::string& path) {
  if (path.empty()) return std::wstring();
  const int size = static_cast<int>(path.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length <= 0) RaiseWin32(ERROR_INVALID_NAME, path);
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

void WriteAll(HANDLE file, const std::string& bytes, const std::string& path) {
  size_t written = 0;
  while (written < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(file, bytes.data() + written, chunk, &n, nullptr)) RaiseLastWin32(path);
    if (n == 0) RaiseInOutError(101, path);
    written += n;
  }
}

constexpr char kTemporaryInfix[] = ".tmp-";
// Older than this, a temporary file of ours is the remains of a killed write,
// not one that another copy of the game is writing at this moment.
constexpr ULONGLONG kStaleTemporaryTicks = 60ull * 10000000ull;  // 100 ns ticks

// A new, empty file beside the target named "<target>.tmp-<process>-<count>";
// a failure is reported for `requested`, the file the player knows.
HANDLE CreateTemporary(const std::string& target, const std::string& requested,
                       std::wstring& temporary) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    temporary = WidePath(target + kTemporaryInfix + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(counter++));
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      RaiseLastWin32(requested);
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
void MoveIntoPlace(const std::wstring& temporary, const std::wstring& target, DWORD old,
                   const std::string& requested) {
  if (old != INVALID_FILE_ATTRIBUTES && (old & kKeptAttributes) != 0)
    SetFileAttributesW(temporary.c_str(), old & kKeptAttributes);
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    RaiseLastWin32(requested);
}

// A path from the system ("\\?\C:\...", "\\?\UNC\server\...") as the game
// writes paths: UTF-8 with '/', without the long-path prefix.
std::string GamePath(const std::wstring& system) {
  std::wstring path = system;
  if (path.starts_with(L"\\\\?\\UNC\\"))
    path = L"\\\\" + path.substr(8);
  else if (path.starts_with(L"\\\\?\\"))
    path = path.substr(4);
  std::string utf8 = Utf8Name(path.data(), path.size());
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return utf8;
}

// The final path of an existing file reached through links, or empty.
std::string FinalPathOfExisting(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(file);
  if (length == 0 || length >= final.size()) return {};
  final.resize(length);
  return GamePath(final);
}

// The reparse data of a symbolic link, as the SDK's ntifs.h lays it out.
struct SymbolicLinkData {
  ULONG ReparseTag;
  USHORT ReparseDataLength;
  USHORT Reserved;
  USHORT SubstituteNameOffset;
  USHORT SubstituteNameLength;
  USHORT PrintNameOffset;
  USHORT PrintNameLength;
  ULONG Flags;
  WCHAR PathBuffer[1];
};
constexpr ULONG kSymlinkRelative = 1;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What a symbolic link at `path` points to, made absolute from the link's own
// folder when it is relative; empty when `path` is no symbolic link.
std::string SymbolicLinkTarget(const std::string& path) {
  HANDLE link = CreateFileW(
      WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (link == INVALID_HANDLE_VALUE) return {};
  alignas(ULONG) char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
  DWORD size = 0;
  const BOOL read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer,
                                    sizeof buffer, &size, nullptr);
  CloseHandle(link);
  const auto* data = reinterpret_cast<const SymbolicLinkData*>(buffer);
  if (!read || size < offsetof(SymbolicLinkData, PathBuffer) ||
      data->ReparseTag != IO_REPARSE_TAG_SYMLINK)
    return {};
  const size_t offset = data->SubstituteNameOffset / sizeof(WCHAR);
  const size_t count = data->SubstituteNameLength / sizeof(WCHAR);
  if (offsetof(SymbolicLinkData, PathBuffer) + (offset + count) * sizeof(WCHAR) > size) return {};
  std::string target = GamePath(std::wstring(data->PathBuffer + offset, count));
  // An absolute target in the NT form: backslash, two question marks, backslash.
  if (target.starts_with("/?"
                         "?/"))
    target = target.substr(4);
  if (data->Flags & kSymlinkRelative) target = FolderOf(path) + target;
  return target;
}

// Where a write to `requested` lands: a symbolic link is followed so the link
// stays and its target is replaced, also a link whose target does not exist
// yet. Only a disk file, or a name where nothing is yet, may be replaced: a
// folder or a device is refused.
std::string ReplaceableTarget(const std::string& requested) {
  std::string path = requested;
  for (int hops = 0; hops < 40; ++hops) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      // A dangling link has attributes of its own on Windows; under Wine a
      // dangling POSIX link has none, and its target is still read.
      const std::string target = SymbolicLinkTarget(path);
      if (target.empty()) return path;
      path = target;
      continue;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
      RaiseWin32(ERROR_ACCESS_DENIED, requested);
    const std::string final = FinalPathOfExisting(WidePath(path));
    return final.empty() ? path : final;
  }
  RaiseWin32(ERROR_CANT_RESOLVE_FILENAME, requested);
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

bool SystemListFolder(const std::string& folder, std::vector<FolderEntry>& entries,
                      const NameFilter& keep) {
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
    if (entry.Name == "." || entry.Name == ".." || (keep && !keep(entry.Name))) continue;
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
  if (file == INVALID_HANDLE_VALUE) RaiseLastWin32(path);
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    RaiseWin32(ERROR_ACCESS_DENIED, path);
  }
  return reinterpret_cast<SystemFile>(file);
}

size_t SystemRead(SystemFile file, char* data, size_t size) {
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  DWORD n = 0;
  if (!ReadFile(AsHandle(file), data, chunk, &n, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    RaiseLastWin32({});
  }
  return n;
}

void SystemClose(SystemFile file) {
  if (AsHandle(file) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(file));
}

void SystemReplaceFile(const std::string& requested, const std::string& bytes) {
  const std::string target = ReplaceableTarget(requested);
  const std::wstring wideTarget = WidePath(target);
  // Windows refuses to replace a read-only file; Wine would not, so it is
  // checked here, before anything is written.
  const DWORD old = GetFileAttributesW(wideTarget.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0)
    RaiseWin32(ERROR_ACCESS_DENIED, requested);
  std::wstring temporary;
  HANDLE file = CreateTemporary(target, requested, temporary);
  try {
    WriteAll(file, bytes, requested);
    if (!FlushFileBuffers(file)) RaiseLastWin32(requested);
    const BOOL closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed) RaiseLastWin32(requested);
    MoveIntoPlace(temporary, wideTarget, old, requested);
  } catch (...) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    DeleteFileW(temporary.c_str());
    throw;
  }
  RemoveStaleTemporaries(target);
}

std::string SystemDisplayPath(const std::string& path) {
  std::string shown = path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}
