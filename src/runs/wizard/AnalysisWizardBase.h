#pragma once
// What the analysis wizard and the penetrometer-calibration wizard share on top of a wizard that
// keeps its record in the unit's state file: the unit's status panel, the questions the analysis
// window asks to size and label itself, and the dialog font's metrics those sizes are made of.
#include "runs/wizard/UnitRecordWizard.h"

class CStatusView;

class CAnalysisWizardBase : public CUnitRecordWizard {
public:
    CAnalysisWizardBase() = default;
    ~CAnalysisWizardBase() override = default;

    virtual int GetKind() const = 0;
    virtual bool IsHighPressure() const = 0;
    virtual bool IsSideBusy() const = 0;
    virtual UINT GetPortCount() const = 0;
    // Pixels of the state views of the window.
    virtual int GetContentWidth() const = 0;
    virtual int GetContentHeight() const = 0;

    // The frame's status panel; null detaches it.
    void SetStatusView(CStatusView* view) { m_statusView = view; }
    CStatusView* GetStatusView() const { return m_statusView; }

protected:
    // The dialog font's average character width and line height, read once.
    int DialogCharWidth() const;
    int DialogLineHeight() const;

    CStatusView* m_statusView = nullptr;

private:
    void ReadDialogMetrics() const;

    mutable int m_charWidth = 0;
    mutable int m_lineHeight = 0;
};
