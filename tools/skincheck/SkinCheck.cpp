// The skin checker's rules: the same listing, file names, line reading and
// bitmap reader as the game, plus the sizes the game's drawing assumes.
#include "tools/skincheck/SkinCheck.h"

#include <cstdio>

#include "core/GameState.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Picture.h"
#include "resources/Resources.h"
#include "text/Text.h"

namespace {

// Walks the .txt entries of a folder and, for those the listing accepts, checks two lines of text
// and the pictures that share the base name. Faults are collected as findings in one result passed
// down by reference, so one bad file does not hide faults in the next. CheckSkinFolder also writes
// the global Game.FontGlyphCount before it checks any text.
struct PictureRule {
  const char* Suffix;
  const char* What;
  int Width;  // expected size; 0: any
  int Height;
  int WidthStep;  // the width must be a multiple of this (pattern columns)
};

constexpr PictureRule kPictures[] = {
    {"b.bmp", "ball", 13, 13, 0},
    {"p.bmp", "paddle pieces", 30, 10, 10},
    {"f.bmp", "spark sprites", 90, 90, 15},
};

void Note(SkinCheckResult& result, bool problem, const std::string& text) {
  result.Findings.push_back({problem, text});
}

// Takes an unsigned char so that a high byte prints as two hex digits: 0xE9 gives "byte 0xE9",
// where a negative char would be widened to FFFFFFE9.
std::string Printable(unsigned char c) {
  char buffer[16];
  if (c >= 0x20 && c < 0x7F)
    std::snprintf(buffer, sizeof buffer, "\"%c\"", c);
  else
    std::snprintf(buffer, sizeof buffer, "byte 0x%02X", c);
  return buffer;
}

void CheckText(SkinCheckResult& result, const std::string& file, const char* line,
               const std::string& text) {
  if (text.empty()) {
    Note(result, false, file + ": the " + line + " is empty");
    return;
  }
  for (unsigned char c : text) {
    if (c == ' ') continue;  // a blank cell, as intended
    // The - 1 leaves out the string's terminating null, so an index at or past this count has no
    // glyph. A character that occurs twice is noted twice.
    if (GlyphIndex(static_cast<char>(c)) >= static_cast<int>(sizeof FontGlyphOrder - 1))
      Note(result, false,
           file + ": the " + line + " has " + Printable(c) +
               ", which the font cannot show (it appears as a blank)");
  }
}

// The path of `name` as the folder's one reading finds it, ignoring case.
std::string PathInListing(const FolderListing& listing, const std::string& name) {
  const FolderEntry* found = listing.Find(name);
  return listing.Folder + (found ? found->Name : name);
}

void CheckPicture(SkinCheckResult& result, const FolderListing& listing, const std::string& base,
                  const PictureRule& rule) {
  const std::string name = base + rule.Suffix;
  TPicture picture;
  try {
    picture.LoadFromFile(PathInListing(listing, name), NameCase::AsGiven);
  } catch (const EPlatformError& error) {
    Note(result, true, name + " (" + rule.What + "): " + error.what());
    return;
  }
  const bool sizeOk = rule.WidthStep
                          ? (picture.Width >= rule.Width && picture.Width % rule.WidthStep == 0 &&
                             picture.Height == rule.Height)
                          : (picture.Width == rule.Width && picture.Height == rule.Height);
  if (!sizeOk)
    Note(result, true,
         name + " (" + rule.What + ") is " + std::to_string(picture.Width) + " x " +
             std::to_string(picture.Height) + " pixels; the game expects " +
             std::to_string(rule.Width) + " x " + std::to_string(rule.Height));
}

}  // namespace

int SkinCheckResult::Problems() const {
  int count = 0;
  for (const SkinFinding& finding : Findings) count += finding.IsProblem;
  return count;
}

// The folder is read once, as the game's listing reads it; every file of
// every skin is then found in that one reading.
SkinCheckResult CheckSkinFolder(const std::string& folderPath) {
  SkinCheckResult result;
  // The font's glyph count as start-up sets it from the stored Font picture.
  Game.FontGlyphCount = static_cast<int32_t>(sizeof FontGlyphOrder - 1);
  std::string folder = folderPath;
  if (folder.empty() || folder.back() != '/') folder += '/';
  FolderListing listing;
  listing.Folder = folder;
  result.FolderRead = SystemListFolder(folder, listing.Entries);
  SortListing(listing);
  for (const FolderEntry& entry : listing) {
    if (!EndsWithIgnoringCase(entry.Name, ".txt")) continue;
    if (!entry.IsPlainFile || entry.Hidden) {
      Note(result, false, entry.Name + " is not listed (hidden, or not a plain file)");
      continue;
    }
    if (result.SkinsFound == SkinTableSize - 1) {
      Note(result, true, "more than 1000 skins: " + entry.Name + " and later ones are not listed");
      break;
    }
    ++result.SkinsFound;
    const std::string base = NameBeforeDot(entry.Name);
    const std::string description = base + ".txt";
    if (entry.Name.find('.') != entry.Name.size() - 4)  // a dot before ".txt"
      Note(result, true,
           entry.Name + " has more than one dot: the game cuts the name to \"" + base +
               "\" and reads " + description + " and " + base + "b.bmp, " + base + "p.bmp, " +
               base + "f.bmp");
    try {
      TTextReader reader(PathInListing(listing, description), NameCase::AsGiven);
      bool cut = false;
      const std::string title = reader.ReadLine(LetterCount, cut);
      const std::string text = cut ? std::string() : reader.ReadLine(LetterCount, cut);
      if (cut)
        Note(result, false,
             description + ": the text is longer than the " + std::to_string(LetterCount) +
                 " letters that can be shown; the rest is not read");
      CheckText(result, description, "title (line 1)", title);
      CheckText(result, description, "description (line 2)", text);
    } catch (const EPlatformError& error) {
      Note(result, true, error.what());
    }
    for (const PictureRule& rule : kPictures) CheckPicture(result, listing, base, rule);
  }
  return result;
}
