// Deferred deletes go when the loop that was turning when the object was let go (or an outer one)
// turns again, as the toolkit's own do: a box opened meanwhile, whose loop turns while the code that
// let the object go still waits below it, does not delete it; one let go from inside the box's loop
// goes there. With no loop running, the next delivery of the posted messages deletes.
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"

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

} // namespace
