// A tiny tmpfs of its own for a test: to fill up or to turn read-only. Needs
// the right to mount; a test skips when it cannot be made.
#pragma once

#include <string>

class SmallMount {
 public:
  explicit SmallMount(int kilobytes);
  ~SmallMount();
  SmallMount(const SmallMount&) = delete;
  SmallMount& operator=(const SmallMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Folder() const { return folder_; }  // with a trailing '/'

  bool MakeReadOnly();
  // Fills the file system up with one file until a write fails.
  void FillUp();

 private:
  std::string folder_;
  std::string why_;
  bool mounted_ = false;
};

#define SKIP_UNLESS_MOUNTED(mount) \
  if (!(mount).Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << (mount).Why()
