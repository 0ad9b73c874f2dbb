// The prompts a running script asks for: opened and closed by the unit's status, answered on the
// script channel.
#include "RunMonitorRig.h"

#include "core/catalogue/ScriptFamily.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/window/SimulatedInput.h"
#include "runs/monitor/ScrAnlMonCtrl.h"
#include "runs/prompts/ScrWaitPrompt.h"
#include "runs/prompts/ScrWaitPromptDataDefault.h"
#include "tests/forms/FormTestSupport.h"

#include <filesystem>

using namespace NRunMonitorTest;

namespace {

// Finds the control by id and clicks it, then runs the queued UI events before returning. A failed
// ASSERT_NE here ends only this helper, not the test that called it, so the test goes on with the
// button unclicked.
void Click(CWnd* window, int controlId) {
    auto* button = dynamic_cast<CButton*>(window->GetDlgItem(controlId));
    ASSERT_NE(button, nullptr) << controlId;
    button->Click();
    NPlatform::ProcessUiEvents();
}

// Variable 0: width 4, no decimals; variable 1: width 5, 2 decimals.
const SScrVariableDesc kVariables[] = {{2025, 2026, 4, 0, 0}, {2027, 2028, 5, 2, 0}};

// Each test starts with the monitor open on a running script and an empty record of sent messages,
// so whatever SentIds() returns was sent during the test itself.
class ScrWaitPromptTest : public CRunMonitorRig {
protected:
    // The variables are set before the monitor enters, and the status goes from idle to running
    // only once it has. ClearSent() has to stay last: it drops what the start-up sent, which would
    // otherwise appear in the exact lists the tests compare.
    ScrWaitPromptTest() {
        SetScriptVariables(0, 2, kVariables);
        SendStatus(NScrStatus::kIdle);
        m_mon->Enter();
        Settle();
        SendStatus(NScrStatus::kRunning);
        ClearSent();
    }
    // The monitor goes first, while the variables it may show are still set; then they are taken
    // back so that the next test does not find them. A test may already have reset m_mon, and a
    // second reset does nothing.
    ~ScrWaitPromptTest() override {
        m_mon.reset();
        Settle();
        SetScriptVariables(0, 0, nullptr);
    }
    CScrAnlMonCtrl& Ctrl() { return m_mon->GetCtrl(); }
    // The ids in the order the unit received them, without their bodies. Comparing the whole list
    // also proves that nothing else was sent.
    std::vector<BYTE> SentIds() const {
        std::vector<BYTE> ids;
        for (const auto& message : m_unit->received)
            ids.push_back(message.id);
        return ids;
    }
};

TEST_F(ScrWaitPromptTest, AWaitPromptShowsTheTextAndOkLetsTheScriptContinue) {
    SendPrompts(true, 3, false, 0);
    CScrWaitPrompt* prompt = Ctrl().GetPrompt();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->GetSafeHwnd());
    EXPECT_EQ(prompt->GetWindowText(), u"Run");
    EXPECT_EQ(ControlText(*prompt, CScrWaitPrompt::kTextId), u"Prompt 3");
    const std::filesystem::path picture = std::filesystem::current_path() / "runs_wait_prompt.png";
    ASSERT_TRUE(prompt->SaveImage(picture.string()));
    Click(prompt, IDOK);
    Settle();
    EXPECT_EQ(Ctrl().GetPrompt(), nullptr);
    EXPECT_EQ(SentIds(), (std::vector<BYTE>{CScrCommTransport::kContinue}));
    // The unit clears the prompt: nothing more is sent.
    SendPrompts(false, 3, false, 0);
    EXPECT_EQ(SentIds(), (std::vector<BYTE>{CScrCommTransport::kContinue}));
}

TEST_F(ScrWaitPromptTest, CancelStopsTheScriptRatherThanAbortingIt) {
    SendPrompts(true, 1, false, 0);
    ASSERT_NE(Ctrl().GetPrompt(), nullptr);
    Click(Ctrl().GetPrompt(), IDCANCEL);
    Settle();
    EXPECT_EQ(Ctrl().GetPrompt(), nullptr);
    EXPECT_EQ(SentIds(), (std::vector<BYTE>{CScrCommTransport::kStop}));
}

TEST_F(ScrWaitPromptTest, TheStatusClosesThePromptAndANewPromptReplacesTheOldWithoutAnAnswer) {
    SendPrompts(true, 1, false, 0);
    CScrWaitPrompt* first = Ctrl().GetPrompt();
    ASSERT_NE(first, nullptr);
    SendPrompts(true, 2, false, 0);
    CScrWaitPrompt* second = Ctrl().GetPrompt();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ControlText(*second, CScrWaitPrompt::kTextId), u"Prompt 2");
    SendPrompts(false, 2, false, 0);
    EXPECT_EQ(Ctrl().GetPrompt(), nullptr);
    // Pending work is finished before the check, so an answer sent late by either prompt would
    // still be seen.
    Settle();
    EXPECT_TRUE(SentIds().empty());
}

