// A tiny tmpfs for disk-full and read-only tests (Linux only: elsewhere the
// tests that need one skip).
#include "tests/resources/SmallMount.h"

#ifdef _WIN32

// Windows has no tmpfs, so there the constructor only stores a reason, and tests skip. Elsewhere
// it mounts one over a new temporary folder and keeps either success in mounted_ or the errno text
// in why_.
SmallMount::SmallMount(int) : why_("no tmpfs on Windows") {}
SmallMount::~SmallMount() = default;
bool SmallMount::MakeReadOnly() {
  return false;
}
void SmallMount::FillUp() {}

#else

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tests/support/HeadlessGame.h"

SmallMount::SmallMount(int kilobytes) : folder_(MakeTempFolder()) {
  const std::string options = "size=" + std::to_string(kilobytes) + "k";
  if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0)
    mounted_ = true;
  else
    why_ = std::strerror(errno);
}

SmallMount::~SmallMount() {
  // MNT_DETACH unmounts even while a file inside is still open. The unmount comes first so that
  // the bare mount point can be removed.
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  RemoveFolder(folder_);
}

bool SmallMount::MakeReadOnly() {
  return mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Call only when mounted: otherwise folder_ is an ordinary folder and the loops write to its disk.
void SmallMount::FillUp() {
  int fd = open((folder_ + "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::vector<char> block(1024, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // A whole block can fail while a few bytes are left; single bytes use those up.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

#endif
