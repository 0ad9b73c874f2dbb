#pragma once
// The two pages of the low-pressure servo calibration: the instruction page of the set-up state
// (fixed texts, Enter presses Start) and the running view, which shows the 50-psia transducer's
// live reading (100) and the text of the script's present step (101).
#include "forms/views/MMFormView.h"
#include "link/CommManual.h"
#include "runs/service/ServiceSetUpView.h"

class CCalLPServoWizzard;

class CCalLPServo2View : public CServiceSetUpView {
public:
    static constexpr UINT kTemplate = 30033;

    CCalLPServo2View(CMMViewFrame* frame, const RECT& rect);
};

class CCalLPServoView : public CMMFormView, public CManualSnk {
public:
    static constexpr UINT kTemplate = 30034;
    static constexpr int kReading = 100;
    static constexpr int kStepText = 101;
    // Steps 1 to 4 of the script.
    static constexpr UINT kIdsFirstStep = 30172;
    static constexpr WORD kStepCount = 4;
    // Signal 5 of the calibration-signal block: the 50-psia transducer.
    static constexpr UINT kReadingSignal = 5;

    // Hears the channel's present status and the wizard's last step at once.
    CCalLPServoView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel, CCalLPServoWizzard* wizard);
    ~CCalLPServoView() override;

    // The text of a step; empty for steps the script does not have.
    static CStr StepText(WORD step);

    void OnManualStatusPart3(const BYTE* part) override;
    void ShowStep(WORD step);
    // The wizard goes before its view.
    void ForgetWizard() { m_wizard = nullptr; }
    CStr GetControlText(int controlId) const;

private:
    void SetControlText(int controlId, const CStr& text);

    CCalLPServoWizzard* m_wizard;
};
