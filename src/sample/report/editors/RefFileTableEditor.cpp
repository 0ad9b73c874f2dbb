#include "sample/report/editors/RefFileTableEditor.h"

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
    KeepReadOnly(*this);
}

CRefFileTableSubEditor* TRefDataFileTable::CreateRowsEditor(CMMBaseView* view, int selectorOptions) {
    auto* rows = new CRefFileTableSubEditor(view, *this, selectorOptions);
    for (WORD i = 0; i < GetCount(); ++i)
        rows->AddRow(&(*this)[i]);
    return rows;
}

bool TRefDataFileTable::OpenEditor(Editor& owner, Hub* hub, const CFileSpec& spec) {
    CContainer* container = owner.GetContainer();
    if (!container)
        return false;
    if (container->ShowChildContainer(m_ids.editorTemplateId))
        return true;
    const int index = container->AddChildContainer(&owner, nullptr);
    if (index < 0)
        return false;
    if (!MeasureDialogTemplate(static_cast<UINT>(m_ids.editorTemplateId)).ok)
        return false;
    auto* editor = new CRefFileTableEditor(this, container->GetChildContainer(index), hub, spec);
    editor->SetRowsEditor(CreateRowsEditor(editor, m_ids.selectorOptions));
    editor->AttachFields();
    editor->RefreshAll();
    container->ActivateChildContainer(index);
    return true;
}
