// What the operating system says about the player's own folders, beside the
// file layer of FileSystem.h: environment variables, the home folder, whether
// a folder may be written, and making a folder. One implementation per
// operating system (platform/posix/, platform/windows/). Paths are UTF-8 with
// '/' separators.
#pragma once

#include <string>

// The variable's value; empty when it is unset.
std::string SystemEnvironmentVariable(const char* name);

// The user's home folder without a trailing '/'; empty when unknown.
std::string SystemHomeFolder();

// Whether this process may create files in the folder.
bool SystemFolderWritable(const std::string& folder);

// Makes one folder, private to the user; an existing folder is no error.
// Raises EInOutError.
void SystemCreateFolder(const std::string& folder);
