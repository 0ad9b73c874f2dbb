// A wizard's button panel and state view in a unit frame that is not a wizard frame, and the
// close query every unit frame gives a wizard: while the wizard is active a close presses its
// enabled button 2 or else button 3 (posted) and the frame stays; otherwise it closes. The
// wizard outlives the frame and forgets its views when the frame goes.
#include "../WizardTestSupport.h"

#include "forms/views/InstrumentSystemFrame.h"
#include "forms/wizard/WizzardButtonView.h"

namespace {

// A plain unit frame: no pages, no step header.
class CPlainUnitFrame : public CInstrumentSystemFrame {
public:
    explicit CPlainUnitFrame(int* closes) : CInstrumentSystemFrame(nullptr), m_closes(closes) {}
    int GetExtraWidth() override { return 0; }
    int GetExtraHeight() override { return 0; }
    bool OnCreateChild() override {
        SetPageRect(CRect(0, 0, 400, 150));
        return true;
    }
    void OnCloseHook() override { ++*m_closes; }

private:
    int* m_closes;
};

class PlainUnitFrameTest : public WizardFixture {
protected:
    void OpenPlain() {
        handler = std::make_unique<CTestHandler>(journal);
        handler->scripts[1].hasView = true;
        plain = new CPlainUnitFrame(&closes);
        ASSERT_TRUE(plain->CreateChild(CRect(0, 0, 420, 300)));
        m_handle = plain->GetSafeHwnd();
        plain->ActivateFrame();
        handler->CreateButtonView(plain);
        handler->GetOrCreateWizardView(plain);
        plain->SetWizard(handler.get());
        handler->Go(1);
        Settle();
    }
    void TearDown() override {
        if (plain && IsWindow(plainHandle()))
            plain->DestroyWindow();
        Settle();
        WizardFixture::TearDown();
    }
    HWND plainHandle() const { return m_handle; }
    bool PlainOpen() const { return IsWindow(m_handle) != 0; }

    std::unique_ptr<CTestHandler> handler;
    CPlainUnitFrame* plain = nullptr;
    HWND m_handle = nullptr;
};

} // namespace

TEST_F(PlainUnitFrameTest, TheButtonsAndTheStateViewLiveInAPlainUnitFrame) {
    OpenPlain();
    CWizzardButtonView* panel = handler->GetButtonView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetFrame(), plain);
    EXPECT_EQ(plain->GetButtonPane(), panel);
    const auto& views = plain->GetViews();
    EXPECT_NE(std::find(views.begin(), views.end(), panel), views.end()) << "the panel is listed";
    CMMFrameInterface* state = handler->GetCurrentView();
    ASSERT_NE(state, nullptr) << "the state's view is made";
    EXPECT_NE(std::find(views.begin(), views.end(), state), views.end()) << "after the panel";
    EXPECT_NE(std::find(views.begin(), views.end(), panel), views.end()) << "the panel stays listed";
    CRect rect;
    state->GetViewWindow()->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 400) << "on the page rectangle";

    // The panel's button reaches the state.
    NPlatform::SimulateClick(panel->GetActiveButton(0));
    Settle();
    EXPECT_TRUE(Noted("button0 1"));
}

TEST_F(PlainUnitFrameTest, TheCloseQueryPressesButtonTwoOrThreeWhileTheWizardIsActive) {
    OpenPlain();
    handler->QueryEnd(); // active
    struct SCase {
        bool button2;
        bool button3;
        const char* pressed;
    };
    for (const SCase& c : {SCase{true, true, "button2 1"}, SCase{false, true, "button3 1"}}) {
        journal.clear();
        handler->SetButtonEnabled(2, c.button2 ? 1 : 0);
        handler->SetButtonEnabled(3, c.button3 ? 1 : 0);
        plain->SendMessage(WM_CLOSE);
        EXPECT_TRUE(journal.empty()) << "pressed only once the close has returned";
        Settle();
        EXPECT_EQ(journal, (SJournal{c.pressed}));
        EXPECT_TRUE(PlainOpen());
        EXPECT_EQ(closes, 0);
    }
    // Neither button offered: the frame closes; the wizard stands without its views.
    handler->SetButtonEnabled(2, 0);
    handler->SetButtonEnabled(3, 0);
    plain->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_FALSE(PlainOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(handler->GetButtonView(), nullptr);
    EXPECT_EQ(handler->GetWizardView(), nullptr);
}

TEST_F(PlainUnitFrameTest, AnInactiveWizardLetsTheFrameClose) {
    OpenPlain();
    handler->Leave();
    Settle();
    journal.clear();
    if (PlainOpen()) {
        plain->SendMessage(WM_CLOSE);
        Settle();
    }
    EXPECT_FALSE(PlainOpen());
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(),
                             [](const std::string& entry) { return entry.rfind("button", 0) == 0; }));
}
