#pragma once
// Pictures from the bytes of a whole picture file (BMP or PNG, told by their first bytes), decoded
// within the given size and drawn stretched into a rectangle of a device context. BMP files are
// decoded by our own reader, which checks every header field and every run of a compressed bitmap
// against the picture's bounds and the bytes present, so that a damaged file draws nothing rather
// than pixels that were never decoded.
#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"

#include <cstddef>
#include <cstdint>

// Why a picture file's bytes do not make a whole picture.
enum class EPictureError {
    kNone = 0,
    kNotPicture,  // neither a BMP nor a PNG file
    kHeader,      // a header field out of range or contradicting another
    kTooLarge,    // more pixels than a report picture may have
    kPalette,     // the colour table does not fit before the pixel bits
    kBitsOffset,  // the pixel bits start outside the file or inside its headers
    kTruncated,   // the pixel bits end before the picture does
    kRun,         // a run of a compressed bitmap leaves the picture
    kUndecodable, // a PNG file the toolkit's reader refuses
};

// The whole picture decoded (and thrown away): kNone when it decodes whole.
EPictureError CheckPictureFile(const std::uint8_t* bytes, std::size_t size);
// A BMP or PNG file's bytes drawn stretched into the rectangle; FALSE, with nothing drawn, when
// they are neither or do not decode whole.
BOOL DrawPictureFile(CDC* dc, const RECT& target, const std::uint8_t* bytes, std::size_t size);
// The pixel size of such a file; empty when it does not decode whole.
CSize PictureFileSize(const std::uint8_t* bytes, std::size_t size);
namespace NPlatform {
// The whole bitmap stretched into the rectangle (logical units), smoothly scaled.
BOOL DrawBitmapStretched(CDC& dc, const RECT& target, const CBitmap& bitmap);
} // namespace NPlatform

// Whether the bytes start as a PNG file does.
bool IsPngBytes(const std::uint8_t* bytes, std::size_t size);
