#include "runs/calibration/CalHWInstFrame.h"

#include "app/instlog/InstLog.h"
#include "instrument/InstConfigT410.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "runs/calibration/CalHWInstDlg.h"

CCalHWInstFrame::CCalHWInstFrame(CInstrumentControllerBase* controller,
                                 std::shared_ptr<CInstConfigT410> config, CCommManual* manual,
                                 CCalSystem* calSystem, std::shared_ptr<CInstLog> log)
    : CInstrumentSystemFrame(controller), m_config(std::move(config)), m_manual(manual),
      m_calSystem(calSystem), m_log(std::move(log)) {}

bool CCalHWInstFrame::OnCreateChild() {
    if (CInstrumentControllerBase* controller = GetController())
        NPlatform::SetFrameIcon(this, controller->GetDesc().iconId);
    m_form = new CCalHWInstDlg(this, m_config, m_manual, m_calSystem, m_log);
    if (!m_form->GetSafeHwnd()) {
        delete m_form;
        m_form = nullptr;
        return false;
    }
    SetMinTrackRect(CRect(0, 0, GetMinWidth(), GetMinHeight()));
    return true;
}

bool CCalHWInstFrame::CanClose() {
    if (m_form && !m_closeAllowed)
        return false;
    return CInstrumentSystemFrame::CanClose();
}

void CCalHWInstFrame::OnCloseHook() {
    if (CInstrumentControllerBase* controller = GetController())
        controller->OnFrameClosedByUser();
    CInstrumentSystemFrame::OnCloseHook();
}

void CCalHWInstFrame::OnDestroyHook() {
    if (!m_detached) {
        m_detached = true;
        // The form goes with its window.
        m_form = nullptr;
        if (CInstrumentControllerBase* controller = GetController())
            controller->OnFrameDestroyed();
    }
    CInstrumentSystemFrame::OnDestroyHook();
}

void CCalHWInstFrame::OnSizeHook(UINT type, int cx, int cy) {
    CInstrumentSystemFrame::OnSizeHook(type, cx, cy);
    if (m_detached)
        return;
    if (CInstrumentControllerBase* controller = GetController()) {
        controller->SetMinimised(type == SIZE_MINIMIZED);
        SetWindowText(controller->GetTitle().Value());
    }
    if ((type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && m_form && m_form->GetSafeHwnd())
        m_form->MoveWindow(0, 0, cx, cy, TRUE);
}

int CCalHWInstFrame::GetMinHeight() const {
    if (!m_form || !m_form->GetSafeHwnd())
        return kMinHeight;
    CRect rect;
    m_form->GetWindowRect(&rect);
    return rect.Height();
}

int CCalHWInstFrame::GetMinWidth() const {
    if (!m_form || !m_form->GetSafeHwnd())
        return kMinWidth;
    CRect rect;
    m_form->GetWindowRect(&rect);
    return rect.Width();
}
