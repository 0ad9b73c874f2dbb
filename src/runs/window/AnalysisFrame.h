#pragma once
// The window of an analysis: the wizard's step header along the top, the page below it, the side's
// status panel and the wizard's buttons along the bottom. Four pages: the wizard's current state
// (key 0), the unit's event log (1), the manual-control schematic (2) and the status of the whole
// unit (3). Closing the window never ends a run: while the wizard is active a close presses its
// button 2 (the run's own command) or else its button 3 (cancel), and the window closes only when
// neither is offered or the wizard has ended.
#include "forms/wizard/WizardFrameBase.h"

#include <memory>

class CAnalysisController;
class CAnalysisWizardBase;
class CInstConfigT410;
class CInstLog;
class CInstrumentSystemBase;
class CStatusView;
class CWizardHeader;

class CAnalysisFrame : public CWizardFrameBase {
public:
    enum EPage : int { kWizardPage = 0, kLogPage = 1, kSchematicPage = 2, kStatusPage = 3 };
    static constexpr UINT kIdsWizardPage = 2171;
    static constexpr UINT kIdsLogPage = 2172;
    static constexpr UINT kIdsSchematicPage = 2173;
    static constexpr UINT kIdsStatusPage = 2192;

    // panelKind: 1 low pressure, 2 high pressure.
    CAnalysisFrame(CAnalysisController* controller, CInstrumentSystemBase& system, int panelKind);
    ~CAnalysisFrame() override;

    // The sizes of the window's page and status panel, in pixels, for the wizard of a unit.
    static int MinWidth(const CAnalysisWizardBase& wizard, int panelKind);
    static int MinHeight(const CAnalysisWizardBase& wizard, int panelKind, bool fourPort);
    // The step header's and the button panel's heights, which come on top of the minimum height
    // when the window opens.
    static int HeaderHeight();
    static int ButtonPaneHeight();

    int GetMinWidth() const;
    int GetMinHeight() const;
    void ShowFirstPage();
    CWizardHeader* CreateHeaderView();

    // CWizardFrameBase
    void WizardFrameHook() override {}
    CWizzardView* CreatePageView(int key) override;
    bool OnCreateChild() override;
    // The analysis wizard holds its window from its first state on, not only while it runs.
    bool WizardHoldsWindow() override;
    void OnCloseHook() override;
    void OnDestroyHook() override;
    void OnSizeHook(UINT type, int cx, int cy) override;

    int GetPanelKind() const { return m_panelKind; }
    CStatusView* GetStatusPanel() const { return m_statusPanel; }
    // The view of the instrument page shown now; null on the wizard page.
    CMMFrameInterface* GetInstrumentPageView() const { return m_pageView; }

private:
    void Layout();
    void SetInstrumentPageButtons();
    CMMFrameInterface* CreateInstrumentPageView(int key);
    // The wizard's page host for this frame; one left over from a former window of the wizard is
    // dropped first.
    CWizzardView* WizardView();

    CAnalysisController* m_analysisController;
    CInstrumentSystemBase& m_system;
    int m_panelKind;
    std::shared_ptr<CInstConfigT410> m_config;
    CStatusView* m_statusPanel = nullptr;
    CMMFrameInterface* m_pageView = nullptr;
    bool m_detached = false;
};

// The event log's page view for the frame (view kind 0 of the unit's log), null when the log
// offers none.
CMMFrameInterface* CreateAnalysisLogPage(CInstLog* log, CWizardFrameBase* frame, const RECT& rect);
