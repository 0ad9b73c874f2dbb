/*
 * Binds the controls of a sample's information page directly to the stored record and keeps them
 * in step with the sample's status. The constructor adds the common fields, the concrete page adds
 * its own, and Complete then attaches and fills them all. Status arrives by query on each refresh
 * or by notice, is kept in m_mode and is applied as mode masks. Choosing a method or a kind of
 * data is provisional: each handler either completes the change with the sample and its holders or
 * puts the page back.
 */
#include "sample/info/SmpInfoEditorBase.h"

#include "core/catalogue/Hub.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/MethodCombo.h"
#include "forms/lists/MMListBoxBase.h"
#include "platform/window/Wnd.h"
#include "sample/document/SampleDocumentActions.h"
#include "sample/document/T2Sample.h"
#include "sample/info/MassFieldsSubEditor.h"
#include "sample/info/SampleInformationBase.h"
#include "sample/info/SampleStatusMode.h"

namespace {

// The three tables run in parallel: index n holds the control, caption and limit of identification
// text n + 1, so an entry added to one needs its partner in the others.
constexpr int kIdentTextControls[4] = {1012, 1043, 1066, 1222};
constexpr int kCaptionControls[4] = {1000, 1031, 1056, 1224};
constexpr int kIdentTextLimits[4] = {51, 41, 41, 41};
constexpr int kNotes = 1117;
constexpr int kNotesLimit = 512;
constexpr int kHiddenControls[2] = {503, 504};

} // namespace

CMethodCombo* AddMethodCombo(CMMIEditor& form, CSampleInformationBase& info, WORD fileType) {
    // A form without the control, or without a window yet, gets no combo, and callers have to cope
    // with null.
    CWnd* wnd = form.GetWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !wnd->GetDlgItem(SmpInfoEditorBase::kMethodCombo))
        return nullptr;
    auto* combo = new CMethodCombo(SmpInfoEditorBase::kMethodCombo, &info.EditMethodText(), fileType, CStr());
    // The sample keeps the name its method file goes by ("(default method)" for the defaults), not
    // its path: taken for a path, that name led the list as a file that does not exist.
    combo->BindDisplayName();
    // A pick changes the sample only once the method is applied: the editor marks the window then,
    // and a method that cannot be applied leaves the window as it was.
    combo->SetCommitOnSelection(false);
    // The mode mask is registered only for a field the form has taken.
    if (!form.AddField(combo))
        return nullptr;
    form.AddModeField(combo, NSampleStatusMode::kMethodComboMask);
    return combo;
}

// The information must not be null, since the base initialiser already reads its hub and file. The
// kind of data found here becomes the first accepted one, to which a refused change returns.
SmpInfoEditorBase::SmpInfoEditorBase(UINT templateId, CSampleInformationBase* info, CContainer* container)
    : CMMIEditor(templateId, container, info, info->GetHub(), info->GetFileSpec()), m_info(info),
      m_acceptedType(info->GetCollectedDataType()) {
    // Information without a parent subset falls back to the sample document's type for the combo's
    // kind of file.
    const CCoordSubset* parent = info->GetParent();
    m_methodCombo = AddMethodCombo(*this, *info, parent ? parent->GetSubsetType() : kSampleDocumentType);
    if (m_methodCombo)
        m_methodCombo->Subscribe(this, &SmpInfoEditorBase::OnMethodSelected, LIST_EVENT_SELECTION,
                                 static_cast<DWORD>(kMethodCombo), static_cast<DWORD>(kMethodCombo));
    for (int n = 0; n < 4; ++n) {
        // The fourth text is optional on a form; the first three are added without asking for
        // their controls.
        if (n == 3 && !HasControl(kIdentTextControls[n]))
            continue;
        AddField(new CMMTextEditField(kIdentTextControls[n], &info->EditIdentText(n + 1), kIdentTextLimits[n],
                                      kCaptionControls[n]));
    }
    m_masses = new CMassFieldsSubEditor(this, &info->GetMasses(), CMassFieldsSubEditor::kInformationControls);
    if (HasControl(kNotes))
        AddField(new CMMTextEditField(kNotes, &info->EditNotes(), kNotesLimit));
}

SmpInfoEditorBase::~SmpInfoEditorBase() = default;

bool SmpInfoEditorBase::HasControl(int id) const {
    CWnd* wnd = const_cast<SmpInfoEditorBase*>(this)->GetWnd();
    return wnd && wnd->GetSafeHwnd() && wnd->GetDlgItem(id) != nullptr;
}

CT2Sample* SmpInfoEditorBase::GetSample() const {
    return dynamic_cast<CT2Sample*>(m_info->GetParent());
}

CMMRadioField* SmpInfoEditorBase::AddDataTypeField(WORD mask) {
    auto* radio = new CMMRadioField(kDataTypeFirst, kDataTypeLast, &m_info->EditCollectedDataType());
    if (!AddField(radio))
        return nullptr;
    // Mask 0 registers no mode field, so the status masks do not act on the pair.
    if (mask != 0)
        AddModeField(radio, mask);
    radio->Subscribe(this, &SmpInfoEditorBase::OnDataTypeClicked, FIELD_EVENT_CLICK,
                     static_cast<DWORD>(kDataTypeFirst), static_cast<DWORD>(kDataTypeFirst));
    return radio;
}

