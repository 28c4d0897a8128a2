// Files beside the executable, on top of the operating system's file layer:
// the folder, case-insensitive lookup, reads, directory search and atomic
// replacement.
#include "platform/Files.h"

#include <algorithm>
#include <string_view>

#include "platform/Errors.h"

namespace {

std::string g_exeFolder;
bool g_exeFolderOverridden = false;

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Upper case, as the original file system compares names (so '_' sorts after
// the letters); other bytes as unsigned values.
unsigned char AsciiUpper(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Negative, zero or positive as a sorts before, with or after b ignoring case.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return AsciiUpper(a[i]) < AsciiUpper(b[i]) ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The entry of `folder` named like `name` without regard to case; the first
// in byte order when several differ only in case, `name` when none matches.
// With `exactFirst` an entry spelt exactly like `name` is taken at once.
std::string MatchInFolder(const std::string& folder, const std::string& name, bool exactFirst) {
  if (name == "." || name == "..") return name;
  if (exactFirst && SystemPathExists(folder + name)) return name;
  const FolderListing listing = ReadFolder(folder);
  const FolderEntry* found = listing.Find(name);
  return found ? found->Name : name;
}

}  // namespace

std::string ExeFolder() {
  if (g_exeFolder.empty()) g_exeFolder = SystemExecutableFolder();
  return g_exeFolder;
}

void SetExeFolder(const std::string& folder) {
  g_exeFolderOverridden = true;
  g_exeFolder = folder;
  if (g_exeFolder.empty() || g_exeFolder.back() != '/') g_exeFolder += '/';
}

bool ExeFolderOverridden() {
  return g_exeFolderOverridden;
}

std::string ResolvePathCase(const std::string& path) {
  // Built by size and fill: assigning "/" trips a false -Wrestrict in GCC 12.
  const bool absolute = !path.empty() && path[0] == '/';
  std::string resolved(absolute ? 1 : 0, '/');
  size_t start = absolute ? 1 : 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      const bool isLast = end >= path.size();
      resolved += MatchInFolder(resolved, component, !isLast);
      if (!isLast) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

std::string ReadWholeFile(const std::string& path) {
  SystemFile file = SystemOpenForReading(ResolvePathCase(path));
  std::string content;
  try {
    char buffer[65536];
    while (size_t n = SystemRead(file, buffer, sizeof buffer)) content.append(buffer, n);
  } catch (...) {
    SystemClose(file);
    throw;
  }
  SystemClose(file);
  return content;
}

TTextReader::TTextReader(const std::string& path, NameCase nameCase)
    : file_(SystemOpenForReading(nameCase == NameCase::Resolve ? ResolvePathCase(path) : path)) {}

TTextReader::~TTextReader() {
  SystemClose(file_);
}

bool TTextReader::Refill() {
  if (atEnd_) return false;
  buffer_.resize(65536);
  size_t n = SystemRead(file_, buffer_.data(), buffer_.size());
  buffer_.resize(n);
  position_ = 0;
  atEnd_ = n == 0;
  return !atEnd_;
}

std::string TTextReader::ReadLine() {
  std::string line;
  for (;;) {
    if (position_ >= buffer_.size() && !Refill()) return line;  // no line feed: no line end
    size_t end = buffer_.find('\n', position_);
    if (end != std::string::npos) {
      line.append(buffer_, position_, end - position_);
      position_ = end + 1;
      break;
    }
    line.append(buffer_, position_, std::string::npos);
    position_ = buffer_.size();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  SystemReplaceFile(ResolvePathCase(path), bytes);
}

FolderListing ReadFolder(const std::string& folder) {
  FolderListing listing;
  listing.Folder = folder;
  SystemListFolder(folder, listing.Entries);
  std::sort(listing.Entries.begin(), listing.Entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) {
              const int order = CompareIgnoringAsciiCase(a.Name, b.Name);
              return order != 0 ? order < 0 : a.Name < b.Name;
            });
  return listing;
}

const FolderEntry* FolderListing::Find(std::string_view name) const {
  auto first = std::lower_bound(Entries.begin(), Entries.end(), name,
                                [](const FolderEntry& entry, std::string_view wanted) {
                                  return CompareIgnoringAsciiCase(entry.Name, wanted) < 0;
                                });
  if (first == Entries.end() || CompareIgnoringAsciiCase(first->Name, name) != 0) return nullptr;
  return &*first;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return EqualIgnoringAsciiCase(a, b);
}

int CompareNames(std::string_view a, std::string_view b) {
  return CompareIgnoringAsciiCase(a, b);
}

FolderListing SearchFolder(const std::string& folder, const std::string& suffix) {
  std::string resolved = ResolvePathCase(folder);
  if (!resolved.empty() && resolved.back() != '/') resolved += '/';
  FolderListing listing = ReadFolder(resolved);
  std::erase_if(listing.Entries, [&](const FolderEntry& entry) {
    const std::string_view name = entry.Name;
    return name.size() < suffix.size() ||
           !EqualIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix);
  });
  return listing;
}
