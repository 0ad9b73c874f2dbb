#pragma once
// The controller of one service-test window of a unit: it owns the wizard of its kind for the life
// of the unit (0 service test, 1 degas test, 2 user diagnostics; a kind above 3 runs as a service
// test that carries its kind), serves the window's command in the unit's block and opens the
// window, a CScrWindowFrame with the wizard, the unit's event log and the manual-control
// schematic. The command is offered while the unit is free or this controller's own wizard holds
// it; the service and degas tests need service mode besides, user diagnostics an installed
// template, which is looked for once, when the controller is made.
#include "core/storage/FileSpec.h"
#include "instrument/diag/ScheduleDiagnostics.h"
#include "instrument/manual/ManualControlObserver.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "runs/samples/UnsavedRunSamples.h"
#include "runs/types/AnalysisUnit.h"

#include <memory>

class CInstLog;
class CManualControlViewBase;
class CMMViewFrame;
class CScrCommTransport;
class CSchedDiagWizard;
class CScrWindowFrame;
class CServiceTestAnalysisState;
class CServiceTestWizard;
class CWizardHeader;

class CServiceTestController : public CInstrumentControllerBase,
                               public CManualControlObserver,
                               public ISchedDiagRunner,
                               public IHeldRunData {
public:
    // The window's client size, and its smallest tracking size.
    static constexpr int kFrameWidth = 800;
    static constexpr int kFrameHeight = 565;
    // The item the scheduled diagnostics keep up to date in the unit's block.
    static constexpr UINT kScheduledItemOffset = 20;

    // The schematic of page 2: made over the unit for the frame, on the page's rectangle.
    using TSchematicFactory = CManualControlViewBase* (*)(const SAnalysisUnit& unit, CMMViewFrame* frame,
                                                          const RECT& rect);

    // The window of the kind, unless `desc` names another; the descriptor must outlive the
    // controller. The wizard runs its tests on `channel`. Registers at once: a wizard restored in
    // its run brings its window back.
    CServiceTestController(const SAnalysisUnit& unit, TSchematicFactory schematic, int kind,
                           const SUnitWindowDesc* desc, CScrCommTransport* channel,
                           std::shared_ptr<CInstLog> eventLog);
    // The window goes first, while the wizard still stands, then the wizard: a run goes on in the
    // unit and is followed again at the next start.
    ~CServiceTestController() override;

    // The window of a kind when the unit names none.
    static const SUnitWindowDesc& DefaultDesc(int kind);

    // CInstrumentControllerBase
    // Made on first use; an idle wizard is entered.
    CInstrumentSystemFrame* CreateFrame() override;
    void OnUpdate(UINT commandId) override { UpdateMenuItem(commandId); }
    int GetPreferredWidth() const override { return kFrameWidth; }
    int GetPreferredHeight() const override { return kFrameHeight; }
    // While the wizard runs: the window with each port's test file.
    CStr DescribeRun() const override;

    // IHeldRunData: the records of the wizard's test that its file did not take.
    bool IsRunGoing() const override;
    CUnsavedRunSamples::EAnswer AskAboutHeldData() override;
    std::shared_ptr<CAnalysisSamplesData> GetHeldSamples() const override;
    void AskAsTheProgramEnds() override;

    // Whether the command is offered now, and the menu item set so.
    bool IsCommandEnabled() const;
    void UpdateMenuItem(UINT commandId);
    // The item this controller keeps: its own command, or the scheduled item for kind 3.
    UINT MenuItemId(UINT commandId) const;

    // A new run header for the frame, handed to the wizard (any former one taken back first).
    CWizardHeader* CreateHeader(CScrWindowFrame* frame);

    // CManualControlObserver
    void OnSelectionChanged(int index) override { SetActiveWidget(index); }
    // A negative index keeps the one stored.
    void SetActiveWidget(int index);
    int GetActiveWidget() const { return m_activeWidget; }
    // The schematic of page 2 over the frame, or null.
    CManualControlViewBase* CreateSchematic(CMMViewFrame* frame, const RECT& rect) const;

    CServiceTestWizard& GetWizard() const { return *m_wizard; }
    // The scheduled wizard of a kind-3 controller; null for the other kinds.
    CSchedDiagWizard* GetSchedDiagWizard() const;

    // ISchedDiagRunner: what the unit's schedule check hands the kind-3 controller's wizard (the
    // other kinds ignore it), and its window opened or brought to the top.
    void SetTestFiles(const std::vector<CFileSpec>& files) override;
    void SetPromptEnabled(bool enabled) override;
    void SetPromptTimeout(int minutes) override;
    void ShowWindow() override { CInstrumentControllerBase::ShowWindow(); }
    int GetKind() const { return m_kind; }
    bool HasTemplates() const { return m_templatesPresent; }
    const SAnalysisUnit& GetUnit() const { return m_unit; }
    CScrCommTransport* GetChannel() const { return m_channel; }
    const std::shared_ptr<CInstLog>& GetEventLog() const { return m_eventLog; }
    CScrWindowFrame* GetScrFrame() const;
    // The wizard's run of a test, while it is current; null otherwise.
    CServiceTestAnalysisState* GetRun() const;
    // 1 when the wizard came back in its run when the controller was made.
    WORD GetRunWord() const { return m_runWord; }

    // Whether the folder holds a template of the mask: a file whose extension is the mask's,
    // without case (a wildcard match is not enough).
    static bool FolderHasTemplate(const CFileSpec& folder, const CStr& mask);

private:
    void ScanTemplates();

    SAnalysisUnit m_unit;
    TSchematicFactory m_schematic;
    CScrCommTransport* m_channel;
    std::shared_ptr<CInstLog> m_eventLog;
    int m_activeWidget = 0;
    int m_kind;
    bool m_templatesPresent = false;
    WORD m_runWord = 0;
    std::unique_ptr<CServiceTestWizard> m_wizard;
};

// The schematic of the unit's manual control, as the unit's own windows show it.
CManualControlViewBase* MakeServiceTestSchematic(const SAnalysisUnit& unit, CMMViewFrame* frame,
                                                 const RECT& rect);

// The wizard of the kind over the unit's channel.
std::unique_ptr<CServiceTestWizard> CreateServiceTestWizard(int kind, const SAnalysisUnit& unit,
                                                            CScrCommTransport* channel);
