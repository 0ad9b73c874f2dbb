/*
 * Builds small bitmaps in memory, whole or damaged in one chosen way, and checks what the picture
 * code makes of them. The bytes go through CheckPictureFile for the reason of a refusal, through
 * DrawPictureFile onto a white page whose pixels are read back, and through PictureFileSize. A
 * refused picture has to leave the page white and have an empty size. One test instead loads the
 * same bytes through CPictureImage, from a file and from memory, and compares the two.
 */
#include "platform/window/PictureBits.h"

#include "platform/window/PageDC.h"
#include "platform/window/PictureSurface.h"
#include "support/TempHome.h"
#include "tests/platform/BmpBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using NBmpTest::Bmp;
using NBmpTest::RedRle4Bits;
using NBmpTest::SBmpFields;

// The page starts white, while the small palettes used here have green at index 0 and red at index
// 1. A white pixel therefore means that nothing was drawn there.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The pointer borrows the string's own storage, so the string must outlive its use. The length
// travels separately because the bytes contain zeros.
const std::uint8_t* Data(const std::string& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

// The picture drawn over a white 40 x 40 page; the colours in its lower and its upper half.
struct SDrawn {
    BOOL result;
    COLORREF bottom;
    COLORREF top;
};

SDrawn DrawOnPage(const std::string& bytes) {
    // An 8 x 8 picture is stretched five times to fill the page, so y 30 falls in picture row 6
    // and y 5 in row 1, counted from the top. Both points lie well inside their half, away from
    // the edge between the colours.
    CPageDC dc(40, 40, 96, 96, DT_RASPRINTER);
    const BOOL result = DrawPictureFile(&dc, CRect(0, 0, 40, 40), Data(bytes), bytes.size());
    // The order must follow the fields of SDrawn: bottom and top have the same type, so an
    // exchange would still compile.
    return {result, dc.PagePixel(20, 30), dc.PagePixel(20, 5)};
}

// Passing 0 as imageSize gives a header that states no size for the bits. A cut can then be
// noticed only while the runs are followed, not by comparing sizes.
std::string Rle4(std::string bits, std::uint32_t imageSize = 0xFFFFFFFF) {
    SBmpFields f;
    f.bits = std::move(bits);
    f.imageSize = imageSize;
    return Bmp(f);
}

std::string Rows(int count, const std::string& row) {
    std::string bits;
    for (int i = 0; i < count; ++i)
        bits += row;
    return bits;
}

// The lengths are given because these marks begin with a zero byte, at which a string made from
// the bare literal would end. Two zeros end a row; zero and one end the bitmap.
const std::string kEol("\x00\x00", 2);
const std::string kEob("\x00\x01", 2);
// A run of 8 pixels whose two four-bit halves are both index 1, then the row's end. It must stay
// below kEol, since globals in one source file are initialised in the order they are written.
const std::string kRedRow = std::string("\x08\x11", 2) + kEol;

TEST(PictureBitsTest, WholeBitmapsOfEveryKindDraw) {
    struct SCase {
        const char* name;
        std::string bytes;
        COLORREF bottom;
        COLORREF top;
    };
    SBmpFields eight;
    eight.depth = 8;
    eight.compression = 0;
    eight.colours = 2;
    // Rows are stored from the bottom up, so the first four, of index 1, make the lower half red.
    // Eight bytes a row is already a multiple of four and needs no padding.
    eight.bits = Rows(4, std::string(8, '\x01')) + Rows(4, std::string(8, '\x00'));
    SBmpFields rle8 = eight;
    rle8.compression = 1;
    rle8.bits = Rows(4, std::string("\x08\x01", 2) + kEol) + kEob;
    // A negative height means that the first stored row is the top one. The same bytes as in the
    // 8-bit case must therefore come out with red above green.
    SBmpFields topDown = eight;
    topDown.height = -8;
    SBmpFields mono;
    mono.depth = 1;
    mono.compression = 0;
    mono.colours = 2;
    // Eight one-bit pixels fit in one byte, and three zero bytes pad the row to four.
    mono.bits = Rows(8, std::string("\xFF\x00\x00\x00", 4));
    // In the delta case the position moves 0 right and 4 up before any pixel is set, so the lower
    // half keeps colour 0 and the four literal rows fill the upper one. Each literal holds 8
    // pixels in 4 bytes, an even count that needs no padding byte.
    const SCase cases[] = {
        {"run-length 4", NBmpTest::RedRle4(), kRed, kRed},
        // Rows left out by an early end of the bitmap are colour 0.
        {"early end", Rle4(Rows(4, kRedRow) + kEob), kRed, kGreen},
        {"delta and literal",
         Rle4(std::string("\x00\x02\x00\x04", 4) +
              Rows(3, std::string("\x00\x08\x11\x11\x11\x11", 6) + kEol) +
              std::string("\x00\x08\x11\x11\x11\x11", 6) + kEob),
         kGreen, kRed},
        {"8 bits", Bmp(eight), kRed, kGreen},
        {"run-length 8", Bmp(rle8), kRed, kGreen},
        {"top-down 8 bits", Bmp(topDown), kGreen, kRed},
        {"1 bit", Bmp(mono), kRed, kRed},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CheckPictureFile(Data(c.bytes), c.bytes.size()), EPictureError::kNone) << c.name;
        const SDrawn drawn = DrawOnPage(c.bytes);
        EXPECT_TRUE(drawn.result) << c.name;
        EXPECT_EQ(drawn.bottom, c.bottom) << c.name;
        EXPECT_EQ(drawn.top, c.top) << c.name;
        EXPECT_EQ(PictureFileSize(Data(c.bytes), c.bytes.size()), CSize(8, 8)) << c.name;
    }
}

