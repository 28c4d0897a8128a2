// Test helper: starts a built program as a child process with its standard
// streams redirected to files, and collects what it printed and its exit code.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace child {

// The folder of the running test program, with a trailing '/'; the game's
// executables are built beside it.
inline std::string BinFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The current environment with some variables replaced or removed (an empty
// value removes the variable).
inline std::vector<std::string> Environment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool changed = false;
    for (const auto& [name, value] : changes) changed |= text.rfind(name + "=", 0) == 0;
    if (!changed) result.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) result.push_back(name + "=" + value);
  return result;
}

struct Process {
  pid_t Pid = -1;
  std::optional<int> Status;  // the wait status once it has ended

  // Polls for the end for up to `timeout`; true when the process has ended.
  bool WaitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Status) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Status = status;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  bool Running() { return !WaitFor(std::chrono::milliseconds(0)); }
  void KillIfRunning() {
    if (Pid > 0 && Running()) {
      kill(Pid, SIGKILL);
      WaitFor(std::chrono::seconds(5));
    }
  }
};

// Starts `args[0]` with standard input from `inPath` and output to the other
// two paths (empty paths: /dev/null), in `workingFolder` when one is given.
inline Process Start(const std::vector<std::string>& args, const std::string& inPath,
                     const std::string& outPath, const std::string& errPath,
                     const std::vector<std::string>& environment = {},
                     const std::string& workingFolder = "") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  auto orNull = [](const std::string& path) { return path.empty() ? "/dev/null" : path.c_str(); };
  posix_spawn_file_actions_addopen(&actions, 0, orNull(inPath), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, orNull(outPath), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, orNull(errPath), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  Process process;
  if (posix_spawn(&process.Pid, argv[0], &actions, nullptr, argv.data(),
                  environment.empty() ? environ : envp.data()) != 0)
    process.Pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return process;
}

struct Result {
  int ExitCode = -1;  // -1 when it did not end normally
  std::string Out;
  std::string Err;
};

// Runs the program to its end (at most 60 s) with `input` on standard input.
inline Result Run(const std::vector<std::string>& args, const std::string& input,
                  const std::string& scratchFolder) {
  const std::string in = scratchFolder + "stdin.txt", out = scratchFolder + "stdout.txt",
                    err = scratchFolder + "stderr.txt";
  std::ofstream(in, std::ios::binary) << input;
  Process process = Start(args, in, out, err);
  Result result;
  if (process.Pid < 0) return result;
  if (!process.WaitFor(std::chrono::seconds(60))) process.KillIfRunning();
  if (process.Status && WIFEXITED(*process.Status)) result.ExitCode = WEXITSTATUS(*process.Status);
  result.Out = ReadFile(out);
  result.Err = ReadFile(err);
  return result;
}

}  // namespace child
