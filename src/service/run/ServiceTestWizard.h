#pragma once
// The wizard behind one service-test window of a unit: choose the test (state 1), run it on the
// unit (state 2), then run it again, choose another or finish. It keeps its choice, its report
// destination and a run still going as one record in the unit's state file, written whenever its
// state changes, so that a test the unit still runs when the program ends is followed again at the
// next start. The record is read and written by opening the state file for that one access: the
// unit's log monitors, log window, diagnostics and analysis wizards keep their records there too.
//
// A transition that a state asks for is made on the loop's next turn, after the asking call has
// returned: no state goes on running once it has been replaced.
#include "core/data/ReportDest.h"
#include "runs/types/AnalysisUnit.h"
#include "runs/wizard/UnitRecordWizard.h"

#include <functional>
#include <memory>

class CMMFrameInterface;
class CScrAnlScript;
class CServiceTestAnalysisState;
class CServiceTestSamplesData;
class CServiceTestSelectSamplesState;

class CServiceTestWizard : public CUnitRecordWizard {
public:
    enum EKind : int { KIND_SERVICE = 0, KIND_DEGAS = 1, KIND_USER_DIAG = 2, KIND_SCHEDULED = 3 };

    static constexpr BYTE kRecordVersion = 3;
    static constexpr WORD kServiceSubset = 1055;
    static constexpr WORD kDegasSubset = 1049;
    static constexpr WORD kUserDiagSubset = 1058;

    // Events of the transition table.
    static constexpr int kEventRepeat = 0;
    static constexpr int kEventGoOn = 1;
    static constexpr int kEventBack = 2;
    static constexpr int kEventEnd = 3;

    // Captions of the buttons.
    static constexpr UINT kIdsRepeat = 2191;
    static constexpr UINT kIdsNext = 2030;
    static constexpr UINT kIdsCancel = 2028;
    static constexpr UINT kIdsStop = 2027;
    static constexpr UINT kIdsAnother = 2026;
    // A stored run dropped at start-up.
    static constexpr UINT kIdsRunDropped = 7630;
    // The folder of the user-diagnostic tests, which their reports go to.
    static constexpr int kUserDiagFolderEntry = 4;
    // Every unit of this system runs scripts of variant 0.
    static constexpr int kUnitScriptVariant = 0;

    // What a window may put in place of the states' own pages (the selection page, the page of a
    // running test), and where the script and title of the run go for the window's status pane (null
    // script and empty title clear them).
    struct SViewHooks {
        std::function<CMMFrameInterface*(CServiceTestSelectSamplesState& state, CWizzardView* wizardView)>
            createSelectView;
        std::function<CMMFrameInterface*(CServiceTestAnalysisState& state, CWizzardView* wizardView)>
            createRunView;
        std::function<void(const CStr& title, const CScrAnlScript* script)> setStatusScript;
    };

    // The test runs on `channel` (the unit's low- or high-pressure script channel). With start set
    // the wizard restores its record at once; a derived wizard passes false and calls Initialise
    // itself once its own table is in place.
    CServiceTestWizard(int kind, const SAnalysisUnit& unit, CScrCommTransport* channel, bool start = true);
    // The run goes on without the program: its record keeps saying so.
    ~CServiceTestWizard() override;

    // Restores the record: a stored run whose script the unit still runs becomes current again
    // without a new download, with the program busy and the unit marked busy.
    void Initialise();

    int GetKind() const { return m_kind; }
    virtual WORD GetSubsetType() const { return kServiceSubset; }
    // Stored only, and handed to a run state that is current; null detaches it.
    void SetHeader(CWizardHeader* header) override;

    const std::shared_ptr<CServiceTestSamplesData>& GetSamplesData() const { return m_samples; }
    CReportDest& GetReportDest() { return m_reportDest; }
    WORD GetNameCounter() const { return m_nameCounter; }
    void SetNameCounter(WORD counter) { m_nameCounter = counter; }
    const SAnalysisUnit& GetUnit() const override { return m_unit; }
    CScrCommTransport* GetChannel() const { return m_channel; }

    void SetViewHooks(SViewHooks hooks) { m_viewHooks = std::move(hooks); }
    const SViewHooks& GetViewHooks() const { return m_viewHooks; }

    // Empties the choice and the destination and sets the name counter to 0.
    virtual void Clear();
    void UpdateButtons(int id) override;

    // Wizard slots.
    void OnButton1() override;
    void OnButton3() override;
    bool QueryEnd() override;
    // Made on the loop's next turn.
    void OnEvent(int event) override;
    CWizzardState* CreateState(int id) override;

    // The record as the state file holds it (version byte first).
    std::size_t GetRecordSize() const;
    // The program ends while this wizard runs a test on a simulated unit, which ends with the
    // program: the run ends as interrupted and the record no longer holds a run.
    void EndRunWithTheProgram();

protected:
    // The destination's folder becomes the user-diagnostics folder.
    void PointDestinationAtUserFolder();
    // Marks the unit busy, or takes back this wizard's own marking.
    void SetBusy(bool busy) override;
    bool IsPageState(int id) const override { return id == kSelectState || id == kRunState; }
    // The choice goes with the wizard.
    void ClearOnLeave() override;

private:
    class CRecord;
    friend class CRecord;

    // A stored run the unit no longer runs, whose test it left running: told in the unit's event
    // log, the test's log and a notice, and the test ended (with records missing) so that it can
    // be chosen again. A test that ended (or was chosen again) meanwhile is left as it is, unsaid.
    void NoteDroppedRun();
    // The state id the record holds: a run only while it is going.
    WORD RecordedId() const;

    int m_kind;
    SAnalysisUnit m_unit;
    CScrCommTransport* m_channel;
    CReportDest m_reportDest;
    std::shared_ptr<CServiceTestSamplesData> m_samples;
    WORD m_nameCounter = 0;
    // The unit was marked busy by this wizard and not yet cleared.
    BYTE m_markedBusy = 0;
    SViewHooks m_viewHooks;
    // Transitions still posted are dropped once the wizard is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
