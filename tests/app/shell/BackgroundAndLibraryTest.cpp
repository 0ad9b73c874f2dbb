// The picture behind the document windows with its fallbacks, and the library manager.
#include "MainFrameFixture.h"

#include "app/shell/LibraryManagerDlg.h"
#include "platform/controls/ListConst.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/PictureSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The dark system colour the client shows without a background picture.
const COLORREF kDarkFill = GetSysColor(21);

// White over the colour with the emblem's constant alpha 37 of 255.
COLORREF Faint(COLORREF under) {
    // Integer division cuts off the fraction: a channel of 0 becomes 37, and one of 200 becomes
    // 200 + 55 * 37 / 255 = 207.
    const auto mix = [](int base) { return base + (255 - base) * 37 / 255; };
    return RGB(mix(GetRValue(under)), mix(GetGValue(under)), mix(GetBValue(under)));
}

// Two steps of play in each channel leave room for blending that rounds where Faint cuts off.
bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}

class BackgroundTest : public CMainFrameFixture {
protected:
    // A failed ASSERT in here leaves only this helper; the test is marked as failed but goes on.
    // The tests write their pictures before StartFrame.
    void WritePicture(const std::string& name, int width, int height, COLORREF colour) const {
        NPlatform::CPictureSurface picture;
        ASSERT_TRUE(picture.Create(width, height, colour));
        ASSERT_TRUE(picture.SavePng(HomeFile(name)));
    }
    // The frame's painting of a client of that size.
    NPlatform::CPictureSurface Painted(int width, int height) const {
        NPlatform::CPictureSurface surface;
        // A marker colour: a pixel that the frame leaves unpainted keeps it and shows up in the
        // comparisons. StartFrame must have run, since the painting is done by the frame.
        surface.Create(width, height, RGB(1, 2, 3));
        frame->PaintMdiBackground(surface);
        return surface;
    }
};

TEST_F(BackgroundTest, WithoutPicturesTheClientIsTheDarkColourWithoutEmblem) {
    StartFrame();
    const auto surface = Painted(200, 100);
    EXPECT_EQ(surface.GetPixel(0, 0), kDarkFill);
    EXPECT_EQ(surface.GetPixel(100, 50), kDarkFill);
    // What the window itself shows.
    CWnd* client = frame->GetMDIClient();
    RECT rect{};
    client->GetClientRect(&rect);
    EXPECT_EQ(client->GetWindowPixel(rect.right / 2, rect.bottom / 2), kDarkFill);
}

TEST_F(BackgroundTest, OnlyTheEmblemGivesTheDarkColourWithAFaintEmblemInTheMiddle) {
    WritePicture("QvnCenterIcon.png", 20, 10, kWhite);
    StartFrame();
    const auto surface = Painted(201, 101);
    // Left = 100 - 10, top = 50 - 5.
    EXPECT_TRUE(Near(surface.GetPixel(90, 45), Faint(kDarkFill)));
    // The 20 by 10 emblem covers columns 90 to 109 and rows 45 to 54, so this is its last pixel;
    // columns 89 and 110 are the first ones outside.
    EXPECT_TRUE(Near(surface.GetPixel(109, 54), Faint(kDarkFill)));
    EXPECT_EQ(surface.GetPixel(89, 45), kDarkFill);
    EXPECT_EQ(surface.GetPixel(110, 54), kDarkFill);
    EXPECT_EQ(surface.GetPixel(0, 0), kDarkFill);
    CWnd* client = frame->GetMDIClient();
    RECT rect{};
    client->GetClientRect(&rect);
    // The middle of the client lies under the emblem whatever size the window has, so no fixed
    // coordinates are needed here.
    EXPECT_TRUE(Near(client->GetWindowPixel(rect.right / 2, rect.bottom / 2), Faint(kDarkFill)));
}

TEST_F(BackgroundTest, TheBackgroundPictureIsStretchedOverTheWholeClient) {
    // At its own size a 3 by 2 picture could not reach both far corners of a 300 by 150 client.
    // The emblem has to be blended over this picture and not over the dark colour, hence
    // Faint(kGreen) in the middle.
    WritePicture("Bkgnd.png", 3, 2, kGreen);
    WritePicture("QvnCenterIcon.png", 4, 4, kWhite);
    StartFrame();
    const auto surface = Painted(300, 150);
    EXPECT_EQ(surface.GetPixel(0, 0), kGreen);
    EXPECT_EQ(surface.GetPixel(299, 149), kGreen);
    EXPECT_TRUE(Near(surface.GetPixel(150, 75), Faint(kGreen)));
}

TEST_F(BackgroundTest, AnEmblemLargerThanTheClientIsCentredAndClipped) {
    // Centred, it would begin at column (100 - 400) / 2 = -150 and row (60 - 400) / 2 = -170. The
    // visible part is cut from its middle, so both corners and the centre are blended.
    WritePicture("QvnCenterIcon.png", 400, 400, kWhite);
    StartFrame();
    const auto surface = Painted(100, 60);
    for (const POINT p : {POINT{0, 0}, POINT{99, 59}, POINT{50, 30}})
        EXPECT_TRUE(Near(surface.GetPixel(p.x, p.y), Faint(kDarkFill))) << p.x << "," << p.y;
}

