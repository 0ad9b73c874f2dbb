#include "platform/window/PictureBits.h"

#include "platform/window/GdiObjects.h"
#include "platform/window/WndNative.h"

#include <QImage>

#include <cstring>

namespace {

QImage DecodeFile(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 8)
        return {};
    const char* format = nullptr;
    if (bytes[0] == 'B' && bytes[1] == 'M')
        format = "BMP";
    else if (IsPngBytes(bytes, size))
        format = "PNG";
    else
        return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes), static_cast<int>(size), format);
}

BOOL DrawImage(CDC* dc, const RECT& target, QImage image) {
    if (!dc || image.isNull())
        return FALSE;
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 1, 1);
    bitmap.Impl()->image = std::move(image);
    return NPlatform::DrawBitmapStretched(*dc, target, bitmap);
}

} // namespace

bool IsPngBytes(const std::uint8_t* bytes, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes && size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

BOOL DrawPictureFile(CDC* dc, const RECT& target, const std::uint8_t* bytes, std::size_t size) {
    return DrawImage(dc, target, DecodeFile(bytes, size));
}

CSize PictureFileSize(const std::uint8_t* bytes, std::size_t size) {
    const QImage image = DecodeFile(bytes, size);
    return image.isNull() ? CSize() : CSize(image.width(), image.height());
}
