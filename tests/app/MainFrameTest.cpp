// The main frame as the command hub: commands and menu updates on the menu, window messages on
// the frame's own server, the dispatch rule, the unit start, the document-window list and the
// menu states.
#include "MainFrameFixture.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "app/zMenu.h"
#include "core/catalogue/FileSubsystem.h"
#include "link/CommDataLink.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/SimulatedInput.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TCalls = std::vector<std::string>;

// A handler that notes "name id/arg" and answers what it is told.
struct SHandler {
    // The handler keeps a reference to the list, so several handlers can write to one list and
    // show their order. The default answer 1 claims the event; 0 passes it on to older handlers.
    SHandler(std::string name, TCalls& calls, INT answer = 1)
        : name(std::move(name)), calls(calls), answer(answer) {}
    INT On(zEvent* event) {
        calls.push_back(name + " " + std::to_string(event->id) + "/" + std::to_string(event->arg));
        return answer;
    }
    std::string name;
    TCalls& calls;
    INT answer;
};

// A document window without a real window, which notes what the frame asks of it. The tests keep
// it on the stack, so one that is still registered at the end must be unregistered before it goes
// out of scope.
class CFakeDocumentWindow : public CDocumentWindow {
public:
    CFakeDocumentWindow(std::string name, TCalls& calls, bool agrees, CMainFrameBase* frame)
        : m_name(std::move(name)), m_calls(calls), m_agrees(agrees), m_frame(frame) {}
    bool Close(bool now) override {
        m_calls.push_back(m_name + (now ? " close now" : " close"));
        // An agreeing window takes itself off the frame's list from inside Close, so the list
        // shrinks while the frame is still closing the others. A refusing one stays listed.
        if (m_agrees)
            m_frame->UnregisterDocumentWindow(this);
        return m_agrees;
    }
    void Activate() override { m_calls.push_back(m_name + " activate"); }
    // Without the null check, a fake whose window was never set would claim to contain a null
    // window, since both pointers would be equal.
    bool ContainsWindow(const CWnd* wnd) const override { return wnd && wnd == window; }
    CFileSpec GetDocumentFileSpec() const override { return spec; }
    WORD GetDocumentType() const override { return type; }

    CFileSpec spec;
    WORD type = 625;
    const CWnd* window = nullptr;

private:
    std::string m_name;
    TCalls& m_calls;
    bool m_agrees;
    CMainFrameBase* m_frame;
};

// Lets a test subscribe the frame's commands again after its own.
class CTestFrame : public CMainFrameBase {
public:
    CTestFrame() : CMainFrameBase(128, nullptr) {}
    using CMainFrameBase::RegisterCommands;
};

class MainFrameTest : public CShellTest {
protected:
    void SetUp() override {
        WriteIni(ini);
        defaults = std::make_unique<CDefaults>();
        ASSERT_TRUE(defaults->IsValid());
        SetProgramDefaults(defaults.get());
        frame = std::make_unique<CTestFrame>();
        // A failed assertion in ShowMainFrame only returns from that function. The wrapper makes
        // SetUp stop as well, so a half-built frame is not set up further.
        ASSERT_NO_FATAL_FAILURE(ShowMainFrame(*frame, menu));
    }
    // The frame goes first, while the defaults are still installed. The defaults object itself is
    // freed with the fixture, after the program's pointer to it has been cleared.
    void TearDown() override {
        frame.reset();
        SetProgramDefaults(nullptr);
        NPlatform::PumpMessages();
    }

    // The low word of the parameter carries the command and the high word its source: 0 for a
    // menu, 1 for an accelerator, other values for control notifications.
    void Command(UINT id, WORD source = 0) {
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), source), 0);
    }
    // This looks at the gray bit alone and cannot tell a missing item apart. Where that matters, a
    // test compares the state with MENU_ITEM_NONE as well.
    bool Grayed(UINT id) const { return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

    std::string ini = "[private]\n";
    std::unique_ptr<CDefaults> defaults;
    zMenu menu;
    std::unique_ptr<CTestFrame> frame;
    TCalls calls;
};

