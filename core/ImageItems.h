// The image list's 14 items by index: every step that draws names its picture
// by one of these.
#pragma once

enum ImageItem : int {
  ItemBall = 0,
  ItemPaddle = 1,
  ItemFireIce = 2,
  ItemNumbers = 3,
  ItemMenu = 4,
  ItemCursor = 5,
  ItemWinners = 6,
  ItemBar = 7,
  ItemController = 8,
  ItemMenupixels = 9,
  ItemFont = 10,
  ItemStdBall = 11,
  ItemStdPaddle = 12,
  ItemStdFI = 13,
};
