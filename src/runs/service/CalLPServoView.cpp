/*
 * Shows the instruction page and the live page of the servo calibration. The running view gets its
 * reading from the manual channel and its step text from the wizard, and wizard and view hold
 * plain pointers to each other, so whichever goes first clears the other's.
 */
#include "runs/service/CalLPServoView.h"

#include "core/units/DPressureReading.h"
#include "link/RecordBytes.h"
#include "platform/window/Wnd.h"
#include "runs/service/CalLPServoWizzard.h"

CCalLPServo2View::CCalLPServo2View(CMMViewFrame* frame, const RECT& rect)
    : CServiceSetUpView(frame, kTemplate, rect) {}

CCalLPServoView::CCalLPServoView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel,
                                 CCalLPServoWizzard* wizard)
    : CMMFormView(frame, kTemplate, rect), m_wizard(wizard) {
    if (channel)
        Attach(channel);
    // A view opened in the middle of a run shows the step the unit reported last.
    if (m_wizard)
        m_wizard->SetRunningView(this);
}

CCalLPServoView::~CCalLPServoView() {
    // Detached first, so that no status part arrives at a view already being taken down.
    Detach();
    // A view that replaced this one is made before this one goes.
    if (m_wizard && m_wizard->GetRunningView() == this)
        m_wizard->SetRunningView(nullptr);
}

CStr CCalLPServoView::StepText(WORD step) {
    if (step < 1 || step > kStepCount)
        return CStr();
    // Step 1 gives text 30172 and step 4 gives 30175, so the four ids must stay consecutive.
    return CStr(static_cast<UINT>(kIdsFirstStep + step - 1));
}

void CCalLPServoView::OnManualStatusPart3(const BYTE* part) {
    if (!part)
        return;
    // The part holds 4-byte floats, so signal 5 starts at byte 20.
    const DPressureReading reading(NRecordBytes::Load<float>(part + 4 * kReadingSignal));
    SetControlText(kReading, reading.FormatWithUnit());
}

void CCalLPServoView::ShowStep(WORD step) {
    SetControlText(kStepText, StepText(step));
}

void CCalLPServoView::SetControlText(int controlId, const CStr& text) {
    if (CWnd* control = GetSafeHwnd() ? GetDlgItem(controlId) : nullptr)
        control->SetWindowText(text.Value());
}

CStr CCalLPServoView::GetControlText(int controlId) const {
    CWnd* control = GetSafeHwnd() ? GetDlgItem(controlId) : nullptr;
    return control ? CStr(control->GetWindowText()) : CStr();
}
