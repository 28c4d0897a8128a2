// What the system beneath the POSIX file layer adds to it: platform/linux/ on
// Linux, platform/web/system/ in the browser. Each also gives
// SystemExecutableFolder (platform/FileSystem.h).
#pragma once

#include <string>

// Called once a file has been replaced atomically at `path`.
void SystemFileReplaced(const std::string& path);
