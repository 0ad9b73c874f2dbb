#include "sample/document/HgPoroBasicSampleEditor.h"

#include "core/catalogue/Hub.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/NoviceAnlCondSubEditor.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/document/T2Sample.h"
#include "sample/info/SampleInfoSubEditor.h"
#include "sample/info/T2SampleInfo.h"

CHgPoroBasicSampleEditor::CHgPoroBasicSampleEditor(UINT templateId, CT2Sample* sample, CContainer* container)
    : CMMIEditor(templateId, container, sample, sample->GetHub(), sample->GetFileSpec()), m_sample(sample) {
    if (CT2SampleInfo* info = sample->GetT2SampleInfo())
        new CSampleInfoSubEditor(this, info);
    if (CT2AnalysisCond* conditions = sample->GetAnalysisCond())
        new CNoviceAnlCondSubEditor(this, conditions);
    auto* import = new CMMButtonField(kImportButton);
    if (AddField(import))
        AddModeField(import, kImportMask);
    AddField(new CMMButtonField(kLogButton));
    AttachFields();
    AskMode();
    RefreshAll();
}

void CHgPoroBasicSampleEditor::AskMode() {
    Hub* hub = m_sample->GetHub();
    if (!hub || GetFileKey().IsEmpty())
        return;
    CodeRequest ask(4, kStatusQuery);
    if (hub->Query(&GetHubClient(), GetFileKey(), ask) != HUB_ACCEPT)
        return;
    m_mode = ask.GetCode();
    ApplyMode();
}

void CHgPoroBasicSampleEditor::ApplyMode() {
    // A read-only window keeps every field disabled whatever the status says.
    ApplyModeMask(IsInReadOnlyWindow(*this) ? 0xFFFF : m_mode, false);
}

void CHgPoroBasicSampleEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    CMMIEditor::OnNotify(key, event);
    if (GetFileKey().IsEmpty() || !(key == GetFileKey()))
        return;
    const CodeRequest* code = AsCodeRequest(event, CODE_REQUEST_MODE_MASK);
    if (!code)
        return;
    m_mode = code->GetCode();
    ApplyMode();
}

bool CreateBasicSampleEditor(CT2Sample& sample, CContainer* container) {
    if (!container || !MeasureDialogTemplate(CHgPoroBasicSampleEditor::kTemplate).ok)
        return false;
    new CHgPoroBasicSampleEditor(CHgPoroBasicSampleEditor::kTemplate, &sample, container);
    return true;
}
