#pragma once
// The running view of the evacuate and the low-pressure generate wizards: a line of its own at the
// top, then the low-pressure transducer reading and the vacuum gauge reading from the unit's
// manual status, each with its unit.
#include "forms/views/MMFormView.h"
#include "link/CommManual.h"

class CEvacuateLPView : public CMMFormView, public CManualSnk {
public:
    static constexpr UINT kTemplate = 30045;
    static constexpr int kHeadline = 200;
    static constexpr int kFirstReading = 201;
    static constexpr int kSecondReading = 202;
    static constexpr UINT kIdsEvacuating = 30274;

    // Hears the channel's current status at once; none leaves the readings empty.
    CEvacuateLPView(CMMViewFrame* frame, const RECT& rect, CCommManual* channel, const CStr& headline);
    ~CEvacuateLPView() override;

    void OnManualStatusPart1(const BYTE* part) override;

    CStr GetControlText(int controlId);

protected:
    // For a view of another template, which joins the channel itself once it is whole.
    CEvacuateLPView(CMMViewFrame* frame, const RECT& rect, const CStr& headline, UINT templateId);

    void SetControlText(int controlId, const CStr& text);
};
