// Files beside the executable: its folder, ASCII-case-insensitive name lookup,
// text lines, whole-file reads, directory search and atomic replacement.
// Failures raise EInOutError with the platform's text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

// The executable's folder with a trailing '/'.
std::string ExeFolder();
// Overrides the folder (the headless runner's --folder, tests).
void SetExeFolder(const std::string& folder);
// Whether SetExeFolder has set the folder.
bool ExeFolderOverridden();

// The existing path whose components match `path` without regard to ASCII
// case; a component that matches nothing stays as given (a file about to be
// created). A folder on the way is taken as written when it exists. The last
// component is always looked up: of several names that differ only in case
// the first in byte order wins, so "tivolux.ini" and "Tivolux.ini" name the
// same file whichever form the caller spells.
std::string ResolvePathCase(const std::string& path);

// Reads the whole file; raises EInOutError (2 for a missing file).
std::string ReadWholeFile(const std::string& path);

// A text file opened for reading, read as far as its lines are asked for.
// Lines end at LF or CR LF and have no length limit; reading past the end
// gives empty lines. Opening and reading raise EInOutError.
class TTextReader {
 public:
  explicit TTextReader(const std::string& path);
  ~TTextReader();
  TTextReader(const TTextReader&) = delete;
  TTextReader& operator=(const TTextReader&) = delete;

  std::string ReadLine();

 private:
  bool Refill();  // false at the end of the file

  SystemFile file_ = -1;
  bool atEnd_ = false;
  std::string buffer_;
  size_t position_ = 0;
};

// Replaces the file with `bytes` atomically: a temporary file in the same
// folder, flushed and synced, then renamed over the old one. On failure the
// old file is left as it was and EInOutError is raised.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// The entries of a folder whose names end in `suffix` (ASCII case ignored), in
// the order the directory search returns them. A missing folder gives none.
std::vector<FolderEntry> SearchFolder(const std::string& folder, const std::string& suffix);
