/*
 * Takes window objects through creation under a parent, lookup, messages, timers, geometry, focus,
 * subclassing and destruction, and checks what can be seen after each step. The fixture gives
 * every test a hidden top-level window and one text log; noting windows append to that log, so the
 * order of messages can be compared as a list. Tests clear the log once their setup is done,
 * leaving only the action under test in it. Posted messages, queued events and delayed deletions
 * wait for a pump call, so checks before and after the pump tell immediate effects from deferred
 * ones.
 */
#include "WindowTestSupport.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window that notes the messages the tests look at, and whether it was told it is gone.
class CNotingWnd : public CWnd {
public:
    // The log is kept by reference and written during destruction too, so it must outlive the
    // window.
    CNotingWnd(std::string name, TLog& log) : m_name(std::move(name)), m_log(log) {}

    // Noted messages still go on to the base, which does the real work. WM_APP is the exception:
    // it is answered here with 42, a value a test can recognise as the answer of this very method.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            m_log.push_back(m_name + " WM_CREATE");
            break;
        case WM_DESTROY:
            m_log.push_back(m_name + " WM_DESTROY");
            break;
        case WM_NCDESTROY:
            m_log.push_back(m_name + " WM_NCDESTROY");
            break;
        case WM_TIMER:
            m_log.push_back(m_name + " WM_TIMER " + std::to_string(wParam));
            break;
        case WM_SIZE:
            // WM_SIZE packs the width in the low word of lParam and the height in the high word,
            // so a client of 60 by 25 is noted as "60x25".
            m_log.push_back(m_name + " WM_SIZE " + std::to_string(GET_X_LPARAM(lParam)) + "x" +
                            std::to_string(GET_Y_LPARAM(lParam)));
            break;
        case WM_APP:
            m_log.push_back(m_name + " WM_APP " + std::to_string(wParam));
            return 42;
        default:
            break;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }

    // Only notes the call and deletes nothing, because the tests keep these objects as locals,
    // fixture members or in a unique_ptr.
    void PostNcDestroy() override { m_log.push_back(m_name + " PostNcDestroy"); }

private:
    std::string m_name;
    TLog& m_log;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Created without WS_VISIBLE, so children stay invisible until a test shows this window. A
        // failure here makes the test body be skipped.
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Top", WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210), nullptr, 0));
    }
    // Pumps after destroying, so that anything still queued runs while the log and the window
    // object exist and does not reach the next test.
    void TearDown() override {
        top.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    // Declared before the window because members are destroyed in reverse order: the log is still
    // there when the window goes.
    TLog log;
    CNotingWnd top{"top", log};
};

// New children go to the end of their siblings, so the first one created is GW_CHILD and
// GW_HWNDNEXT leads to the later one. An unused identifier and the end of the chain both give
// null.
TEST_F(WindowTest, ChildrenAreFoundByIdentifierInCreationOrder) {
    CWnd a;
    CWnd b;
    ASSERT_TRUE(a.Create(nullptr, u"first", kChild, CRect(0, 0, 10, 10), &top, 11));
    ASSERT_TRUE(b.Create(nullptr, u"second", kChild, CRect(0, 20, 10, 30), &top, 12));

    EXPECT_EQ(top.GetDlgItem(11), &a);
    EXPECT_EQ(top.GetDlgItem(12), &b);
    EXPECT_EQ(top.GetDlgItem(13), nullptr);
    EXPECT_EQ(a.GetDlgCtrlID(), 11);
    EXPECT_EQ(a.GetParent(), &top);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
    EXPECT_EQ(b.GetWindow(GW_HWNDNEXT), nullptr);
    EXPECT_EQ(b.GetWindow(GW_HWNDPREV), &a);
    EXPECT_TRUE(top.IsChild(&b));
    // Siblings are not each other's children, although both are children of the same parent.
    EXPECT_FALSE(a.IsChild(&b));
    EXPECT_EQ(a.GetTopLevelParent(), &top);
    EXPECT_EQ(a.GetWindowText(), u"first");
}

TEST_F(WindowTest, AChildNeedsAParentWithAWindow) {
    CWnd orphan;
    CWnd noWindow;
    EXPECT_FALSE(orphan.Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), nullptr, 1));
    // Here the parent object exists but its own Create was never called, which is refused just
    // like a null parent.
    EXPECT_FALSE(orphan.Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &noWindow, 1));
    EXPECT_EQ(orphan.GetSafeHwnd(), nullptr);
}

