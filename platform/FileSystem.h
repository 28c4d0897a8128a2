// What each operating system's file layer provides (platform/posix/,
// platform/windows/): the few calls the portable file rules in Files.cpp are
// built on. Paths are UTF-8 with '/' separators. Failures raise EInOutError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// Which entries of a listing are wanted, by name; an empty filter keeps all.
using NameFilter = std::function<bool(std::string_view name)>;

// Every entry of a folder except "." and ".." that `keep` wants, in the order
// the system lists them; false when the folder cannot be opened. An entry's
// kind comes from the listing itself; only a link, or an entry the listing
// gives no kind for, is looked up on its own (one stat each), and only when
// it is kept.
bool SystemListFolder(const std::string& folder, std::vector<FolderEntry>& entries,
                      const NameFilter& keep = {});

// An open file for reading. Only regular files are opened: a folder, FIFO or
// device is refused without blocking.
using SystemFile = intptr_t;
SystemFile SystemOpenForReading(const std::string& path);
// Up to `size` bytes; 0 at the end of the file.
size_t SystemRead(SystemFile file, char* data, size_t size);
void SystemClose(SystemFile file);

// Replaces (or creates) the file with `bytes` atomically: the old content
// stays intact whenever this raises. A link is followed and stays a link; only
// a regular file, or a name where nothing exists yet, is replaced: a folder,
// device, FIFO or socket is refused ("File access denied.").
void SystemReplaceFile(const std::string& path, const std::string& bytes);

// A path as the player's system writes it in a message ('\\' on Windows).
std::string SystemDisplayPath(const std::string& path);
