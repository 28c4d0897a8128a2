// Files beside the executable, on top of the operating system's file layer:
// the folder, case-insensitive lookup, reads, directory search and atomic
// replacement.
#include "platform/Files.h"

#include <string_view>

#include "platform/Errors.h"

namespace {

std::string g_exeFolder;
bool g_exeFolderOverridden = false;

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The entry of `folder` named like `name` without regard to case; the first
// in byte order when several differ only in case, `name` when none matches.
// With `exactFirst` an entry spelt exactly like `name` is taken at once.
std::string MatchInFolder(const std::string& folder, const std::string& name, bool exactFirst) {
  if (name == "." || name == "..") return name;
  if (exactFirst && SystemPathExists(folder + name)) return name;
  std::vector<FolderEntry> entries;
  if (!SystemListFolder(folder, entries)) return name;
  std::string found;
  for (const FolderEntry& entry : entries)
    if (EqualIgnoringAsciiCase(entry.Name, name) && (found.empty() || entry.Name < found))
      found = entry.Name;
  return found.empty() ? name : found;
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
  std::string resolved;
  size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    resolved = "/";
    start = 1;
  }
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

TTextReader::TTextReader(const std::string& path)
    : file_(SystemOpenForReading(ResolvePathCase(path))) {}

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

std::vector<FolderEntry> SearchFolder(const std::string& folder, const std::string& suffix) {
  std::vector<FolderEntry> entries;
  std::string resolved = ResolvePathCase(folder);
  if (!resolved.empty() && resolved.back() != '/') resolved += '/';
  std::vector<FolderEntry> all;
  SystemListFolder(resolved, all);
  for (FolderEntry& entry : all) {
    std::string_view name = entry.Name;
    if (name.size() >= suffix.size() &&
        EqualIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix))
      entries.push_back(std::move(entry));
  }
  return entries;
}
