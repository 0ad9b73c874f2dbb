#pragma once
// What the analysis wizard and the penetrometer-calibration wizard share on top of the wizard
// handler: the unit's status panel, the wizard header the states use as their host, and the
// questions the analysis window asks to size and label itself.
#include "forms/wizard/WizzardHandler.h"

class CStatusView;
class CWizardHeader;

class CAnalysisWizardBase : public CWizzardHandler {
public:
    CAnalysisWizardBase() = default;
    ~CAnalysisWizardBase() override = default;

    virtual int GetKind() const = 0;
    // Entered and not yet ended (a restored run counts).
    virtual bool IsActive() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsHighPressure() const = 0;
    virtual bool IsSideBusy() const = 0;
    virtual UINT GetPortCount() const = 0;
    // Pixels of the state views of the window.
    virtual int GetContentWidth() const = 0;
    virtual int GetContentHeight() const = 0;

    // The frame's status panel; null detaches it.
    void SetStatusView(CStatusView* view) { m_statusView = view; }
    CStatusView* GetStatusView() const { return m_statusView; }
    // Stored only; a derived wizard hands it on to its current state.
    virtual void SetHeader(CWizardHeader* header) { m_header = header; }
    CWizardHeader* GetHeader() const { return m_header; }

protected:
    CStatusView* m_statusView = nullptr;
    CWizardHeader* m_header = nullptr;
};