// One status opens both kinds of prompt at once. The unit outlives the monitor here, so what it
// received can still be read after the reset.
TEST_F(ScrWaitPromptTest, APromptOpenWhenTheMonitorGoesIsClosedWithoutAnAnswer) {
    SendPrompts(true, 1, true, 0);
    ASSERT_NE(Ctrl().GetPrompt(), nullptr);
    ASSERT_NE(Ctrl().GetDataPrompt(), nullptr);
    m_mon.reset();
    Settle();
    EXPECT_TRUE(SentIds().empty());
}

struct SMaskCase {
    int width, decimals;
    double limit;
};

class ScrWaitPromptMask : public testing::TestWithParam<SMaskCase> {};

// The width counts all the digits, decimals included, and not the point. The expected limits fit
// (10^width - 1) / 10^decimals: width 5 with 2 decimals gives 99999 / 100 = 999.99. Decimals
// beyond the width count as the width, so width 3 with 7 decimals gives 999 / 1000 = 0.999, and
// width 0 gives 0.
TEST_P(ScrWaitPromptMask, TheUpperLimitIsTheVariablesMask) {
    EXPECT_DOUBLE_EQ(CScrWaitPromptDataDefault::MaskLimit(GetParam().width, GetParam().decimals),
                     GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(Widths, ScrWaitPromptMask,
                         testing::Values(SMaskCase{4, 0, 9999}, SMaskCase{5, 2, 999.99},
                                         SMaskCase{5, 1, 9999.9}, SMaskCase{2, 2, 0.99}, SMaskCase{0, 0, 0},
                                         SMaskCase{3, 7, 0.999}));

TEST_F(ScrWaitPromptTest, ADataPromptSendsTheValueTypedWithinTheVariablesLimits) {
    // The last argument picks the variable: 1 is the one with width 5 and 2 decimals, hence the
    // maximum of 999.99 and the texts 2027 and 2028 below.
    SendPrompts(false, 0, true, 1);
    CScrWaitPromptData* prompt = Ctrl().GetDataPrompt();
    ASSERT_NE(prompt, nullptr);
    auto* data = dynamic_cast<CScrWaitPromptDataDefault*>(prompt);
    ASSERT_NE(data, nullptr);
    EXPECT_DOUBLE_EQ(data->GetMaximum(), 999.99);
    EXPECT_EQ(ControlText(*prompt, CScrWaitPromptDataDefault::kNameId), CStr(2027u).Value());
    EXPECT_EQ(ControlText(*prompt, CScrWaitPromptDataDefault::kLabelId), CStr(2028u).Value());
    NPlatform::ActivateForTest(prompt);
    const std::filesystem::path picture = std::filesystem::current_path() / "runs_data_prompt.png";
    ASSERT_TRUE(prompt->SaveImage(picture.string()));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);

    TypeInto(*prompt, CScrWaitPromptDataDefault::kValueId, u"1234");
    Click(prompt, IDOK);
    EXPECT_NE(Ctrl().GetDataPrompt(), nullptr) << "above the limit: the prompt stays";
    EXPECT_TRUE(SentIds().empty());

    // The operator selects the refused number and types over it.
    auto* edit = dynamic_cast<CEdit*>(prompt->GetDlgItem(CScrWaitPromptDataDefault::kValueId));
    ASSERT_NE(edit, nullptr);
    edit->SetSel(0, -1);
    NPlatform::SimulateTyping(u"12.5");
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(ControlText(*prompt, CScrWaitPromptDataDefault::kValueId), u"12.5");
    Click(prompt, IDOK);
    Settle();
    EXPECT_EQ(Ctrl().GetDataPrompt(), nullptr);
    // An ASSERT, because the next line reads the first received message and must not run on an
    // empty list.
    ASSERT_EQ(SentIds(), (std::vector<BYTE>{CScrCommTransport::kPromptValue}));
    const Bytes body = m_unit->received[0].body;
    ASSERT_EQ(body.size(), 4u);
    // The value travels as a four-byte float. 12.5 has an exact binary form, so no rounding hides
    // a wrong conversion.
    EXPECT_FLOAT_EQ(NRecordBytes::Load<float>(body.data()), 12.5f);
}

TEST_F(ScrWaitPromptTest, CancelOnADataPromptStopsTheScript) {
    SendPrompts(false, 0, true, 0);
    CScrWaitPromptData* prompt = Ctrl().GetDataPrompt();
    ASSERT_NE(prompt, nullptr);
    // Variable 0 has width 4 and no decimals, so its limit is 9999. The cast to a reference throws
    // if the prompt is of another type, which fails the test instead of reading through a null
    // pointer.
    EXPECT_DOUBLE_EQ(dynamic_cast<CScrWaitPromptDataDefault&>(*prompt).GetMaximum(), 9999);
    Click(prompt, IDCANCEL);
    Settle();
    EXPECT_EQ(Ctrl().GetDataPrompt(), nullptr);
    EXPECT_EQ(SentIds(), (std::vector<BYTE>{CScrCommTransport::kStop}));
}

} // namespace
