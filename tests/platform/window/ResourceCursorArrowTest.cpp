// A window's own cursor taken back: the arrow shows again, and the window no longer names a
// resource cursor.
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/ResourceCursor.h"

#include <gtest/gtest.h>

namespace {

// The service-test page's size cursor over its splitter.
constexpr UINT kSplitterCursor = 1272;

TEST(ResourceCursorArrow, TakesTheWindowsCursorBack) {
    CMDIFrameWnd window;
    ASSERT_TRUE(window.Create(u"Cursor", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    ASSERT_TRUE(SetWindowCursor(&window, kSplitterCursor));
    EXPECT_EQ(NPlatform::GetWindowCursorId(&window), kSplitterCursor);
    EXPECT_TRUE(SetWindowArrowCursor(&window));
    EXPECT_EQ(NPlatform::GetWindowCursorId(&window), 0u);
    // Taking it back twice is harmless; the resource cursor can be set again.
    EXPECT_TRUE(SetWindowArrowCursor(&window));
    EXPECT_TRUE(SetWindowCursor(&window, kSplitterCursor));
    EXPECT_EQ(NPlatform::GetWindowCursorId(&window), kSplitterCursor);
    EXPECT_FALSE(SetWindowArrowCursor(nullptr));
    window.DestroyWindow();
}

} // namespace
