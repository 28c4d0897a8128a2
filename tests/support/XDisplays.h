// Display numbers for the X servers that end-to-end tests start. A server that
// was killed leaves its lock file and socket behind; those numbers are free
// again once the process named in the lock is gone.
#pragma once

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

// Whether display `number` is taken by a running server; a stale lock and
// socket of a dead one are removed, so the number can be used.
inline bool XDisplayInUse(int number) {
  namespace fs = std::filesystem;
  const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  if (!fs::exists(lock)) return fs::exists(socket);
  long pid = 0;
  std::ifstream(lock) >> pid;
  if (pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return true;
  std::error_code ignored;
  fs::remove(lock, ignored);
  fs::remove(socket, ignored);
  return fs::exists(lock) || fs::exists(socket);
}