void SmpInfoEditorBase::Complete() {
    // Attaching comes first, so that the refresh at the end fills fields already tied to their
    // controls. A field added after this call would miss that step.
    AttachFields();
    CWnd* wnd = GetWnd();
    for (int id : kHiddenControls) {
        if (CWnd* control = wnd ? wnd->GetDlgItem(id) : nullptr)
            control->ShowWindow(SW_HIDE);
    }
    RefreshAll();
}

void SmpInfoEditorBase::ApplyCaptionsAndHideRules() {
    CWnd* wnd = GetWnd();
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    for (int n = 0; n < 4; ++n) {
        CWnd* label = wnd->GetDlgItem(kCaptionControls[n]);
        if (label)
            label->SetWindowText(m_info->GetCaption(n + 1).Value());
        // The first text is always in use and has no hide flag, so only its caption is set. For
        // the others a nonzero flag hides label and text together.
        if (n == 0)
            continue;
        const int show = m_info->GetHideFlag(n + 1) == 0 ? SW_SHOW : SW_HIDE;
        if (label)
            label->ShowWindow(show);
        if (CWnd* text = wnd->GetDlgItem(kIdentTextControls[n]))
            text->ShowWindow(show);
    }
}

void SmpInfoEditorBase::ApplyMode() {
    // Without an answer the masks stay as they are, except in a read-only window.
    ApplySampleMode(*this, m_modeKnown ? m_mode : 0);
}

void SmpInfoEditorBase::RefreshAll() {
    CMMIEditor::RefreshAll();
    ApplyCaptionsAndHideRules();
    // Asked again on every refresh: a run that let go of the file sends no status notice to a
    // window that did not hold it for writing, only a refresh. An unanswered question keeps what
    // was known.
    if (QuerySampleStatus(*this, m_mode))
        m_modeKnown = true;
    // Applied last, so the masks follow the status just learnt, or the last known one when nobody
    // answered.
    ApplyMode();
}

int SmpInfoEditorBase::OnQuery(const CHubKey& /*key*/, CBaseRequest& /*request*/) {
    return HUB_NO_OBJECTION;
}

void SmpInfoEditorBase::OnNotify(const CHubKey& key, CBaseRequest& event) {
    WORD status = 0;
    if (!IsStatusNotice(*this, key, event, status))
        return;
    // Kept as well as applied, so a later refresh whose query goes unanswered still works with
    // this status.
    m_mode = status;
    m_modeKnown = true;
    ApplyMode();
}

INT SmpInfoEditorBase::OnDataTypeClicked(zEvent* /*event*/) {
    OnCollectedDataTypeChanged();
    return 0;
}

void SmpInfoEditorBase::OnCollectedDataTypeChanged() {
    // The radio field has already stored the new kind in the record when the click arrives, so the
    // change is found by comparing with m_acceptedType. Clicking the kind already in force ends
    // here without a question.
    const WORD value = m_info->GetCollectedDataType();
    if (value == m_acceptedType)
        return;
    if (ConfirmCollectedDataType(value)) {
        m_acceptedType = value;
        return;
    }
    // The refused kind is taken out of the record before the refresh, which then shows the old
    // button selected again.
    m_info->SetCollectedDataType(m_acceptedType);
    RefreshAll();
}

bool SmpInfoEditorBase::ConfirmCollectedDataType(WORD value) {
    WORD status = 0;
    const bool answered = QuerySampleStatus(*this, status);
    // An unanswered query is treated like a sample with data: the user is asked. Only a definite
    // SAMPLE_NO_DATA skips the question. Answering no returns without a message, as nothing was
    // requested yet.
    if (!(answered && status == SAMPLE_NO_DATA) &&
        !AskUserYesNoId(kIdsConfirmDataType, GetSafeHwnd()).IsYes())
        return false;
    // Changing kind 0 to 1 requests SAMPLE_ENTERED_DATA and going back to 0 requests
    // SAMPLE_NO_DATA. The new kind stands only if a holder accepts.
    if (RequestSampleStatus(*this, value != 0 ? SAMPLE_ENTERED_DATA : SAMPLE_NO_DATA))
        return true;
    PostUserMessageId(kIdsDataTypeRefused);
    return false;
}

INT SmpInfoEditorBase::OnMethodSelected(zEvent* /*event*/) {
    OnMethodChosen();
    return 0;
}

void SmpInfoEditorBase::OnMethodChosen() {
    CT2Sample* sample = GetSample();
    if (!m_methodCombo || !sample)
        return;
    // The combo does not commit its pick by itself, so after a failure the refresh brings back the
    // method name the sample still has, and the page is not marked as modified.
    if (!ApplyChosenMethod(*sample, *m_methodCombo, GetContainer())) {
        RefreshAll();
        return;
    }
    // Captions and hide flags are taken from the record again, in case the applied method brought
    // others.
    ApplyCaptionsAndHideRules();
    RefreshFormWindow(this);
    SetModified(true);
}
