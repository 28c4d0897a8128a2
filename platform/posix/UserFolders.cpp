// The player's folders on POSIX systems: the environment, the password
// database's home folder, access(2) and mkdir(2).
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Errors.h"

// Finds the player's home folder, tests folders for write access and creates them. An unset
// variable and an empty one both come back as an empty string, which sends SystemHomeFolder on to
// the password database.
std::string SystemEnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string SystemHomeFolder() {
  std::string home = SystemEnvironmentVariable("HOME");
  if (home.empty()) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no figure to suggest; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
      home = found->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // Still empty when neither source names a folder; "/" keeps its slash.
  return home;
}

bool SystemFolderWritable(const std::string& folder) {
  return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

void SystemCreateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0) return;
  // Saved first, because the stat below may overwrite errno.
  const int error = errno;
  struct stat info;
  // An existing folder, or a link to one, counts as success.
  if (error == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EEXIST:  // a file where the folder should be
      RaiseInOutError(3);
    case EACCES:
    case EPERM:
    case EROFS:
      RaiseInOutError(5);
    case ENOSPC:
    case EDQUOT:
      RaiseInOutError(101);
    default:
      RaiseInOutError(error);
  }
}
