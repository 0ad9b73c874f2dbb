// Deferred deletes go when the loop that was turning when the object was let go (or an outer one)
// turns again, as the toolkit's own do: a box opened meanwhile, whose loop turns while the code that
// let the object go still waits below it, does not delete it; one let go from inside the box's loop
// goes there. With no loop running, the next delivery of the posted messages deletes. Whatever is
// let go while a window's handler runs waits until that handler has returned, also when a box the
// handler opened turned its loop (or delivered the posted messages) meanwhile.
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"

#include "support/ScreenDialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Notes its deletion.
class CNoted {
public:
    explicit CNoted(bool& deleted) : m_deleted(deleted) {}
    ~CNoted() { m_deleted = true; }
    CNoted(const CNoted&) = delete;
    CNoted& operator=(const CNoted&) = delete;

private:
    bool& m_deleted;
};

// Once the box is up, lets its loop turn a few times, calls whileUp, lets it turn again, then
// answers it.
void AnswerBoxAfterTurns(std::function<void()> whileUp) {
    auto turns = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    *step = [turns, step, whileUp] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || ++*turns < 5) {
            QTimer::singleShot(5, *step);
            return;
        }
        if (*turns == 5 && whileUp) {
            whileUp();
            QTimer::singleShot(5, *step);
            return;
        }
        if (*turns < 10) {
            QTimer::singleShot(5, *step);
            return;
        }
        box->close();
        *step = nullptr;
    };
    QTimer::singleShot(0, *step);
}

int ShowBox() {
    NPlatform::SMessageBox box;
    box.text = u"Could not be saved.";
    box.type = MB_OK;
    return NPlatform::CurrentDialogRunner().RunMessageBox(box);
}

struct SSeen {
    bool underTheBox = true;
    bool afterTheBox = true;
    bool atTheEnd = false;
};

// From one event of a running loop (the program's): runs inside(deleted), then a box, as a state's
// code does; the loop turns once more after the event.
SSeen LetGoAroundABox(const std::function<void(bool& deleted)>& before,
                      const std::function<void(bool& deleted)>& whileUp) {
    const CScreenDialogs screen;
    SSeen seen;
    bool deleted = false;
    QEventLoop program;
    QTimer::singleShot(0, [&] {
        before(deleted);
        AnswerBoxAfterTurns([&] { whileUp(deleted); });
        ShowBox();
        seen.underTheBox = deleted;
        QTimer::singleShot(0, [&] {
            seen.afterTheBox = deleted;
            QTimer::singleShot(20, [&program] { program.quit(); });
        });
    });
    program.exec();
    NPlatform::ProcessUiEvents();
    seen.atTheEnd = deleted;
    return seen;
}

TEST(DeferredDelete, LetGoBeforeABoxWaitsForItsOwnLoopNotTheBoxs) {
    bool underTheBox = true;
    const SSeen seen = LetGoAroundABox([](bool& deleted) { NPlatform::DeleteLater(new CNoted(deleted)); },
                                       [&underTheBox](bool& deleted) { underTheBox = deleted; });
    EXPECT_FALSE(underTheBox) << "the box's loop turned, but it did not let the object go";
    EXPECT_FALSE(seen.underTheBox);
    EXPECT_TRUE(seen.afterTheBox) << "gone once the loop that let it go turned";
    EXPECT_TRUE(seen.atTheEnd);
}

TEST(DeferredDelete, LetGoFromInsideABoxsLoopGoesThere) {
    const SSeen seen =
        LetGoAroundABox([](bool&) {}, [](bool& deleted) { NPlatform::DeleteLater(new CNoted(deleted)); });
    EXPECT_TRUE(seen.underTheBox) << "the box's own loop turned after it was let go";
    EXPECT_TRUE(seen.atTheEnd);
}

TEST(DeferredDelete, WithNoLoopRunningTheNextDeliveryDeletes) {
    bool deleted = false;
    NPlatform::DeleteLater(new CNoted(deleted));
    EXPECT_FALSE(deleted) << "not from inside the call";
    NPlatform::PumpMessages();
    EXPECT_TRUE(deleted);
}

