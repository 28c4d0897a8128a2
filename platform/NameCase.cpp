// Case folding of file names: one upper-case character at a time, decoded
// from UTF-8 or taken as a Windows-1252 byte.
#include "platform/NameCase.h"

#include <cstdint>

namespace {

// Windows-1252 0x80..0x9F as Unicode; an unassigned byte keeps its value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Covers only the capitals reachable from Windows-1252 letters; any other character, such as a
// Greek or Cyrillic letter, comes back unchanged and so still compares by case. ß (0xDF) falls
// below the 0xE0 test and stays itself.
char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c < 0xE0) return c;
  // Without the exception ÷ (0xF7) would fold to × (0xD7) and two different names would compare
  // equal.
  if (c <= 0xFE) return c == 0xF7 ? c : c - 0x20;  // à..þ, not ÷
  switch (c) {
    case 0xFF:
      return 0x178;  // ÿ
    case 0x161:
      return 0x160;  // š
    case 0x153:
      return 0x152;  // œ
    case 0x17E:
      return 0x17D;  // ž
    default:
      return c;
  }
}

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The character at `i` of a UTF-8 name, `i` moved past it; a byte that starts
// no valid sequence is one Windows-1252 character.
char32_t DecodeAt(std::string_view name, size_t& i) {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(name[at]); };
  const unsigned char lead = byte(i);
  const size_t left = name.size() - i;
  // Leads 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes. `left` is
  // tested before the continuation byte, so a sequence cut off by the end of the name is never
  // read past it.
  if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && IsContinuation(byte(i + 1))) {
    i += 2;
    // `i` has already moved on, so the continuation byte is at i - 1: C3 A4 gives (3 << 6) | 0x24
    // = 0xE4, ä.
    return (char32_t{lead & 0x1Fu} << 6) | (byte(i - 1) & 0x3Fu);
  }
  if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && IsContinuation(byte(i + 1)) &&
      IsContinuation(byte(i + 2))) {
    const char32_t c = (char32_t{lead & 0x0Fu} << 12) | (char32_t{byte(i + 1) & 0x3Fu} << 6) |
                       (byte(i + 2) & 0x3Fu);
    // Overlong forms and surrogates fail here and drop through to the single-byte case.
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
      i += 3;
      return c;
    }
  }
  if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && IsContinuation(byte(i + 1)) &&
      IsContinuation(byte(i + 2)) && IsContinuation(byte(i + 3))) {
    const char32_t c = (char32_t{lead & 0x07u} << 18) | (char32_t{byte(i + 1) & 0x3Fu} << 12) |
                       (char32_t{byte(i + 2) & 0x3Fu} << 6) | (byte(i + 3) & 0x3Fu);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      i += 4;
      return c;
    }
  }
  // Only the lead is consumed, so the bytes after it are decoded afresh and each call advances. A
  // lone E4 before an 'r' yields 0xE4, the same character as the UTF-8 pair C3 A4.
  ++i;
  return lead >= 0x80 && lead < 0xA0 ? kCp1252High[lead - 0x80] : lead;
}

// The next upper-case character; ASCII without decoding.
char32_t NextFolded(std::string_view name, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(name[i]);
  if (c < 0x80) {
    ++i;
    return (c >= 'a' && c <= 'z') ? c - 0x20u : c;
  }
  return UpperOf(DecodeAt(name, i));
}

}  // namespace

// Each name has its own index because equal characters may differ in byte length, one byte in
// Windows-1252 against two in UTF-8.
int CompareNames(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = NextFolded(a, i);
    const char32_t y = NextFolded(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  // With all shared characters equal, the name that has some left sorts later: "ab" before "abc".
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

// Folds through the same NextFolded as CompareNames, which keeps key equality and comparison in
// agreement. The result can outgrow the reserved size, since a lone byte E4 becomes C3 84.
std::string FoldedName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const char32_t c = NextFolded(name, i);
    if (c < 0x80) {
      folded += static_cast<char>(c);
    } else if (c < 0x800) {
      folded += static_cast<char>(0xC0 | (c >> 6));
      folded += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      folded += static_cast<char>(0xE0 | (c >> 12));
      folded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      folded += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      folded += static_cast<char>(0xF0 | (c >> 18));
      folded += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      folded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      folded += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return folded;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return CompareNames(a, b) == 0;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  // Also keeps the unsigned subtraction below from wrapping.
  if (name.size() < suffix.size()) return false;
  const std::string_view end = name.substr(name.size() - suffix.size());
  // Compares bytes without decoding, so non-ASCII bytes must match exactly; an empty suffix
  // matches every name.
  for (size_t i = 0; i < suffix.size(); ++i) {
    char x = end[i], y = suffix[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 0x20);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 0x20);
    if (x != y) return false;
  }
  return true;
}
