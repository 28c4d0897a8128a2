// What the end-to-end tests share: waiting, the game as a child process in an
// X server, and screenshots read back as RGB with the colours the display
// shows for the game's RGB565 pixels.
#pragma once

#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline void Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Polls `done` every 100 ms for up to `milliseconds`; its last answer.
inline bool WaitFor(int milliseconds, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    Sleep(100);
  }
  return done();
}

// A child process on a given display, in its own working folder.
struct Child {
  pid_t Pid = -1;

  void Start(const std::vector<std::string>& argv, const std::string& display,
             const std::string& folder = "", const std::string& errorFile = "") {
    Pid = fork();
    if (Pid == 0) {
      if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");
      if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
      if (!errorFile.empty() && !freopen(errorFile.c_str(), "w", stderr)) _exit(127);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }

  // The exit code once the process has ended, -1 while it runs.
  int Poll() {
    if (Pid <= 0) return -2;
    int status = 0;
    if (waitpid(Pid, &status, WNOHANG) == Pid) {
      Pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return -1;
  }

  // SIGTERM first, so that an X server removes its socket and lock file;
  // SIGKILL when it has not ended after a while.
  void Stop() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    for (int waited = 0; waited < 50 && waitpid(Pid, nullptr, WNOHANG) == 0; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (kill(Pid, 0) == 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
  }
  ~Child() { Stop(); }
};

struct Shot {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &Rgb[(static_cast<size_t>(y) * Width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

inline bool LoadPng(const std::string& path, Shot& shot) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  shot.Width = static_cast<int>(image.width);
  shot.Height = static_cast<int>(image.height);
  shot.Rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, shot.Rgb.data(), 0, nullptr) != 0;
}

// The whole screen of `display` into `path` with ImageMagick's import, then
// read back; false when either fails.
inline bool TakeScreenshot(const std::string& display, const std::string& path, Shot& shot) {
  const std::string command =
      "import -display " + display + " -window root " + path + " 2>/dev/null";
  return std::system(command.c_str()) == 0 && LoadPng(path, shot);
}

inline int Channel(uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xFF);
}

// The colour the display shows for an RGB565 pixel, expanded to 8 bits.
inline uint32_t Expand565(uint16_t pixel) {
  const uint32_t r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

}  // namespace e2e
