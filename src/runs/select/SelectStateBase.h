#pragma once
// What the selection states of the wizards share (the analysis wizards' and the penetrometer
// calibration's): their page is the selection form built on the state's template, made when the
// wizard shows the state, and they keep nothing in the wizard's saved record.
#include "forms/wizard/WizzardState.h"
#include "runs/select/SelectStateInterace.h"

class CSelectStateBase : public CWizzardState, public CSelectStateInterace {
public:
    explicit CSelectStateBase(CWizzardStateMgr* wizard) : CWizzardState(wizard) {}

    // CWizzardState
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    CMMFrameInterface* GetCurrentView() override;
    int GetSaveSize() override { return 0; }
    void Load(std::istream& /*is*/) override {}
    void Save(std::ostream& /*os*/) override {}

protected:
    // The form's window is made and its fields attached.
    virtual void OnViewMade() {}
};
