#pragma once
// The small modeless prompt an action button of the wizard header opens: the operator confirms
// the action and, when it applies per sample, ticks the samples it applies to (six rows at most).
// OK performs the action through the run state and writes one entry per affected sample into the
// sample's own log and into the instrument's event log.
//
// Kinds: 0 (title 2178, opened by the run states), 1, 2 and 3 (the header's buttons B, C, A).
// Kind 2 acts only on samples in state 2; kind 1 on those in neither state 0, 2 nor 5.
//
// The header tracks the open prompt. Once the prompt's window is gone the header forgets it and
// the prompt deletes itself on the loop's next turn; the header discards a prompt the same way,
// so a prompt may be closed from inside its own action.
#include "forms/views/MMFormDialog.h"
#include "forms/wizard/WizardServices.h"

#include <memory>

class CWizardHeader;

class CAnalysisStatePromptBase : public CMMFormDialog {
public:
    static constexpr UINT kSampleListTemplate = 1261;
    static constexpr UINT kPlainTemplate = 1132;
    static constexpr int kFirstTickId = 100;
    static constexpr int kTickRows = 6;
    static constexpr int kTitleTextId = 2017;

    CAnalysisStatePromptBase(CWnd* parent, int kind, const CStr& title, CWizardHeader* header,
                             CAnalysisStateInterface* runState,
                             std::shared_ptr<IAnalysisSamplesData> samples);
    ~CAnalysisStatePromptBase() override;

    // Whether the prompt lists the samples to tick: never in single-sample mode; otherwise by the
    // run state's question for the kind (always for kinds above 3).
    static bool UsesSampleList(const IAnalysisSamplesData* samples, CAnalysisStateInterface* runState,
                               int kind);

    // OK: performs the action when something is selected; the prompt closes in every case.
    bool OnConfirm();
    // Cancel: the header forgets the prompt.
    bool OnDismiss();
    // Ends the prompt as Cancel would, without the header (which has let it go already); it is
    // deleted on the loop's next turn.
    void Discard();

    int GetKind() const { return m_kind; }
    CWizardHeader* GetHeader() const { return m_header; }

    bool CanCloseWithOK() override { return OnConfirm(); }
    bool CanCancel() override { return OnDismiss(); }
    void PostNcDestroy() override;

private:
    void AddTickRows();
    bool AnyTicked() const;
    void PerformAction();
    // The run state's own log text for the kind, else the usual one; taken before the action,
    // which may end the run.
    UINT LogTextIdOfState() const;
    void WriteLogEntries(UINT textId, const std::shared_ptr<IInstrumentEventLog>& eventLog);
    void WriteLogEntry(int slot, UINT textId, const std::shared_ptr<IInstrumentEventLog>& eventLog);
    // Once only, however the prompt ended.
    void DeleteOnNextTurn();

    CWizardHeader* m_header;
    CAnalysisStateInterface* m_runState;
    std::shared_ptr<IAnalysisSamplesData> m_samples;
    // Hidden rows are bound here.
    short m_placeholderTick = 0;
    int m_kind;
    bool m_usesList;
    bool m_deletesItself = true;
    bool m_deletionQueued = false;
};
