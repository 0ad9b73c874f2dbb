/*
 * Hosts the calibration form as the child of a controller frame. OnCreateChild makes the form,
 * OnResized fits it to the frame, and CanClose holds the window open until the form itself has
 * allowed the close, so its question about unsaved points cannot be passed over.
 */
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
    : CControllerFrame(controller), m_config(std::move(config)), m_manual(manual), m_calSystem(calSystem),
      m_log(std::move(log)) {}

bool CCalHWInstFrame::OnCreateChild() {
    SetControllerIcon();
    m_form = new CCalHWInstDlg(this, m_config, m_manual, m_calSystem, m_log);
    // A form without a window is deleted and m_form set back to null, which the other methods take
    // as no form.
    if (!m_form->GetSafeHwnd()) {
        delete m_form;
        m_form = nullptr;
        return false;
    }
    // Needs the finished form, whose actual size becomes the smallest frame size.
    SetMinTrackRect(CRect(0, 0, GetMinWidth(), GetMinHeight()));
    return true;
}

bool CCalHWInstFrame::CanClose() {
    if (m_form && !m_closeAllowed)
        return false;
    return CControllerFrame::CanClose();
}

void CCalHWInstFrame::OnDetach() {
    // The form goes with its window.
    m_form = nullptr;
}

void CCalHWInstFrame::OnResized(UINT type, int cx, int cy) {
    // Other types, such as minimising, leave the form's size alone.
    if ((type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && m_form && m_form->GetSafeHwnd())
        m_form->MoveWindow(0, 0, cx, cy, TRUE);
}

// Measures the form's present window; the constant serves only while there is none.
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
