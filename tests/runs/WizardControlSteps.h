// What the operator does on an analysis window's page and on its wizard buttons, shared by the
// window tests and the running-program rigs.
#pragma once

#include "support/UiSteps.h"

#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "runs/wizard/AnalysisWizard.h"

#include <gtest/gtest.h>

namespace NWizardControlSteps {

// The wizard button, which must be on offer, clicked.
inline void ClickWizardButton(CAnalysisWizard& wizard, int button) {
    CWizzardButtonView* panel = wizard.GetButtonView();
    ASSERT_NE(panel, nullptr);
    CMMButtonField* field = panel->GetActiveButton(button);
    ASSERT_NE(field, nullptr) << "button " << button << " is not offered";
    NPlatform::SimulateClick(field);
    NUiSteps::Settle();
}

// The page's control with the identifier, which must be shown, clicked.
inline void ClickControl(CWnd* control, int id) {
    ASSERT_NE(control, nullptr) << id;
    NPlatform::SimulateClick(control);
    NUiSteps::Settle();
}

// Replaces the control's text by typing and moves the focus on to the next control, as the
// operator would.
template <class Typed> void TypeInControl(CWnd* control, int id, const Typed& typed, CWnd* next) {
    ASSERT_NE(control, nullptr) << id;
    control->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    NPlatform::SimulateKey(VK_HOME, true);
    NPlatform::SimulateTyping(typed);
    if (next)
        next->SetFocus();
    NPlatform::ProcessUiEvents();
}

} // namespace NWizardControlSteps
