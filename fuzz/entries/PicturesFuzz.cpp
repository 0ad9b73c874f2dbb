// Picture files as image items, logos and the picture surfaces take them: BMP and PNG drawn
// stretched, enhanced metafiles played, and the toolkit's other formats (GIF among them) loaded
// and drawn onto a surface.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/EnhMetaFile.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/PictureBits.h"
#include "platform/window/PictureSurface.h"

namespace NFuzz {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

void DrawIntoBitmap(const std::uint8_t* data, std::size_t size) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    CBitmap* previous = dc.SelectObject(&bitmap);
    const CRect target(0, 0, kWidth, kHeight);
    PictureFileSize(data, size);
    DrawPictureFile(&dc, target, data, size);
    if (IsEnhMetaFile(data, size))
        PlayEnhMetaFile(&dc, data, size, target);
    dc.SelectObject(previous);
}

void DrawOnSurface(const std::uint8_t* data, std::size_t size) {
    NPlatform::CPictureImage image;
    if (!image.LoadData(data, size))
        return;
    NPlatform::CPictureSurface surface;
    surface.Create(kWidth, kHeight);
    surface.DrawImage(image, 0, 0, kWidth, kHeight);
}

void PutU16(std::string& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A BMP file: file header, info header, a grey palette for the palette depths, then the pixels.
std::string Bmp(int width, int height, int bits, std::uint32_t compression, const std::string& pixels) {
    const std::uint32_t colours = bits <= 8 ? (1u << bits) : 0;
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    std::string bytes = "BM";
    PutU32(bytes, offset + static_cast<std::uint32_t>(pixels.size()));
    PutU32(bytes, 0);
    PutU32(bytes, offset);
    PutU32(bytes, 40);
    PutU32(bytes, static_cast<std::uint32_t>(width));
    PutU32(bytes, static_cast<std::uint32_t>(height));
    PutU16(bytes, 1);
    PutU16(bytes, static_cast<std::uint16_t>(bits));
    PutU32(bytes, compression);
    PutU32(bytes, static_cast<std::uint32_t>(pixels.size()));
    PutU32(bytes, 2835);
    PutU32(bytes, 2835);
    PutU32(bytes, colours);
    PutU32(bytes, 0);
    for (std::uint32_t i = 0; i < colours; ++i) {
        const char grey = static_cast<char>(i * 255 / (colours - 1));
        bytes += std::string{grey, grey, grey, 0};
    }
    return bytes + pixels;
}

std::string Raw(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// An enhanced metafile: header (bounds, frame, signature, size, record count, handles, device
// sizes), a rectangle, the end record.
std::string Emf() {
    std::string bytes;
    for (std::uint32_t v : {1u,       88u, 0u, 0u, 40u, 30u, 0u, 0u,    1040u, 780u, 0x464D4520u,
                            0x10000u, 0u,  3u, 1u, 0u,  0u,  0u, 1024u, 768u,  320u, 240u})
        PutU32(bytes, v);
    for (std::uint32_t v : {43u, 24u, 2u, 2u, 30u, 20u})
        PutU32(bytes, v);
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
        PutU32(bytes, v);
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[48 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

int Pictures(const std::uint8_t* data, std::size_t size) {
    DrawIntoBitmap(data, size);
    DrawOnSurface(data, size);
    return 0;
}

std::vector<std::string> PicturesSeeds() {
    std::vector<std::string> seeds = {
        // 24-bit, rows padded to four bytes.
        Bmp(2, 2, 24, 0, Raw({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0})),
        Bmp(4, 2, 8, 0, Raw({0, 50, 100, 255, 255, 100, 50, 0})),
        Bmp(8, 2, 1, 0, Raw({0xAA, 0, 0, 0, 0x55, 0, 0, 0})),
        // RLE8: a run, an absolute run, end of line, end of picture.
        Bmp(4, 2, 8, 1, Raw({4, 200, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1})),
        // RLE4: runs of two alternating colours, a delta, end of picture.
        Bmp(6, 2, 4, 2, Raw({6, 0x1F, 0, 0, 0, 2, 1, 0, 4, 0x23, 0, 1})),
        // A one-pixel GIF: header, screen, two-colour table, image, minimal LZW data, trailer.
        Raw({'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255,  255, 255, 0,   0,
             0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1,   0,   0x3B}),
    };
    // A PNG written by the picture surface itself.
    NPlatform::CPictureSurface surface;
    surface.Create(3, 2, RGB(10, 200, 30));
    const std::string png = ScratchPath("fuzz-seed.png");
    if (surface.SavePng(png))
        seeds.push_back(ReadFile(png));
    seeds.push_back(Emf());
    return seeds;
}

} // namespace NFuzz
