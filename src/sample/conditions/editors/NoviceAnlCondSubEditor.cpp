/*
 * Offers one combo that replaces the analysis conditions with those of another file, and shows the
 * owner's form again after a successful load. The factory attaches the owner's fields before it
 * refreshes the new one.
 */
#include "sample/conditions/editors/NoviceAnlCondSubEditor.h"

#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/views/MMBaseView.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/CondFileCombo.h"

CNoviceAnlCondSubEditor::CNoviceAnlCondSubEditor(CMMBaseView* owner, CT2AnalysisCond* conditions)
    : CSubEditor(owner), m_conditions(conditions), m_fileName(conditions->GetFileSpec().GetPath()) {
    // The callback captures this object, so the combo must not call it after the sub-editor is
    // gone.
    auto* combo =
        new CCondFileCombo(kCombo, &m_fileName, [this](const CFileSpec& spec) { return LoadFromFile(spec); });
    if (AddField(combo))
        owner->AddModeField(combo, kRunMask);
}

// False makes the combo return to the document's own file.
bool CNoviceAnlCondSubEditor::LoadFromFile(const CFileSpec& spec) {
    if (!LoadConditionsFromFile(*m_conditions, spec))
        return false;
    return ShowLoadedPart(GetOwner());
}

CNoviceAnlCondSubEditor* CreateNoviceAnlCondSubEditor(CMMBaseView* owner, CT2AnalysisCond* conditions) {
    if (!owner || !conditions)
        return nullptr;
    auto* sub = new CNoviceAnlCondSubEditor(owner, conditions);
    owner->AttachFields();
    for (CMMField* field : sub->GetFields())
        field->Refresh();
    return sub;
}
