/*
 * Cuts a GIF into single-frame files by walking its blocks once, without decoding pixels. ParseGif
 * reads the screen header, then asks CGifReader for the length of the block at each position. A
 * graphic control block is only remembered; the next image block takes its delay and disposal, and
 * FrameFile joins header, blocks and trailer into a new file. Damaged data after the header ends
 * the walk, and the frames found before it are kept.
 */
#include "app/shell/GifFrames.h"

#include <cstring>
#include <optional>

namespace {

constexpr std::size_t kHeaderSize = 13;
constexpr BYTE kExtension = 0x21;
constexpr BYTE kImage = 0x2C;
constexpr BYTE kTrailer = 0x3B;
constexpr BYTE kPlainText = 0x01;
constexpr BYTE kGraphicControl = 0xF9;
constexpr BYTE kComment = 0xFE;
constexpr BYTE kApplication = 0xFF;
constexpr std::size_t kImageDescriptorSize = 10;
constexpr std::size_t kGraphicControlSize = 8;

// Low byte first: the bytes 0x2C 0x01 give 300.
WORD ReadWord(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

void WriteWord(BYTE* p, int value) {
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

std::size_t ColourTableSize(BYTE packed) {
    // The low three bits hold the exponent less one: 0xF7 gives 3 * 256 = 768 bytes, 0x80 gives 6.
    // Without the top bit there is no table.
    return (packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0u;
}

class CGifReader {
public:
    CGifReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    // The length of the sub-block chain at pos, its size bytes and closing zero included.
    std::optional<std::size_t> SubBlocks(std::size_t pos) const {
        std::size_t at = pos;
        while (at < m_size) {
            const std::size_t length = m_data[at];
            // Steps over the size byte and its data: 02 AA BB 00 gives 4. A length that runs past
            // the end leaves the loop, and the chain counts as broken.
            at += 1 + length;
            if (length == 0)
                return at - pos;
        }
        return std::nullopt;
    }

    // The length of the block at pos; none ends the walk.
    std::optional<std::size_t> BlockLength(std::size_t pos) const {
        // The caller must pass a position inside the data; this byte is read unchecked.
        const BYTE kind = m_data[pos];
        if (kind == kTrailer)
            return 1;
        if (kind == kImage)
            return ImageLength(pos);
        if (kind != kExtension || pos + 1 >= m_size)
            return std::nullopt;
        switch (m_data[pos + 1]) {
        case kGraphicControl:
            // A fixed length, not compared with the size here: ParseGif does that before it reads
            // the block's fields.
            return kGraphicControlSize;
        case kApplication:
            // The head is introducer, label, size byte and 11 bytes of data, hence 14; plain text
            // has 12 bytes of data, hence 15.
            return WithSubBlocks(pos, 14);
        case kComment:
            return WithSubBlocks(pos, 2);
        case kPlainText:
            return WithSubBlocks(pos, 15);
        default:
            return std::nullopt;
        }
    }

private:
    std::optional<std::size_t> WithSubBlocks(std::size_t pos, std::size_t head) const {
        if (pos + head > m_size)
            return std::nullopt;
        const auto chain = SubBlocks(pos + head);
        if (!chain)
            return std::nullopt;
        return head + *chain;
    }

    std::optional<std::size_t> ImageLength(std::size_t pos) const {
        if (pos + kImageDescriptorSize > m_size)
            return std::nullopt;
        // The last 1 is the code size byte that stands between the optional local colour table and
        // the image's sub-blocks.
        const std::size_t head = kImageDescriptorSize + ColourTableSize(m_data[pos + 9]) + 1;
        return WithSubBlocks(pos, head);
    }

    const BYTE* m_data;
    std::size_t m_size;
};

// The frame's own GIF: the header with the global colour table, the frame's blocks placed at
// the origin of a screen of the frame's size, and the trailer.
std::vector<BYTE> FrameFile(const BYTE* data, std::size_t headerSize, std::size_t from, std::size_t imagePos,
                            std::size_t end) {
    std::vector<BYTE> file(data, data + headerSize);
    // Where the image descriptor lands in the copy: a graphic control block directly before it
    // moves it 8 bytes past the header.
    const std::size_t imageOffset = file.size() + (imagePos - from);
    file.insert(file.end(), data + from, data + end);
    file.push_back(kTrailer);
    // The screen takes the frame's width and height, and the frame moves to 0, 0; its real place
    // survives in SGifFrameData.
    WriteWord(&file[6], ReadWord(data + imagePos + 5));
    WriteWord(&file[8], ReadWord(data + imagePos + 7));
    WriteWord(&file[imageOffset + 1], 0);
    WriteWord(&file[imageOffset + 3], 0);
    return file;
}

} // namespace

bool IsGifData(const BYTE* data, std::size_t size) {
    return data && size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

bool ParseGif(const BYTE* data, std::size_t size, SGifInfo& info) {
    info = SGifInfo();
    if (!IsGifData(data, size) || size < kHeaderSize)
        return false;
    info.width = ReadWord(data + 6);
    info.height = ReadWord(data + 8);
    const BYTE packed = data[10];
    const std::size_t tableSize = ColourTableSize(packed);
    const std::size_t headerSize = kHeaderSize + tableSize;
    if (headerSize > size)
        return false;
    if (tableSize > 0) {
        const std::size_t index = data[11];
        // The index may point past the table: with 6 bytes of colours, index 2 would need byte 8,
        // so no background is reported.
        if (3 * index + 2 < tableSize) {
            const BYTE* entry = data + kHeaderSize + 3 * index;
            info.hasBackground = true;
            info.background = RGB(entry[0], entry[1], entry[2]);
        }
    }
    const CGifReader reader(data, size);
    std::optional<std::size_t> frameStart;
    WORD delay = 0;
    BYTE disposal = 0;
    std::size_t pos = headerSize;
    while (pos < size) {
        const auto length = reader.BlockLength(pos);
        if (!length || *length == 0 || pos + *length > size)
            break;
        const BYTE kind = data[pos];
        if (kind == kTrailer)
            break;
        if (kind == kExtension && data[pos + 1] == kGraphicControl) {
            // Copying starts here, so blocks between this one and the image go into the frame's
            // file too.
            frameStart = pos;
            disposal = static_cast<BYTE>((data[pos + 3] >> 2) & 7);
            delay = ReadWord(data + pos + 4);
        } else if (kind == kImage) {
            SGifFrameData frame;
            const std::size_t from = frameStart.value_or(pos);
            frame.file = FrameFile(data, headerSize, from, pos, pos + *length);
            frame.left = ReadWord(data + pos + 1);
            frame.top = ReadWord(data + pos + 3);
            frame.width = ReadWord(data + pos + 5);
            frame.height = ReadWord(data + pos + 7);
            frame.delay = frameStart ? delay : 0;
            frame.disposal = frameStart ? disposal : 0;
            info.frames.push_back(std::move(frame));
            // A control block serves one image; a following image without its own gets delay 0 and
            // disposal 0.
            frameStart.reset();
        }
        pos += *length;
    }
    return true;
}
