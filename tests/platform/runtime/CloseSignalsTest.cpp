// The signals that ask the program to close reach the user-interface thread as a call of the close
// callback from its event loop, once per signal; the handlers in place before come back when the
// object goes.
#include "platform/runtime/CloseSignals.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/Dialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "support/HangLimit.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using NPlatform::CCloseSignals;

// Runs the loop's waiting events until the callback has been called `count` times (or only a hang
// kept it from it).
void ProcessUntil(const std::vector<int>& heard, std::size_t count) {
    for (const NHangLimit::CDeadline deadline; heard.size() < count && !deadline.Passed();)
        NPlatform::ProcessUiEvents();
}

TEST(CloseSignals, EachSignalReachesTheCallbackFromTheLoop) {
    std::vector<int> heard;
    CCloseSignals signals([&heard](int signal) { heard.push_back(signal); });
    ASSERT_TRUE(signals.IsInstalled());
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        std::raise(sig);
    EXPECT_TRUE(heard.empty()) << "not from inside the signal handler";
    ProcessUntil(heard, 3);
    EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

TEST(CloseSignals, TheActionsBeforeComeBack) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
    {
        CCloseSignals signals([](int) {});
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &previous, nullptr);
}

// A message box shown before the program's loop runs (a start-up message) holds the only event
// loop: the close still waits until the box has gone, since the box lives on the stack under it
// and would be destroyed with its parent window.
TEST(CloseSignals, TheCloseWaitsForABoxThatHoldsTheOnlyLoop) {
    bool boxOpen = false;
    bool ran = false;
    bool ranWhileTheBoxWasOpen = false;
    NPlatform::RunLater([&] {
        NPlatform::RunInOuterLoop([&] {
            ran = true;
            ranWhileTheBoxWasOpen = boxOpen;
        });
    });
    boxOpen = true;
    const int answer = MessageBox(nullptr, u"The script folder does not exist.", u"hgporo", MB_OK);
    boxOpen = false;
    // The close is tried again on a short timer once the box is asked to end.
    for (const NHangLimit::CDeadline deadline; !ran && !deadline.Passed();) {
        NPlatform::ProcessUiEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(answer, IDCANCEL) << "the box is ended as Cancel would end it";
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranWhileTheBoxWasOpen);
}

// A dialog of the program's own, run modally on the screen as the program runs it. It may show
// itself while it is built (as the form dialogs with a status bar do, before their run makes them
// modal), refuse its Cancel, ask before it cancels (the question answered No), and open another
// dialog over itself once it shows.
class CClosingDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 60001;
    enum class ECancel { Ends, Refuses, AsksFirst };

    CClosingDialog(CWnd* parent, bool showsWhileBuilt, ECancel cancel, std::vector<std::string>& ended,
                   std::string name)
        : CDialog(kTemplate, parent), m_showsWhileBuilt(showsWhileBuilt), m_cancel(cancel), m_ended(ended),
          m_name(std::move(name)) {}

    std::function<void(CClosingDialog& dialog)> onShown;
    int cancelAsked = 0;
    INT_PTR result = 0;

    void Run() {
        result = DoModal();
        m_ended.push_back(m_name);
    }

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (m_showsWhileBuilt)
            ShowWindow(SW_SHOW);
        NPlatform::RunLater([this] {
            if (onShown)
                onShown(*this);
        });
        return TRUE;
    }
    void OnCancel() override {
        ++cancelAsked;
        if (m_cancel == ECancel::Refuses)
            return;
        if (m_cancel == ECancel::AsksFirst &&
            ::MessageBox(GetSafeHwnd(), u"Discard the changes?", u"hgporo", MB_YESNO) != IDYES)
            return;
        CDialog::OnCancel();
    }

private:
    bool m_showsWhileBuilt;
    ECancel m_cancel;
    std::vector<std::string>& m_ended;
    std::string m_name;
};

// The close asked for while dialogs run modally, however they were shown and whatever their Cancel
// does, and one over another: every one of them ends, the innermost first, each as its Cancel ends
// it when it lets itself be cancelled, and the close runs once all their loops have returned.
TEST(CloseSignals, TheCloseEndsEveryModalDialogFirst) {
    using ECancel = CClosingDialog::ECancel;
    struct SCase {
        const char* name;
        bool showsWhileBuilt;
        ECancel cancel;
        bool nested;
    };
    const SCase cases[] = {
        {"a dialog made modal as it shows", false, ECancel::Ends, false},
        {"a dialog shown while it was built", true, ECancel::Ends, false},
        {"a dialog that refuses its Cancel", true, ECancel::Refuses, false},
        {"a dialog that asks before it cancels", true, ECancel::AsksFirst, false},
        {"a dialog over a dialog", true, ECancel::Ends, true},
        {"a refusing dialog over a dialog", true, ECancel::Refuses, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, u"", u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400),
                                   nullptr, 0));
        std::vector<std::string> ended;
        bool ran = false;
        std::vector<std::string> endedWhenRan;
        const auto close = [&] {
            NPlatform::RunInOuterLoop([&] {
                ran = true;
                endedWhenRan = ended;
            });
        };
        CClosingDialog outer(&owner, c.showsWhileBuilt, c.nested ? ECancel::Ends : c.cancel, ended, "outer");
        std::unique_ptr<CClosingDialog> inner;
        if (c.nested) {
            inner = std::make_unique<CClosingDialog>(&outer, c.showsWhileBuilt, c.cancel, ended, "inner");
            inner->onShown = [&](CClosingDialog&) { close(); };
            outer.onShown = [&](CClosingDialog&) { inner->Run(); };
        } else {
            outer.onShown = [&](CClosingDialog&) { close(); };
        }
        // A dialog the close leaves open is ended by the test at the hang limit, so that the fault
        // fails the test instead of stalling it.
        bool endedByTheTest = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            for (CClosingDialog* open : {inner.get(), &outer}) {
                if (open && open->IsModalRunning() && !open->HasEnded()) {
                    endedByTheTest = true;
                    open->EndDialog(IDCANCEL);
                }
            }
        });
        watchdog.start(std::chrono::duration_cast<std::chrono::milliseconds>(NHangLimit::kLimit));
        NPlatform::RunLater([&] { outer.Run(); });
        for (const NHangLimit::CDeadline deadline; !ran && !deadline.Passed();) {
            NPlatform::ProcessUiEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        watchdog.stop();
        ASSERT_TRUE(ran) << "the close ran";
        EXPECT_FALSE(endedByTheTest) << "the close left a dialog open";
        const std::vector<std::string> order =
            c.nested ? std::vector<std::string>{"inner", "outer"} : std::vector<std::string>{"outer"};
        EXPECT_EQ(endedWhenRan, order) << "every dialog's loop had returned, the innermost first";
        EXPECT_EQ(outer.result, IDCANCEL);
        EXPECT_GE(outer.cancelAsked, 1) << "asked as its Cancel asks it";
        if (inner) {
            EXPECT_EQ(inner->result, IDCANCEL);
            EXPECT_GE(inner->cancelAsked, 1);
        }
        owner.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

TEST(CloseSignals, TheNamesOfTheSignals) {
    EXPECT_STREQ(CCloseSignals::SignalName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(CCloseSignals::SignalName(SIGINT), "SIGINT");
    EXPECT_STREQ(CCloseSignals::SignalName(SIGHUP), "SIGHUP");
    EXPECT_STREQ(CCloseSignals::SignalName(SIGSEGV), "signal");
}

} // namespace
