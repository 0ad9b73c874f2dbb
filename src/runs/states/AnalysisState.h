#pragma once
// The run state of an LP or HP analysis wizard. On entry it reopens the station's samples for the
// run, marks them as being analysed and lets its monitor build, download and follow the script.
// Every recorded block the monitor fetches becomes points and data-set starts of each sample, and
// every sample file is saved at once, so a crash of the program loses nothing already fetched.
// At the end every sample gets its final status, is saved and logged; then come the reports, made
// from the sample files as saved (a window's unsaved edit is not in them), and the wizard hears
// the end event.
#include "core/text/Str.h"
#include "forms/wizard/WizardServices.h"
#include "link/CommManual.h"
#include "link/ScrCommTransport.h"
#include "link/ScrRecBlockSet.h"
#include "platform/runtime/FileIdentity.h"
#include "reportsys/output/ReportDest.h"
#include "runs/states/AnalysisRunHooks.h"
#include "runs/states/SamplesRunState.h"
#include "runs/types/AnalysisUnit.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CDateTime;
class CHgPoroSamplesData;
class CSampleBase;
class CT2Sample;
class CWizardHeader;

// The options of a high-pressure run.
struct SHPRunOptions {
    bool xdcrOffset = true;
    // 0 two samples; 1 the sample on port 1 with its blank run on port 0; 2 the other way round.
    int runMode = 0;
    double atmosphericPressure = 14.7;
    // The state of the wizard's second high-pressure pass.
    bool secondPass = false;
};

class CAnalysisState : public CSamplesRunState, public CScrStateNotify {
public:
    static constexpr UINT kMaxSlots = 4;
    // Values per point of array 0 (pressure and reading per port) and of array 1.
    static constexpr UINT kLPPointValues = 8;
    static constexpr UINT kHPPointValues = 4;
    static constexpr UINT kMarkerValues = 1;
    // The step of the LP script at which the penetrometers are filled with mercury.
    static constexpr WORD kMercuryFillStep = 4;

    // hp empty: a low-pressure state.
    CAnalysisState(CWizzardStateMgr* wizard, CWizardHeader* header, const CReportDest& reportDest1,
                   const CReportDest& reportDest2, std::shared_ptr<CHgPoroSamplesData> samples,
                   const SAnalysisUnit& unit, const TAnalysisRunMonitorFactory& monitorFactory,
                   std::optional<SHPRunOptions> hp);
    ~CAnalysisState() override;

    bool IsHighPressure() const { return m_isHP != 0; }
    bool IsSecondPass() const { return m_secondPass != 0; }
    IAnalysisRunMonitor* GetMonitor() const { return m_monitor.get(); }

    // CWizzardState
    void Enter() override;
    void Leave() override;
    void OnButton2() override;
    // The live graph of the samples above the status panel.
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    int GetUnitNumber() const override;
    int GetSaveSize() override;
    void Load(std::istream& is) override;
    void Save(std::ostream& os) override;
    // After a restart: true when the unit still runs the script, the samples reopen and the
    // monitor follows again. A simulated unit that runs nothing started anew with the program:
    // the run ended with the program before, and it is ended as interrupted now.
    bool QueryEnd() override;
    // The run ends with the program (the simulated unit goes with it): each sample keeps every
    // point it collected, gets the status its data supports, as after a stop, and is saved; its
    // log and the unit's event log say that the program's end interrupted the run.
    void EndInterrupted();

    // IAnalysisRunHooks
    HG_ANALYSIS_RUN_HOOKS_OVERRIDES;

    // CAnalysisStateInterface
    BYTE GetDefaultTick(int kind, int slot) override;

    // CScrStateNotify (low pressure only)
    void OnHeld(bool held) override { SetHeld(held); }
    void OnStep(WORD current, WORD highest) override;

    BYTE GetFirstMarker(UINT slot) const { return slot < kMaxSlots ? m_firstMarker[slot] : 0; }
    WORD GetStartCount(UINT slot) const { return slot < kMaxSlots ? m_startCount[slot] : 0; }

