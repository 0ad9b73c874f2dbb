#pragma once
// The window of a unit's service test: the run header along the top, the page in the middle, the
// script's status pane above the wizard's buttons at the bottom. Three pages: the wizard's current
// state (key 0), the unit's event log (1) and the manual-control schematic (2). The status pane
// follows the run's script channel at the height its panel needs (two rows, the share of steps
// and the step's line); the run hands it the test's steps while it runs. Closing the
// window during a run presses the wizard's stop button instead, and the wizard outlives the window.
#include "forms/wizard/WizardFrameBase.h"

#include <memory>

class CScrAnlScript;
class CScrWndStatus;
class CServiceTestController;
class CWizardHeader;

class CScrWindowFrame : public CWizardFrameBase {
public:
    enum EPage : int { kWizardPage = 0, kLogPage = 1, kSchematicPage = 2 };
    static constexpr UINT kIdsWizardPage = 2171;
    static constexpr UINT kIdsLogPage = 2172;
    static constexpr UINT kIdsSchematicPage = 2173;

    explicit CScrWindowFrame(CServiceTestController* controller);
    ~CScrWindowFrame() override;

    // CWizardFrameBase
    void WizardFrameHook() override {}
    CWizzardView* CreatePageView(int key) override;
    bool OnCreateChild() override;
    void OnCloseHook() override;
    void OnDestroyHook() override;
    void OnSizeHook(UINT type, int cx, int cy) override;

    // The test's steps and title for the status pane while it runs; null and empty clear them.
    void SetStatusScript(const CStr& title, const CScrAnlScript* script);
    const CStr& GetStatusTitle() const { return m_statusTitle; }
    CScrWndStatus* GetStatusWindow() const { return m_status.get(); }
    CWizardHeader* GetHeader() const { return m_header; }
    // The view shown on the event-log or schematic page; null on the wizard page.
    CMMFrameInterface* GetInstrumentPageView() const { return m_pageView; }
    CServiceTestController* GetServiceTestController() const { return m_controller; }

private:
    // The frame's layout, with the status pane at the height its panel draws.
    void Layout();
    void FitStatusPane();
    // The wizard's page host for this frame; one left over from a former window goes first.
    CWizzardView* WizardView();
    CMMFrameInterface* CreateInstrumentPageView(int key);
    // A run restored at start-up reached no status pane: the pane gets its steps now.
    void TakeRunningScript();

    CServiceTestController* m_controller;
    std::unique_ptr<CScrWndStatus> m_status;
    CWizardHeader* m_header = nullptr;
    CMMFrameInterface* m_pageView = nullptr;
    CStr m_statusTitle;
    bool m_detached = false;
};
