#pragma once
// Internal to src/platform/: what an icon handle holds, and the toolkit's side of images.
#include "platform/window/Icons.h"

#include <QIcon>
#include <QImage>

namespace NPlatform {

struct SIconImage {
    UINT id = 0;
    QImage image;
};

// The decoded image of a file resource of the type ("ICON", "BITMAP"); null when missing.
QImage LoadResourceImage(UINT id, const char16_t* type);
QIcon ToQIcon(HICON icon);

} // namespace NPlatform
