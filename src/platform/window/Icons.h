#pragma once
// Icons of the resource module (ICON statements naming PNG files in res/). An icon is loaded once
// and shared for the rest of the run, as the system's shared icons are, so a handle never goes
// stale. Buttons take one through BM_SETIMAGE, statics through STM_SETICON, frames through
// SetFrameIcon.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

namespace NPlatform {
struct SIconImage;
} // namespace NPlatform

using HICON = const NPlatform::SIconImage*;

namespace NPlatform {

// Null when the resource module has no such icon or its file is no image.
HICON LoadIcon(UINT iconId);
CSize GetIconSize(HICON icon);
// The icon's pixel (its colour where opaque), or CLR_INVALID outside it or where transparent.
COLORREF GetIconPixel(HICON icon, int x, int y);

} // namespace NPlatform