TEST_F(WindowTest, CallsOnAnObjectWithoutWindowDoNothing) {
    CWnd none;
    EXPECT_EQ(none.GetSafeHwnd(), nullptr);
    EXPECT_EQ(none.GetDlgCtrlID(), 0);
    EXPECT_EQ(none.GetWindowText(), u"");
    EXPECT_FALSE(none.IsWindowVisible());
    EXPECT_FALSE(none.PostMessage(WM_APP));
    EXPECT_EQ(none.SetTimer(1, 100), 0u);
    // Filled with values other than zero, so the check shows that the call writes an empty
    // rectangle and does not merely leave the old one.
    RECT r{1, 2, 3, 4};
    none.GetClientRect(&r);
    EXPECT_EQ(CRect(r), CRect(0, 0, 0, 0));
}

TEST_F(WindowTest, ShowEnableAndStyle) {
    CWnd child;
    // WS_VISIBLE is left out on purpose of the sequence below: the window needs both its own
    // ShowWindow and a shown parent before it counts as visible.
    ASSERT_TRUE(child.Create(nullptr, u"", WS_CHILD | WS_TABSTOP, CRect(0, 0, 10, 10), &top, 5));
    EXPECT_FALSE(child.IsWindowVisible());
    child.ShowWindow(SW_SHOW);
    EXPECT_FALSE(child.IsWindowVisible()) << "its parent is still hidden";
    top.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());

    EXPECT_TRUE(child.IsWindowEnabled());
    // The answer is the earlier disabled state, not success: FALSE means that the window was
    // enabled until now.
    EXPECT_FALSE(child.EnableWindow(FALSE));
    EXPECT_FALSE(child.IsWindowEnabled());
    EXPECT_TRUE(child.GetStyle() & WS_DISABLED);
    EXPECT_TRUE(child.EnableWindow(TRUE)) << "answers that it was disabled";

    // The first argument is the styles to remove, the second those to add; the result tells
    // whether the style changed.
    EXPECT_TRUE(child.ModifyStyle(WS_TABSTOP, WS_GROUP));
    EXPECT_EQ(child.GetStyle() & (WS_TABSTOP | WS_GROUP), WS_GROUP);
    EXPECT_FALSE(child.ModifyStyle(0, WS_GROUP)) << "nothing changed";
}

TEST_F(WindowTest, SendAnswersAtOncePostWaitsForTheLoop) {
    // The 42 comes from CNotingWnd's WM_APP case, so it proves that the handler's return value
    // travels back through SendMessage.
    EXPECT_EQ(top.SendMessage(WM_APP, 1), 42);
    EXPECT_EQ(log.back(), "top WM_APP 1");
    log.clear();
    EXPECT_TRUE(top.PostMessage(WM_APP, 2));
    EXPECT_TRUE(log.empty());
    NPlatform::PumpMessages();
    EXPECT_EQ(log, TLog{"top WM_APP 2"});
}

