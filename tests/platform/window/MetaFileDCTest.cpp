// The copy command's recording: drawn into a metafile context, put on the clipboard as SVG and
// PNG, each read back by a reader of its own.
#include "platform/window/MetaFileDC.h"
#include "platform/window/Clipboard.h"
#include "platform/window/PageDC.h"
#include "platform/window/PictureSurface.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

std::filesystem::path WriteFile(const CTempHome& home, const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(home.Path()) / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before a reader opens the path. Binary mode keeps the PNG bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A red square, a blue line and a caption in a 200 x 100 frame.
std::unique_ptr<CMetaFilePicture> RecordSample(CDC* reference = nullptr) {
    CMetaFileDC dc;
    const RECT frame{0, 0, 200, 100};
    if (!dc.CreateEnhanced(reference, nullptr, &frame, u"meta"))
        return nullptr;
    CBrush red(kRed);
    CPen blue(PS_SOLID, 3, kBlue);
    dc.SelectObject(&red);
    // No outline, so the square is plain red and its edges take no other colour.
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(20, 20, 61, 61);
    dc.SelectObject(&blue);
    dc.MoveTo(100, 80);
    dc.LineTo(190, 80);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(100, 20, u"Pore diameter");
    // Takes the local pen and brush out of the context before they are destroyed, which happens
    // ahead of the context itself.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    // Ends the recording and gives the picture to the caller; it outlives the context that drew
    // it.
    return dc.CloseEnhanced();
}

TEST(MetaFileDCTest, RecordsOnlyInMemoryAndOnceAtATime) {
    CMetaFileDC dc;
    EXPECT_EQ(dc.CloseEnhanced(), nullptr) << "nothing was recorded";
    EXPECT_FALSE(dc.CreateEnhanced(nullptr, u"graph.emf", nullptr, nullptr)) << "no files";
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, u"meta"));
    EXPECT_FALSE(dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr)) << "one recording open";
    // Right and bottom are exclusive, so this covers 10 to 50 across and 15 to 35 down. The bounds
    // must take that in and stay narrower than 60, which allows a small margin.
    dc.Rectangle(10, 15, 51, 36);
    std::unique_ptr<CMetaFilePicture> picture = dc.CloseEnhanced();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetDescription(), u"meta");
    const CRect bounds = picture->GetBounds();
    EXPECT_LE(bounds.left, 10) << "without a frame, the frame is what was drawn";
    EXPECT_LE(bounds.top, 15);
    EXPECT_GE(bounds.right, 50);
    EXPECT_GE(bounds.bottom, 35);
    EXPECT_LT(bounds.Width(), 60);
    EXPECT_EQ(dc.CloseEnhanced(), nullptr);
    // Closing frees the context for another recording, so one object can serve several in turn.
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr)) << "a new one after the close";
}

TEST(MetaFileDCTest, MeasuresForItsReferenceDevice) {
    CPageDC page(2480, 3508, 300, 300, DT_RASPRINTER, 2);
    CMetaFileDC dc;
    // The recording takes resolution, technology and colour count from the page, so text and
    // layout are measured for that device. Without a reference it answers as a 96 dpi screen.
    ASSERT_TRUE(dc.CreateEnhanced(&page, nullptr, nullptr, nullptr));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), 2);
    CMetaFileDC screen;
    ASSERT_TRUE(screen.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
}

TEST(MetaFileDCTest, TheClipboardGetsSvgAndPngAtOnce) {
    CTempHome home;
    std::unique_ptr<CMetaFilePicture> picture = RecordSample();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetBounds(), CRect(0, 0, 200, 100));
    NPlatform::SetClipboardText(u"old text");
    ASSERT_TRUE(NPlatform::SetClipboardPicture(*picture));
    EXPECT_TRUE(NPlatform::GetClipboardText().empty()) << "the copy replaces what was there";

    const std::string svg = NPlatform::GetClipboardData("image/svg+xml");
    ASSERT_FALSE(svg.empty());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    const std::filesystem::path svgPath = WriteFile(home, "copy.svg", svg);
    // Needs xmllint on the path. With --noout it prints no document, and its exit status of 0 says
    // the SVG is well formed.
    const std::string check = "xmllint --noout '" + svgPath.string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << "an XML reader accepts the SVG";

    const std::string png = NPlatform::GetClipboardData("image/png");
    ASSERT_FALSE(png.empty());
    const std::filesystem::path pngPath = WriteFile(home, "copy.png", png);
    NPlatform::CPictureImage image;
    ASSERT_TRUE(image.LoadFile(pngPath.string()));
    EXPECT_EQ(image.Width(), 200) << "screen resolution, the frame's size";
    EXPECT_EQ(image.Height(), 100);
    NPlatform::CPictureSurface surface;
    // The surface starts green, so a white pixel after drawing can only have come from the picture
    // and not from the background.
    ASSERT_TRUE(surface.Create(200, 100, RGB(0, 255, 0)));
    surface.DrawImage(image, 0, 0, 200, 100);
    // The point 40,40 is the middle of the square, 150,80 lies on the line, and 150,95 lies below
    // it where nothing was drawn.
    EXPECT_EQ(surface.GetPixel(40, 40), kRed);
    EXPECT_EQ(surface.GetPixel(150, 80), kBlue);
    EXPECT_EQ(surface.GetPixel(150, 95), kWhite) << "drawn on white";
    EXPECT_EQ(surface.GetPixel(5, 5), kWhite);
}

TEST(MetaFileDCTest, AnInvertingOverlayLeavesNoTraceInARecording) {
    CTempHome home;
    CMetaFileDC dc;
    // The explicit frame gives the picture its 50 x 50 size even though the inverting line leaves
    // nothing in it.
    const RECT frame{0, 0, 50, 50};
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    // Inverts what lies beneath, as a screen cursor line does. Recorded as an ordinary line it
    // would darken the white at 25,25, which is on its path.
    dc.SetROP2(R2_NOT);
    dc.MoveTo(25, 0);
    dc.LineTo(25, 50);
    std::unique_ptr<CMetaFilePicture> picture = dc.CloseEnhanced();
    ASSERT_NE(picture, nullptr);
    const std::filesystem::path path = WriteFile(home, "overlay.png", picture->ToPng());
    NPlatform::CPictureImage image;
    ASSERT_TRUE(image.LoadFile(path.string()));
    NPlatform::CPictureSurface surface;
    ASSERT_TRUE(surface.Create(50, 50));
    surface.DrawImage(image, 0, 0, 50, 50);
    EXPECT_EQ(surface.GetPixel(25, 25), kWhite);
}

} // namespace
