#pragma once
// State 1 of the scheduled-diagnostics wizard: it takes the next test of the series into the run's
// slot and decides. A test that asks for the operator's confirmation runs only when the operator
// agrees in the run-or-skip prompt; the prompt closes as a skip by itself when nobody answers
// within the entry's time-out, and with prompting off such a test is skipped without asking. A
// test whose copy cannot be opened, or opens damaged, is skipped with a message and an entry in
// the unit's event log. Every skip goes on with the next test; a fresh state is made for each.
#include "core/runtime/TimeOneShot.h"
#include "forms/wizard/WizzardState.h"
#include "runs/types/AnalysisUnit.h"

#include <memory>
#include <vector>

class CFileSpec;
class CSchedDiagWizard;
class CSchedSkipOrRunDlg;
class CServiceTestSamplesData;

class CSchedDiagState : public CWizzardState, public CTimeOneShotEvH {
public:
    static constexpr UINT kIdsPrompt = 2811;
    // The event log's entry for a test skipped at its prompt: its file name.
    static constexpr UINT kIdsSkipped = 7662;
    static constexpr int kConfirmOpenMode = 3;
    static constexpr int kSlotOpenMode = 4;
    static constexpr DWORD kMinuteMs = 60'000;

    // files: the wizard's list, of which this state takes (and removes) the first.
    CSchedDiagState(CSchedDiagWizard& wizard, const SAnalysisUnit& unit,
                    std::shared_ptr<CServiceTestSamplesData> samples, std::vector<CFileSpec>* files,
                    bool promptEnabled, int promptTimeout);
    ~CSchedDiagState() override;

    void Enter() override;
    // Abandons the rest of the series.
    void OnButton2() override;
    // The operator did not answer in time: the open prompt ends as a skip.
    void OnTimeOut() override;

    void StopPromptTimer() { m_promptTimer.Stop(); }
    const CTimeOneShot& GetPromptTimer() const { return m_promptTimer; }
    CSchedSkipOrRunDlg* GetPrompt() const { return m_prompt; }

    // Whether the test file asks for the operator's confirmation before it runs; false for a file
    // that cannot be opened.
    static bool NeedsConfirmation(const CFileSpec& test, int variant);

private:
    void PostEvent(int event);
    // The test could not be taken into the slot: the unit's event log says why.
    void LogUnopenedTest(const CFileSpec& test);
    void SkipTest(const CFileSpec& test);
    // True when the operator chose to run the test.
    bool AskOperator(const CFileSpec& test);

    CSchedDiagWizard& m_wizard;
    SAnalysisUnit m_unit;
    CTimeOneShot m_promptTimer;
    CSchedSkipOrRunDlg* m_prompt = nullptr;
    // Expires with the state: what waited on the operator's prompt sees whether it still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<CServiceTestSamplesData> m_samples;
    std::vector<CFileSpec>* m_files;
    BYTE m_promptEnabled;
    int m_promptTimeout;
};
