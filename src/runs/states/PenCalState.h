#pragma once
// The run state of a penetrometer calibration: its monitor downloads the calibration script
// (evacuate, fill, one point at the atmospheric pressure) and follows it on the unit. The unit's
// port display shows each port's penetrometer while it runs; at the mercury fill the calibration
// takes the mercury temperature of the unit's manual status; the end is entered in the unit's
// event log and takes the wizard to its results page. The calibration reads no recorded arrays.
#include "core/text/Str.h"
#include "forms/wizard/WizardServices.h"
#include "forms/wizard/WizzardState.h"
#include "link/CommManual.h"
#include "link/ScrCommTransport.h"
#include "runs/states/AnalysisRunHooks.h"
#include "runs/states/UnitRunState.h"
#include "runs/types/AnalysisUnit.h"
#include "runs/views/PenCalStateView.h"

#include <memory>

class CAnalysisSamplesData;
class CPenCalWizardData;
class CSamplesPromptSource;
class CWizardHeader;

class CPenCalState : public CWizzardState,
                     public CUnitRunState,
                     public CScrStateNotify,
                     public IPenCalViewState {
public:
    static constexpr WORD kSavedVersion = 1;
    static constexpr int kSavedSize = IAnalysisRunMonitor::kSavedSize + 2;
    // The step of the script at which the penetrometers are filled with mercury.
    static constexpr WORD kMercuryFillStep = 4;
    static constexpr UINT kIdsCalibrationDone = 30061;

    CPenCalState(CWizzardStateMgr* wizard, CWizardHeader* header, std::shared_ptr<CPenCalWizardData> data,
                 std::shared_ptr<CAnalysisSamplesData> samples, const SAnalysisUnit& unit,
                 const TAnalysisRunMonitorFactory& monitorFactory);
    ~CPenCalState() override;

    IAnalysisRunMonitor* GetMonitor() const { return m_monitor.get(); }
    // Stores the header (null for none) and hands it the state's commands.
    void SetHeader(CWizardHeader* header);
    bool IsHeld() const { return m_held != 0; }

    // CWizzardState
    void Enter() override;
    void Leave() override;
    void OnButton2() override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    int GetSaveSize() override { return kSavedSize; }
    void Load(std::istream& is) override;
    void Save(std::ostream& os) override;
    // After a restart: true when the unit still runs the calibration and the monitor follows again.
    bool QueryEnd() override;

    // IAnalysisRunHooks. The calibration keeps no points, samples or logs: blocks are accepted and
    // ignored, and only the run's end and hold do anything.
    HG_ANALYSIS_RUN_HOOKS_OVERRIDES;
    void SetPortState(UINT /*slot*/, WORD /*word*/) override { UpdateButtons(); }

    // CAnalysisStateInterface
    BYTE GetDefaultTick(int kind, int slot) override;
    // Kind 0 (stop): running or held; 1 and 3: running; 2 (resume): running and held.
    bool IsPortInState(int kind) const;

    // CScrStateNotify
    void OnHeld(bool held) override { SetHeld(held); }
    void OnStep(WORD current, WORD highest) override;

    // IPenCalViewState
    int GetModelCode() const override { return m_unit.ModelCode(); }
    void SetView(CPenCalStateView* view) override { m_view = view; }
    CPenCalStateView* GetView() const { return m_view; }

    // The header's action buttons: A while running and not held, B while not held, C while held.
    void UpdateButtons();

private:
    CScrCommTransport* Channel() const override { return m_unit.lpScript; }
    std::int8_t RunState() const;
    void SetPortTexts(bool shown);

    std::shared_ptr<CPenCalWizardData> m_data;
    std::shared_ptr<CAnalysisSamplesData> m_samples;
    std::shared_ptr<CSamplesPromptSource> m_promptSource;
    std::unique_ptr<IAnalysisRunMonitor> m_monitor;
    CWizardHeader* m_header = nullptr;
    CPenCalStateView* m_view = nullptr;
    BYTE m_held = 0;
};