TEST_F(MainFrameTest, TheNewestHandlerRunsFirstAndAZeroAnswerLetsTheOlderOnesRun) {
    SHandler older("older", calls);
    SHandler newer("newer", calls, 0);
    menu.Subscribe(&older, &SHandler::On, 1400, 0);
    menu.Subscribe(&newer, &SHandler::On, 1400, 0);
    Command(1400);
    EXPECT_EQ(calls, (TCalls{"newer 1400/0", "older 1400/0"}));

    // The claiming handler is now the newest and answers 1, so neither newer nor older is reached,
    // although both are still subscribed.
    calls.clear();
    SHandler claiming("claiming", calls);
    menu.Subscribe(&claiming, &SHandler::On, 1400, 0);
    Command(1400);
    EXPECT_EQ(calls, (TCalls{"claiming 1400/0"}));
}

TEST_F(MainFrameTest, ARangeTakesItsFirstToItsLastIdentifier) {
    SHandler range("range", calls);
    menu.Subscribe(&range, &SHandler::On, 1400, 1403);
    // The loop starts one below the range and ends one above it: 1399 and 1404 leave no note,
    // while both ends, 1400 and 1403, do.
    for (UINT id = 1399; id <= 1404; ++id)
        Command(id);
    EXPECT_EQ(calls, (TCalls{"range 1400/0", "range 1401/0", "range 1402/0", "range 1403/0"}));
}

TEST_F(MainFrameTest, FirstIdentifierZeroTakesEveryCommand) {
    SHandler any("any", calls, 0);
    menu.Subscribe(&any, &SHandler::On, 0, 0);
    Command(1400);
    // 57000 is above 32767, so this also shows that the identifier stays unsigned on its way
    // through a WORD; sign-extended it would be noted as -8536.
    Command(57000);
    EXPECT_EQ(calls, (TCalls{"any 1400/0", "any 57000/0"}));
}

TEST_F(MainFrameTest, MenuAndAcceleratorCommandsArePublishedOthersNot) {
    SHandler any("any", calls, 0);
    menu.Subscribe(&any, &SHandler::On, 0, 0);
    // Source 1 is published and source 2 is not. Identifier 0 is dropped even when it comes from
    // the menu, so the list holds 1401 alone.
    Command(1401, 1);
    Command(1402, 2);
    Command(0, 0);
    EXPECT_EQ(calls, (TCalls{"any 1401/0"}));
}

TEST_F(MainFrameTest, ChoosingAMenuItemReachesItsHandler) {
    SHandler units("units", calls);
    menu.Subscribe(&units, &SHandler::On, 1100, 0);
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame.get(), 1100));
    NPlatform::PumpMessages();
    EXPECT_EQ(calls, (TCalls{"units 1100/0"}));
}

TEST_F(MainFrameTest, AMenuUpdateReachesEveryUpdateHandlerWithItsOwnRange) {
    SHandler all("all", calls, 0);
    SHandler ranged("ranged", calls, 0);
    // An update carries no command. Each handler is given the range it subscribed with, as id and
    // arg, so one function could serve several ranges. Both answer 0 here, which lets the round
    // reach the older one.
    menu.Subscribe(&all, &SHandler::On, MENU_EVENT_UPDATE, 0, 0);
    menu.Subscribe(&ranged, &SHandler::On, MENU_EVENT_UPDATE, 5, 9);
    ASSERT_TRUE(NPlatform::SimulateMenuPopup(frame.get(), 0));
    // Once for the menu, once for the popup; each handler sees its own first and last identifier.
    EXPECT_EQ(calls, (TCalls{"ranged 5/9", "all 0/0", "ranged 5/9", "all 0/0"}));
}

