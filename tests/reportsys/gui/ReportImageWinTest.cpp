/*
 * Checks that picture items print the right colour, share bitmaps and report damaged data. A test
 * writes a small file into the fixture's directory or hands the bytes to the item directly,
 * attaches a view to the item and prints it into a memory page. PrintedMiddle reduces the result
 * to one pixel, with white standing for nothing drawn. The bitmap cache is one shared instance, so
 * its size is compared with a count taken at the start of the test.
 */
#include "reportsys/gui/ReportImageWin.h"
#include "platform/window/PageDC.h"
#include "reportsys/model/ReportImageData.h"

#include "ReportTestSupport.h"
#include "tests/app/MessageRecorder.h"
#include "tests/platform/BmpBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The colour of an unpainted page. Test pictures must have another colour, or a drawn picture
// could not be told from none.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 2 x 2 BMP file of one colour, 24 bits per pixel.
std::string SolidBmp(BYTE red, BYTE green, BYTE blue) {
    std::string bytes;
    // Writes the low bytes of a value, lowest first, as BMP fields need: put(70, 4) gives 46 00 00
    // 00 in hex.
    const auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "BM";
    // File size: 14 bytes of file header, 40 of info header and 16 of pixels, 70 in all. The
    // pixels start after both headers, at 54.
    put(14 + 40 + 16, 4);
    put(0, 4);
    put(14 + 40, 4);
    put(40, 4);
    put(2, 4);
    put(2, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(16, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // Pixels are stored blue, green, red. BMP rows are padded to a multiple of 4 bytes: 2 pixels
    // take 6 bytes, 2 zero bytes make 8, and two rows give the 16 stated in the header.
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x) {
            bytes.push_back(static_cast<char>(blue));
            bytes.push_back(static_cast<char>(green));
            bytes.push_back(static_cast<char>(red));
        }
        bytes += std::string(2, '\0');
    }
    return bytes;
}

// The picture of an image item printed at 100 dpi into a fresh page; the colour at its middle.
COLORREF PrintedMiddle(CReportImageWin& view) {
    CPageDC dc(300, 300, 100, 100, DT_RASPRINTER);
    const CRect page(0, 0, 300, 299);
    // Draw works on the pages that Paginate has laid out, so Paginate comes first. Page 0 is the
    // first one.
    view.Paginate(&dc, page, page);
    const CRect drawn = view.Draw(&dc, 0, page);
    // An empty rectangle means that nothing was drawn and has no middle to sample, so the page
    // colour is returned.
    if (drawn.IsRectEmpty())
        return kWhite;
    return dc.PagePixel((drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2);
}

class ReportImageWinTest : public ::testing::Test {
protected:
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = home.Path() + "/" + name;
        WriteWholeFile(path, bytes);
        return path;
    }

    CReportHome home;
};

TEST_F(ReportImageWinTest, TwoItemsOnOneBitmapShareItsBytes) {
    const std::string path = WriteFile("logo.bmp", SolidBmp(0, 0, 255));
    // Other tests in the same process may have left entries in the cache, so only the growth
    // counts: two items on one path must add a single entry.
    const std::size_t entries = CBitmapCache::Instance().GetEntryCount();
    auto first = std::make_unique<CReportImageData>();
    CReportImageData second;
    for (CReportImageData* item : {first.get(), &second}) {
        // The path is widened byte by byte, which is right for ASCII paths only.
        ASSERT_TRUE(item->LoadFile(CStr(std::u16string(path.begin(), path.end()))));
        item->SetRect(CRect(0, 0, 99, 99), false);
    }
    ASSERT_EQ(first->GetSource(), CReportImageData::kSourceBitmapFile);
    auto firstView = std::make_unique<CReportImageWin>();
    CReportImageWin secondView;
    firstView->InitWindow(first.get(), nullptr);
    secondView.InitWindow(&second, nullptr);
    EXPECT_EQ(PrintedMiddle(*firstView), RGB(0, 0, 255));
    EXPECT_EQ(PrintedMiddle(secondView), RGB(0, 0, 255));
    EXPECT_EQ(CBitmapCache::Instance().GetEntryCount(), entries + 1);
    // The view goes before the item it shows. The second item must still print blue once the first
    // user of the shared bitmap is gone.
    firstView.reset();
    first.reset();
    EXPECT_EQ(PrintedMiddle(secondView), RGB(0, 0, 255));
}

