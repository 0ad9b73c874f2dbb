/*
 * Makes the selection view, whose constructor registers it with the state, and hands it out only
 * once its window exists and OnViewMade has run.
 */
#include "runs/select/SelectStateBase.h"

#include "forms/wizard/WizzardView.h"
#include "runs/select/SelectStateView.h"

CMMFrameInterface* CSelectStateBase::CreateView(CWizzardView* wizardView) {
    if (!wizardView || !wizardView->GetFrame())
        return nullptr;
    auto* view = new CSelectStateView(this, wizardView);
    if (!view->GetSafeHwnd())
        return nullptr;
    OnViewMade();
    return view;
}

CMMFrameInterface* CSelectStateBase::GetCurrentView() {
    return m_view;
}
