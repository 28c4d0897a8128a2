// Finding a free X display number for a test's own Xvfb. A server that was
// killed leaves its lock file and socket behind; a lock whose process is gone
// is stale, and its files are removed so the number can be used again.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

inline bool DisplayInUse(int number) {
  const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  std::error_code ignored;
  if (std::filesystem::exists(lock)) {
    long pid = 0;
    std::ifstream(lock) >> pid;
    if (pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return true;
    if (pid <= 0) return true;  // being written, or not an X server's lock
    std::filesystem::remove(lock, ignored);
    std::filesystem::remove(socket, ignored);
    return false;
  }
  return std::filesystem::exists(socket);
}
