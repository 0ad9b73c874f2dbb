#pragma once
// What the operator does in the run tests' windows: answers to the program's questions, given in
// order, typing over a control's text and a click on a wizard's button; and how many levels of
// the run-once entry the program holds.
#include "tests/core/CatalogueTestSupport.h"

#include "app/RunOnceEntry.h"
#include "core/runtime/UserMessage.h"
#include "core/text/Str.h"
#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardHandler.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace NRunsTest {

// The message service with the operator's answers: each question of the answered kinds takes the
// next one (0, Yes or OK, when none is left); every message is kept.
class CScriptedAnswers : public NCatalogueTest::CMessageRecorder {
public:
    explicit CScriptedAnswers(std::initializer_list<int> answeredKinds) : m_answeredKinds(answeredKinds) {}

    std::deque<int> answers;

protected:
    int Answer(int kind) override {
        const bool answered =
            std::find(m_answeredKinds.begin(), m_answeredKinds.end(), kind) != m_answeredKinds.end();
        if (!answered || answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

private:
    std::vector<int> m_answeredKinds;
};

// Replaces the control's text by typing over it, as the operator would, and moves the focus on to
// next (when there is one), so that the field commits.
inline void TypeOver(CWnd& control, const CStr& text, CWnd* next) {
    control.SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    NPlatform::SimulateKey(VK_HOME, true);
    NPlatform::SimulateTyping(text.Value());
    if (next)
        next->SetFocus();
    NPlatform::ProcessUiEvents();
}

// Clicks the wizard's button as the operator would; a failure when its panel does not offer it.
inline void ClickWizardButton(CWizzardHandler& wizard, int button) {
    CWizzardButtonView* panel = wizard.GetButtonView();
    ASSERT_NE(panel, nullptr);
    CMMButtonField* field = panel->GetActiveButton(button);
    ASSERT_NE(field, nullptr) << "button " << button << " is not offered";
    NPlatform::SimulateClick(field);
}

// The levels of the run-once entry held now (counted by releasing them and taking them again).
inline int RunOnceLevels() {
    int levels = 0;
    while (IsRunOnceActive() && levels < 100) {
        ReleaseRunOnceEntry();
        ++levels;
    }
    for (int i = 0; i < levels; ++i)
        AcquireRunOnceEntry();
    return levels;
}

} // namespace NRunsTest
