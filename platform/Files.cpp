// Files beside the executable, on top of the operating system's file layer:
// the folder, case-insensitive lookup, reads, directory search and atomic
// replacement.
#include "platform/Files.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/Errors.h"

namespace {

// Empty means not looked up yet: ExeFolder fills it on first use. SetExeFolder always leaves at
// least "/", so a folder set there is never replaced by the system's.
std::string g_exeFolder;
bool g_exeFolderOverridden = false;

// The entry of `folder` named like `name` without regard to case; the first
// in byte order when several differ only in case, `name` when none matches.
// With `exactFirst` an entry spelt exactly like `name` is taken at once.
std::string MatchInFolder(const std::string& folder, const std::string& name, bool exactFirst) {
  if (name == "." || name == "..") return name;
  if (exactFirst && SystemPathExists(folder + name)) return name;
  const FolderListing listing =
      ReadFolder(folder, [&](std::string_view entry) { return SameNameIgnoringCase(entry, name); });
  // The filter kept only names equal but for case, and ReadFolder puts those in byte order, so the
  // front one is the winner: "Tivolux.ini" comes before "tivolux.ini" because 'T' sorts below 't'.
  return listing.Entries.empty() ? name : listing.Entries.front().Name;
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

// Walks the path from left to right, looking up each component in the folder resolved so far.
// "/games//gfx/a.bmp" starts as "/", skips the empty component between the doubled slashes, and
// may end as "/games/Gfx/A.bmp". After the last component, start is size + 1, which ends the loop.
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

std::string ReadFileUpTo(const std::string& path, size_t limit) {
  SystemFile file = SystemOpenForReading(ResolvePathCase(path));
  std::string content;
  try {
    char buffer[65536];
    while (content.size() <= limit) {
      // The request is never zero here, since the loop holds content.size() <= limit. With a limit
      // of 100000, a full first read of 65536 bytes leaves at most 34465 to ask for, 100001 in
      // all. The limit must stay below SIZE_MAX or limit + 1 wraps to 0, which is why
      // ReadWholeFile passes SIZE_MAX - 1.
      const size_t n =
          SystemRead(file, buffer, std::min(sizeof buffer, limit + 1 - content.size()));
      if (n == 0) break;
      content.append(buffer, n);
    }
  } catch (...) {
    SystemClose(file);
    throw;
  }
  SystemClose(file);
  return content;
}

std::string ReadWholeFile(const std::string& path) {
  return ReadFileUpTo(path, SIZE_MAX - 1);
}

TTextReader::TTextReader(const std::string& path, NameCase nameCase)
    : file_(SystemOpenForReading(nameCase == NameCase::Resolve ? ResolvePathCase(path) : path)) {}

TTextReader::~TTextReader() {
  SystemClose(file_);
}

// Replaces the buffer, so callers call it only once position_ has reached the end; unread
// characters would be lost. After an empty read atEnd_ stays set and the file is not read again.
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
  // The CR is removed only from the joined line, so a CR LF split between two buffers is still
  // recognised.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string TTextReader::ReadLine(size_t limit, bool& cut) {
  std::string line;
  bool longer = false;
  for (;;) {
    if (position_ >= buffer_.size() && !Refill()) break;
    const size_t end = buffer_.find('\n', position_);
    const size_t stop = end == std::string::npos ? buffer_.size() : end;
    // One character beyond the limit is kept: it may be the CR of CR LF.
    const size_t take = std::min(stop - position_, limit + 1 - line.size());
    line.append(buffer_, position_, take);
    position_ += take;
    if (position_ == end) {
      ++position_;
      break;
    }
    if (line.size() > limit) {
      // The CR may be the last character of the buffer. Refill then loads the next one and sets
      // position_ to 0, so the character after the CR is looked at in either case.
      const bool lineEnds = line.back() == '\r' && (position_ < buffer_.size() || Refill()) &&
                            buffer_[position_] == '\n';
      if (lineEnds)
        ++position_;
      else
        longer = true;
      break;
    }
  }
  if (!longer && !line.empty() && line.back() == '\r') line.pop_back();
  cut = longer || line.size() > limit;
  if (cut) {
    line.resize(limit);
    atEnd_ = true;  // the rest of the file is never read
    buffer_.clear();
    position_ = 0;
  }
  return line;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  SystemReplaceFile(ResolvePathCase(path), bytes);
}

void SortListing(FolderListing& listing) {
  std::sort(listing.Entries.begin(), listing.Entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) {
              const int order = CompareNames(a.Name, b.Name);
              // Byte order breaks ties between names that differ only in case. MatchInFolder and
              // Find rely on this to get the first of them.
              return order != 0 ? order < 0 : a.Name < b.Name;
            });
}

FolderListing ReadFolder(const std::string& folder, const NameFilter& keep) {
  FolderListing listing;
  listing.Folder = folder;
  SystemListFolder(folder, listing.Entries, keep);
  SortListing(listing);
  return listing;
}

// The binary search needs Entries in SortListing's order. The pointer returned points into
// Entries, so it lasts only until that vector changes or the listing is destroyed.
const FolderEntry* FolderListing::Find(std::string_view name) const {
  auto first = std::lower_bound(Entries.begin(), Entries.end(), name,
                                [](const FolderEntry& entry, std::string_view wanted) {
                                  return CompareNames(entry.Name, wanted) < 0;
                                });
  if (first == Entries.end() || CompareNames(first->Name, name) != 0) return nullptr;
  return &*first;
}

FolderListing SearchFolder(const std::string& folder, const std::string& suffix) {
  std::string resolved = ResolvePathCase(folder);
  if (!resolved.empty() && resolved.back() != '/') resolved += '/';
  return ReadFolder(resolved,
                    [&](std::string_view name) { return EndsWithIgnoringCase(name, suffix); });
}

std::vector<std::string> FindInFolder(const std::string& folder,
                                      const std::vector<std::string>& names) {
  std::vector<FolderEntry> entries;
  SystemListFolder(folder, entries, [&](std::string_view entry) {
    for (const std::string& name : names)
      if (SameNameIgnoringCase(entry, name)) return true;
    return false;
  });
  std::vector<std::string> paths;
  // Gives one path for each name, in the order of names and with repeats kept, so callers can pair
  // the two lists by index. Keeping the smallest match picks the same entry a sorted listing would
  // put first.
  for (const std::string& name : names) {
    const std::string* best = nullptr;
    for (const FolderEntry& entry : entries)
      if (SameNameIgnoringCase(entry.Name, name) && (!best || entry.Name < *best))
        best = &entry.Name;
    paths.push_back(folder + (best ? *best : name));
  }
  return paths;
}