// A window with a Store button whose click shows a box and then goes on with the window, as a
// form's Store does; whileUp runs while the box is up.
class CStoreWindow : public CWnd {
public:
    static constexpr int kStore = 7;

    struct SSeen {
        bool deleted = false;
        bool deletedUnderTheHandler = true;
        int clicksHandled = 0;
    };

    explicit CStoreWindow(SSeen& seen) : m_seen(seen) {}
    ~CStoreWindow() override { m_seen.deleted = true; }
    CStoreWindow(const CStoreWindow&) = delete;
    CStoreWindow& operator=(const CStoreWindow&) = delete;

    bool Make() {
        return Create(nullptr, u"Calibration", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100),
                      nullptr, 0) &&
               m_store.Create(u"Button", u"Store", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                              CRect(10, 10, 90, 40), this, kStore);
    }
    CWnd& Store() { return m_store; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND && LOWORD(wParam) == kStore && HIWORD(wParam) == BN_CLICKED) {
            ShowBox();
            // Read through the window: freed memory here is what the sanitiser reports.
            m_seen.deletedUnderTheHandler = m_seen.deleted;
            ++m_seen.clicksHandled;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }

private:
    SSeen& m_seen;
    CWnd m_store;
};

// A box that turns no loop but delivers the posted messages while it is up, as the boxes of the
// tests that drive the program without a running loop do; whileUp runs first.
class CPumpingBoxes : public NPlatform::IDialogRunner {
public:
    explicit CPumpingBoxes(std::function<void()> whileUp) : m_whileUp(std::move(whileUp)) {}
    INT_PTR RunModal(CDialog&) override { return IDCANCEL; }
    int RunMessageBox(const NPlatform::SMessageBox&) override {
        if (m_whileUp)
            m_whileUp();
        NPlatform::PumpMessages();
        return IDOK;
    }

private:
    std::function<void()> m_whileUp;
};

// The window goes as a lost unit's windows go: by a deferred delete of what owns them, let go
// while the box is up.
void LetGo(CStoreWindow* window) {
    NPlatform::RunDeferredDelete([window] { delete window; });
}

TEST(DeferredDelete, LetGoUnderABoxOfItsHandlerWaitsForTheHandlerNotTheBoxsLoop) {
    const CScreenDialogs screen;
    CStoreWindow::SSeen seen;
    auto* window = new CStoreWindow(seen);
    ASSERT_TRUE(window->Make());
    NPlatform::ActivateForTest(window);
    QEventLoop program;
    QTimer::singleShot(0, [&] {
        AnswerBoxAfterTurns([window] { LetGo(window); });
        NPlatform::SimulateClick(&window->Store());
        QTimer::singleShot(20, [&program] { program.quit(); });
    });
    program.exec();
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(seen.clicksHandled, 1);
    EXPECT_FALSE(seen.deletedUnderTheHandler) << "the box's loop turned, but the click's handler still ran";
    EXPECT_TRUE(seen.deleted) << "gone once the handler had returned and the loop turned";
    if (!seen.deleted)
        delete window;
}

TEST(DeferredDelete, LetGoUnderABoxOfItsHandlerWithNoLoopWaitsForTheHandler) {
    CStoreWindow::SSeen seen;
    auto* window = new CStoreWindow(seen);
    CPumpingBoxes boxes([window] { LetGo(window); });
    const NPlatform::CScopedDialogRunner scoped(boxes);
    ASSERT_TRUE(window->Make());
    NPlatform::ActivateForTest(window);
    NPlatform::SimulateClick(&window->Store());
    EXPECT_EQ(seen.clicksHandled, 1);
    EXPECT_FALSE(seen.deletedUnderTheHandler) << "the box delivered the posted messages under the handler";
    NPlatform::PumpMessages();
    EXPECT_TRUE(seen.deleted) << "gone with the next delivery after the handler";
    if (!seen.deleted)
        delete window;
}

} // namespace
