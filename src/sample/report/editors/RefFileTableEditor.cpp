/*
 * Opens a child page for a table of file references, with one row for each entry the page has room
 * for. OpenEditor hands OpenChildPage a factory that creates the editor, has the table add the
 * rows to it, and only then attaches and refreshes the fields. The rows point at the table's own
 * entries, so edits land in the table at once.
 */
#include "sample/report/editors/RefFileTableEditor.h"

#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/RefDataFile.h"
#include "sample/report/editors/RefFileTableSubEditor.h"

CRefFileTableEditor::CRefFileTableEditor(TRefDataFileTable* table, CContainer* container, Hub* hub,
                                         const CFileSpec& spec)
    : CMMIEditor(static_cast<UINT>(table->GetIds().editorTemplateId), container, table, hub, spec),
      m_table(table) {
    // The snapshot is taken now, so that Cancel restores the rows as they were.
    AttachDataObject();
}

void CRefFileTableEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // Comes after the base refresh, so that the read-only rule has the last word on the buttons.
    KeepReadOnly(*this);
}

CRefFileTableSubEditor* TRefDataFileTable::CreateRowsEditor(CMMBaseView* view, int selectorOptions) {
    auto* rows = new CRefFileTableSubEditor(view, *this, selectorOptions);
    for (WORD i = 0; i < GetCount(); ++i)
        rows->AddRow(&(*this)[i]);
    return rows;
}

bool TRefDataFileTable::OpenEditor(Editor& owner, Hub* hub, const CFileSpec& spec) {
    // The lambda captures by reference, so it may run only while OpenEditor has not yet returned.
    const auto make = [&](CContainer* child) {
        auto* editor = new CRefFileTableEditor(this, child, hub, spec);
        editor->SetRowsEditor(CreateRowsEditor(editor, m_ids.selectorOptions));
        editor->AttachFields();
        editor->RefreshAll();
    };
    return OpenChildPage(owner.GetContainer(), static_cast<UINT>(m_ids.editorTemplateId), {}, make, &owner);
}
