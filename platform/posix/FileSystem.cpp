// The file layer on POSIX systems: open flags, errno codes, fsync and
// temporary files live here and nowhere else. The system beneath it (Linux,
// the browser) gives the executable's folder and sees every replaced file.
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/Errors.h"
#include "platform/posix/SystemHooks.h"

namespace {

int InOutErrorCodeFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case ENOSPC:
    case EDQUOT:
      return 101;
    case ELOOP:
      return LinkLoopErrorCode;
    default:
      return errnoValue;
  }
}

[[noreturn]] void RaiseErrno(int errnoValue, const std::string& path) {
  RaiseInOutError(InOutErrorCodeFromErrno(errnoValue), path);
}

[[noreturn]] void RaiseLastErrno(const std::string& path) {
  RaiseErrno(errno != 0 ? errno : EIO, path);
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseLastErrno(path);
    }
    if (n == 0) RaiseInOutError(101, path);
    written += static_cast<size_t>(n);
  }
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Makes the rename itself durable; a folder that cannot be synced changes
// nothing about the outcome, the new file is already in place.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The replacement keeps the old file's permissions; a new file gets the usual
// read-write permissions less the process's umask.
mode_t ModeForReplacement(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Where a write to `path` lands: a symbolic link is followed (relative links
// from the link's own folder) so the link stays and its target is replaced.
// Only a regular file, or a name where nothing is yet, may be replaced: a
// rename over a device, FIFO, socket or folder would put the settings in its
// place (a link to /dev/null would turn it into a file), so those are refused.
std::string ReplaceableTarget(const std::string& requested) {
  std::string path = requested;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return path;  // nothing there yet
    if (S_ISREG(info.st_mode)) return path;
    if (!S_ISLNK(info.st_mode)) RaiseErrno(EACCES, requested);
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) RaiseLastErrno(requested);
    link.resize(static_cast<size_t>(length));
    path = link.starts_with('/') ? link : FolderOf(path) + link;
  }
  RaiseErrno(ELOOP, requested);
}

constexpr char TemporaryInfix[] = ".tmp-";
constexpr size_t TemporaryRandomLength = 6;  // mkostemp's XXXXXX
// Older than this, a temporary file of ours is the remains of a killed write,
// not one that another copy of the game is writing at this moment.
constexpr time_t StaleTemporarySeconds = 60;

bool IsOurTemporaryName(const std::string& name, const std::string& base) {
  if (name.size() != base.size() + sizeof TemporaryInfix - 1 + TemporaryRandomLength ||
      name.compare(0, base.size(), base) != 0 ||
      name.compare(base.size(), sizeof TemporaryInfix - 1, TemporaryInfix) != 0)
    return false;
  for (size_t i = name.size() - TemporaryRandomLength; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporary files that killed writes of `target` left beside it:
// regular files of ours, named as SystemReplaceFile names them, and stale.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string base = target.substr(target.rfind('/') + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const time_t now = time(nullptr);
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsOurTemporaryName(name, base)) continue;
    const std::string path = folder + name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        now - info.st_mtime >= StaleTemporarySeconds)
      unlink(path.c_str());
  }
  closedir(dir);
}

}  // namespace

bool SystemPathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

namespace {

// A regular file by the listing's own type; a link (by its final target) or
// an entry of a file system that gives no type is looked up.
bool IsPlainFileEntry(DIR* dir, const dirent& entry) {
#ifdef DT_REG
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
#endif
  struct stat info;
  return fstatat(dirfd(dir), entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool SystemListFolder(const std::string& folder, std::vector<FolderEntry>& entries,
                      const NameFilter& keep) {
  const std::string path = folder.empty() ? std::string(".") : folder;
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || (keep && !keep(name))) continue;
    FolderEntry& found = entries.emplace_back();
    found.Name = name;
    found.IsPlainFile = IsPlainFileEntry(dir, *entry);
    found.Hidden = name[0] == '.';
  }
  closedir(dir);
  return true;
}

// Opened without blocking, so that a FIFO or device is refused at once instead
// of waiting for a writer; blocking reads are restored for a regular file.
SystemFile SystemOpenForReading(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseLastErrno(path);
  struct stat info;
  int error = 0;
  if (fstat(fd, &info) != 0)
    error = errno != 0 ? errno : EIO;
  else if (!S_ISREG(info.st_mode))
    error = EACCES;
  else if (int flags = fcntl(fd, F_GETFL); flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
    error = errno != 0 ? errno : EIO;
  if (error != 0) {
    close(fd);
    RaiseErrno(error, path);
  }
  return fd;
}

size_t SystemRead(SystemFile file, char* data, size_t size) {
  for (;;) {
    ssize_t n = read(static_cast<int>(file), data, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) RaiseLastErrno({});
  }
}

void SystemClose(SystemFile file) {
  close(static_cast<int>(file));
}

void SystemReplaceFile(const std::string& path, const std::string& bytes) {
  const std::string target = ReplaceableTarget(path);
  std::string temporary = target + TemporaryInfix + std::string(TemporaryRandomLength, 'X');
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) RaiseLastErrno(path);
  try {
    WriteAll(fd, bytes, path);
    if (fsync(fd) != 0) RaiseLastErrno(path);
    fchmod(fd, ModeForReplacement(target));
    int closed = close(fd);
    fd = -1;
    if (closed != 0) RaiseLastErrno(path);
    if (rename(temporary.c_str(), target.c_str()) != 0) RaiseLastErrno(path);
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    throw;
  }
  SyncFolder(FolderOf(target));
  RemoveStaleTemporaries(target);
  SystemFileReplaced(target);
}

std::string SystemDisplayPath(const std::string& path) {
  return path;
}