TEST_F(MainFrameTest, NothingIsPublishedOnceTheFrameAgreedToClose) {
    SHandler any("any", calls, 0);
    menu.Subscribe(&any, &SHandler::On, 0, 0);
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(CMainFrameBase::IsClosing());
    EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
    // The window is already destroyed, so no message can be sent to it. Calling OnCommand directly
    // checks that the frame object itself stays silent after closing.
    frame->OnCommand(MAKEWPARAM(1400, 0), 0);
    EXPECT_TRUE(calls.empty());
}

struct SMessageCase {
    UINT msg;
    bool published;
};

class MainFrameMessages : public MainFrameTest, public ::testing::WithParamInterface<SMessageCase> {};

TEST_P(MainFrameMessages, UserAndRegisteredMessagesArePublished) {
    SHandler any("any", calls, 0);
    frame->SubscribeMessage(&any, &SHandler::On, 0, 0);
    frame->SendMessage(GetParam().msg, 7, 0);
    // The note holds the message number in decimal and the wParam: 0x0401 sent with 7 gives "any
    // 1025/7". A message that is not published leaves the list empty.
    const TCalls expected =
        GetParam().published ? TCalls{"any " + std::to_string(GetParam().msg) + "/7"} : TCalls{};
    EXPECT_EQ(calls, expected) << std::hex << GetParam().msg;
}

// The cases sit on both sides of each limit. Published are 0x0401 to 0x7FFE and 0xC001 to 0xFFFE;
// the values 0x0400, 0x7FFF, 0xC000 and 0xFFFF just outside are not. 1544 lies inside the first
// range, WM_TIMER below it.
INSTANTIATE_TEST_SUITE_P(Ranges, MainFrameMessages,
                         ::testing::Values(SMessageCase{0x0400, false}, SMessageCase{0x0401, true},
                                           SMessageCase{0x7FFE, true}, SMessageCase{0x7FFF, false},
                                           SMessageCase{0x8000, false}, SMessageCase{0xC000, false},
                                           SMessageCase{0xC001, true}, SMessageCase{0xFFFE, true},
                                           SMessageCase{0xFFFF, false}, SMessageCase{1544, true},
                                           SMessageCase{WM_TIMER, false}));

