/*
 * Shows a headline and the readings that arrive with the unit's manual status. The public
 * constructor first lets the protected one build the form and set the headline, and only then
 * joins the channel, so the first status finds a complete view.
 */
#include "runs/service/EvacuateLPView.h"

#include "link/DT2Pressure.h"
#include "link/DVacuumGauge.h"
#include "link/RecordBytes.h"
#include "platform/window/Wnd.h"

CEvacuateLPView::CEvacuateLPView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel,
                                 const CStr& headline)
    : CEvacuateLPView(frame, rect, headline, kTemplate) {
    if (channel)
        Attach(channel);
}

// Does not join the channel: while this base is being constructed, a status would not reach the
// overrides of a derived view.
CEvacuateLPView::CEvacuateLPView(CMMViewFrame* frame, const RECT& rect, const CStr& headline, UINT templateId)
    : CMMFormView(frame, templateId, rect) {
    SetControlText(kHeadline, headline);
}

CEvacuateLPView::~CEvacuateLPView() {
    Detach();
}

void CEvacuateLPView::OnManualStatusPart1(const BYTE* part) {
    if (!part)
        return;
    DT2Pressure pressure;
    pressure.SetValue(NRecordBytes::Load<float>(part));
    DVacuumGauge vacuum;
    // The gauge reading is the second 4-byte float of the part, right after the transducer's.
    vacuum.SetValue(NRecordBytes::Load<float>(part + 4));
    SetControlText(kFirstReading, pressure.FormatWithUnit());
    SetControlText(kSecondReading, vacuum.FormatWithUnit());
}

void CEvacuateLPView::SetControlText(int controlId, const CStr& text) {
    if (CWnd* control = GetSafeHwnd() ? GetDlgItem(controlId) : nullptr)
        control->SetWindowText(text.Value());
}

CStr CEvacuateLPView::GetControlText(int controlId) {
    CWnd* control = GetSafeHwnd() ? GetDlgItem(controlId) : nullptr;
    return control ? CStr(control->GetWindowText()) : CStr();
}
