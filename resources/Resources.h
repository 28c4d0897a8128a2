// Resources and persistence: the image list's items, the settings file and
// the skin catalogue.
#pragma once

#include <string>

class TDXImageList;

// Gives the 14 items their names, pattern sizes and transparent colours, and
// loads the stored pictures embedded in the executable into items 0 to 10.
void SetupImageList(TDXImageList& list);

void ReadSettings();
void WriteSettings();

// Fills Skins[1..] from the description files in Gfx and sets SkinCount.
void ListSkins();
// Shows the skin at SkinIndex: display finalised, pictures changed, display
// initialised again; the frame timer is off meanwhile.
void ApplySkin();
// Loads the three pictures of skin SkinIndex into Ball, Paddle and Fire/Ice;
// raises EPlatformError when a bitmap cannot be loaded.
void LoadSkinPictures();
// LoadSkinPictures, but a failing load is reported and the game goes on with
// the built-in pictures, SkinIndex staying on the failed entry; a SkinIndex
// outside the table becomes 0.
void LoadSkinPicturesOrRestore();
// Copies StdBall, StdPaddle and StdFI back into Ball, Paddle and Fire/Ice.
void RestoreBuiltInPictures();
// True when SkinIndex names a filled entry of Skins.
bool SkinIndexInTable();
// The characters of `name` before its first '.'.
std::string NameBeforeDot(const std::string& name);