TEST_F(MainFrameTest, TheInProcessLinkMessagesAreNeverPublished) {
    SHandler any("any", calls, 0);
    frame->SubscribeMessage(&any, &SHandler::On, 0, 0);
    // The three messages below lie between 0x0401 and 0x7FFE and would be published like 1544 if
    // they were not excepted. 1524 also gets a readable address that belongs to no link end.
    int notAnEnd = 0;
    frame->SendMessage(1530, 1, 0);
    frame->SendMessage(1524, 1, reinterpret_cast<LPARAM>(&notAnEnd));
    frame->SendMessage(1543, 1, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainFrameTest, CloseIsPublishedBeforeTheFrameCloses) {
    SHandler closing("closing", calls, 0);
    frame->SubscribeMessage(&closing, &SHandler::On, WM_CLOSE, 0);
    // The subscriber is told first, with WM_CLOSE noted as 16, and its answer 0 lets the close go
    // on. The document then refuses, is brought to the front, and the frame keeps its window.
    CFakeDocumentWindow refusing("doc", calls, false, frame.get());
    frame->RegisterDocumentWindow(&refusing);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(calls, (TCalls{"closing 16/0", "doc close", "doc activate"}));
    EXPECT_NE(frame->GetSafeHwnd(), nullptr) << "a document refused";
    // Commands are no longer published once the frame is closing, so a refused close must leave
    // this flag clear for the frame to go on working.
    EXPECT_FALSE(CMainFrameBase::IsClosing());
    frame->UnregisterDocumentWindow(&refusing);
}

TEST_F(MainFrameTest, TheExitCommandClosesTheFrame) {
    Command(CMainFrameBase::kExitCommand);
    // The command does not close the frame within the call. The window is still there when
    // SendMessage returns and goes when the messages are pumped.
    EXPECT_NE(frame->GetSafeHwnd(), nullptr);
    NPlatform::PumpMessages();
    EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
}

class CommTimeoutTest : public MainFrameTest {
protected:
    // The time-out belongs to the link class, not to the frame, so it would carry over into later
    // tests if it were not put back here.
    void TearDown() override {
        CCommDataLink::SetFrameTimeout(CCommDataLink::kDefaultFrameTimeoutMs);
        MainFrameTest::TearDown();
    }
    void StartUnits(UINT msg = CMainFrameBase::kStartUnitsMessage) {
        // 1 ms is a marker that none of the expected settings equals. If it is still there
        // afterwards, the start did not touch the time-out.
        CCommDataLink::SetFrameTimeout(1);
        frame->SendMessage(msg, 0, 0);
    }
};

TEST_F(CommTimeoutTest, AbsentTheTimeOutIsTenSeconds) {
    StartUnits();
    EXPECT_EQ(CCommDataLink::GetFrameTimeout(), 10000u);
}

TEST_F(CommTimeoutTest, TheKeyGivesSeconds) {
    // SetUp wrote the ini without this key, and the new text still counts, so the key is read when
    // the units start. Its seconds become milliseconds: 3 gives 3000.
    WriteIni("[private]\nCommTimeout=3\n");
    StartUnits();
    EXPECT_EQ(CCommDataLink::GetFrameTimeout(), 3000u);
}

TEST_F(CommTimeoutTest, ATimeOutBelowOneSecondIsNotTaken) {
    // Both values end in the default of 10000, not in the marker 1: a refused value is replaced by
    // the default, and the old time-out is not kept.
    for (const char* value : {"0", "-5"}) {
        WriteIni(std::string("[private]\nCommTimeout=") + value + "\n");
        StartUnits();
        EXPECT_EQ(CCommDataLink::GetFrameTimeout(), 10000u) << value;
    }
}

TEST_F(CommTimeoutTest, AListThatDoesNotExistIsNotStarted) {
    WriteIni("[private]\nCommTimeout=3\n");
    // Message 1336 stands for list 2. Without a callback for that list nothing starts and the
    // marker 1 remains; with one, the callback runs once and the time-out becomes 3000.
    StartUnits(1336);
    EXPECT_EQ(CCommDataLink::GetFrameTimeout(), 1u);
    int started = 0;
    frame->SetUnitStartCallback(2, [&started] { ++started; });
    StartUnits(1336);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(CCommDataLink::GetFrameTimeout(), 3000u);
}

TEST_F(MainFrameTest, ADocumentWindowIsListedOnce) {
    CFakeDocumentWindow first("first", calls, true, frame.get());
    CFakeDocumentWindow second("second", calls, true, frame.get());
    first.spec = CFileSpec(CStr(u"/data/A.SMP"));
    frame->RegisterDocumentWindow(&first);
    // A second registration and a null pointer both leave the count at 1. Unregistering a window
    // that was never listed does not disturb the others either.
    frame->RegisterDocumentWindow(&first);
    frame->RegisterDocumentWindow(nullptr);
    EXPECT_EQ(frame->GetDocumentWindows().size(), 1u);
    frame->UnregisterDocumentWindow(&second);
    EXPECT_EQ(frame->GetDocumentWindows().size(), 1u);
    EXPECT_EQ(frame->FindDocumentWindow(CFileSpec(CStr(u"/data/A.SMP"))), &first);
    EXPECT_FALSE(frame->IsDocumentOpen(CFileSpec(CStr(u"/data/B.SMP"))));
    frame->UnregisterDocumentWindow(&first);
    EXPECT_TRUE(frame->GetDocumentWindows().empty());
}

TEST_F(MainFrameTest, CloseAllAsksTheLastFirstAndGoesOnPastARefusal) {
    CFakeDocumentWindow a("a", calls, true, frame.get());
    CFakeDocumentWindow b("b", calls, false, frame.get());
    CFakeDocumentWindow c("c", calls, true, frame.get());
    for (CFakeDocumentWindow* window : {&a, &b, &c})
        frame->RegisterDocumentWindow(window);
    // The order is c, b, a. The refusal of b brings it to the front and makes the result false,
    // but a is still asked, so b alone remains listed.
    EXPECT_FALSE(frame->CloseAllDocumentWindows(0));
    EXPECT_EQ(calls, (TCalls{"c close", "b close", "b activate", "a close"}));
    ASSERT_EQ(frame->GetDocumentWindows().size(), 1u);
    EXPECT_EQ(frame->GetDocumentWindows().front(), &b);
    frame->UnregisterDocumentWindow(&b);
}

TEST_F(MainFrameTest, TheActiveDocumentWindowHoldsTheActiveChild) {
    CMDIChildWnd child;
    ASSERT_TRUE(child.Create(nullptr, u"Child", 0x46CF0000 | WS_VISIBLE, RECT{}, frame.get()));
    NPlatform::ProcessUiEvents();
    CFakeDocumentWindow document("doc", calls, true, frame.get());
    document.window = &child;
    // There is an active child window, but no registered document window contains it yet, so the
    // answer is null. Once the document is registered, it is found through its ContainsWindow.
    EXPECT_EQ(frame->GetActiveDocumentWindow(0, false), nullptr);
    frame->RegisterDocumentWindow(&document);
    EXPECT_EQ(frame->GetActiveDocumentWindow(0, false), &document);
    EXPECT_EQ(frame->GetActiveDocumentWindow(625, true), &document);
    EXPECT_EQ(frame->GetActiveDocumentWindow(635, true), nullptr) << "another type";
    frame->UnregisterDocumentWindow(&document);
}

TEST_F(MainFrameTest, CommandsWithoutAHandlerAreGrayedNotMissing) {
    // Opening the popup runs the update round that sets the gray states, so it has to come before
    // they are read.
    ASSERT_TRUE(NPlatform::SimulateMenuPopup(frame.get(), 0));
    for (const UINT id : {1052u, 1293u, 1000u, 1011u, 1017u}) {
        EXPECT_NE(menu.GetMenuState(id, MF_BYCOMMAND), MENU_ITEM_NONE) << id;
        EXPECT_TRUE(Grayed(id)) << id;
    }
    EXPECT_FALSE(Grayed(1100));
    EXPECT_FALSE(Grayed(CMainFrameBase::kShowErrorLogCommand));
    EXPECT_FALSE(Grayed(CMainFrameBase::kExitCommand));
    for (const UINT id : {57664u, 57670u, 1298u, 1301u, 1303u, 10013u})
        EXPECT_FALSE(Grayed(id)) << id;
}

TEST_F(MainFrameTest, TheFileCommandsFollowTheOpenDocuments) {
    frame->UpdateFileMenu(false);
    EXPECT_TRUE(Grayed(CMainFrameBase::kCloseAllCommand));
    CFakeDocumentWindow document("doc", calls, true, frame.get());
    frame->RegisterDocumentWindow(&document);
    // The menu state is worked out anew by this call, so the test repeats it after the list of
    // documents has changed.
    frame->UpdateFileMenu(false);
    EXPECT_FALSE(Grayed(CMainFrameBase::kCloseAllCommand));
    frame->UnregisterDocumentWindow(&document);
}

TEST_F(MainFrameTest, TheRestrictedModeGraysItsCommands) {
    // A zero ends the list: 8001 and 8002 are taken, and 8003 behind the zero is not.
    frame->AddFileSubsystemCommands({8001, 8002, 0, 8003});
    EXPECT_EQ(frame->GetFileSubsystemCommands(), (std::vector<UINT>{8001, 8002}));
    WriteIni("[private]\nRestrictUser=1\n");
    {
        // The block ends this file subsystem before a second one is made from the rewritten ini,
        // so the two modes are tried one after the other.
        CFileSubsystem files(CStr(u"T410"), SpecOf(IniPath()));
        ASSERT_EQ(GetFileSubsystem(), &files);
        frame->UpdateDocumentCommands();
        for (const UINT id : {1100u, 1031u, 1097u})
            EXPECT_TRUE(Grayed(id)) << id;
    }
    WriteIni("[private]\n");
    CFileSubsystem files(CStr(u"T410"), SpecOf(IniPath()));
    frame->UpdateDocumentCommands();
    for (const UINT id : {1100u, 1031u, 1097u})
        EXPECT_FALSE(Grayed(id)) << id;
    EXPECT_EQ(menu.GetMenuState(1101, MF_BYCOMMAND), MENU_ITEM_NONE)
        << "no shell libraries to manage: the library manager's entry is not in the menu";
}

class CLogWindowRequests : public IUserMessageService {
public:
    int Show(int, const CStr&, HWND, DWORD) override { return 0; }
    void ShowLogWindow(bool show) override { shown.push_back(show); }
    std::vector<bool> shown;
};

TEST_F(MainFrameTest, TheErrorLogCommandShowsTheLogAndLetsOthersRunToo) {
    CLogWindowRequests requests;
    // The recorder is a local, so the previous service must be installed again before it goes out
    // of scope.
    IUserMessageService* previous = InstallUserMessageService(&requests);
    // An older subscription to the same command, under the frame's.
    menu.Unsubscribe(frame.get(), MENU_EVENT_COMMAND);
    // The newest handler runs first. With the frame's commands removed, subscribed again only
    // after this one, the frame's handler runs first, and a note from older shows that it did not
    // claim the command.
    SHandler older("older", calls);
    menu.Subscribe(&older, &SHandler::On, CMainFrameBase::kShowErrorLogCommand, 0);
    frame->RegisterCommands();
    Command(CMainFrameBase::kShowErrorLogCommand);
    InstallUserMessageService(previous);
    EXPECT_EQ(requests.shown, (std::vector<bool>{true}));
    EXPECT_EQ(calls, (TCalls{"older 1091/0"}));
}

TEST_F(MainFrameTest, AnEscapingExceptionGoesToItsHandler) {
    struct SThrower {
        INT On(zEvent*) { throw std::runtime_error("handler failed"); }
    } thrower;
    menu.Subscribe(&thrower, &SThrower::On, 1400, 0);
    // With no handler set, the exception travels through SendMessage to the caller. With one set,
    // Command returns normally and the handler receives the exception.
    EXPECT_THROW(Command(1400), std::runtime_error);
    std::exception_ptr caught;
    frame->SetExceptionHandler([&caught](std::exception_ptr escaped) { caught = escaped; });
    Command(1400);
    EXPECT_TRUE(caught);
    // The handler refers to the local variable caught, so it is removed before that variable goes;
    // the frame lives on until TearDown.
    frame->SetExceptionHandler(nullptr);
}

} // namespace

TEST_F(MainFrameTest, ServiceModeIsCheckedOnTheMenuWhileItIsOn) {
    auto checked = [this] { return (menu.GetMenuState(1097, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    WriteIni("[private]\nStartServiceMode=1\n");
    CDefaults serviceDefaults;
    ASSERT_TRUE(serviceDefaults.IsValid());
    serviceDefaults.RegisterCommands(menu);
    // The check mark is read only after event 8 has been fired. Event 9 switches the mode off, and
    // the next event 8 brings the mark into line with it.
    menu.Fire(nullptr, 8, 0);
    EXPECT_TRUE(checked());
    menu.Fire(nullptr, 9, CDefaults::kServiceModeCommand);
    EXPECT_FALSE(serviceDefaults.IsServiceModeOn());
    menu.Fire(nullptr, 8, 0);
    EXPECT_FALSE(checked());
}

TEST_F(MainFrameTest, TheFrameShowsTheProgramIcon) {
    // 128 is the number the frame was constructed with.
    EXPECT_EQ(NPlatform::GetFrameIcon(frame.get()), 128u);
    EXPECT_TRUE(NPlatform::FrameShowsIcon(frame.get()));
}
