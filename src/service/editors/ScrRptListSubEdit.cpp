/*
 * Edits a report-section list in place through buttons and a list field. Each click handler calls
 * a public operation that changes m_list, and a successful change goes through Changed(), which
 * refills the field, selects a row and marks the view modified. The row operations take their row
 * from the field's current selection and use it directly as the index in m_list, so the field must
 * be refilled after a change before the next operation runs. The list is passed in and not deleted
 * here; a snapshot is held on it from construction to destruction.
 */
#include "service/editors/ScrRptListSubEdit.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMListBoxBase.h"
#include "forms/views/MMBaseView.h"
#include "service/sections/ScrRptList.h"
#include "service/sections/ScrRptListField.h"

CScrRptListSubEdit::CScrRptListSubEdit(int variant, CMMBaseView* view, CScrRptList* list)
    : CSubEditor(view), m_variant(variant), m_view(view), m_list(list) {
    // Paired with PopSnapshot in the destructor; both test m_list, which is not reassigned in
    // between, so the calls stay balanced.
    if (m_list)
        m_list->PushSnapshot();
    MakeButton(kAddData, &CScrRptListSubEdit::OnAddDataClicked);
    MakeButton(kAddSummary, &CScrRptListSubEdit::OnAddSummaryClicked);
    MakeButton(kAddLog, &CScrRptListSubEdit::OnAddLogClicked);
    m_edit = MakeButton(kEdit, &CScrRptListSubEdit::OnEditClicked);
    m_delete = MakeButton(kDelete, &CScrRptListSubEdit::OnDeleteClicked);
    MakeButton(kDeleteAll, &CScrRptListSubEdit::OnDeleteAllClicked);
    MakeButton(kMoveUp, &CScrRptListSubEdit::OnMoveUpClicked);
    MakeButton(kMoveDown, &CScrRptListSubEdit::OnMoveDownClicked);
    CWnd* window = m_view ? m_view->GetWnd() : nullptr;
    if (m_list && window && window->GetDlgItem(kList)) {
        auto* field = new CScrRptListField(kList, m_list, true);
        if (AddField(field)) {
            m_field = field;
            m_field->SetTrackChanges(false);
            m_field->Subscribe(this, &CScrRptListSubEdit::OnSelectionChanged, LIST_EVENT_SELECTION, 0, 0);
            m_field->Subscribe(this, &CScrRptListSubEdit::OnDoubleClick, LIST_EVENT_DOUBLE_CLICK, 0, 0);
        }
    }
    // Attaching comes before filling and selecting, since Select does nothing while the field has
    // no control.
    if (m_view)
        m_view->AttachFields();
    if (m_field) {
        m_field->Fill();
        Select(0);
    }
    UpdateButtons();
}

CScrRptListSubEdit::~CScrRptListSubEdit() {
    if (m_list)
        m_list->PopSnapshot();
}

CMMButtonField* CScrRptListSubEdit::MakeButton(int controlId, INT (CScrRptListSubEdit::*handler)(zEvent*)) {
    CWnd* window = m_view ? m_view->GetWnd() : nullptr;
    // A form without the control gets no button, so m_edit and m_delete may stay null and are
    // tested before use.
    if (!window || !window->GetDlgItem(controlId))
        return nullptr;
    return AddClickButton(*this, controlId, this, handler);
}

CWnd* CScrRptListSubEdit::ParentWindow() const {
    return m_view ? m_view->GetWnd() : nullptr;
}

void CScrRptListSubEdit::Refresh() {
    // The base refresh comes first, so the buttons are set from the selection it leaves behind.
    CSubEditor::Refresh();
    UpdateButtons();
}

int CScrRptListSubEdit::SelectedSection() const {
    if (!m_field || !m_list)
        return -1;
    const int row = m_field->GetCurSel();
    // Rows 0 to count - 1 are sections: with 3 sections, row 3 gives -1, as do a negative row and
    // a missing field or list.
    return row >= 0 && static_cast<std::size_t>(row) < m_list->GetCount() ? row : -1;
}

int CScrRptListSubEdit::GetInsertRow() const {
    const int section = SelectedSection();
    // With 3 sections and row 1 selected, a new section goes in at row 1, ahead of the selected
    // one; with none selected it goes to row 3, the end.
    return section >= 0 ? section : static_cast<int>(m_list ? m_list->GetCount() : 0);
}

void CScrRptListSubEdit::Select(int row) {
    if (!m_field || !m_field->GetControl())
        return;
    // Selecting from here is not the operator's choice: no selection event goes out.
    const BYTE saved = m_field->firing;
    m_field->firing = 0;
    m_field->SelectIndex(row, true);
    m_field->firing = saved;
    // With the event held back OnSelectionChanged does not run, so the buttons are updated from
    // here.
    UpdateButtons();
}

void CScrRptListSubEdit::UpdateButtons() {
    const int section = SelectedSection();
    // A section index of 0 or more implies a list, because SelectedSection gives -1 without one.
    const CScrRpt* selected = section >= 0 ? m_list->GetAt(static_cast<std::size_t>(section)) : nullptr;
    if (m_edit)
        m_edit->Enable(selected && selected->HasEditor());
    if (m_delete)
        m_delete->Enable(selected != nullptr);
}

void CScrRptListSubEdit::Changed(int select) {
    if (m_field)
        m_field->Fill();
    // The row counts against the list as it is after the change, so the field is refilled before
    // this.
    Select(select);
    if (m_view)
        m_view->SetModified(true);
}

