#pragma once
// The controller of one analysis window of a unit: it owns the wizard of its kind for the life of
// the unit, serves the window's command in the unit's block (greyed while the pressure side the
// wizard needs is busy with another wizard), and opens the window, a CAnalysisFrame that shows the
// wizard beside the unit's event log, manual-control schematic and status. A wizard restored in
// the middle of a run reopens its window at once; every other analysis window starts closed.
#include "instrument/manual/ManualControlObserver.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "runs/samples/UnsavedRunSamples.h"
#include "runs/wizard/AnalysisWizard.h"

#include <memory>

class CAnalysisFrame;
class CAnalysisWizardBase;
class CInstLog;
class CInstrumentSystemBase;
class CWizardHeader;

class CAnalysisController : public CInstrumentControllerBase,
                            public CManualControlObserver,
                            public IHeldRunData {
public:
    static constexpr UINT kIdsMissingCalibration = 30371;

    // Registers at once: a wizard restored in its run opens its window now.
    CAnalysisController(std::unique_ptr<CAnalysisWizardBase> wizard, CInstrumentSystemBase& system,
                        std::shared_ptr<CInstLog> eventLog);
    // The window goes first, then the wizard: the run goes on in the unit and is followed again at
    // the next start.
    ~CAnalysisController() override;

    // CInstrumentControllerBase
    CInstrumentSystemFrame* CreateFrame() override;
    // Enabled while the wizard is active (its own window) or while its pressure side is free.
    void OnUpdate(UINT commandId) override;
    // Opened by the operator (not restored): message 30371 for a unit that is not a demonstration
    // unit and lacks one of its two calibration dates.
    void OnWindowCreated(bool restored) override;
    int GetPreferredWidth() const override;
    int GetPreferredHeight() const override;
    // While the wizard runs: the window with each port's sample (or penetrometer) file.
    CStr DescribeRun() const override;

    // IHeldRunData: the analysis's samples whose run data are held unsaved (none for the
    // penetrometer calibration).
    bool IsRunGoing() const override;
    CUnsavedRunSamples::EAnswer AskAboutHeldData() override;
    std::shared_ptr<CAnalysisSamplesData> GetHeldSamples() const override;
    void AskAsTheProgramEnds() override;

    // CManualControlObserver
    void OnSelectionChanged(int index) override { SetActiveWidget(index); }
    // A negative index keeps the one stored.
    void SetActiveWidget(int index);
    int GetActiveWidget() const { return m_activeWidget; }

    // A new wizard header for the frame, handed to the wizard (any former one is taken back first).
    CWizardHeader* CreateHeader(CAnalysisFrame* frame);

    CAnalysisWizardBase& GetWizard() const { return *m_wizard; }
    CInstrumentSystemBase& GetSystem() const { return m_system; }
    const std::shared_ptr<CInstLog>& GetEventLog() const { return m_eventLog; }
    CAnalysisFrame* GetAnalysisFrame() const;
    bool IsFourPort() const;

private:
    // The wizard when it is an analysis's; null for the penetrometer calibration.
    CAnalysisWizard* AnalysisWizard() const { return dynamic_cast<CAnalysisWizard*>(m_wizard.get()); }

    std::unique_ptr<CAnalysisWizardBase> m_wizard;
    CInstrumentSystemBase& m_system;
    std::shared_ptr<CInstLog> m_eventLog;
    int m_activeWidget = 0;
};

// The controller of the wizard kind (0-3 the analyses, 4 the penetrometer calibration), null for
// any other kind. The selection state of the analyses comes from the factory; none gives the
// wizard's own.
std::unique_ptr<CAnalysisController>
CreateAnalysisController(int kind, CInstrumentSystemBase& system, std::shared_ptr<CInstLog> eventLog,
                         CAnalysisWizard::TSelectStateFactory selectStateFactory = {});
