/*
 * Builds the form that edits how new samples are numbered and the four identification texts with
 * their captions. The constructor adds the numbering fields first, then one row per text, each
 * bound directly to the stored value. Which fields appear depends on the controls the window
 * holds. Check boxes switch the fields that depend on them, and a small sub-editor links the
 * sequence number to the own-sequence box.
 */
#include "sample/info/SampleIDEditor.h"

#include "forms/editors/SubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/DirSelectEditField.h"
#include "platform/window/Wnd.h"
#include "sample/ident/FileNameTemplateEditField.h"
#include "sample/ident/NewSampleIDControl.h"
#include "sample/ident/SampleSeqEditField.h"
#include "sample/info/SampleInformationBase.h"

namespace {

constexpr int kCaptionLimit = 21;
constexpr int kText1Limit = 51;
constexpr int kTextLimit = 41;
constexpr int kNotes = 1117;
constexpr int kNotesLimit = 512;

// The sequence field follows the own-sequence box by the box's value, also while the box itself
// waits for the naming box: a disabled box leaves its enable rules alone.
class CSequenceFollowsOwnBox : public CSubEditor {
public:
    // Both fields must already belong to the form, because they are used here without a null
    // check.
    CSequenceFollowsOwnBox(CMMBaseView* owner, CMMCheckField* own, CMMField* sequence)
        : CSubEditor(owner), m_own(own), m_sequence(sequence) {
        own->Subscribe(this, &CSequenceFollowsOwnBox::OnOwnClicked, FIELD_EVENT_CLICK,
                       SampleIDEditor::kSequenceOption, SampleIDEditor::kSequenceOption);
    }
    // Runs on a refresh as well as on a click, so the sequence field matches the stored option
    // before the user touches the box.
    void Refresh() override {
        if (m_own->IsChecked())
            m_sequence->Enable(true);
        else
            m_sequence->Disable();
    }

private:
    INT OnOwnClicked(zEvent* /*event*/) {
        Refresh();
        return 0;
    }

    CMMCheckField* m_own;
    CMMField* m_sequence;
};

struct STextRow {
    int hideBox; // 0: text 1, always used
    int caption;
    int text;
};
// In the order of texts 1 to 4: row n belongs to text n + 1.
constexpr STextRow kRows[4] = {{0, 1000, 1012}, {1166, 1031, 1043}, {1167, 1056, 1066}, {1168, 1224, 1222}};

} // namespace

// Neither pointer may be null: info is used in the initializer list and idControl right after it.
SampleIDEditor::SampleIDEditor(UINT templateId, NewSampleIDControl* idControl, CSampleInformationBase* info,
                               CContainer* container)
    : CMMIEditor(templateId, container, info, info->GetHub(), info->GetFileSpec()), m_idControl(idControl),
      m_info(info) {
    AddSampleIDFields(*this, *idControl);
    for (int n = 0; n < 4; ++n) {
        const STextRow& row = kRows[n];
        // The fourth row is optional: it is left out only when the window has neither its text nor
        // its caption.
        if (n == 3 && !HasControl(row.text) && !HasControl(row.caption))
            continue;
        auto* caption = new CMMTextEditField(row.caption, &info->EditCaption(n + 1), kCaptionLimit);
        auto* text =
            new CMMTextEditField(row.text, &info->EditIdentText(n + 1), n == 0 ? kText1Limit : kTextLimit);
        const bool haveCaption = AddField(caption);
        const bool haveText = AddField(text);
        if (row.hideBox == 0 || !HasControl(row.hideBox))
            continue;
        // The check field works on the stored flag itself through a short pointer, which relies on
        // the flag being 16 bits wide.
        auto* hide = new CMMCheckField(row.hideBox, reinterpret_cast<short*>(&info->EditHideFlag(n + 1)));
        if (!AddField(hide))
            continue;
        // A ticked box means hidden, so the caption and text can be edited only while it is clear.
        // Each rule is set only for a field the form accepted.
        if (haveCaption)
            hide->EnableWhenUnchecked(caption, false);
        if (haveText)
            hide->EnableWhenUnchecked(text, false);
    }
    if (HasControl(kNotes))
        AddField(new CMMTextEditField(kNotes, &info->EditNotes(), kNotesLimit));
}

void AddSampleIDFields(CMMBaseView& form, NewSampleIDControl& idControl) {
    CWnd* wnd = form.GetWnd();
    auto has = [wnd](int id) { return wnd && wnd->GetSafeHwnd() && wnd->GetDlgItem(id) != nullptr; };
    // The display text and the folder are settled before the fields that show them are created.
    idControl.RefreshDisplayText();
    // A scheme stored without a folder names new files in the default data folder.
    if (idControl.GetFolder().IsEmpty())
        idControl.ResetFolder();
    auto* sequence = new CSampleSeqEditField(SampleIDEditor::kSequence, &idControl);
    const bool haveSequence = form.AddField(sequence);
    // The long layout (with the folder) names new sample files itself.
    if (has(SampleIDEditor::kFolder)) {
        auto* naming = new CMMCheckField(SampleIDEditor::kNameOption,
                                         reinterpret_cast<short*>(&idControl.EditNameOption()));
        auto* folder = new CMMDirSelectEditField(SampleIDEditor::kFolder, &idControl.EditFolder());
        auto* own = new CMMCheckField(SampleIDEditor::kSequenceOption,
                                      reinterpret_cast<short*>(&idControl.EditSequenceOption()));
        form.AddField(naming);
        if (form.AddField(folder))
            naming->EnableWhenChecked(folder, true);
        if (form.AddField(own)) {
            naming->EnableWhenChecked(own, true);
            // Needs both fields, so it is skipped if the form refused the sequence field. The
            // naming box governs the own-sequence box, which in turn governs the sequence.
            if (haveSequence)
                new CSequenceFollowsOwnBox(&form, own, sequence);
        }
    }
    if (has(SampleIDEditor::kTemplateField))
        form.AddField(
            new CFileNameTemplateEditField(SampleIDEditor::kTemplateField, &idControl.EditIDTemplate()));
}

// The cast is needed to call GetWnd from a const method; nothing is changed. Without a window
// every control counts as absent.
bool SampleIDEditor::HasControl(int id) const {
    CWnd* wnd = const_cast<SampleIDEditor*>(this)->GetWnd();
    return wnd && wnd->GetSafeHwnd() && wnd->GetDlgItem(id) != nullptr;
}
