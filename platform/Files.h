// Files beside the executable: its folder, case-insensitive name lookup,
// text lines, whole-file reads, directory search and atomic replacement.
// Failures raise EInOutError with the platform's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/NameCase.h"

// The executable's folder with a trailing '/'.
std::string ExeFolder();
// Overrides the folder (the headless runner's --folder, tests).
void SetExeFolder(const std::string& folder);
// Whether SetExeFolder has set the folder.
bool ExeFolderOverridden();

// The existing path whose components match `path` without regard to case; a component that matches
// nothing stays as given (a file about to be created). A folder on the way is taken as written when
// it exists. The last component is always looked up: of several names that differ only in case the
// first in byte order wins, so "tivolux.ini" and "Tivolux.ini" name the same file whichever form
// the caller spells.
std::string ResolvePathCase(const std::string& path);

// Reads the whole file; raises EInOutError (2 for a missing file).
std::string ReadWholeFile(const std::string& path);
// Reads the file up to `limit` bytes and one more, so a longer file shows as
// longer than `limit` without being read, whatever size it claims.
std::string ReadFileUpTo(const std::string& path, size_t limit);

// A text file opened for reading, read as far as its lines are asked for.
// Lines end at LF or CR LF and have no length limit; reading past the end
// gives empty lines. Opening and reading raise EInOutError.
enum class NameCase { Resolve, AsGiven };  // AsGiven: already found in a listing
class TTextReader {
 public:
  explicit TTextReader(const std::string& path, NameCase nameCase = NameCase::Resolve);
  ~TTextReader();
  TTextReader(const TTextReader&) = delete;
  TTextReader& operator=(const TTextReader&) = delete;

  std::string ReadLine();
  // At most `limit` characters of the next line; when the line is longer the
  // rest of it is not read and `cut` is set: the reader then stops, and the
  // following lines read as empty. Memory stays bounded whatever the file holds.
  std::string ReadLine(size_t limit, bool& cut);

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

// One reading of a folder: its entries sorted by name without regard to case
// (compared in upper case, as the original file system lists them; names
// that differ only in case follow each other in byte order), so the order is
// the same on every file system. Names are looked up in it without reading
// the folder again.
struct FolderListing {
  std::string Folder;  // as given to ReadFolder
  std::vector<FolderEntry> Entries;
  // The first entry (in byte order) named like `name` ignoring case, or null.
  const FolderEntry* Find(std::string_view name) const;
  auto begin() const { return Entries.begin(); }
  auto end() const { return Entries.end(); }
};

// Reads the folder once; a missing folder gives no entries. With a filter,
// only the entries it keeps are looked at and sorted.
FolderListing ReadFolder(const std::string& folder, const NameFilter& keep = {});
// Puts a listing's entries in ReadFolder's order.
void SortListing(FolderListing& listing);

// The entries of a folder whose names end in `suffix` (ASCII case ignored),
// sorted as ReadFolder sorts them; the folder is found without regard to case
// and read once. A missing folder gives none. Listing.Folder is the folder's
// path as found, with a trailing '/'.
FolderListing SearchFolder(const std::string& folder, const std::string& suffix);

// Finds each of `names` in one reading of `folder` (with a trailing '/'),
// without sorting it: for each name the path of the entry named like it
// without regard to case (the first in byte order of several), or `folder` +
// the name as given when none is. However large the folder, this is one pass.
std::vector<std::string> FindInFolder(const std::string& folder,
                                      const std::vector<std::string>& names);
