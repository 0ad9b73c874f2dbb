#pragma once
// The step header of an analysis or service-test run: besides the page combo it carries three
// action buttons, one report button per sample slot and the run controller's button. An action
// button opens a modeless prompt in which the operator confirms the action (and ticks the samples
// it applies to); at most one prompt is open per header.
//
// In icon mode the buttons are icon-sized and made in the order B, C, A.
#include "forms/wizard/WizardHeaderViewBase.h"
#include "forms/wizard/WizardServices.h"

#include <functional>
#include <memory>
#include <vector>

class CAnalysisStatePromptBase;
class CMMButtonField;

class CWizardHeader : public CWizardHeaderViewBase {
public:
    enum EControlId : int {
        ACTION_A_ID = 500,
        ACTION_B_ID = 501,
        ACTION_C_ID = 502,
        ACTION_PLACEHOLDER_ID = 503,
        FIRST_SAMPLE_BUTTON_ID = 520,
        SAMPLE_PLACEHOLDER_ID = 550,
        CONTROLLER_BUTTON_ID = 551,
    };
    // What a sample button does with its sample: open the file and report it on the screen. The
    // report subsystem installs it at start-up; none does nothing.
    using ScreenReportHandler = std::function<void(const CFileSpec& sample)>;
    // Answers the handler it replaces.
    static ScreenReportHandler SetScreenReportHandler(ScreenReportHandler handler);

    CWizardHeader(CWizardFrameBase* frame, std::shared_ptr<IInstrumentUnit> unit,
                  std::shared_ptr<IInstrumentEventLog> eventLog);
    // Closes the open prompt.
    ~CWizardHeader() override;

    // The run state is not owned; it detaches with ClearRunState before it goes.
    void SetRunState(CAnalysisStateInterface* runState, const std::shared_ptr<IAnalysisSamplesData>& samples);
    void SetSamplesData(std::shared_ptr<IAnalysisSamplesData> samples);
    void ClearSamplesData() { SetSamplesData(nullptr); }
    void ClearRunState();
    void CloseActionPrompt();
    void EnableActionA(bool enable);
    void EnableActionB(bool enable);
    void EnableActionC(bool enable);
    // Not owned; null for none.
    void SetController(IRunController* controller);
    const std::shared_ptr<IInstrumentEventLog>& GetEventLog() const { return m_eventLog; }
    // Nothing (0) without a run state; else the open prompt is replaced by a new one whose title
    // is the string formatted with the unit's name (1).
    int OpenPrompt(int kind, UINT titleStringId);

    CMMButtonField* AddButton(const CStr& caption, int controlId, INT (CWizardHeader::*onClick)(zEvent*),
                              UINT iconId, double widthFactor);
    void CreateActionButtons();
    void CreateSampleButtons(IAnalysisSamplesData& samples);

    bool GetIconMode() const { return m_iconMode != 0; }
    void SetIconMode(bool iconMode) { m_iconMode = iconMode ? 1 : 0; }
    void SetControllerButtonFlag(bool make) { m_makeControllerButton = make ? 1 : 0; }
    CAnalysisStateInterface* GetRunState() const { return m_runState; }
    const std::shared_ptr<IAnalysisSamplesData>& GetSamplesData() const { return m_samples; }
    CAnalysisStatePromptBase* GetPrompt() const { return m_prompt; }
    // A, B, C for 0, 1, 2; null before they are made.
    CMMButtonField* GetActionButton(int index) const;
    // Null for a slot without a button.
    CMMButtonField* GetSampleButton(int slot) const;
    CMMButtonField* GetControllerButton() const { return m_controllerButton; }

    // The prompt tells the header when it goes.
    void ForgetPrompt(const CAnalysisStatePromptBase* prompt);

    INT OnActionA(zEvent* event);
    INT OnActionB(zEvent* event);
    INT OnActionC(zEvent* event);
    INT OnSampleButton(zEvent* event);
    INT OnControllerButton(zEvent* event);

private:
    // The header stops tracking the prompt; the prompt is cancelled and deletes itself on the
    // loop's next turn, so this is safe from inside the prompt's own call-backs.
    void DiscardPrompt();
    CSize ButtonSize(const CStr& caption, UINT iconId, double widthFactor) const;
    CStr SampleCaption(int slot, int slotCount) const;

    CAnalysisStateInterface* m_runState = nullptr;
    std::shared_ptr<IAnalysisSamplesData> m_samples;
    IRunController* m_controller = nullptr;
    BYTE m_iconMode = 1;
    std::shared_ptr<IInstrumentUnit> m_unit;
    CAnalysisStatePromptBase* m_prompt = nullptr;
    CMMButtonField* m_actionA = nullptr;
    CMMButtonField* m_actionB = nullptr;
    CMMButtonField* m_actionC = nullptr;
    CMMButtonField* m_controllerButton = nullptr;
    std::vector<CMMButtonField*> m_sampleButtons;
    CMMButtonField* m_actionPlaceholder = nullptr;
    CMMButtonField* m_samplePlaceholder = nullptr;
    std::shared_ptr<IInstrumentEventLog> m_eventLog;
    BYTE m_makeControllerButton = 1;
};