TEST_F(ReportImageWinTest, PicturesOfEverySourceDrawAndOtherFilesDrawNothing) {
    struct SCase {
        const char* name;
        std::string bytes;
        COLORREF middle;
    };
    const SCase cases[] = {
        {"green.bmp", SolidBmp(0, 255, 0), RGB(0, 255, 0)},
        {"notes.txt", std::string("neither a bitmap nor a metafile nor a PNG picture"), kWhite},
        {"empty.emf", std::string(), kWhite},
    };
    for (const SCase& c : cases) {
        const std::string path = WriteFile(c.name, c.bytes);
        CReportImageData item;
        // The result is not checked, since the list also holds files that are no pictures; what
        // counts is the colour on the page.
        item.LoadFile(CStr(std::u16string(path.begin(), path.end())));
        item.SetRect(CRect(0, 0, 99, 99), false);
        CReportImageWin view;
        view.InitWindow(&item, nullptr);
        EXPECT_EQ(PrintedMiddle(view), c.middle) << c.name;
    }
    // This item gets its bytes from memory, with no file behind it, and must print like one that
    // was loaded from a file.
    CReportImageData kept;
    const std::string red = SolidBmp(255, 0, 0);
    kept.SetBitmapData(std::vector<std::uint8_t>(red.begin(), red.end()));
    kept.SetRect(CRect(0, 0, 99, 99), false);
    CReportImageWin view;
    view.InitWindow(&kept, nullptr);
    EXPECT_EQ(PrintedMiddle(view), RGB(255, 0, 0));
}

TEST_F(ReportImageWinTest, DamagedBitmapDrawsNothingAndIsReportedOnce) {
    CMessageRecorder messages;
    const std::string path = WriteFile("cut.bmp", NBmpTest::TruncatedRle4());
    CReportImageData fromFile;
    // Loading succeeds although the bitmap is cut short; the error is looked at after the first
    // print.
    ASSERT_TRUE(fromFile.LoadFile(CStr(std::u16string(path.begin(), path.end()))));
    CReportImageData kept;
    kept.SetBitmapData(NBmpTest::Bytes(NBmpTest::TruncatedRle4()));
    for (CReportImageData* item : {&fromFile, &kept}) {
        item->SetRect(CRect(0, 0, 99, 99), false);
        CReportImageWin view;
        view.InitWindow(item, nullptr);
        // Cleared just before printing, so the single message counted below comes from the two
        // prints together: the first reports the damage, the second stays silent.
        messages.messages.clear();
        EXPECT_EQ(PrintedMiddle(view), kWhite);
        EXPECT_EQ(item->GetPictureError(), EPictureError::kTruncated);
        EXPECT_EQ(PrintedMiddle(view), kWhite);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].kind, UMK_LOG);
        // The message must tell the user which picture is meant: the path for an item loaded from
        // a file, the name for one that holds its own bytes.
        EXPECT_NE(messages.messages[0].text.Value().find(item == &kept ? item->GetName().Value()
                                                                       : item->GetPath().Value()),
                  std::u16string::npos);
    }
    EXPECT_EQ(kept.GetBitmapInfo(), nullptr);
    EXPECT_FALSE(CReportImageData::IsValidBitmap(NBmpTest::Bytes(NBmpTest::TruncatedRle4())));

    // The whole bitmap draws, and clears the error.
    kept.SetBitmapData(NBmpTest::Bytes(NBmpTest::RedRle4()));
    CReportImageWin view;
    view.InitWindow(&kept, nullptr);
    EXPECT_EQ(PrintedMiddle(view), RGB(255, 0, 0));
    EXPECT_EQ(kept.GetPictureError(), EPictureError::kNone);
    EXPECT_NE(kept.GetBitmapInfo(), nullptr);
}

} // namespace