    // The status panel kind of the side: a whole-window port list.
    static constexpr int kLPPanelKind = 5;
    static constexpr int kHPPanelKind = 6;

protected:
    // With a header in a frame, the run's status panel is made there (once).
    void AttachHeader() override;

private:
    std::shared_ptr<CT2Sample> SampleAt(UINT slot) const;
    UINT SlotCount() const;
    // Whether the block is one this state can take: known array, its values per point, its point
    // count against the first new point, every value finite and every set start in range.
    bool IsBlockSound(const NScrRecBlock::SHeader& header, const BYTE* block, UINT first) const;
    void AddPoints(const NScrRecBlock::SHeader& header, const BYTE* block, UINT first);
    void AddMarkers(const NScrRecBlock::SHeader& header, const BYTE* block, UINT first);
    void LogToSamples(const CStr& text);
    void AddEventLogEntry(UINT stringId, const CSampleBase& sample, UINT slot);
    void AddEventLogEntry(UINT stringId, const CStr& fileName, UINT slot);
    // The slot's sample was in the run when it went on or was held.
    bool WasRunning(UINT slot) const;
    // The file the slot's sample was run in, renamed since in its folder; the null spec when the
    // sample's path still names it or it cannot be found there.
    CFileSpec FindRenamedFile(UINT slot) const;
    // At the run's end: a sample file renamed during the run, which the run's saves no longer
    // reach, keeps the status of a run going; the operator is told which file and why.
    void TellRenamedFile(const CSampleBase& sample, UINT slot);
    // Saves the sample in place. A save that fails is told (event log and a message) once until one
    // succeeds again; the data stays in the sample and goes to the file with the next save.
    bool SaveSample(CSampleBase& sample, UINT slot);
    // The view's line of the samples whose data are held unsaved follows the last save.
    void UpdateUnsavedNotice();
    // The sample's reports of the run's end; false when the state went while one was made.
    bool ReportRunEnd(const std::shared_ptr<CT2Sample>& sample, UINT slot);
    bool IsGeneratedFirstPass() const;
    // The status a sample's data supports at the run's end: HP 32; LP 16 with points, else 8.
    void SetEndStatus(CT2Sample& sample) const;
    // The points of the slot's sample that its status does not count go before the run adds its
    // own: a run never continues points that the file's status says are not there.
    void DropUncountedPoints(UINT slot) const;
    // The run's port and end time in the sample's collected data.
    void NoteRunEnd(CT2Sample& sample, UINT slot, const CDateTime& now) const;
    // Into the sample's log, the times of a high-pressure run the new one's times replace.
    void KeepEarlierHighPressureRun(CT2Sample& sample, const CDateTime& now) const;
    // A simulated unit is told which of its low-pressure ports each sample came from.
    void TellSampleOrigins() const;
    void ApplyBlankRun();
    // Whether the run's end sends the sample's summary report to the second destination.
    bool WantsSummaryReport(const CT2Sample& sample) const;
    void PostEndEvent(int event);
    // One more analysis started (started) or completed on the side, in the unit's diagnostics.
    void CountAnalysis(bool started);
    CScrCommTransport* Channel() const override;

    std::shared_ptr<CHgPoroSamplesData> m_hgSamples;
    std::unique_ptr<IAnalysisRunMonitor> m_monitor;
    BYTE m_isHP;
    BYTE m_xdcrOffset = 0;
    int m_hpRunMode = 0;
    double m_atmosphericPressure = 0;
    BYTE m_secondPass = 0;
    CReportDest m_reportDest1;
    CReportDest m_reportDest2;
    std::array<BYTE, kMaxSlots> m_firstMarker{};
    std::array<WORD, kMaxSlots> m_startCount{};
    // The last save of the slot's sample failed and was told: 1 a file error, 2 the file replaced.
    std::array<BYTE, kMaxSlots> m_saveFailed{};
    // The file each slot's sample was run in, as the run took it.
    std::array<NPlatform::SFileIdentity, kMaxSlots> m_runFiles{};
    // Expires with the state: code that showed a box looks at it before it goes on.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The sample logs the side's log monitor writes into while the run goes.
    std::vector<std::shared_ptr<class IScrSampleLog>> m_logSinks;
};
