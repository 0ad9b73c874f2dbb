/*
 * Runs the settings page of a porosimetry table, with fields bound to the table's own data. The
 * dialog template decides what exists: the point choice, its button and the interval grid are
 * created only where the template has their controls, while the column combos are created on every
 * page. Column captions are rebuilt when the cumulative unit changes.
 * CPorosimetryTable::OpenEditorPage opens the page, or finds the one already open for that table.
 */
#include "hgreports/editors/PoreTableEditor.h"

#include "core/units/UnitFamilies.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/lists/MMGridSubEditor.h"
#include "forms/views/DialogFont.h"
#include "hgreports/table/PorosimetryTable.h"
#include "hgreports/table/TabularDataSet.h"
#include "hgreports/table/TabularList.h"
#include "platform/window/Wnd.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"

namespace {

// The column combos take consecutive ids from 104, so six columns use 104 to 109 and end just
// below the grid's 110.
enum EControl : int {
    ID_EVERY_POINT = 101,
    ID_LISTED = 102,
    ID_EDIT_INTERVALS = 103,
    ID_FIRST_COLUMN = 104,
    ID_GRID = 110,
};

} // namespace

CPoreTableEditor::CPoreTableEditor(UINT templateId, CPorosimetryTable* table, CContainer* container, Hub* hub,
                                   const CFileSpec& spec)
    : CMMIEditor(templateId, container, table, hub, spec), m_table(table) {
    AttachDataObject();
    // One control stands for the whole group: a template with the first radio button is taken to
    // have the second one and the intervals button too.
    if (HasControl(ID_EVERY_POINT)) {
        auto* definition = new CMMRadioField(ID_EVERY_POINT, ID_LISTED, table->DataDefinitionRef());
        AddField(definition);
        auto* intervals = new CMMButtonField(ID_EDIT_INTERVALS);
        if (AddField(intervals)) {
            // The interval definition matters only for listed points, so the button is available
            // only with that choice.
            definition->EnableWhenSelected(intervals, ID_LISTED);
            intervals->Subscribe(this, &CPoreTableEditor::OnEditIntervals, FIELD_EVENT_CLICK,
                                 ID_EDIT_INTERVALS, ID_EDIT_INTERVALS);
        }
    }
    // The grid is made for the list that is current now; CreateGrid returns null when there is
    // none, so m_grid can stay null even though the control exists.
    if (HasControl(ID_GRID))
        m_grid = table->GetIntervals().CreateGrid(this);
    for (int i = 0; i < CPorosimetryTable::kColumns; ++i) {
        m_columns[static_cast<std::size_t>(i)] =
            new CMMComboBoxTypedField<WORD>(ID_FIRST_COLUMN + i, table->ColumnChoiceRef(i));
        AddField(m_columns[static_cast<std::size_t>(i)]);
        FillColumnCombo(i);
    }
    AttachFields();
    RefreshAll();
}

// Without a window there are no controls to look up, so the answer is then false.
bool CPoreTableEditor::HasControl(int id) {
    return GetSafeHwnd() && GetDlgItem(id) != nullptr;
}

// The column must be a valid index, from 0 to 5, and its combo must already exist. The selection
// is read from the table, so refilling changes the captions but not the stored choice.
void CPoreTableEditor::FillColumnCombo(int column) {
    CMMComboBoxTypedField<WORD>* combo = m_columns[static_cast<std::size_t>(column)];
    combo->ResetContent();
    const WORD current = m_table->GetColumnChoice(column);
    for (WORD choice = 0; choice < kColumnChoiceCount; ++choice)
        combo->AddItem(GetColumnChoiceCaption(choice), choice, choice == current);
}

// Leaves the title alone when no list is current or the page has no window.
void CPoreTableEditor::SetTitleFromList() {
    std::shared_ptr<CTabularList> list = m_table->GetIntervals().GetCurrentList();
    if (list && GetSafeHwnd())
        SetWindowText(list->GetEditorCaption().Value());
}

void CPoreTableEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    KeepReadOnly(*this);
}

// Units outside the cumulative family do not appear in the column captions, so they cause no
// refill.
void CPoreTableEditor::OnUnitChanged(CUnitsType family, short /*code*/) {
    if (!family.IsSameType(Cumulative_T::Instance()) || !GetSafeHwnd())
        return;
    for (int i = 0; i < CPorosimetryTable::kColumns; ++i)
        FillColumnCombo(i);
}

// Passing this page as host lets the interval page take over its container and hub.
INT CPoreTableEditor::OnEditIntervals(zEvent* /*event*/) {
    m_table->GetIntervals().Edit(this);
    return 1;
}

bool CPorosimetryTable::OpenEditorPage(CContainer* container, int /*pageKey*/, UINT templateId,
                                       bool titleFromList) {
    if (!container)
        return false;
    auto* options = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
    CT2ReportOptions* data = options ? options->GetOptions() : nullptr;
    // One page per table: the summary's three tables share their template.
    const auto isThisTable = [this](const Editor& page) {
        const auto* editor = dynamic_cast<const CPoreTableEditor*>(&page);
        return editor && editor->GetTable() == this;
    };
    return OpenChildPage(container, templateId, isThisTable, [&](CContainer* child) {
        auto* editor = new CPoreTableEditor(templateId, this, child, data ? data->GetHub() : nullptr,
                                            data ? data->GetFileSpec() : CFileSpec::NullSpec());
        // The constructor sets no title, so the caller asks for the list's caption once the page
        // exists.
        if (titleFromList)
            editor->SetTitleFromList();
    });
}
