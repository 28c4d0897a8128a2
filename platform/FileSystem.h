// What each operating system's file layer provides (platform/posix/,
// platform/windows/): the few calls the portable file rules in Files.cpp are
// built on. Paths are UTF-8 with '/' separators. Failures raise EInOutError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FolderEntry {
  std::string Name;
  bool IsPlainFile = false;  // a regular file, not a folder or special file
  bool Hidden = false;       // hidden by the system's convention (POSIX: starts with '.')
};

// The running executable's folder with a trailing '/'.
std::string SystemExecutableFolder();

// Whether anything (file, folder, link) is at the path.
bool SystemPathExists(const std::string& path);

// Every entry of a folder except "." and "..", in the order the system lists
// them; false when the folder cannot be opened.
bool SystemListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// An open file for reading. Only regular files are opened: a folder, FIFO or
// device is refused without blocking.
using SystemFile = intptr_t;
SystemFile SystemOpenForReading(const std::string& path);
// Up to `size` bytes; 0 at the end of the file.
size_t SystemRead(SystemFile file, char* data, size_t size);
void SystemClose(SystemFile file);

// Replaces (or creates) the file with `bytes` atomically: the old content
// stays intact whenever this raises.
void SystemReplaceFile(const std::string& path, const std::string& bytes);
