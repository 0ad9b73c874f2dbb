/*
 * Puts a whole service test on one form and keeps its controls in step with the test's status. The
 * constructor adds the identification fields and buttons, works out from the status whether steps
 * may change, then builds the conditions and report-options parts on the test's own objects.
 * Status notices update m_status, which every refresh applies again. Import reads into the test
 * itself and then refreshes the form, while saving goes through the shared part-saving helper.
 */
#include "service/editors/ScrSimpleSampleEditor.h"

#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "sample/info/SampleStatusMode.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/editors/ScrAnalysisCondNoviceSubEditor.h"
#include "service/editors/ScrEditorParts.h"
#include "service/editors/ScrPartImport.h"
#include "service/editors/ScrReportOptNoviceSubEditor.h"
#include "service/editors/ScrRptListSubEdit.h"

#include <cerrno>

CScrSimpleSampleEditor::CScrSimpleSampleEditor(CScrSample* test, CContainer* container)
    : CScrTestPageEditor(kTemplate, container, test, test->GetHub(), test->GetFileSpec()), m_test(test) {
    using namespace NScrEditorParts;
    // Information, conditions and report options may each be absent; the form then does without
    // that part, and its pointers stay null.
    if (CScrSampleInfo* info = test->GetInfo())
        AddIdentFields(*this, *info, 3, 0);
    AddImportButton(kImportMask);
    AddSaveAsButton();
    AttachFields();
    // The step list learns from the holders whether it may change before it is made.
    m_stepsEditable = ApplyStatus(*this, m_status);
    if (CScrAnalysisCond* conditions = test->GetConditions()) {
        m_conditions = new CScrAnalysisCondNoviceSubEditor(this, conditions, m_stepsEditable);
        m_steps = m_conditions->GetSteps();
    }
    if (CScrReportOpt* options = test->GetReportOptions()) {
        m_options = new CScrReportOptNoviceSubEditor(this, options);
        m_sections = m_options->GetSections();
    }
    // Second pass, for the fields the two parts have added since the first.
    AttachFields();
    RefreshAll();
}

void CScrSimpleSampleEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    if (CScrSampleInfo* info = m_test->GetInfo())
        NScrEditorParts::ShowIdentLabels(*this, *info);
    // Applied after the base refresh, so the mode from the last known status has the final say on
    // the controls.
    ApplySampleMode(*this, m_status);
}

void CScrSimpleSampleEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    WORD status = 0;
    if (!IsStatusNotice(*this, key, event, status))
        return;
    m_status = status;
    ApplySampleMode(*this, m_status);
}

bool CScrSimpleSampleEditor::OnImport() {
    using namespace NScrEditorParts;
    CFileSpec chosen;
    const CStr mask = VariantMask(u"*.SVT", m_test->GetVariant());
    if (!ChooseFile(GetWnd(), 3, kImportTitle, kChooseCaption, {mask}, chosen))
        return false;
    if (!ImportScrTestSettings(*m_test, chosen)) {
        // A failed import may leave no file error behind; EIO then stands in, so the message does
        // not report error 0.
        const int error = m_test->GetFileError();
        PostFileErrorMessage(error != 0 ? error : EIO, chosen);
        // The form is refreshed after a failure too, so it shows what the test holds now, but it
        // is not marked modified.
        RefreshFormWindow(this);
        return false;
    }
    RefreshFormWindow(this);
    SetModified(true);
    return true;
}

bool CScrSimpleSampleEditor::OnSaveAs() {
    using namespace NScrEditorParts;
    CFileSpec chosen;
    const CStr mask = VariantMask(u"*.SVT", m_test->GetVariant());
    if (!ChooseFile(GetWnd(), 15, kSaveAsTitle, kSaveCaption, {mask}, chosen))
        return false;
    // Whatever the fields hold goes with the test.
    return SaveScrPartAs(*this, *m_test, chosen);
}

bool CreateScrSimpleSampleEditor(CScrSample& test, CContainer* container) {
    // The template is measured first, so no page is constructed on a missing one.
    if (!container || !MeasureDialogTemplate(CScrSimpleSampleEditor::kTemplate).ok)
        return false;
    new CScrSimpleSampleEditor(&test, container);
    return true;
}
