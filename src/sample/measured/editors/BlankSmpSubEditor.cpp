/*
 * Lets the operator set the blank correction of a penetrometer and load its curve from a sample
 * file. The radio group is bound directly to the correction type in the shared properties, so a
 * click needs only new enables and a modified mark. The button runs a file selector and then the
 * load, and a failure in either ends the action before the host is refreshed or marked.
 */
#include "sample/measured/editors/BlankSmpSubEditor.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/MMBaseView.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/measured/T2PenetrometerProp.h"

namespace {

// The sample-file record of the file selector, in the data folder, listing analysed samples.
constexpr int kSampleRecord = 3;
constexpr int kDataSelector = 1;
constexpr int kAnalysedStatusMask = 54;
constexpr UINT kIdsChooseBlankTitle = 19050;
constexpr UINT kIdsChooseBlankPrompt = 2421;

} // namespace

CBlankSmpSubEditor::CBlankSmpSubEditor(CMMBaseView* host, CT2PenetrometerProp* properties)
    : CSubEditor(host), m_properties(properties) {
    // Corrected before the radio field is bound, so the group never starts from a type above
    // CORRECTION_NONE. This changes the properties themselves and does not mark the host modified.
    if (m_properties->m_correctionType > CORRECTION_NONE)
        m_properties->m_correctionType = CORRECTION_BLANK_RUN;
    auto* type = new CMMRadioField(kBlankRun, kNone, &m_properties->m_correctionType);
    // The id range 2322 to 2324 also covers kCalculated, so one handler hears all three buttons.
    if (AddField(type))
        type->Subscribe(this, &CBlankSmpSubEditor::OnTypeChanged, FIELD_EVENT_CLICK, kBlankRun, kNone);
    auto* choose = new CMMButtonField(kChooseBlank);
    if (AddField(choose))
        choose->Subscribe(this, &CBlankSmpSubEditor::OnChooseClicked, FIELD_EVENT_CLICK, kChooseBlank,
                          kChooseBlank);
    AddField(new CMMStaticField(kDescription));
}

void CBlankSmpSubEditor::Refresh() {
    if (CMMField* description = FindField(kDescription); description && description->GetControl())
        description->GetControl()->SetWindowText(m_properties->m_blankDescription.Value());
    UpdateEnables();
}

void CBlankSmpSubEditor::UpdateEnables() {
    // An owner that is not an Editor gives null here, and then write protection alone decides.
    auto* page = dynamic_cast<Editor*>(GetOwner());
    // A run holding the properties leaves them read-only too.
    const bool readOnly = (page && IsInReadOnlyWindow(*page)) || m_properties->IsWriteProtected();
    const bool blankRun = m_properties->m_correctionType == CORRECTION_BLANK_RUN;
    for (int id : {int(kChooseBlank), int(kDescription)})
        if (CMMField* field = FindField(id); field && field->GetControl())
            field->Enable(blankRun && !readOnly);
}

bool CBlankSmpSubEditor::ChooseBlankFile(CFileSpec& chosen) {
    const FileTypeRecord* shared = FindFileTypeRecord(kSampleRecord);
    if (!shared)
        return false;
    // The record found is shared, so the new title and label go into a copy and other selectors
    // keep theirs.
    FileTypeRecord record = *shared;
    record.title = CStr(kIdsChooseBlankTitle);
    record.okLabel = CStr(kIdsChooseBlankPrompt);
    record.multiSelect = 0;
    record.mustExist = 1;
    // The data folder of the file subsystem, when the program has one.
    CFileSubsystem* files = GetFileSubsystem();
    // Without a file subsystem the selector starts from the bare pattern, with no folder and a
    // null info.
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kDataSelector) : nullptr;
    CFileSpec start{CStr(u"*.SMP")};
    if (info)
        start.SetFolder(info->GetFolder());
    CFileSelector selector(record, start.GetPath(), info, kAnalysedStatusMask, CStr());
    selector.AddFileTypeByMask(CStr(u"*.SMP"));
    if (!selector.Run() || selector.GetSelectedPath().IsEmpty())
        return false;
    chosen = CFileSpec(selector.GetSelectedPath());
    return true;
}

bool CBlankSmpSubEditor::LoadBlank(const CFileSpec& spec) {
    // A failed load returns before the refresh and the modified mark.
    if (!m_properties->LoadBlankCorrection(spec, true))
        return false;
    CMMBaseView* owner = GetOwner();
    if (owner) {
        owner->RefreshAll();
        owner->SetModified(true);
    }
    // Needed without an owner too: it shows the new description and sets the enables again.
    Refresh();
    return true;
}

INT CBlankSmpSubEditor::OnTypeChanged(zEvent* /*event*/) {
    UpdateEnables();
    if (CMMBaseView* owner = GetOwner())
        owner->SetModified(true);
    return 0;
}

INT CBlankSmpSubEditor::OnChooseClicked(zEvent* /*event*/) {
    CFileSpec chosen;
    if (ChooseBlankFile(chosen))
        LoadBlank(chosen);
    return 1;
}
