#pragma once
// The state of an analysis wizard after its run: the samples are reopened for reading so that the
// operator can look at them and report them. Button 1 starts a new selection, button 3 moves on.
// A sample whose run data could not be saved stays as the run left it, held with its data: the
// view names it and why, button 0 saves it again, and leaving asks first.
#include "forms/wizard/WizzardState.h"
#include "runs/states/HgPoroStateCommon.h"

#include <memory>

class CReviewState : public CWizzardState, public CHgPoroStateCommon {
public:
    CReviewState(CWizzardStateMgr* wizard, CWizardHeader* header,
                 std::shared_ptr<CAnalysisSamplesData> samples);
    ~CReviewState() override;

    void Enter() override;
    void Leave() override;
    // Saves again the samples whose run data are not saved.
    void OnButton0() override;
    void OnButton1() override;
    void OnButton3() override;
    // The live graph of the samples as the run left them.
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    int GetSaveSize() override { return 2; }
    void Load(std::istream& is) override;
    void Save(std::ostream& os) override;

private:
    // Button 0 is on offer while some sample's data are not saved.
    void ShowSaveAgain();
    // Whether the review may be left: nothing unsaved, or the operator let it go or saved it
    // elsewhere, and the state is still there after the question.
    bool MayLeave();

    // Expires with the state: code that showed a box looks at it before it goes on.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
