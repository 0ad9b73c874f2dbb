/*
 * Builds the page that edits a set of analysis conditions and keeps its fields in step with the
 * sample's status. The constructor adds the name and buttons, asks for the status and only then
 * creates the step list, which needs the answer. Later notices replace the stored status, and each
 * refresh applies it again. Import and save-as pick a file here and leave the work to the shared
 * part functions.
 */
#include "service/editors/ScrAnalysisCondEditor.h"

#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "sample/info/SampleStatusMode.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/editors/ScrEditorParts.h"
#include "service/editors/ScrPartImport.h"

CScrAnalysisCondEditor::CScrAnalysisCondEditor(CScrAnalysisCond* conditions, CContainer* container)
    : CScrTestPageEditor(kTemplate, container, conditions, conditions->GetHub(), conditions->GetFileSpec()),
      m_conditions(conditions) {
    using namespace NScrEditorParts;
    if (auto* name = new CMMTextEditField(kName, &conditions->EditName(), 41); AddField(name))
        AddModeField(name, kNameMask);
    AddImportButton(kImportMask);
    AddSaveAsButton();
    AttachFields();
    // Must come before CreateSubedit, which takes the answer, and before RefreshAll, which applies
    // m_status.
    m_stepsEditable = ApplyStatus(*this, m_status);
    m_steps = conditions->GetScript().CreateSubedit(this, m_stepsEditable);
    // Attaches again because the step list was created after the first call.
    AttachFields();
    RefreshAll();
}

void CScrAnalysisCondEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // Runs after the base refresh so that the status has the last word on the fields' mode.
    ApplySampleMode(*this, m_status);
}

void CScrAnalysisCondEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    WORD status = 0;
    // Other notices leave the stored status as it is.
    if (!IsStatusNotice(*this, key, event, status))
        return;
    m_status = status;
    ApplySampleMode(*this, m_status);
}

bool CScrAnalysisCondEditor::OnImport() {
    using namespace NScrEditorParts;
    const int variant = m_conditions->GetVariant();
    CFileSpec chosen;
    if (!ChooseFile(GetWnd(), 4, kImportTitle, 2430,
                    {VariantMask(u"*.SAC", variant), VariantMask(u"*.SVT", variant)}, chosen))
        return false;
    return ImportScrPart(*this, *m_conditions, chosen);
}

bool CScrAnalysisCondEditor::OnSaveAs() {
    using namespace NScrEditorParts;
    CFileSpec chosen;
    if (!ChooseFile(GetWnd(), 16, kSaveAsTitle, 2422, {VariantMask(u"*.SAC", m_conditions->GetVariant())},
                    chosen))
        return false;
    return SaveScrPartAs(*this, *m_conditions, chosen);
}

bool CreateScrAnalysisCondEditor(CScrAnalysisCond& conditions, CContainer* container) {
    if (!container || !MeasureDialogTemplate(CScrAnalysisCondEditor::kTemplate).ok)
        return false;
    new CScrAnalysisCondEditor(&conditions, container);
    return true;
}
