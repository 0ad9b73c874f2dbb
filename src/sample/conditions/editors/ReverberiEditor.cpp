/*
 * Binds the pore-size limits and two counts to the options and shows the matching pressure range
 * as text. A committed size recalculates that text from the analysis conditions, and a full
 * refresh does the same before the read-only state is applied. A change of the circle-area unit
 * rewrites the diameter or radius word in the window's child controls, which the constructor also
 * does once for the unit already active.
 */
#include "sample/conditions/editors/ReverberiEditor.h"

#include "core/text/Str.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include <boost/format.hpp>

#include <string>

namespace {

enum EControl : int {
    ID_MIN = 3144,
    ID_MAX = 3148,
    ID_RANGE = 3154,
    ID_FIRST_COUNT = 3153,
    ID_SECOND_COUNT = 3152,
};

constexpr UINT kDiameterWord = 1048;
constexpr UINT kRadiusWord = 1050;

std::u16string Word(UINT id) {
    CStr word(id);
    word.MakeLower();
    return word.Value();
}

// The search resumes behind the inserted text, so a replacement containing the searched word
// cannot loop: "a" to "aa" in "ba" gives "baa" and ends. An empty search word would match
// everywhere, hence the early return.
void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    if (from.empty())
        return;
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

CReverberiEditor::CReverberiEditor(CReverberiOptions* options, CT2AnalysisCond* conditions,
                                   CContainer* container, Hub* hub, const CFileSpec& spec)
    : CMMIEditor(kTemplate, container, options, hub, spec), m_options(options), m_conditions(conditions) {
    AttachDataObject();
    auto* minimum = new CMMNumericEditField<double>(ID_MIN, &options->m_minPoreSize, 3146, 3145);
    auto* maximum = new CMMNumericEditField<double>(ID_MAX, &options->m_maxPoreSize, 3147, 3149);
    m_sizes = new CMMMinMaxSubEditor<double>(this, minimum, maximum);
    minimum->Subscribe(this, &CReverberiEditor::OnSizeCommitted, FIELD_EVENT_COMMITTED, ID_MIN, ID_MIN);
    maximum->Subscribe(this, &CReverberiEditor::OnSizeCommitted, FIELD_EVENT_COMMITTED, ID_MAX, ID_MAX);
    AddField(new CMMStaticField(ID_RANGE));
    AddField(new CMMNumericEditField<unsigned short>(ID_FIRST_COUNT, &options->m_firstCount, 3150, 0));
    AddField(new CMMNumericEditField<unsigned short>(ID_SECOND_COUNT, &options->m_secondCount, 3151, 0));
    AttachFields();
    // The template is worded for diameters; the user's choice may be the radius.
    OnUnitChanged(CircleArea_T::Instance(), CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance()));
    RefreshAll();
}

void CReverberiEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    UpdatePressureRange();
    // This comes last because the refresh before it may enable fields again.
    KeepReadOnly(*this);
}

void CReverberiEditor::UpdatePressureRange() {
    // Pressure is inverse to pore size, so the largest pore gives the low end of the range and the
    // smallest the high end. Both numbers share the unit label of the low one.
    const DT2Pressure low = m_conditions->PoreSizeToPressure(m_conditions->GetReverberiMaxPoreSize(), false);
    const DT2Pressure high = m_conditions->PoreSizeToPressure(m_conditions->GetReverberiMinPoreSize(), true);
    const CStr text(FormatFromResource(kRangeText) % low.FormatForEdit().Trim().ToWide() %
                    high.FormatForEdit().Trim().ToWide() % low.GetUnitsLabel().ToWide());
    if (CMMField* range = FindField(ID_RANGE))
        range->SetText(text);
}

INT CReverberiEditor::OnSizeCommitted(zEvent* /*event*/) {
    UpdatePressureRange();
    return 0;
}

void CReverberiEditor::OnUnitChanged(CUnitsType family, short code) {
    if (!family.IsSameType(CircleArea_T::Instance()) || !GetSafeHwnd())
        return;
    // Code 2 selects the diameter, so "radius" becomes "diameter" in the texts; other codes do the
    // reverse. Texts already using the active word stay unchanged, so repeated calls do no harm.
    const std::u16string active = Word(code == 2 ? kDiameterWord : kRadiusWord);
    const std::u16string other = Word(code == 2 ? kRadiusWord : kDiameterWord);
    for (CWnd* child = GetTopWindow(); child; child = child->GetNextWindow()) {
        std::u16string text = child->GetWindowText();
        const std::u16string before = text;
        ReplaceAll(text, other, active);
        if (text != before)
            child->SetWindowText(text);
    }
}
