/*
 * Builds the two running views on the evacuate view. The low-pressure one takes over its readings
 * unchanged, while the high-pressure one uses its own template and fills the first reading from
 * status part 2.
 */
#include "runs/service/GenerateView.h"

#include "link/DT2Pressure.h"
#include "link/RecordBytes.h"

CGenerateLPView::CGenerateLPView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel,
                                 const CStr& headline)
    : CEvacuateLPView(frame, rect, channel, headline) {}

CGenerateHPView::CGenerateHPView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel,
                                 const CStr& headline)
    : CEvacuateLPView(frame, rect, headline, kTemplate) {
    // Joined here and not in the base, so that the first status already reaches this class's
    // overrides.
    if (channel)
        Attach(channel);
}

void CGenerateHPView::OnManualStatusPart2(const BYTE* part) {
    if (!part)
        return;
    DT2Pressure pressure;
    pressure.SetValue(NRecordBytes::Load<float>(part));
    SetControlText(kFirstReading, pressure.FormatWithUnit());
}
