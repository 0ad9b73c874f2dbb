/*
 * Builds the information page of a default sample or a method and keeps its fields in step with
 * the sample's status. The constructor adds the fields, attaches them and then refreshes the page.
 * RefreshAll asks for the status while OnNotify is told of it; both keep it in m_mode and finish
 * in ApplyMode.
 */
#include "sample/info/HgPoroDefaultMethodEditor.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/DialogFont.h"
#include "sample/base/SampleBase.h"
#include "sample/document/T2Sample.h"
#include "sample/info/InfoEditorParts.h"
#include "sample/info/SampleStatusMode.h"
#include "sample/info/T2SampleInfo.h"

using namespace NInfoEditorParts;

namespace {
constexpr UINT kIdsDataTypeRefused = 1810;
} // namespace

// The document must have its sample info, which is dereferenced here; CreateDefaultMethodEditor
// checks this beforehand.
CHgPoroDefaultMethodEditor::CHgPoroDefaultMethodEditor(UINT templateId, CT2Sample* document,
                                                       CContainer* container)
    : SampleIDEditor(templateId, &document->GetIdControl(), document->GetT2SampleInfo(), container),
      m_document(document), m_t2Info(document->GetT2SampleInfo()), m_method(templateId == kMethodTemplate) {
    AddNoviceParts(*this, *document);
    AddMassFields(*this, *m_t2Info, 0);
    // Set before the radio field is bound to this value, so a method's page starts from measured
    // data.
    if (m_method)
        m_t2Info->SetCollectedDataType(COLLECTED_DATA_MEASURED);
    auto* radio = new CMMRadioField(kDataTypeFirst, kDataTypeFirst + 1, &m_t2Info->EditCollectedDataType());
    if (AddField(radio)) {
        m_dataType = radio;
        // A method's data type gets neither a status mask nor a click handler, as ApplyMode
        // disables it.
        if (!m_method) {
            AddModeField(radio, NSampleStatusMode::kDataTypeMask);
            radio->Subscribe(this, &CHgPoroDefaultMethodEditor::OnDataTypeClicked, FIELD_EVENT_CLICK,
                             kDataTypeFirst, kDataTypeFirst);
        }
    }
    AddUserParameterFields(*this, *m_t2Info);
    if (CMMButtonField* log = AddButton(*this, kLogButton, 0))
        log->Subscribe(this, &CHgPoroDefaultMethodEditor::OnLogClicked, FIELD_EVENT_CLICK, kLogButton,
                       kLogButton);
    if (CMMButtonField* import = AddButton(*this, kImportButton, 0))
        import->Subscribe(this, &CHgPoroDefaultMethodEditor::OnImportClicked, FIELD_EVENT_CLICK,
                          kImportButton, kImportButton);
    AttachFields();
    RefreshAll();
}

// The disabling comes after the shared mode handling, so it has the last word for a method.
void CHgPoroDefaultMethodEditor::ApplyMode() {
    ApplySampleMode(*this, m_mode);
    // A method's data are always measured.
    if (m_method && m_dataType)
        m_dataType->Disable();
}

void CHgPoroDefaultMethodEditor::RefreshAll() {
    SampleIDEditor::RefreshAll();
    // Asked again on every refresh, as the status may have changed without a notice to this page.
    QuerySampleStatus(*this, m_mode);
    ApplyMode();
}

void CHgPoroDefaultMethodEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    // Notices that are not about this page's status leave m_mode as it was.
    WORD status = 0;
    if (!IsStatusNotice(*this, key, event, status))
        return;
    m_mode = status;
    ApplyMode();
}

INT CHgPoroDefaultMethodEditor::OnDataTypeClicked(zEvent* /*event*/) {
    // The radio field edits this same value. Zero asks for the status SAMPLE_NO_DATA, any other
    // value for SAMPLE_ENTERED_DATA, and a refusal posts message 1810.
    const WORD value = m_t2Info->GetCollectedDataType();
    if (!RequestSampleStatus(*this, value != 0 ? SAMPLE_ENTERED_DATA : SAMPLE_NO_DATA))
        PostUserMessageId(kIdsDataTypeRefused);
    return 0;
}

INT CHgPoroDefaultMethodEditor::OnLogClicked(zEvent* /*event*/) {
    RunLogEntry(*this, m_document);
    return 1;
}

INT CHgPoroDefaultMethodEditor::OnImportClicked(zEvent* /*event*/) {
    RunImport(*this, m_document);
    return 1;
}

bool CreateDefaultMethodEditor(CT2Sample& document, UINT templateId, CContainer* container) {
    // Everything the constructor relies on is tested first, so a false return means no editor was
    // created.
    if (!container || !document.GetT2SampleInfo() || !MeasureDialogTemplate(templateId).ok)
        return false;
    new CHgPoroDefaultMethodEditor(templateId, &document, container);
    return true;
}
