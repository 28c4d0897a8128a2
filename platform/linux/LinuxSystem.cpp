// Linux beneath the POSIX file layer: the executable's folder from
// /proc/self/exe; a replaced file needs nothing more once it is synced.
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/SystemHooks.h"

std::string SystemExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "./";
  std::string path(buffer, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

void SystemFileReplaced(const std::string&) {}
