/*
 * Joins an editor form and a report host in one object: the form base is built first, so the host
 * base can take it as its host form.
 */
#include "hgreports/interactive/T2InteractiveEditor.h"

#include "sample/document/T2Sample.h"

CT2InteractiveEditor::CT2InteractiveEditor(UINT templateId, CContainer* container, Hub* hub,
                                           CT2Sample* sample, CT2Report* item)
    : CMMIEditor(templateId, container, nullptr, hub, sample ? sample->GetFileSpec() : CFileSpec::NullSpec()),
      CT2InteractiveReport(this, sample, item) {}

void CT2InteractiveEditor::PostNcDestroy() {
    ReleaseItem();
    CMMIEditor::PostNcDestroy();
}

void CT2InteractiveEditor::OnSizeHook(UINT type, int cx, int cy) {
    CMMIEditor::OnSizeHook(type, cx, cy);
    Layout(cx, cy);
}