TEST_F(WindowTest, WindowTimersComeAsWmTimerAndDieWithTheWindow) {
    // Time moves only when the test advances this clock, so no real waiting is needed. The clock
    // is declared before the scope that installs it and therefore outlives it.
    NPlatform::CFakeClock clock;
    NPlatform::CScopedClock scoped(clock);
    CNotingWnd child("child", log);
    ASSERT_TRUE(child.Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &top, 1));
    EXPECT_NE(child.SetTimer(7, 100), 0u);
    log.clear();
    // Exactly one period of the 100 ms timer, so one tick is due and the log holds a single entry.
    clock.Advance(100);
    NPlatform::RunDueTimers();
    EXPECT_EQ(log, TLog{"child WM_TIMER 7"});

    child.DestroyWindow();
    // Drops the destruction messages. Another whole period then passes, in which a timer left
    // alive would fire and be counted.
    log.clear();
    clock.Advance(100);
    EXPECT_EQ(NPlatform::RunDueTimers(), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowTest, DestructionOrderOfAWindowAndItsChildren) {
    CNotingWnd parent("parent", log);
    CNotingWnd child("child", log);
    ASSERT_TRUE(parent.Create(nullptr, u"", kChild, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(child.Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &parent, 2));
    log.clear();

    EXPECT_TRUE(parent.DestroyWindow());

    // WM_DESTROY goes from the parent down, WM_NCDESTROY from the child up. Both PostNcDestroy
    // calls come after the last window message, the child's first, so an object may be given up
    // there without a message still to come.
    const TLog expected{"parent WM_DESTROY",   "child WM_DESTROY",    "child WM_NCDESTROY",
                        "parent WM_NCDESTROY", "child PostNcDestroy", "parent PostNcDestroy"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(parent.GetSafeHwnd(), nullptr);
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_EQ(top.GetDlgItem(1), nullptr);
    EXPECT_FALSE(parent.DestroyWindow()) << "already gone";
}

// A parent that deletes its child window objects when it is destroyed, as frames do with their
// views.
class CDeletingParent : public CWnd {
public:
    // The children are deleted before the base sees WM_DESTROY, so the destruction in progress
    // must cope with child windows that vanish halfway through it.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_DESTROY) {
            first.reset();
            second.reset();
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    // Only the objects are made here; the test gives them windows later, once the parent has one
    // to put them in.
    std::unique_ptr<CWnd> first = std::make_unique<CWnd>();
    std::unique_ptr<CWnd> second = std::make_unique<CWnd>();
};

TEST_F(WindowTest, ChildObjectsDeletedWhileTheirWindowsGoAway) {
    CDeletingParent parent;
    ASSERT_TRUE(parent.Create(nullptr, u"", kChild, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(parent.first->Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &parent, 2));
    ASSERT_TRUE(parent.second->Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &parent, 3));
    // The parent must finish its own destruction without touching the two objects freed during
    // WM_DESTROY.
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_EQ(parent.GetSafeHwnd(), nullptr);
    EXPECT_EQ(top.GetDlgItem(1), nullptr);
}

TEST_F(WindowTest, DeletingAnObjectDestroysItsWindow) {
    auto child = std::make_unique<CNotingWnd>("child", log);
    ASSERT_TRUE(child->Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &top, 3));
    // Taken before the deletion, as the object cannot be asked afterwards. The stale value is then
    // only looked up, never followed.
    HWND handle = child->GetSafeHwnd();
    child.reset();
    EXPECT_EQ(top.GetDlgItem(3), nullptr);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
}

// An object that deletes itself from inside its own message, as the program's self-owning
// windows do.
class CSelfDeleting : public CWnd {
public:
    // The flag belongs to the test and outlives the object, so it can still be read once the
    // object is gone.
    explicit CSelfDeleting(bool& deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { m_deleted = true; }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The object is still alive after DestroyWindow because its deletion is put off, so
        // returning through this method is allowed.
        if (msg == WM_CLOSE) {
            DestroyWindow();
            return 0;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    // A plain delete would free the object while its WindowProc is still on the call stack;
    // DeleteLater leaves that to the next turn of the loop.
    void PostNcDestroy() override { NPlatform::DeleteLater(this); }

private:
    bool& m_deleted;
};

TEST_F(WindowTest, ObjectsDeletedFromTheirOwnCallbacksGoOnTheNextTurn) {
    bool deleted = false;
    // A raw pointer, since the object ends its own life. It must not be used after the pump below.
    auto* self = new CSelfDeleting(deleted);
    ASSERT_TRUE(self->Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &top, 4));
    self->SendMessage(WM_CLOSE);
    EXPECT_FALSE(deleted);
    NPlatform::PumpMessages();
    EXPECT_TRUE(deleted);
}

TEST_F(WindowTest, GeometryAndSizeReports) {
    CNotingWnd child("child", log);
    ASSERT_TRUE(child.Create(nullptr, u"", kChild, CRect(5, 6, 45, 36), &top, 1));
    CRect client;
    child.GetClientRect(&client);
    // The client starts at 0,0 and has the size of the creation rectangle: 45 - 5 = 40 wide and 36
    // - 6 = 30 high.
    EXPECT_EQ(client, CRect(0, 0, 40, 30));

    log.clear();
    // MoveWindow takes a position and a size, not two corners. The second call changes only x from
    // 10 to 12.
    child.MoveWindow(10, 20, 60, 25);
    child.MoveWindow(12, 20, 60, 25);
    EXPECT_EQ(log, TLog{"child WM_SIZE 60x25"}) << "one report per size; a move alone reports no size";

    CRect window;
    CRect parentWindow;
    child.GetWindowRect(&window);
    top.GetWindowRect(&parentWindow);
    POINT origin{0, 0};
    top.ClientToScreen(&origin);
    // The screen rectangle is the parent's client origin plus the child's place: left 12, right 12
    // + 60 = 72, top 20, bottom 20 + 25 = 45.
    EXPECT_EQ(window, CRect(origin.x + 12, origin.y + 20, origin.x + 72, origin.y + 45));
    child.ScreenToClient(&window);
    EXPECT_EQ(window, CRect(0, 0, 60, 25));
}

TEST_F(WindowTest, ZOrderDecidesTabOrder) {
    CWnd a, b, c;
    ASSERT_TRUE(a.Create(nullptr, u"", kChild | WS_TABSTOP, CRect(0, 0, 5, 5), &top, 1));
    ASSERT_TRUE(b.Create(nullptr, u"", kChild | WS_TABSTOP, CRect(0, 0, 5, 5), &top, 2));
    ASSERT_TRUE(c.Create(nullptr, u"", kChild | WS_TABSTOP, CRect(0, 0, 5, 5), &top, 3));
    // Children of a hidden window are not visible, and the search for tab stops passes over
    // invisible windows.
    top.ShowWindow(SW_SHOW);
    EXPECT_EQ(top.GetNextDlgTabItem(nullptr), &a);
    EXPECT_EQ(top.GetNextDlgTabItem(&c), &a) << "wraps";
    // TRUE searches backwards, so stepping back from the first tab stop wraps to the last.
    EXPECT_EQ(top.GetNextDlgTabItem(&a, TRUE), &c);

    // The flags make the zero position and size ignored; only the order changes. It becomes c, a,
    // b here, and c, b, a after the next move.
    c.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &c);
    a.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(top.GetNextDlgTabItem(nullptr), &c);
    EXPECT_EQ(top.GetNextDlgTabItem(&c), &b);
    EXPECT_EQ(top.GetNextDlgTabItem(&b), &a);

    b.EnableWindow(FALSE);
    EXPECT_EQ(top.GetNextDlgTabItem(&c), &a) << "disabled windows are no tab stops";
}

TEST_F(WindowTest, FocusMovesWithKillBeforeSet) {
    CNotingEdit first(log);
    CNotingEdit second(log);
    CNotingDialog dialog(60001, log);
    ASSERT_TRUE(dialog.Create(60001));
    ASSERT_TRUE(first.SubclassDlgItem(101, &dialog));
    ASSERT_TRUE(second.SubclassDlgItem(103, &dialog));
    // Activates the dialog and settles the focus on the first control before the log is cleared,
    // so that only the move to the second is recorded.
    NPlatform::ActivateForTest(&dialog);
    first.SetFocus();
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(CWnd::GetFocus(), &first);
    log.clear();

    // SetFocus answers with the window that had the focus before.
    EXPECT_EQ(second.SetFocus(), &first);
    NPlatform::ProcessUiEvents();

    // The old control loses the focus and its notification goes out before the new one hears
    // anything, so code that handles the leaving runs first.
    const TLog expected{"101 WM_KILLFOCUS", "EN_KILLFOCUS 101", "103 WM_SETFOCUS", "EN_SETFOCUS 103"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(second.lastOther, static_cast<HWND>(&first));
    EXPECT_EQ(CWnd::GetFocus(), &second);
    dialog.DestroyWindow();
}

// A window that moves the focus itself on a typed Tab decides where it goes: the toolkit's own
// chain does not move it on once more.
TEST_F(WindowTest, ATabThatMovedTheFocusIsNotPassedOn) {
    struct CMovingWnd : CWnd {
        CWnd* target = nullptr;
        LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
            // The focus moves before the base sees the key, so by then another window holds it.
            // Without a target, Tab is handled as usual.
            if (msg == WM_KEYDOWN && wParam == VK_TAB && target)
                target->SetFocus();
            return CWnd::WindowProc(msg, wParam, lParam);
        }
    } mover;
    // Edit controls beside it: the toolkit's chain would go on from one to the next.
    CWnd second;
    CWnd third;
    ASSERT_TRUE(mover.CreateEx(0, nullptr, u"", kChild | WS_TABSTOP, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(second.CreateEx(0, u"Edit", u"", kChild | WS_TABSTOP, CRect(60, 0, 110, 20), &top, 2));
    ASSERT_TRUE(third.CreateEx(0, u"Edit", u"", kChild | WS_TABSTOP, CRect(60, 30, 110, 50), &top, 3));
    NPlatform::ActivateForTest(&top);
    // One step too many would end on the third window for Tab and back on the mover for Shift+Tab,
    // so both directions are tried.
    for (bool shift : {false, true}) {
        mover.target = &second;
        // Every round starts here again, because the round before left the focus on the second
        // window.
        mover.SetFocus();
        NPlatform::ProcessUiEvents();
        ASSERT_EQ(CWnd::GetFocus(), &mover);
        NPlatform::SimulateKey(VK_TAB, shift);
        NPlatform::ProcessUiEvents();
        EXPECT_EQ(CWnd::GetFocus(), &second) << (shift ? "Shift+Tab" : "Tab");
    }
}

TEST_F(WindowTest, SubclassingHandsTheControlOverAndBack) {
    CDialog dialog(60001);
    ASSERT_TRUE(dialog.Create(60001));
    // The object the dialog itself made for the control; it is kept to check that the very same
    // one returns later.
    CWnd* own = dialog.GetDlgItem(101);
    ASSERT_NE(own, nullptr);
    {
        // Lives in an inner block because its destructor is what hands the control back.
        CNotingEdit field(log);
        ASSERT_TRUE(field.SubclassDlgItem(101, &dialog));
        EXPECT_EQ(dialog.GetDlgItem(101), &field);
        EXPECT_EQ(own->GetSafeHwnd(), nullptr) << "the layer's object rests while the control is taken";
        EXPECT_FALSE(CNotingEdit(log).SubclassDlgItem(101, &dialog)) << "taken already";
        field.SetWindowText(u"abc");
        EXPECT_EQ(own->GetWindowText(), u"");
        EXPECT_EQ(field.GetWindowText(), u"abc");
    }
    EXPECT_EQ(dialog.GetDlgItem(101), own) << "a deleted taker hands the control back";
    // The text was set through the taker but belongs to the control, so the original object sees
    // it after the handover.
    EXPECT_EQ(own->GetWindowText(), u"abc");

    CNotingEdit again(log);
    ASSERT_TRUE(again.SubclassDlgItem(101, &dialog));
    // The explicit way back: it answers with the handle of the original object and leaves the
    // taker without a window.
    EXPECT_EQ(again.UnsubclassWindow(), static_cast<HWND>(own));
    EXPECT_EQ(again.GetSafeHwnd(), nullptr);
    dialog.DestroyWindow();
}

TEST_F(WindowTest, ATakerOutlivingItsControlKeepsNoWindow) {
    auto dialog = std::make_unique<CDialog>(60001);
    ASSERT_TRUE(dialog->Create(60001));
    CNotingEdit field(log);
    ASSERT_TRUE(field.SubclassDlgItem(101, dialog.get()));
    log.clear();
    // The control goes away with its dialog while the taker still holds it, and the dialog object
    // is deleted next. The taker must have dropped its link by then, or the calls below would
    // reach freed memory.
    dialog->DestroyWindow();
    EXPECT_EQ(field.GetSafeHwnd(), nullptr);
    dialog.reset();
    field.SetWindowText(u"ignored");
    EXPECT_EQ(field.GetWindowText(), u"");
}

TEST_F(WindowTest, StaleHandlesAreRecognised) {
    auto wnd = std::make_unique<CWnd>();
    ASSERT_TRUE(wnd->Create(nullptr, u"", kChild, CRect(0, 0, 5, 5), &top, 9));
    // The handle comes straight from the object's pointer, so after the deletion it names freed
    // memory and must be recognised by lookup alone.
    const HWND handle = wnd.get();
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_EQ(CWnd::FromHandle(handle), wnd.get());
    wnd.reset();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(IsWindow(nullptr));
}

TEST_F(WindowTest, MainWindowIsForgottenWhenDeleted) {
    // No window is ever created for it: the main window is remembered, and forgotten, as an
    // object.
    auto main = std::make_unique<CWnd>();
    SetMainWnd(main.get());
    EXPECT_EQ(AfxGetMainWnd(), main.get());
    main.reset();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    // Keeps a failed check above from leaving a dangling main window to later tests.
    SetMainWnd(nullptr);
}

} // namespace
