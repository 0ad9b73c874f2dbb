/*
 * Keeps the pointers between observer and view in step: when either side ends, or the observer
 * moves to another view, the pointer left behind is cleared.
 */
#include "instrument/manual/ManualControlObserver.h"

#include "instrument/manual/ManualControlViewBase.h"

CManualControlObserver::~CManualControlObserver() {
    if (m_view)
        m_view->SetObserver(nullptr);
}

void CManualControlObserver::OnViewDestroyed(CManualControlViewBase* view) {
    if (view)
        view->SetObserver(nullptr);
    m_view = nullptr;
}

void CManualControlObserver::AttachView(CManualControlViewBase* view) {
    if (m_view && m_view != view)
        m_view->SetObserver(nullptr);
    m_view = view;
    if (view)
        view->SetObserver(this);
}
