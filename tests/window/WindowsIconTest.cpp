// The Windows game carries its icon in its resources, in the sizes drawn for
// it: Explorer shows it and SDL gives it to the window class.
#ifdef _WIN32

#include <gtest/gtest.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

TEST(WindowsIcon, TheExecutableHoldsTheIconInEveryDrawnSize) {
  // The tests run in the folder of the built game.
  HMODULE game = LoadLibraryExW(L"tivolux.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(game, nullptr);
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    HICON icon = static_cast<HICON>(
        LoadImageW(game, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconWidth(icon), size);
    DestroyIcon(icon);
  }
  FreeLibrary(game);
}

}  // namespace

#endif
