#pragma once
// The running views of the generate wizards: line 200 names the target; the low-pressure view
// shows the transducer and vacuum-gauge readings as the evacuate view does, the high-pressure view
// the high-pressure transducer reading.
#include "runs/service/EvacuateLPView.h"

class CGenerateLPView : public CEvacuateLPView {
public:
    static constexpr UINT kIdsTarget = 30272;

    CGenerateLPView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel, const CStr& headline);
};

class CGenerateHPView : public CEvacuateLPView {
public:
    static constexpr UINT kTemplate = 30046;

    CGenerateHPView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel, const CStr& headline);

    // The high-pressure side has no part-1 readings.
    void OnManualStatusPart1(const BYTE* /*part*/) override {}
    void OnManualStatusPart2(const BYTE* part) override;
};
