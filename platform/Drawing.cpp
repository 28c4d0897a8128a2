// The three drawing operations of an image list item onto the back buffer.
// (First version: plain loops; to be replaced by the optimised ones.)
#include <cmath>

#include "platform/ImageList.h"

void DrawPattern(const TPictureCollectionItem&, TDXSurface&, int32_t, int32_t, int32_t) {}
void DrawPatternAdd(const TPictureCollectionItem&, TDXSurface&, const TRect&, int32_t, int32_t) {}
void DrawPatternRotateAdd(const TPictureCollectionItem&, TDXSurface&, int32_t, int32_t, int32_t,
                          int32_t, int32_t, double, double, int32_t, int32_t) {}
