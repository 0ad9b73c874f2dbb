#pragma once
// The wizard behind a unit's scheduled diagnostics: the unit's schedule check hands it the copies
// of a due entry's tests and the entry's prompt settings, and it runs them one after the other.
// State 1 takes the next test (it runs, runs after the operator agreed, or is skipped), state 2
// runs it; at the end of every run the wizard starts over with the tests that are left, and when
// none is left it ends. It marks the unit busy while it is entered but, unlike the other
// service-test wizards, neither keeps a record in the unit's state file nor raises the program's
// busy count: a scheduled series is not resumed after a restart.
#include "service/run/ServiceTestWizard.h"

#include <vector>

class CSchedDiagWizard : public CServiceTestWizard {
public:
    static constexpr WORD kSchedDiagSubset = 1059;
    static constexpr WORD kStartState = 0;

    CSchedDiagWizard(const SAnalysisUnit& unit, CScrCommTransport* channel);
    ~CSchedDiagWizard() override;

    WORD GetSubsetType() const override { return kSchedDiagSubset; }
    // The reports go to the user-diagnostics folder.
    void Clear() override;
    // Attaches the header to a current run; a null header is only stored.
    void SetHeader(CWizardHeader* header) override;

    // What the schedule check hands over before it opens the window; every state 1 takes the
    // values current when it is made.
    void SetTestFiles(const std::vector<CFileSpec>& files) { m_testFiles = files; }
    void SetPromptTimeout(int minutes) { m_promptTimeout = static_cast<WORD>(minutes); }
    void SetPromptEnabled(bool enabled) { m_promptEnabled = enabled ? 1 : 0; }
    const std::vector<CFileSpec>& GetTestFiles() const { return m_testFiles; }
    WORD GetPromptTimeout() const { return m_promptTimeout; }
    bool IsPromptEnabled() const { return m_promptEnabled != 0; }
    // The scheduled wizard's own table: {from, event, to}, 0 ends the wizard.
    const std::vector<SWizzardTransition>& GetScheduleTransitions() const { return m_table; }

    // Wizard slots.
    void Enter() override;
    void Leave() override;
    CWizzardState* CreateState(int id) override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    bool QueryEnd() override { return false; }
    // Never stored; a run that has ended sends the wizard on to the next test.
    void OnStateChanged() override;
    // Made on the loop's next turn from the scheduled table. Once the end was asked for, the
    // moves asked for before it that are still waiting are dropped, so that the series does not
    // start another run on its way out.
    void OnEvent(int event) override;
    // Without a current state only buttons 2 and 3 act: the series ends.
    void OnButton0() override {}
    void OnButton1() override {}
    void OnButton2() override { EndSeries(); }
    void OnButton3() override { EndSeries(); }

private:
    void ShowOnlyStopButton();
    void EndSeries();
    void ApplyEvent(int event);
    void SetUnitBusy(bool busy);

    std::vector<SWizzardTransition> m_table;
    std::vector<CFileSpec> m_testFiles;
    CWizardHeader* m_schedHeader = nullptr;
    WORD m_promptTimeout = 0;
    WORD m_promptEnabled = 0;
    // An end asked for and not yet made.
    bool m_endAsked = false;
    // The ended run the wizard has already set off from.
    const CWizzardState* m_finishedRun = nullptr;
    std::shared_ptr<bool> m_living = std::make_shared<bool>(true);
};