bool CScrRptListSubEdit::OnAddSection(unsigned short kind) {
    if (!m_list)
        return false;
    const int row = GetInsertRow();
    std::unique_ptr<CScrRpt> section = MakeScrRpt(kind, m_variant);
    if (!section)
        return false;
    // The section is edited before it joins the list: when Edit returns false it is destroyed
    // here, and neither the list nor the modified mark has changed.
    if (section->HasEditor() && !section->Edit(ParentWindow(), m_list->GetRecordings()))
        return false;
    if (!m_list->InsertAt(std::move(section), static_cast<std::size_t>(row)))
        return false;
    Changed(row);
    return true;
}

bool CScrRptListSubEdit::OnEditSection() {
    const int section = SelectedSection();
    // A double click with no section selected also gets here and adds a data section; the Edit
    // button is disabled in that state.
    if (section < 0)
        return OnAddSection(CScrRpt::KIND_DATA);
    CScrRpt* selected = m_list->GetAt(static_cast<std::size_t>(section));
    if (!selected->HasEditor() || !selected->Edit(ParentWindow(), m_list->GetRecordings()))
        return false;
    Changed(section);
    return true;
}

bool CScrRptListSubEdit::OnDeleteSection() {
    const int section = SelectedSection();
    if (section < 0)
        return false;
    m_list->RemoveAt(static_cast<std::size_t>(section));
    // The same row now holds the section that followed. Deleting row 2 of 3 asks for row 2 of a
    // list of 2, which SelectedSection reports as no section.
    Changed(section);
    return true;
}

bool CScrRptListSubEdit::OnDeleteAll() {
    if (!m_list)
        return false;
    CWnd* parent = ParentWindow();
    if (!AskUserYesNoId(kDeleteAllQuestion, parent ? parent->GetSafeHwnd() : nullptr).IsYes())
        return false;
    m_list->DeleteAll();
    Changed(0);
    return true;
}

bool CScrRptListSubEdit::Swap(int upper) {
    // The list moves sections only in and out: the lower one goes out and back in above its
    // neighbour, so nothing is copied.
    CScrRpt* lower = m_list->GetAt(static_cast<std::size_t>(upper + 1));
    if (upper < 0 || !lower)
        return false;
    // The clone is made before the row is removed, so a section that cannot be cloned leaves the
    // list as it was. For A, B, C and upper 1, C is cloned, row 2 removed and the clone inserted
    // at row 1, giving A, C, B.
    std::unique_ptr<CScrRpt> copy = lower->Clone();
    if (!copy)
        return false;
    m_list->RemoveAt(static_cast<std::size_t>(upper + 1));
    return m_list->InsertAt(std::move(copy), static_cast<std::size_t>(upper));
}

bool CScrRptListSubEdit::OnMoveUp() {
    const int section = SelectedSection();
    // Row 0 has no neighbour above and -1 means no selection; both stop here.
    if (section <= 0 || !Swap(section - 1))
        return false;
    Changed(section - 1);
    return true;
}

bool CScrRptListSubEdit::OnMoveDown() {
    const int section = SelectedSection();
    // Moving row 1 down is the same swap seen from above: the section at row 2 goes in at row 1,
    // and the selected one ends up at row 2.
    if (section < 0 || !Swap(section))
        return false;
    Changed(section + 1);
    return true;
}

void CScrRptListSubEdit::InsertSectionsFrom(const CScrRptList& other) {
    if (!m_list)
        return;
    std::size_t row = static_cast<std::size_t>(GetInsertRow());
    const int first = static_cast<int>(row);
    for (std::size_t i = 0; i < other.GetCount(); ++i) {
        std::unique_ptr<CScrRpt> copy = other.GetAt(i)->Clone();
        // The row advances only after a successful insert, which keeps the copies in order without
        // gaps: X and Y inserted at row 1 of A, B give A, X, Y, B, and X is then selected.
        if (copy && m_list->InsertAt(std::move(copy), row))
            ++row;
    }
    Changed(first);
}

INT CScrRptListSubEdit::OnAddDataClicked(zEvent* /*event*/) {
    OnAddSection(CScrRpt::KIND_DATA);
    return 1;
}

INT CScrRptListSubEdit::OnAddSummaryClicked(zEvent* /*event*/) {
    OnAddSection(CScrRpt::KIND_SUMMARY);
    return 1;
}

INT CScrRptListSubEdit::OnAddLogClicked(zEvent* /*event*/) {
    OnAddSection(CScrRpt::KIND_LOG);
    return 1;
}

INT CScrRptListSubEdit::OnEditClicked(zEvent* /*event*/) {
    OnEditSection();
    return 1;
}

INT CScrRptListSubEdit::OnDeleteClicked(zEvent* /*event*/) {
    OnDeleteSection();
    return 1;
}

INT CScrRptListSubEdit::OnDeleteAllClicked(zEvent* /*event*/) {
    OnDeleteAll();
    return 1;
}

INT CScrRptListSubEdit::OnMoveUpClicked(zEvent* /*event*/) {
    OnMoveUp();
    return 1;
}

INT CScrRptListSubEdit::OnMoveDownClicked(zEvent* /*event*/) {
    OnMoveDown();
    return 1;
}

INT CScrRptListSubEdit::OnSelectionChanged(zEvent* /*event*/) {
    UpdateButtons();
    return 0;
}

INT CScrRptListSubEdit::OnDoubleClick(zEvent* /*event*/) {
    OnEditSection();
    return 1;
}
