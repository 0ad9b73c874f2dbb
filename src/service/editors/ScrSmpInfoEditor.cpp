/*
 * Shows a service test's information page and carries its log, import and save-as actions. The
 * constructor binds fields straight to the information object, except the confirmation flag, which
 * passes through m_confirmation because the check box needs a signed value. The buttons lead to
 * OnLogEntry, OnImport and OnSaveAs; the last two work on the whole test and do nothing when the
 * page was made without one.
 */
#include "service/editors/ScrSmpInfoEditor.h"

#include "core/runtime/UserMessage.h"
#include "core/units/NumberFormat.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/views/DialogFont.h"
#include "sample/log/SampleLog.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/editors/ScrEditorParts.h"
#include "service/editors/ScrPartImport.h"
#include "service/editors/ScrSimpleSampleEditor.h"

#include <cerrno>

namespace {

// A check box over the information's 16-bit flag, which the box itself takes as a signed value.
class CScrConfirmationField : public CMMCheckField {
public:
    // The base check box works on the shown value only; both pointers must outlive the field.
    CScrConfirmationField(int controlId, short* shown, WORD* stored)
        : CMMCheckField(controlId, shown), m_shown(shown), m_stored(stored) {}
    // The stored flag is copied across before the base refresh, so the box draws the current value
    // and not that of the last commit.
    void Refresh() override {
        *m_shown = static_cast<short>(*m_stored);
        CMMCheckField::Refresh();
    }
    // The base commit updates the shown value first; the flag is then stored as exactly 0 or 1, so
    // a shown -1 becomes 1.
    int CommitChange() override {
        const int result = CMMCheckField::CommitChange();
        *m_stored = static_cast<WORD>(*m_shown != 0 ? 1 : 0);
        return result;
    }

private:
    short* m_shown;
    WORD* m_stored;
};

} // namespace

CScrSmpInfoEditor::CScrSmpInfoEditor(CScrSampleInfo* info, CScrSample* test, CContainer* container)
    : SmpInfoEditorBase(kTemplate, info, container), m_scrInfo(info), m_test(test) {
    using namespace NScrEditorParts;
    // Handlers are subscribed only on a field that AddField accepted; the other buttons follow the
    // same rule.
    if (auto* log = new CMMButtonField(kLogButton); AddField(log))
        log->Subscribe(this, &CScrSmpInfoEditor::OnLogClicked, FIELD_EVENT_CLICK, kLogButton, kLogButton);
    if (auto* import = new CMMButtonField(kImportButton); AddField(import)) {
        // Import and the prefix share one mode mask, so the same modes govern both; log and
        // save-as get none here.
        AddModeField(import, kImportMask);
        import->Subscribe(this, &CScrSmpInfoEditor::OnImportClicked, FIELD_EVENT_CLICK, kImportButton,
                          kImportButton);
    }
    if (auto* saveAs = new CMMButtonField(kSaveAsButton); AddField(saveAs))
        saveAs->Subscribe(this, &CScrSmpInfoEditor::OnSaveAsClicked, FIELD_EVENT_CLICK, kSaveAsButton,
                          kSaveAsButton);
    if (HasControl(kPrefix)) {
        auto* prefix = new CScrPrefixField(kPrefix, info, 2);
        if (AddField(prefix))
            AddModeField(prefix, kImportMask);
    }
    AddField(new CScrConfirmationField(kConfirmation, &m_confirmation, &info->ConfirmationFlag));
    SNumberFormat whole;
    auto* value = new CMMNumericEditField<unsigned short>(kTestValue, &info->TestValue, whole, whole);
    // Entries are limited to the range 1 to 5000, so 0 lies outside it.
    if (AddField(value))
        value->SetLimits(1, 5000);
    // All fields are added before this call, and the visibility changes below come after it, so
    // they are the constructor's last word on those controls.
    Complete();
    for (int shown : {kPrefix, kPrefixLabel})
        if (HasControl(shown))
            ShowControl(shown, true);
    for (int hidden : {1066, 1056})
        if (HasControl(hidden))
            ShowControl(hidden, false);
}

bool CScrSmpInfoEditor::OnImport() {
    using namespace NScrEditorParts;
    if (!m_test)
        return false;
    CFileSpec chosen;
    if (!ChooseFile(GetWnd(), 3, CScrSimpleSampleEditor::kImportTitle, CScrSimpleSampleEditor::kChooseCaption,
                    {VariantMask(u"*.SVT", m_test->GetVariant())}, chosen))
        return false;
    if (!ImportScrTestSettings(*m_test, chosen)) {
        // Without a recorded file error the message falls back to EIO, so a failure is never
        // reported as error 0.
        const int error = m_scrInfo->GetFileError();
        PostFileErrorMessage(error != 0 ? error : EIO, chosen);
        return false;
    }
    // The import changes the test as a whole, so everything in the window is refreshed, not just
    // this page.
    if (CContainer* container = GetContainer())
        container->RefreshAll();
    SetModified(true);
    return true;
}

bool CScrSmpInfoEditor::OnSaveAs() {
    using namespace NScrEditorParts;
    if (!m_test)
        return false;
    CFileSpec chosen;
    if (!ChooseFile(GetWnd(), 15, CScrSimpleSampleEditor::kSaveAsTitle, CScrSimpleSampleEditor::kSaveCaption,
                    {VariantMask(u"*.SVT", m_test->GetVariant())}, chosen))
        return false;
    return SaveScrPartAs(*this, *m_test, chosen);
}

bool CScrSmpInfoEditor::OnLogEntry() {
    const std::shared_ptr<CSampleLog>& log = m_scrInfo->GetSampleLog();
    // The information may have no log, and AddUserEntry may add nothing; in both cases the page
    // stays unmodified.
    if (!log || !log->AddUserEntry(GetWnd()))
        return false;
    SetModified(true);
    return true;
}

// The click is answered with 1 whatever the outcome, as OnImport has already reported a failure
// itself.
INT CScrSmpInfoEditor::OnImportClicked(zEvent* /*event*/) {
    OnImport();
    return 1;
}

INT CScrSmpInfoEditor::OnSaveAsClicked(zEvent* /*event*/) {
    OnSaveAs();
    return 1;
}

INT CScrSmpInfoEditor::OnLogClicked(zEvent* /*event*/) {
    OnLogEntry();
    return 1;
}

// The information is required, but the test may be null: the page still opens, with import and
// save-as doing nothing.
bool CreateScrSmpInfoEditor(CScrSampleInfo& info, CScrSample* test, CContainer* container) {
    if (!container || !MeasureDialogTemplate(CScrSmpInfoEditor::kTemplate).ok)
        return false;
    new CScrSmpInfoEditor(&info, test, container);
    return true;
}
