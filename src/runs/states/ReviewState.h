#pragma once
// The state of an analysis wizard after its run: the samples are reopened for reading so that the
// operator can look at them and report them. Button 1 starts a new selection, button 3 moves on.
#include "forms/wizard/WizzardState.h"
#include "runs/states/HgPoroStateCommon.h"

class CReviewState : public CWizzardState, public CHgPoroStateCommon {
public:
    CReviewState(CWizzardStateMgr* wizard, CWizardHeader* header,
                 std::shared_ptr<CAnalysisSamplesData> samples);
    ~CReviewState() override;

    void Enter() override;
    void Leave() override;
    void OnButton1() override;
    void OnButton3() override;
    // The live graph of the samples as the run left them.
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    int GetSaveSize() override { return 2; }
    void Load(std::istream& is) override;
    void Save(std::ostream& os) override;
};