// An 8-bit bitmap with two colours whose lower rows use index 200: read from a file or from
// memory, those pixels draw in black, the colour the table is filled with.
TEST(PictureBitsTest, ColourIndicesPastTheTableDrawBlackFromAFileAndFromMemory) {
    SBmpFields eight;
    eight.depth = 8;
    eight.compression = 0;
    eight.colours = 2;
    eight.bits = Rows(4, std::string(8, '\xC8')) + Rows(4, std::string(8, '\x01'));
    const std::string bytes = Bmp(eight);
    CTempHome home;
    const std::string path = home.Path() + "/past.bmp";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before LoadFile opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    NPlatform::CPictureImage fromFile;
    NPlatform::CPictureImage fromMemory;
    ASSERT_TRUE(fromFile.LoadFile(path));
    ASSERT_TRUE(fromMemory.LoadData(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
    for (const NPlatform::CPictureImage* image : {&fromFile, &fromMemory}) {
        NPlatform::CPictureSurface surface;
        ASSERT_TRUE(surface.Create(8, 8, kWhite));
        surface.DrawImage(*image, 0, 0, 8, 8);
        // Row 7 is the lowest and holds index 200, although the table has only entries 0 and 1.
        // The surface was made white, so black shows that the pixel was really drawn and not
        // skipped.
        EXPECT_EQ(surface.GetPixel(3, 7), RGB(0, 0, 0)) << (image == &fromFile ? "file" : "memory");
        EXPECT_EQ(surface.GetPixel(3, 0), kRed) << (image == &fromFile ? "file" : "memory");
    }
}

TEST(PictureBitsTest, DamagedBitmapsDrawNothing) {
    struct SCase {
        const char* name;
        std::string bytes;
        EPictureError error;
    };
    // Starts from a run-length bitmap with complete bits and applies one change, so that the
    // expected error can come only from the field that was changed.
    const auto fields = [](auto change) {
        SBmpFields f;
        f.bits = RedRle4Bits();
        change(f);
        return Bmp(f);
    };
    const std::string whole = NBmpTest::RedRle4();
    SBmpFields plain;
    plain.depth = 24;
    plain.compression = 0;
    plain.colours = 0;
    plain.bits = Rows(8, std::string(24, '\x7F'));
    const std::string plain24 = Bmp(plain);
    SBmpFields fields16;
    fields16.depth = 16;
    fields16.compression = 3;
    fields16.colours = 0;
    // The bits begin after 14 bytes of file header, 40 of picture header and 12 for the three
    // colour masks, which are put at the front of the bits string below.
    fields16.bitsOffset = 14 + 40 + 12;
    // Masks 0x7C00 and 0x03E0, then a blue mask with a hole in it.
    fields16.bits = std::string("\x00\x7C\x00\x00\xE0\x03\x00\x00\x15\x00\x00\x00", 12) +
                    Rows(8, std::string(16, '\x01'));
    // The run-length cases step just over a limit of the 8 x 8 picture: a run of 9 pixels, a
    // literal of 10, a ninth line end, a delta of 9. Missing bytes are expected as kTruncated,
    // positions outside the picture as kRun. A width and height of 30000 are each below the
    // refused width of 40000, but together make 900 million pixels. In the case of header size 41,
    // byte 14 is replaced, the lowest byte of the size that follows the file header.
    const SCase cases[] = {
        {"cut 2 bytes short", NBmpTest::TruncatedRle4(), EPictureError::kTruncated},
        {"cut short, no stated size", Rle4(Rows(7, kRedRow) + std::string("\x08\x11", 2), 0),
         EPictureError::kTruncated},
        {"rows left unset, cut short", Rle4(Rows(7, kRedRow), 0), EPictureError::kTruncated},
        {"stated size past the end", Rle4(RedRle4Bits(), 4000), EPictureError::kTruncated},
        {"run past the row", Rle4(std::string("\x09\x11", 2) + kEob), EPictureError::kRun},
        {"run above the top", Rle4(Rows(8, kRedRow) + std::string("\x02\x11", 2) + kEob),
         EPictureError::kRun},
        {"too many line ends", Rle4(Rows(9, kEol) + kEob), EPictureError::kRun},
        {"delta past the right edge", Rle4(std::string("\x00\x02\x09\x00", 4) + kEob), EPictureError::kRun},
        {"delta past the top", Rle4(std::string("\x00\x02\x00\x09", 4) + kEob), EPictureError::kRun},
        {"delta cut short", Rle4(std::string("\x00\x02\x01", 3), 0), EPictureError::kTruncated},
        {"literal past the row", Rle4(std::string("\x00\x0A\x11\x11\x11\x11\x11\x00", 8) + kEob),
         EPictureError::kRun},
        {"literal past the end", Rle4(std::string("\x00\x08\x11\x11", 4), 0), EPictureError::kTruncated},
        {"width 0", fields([](SBmpFields& f) { f.width = 0; }), EPictureError::kHeader},
        {"negative width", fields([](SBmpFields& f) { f.width = -8; }), EPictureError::kHeader},
        {"height 0", fields([](SBmpFields& f) { f.height = 0; }), EPictureError::kHeader},
        {"top-down run-length", fields([](SBmpFields& f) { f.height = -8; }), EPictureError::kHeader},
        {"2 planes", fields([](SBmpFields& f) { f.planes = 2; }), EPictureError::kHeader},
        {"3 bits per pixel", fields([](SBmpFields& f) { f.depth = 3; }), EPictureError::kHeader},
        {"run-length 4 at 8 bits", fields([](SBmpFields& f) { f.depth = 8; }), EPictureError::kHeader},
        {"unknown compression", fields([](SBmpFields& f) { f.compression = 5; }), EPictureError::kHeader},
        {"17 colours at 4 bits", fields([](SBmpFields& f) { f.colours = 17; }), EPictureError::kPalette},
        {"huge colour count", fields([](SBmpFields& f) { f.colours = 0xFFFFFFF0u; }),
         EPictureError::kPalette},
        {"bits inside the headers", fields([](SBmpFields& f) { f.bitsOffset = 20; }),
         EPictureError::kBitsOffset},
        {"bits past the end", fields([](SBmpFields& f) { f.bitsOffset = 100000; }),
         EPictureError::kBitsOffset},
        {"too wide", fields([](SBmpFields& f) { f.width = 40000; }), EPictureError::kTooLarge},
        {"too many pixels", fields([](SBmpFields& f) { f.width = f.height = 30000; }),
         EPictureError::kTooLarge},
        {"24 bits cut 2 bytes short", plain24.substr(0, plain24.size() - 2), EPictureError::kTruncated},
        {"mask with a hole", Bmp(fields16), EPictureError::kHeader},
        {"header size 41", whole.substr(0, 14) + std::string("\x29", 1) + whole.substr(15),
         EPictureError::kHeader},
        {"file header only", whole.substr(0, 14), EPictureError::kTruncated},
        {"not a picture", std::string("GIF89a and more bytes"), EPictureError::kNotPicture},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CheckPictureFile(Data(c.bytes), c.bytes.size()), c.error) << c.name;
        const SDrawn drawn = DrawOnPage(c.bytes);
        EXPECT_FALSE(drawn.result) << c.name;
        // Some cases hold good rows before the damage, such as eight red rows followed by a run
        // above the top. White in both halves shows that those rows were not drawn either.
        EXPECT_EQ(drawn.bottom, kWhite) << c.name;
        EXPECT_EQ(drawn.top, kWhite) << c.name;
        EXPECT_EQ(PictureFileSize(Data(c.bytes), c.bytes.size()), CSize()) << c.name;
    }
}

TEST(PictureBitsTest, EveryCutOfARunLengthBitmapIsRefused) {
    const std::string whole = NBmpTest::RedRle4();
    // Runs from no bytes at all to all but the last one, so even the final byte of the end mark is
    // required. The exact error is left open because it depends on where the cut falls.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        EXPECT_NE(CheckPictureFile(Data(cut), cut.size()), EPictureError::kNone) << length;
        EXPECT_FALSE(DrawOnPage(cut).result) << length;
    }
}

} // namespace
