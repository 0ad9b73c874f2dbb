/*
 * Checks what a device context draws into when its selected bitmap is destroyed, deleted,
 * recreated or selected elsewhere. Each test fills a rectangle through the context and reads a
 * pixel back from the context or the bitmap. CLR_INVALID means that there is no such pixel to
 * read.
 */
#include "platform/window/DeviceContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(BitmapSelection, ContextOutlivingItsBitmapDrawsIntoNothing) {
    // Held by pointer so that the context can be destroyed at a chosen moment, here after its
    // bitmap.
    auto dc = std::make_unique<CDC>();
    ASSERT_TRUE(dc->CreateCompatibleDC(nullptr));
    {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 8, 8));
        dc->SelectObject(&bitmap);
        dc->FillSolidRect(0, 0, 8, 8, kRed);
        EXPECT_EQ(dc->GetPixel(4, 4), kRed);
    }
    dc->FillSolidRect(0, 0, 8, 8, kBlue);
    EXPECT_EQ(dc->GetPixel(4, 4), CLR_INVALID) << "the stock bitmap is selected again";
    dc.reset();
}

TEST(BitmapSelection, DeletingASelectedBitmapEndsTheDrawing) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    dc.SelectObject(&bitmap);
    EXPECT_TRUE(bitmap.DeleteObject());
    dc.FillSolidRect(0, 0, 4, 4, kRed);
    EXPECT_EQ(bitmap.GetPixel(1, 1), CLR_INVALID);
}

TEST(BitmapSelection, RecreatingASelectedBitmapDrawsIntoTheNewImage) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    dc.SelectObject(&bitmap);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 16, 16));
    // This rectangle lies outside the old 4 by 4 image, so red at (11, 11) can only come from the
    // new one.
    dc.FillSolidRect(10, 10, 2, 2, kRed);
    EXPECT_EQ(bitmap.GetPixel(11, 11), kRed);
}

TEST(BitmapSelection, ABitmapIsDrawnByOneContextAtATime) {
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 4, 4);
    auto first = std::make_unique<CDC>();
    first->CreateCompatibleDC(nullptr);
    first->SelectObject(&bitmap);
    CDC second;
    second.CreateCompatibleDC(nullptr);
    second.SelectObject(&bitmap);
    second.FillSolidRect(0, 0, 4, 4, kBlue);
    first->FillSolidRect(0, 0, 4, 4, kRed);
    EXPECT_EQ(bitmap.GetPixel(2, 2), kBlue) << "the first context let go of it";
    // Destroying the first context must not take the bitmap away from the second, which draws once
    // more below.
    first.reset();
    second.FillSolidRect(0, 0, 1, 1, kRed);
    EXPECT_EQ(bitmap.GetPixel(0, 0), kRed);
}

} // namespace
