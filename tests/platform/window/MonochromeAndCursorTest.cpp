// One-bit pictures take the target's colours when blitted, and resource cursors are set on
// windows. (Context menus are tested with the menus.)
#include "platform/runtime/MessageLoop.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/ResourceCursor.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// A 32 x 16 one-bit picture of the resources: white at its corner, black on its outline at (2, 2).
constexpr UINT kMonochromeBitmap = 3022;

TEST(MonochromeBlit, BlackPixelsTakeTheTextColourAndWhiteOnesTheBackground) {
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(kMonochromeBitmap));
    CBitmap* oldSource = source.SelectObject(&picture);

    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&target, 32, 16);
    CBitmap* oldTarget = target.SelectObject(&canvas);
    target.SetBkColor(kRed);
    target.SetTextColor(kBlue);
    ASSERT_TRUE(target.BitBlt(0, 0, 32, 16, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(target.GetPixel(0, 0), kRed);
    EXPECT_EQ(target.GetPixel(2, 2), kBlue);

    // Inverting with white ink and black paper flips only where the picture is black.
    target.FillSolidRect(0, 0, 32, 16, kWhite);
    target.SetBkColor(kBlack);
    target.SetTextColor(kWhite);
    ASSERT_TRUE(target.BitBlt(0, 0, 32, 16, &source, 0, 0, SRCINVERT));
    EXPECT_EQ(target.GetPixel(0, 0), kWhite);
    EXPECT_EQ(target.GetPixel(2, 2), kBlack);

    // A colour bitmap is copied as it is.
    CDC plain;
    plain.CreateCompatibleDC(nullptr);
    CBitmap colour;
    colour.CreateCompatibleBitmap(&plain, 4, 4);
    CBitmap* oldPlain = plain.SelectObject(&colour);
    plain.FillSolidRect(0, 0, 4, 4, kWhite);
    target.SetBkColor(kRed);
    target.BitBlt(0, 0, 4, 4, &plain, 0, 0, SRCCOPY);
    EXPECT_EQ(target.GetPixel(1, 1), kWhite);

    plain.SelectObject(oldPlain);
    target.SelectObject(oldTarget);
    source.SelectObject(oldSource);
}

TEST(ResourceCursor, IsSetFromTheResourcesOnly) {
    CMDIFrameWnd window;
    ASSERT_TRUE(window.Create(u"Cursor", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    EXPECT_EQ(NPlatform::GetWindowCursorId(&window), 0u);
    EXPECT_FALSE(SetWindowCursor(&window, 0xFFF0));
    EXPECT_TRUE(SetWindowCursor(&window, 1046));
    EXPECT_EQ(NPlatform::GetWindowCursorId(&window), 1046u);
    EXPECT_FALSE(SetWindowCursor(nullptr, 1046));
    window.DestroyWindow();
}

} // namespace
