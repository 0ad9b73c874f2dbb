/*
 * Turns the bytes of a BMP or PNG file into a QImage and draws or measures it. The public
 * functions share DecodeFile, which picks a decoder by the first bytes. A BMP passes through
 * ReadLayout, which reads size, masks and palette in that order because later steps rely on
 * earlier results, and then through DecodeRows or CRleDecoder into a CBmpPixels buffer. Errors
 * travel back as the first EPictureError met. PNG data goes to Qt once its signature matches.
 */
#include "platform/window/PictureBits.h"

#include "platform/window/GdiObjects.h"
#include "platform/window/WndNative.h"

#include <QImage>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
// Besides being a header size, this places the colour masks: they start 40 bytes into the info
// header, or directly after it when it is only 40 bytes long.
constexpr std::uint32_t kInfoHeaderSize = 40;
// A side or a pixel count beyond these is no report picture, and would only cost memory.
constexpr std::int64_t kMaxSide = 32768;
// 33,554,432 pixels, so the 32-bit pixel buffer of a bitmap stays within 128 MiB. A picture of
// 32768 x 1024 just passes.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

// Values as they stand in the header field. Any other number ends in the default case of
// CompressionFits and refuses the file.
enum ECompression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Little-endian reads over borrowed bytes. Nothing here checks an offset against Size(), so a
// caller has to prove the range first, and the bytes must outlive the object.
class CBytes {
public:
    CBytes(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    std::size_t Size() const { return m_size; }
    const std::uint8_t* At(std::size_t at) const { return m_bytes + at; }
    std::uint8_t U8(std::size_t at) const { return m_bytes[at]; }
    // The low byte comes first: 0x34 0x12 reads as 0x1234.
    std::uint16_t U16(std::size_t at) const {
        return static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
    }
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
};

// One colour channel of a 16- or 32-bit pixel, by its mask.
struct SChannel {
    // A channel with no mask keeps bits at 0, which Value takes to mean that the channel is
    // absent.
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // False for a mask whose bits are not contiguous.
    bool Set(std::uint32_t value) {
        // For 0x03E0 the shift is 5 and bits is 5, and 0x03E0 >> 5 is 31, the same as (1 << 5) -
        // 1, so the mask is accepted. For 0x0500 the shifted value is 5 but two bits would need 3,
        // so it is refused.
        mask = value;
        if (value == 0)
            return true;
        shift = std::countr_zero(value);
        bits = std::popcount(value);
        // A full 32-bit mask needs its own case because shifting a 32-bit value by 32 is
        // undefined.
        return (value >> shift) == (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
    }

    // Scales the channel to 0..255, or answers absent when the bitmap has no such channel.
    std::uint32_t Value(std::uint32_t pixel, std::uint32_t absent) const {
        if (bits == 0)
            return absent;
        const std::uint32_t v = (pixel & mask) >> shift;
        // Wider channels keep their top eight bits: 1023 in ten bits becomes 255.
        if (bits >= 8)
            return v >> (bits - 8);
        const std::uint32_t top = (1u << bits) - 1;
        // Rounded to the nearest step, so that the largest value reaches 255 exactly: for five
        // bits 31 gives 7920 / 31 = 255, and 16 gives 4095 / 31 = 132.
        return (v * 255 + top / 2) / top;
    }
};

// What the headers say, checked.
struct SBmpLayout {
    int width = 0;
    int height = 0;
    // True when the header's height is negative; the height itself is stored as a positive number.
    bool topDown = false;
    int depth = 0;
    std::uint32_t compression = kRgb;
    // Opaque black beyond the file's entries, so that any index names a colour.
    std::array<std::uint32_t, 256> palette{};
    // Filled by ReadMasks for 16 and 32 bits only. At other depths the channels stay empty, and an
    // empty alpha channel also makes ToImage choose a format without alpha.
    SChannel red, green, blue, alpha;
    std::size_t bitsOffset = 0;
    // Counts the bytes from bitsOffset to the end of the file, until ReadLayout narrows it for a
    // compressed bitmap that states its size.
    std::size_t bitsSize = 0;
};

bool IsKnownHeaderSize(std::uint32_t size) {
    return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

bool IsKnownDepth(int depth, bool core) {
    if (depth == 1 || depth == 4 || depth == 8 || depth == 24)
        return true;
    // The 12-byte header has no compression or mask fields, so 16 and 32 bits are accepted only
    // with the longer headers.
    return !core && (depth == 16 || depth == 32);
}

// Whether the compression suits the depth and the row order.
bool CompressionFits(const SBmpLayout& l) {
    // Reads depth and topDown, so both must be set before the call.
    switch (l.compression) {
    case kRgb:
        return true;
    case kRle8:
        return l.depth == 8 && !l.topDown;
    case kRle4:
        return l.depth == 4 && !l.topDown;
    case kBitFields:
    case kAlphaBitFields:
        return l.depth == 16 || l.depth == 32;
    default:
        return false;
    }
}

// Fills in size, row order, depth and compression. The caller has already checked that the whole
// header is present.
EPictureError ReadSize(const CBytes& in, std::uint32_t headerSize, SBmpLayout& l) {
    const std::size_t h = kFileHeaderSize;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    if (headerSize == kCoreHeaderSize) {
        // The short header holds unsigned 16-bit sides, so its rows always run bottom-up, and its
        // compression stays at the default kRgb.
        width = in.U16(h + 4);
        height = in.U16(h + 6);
        planes = in.U16(h + 8);
        l.depth = in.U16(h + 10);
    } else {
        width = in.I32(h + 4);
        height = in.I32(h + 8);
        planes = in.U16(h + 12);
        l.depth = in.U16(h + 14);
        l.compression = in.U32(h + 16);
    }
    l.topDown = height < 0;
    // The sides are 64-bit here, so negating the lowest 32-bit height does not overflow, nor does
    // the product below.
    height = height < 0 ? -height : height;
    if (planes != 1 || !IsKnownDepth(l.depth, headerSize == kCoreHeaderSize) || !CompressionFits(l))
        return EPictureError::kHeader;
    if (width < 1 || height < 1)
        return EPictureError::kHeader;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return EPictureError::kTooLarge;
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(height);
    return EPictureError::kNone;
}

// The masks of a 16- or 32-bit bitmap: from the header or after it, or the defaults. Answers the
// number of mask bytes that follow a 40-byte header.
EPictureError ReadMasks(const CBytes& in, std::uint32_t headerSize, SBmpLayout& l, std::size_t& trailing) {
    trailing = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (l.compression == kBitFields || l.compression == kAlphaBitFields) {
        // With kBitFields the alpha mask is read only if the header has room for it: 40 bytes plus
        // four masks of 4 bytes make 56.
        const std::size_t count = l.compression == kAlphaBitFields || headerSize >= 56 ? 4 : 3;
        std::size_t at = kFileHeaderSize + kInfoHeaderSize;
        if (headerSize == kInfoHeaderSize) {
            // These masks lie between the header and the palette, so the palette start has to move
            // by 12 or 16 bytes. In longer headers they are part of the header and trailing stays
            // 0.
            trailing = count * 4;
            if (at + trailing > in.Size())
                return EPictureError::kTruncated;
        }
        for (std::size_t i = 0; i < count; ++i)
            masks[i] = in.U32(at + 4 * i);
    } else if (l.depth == 16) {
        // Five bits per channel; the top bit belongs to no mask and is ignored.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (l.depth == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    } else {
        // Palette and 24-bit pixels are decoded without masks.
        return EPictureError::kNone;
    }
    const std::uint32_t allowed = l.depth == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    std::uint32_t seen = 0;
    SChannel* channels[4] = {&l.red, &l.green, &l.blue, &l.alpha};
    for (int i = 0; i < 4; ++i) {
        // A mask must be contiguous, fit the pixel's width and share no bit with an earlier one. A
        // zero mask passes, since a channel may be missing.
        if (!channels[i]->Set(masks[i]) || (masks[i] & ~allowed) != 0 || (masks[i] & seen) != 0)
            return EPictureError::kHeader;
        seen |= masks[i];
    }
    // Alpha alone makes no picture; at least one colour channel is needed.
    if ((masks[0] | masks[1] | masks[2]) == 0)
        return EPictureError::kHeader;
    return EPictureError::kNone;
}

// Loads the colour table and then settles where the pixel bits start, which can be judged only
// once the end of the table is known.
EPictureError ReadPalette(const CBytes& in, std::uint32_t headerSize, std::size_t paletteAt, SBmpLayout& l) {
    const bool core = headerSize == kCoreHeaderSize;
    std::uint64_t colours = 0;
    if (!core)
        colours = in.U32(kFileHeaderSize + 32);
    // Deeper bitmaps may still carry a table of up to 256 entries. It is not loaded, but its
    // length counts towards the earliest place for the pixel bits.
    const std::uint64_t most = l.depth <= 8 ? (std::uint64_t{1} << l.depth) : 256;
    if (colours > most)
        return EPictureError::kPalette;
    // Zero means a full table: at 8 bits that is 256 entries of 4 bytes, so after a 40-byte header
    // the pixel bits start no earlier than 14 + 40 + 1024 = 1078.
    if (colours == 0 && l.depth <= 8)
        colours = most;
    const std::size_t entry = core ? 3 : 4;
    const std::uint64_t end = paletteAt + colours * entry;
    if (end > in.Size())
        return EPictureError::kPalette;
    l.palette.fill(0xFF000000u);
    if (l.depth <= 8) {
        for (std::size_t i = 0; i < colours; ++i) {
            const std::size_t at = paletteAt + i * entry;
            // Entries are stored blue, green, red. The fourth byte of the longer entry is ignored
            // and the colour made opaque.
            l.palette[i] = 0xFF000000u | (std::uint32_t{in.U8(at + 2)} << 16) |
                           (std::uint32_t{in.U8(at + 1)} << 8) | in.U8(at);
        }
    }
    const std::uint64_t bitsOffset = in.U32(10);
    // A start equal to the file size passes here with no bits left; the decoders then report it as
    // truncated.
    if (bitsOffset < end || bitsOffset > in.Size())
        return EPictureError::kBitsOffset;
    l.bitsOffset = static_cast<std::size_t>(bitsOffset);
    l.bitsSize = in.Size() - l.bitsOffset;
    return EPictureError::kNone;
}

// Each check makes the next read possible: two bytes for the signature, 18 to reach the header's
// size, then the whole header before its fields are read.
EPictureError ReadLayout(const CBytes& in, SBmpLayout& l) {
    if (in.Size() < 2 || in.U8(0) != 'B' || in.U8(1) != 'M')
        return EPictureError::kNotPicture;
    if (in.Size() < kFileHeaderSize + 4)
        return EPictureError::kTruncated;
    const std::uint32_t headerSize = in.U32(kFileHeaderSize);
    if (!IsKnownHeaderSize(headerSize))
        return EPictureError::kHeader;
    if (kFileHeaderSize + headerSize > in.Size())
        return EPictureError::kTruncated;
    if (EPictureError e = ReadSize(in, headerSize, l); e != EPictureError::kNone)
        return e;
    std::size_t trailing = 0;
    if (EPictureError e = ReadMasks(in, headerSize, l, trailing); e != EPictureError::kNone)
        return e;
    if (EPictureError e = ReadPalette(in, headerSize, kFileHeaderSize + headerSize + trailing, l);
        e != EPictureError::kNone)
        return e;
    if (l.compression == kRle4 || l.compression == kRle8) {
        // The size of the compressed bits, when given, must lie within the file.
        const std::uint32_t stated = in.U32(kFileHeaderSize + 20);
        if (stated > l.bitsSize)
            return EPictureError::kTruncated;
        if (stated != 0)
            l.bitsSize = stated;
    }
    return EPictureError::kNone;
}

// Pixels of a bitmap, top row first, every pixel set (the buffer starts zero-filled).
class CBmpPixels {
public:
    // Keeps a reference to the layout, which must outlive this object and be complete, since it
    // sizes the buffer.
    explicit CBmpPixels(const SBmpLayout& l)
        : m_layout(l), m_pixels(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height), 0) {}

    // Row y counted as the file stores its rows.
    std::uint32_t* Row(int y) {
        // With three bottom-up rows, file row 0 lands in buffer row 2. y must be below the height.
        const int top = m_layout.topDown ? y : m_layout.height - 1 - y;
        return m_pixels.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(m_layout.width);
    }

    QImage ToImage() const {
        const bool alpha = m_layout.alpha.bits > 0;
        // Both formats hold a pixel as a 32-bit 0xAARRGGBB value, which is how the decoders write
        // it, so rows can be copied as they are.
        QImage image(m_layout.width, m_layout.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return image;
        for (int y = 0; y < m_layout.height; ++y)
            std::memcpy(image.scanLine(y), m_pixels.data() + static_cast<std::size_t>(y) * m_layout.width,
                        static_cast<std::size_t>(m_layout.width) * 4);
        return image;
    }

private:
    const SBmpLayout& m_layout;
    std::vector<std::uint32_t> m_pixels;
};

// Builds 0xAARRGGBB from a masked pixel; missing alpha reads as opaque and a missing colour as 0.
// With the default 16-bit masks 0x7C00 becomes 0xFFFF0000.
std::uint32_t MaskedColour(const SBmpLayout& l, std::uint32_t pixel) {
    return (l.alpha.Value(pixel, 255) << 24) | (l.red.Value(pixel, 0) << 16) |
           (l.green.Value(pixel, 0) << 8) | l.blue.Value(pixel, 0);
}

EPictureError DecodeRows(const CBytes& in, const SBmpLayout& l, CBmpPixels& out) {
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
    // 12 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(l.width) * l.depth + 31) / 32) * 4;
    // This one test covers the reads in the loops below, which do not check again. The last row
    // must have its padding too.
    if (stride * static_cast<std::uint64_t>(l.height) > l.bitsSize)
        return EPictureError::kTruncated;
    for (int y = 0; y < l.height; ++y) {
        const std::uint8_t* row = in.At(l.bitsOffset + static_cast<std::size_t>(stride * y));
        std::uint32_t* pixels = out.Row(y);
        for (int x = 0; x < l.width; ++x) {
            switch (l.depth) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 reads byte 1 shifted by 6.
                pixels[x] = l.palette[(row[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // The even pixel of a pair sits in the high four bits.
                pixels[x] = l.palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
                break;
            case 8:
                pixels[x] = l.palette[row[x]];
                break;
            case 16:
                pixels[x] = MaskedColour(l, static_cast<std::uint32_t>(row[2 * x] | (row[2 * x + 1] << 8)));
                break;
            case 24:
                pixels[x] = 0xFF000000u | (std::uint32_t{row[3 * x + 2]} << 16) |
                            (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
                break;
            default: {
                const std::uint8_t* p = row + 4 * x;
                pixels[x] = MaskedColour(l, static_cast<std::uint32_t>(p[0]) | (std::uint32_t{p[1]} << 8) |
                                                (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
                break;
            }
            }
        }
    }
    return EPictureError::kNone;
}

// Run-length compressed bits (4 or 8 bits per pixel): every run must lie within the picture and
// within the bytes, and the bits must end with their end-of-bitmap mark. Pixels no run sets keep
// colour 0.
class CRleDecoder {
public:
    CRleDecoder(const CBytes& in, const SBmpLayout& l, CBmpPixels& out)
        : m_bits(in.At(l.bitsOffset)), m_size(l.bitsSize), m_layout(l), m_out(out),
          m_nibbles(l.compression == kRle4) {
        for (int y = 0; y < l.height; ++y)
            std::fill_n(out.Row(y), l.width, l.palette[0]);
    }

    // Reads byte pairs until the end-of-bitmap mark. Every turn consumes at least two bytes, so
    // damaged data runs into the truncation check instead of looping forever.
    EPictureError Run() {
        for (;;) {
            if (m_at + 2 > m_size)
                return EPictureError::kTruncated;
            const std::uint8_t count = m_bits[m_at];
            const std::uint8_t value = m_bits[m_at + 1];
            m_at += 2;
            if (count > 0) {
                if (!Fits(count))
                    return EPictureError::kRun;
                // With 4 bits the two halves of the byte alternate: count 3 and value 0x12 give
                // the indices 1, 2, 1.
                for (int i = 0; i < count; ++i)
                    Put(m_nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value);
                continue;
            }
            EPictureError e = EPictureError::kNone;
            switch (value) {
            case 0:
                m_x = 0;
                // m_y may equal the height, since the last row can have its own end-of-line mark
                // before the end of the bitmap. Fits then refuses further pixels.
                if (++m_y > m_layout.height)
                    return EPictureError::kRun;
                continue;
            case 1:
                return EPictureError::kNone;
            case 2:
                e = Delta();
                break;
            default:
                e = Absolute(value);
                break;
            }
            if (e != EPictureError::kNone)
                return e;
        }
    }

private:
    bool Fits(int count) const { return m_y < m_layout.height && m_x + count <= m_layout.width; }

    // Only valid after Fits has accepted the run, because neither the row nor the column is
    // checked here.
    void Put(int index) { m_out.Row(m_y)[m_x++] = m_layout.palette[static_cast<std::size_t>(index)]; }

    EPictureError Delta() {
        if (m_at + 2 > m_size)
            return EPictureError::kTruncated;
        // Both steps are unsigned, so the position moves only forward. Landing exactly on the
        // right or upper edge is allowed as long as no pixel follows there.
        m_x += m_bits[m_at];
        m_y += m_bits[m_at + 1];
        m_at += 2;
        return m_x > m_layout.width || m_y > m_layout.height ? EPictureError::kRun : EPictureError::kNone;
    }

    // Takes count pixels written out one by one. Five 4-bit pixels occupy 3 bytes and are padded
    // to 4, and the padding must be present as well.
    EPictureError Absolute(int count) {
        const std::size_t bytes = m_nibbles ? (static_cast<std::size_t>(count) + 1) / 2 : count;
        // The literal pixels are padded to a whole 16-bit word.
        const std::size_t padded = (bytes + 1) & ~std::size_t{1};
        if (!Fits(count))
            return EPictureError::kRun;
        if (m_at + padded > m_size)
            return EPictureError::kTruncated;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t byte = m_bits[m_at + (m_nibbles ? i / 2 : i)];
            Put(m_nibbles ? (i % 2 ? byte & 0x0F : byte >> 4) : byte);
        }
        m_at += padded;
        return EPictureError::kNone;
    }

    const std::uint8_t* m_bits;
    std::size_t m_size;
    const SBmpLayout& m_layout;
    CBmpPixels& m_out;
    bool m_nibbles;
    std::size_t m_at = 0;
    int m_x = 0;
    int m_y = 0;
};

// With a null image the bits are still decoded in full, so a check finds the same errors in them
// as a drawing would.
EPictureError DecodeBmp(const std::uint8_t* bytes, std::size_t size, QImage* image) {
    const CBytes in(bytes, size);
    SBmpLayout layout;
    if (EPictureError e = ReadLayout(in, layout); e != EPictureError::kNone)
        return e;
    CBmpPixels pixels(layout);
    EPictureError e = EPictureError::kNone;
    if (layout.compression == kRle4 || layout.compression == kRle8)
        e = CRleDecoder(in, layout, pixels).Run();
    else
        e = DecodeRows(in, layout, pixels);
    if (e != EPictureError::kNone || !image)
        return e;
    *image = pixels.ToImage();
    // A null image here means Qt could not provide the pixel memory.
    return image->isNull() ? EPictureError::kTooLarge : EPictureError::kNone;
}

EPictureError DecodeFile(const std::uint8_t* bytes, std::size_t size, QImage* image) {
    if (!bytes || size < 2)
        return EPictureError::kNotPicture;
    if (bytes[0] == 'B' && bytes[1] == 'M')
        return DecodeBmp(bytes, size, image);
    // Other formats that Qt could read are turned away here, before it sees them.
    if (!IsPngBytes(bytes, size))
        return EPictureError::kNotPicture;
    QImage decoded = QImage::fromData(bytes, static_cast<int>(size), "PNG");
    if (decoded.isNull())
        return EPictureError::kUndecodable;
    if (image)
        *image = std::move(decoded);
    return EPictureError::kNone;
}

BOOL DrawImage(CDC* dc, const RECT& target, QImage image) {
    if (!dc || image.isNull())
        return FALSE;
    CBitmap bitmap;
    // Gives the bitmap an image to replace; the decoded picture then takes its place, whatever its
    // size.
    bitmap.CreateCompatibleBitmap(nullptr, 1, 1);
    bitmap.Impl()->image = std::move(image);
    return NPlatform::DrawBitmapStretched(*dc, target, bitmap);
}

} // namespace

bool IsPngBytes(const std::uint8_t* bytes, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes && size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

EPictureError CheckPictureFile(const std::uint8_t* bytes, std::size_t size) {
    return DecodeFile(bytes, size, nullptr);
}

BOOL DrawPictureFile(CDC* dc, const RECT& target, const std::uint8_t* bytes, std::size_t size) {
    QImage image;
    if (DecodeFile(bytes, size, &image) != EPictureError::kNone)
        return FALSE;
    return DrawImage(dc, target, std::move(image));
}

// Decodes the whole picture just to measure it, so measuring and then drawing costs two decodings.
CSize PictureFileSize(const std::uint8_t* bytes, std::size_t size) {
    QImage image;
    if (DecodeFile(bytes, size, &image) != EPictureError::kNone)
        return CSize();
    return CSize(image.width(), image.height());
}
