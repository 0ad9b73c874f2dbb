/*
 * Offers the blank corrections of a penetrometer in a drop-down list and applies a choice to the
 * properties at once. Fill rebuilds the list from the properties, and OnSelectionChanged changes
 * them and then calls Fill again, so the list shows what was really set. While the properties are
 * write-protected, a single disabled line takes the list's place.
 */
#include "sample/measured/editors/BlankCorrectionCombo.h"

#include "forms/views/MMBaseView.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/BlankSmpSubEditor.h"

namespace {

constexpr UINT kIdsChooseBlank = 20050;
constexpr UINT kIdsCalculated = 20051;
constexpr UINT kIdsNone = 20052;
constexpr UINT kIdsFirstBlank = 20053;
constexpr UINT kIdsOtherBlank = 20054;
constexpr char16_t kBullet = u'\u2022';

} // namespace

CBlankCorrectionCombo::CBlankCorrectionCombo(CT2PenetrometerProp* properties, int controlId)
    : CMMComboBoxField(controlId), m_properties(properties) {
    // The choice is acted on at once; there is no bound value to commit.
    SetCommitOnSelection(false);
}

// The base class attaches first, because Fill does nothing until there is a control.
bool CBlankCorrectionCombo::Attach(CMMBaseView* view) {
    if (!CMMComboBoxField::Attach(view))
        return false;
    Fill();
    return true;
}

void CBlankCorrectionCombo::Refresh() {
    Fill();
}

void CBlankCorrectionCombo::Fill() {
    if (!m_properties || !GetControl())
        return;
    if (m_properties->IsWriteProtected()) {
        ShowHeldByRun();
        return;
    }
    // While this is set, OnSelectionChanged ignores selections caused by rebuilding the list.
    m_filling = 1;
    const WORD type = m_properties->m_correctionType;
    const bool hasBlank = !m_properties->m_blankFile.IsNull();
    ResetContent();
    AddItem(CStr(kIdsNone), kNoCorrection, type == CORRECTION_NONE);
    AddItem(CStr(kIdsCalculated), kCalculated, type == CORRECTION_CALCULATED);
    // The blank's line exists only when a file is known, so the browse line is third or fourth.
    // Choices are therefore told apart by item data and not by position.
    if (hasBlank) {
        const CFileSpec& blank = m_properties->m_blankFile;
        AddItem(blank.GetFileName(), kBlankFile, type == CORRECTION_BLANK_RUN);
    }
    CStr browse;
    browse += kBullet;
    browse += u' ';
    browse += CStr(hasBlank ? kIdsOtherBlank : kIdsFirstBlank);
    browse += u' ';
    browse += CStr(kIdsChooseBlank);
    AddItem(browse, kBrowse, false);
    m_filling = 0;
    // Let go by the run, the choice is the operator's again.
    if (m_shownHeld)
        Enable(true);
    m_shownHeld = false;
}

void CBlankCorrectionCombo::ShowHeldByRun() {
    // The one line says why nothing can be chosen while a run holds the properties.
    m_filling = 1;
    ResetContent();
    AddItem(CStr(kIdsPenHeldByRun), kHeldByRun, true);
    m_filling = 0;
    Disable();
    m_shownHeld = true;
}

bool CBlankCorrectionCombo::OnSelectionChanged() {
    if (m_filling || !m_properties || m_properties->IsWriteProtected())
        return false;
    const int selection = GetCurSel();
    if (selection < 0)
        return false;
    const WORD before = m_properties->m_correctionType;
    bool changed = false;
    switch (GetItemData(selection)) {
    case kNoCorrection:
        m_properties->m_correctionType = CORRECTION_NONE;
        break;
    case kCalculated:
        m_properties->m_correctionType = CORRECTION_CALCULATED;
        break;
    case kBlankFile:
        // The curve of this file is in the properties already.
        m_properties->m_correctionType = CORRECTION_BLANK_RUN;
        break;
    case kBrowse: {
        CFileSpec chosen;
        // Counted separately because replacing one blank run by another leaves the type the same.
        // A cancelled dialog or a refused blank changes nothing.
        changed =
            CBlankSmpSubEditor::ChooseBlankFile(chosen) && m_properties->LoadBlankCorrection(chosen, true);
        break;
    }
    default:
        break;
    }
    changed = changed || m_properties->m_correctionType != before;
    // Also needed when nothing changed: it moves the selection from the browse line back to the
    // correction in force.
    Fill();
    if (changed && GetOwner())
        GetOwner()->SetModified(true);
    return changed;
}
