/*
 * Builds the basic form of a sample or method window and turns its combo and button events into
 * actions on the whole document. The constructor adds the fields whose parts the sample has,
 * subscribes the handlers, then attaches the fields and refreshes; the derived editors add their
 * ID fields afterwards and attach again. The handlers leave the work to the document actions and
 * mark the form modified only when the document changed. m_mode holds the last known sample
 * status, from a query on refresh or from a notice, and ApplyMode passes it on to the fields.
 */
#include "sample/document/HgPoroBasicSampleEditor.h"

#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/MethodCombo.h"
#include "forms/lists/MMListBoxBase.h"
#include "forms/views/DialogFont.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/NoviceAnlCondSubEditor.h"
#include "sample/document/SampleDocumentActions.h"
#include "sample/document/T2Sample.h"
#include "sample/info/InfoEditorParts.h"
#include "sample/info/SampleIDEditor.h"
#include "sample/info/SampleInfoSubEditor.h"
#include "sample/info/SampleStatusMode.h"
#include "sample/info/SmpInfoEditorBase.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/NoviceReportOptionsSubEditor.h"

CHgPoroBasicSampleEditor::CHgPoroBasicSampleEditor(UINT templateId, CT2Sample* sample, CContainer* container)
    : CMMIEditor(templateId, container, sample, sample->GetHub(), sample->GetFileSpec()), m_sample(sample) {
    CT2SampleInfo* info = sample->GetT2SampleInfo();
    if (info) {
        // The combo can be null, here or because the sample has no information part, so
        // OnMethodChosen tests it before use.
        m_methodCombo = AddMethodCombo(*this, *info, sample->GetSubsetType());
        if (m_methodCombo)
            m_methodCombo->Subscribe(this, &CHgPoroBasicSampleEditor::OnMethodSelected, LIST_EVENT_SELECTION,
                                     kMethodCombo, kMethodCombo);
        new CSampleInfoSubEditor(this, info);
        NInfoEditorParts::AddNoviceParts(*this, *sample);
    }
    if (CT2AnalysisCond* conditions = sample->GetAnalysisCond())
        new CNoviceAnlCondSubEditor(this, conditions);
    if (CT2ReportOptions* options = sample->GetReportOptions())
        new CNoviceReportOptionsSubEditor(this, options);
    if (CMMButtonField* import = NInfoEditorParts::AddButton(*this, kImportButton, kImportMask))
        import->Subscribe(this, &CHgPoroBasicSampleEditor::OnImportClicked, FIELD_EVENT_CLICK, kImportButton,
                          kImportButton);
    // The mask 0 names no status bit, unlike the import button's 54 = 2 + 4 + 16 + 32.
    if (CMMButtonField* log = NInfoEditorParts::AddButton(*this, kLogButton, 0))
        log->Subscribe(this, &CHgPoroBasicSampleEditor::OnLogClicked, FIELD_EVENT_CLICK, kLogButton,
                       kLogButton);
    // For a derived editor this runs before its ID fields exist, which is why its own constructor
    // calls it a second time.
    AttachAndApplyStatus();
}

void CHgPoroBasicSampleEditor::AttachAndApplyStatus() {
    AttachFields();
    RefreshAll();
}

void CHgPoroBasicSampleEditor::ApplyMode() {
    ApplySampleMode(*this, m_mode);
}

void CHgPoroBasicSampleEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // The status is asked again: a run that let go of the file tells no window that did not hold
    // it for writing, and only refreshes it.
    QuerySampleStatus(*this, m_mode);
    // Applied last, so the fields follow the status just asked for and not the one held before the
    // refresh.
    ApplyMode();
}

void CHgPoroBasicSampleEditor::SetModified() {
    CMMIEditor::SetModified(true);
}

// The status is read into a local first: a notice that is not about this sample's status leaves
// m_mode and the fields as they were.
void CHgPoroBasicSampleEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    WORD status = 0;
    if (!IsStatusNotice(*this, key, event, status))
        return;
    m_mode = status;
    ApplyMode();
}

INT CHgPoroBasicSampleEditor::OnMethodSelected(zEvent* /*event*/) {
    OnMethodChosen();
    return 0;
}

INT CHgPoroBasicSampleEditor::OnImportClicked(zEvent* /*event*/) {
    OnImportSample();
    return 1;
}

INT CHgPoroBasicSampleEditor::OnLogClicked(zEvent* /*event*/) {
    OnSampleLog();
    return 1;
}

// Both outcomes refresh the form, but only an applied method marks it modified.
void CHgPoroBasicSampleEditor::OnMethodChosen() {
    if (!m_methodCombo)
        return;
    if (!ApplyChosenMethod(*m_sample, *m_methodCombo, GetContainer())) {
        // The document is as it was; the combo shows its method again.
        RefreshFormWindow(this);
        return;
    }
    RefreshFormWindow(this);
    SetModified();
}

// A cancelled choice returns before anything is touched.
void CHgPoroBasicSampleEditor::OnImportSample() {
    CFileSpec chosen;
    if (!ChooseSampleFileToImport(this, chosen))
        return;
    const bool read = ImportSampleParts(*m_sample, chosen);
    // Refreshed after a failed read too, because the parts were then written back from their
    // snapshot.
    RefreshFormWindow(this);
    if (read)
        SetModified();
}

// Marks the form modified only when an entry was really added; a cancelled note changes nothing.
void CHgPoroBasicSampleEditor::OnSampleLog() {
    if (AddOperatorLogEntry(*m_sample, this))
        SetModified();
}

CHgPoroBasicDefaultMethodEditor::CHgPoroBasicDefaultMethodEditor(CT2Sample* defaultSample,
                                                                 CContainer* container)
    : CHgPoroBasicSampleEditor(kTemplate, defaultSample, container), m_defaultSample(defaultSample) {
    // The base constructor has already attached its own fields by now; these come later and need
    // the second attach below.
    AddSampleIDFields(*this, m_defaultSample->GetIdControl());
    AttachAndApplyStatus();
}

CHgPoroBasicMethodEditor::CHgPoroBasicMethodEditor(UINT templateId, CT2Sample* method, CContainer* container)
    : CHgPoroBasicSampleEditor(templateId, method, container) {
    AddSampleIDFields(*this, method->GetIdControl());
    AttachAndApplyStatus();
}

// The template is measured before the editor is made, since a constructor cannot return a failure.
// The container may be null: the sample passes on the result of a dynamic_cast.
bool CreateBasicSampleEditor(CT2Sample& sample, CContainer* container) {
    if (!container || !MeasureDialogTemplate(CHgPoroBasicSampleEditor::kTemplate).ok)
        return false;
    new CHgPoroBasicSampleEditor(CHgPoroBasicSampleEditor::kTemplate, &sample, container);
    return true;
}

bool CreateBasicDefaultMethodEditor(CT2Sample& defaultSample, CContainer* container) {
    // This kTemplate is the derived class's 19009, which hides the base's 19008; the check must
    // name the same template the constructor uses.
    if (!container || !MeasureDialogTemplate(CHgPoroBasicDefaultMethodEditor::kTemplate).ok)
        return false;
    new CHgPoroBasicDefaultMethodEditor(&defaultSample, container);
    return true;
}

bool CreateBasicMethodEditor(CT2Sample& method, CContainer* container) {
    // A method whose template is missing has no main editor.
    if (!container || !MeasureDialogTemplate(CHgPoroBasicMethodEditor::kTemplate).ok)
        return false;
    new CHgPoroBasicMethodEditor(CHgPoroBasicMethodEditor::kTemplate, &method, container);
    return true;
}