TEST_F(BackgroundTest, TheEmblemMayBeAnSvgPicture) {
    // Same size as the PNG emblem used above, so column 89 is again the first one outside on the
    // left.
    WriteBytes(HomeFile("QvnCenterIcon.svg"),
               "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
               "<rect width='20' height='10' fill='white'/></svg>");
    StartFrame();
    const auto surface = Painted(201, 101);
    EXPECT_TRUE(Near(surface.GetPixel(100, 50), Faint(kDarkFill)));
    EXPECT_EQ(surface.GetPixel(89, 45), kDarkFill);
}

TEST_F(BackgroundTest, AFileThatIsNoPictureCountsAsMissing) {
    // The file is there but cannot be decoded, and the client must fall back to the dark colour
    // just as without a file.
    WriteBytes(HomeFile("Bkgnd.png"), "not a picture");
    StartFrame();
    EXPECT_EQ(Painted(50, 50).GetPixel(25, 25), kDarkFill);
}

// A picture to look at: HGPORO_SCREENSHOTS names the folder it goes to.
TEST_F(BackgroundTest, ScreenshotOfTheClientWithEmblemAndAWindow) {
    WritePicture("QvnCenterIcon.png", 120, 120, kWhite);
    StartFrame();
    CMDIChildWnd child;
    ASSERT_TRUE(
        child.Create(nullptr, u"Sample", 0x46CF0000 | WS_VISIBLE, RECT{10, 10, 210, 130}, frame.get()));
    // Lets waiting paint work finish before the image is saved and the pixel is read.
    NPlatform::ProcessUiEvents();
    const char* folder = std::getenv("HGPORO_SCREENSHOTS");
    const std::string path = (folder ? std::string(folder) : home.Path()) + "/mdi-background.png";
    EXPECT_TRUE(frame->SaveImage(path));
    CWnd* client = frame->GetMDIClient();
    RECT rect{};
    client->GetClientRect(&rect);
    // Near the bottom right corner, away from the child window at the top left and the emblem in
    // the middle.
    EXPECT_TRUE(Near(client->GetWindowPixel(rect.right - 5, rect.bottom - 5), kDarkFill));
}

class LibraryManagerTest : public CShellTest {
protected:
    // With create false the spec names a file that does not exist, which stands for a library that
    // has gone.
    CFileSpec Library(const std::string& name, bool create) const {
        if (create)
            WriteBytes(home.Path() + "/" + name, "library");
        return SpecOf(home.Path() + "/" + name);
    }
};

TEST_F(LibraryManagerTest, TheExistingLibrariesAreListedByKeyAndTheFirstIsSelected) {
    // The keys go in out of order to show that the list is sorted by key. Of the five entries only
    // 3 and 7 are listed: 4 has its flag off, 5 has no file, and 9 is left out although its flag
    // is on and its file exists.
    TLibraryTable table;
    table[7] = {true, Library("Params.library-ms", true)};
    table[3] = {true, Library("Samples.library-ms", true)};
    table[9] = {true, Library("Libraries.library-ms", true)};
    table[4] = {false, Library("NotALibrary.library-ms", true)};
    table[5] = {true, Library("Missing.library-ms", false)};
    std::vector<std::u16string> items;
    int selected = -1;
    CFileSpec chosen;
    // Must be set before RunModal. The controls are read inside the handler, while the dialog is
    // still open.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        chosen = static_cast<CLibraryManagerDlg&>(dialog).GetSelectedLibrary();
        CWnd* combo = dialog.GetDlgItem(CLibraryManagerDlg::kLibraryCombo);
        const auto count = static_cast<int>(combo->SendMessage(CB_GETCOUNT));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXTLEN does not count the closing null, so the buffer gets one more
            // character. The string here serves only for its length.
            std::u16string text(static_cast<std::size_t>(combo->SendMessage(CB_GETLBTEXTLEN, i)), u'\0');
            std::vector<WCHAR> buffer(text.size() + 1);
            combo->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
            items.emplace_back(buffer.data());
        }
        selected = static_cast<int>(combo->SendMessage(CB_GETCURSEL));
        return IDCANCEL;
    });
    CLibraryManagerDlg dialog(nullptr, table);
    dialog.RunModal();
    EXPECT_EQ(chosen, table[3].libraryFile);
    EXPECT_EQ(items, (std::vector<std::u16string>{u"Samples.library-ms", u"Params.library-ms"}));
    EXPECT_EQ(selected, 0);
}

TEST_F(LibraryManagerTest, WithoutLibrariesTheListIsEmptyAndManageDoesNothing) {
    // Both start with values that fail the checks below, so a handler that never runs cannot let
    // the test pass.
    bool ended = true;
    int count = -1;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        count =
            static_cast<int>(dialog.GetDlgItem(CLibraryManagerDlg::kLibraryCombo)->SendMessage(CB_GETCOUNT));
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(CLibraryManagerDlg::kManageButton));
        // Read before the handler returns IDCANCEL, so it tells whether the click alone ended the
        // dialog.
        ended = dialog.HasEnded();
        return IDCANCEL;
    });
    CLibraryManagerDlg dialog(nullptr, TLibraryTable());
    dialog.RunModal();
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(ended);
}

} // namespace
