// Files beside the executable (POSIX): folder, case-insensitive lookup, reads,
// directory search and atomic replacement.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "platform/Errors.h"

namespace {

std::string g_exeFolder;

std::string FolderOfRunningExecutable() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "./";
  std::string path(buffer, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` named like `name` without regard to case: the exact
// name when it exists, else the first case-insensitive match, else `name`.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || Exists(folder + name)) return name;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent* entry = readdir(dir)) {
    if (EqualIgnoringAsciiCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseLastInOutError();
    }
    written += static_cast<size_t>(n);
  }
}

}  // namespace

std::string ExeFolder() {
  if (g_exeFolder.empty()) g_exeFolder = FolderOfRunningExecutable();
  return g_exeFolder;
}

void SetExeFolder(const std::string& folder) {
  g_exeFolder = folder;
  if (g_exeFolder.empty() || g_exeFolder.back() != '/') g_exeFolder += '/';
}

std::string ResolvePathCase(const std::string& path) {
  std::string resolved;
  size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      resolved += MatchInFolder(resolved, component);
      if (end < path.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

std::string ReadWholeFile(const std::string& path) {
  int fd = open(ResolvePathCase(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseLastInOutError();
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    close(fd);
    RaiseInOutError(InOutErrorCodeFromErrno(error));
  }
  std::string content;
  if (info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      RaiseInOutError(InOutErrorCodeFromErrno(error));
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

TTextReader::TTextReader(const std::string& path) : content_(ReadWholeFile(path)) {}

std::string TTextReader::ReadLine() {
  if (position_ >= content_.size()) return std::string();
  size_t end = content_.find('\n', position_);
  if (end == std::string::npos) end = content_.size();
  size_t lineEnd = end;
  if (lineEnd > position_ && content_[lineEnd - 1] == '\r') --lineEnd;
  std::string line = content_.substr(position_, lineEnd - position_);
  position_ = end + 1;
  return line;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string target = ResolvePathCase(path);
  const std::string temporary = target + ".tmp-XXXXXX";
  std::string pattern = temporary;
  int fd = mkstemp(pattern.data());
  if (fd < 0) RaiseLastInOutError();
  try {
    WriteAll(fd, bytes);
    if (fsync(fd) != 0) RaiseLastInOutError();
    fchmod(fd, 0644);
    if (close(fd) != 0) {
      fd = -1;
      RaiseLastInOutError();
    }
    fd = -1;
    if (rename(pattern.c_str(), target.c_str()) != 0) RaiseLastInOutError();
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(pattern.c_str());
    throw;
  }
}

std::vector<FolderEntry> SearchFolder(const std::string& folder, const std::string& suffix) {
  std::vector<FolderEntry> entries;
  std::string resolved = ResolvePathCase(folder);
  if (!resolved.empty() && resolved.back() != '/') resolved += '/';
  DIR* dir = opendir(resolved.c_str());
  if (!dir) return entries;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name.size() < suffix.size() ||
        !EqualIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix))
      continue;
    FolderEntry found;
    found.Name = std::string(name);
    struct stat info;
    found.IsPlainFile = stat((resolved + found.Name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    found.Hidden = name[0] == '.';
    entries.push_back(std::move(found));
  }
  closedir(dir);
  return entries;
}
