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

// The entry of `folder` named like `name` without regard to case; the first
// in byte order when several differ only in case, `name` when none matches.
// With `exactFirst` an entry spelt exactly like `name` is taken at once.
std::string MatchInFolder(const std::string& folder, const std::string& name, bool exactFirst) {
  if (name == "." || name == "..") return name;
  if (exactFirst && Exists(folder + name)) return name;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::string found;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (found.empty() || candidate < found))
      found = candidate;
  }
  closedir(dir);
  return found.empty() ? name : found;
}

int ErrnoOrDefault(int fallback) {
  return errno != 0 ? errno : fallback;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseLastInOutError();
    }
    if (n == 0) RaiseInOutError(101);
    written += static_cast<size_t>(n);
  }
}

// Opens an existing file for reading; a folder is no file to read.
int OpenForReading(const std::string& path) {
  int fd = open(ResolvePathCase(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseLastInOutError();
  struct stat info;
  int error = 0;
  if (fstat(fd, &info) != 0)
    error = ErrnoOrDefault(EIO);
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  if (error != 0) {
    close(fd);
    RaiseInOutError(InOutErrorCodeFromErrno(error));
  }
  return fd;
}

// Reads up to `size` bytes; 0 at the end of the file. Raises on failure
// (closing `fd` first when asked to).
size_t ReadSome(int fd, char* data, size_t size, bool closeOnError) {
  for (;;) {
    ssize_t n = read(fd, data, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EINTR) continue;
    int error = errno;
    if (closeOnError) close(fd);
    RaiseInOutError(InOutErrorCodeFromErrno(error));
  }
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Makes the rename itself durable; a folder that cannot be synced changes
// nothing about the outcome, the new file is already in place.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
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
      const bool isLast = end >= path.size();
      resolved += MatchInFolder(resolved, component, !isLast);
      if (!isLast) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

std::string ReadWholeFile(const std::string& path) {
  int fd = OpenForReading(path);
  std::string content;
  char buffer[65536];
  while (size_t n = ReadSome(fd, buffer, sizeof buffer, true)) content.append(buffer, n);
  close(fd);
  return content;
}

TTextReader::TTextReader(const std::string& path) : fd_(OpenForReading(path)) {}

TTextReader::~TTextReader() {
  if (fd_ >= 0) close(fd_);
}

bool TTextReader::Refill() {
  if (atEnd_) return false;
  buffer_.resize(65536);
  size_t n = ReadSome(fd_, buffer_.data(), buffer_.size(), false);
  buffer_.resize(n);
  position_ = 0;
  atEnd_ = n == 0;
  return !atEnd_;
}

std::string TTextReader::ReadLine() {
  std::string line;
  for (;;) {
    if (position_ >= buffer_.size() && !Refill()) return line;  // no line feed: no line end
    size_t end = buffer_.find('\n', position_);
    if (end != std::string::npos) {
      line.append(buffer_, position_, end - position_);
      position_ = end + 1;
      break;
    }
    line.append(buffer_, position_, std::string::npos);
    position_ = buffer_.size();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The replacement keeps the old file's permissions; a new file gets the usual
// read-write permissions less the process's umask.
static mode_t ModeForReplacement(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string target = ResolvePathCase(path);
  std::string temporary = target + ".tmp-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) RaiseLastInOutError();
  try {
    WriteAll(fd, bytes);
    if (fsync(fd) != 0) RaiseLastInOutError();
    fchmod(fd, ModeForReplacement(target));
    int closed = close(fd);
    fd = -1;
    if (closed != 0) RaiseLastInOutError();
    if (rename(temporary.c_str(), target.c_str()) != 0) RaiseLastInOutError();
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    throw;
  }
  SyncFolder(FolderOf(target));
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
