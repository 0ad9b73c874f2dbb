// Where the print preview opens: on the screen, over the window it belongs to (the main window
// when it is made without one), so that the window system keeps it above that window and a click
// there does not bury it.
#include "platform/print/PrintPreview.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Wnd.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QWidget* PreviewWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("PrintPreview") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

TEST(PrintPreviewPlaceTest, OpensOnTheScreenOverItsOwnerOrTheMainWindow) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 600, 500),
                              nullptr, 0));
    SetMainWnd(&main);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(60, 50, 400, 300), nullptr, 0));
    NPlatform::ProcessUiEvents();
    for (CWnd* made : {&owner, static_cast<CWnd*>(nullptr)}) {
        SCOPED_TRACE(made ? "with an owner" : "without one");
        NPlatform::CPrintPreview preview(
            made, nullptr, [](CPrinterDC&) {}, [](bool) {});
        NPlatform::ProcessUiEvents();
        QWidget* window = PreviewWindow();
        ASSERT_NE(window, nullptr);
        const QWidget* expected = (made ? made : &main)->Native()->outer;
        EXPECT_EQ(window->parentWidget(), expected) << "kept over that window";
        // A window manager keeps only a dialog's window above the window it belongs to; a plain
        // window goes behind its owner at a click there.
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), expected->windowHandle());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << "a page is read larger";
        const QRect room = window->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height()
            << " on a screen of " << room.width() << "x" << room.height();
    }
    SetMainWnd(nullptr);
    owner.DestroyWindow();
    main.DestroyWindow();
}

} // namespace
