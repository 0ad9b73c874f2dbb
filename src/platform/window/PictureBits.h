#pragma once
// Pictures from the bytes of a whole picture file (BMP or PNG, told by their first bytes),
// decoded by the toolkit's readers within the given size and drawn stretched into a rectangle
// of a device context.
#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"

#include <cstddef>
#include <cstdint>

// A BMP or PNG file's bytes drawn stretched into the rectangle; FALSE when they are neither or
// do not decode.
BOOL DrawPictureFile(CDC* dc, const RECT& target, const std::uint8_t* bytes, std::size_t size);
// The pixel size of such a file; empty when it does not decode.
CSize PictureFileSize(const std::uint8_t* bytes, std::size_t size);
namespace NPlatform {
// The whole bitmap stretched into the rectangle (logical units), smoothly scaled.
BOOL DrawBitmapStretched(CDC& dc, const RECT& target, const CBitmap& bitmap);
} // namespace NPlatform

// Whether the bytes start as a PNG file does.
bool IsPngBytes(const std::uint8_t* bytes, std::size_t size);
