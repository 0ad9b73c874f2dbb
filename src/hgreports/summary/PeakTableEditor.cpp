/*
 * Binds the radio buttons and number fields of the page to the peak table's members and keeps two
 * grids, one for each kind of range. The click handlers read the kind and mode from the table, so
 * they count on the fields having stored the choice by then. GetShownGrid decides from the kind
 * which grid is visible and which one the row buttons act on, while UpdateEnables decides from the
 * mode whether the grids take input.
 */
#include "hgreports/summary/PeakTableEditor.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/lists/MMGridField.h"
#include "forms/views/EventServer.h"
#include "hgreports/summary/HgPeakTable.h"
#include "hgreports/summary/PeakGrid.h"
#include "hgreports/summary/SummaryEditorPages.h"
#include "hgreports/summary/SummaryIds.h"
#include "platform/window/Wnd.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

enum EControl : int {
    ID_MINIMUM_SIZE = 3044,
    ID_MINIMUM_SIZE_LABEL = 3045,
    ID_MINIMUM_SIZE_UNITS = 3046,
    ID_VALLEY = 3047,
    ID_VALLEY_LABEL = 3048,
    ID_VALLEY_UNITS = 3049,
    ID_CLEAR = 2160,
    ID_INSERT = 2162,
    ID_APPEND = 2163,
    ID_DELETE = 2164,
};

constexpr short kDiameterCode = 2;
constexpr short kRadiusCode = 3;

} // namespace

CPeakTableEditor::CPeakTableEditor(CHgPeakTable* table, CContainer* container)
    : CMMIEditor(kTemplate, container, table, SummaryPageHub(container), SummaryPageFile(container)),
      m_table(table) {
    AttachDataObject();
    auto* mode = new CMMRadioField(kAutomatic, kUserRanges, &m_table->mode);
    auto* minimum = new CMMNumericEditField<double>(ID_MINIMUM_SIZE, &m_table->minimumPeakSize,
                                                    ID_MINIMUM_SIZE_LABEL, ID_MINIMUM_SIZE_UNITS);
    auto* valley =
        new CMMNumericEditField<double>(ID_VALLEY, &m_table->valleyDepth, ID_VALLEY_LABEL, ID_VALLEY_UNITS);
    auto* kind = new CMMRadioField(kSizeKind, kVolumeKind, &m_table->rangeKind);
    for (CMMField* field : std::initializer_list<CMMField*>{mode, minimum, valley, kind})
        AddField(field);
    // These links cover the fields alone. The grids are no part of them and follow the mode
    // through UpdateEnables.
    mode->EnableWhenSelected(minimum, kAutomatic);
    mode->EnableWhenSelected(valley, kAutomatic);
    mode->EnableWhenSelected(kind, kUserRanges);
    mode->Subscribe(this, &CPeakTableEditor::OnModeChanged, FIELD_EVENT_CLICK, kAutomatic, kUserRanges);
    kind->Subscribe(this, &CPeakTableEditor::OnKindChanged, FIELD_EVENT_CLICK, kSizeKind, kVolumeKind);
    // Each grid works on its own list, so switching the kind back and forth keeps the ranges of
    // both.
    m_sizeGrid = new CPeakGrid(this, kSizeGrid, 0, &m_table->sizeRanges);
    m_volumeGrid = new CPeakGrid(this, kVolumeGrid, 1, &m_table->volumeRanges);
    // The row buttons serve the grid that is shown.
    for (int id : {int(ID_INSERT), int(ID_DELETE), int(ID_CLEAR), int(ID_APPEND)}) {
        auto* button = new CMMButtonField(id);
        if (AddField(button))
            button->Subscribe(this, &CPeakTableEditor::OnGridButton, FIELD_EVENT_CLICK, id, id);
    }
    AttachFields();
    ShowKindGrid();
    CaptionSizeKind(CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance()));
    // This must come after both grids exist, because RefreshAll ends in UpdateEnables, which uses
    // the two pointers without a null test.
    RefreshAll();
}

void CPeakTableEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    UpdateEnables();
}

CPeakGrid* CPeakTableEditor::GetShownGrid() const {
    // The kind can be out of range, since the table's ReadBody stores the word from the stream
    // unchecked. Callers must therefore handle null.
    if (m_table->rangeKind > 1)
        return nullptr;
    return m_table->rangeKind == 0 ? m_sizeGrid : m_volumeGrid;
}

void CPeakTableEditor::ShowKindGrid() {
    CPeakGrid* shown = GetShownGrid();
    if (!shown)
        return;
    const bool sizes = shown == m_sizeGrid;
    if (CWnd* wnd = GetSafeHwnd() ? GetDlgItem(sizes ? kVolumeGrid : kSizeGrid) : nullptr)
        wnd->ShowWindow(SW_HIDE);
    if (CWnd* wnd = GetSafeHwnd() ? GetDlgItem(sizes ? kSizeGrid : kVolumeGrid) : nullptr)
        wnd->ShowWindow(SW_SHOW);
    // Refill also puts the default range into an empty list, so merely showing a kind for the
    // first time can change the table.
    shown->Refill();
}

INT CPeakTableEditor::OnGridButton(zEvent* event) {
    CPeakGrid* grid = GetShownGrid();
    // Buttons have no effect while the shown grid is locked, and the page is marked as modified
    // just when the grid reports a change.
    if (!grid || !event || grid->IsDisabled() || grid->IsReadOnly())
        return 1;
    bool changed = false;
    switch (static_cast<int>(event->id)) {
    case ID_INSERT:
        changed = grid->OnInsertButton();
        break;
    case ID_DELETE:
        changed = grid->OnDeleteButton();
        break;
    case ID_APPEND:
        changed = grid->OnAppendButton();
        break;
    case ID_CLEAR:
        changed = grid->OnClearButton();
        break;
    default:
        break;
    }
    if (changed)
        SetModified(true);
    return 1;
}

void CPeakTableEditor::UpdateEnables() {
    const bool readOnly = IsInReadOnlyWindow(*this);
    const bool ranges = !readOnly && !m_table->IsAutomatic();
    // Both grids are set, the hidden one too, because OnKindChanged swaps them without calling
    // UpdateEnables again.
    for (CPeakGrid* grid : {m_sizeGrid, m_volumeGrid}) {
        if (ranges)
            grid->EnableAll();
        else
            grid->DisableAll();
    }
    KeepReadOnly(*this);
}

INT CPeakTableEditor::OnKindChanged(zEvent* /*event*/) {
    ShowKindGrid();
    return 0;
}

INT CPeakTableEditor::OnModeChanged(zEvent* /*event*/) {
    ShowKindGrid();
    UpdateEnables();
    return 0;
}

void CPeakTableEditor::CaptionSizeKind(short code) {
    CWnd* radio = GetSafeHwnd() ? GetDlgItem(kSizeKind) : nullptr;
    if (!radio)
        return;
    // A unit code other than these two leaves the caption as it was.
    if (code == kDiameterCode)
        radio->SetWindowText(CStr(IDS_PEAK_DIAMETER_RANGES).Value());
    else if (code == kRadiusCode)
        radio->SetWindowText(CStr(IDS_PEAK_RADIUS_RANGES).Value());
}

void CPeakTableEditor::OnUnitChanged(CUnitsType family, short code) {
    // Changes in other unit families, such as volume or pressure, have no bearing on this caption.
    if (family.IsSameType(CircleArea_T::Instance()))
        CaptionSizeKind(code);
}
