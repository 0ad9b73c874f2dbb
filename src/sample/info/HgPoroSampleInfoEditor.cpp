/*
 * Builds a porosimetry sample's information page on top of the common information editor. The
 * constructor adds the masses, data type, user parameters and the log and import buttons, then
 * calls Complete. Both buttons lead to the shared routines, which receive the page and its sample.
 */
#include "sample/info/HgPoroSampleInfoEditor.h"

#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "sample/document/T2Sample.h"
#include "sample/info/InfoEditorParts.h"
#include "sample/info/SampleStatusMode.h"
#include "sample/info/T2SampleInfo.h"

using namespace NInfoEditorParts;

CHgPoroSampleInfoEditor::CHgPoroSampleInfoEditor(UINT templateId, CT2SampleInfo* info, CContainer* container)
    : SmpInfoEditorBase(templateId, info, container), m_t2Info(info) {
    // The novice parts need the sample document, so they are left out when there is none.
    if (CT2Sample* sample = GetSample())
        AddNoviceParts(*this, *sample);
    AddMassFields(*this, *info, NSampleStatusMode::kAssemblyMassMask);
    AddDataTypeField(NSampleStatusMode::kDataTypeMask);
    m_userParameters = AddUserParameterFields(*this, *info);
    if (CMMButtonField* log = AddButton(*this, kLogButton, 0))
        log->Subscribe(this, &CHgPoroSampleInfoEditor::OnLogClicked, FIELD_EVENT_CLICK, kLogButton,
                       kLogButton);
    if (CMMButtonField* import = AddButton(*this, kImportButton, NSampleStatusMode::kImportMask))
        import->Subscribe(this, &CHgPoroSampleInfoEditor::OnImportClicked, FIELD_EVENT_CLICK, kImportButton,
                          kImportButton);
    Complete();
}

void CHgPoroSampleInfoEditor::OnMethodChosen() {
    SmpInfoEditorBase::OnMethodChosen();
    // Follows the base handling, so the user parameters are shown from the info as the chosen
    // method left it.
    ShowUserParameters(*this, *m_t2Info);
}

INT CHgPoroSampleInfoEditor::OnLogClicked(zEvent* /*event*/) {
    RunLogEntry(*this, GetSample());
    return 1;
}

INT CHgPoroSampleInfoEditor::OnImportClicked(zEvent* /*event*/) {
    RunImport(*this, GetSample());
    return 1;
}

bool CreateSampleInfoEditor(CT2SampleInfo& info, CContainer* container) {
    // The template is measured before anything is created, so a missing one gives false and no
    // editor.
    if (!container || !MeasureDialogTemplate(CHgPoroSampleInfoEditor::kTemplate).ok)
        return false;
    new CHgPoroSampleInfoEditor(CHgPoroSampleInfoEditor::kTemplate, &info, container);
    return true;
}
