/*
 * Runs the rows of a form in which each slot of m_samples gets its sample: made new, browsed for,
 * edited in its own window, cleared, or made from a chosen method. The fields work on copies in
 * m_names and m_texts, which RefreshRow fills; CommitRow writes the text back. Button ids lead
 * OnButtonEvent to a row, and observed windows report through the OnContainer methods. A new
 * document not yet in a slot is tracked by its file in m_pendingNew, then in m_pendingSaved.
 * Before a run, CloseEditorsAndSave ends the editing; false means a window stayed open or a sample
 * was not written.
 */
#include "runs/select/AnalysisSamplesSubEditor.h"

#include "app/MainFrameBase.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/MethodCombo.h"
#include "forms/lists/MMListBoxBase.h"
#include "forms/views/MMBaseView.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/Wnd.h"
#include "runs/RunStrings.h"
#include "runs/samples/AnalysisSamplesData.h"
#include "sample/info/SampleInformationBase.h"

#include <boost/format.hpp>

#include <filesystem>

namespace {

constexpr int kOpenModeEdit = 4;
// The file-selector record of the default data folder.
constexpr int kDataFolderRecord = 1;
constexpr WORD kNoDataStatus = 8;
// Sample header texts (ShowSampleHeader).
constexpr int kHeaderNotes = 1117;
constexpr int kHeaderText2 = 1043;

const CStr kSampleExtension{u"SMP"};
const CStr kMethodExtension{u"MTH"};

// Forms differ in the controls they have, so the constructor asks here before it makes a field. An
// owner without a live window has no controls.
bool HasControl(CMMBaseView* owner, int id) {
    CWnd* wnd = owner ? owner->GetWnd() : nullptr;
    return wnd && wnd->GetSafeHwnd() && wnd->GetDlgItem(id) != nullptr;
}

bool HasExtension(const CFileSpec& spec, const CStr& extension) {
    return !spec.IsNull() && spec.GetExtensionNoDot().CompareNoCase(extension) == 0;
}

// Null for no window and for a window without a document; the callers test for null before they
// match the file with a row.
CFileSpec FileOfWindow(CContainer* window) {
    CCoordSubset* document = window ? window->GetDataObject() : nullptr;
    return document ? document->GetFileSpec() : CFileSpec();
}

} // namespace

CAnalysisSamplesSubEditor::CAnalysisSamplesSubEditor(CMMBaseView* owner,
                                                     std::shared_ptr<CAnalysisSamplesData> samples,
                                                     WORD methodComboValue)
    : CSubEditor(owner), m_samples(std::move(samples)) {
    const UINT slots = GetSlotCount();
    m_nameFields.assign(slots, nullptr);
    m_textFields.assign(slots, nullptr);
    // The text fields are given the addresses of elements of m_names and m_texts, so both vectors
    // get their full size before the first field is made and must not be resized while the fields
    // live.
    m_names.assign(slots, CStr());
    m_texts.assign(slots, CStr());
    m_newButtons.assign(slots, nullptr);
    m_browseButtons.assign(slots, nullptr);
    m_editButtons.assign(slots, nullptr);
    m_clearButtons.assign(slots, nullptr);
    m_pendingNew.assign(slots, CFileSpec());
    m_pendingSaved.assign(slots, CFileSpec());

    // A button missing from the form, or not taken by AddField, leaves null in its row, which the
    // code working on rows has to allow for. The control's id goes with the subscription, because
    // OnButtonEvent finds the row from it.
    auto addButton = [&](std::vector<CMMButtonField*>& buttons, int base, UINT i) {
        const int id = base + static_cast<int>(i);
        if (!HasControl(owner, id))
            return;
        auto* button = new CMMButtonField(id);
        if (!AddField(button))
            return;
        button->Subscribe(this, &CAnalysisSamplesSubEditor::OnButtonEvent, FIELD_EVENT_CLICK, id, id);
        buttons[i] = button;
    };
    for (UINT i = 0; i < slots; ++i) {
        addButton(m_newButtons, kNewButton, i);
        addButton(m_browseButtons, kBrowseButton, i);
        addButton(m_editButtons, kEditButton, i);
        addButton(m_clearButtons, kClearButton, i);
        const int nameId = kNameField + static_cast<int>(i);
        if (HasControl(owner, nameId)) {
            auto* name = new CMMTextEditField(nameId, &m_names[i]);
            if (AddField(name)) {
                name->StopMarkingOwner();
                name->Disable();
                m_nameFields[i] = name;
            }
        }
        const int textId = kTextField + static_cast<int>(i);
        if (HasControl(owner, textId)) {
            auto* text = new CMMTextEditField(textId, &m_texts[i], kTextLimit);
            if (AddField(text))
                m_textFields[i] = text;
        }
    }
    for (UINT i = 0; i < slots; ++i) {
        if (!m_samples->IsActiveSlot(i))
            continue;
        m_samples->OpenSample(i, m_samples->GetSlotFile(i), kOpenModeEdit, true, 0);
        // A sample's window may be open already when the form appears; it is observed so that its
        // saving and closing reach this row too.
        if (CContainer* window = FindWindowOf(m_samples->GetSlotFile(i)))
            Observe(window);
        EnableRow(i, false, false);
    }
    if (HasControl(owner, kMethodCombo)) {
        // The combo works on m_methodPath itself, so the path is set before the combo is made, and
        // the member has to outlive it.
        m_methodPath = m_samples->GetContextName();
        auto* combo = new CMethodCombo(kMethodCombo, &m_methodPath, methodComboValue, CStr());
        if (AddField(combo)) {
            m_methodCombo = combo;
            // A chosen entry is the combo's committed value.
            combo->Subscribe(this, &CAnalysisSamplesSubEditor::OnMethodEvent, LIST_EVENT_SELECTION,
                             kMethodCombo, kMethodCombo);
        }
    }
    // Derived rows refresh again once their own fields exist.
    for (UINT i = 0; i < slots; ++i)
        CAnalysisSamplesSubEditor::RefreshRow(i);
    ReevaluateView();
}

CAnalysisSamplesSubEditor::~CAnalysisSamplesSubEditor() {
    // The loop goes over a copy, because StopObserving erases from m_observed and would invalidate
    // the iterator of a loop over the set itself.
    for (CContainer* window : std::set<CContainer*>(m_observed))
        StopObserving(window);
}

UINT CAnalysisSamplesSubEditor::GetSlotCount() const {
    return m_samples ? m_samples->GetSampleCount() : 0;
}

CContainer* CAnalysisSamplesSubEditor::FindWindowOf(const CFileSpec& spec) {
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    if (!frame || spec.IsNull())
        return nullptr;
    CDocumentWindow* window = frame->FindDocumentWindow(spec);
    return window ? frame->GetContainerOf(window) : nullptr;
}

// m_observed keeps a window from being registered twice, so callers may observe again whenever
// they meet a window, and one RemoveObserver is enough to end it.
void CAnalysisSamplesSubEditor::Observe(CContainer* window) {
    if (!window || m_observed.count(window))
        return;
    window->AddObserver(this);
    m_observed.insert(window);
}

void CAnalysisSamplesSubEditor::StopObserving(CContainer* window) {
    // Null and windows not observed are passed over, which lets CloseEditorsAndSave hand in the
    // result of FindWindowOf unchecked.
    if (!window || !m_observed.count(window))
        return;
    window->RemoveObserver(this);
    m_observed.erase(window);
}

bool CAnalysisSamplesSubEditor::IsRowBusy(UINT i) const {
    // A row is busy in two cases: its new document is not in the slot yet, or the slot's sample is
    // open in a window. In both, changing the slot from the form would collide with that window.
    return !m_pendingNew[i].IsNull() || m_samples->FindSampleWindow(i) != nullptr;
}

// No field's error is meant here: the call with null is how the rows tell the owning view that
// something it depends on has changed.
void CAnalysisSamplesSubEditor::ReevaluateView() {
    if (CMMBaseView* owner = GetOwner())
        owner->OnFieldErrorCleared(nullptr);
}

void CAnalysisSamplesSubEditor::PostSelectionChanged() {
    // Posted, not sent: the main window handles it after the current handler has returned, when
    // the row is in its final state.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->PostMessage(kSelectionChangedMessage, 0, 0);
}

CMMButtonField* CAnalysisSamplesSubEditor::RowButton(const std::vector<CMMButtonField*>& buttons,
                                                     UINT i) const {
    // Null both for a row out of range and for a button the form lacks, so one test at the caller
    // covers the two.
    return i < buttons.size() ? buttons[i] : nullptr;
}

// --- rows -----------------------------------------------------------------------------------

void CAnalysisSamplesSubEditor::Refresh() {
    for (UINT i = 0; i < GetSlotCount(); ++i)
        RefreshRow(i);
}

void CAnalysisSamplesSubEditor::Commit() {
    for (UINT i = 0; i < GetSlotCount(); ++i)
        CommitRow(i);
}

void CAnalysisSamplesSubEditor::RefreshRow(UINT i) {
    if (i >= GetSlotCount())
        return;
    const std::shared_ptr<CSampleBase> sample = m_samples->GetSample(i);
    // With a sample in the slot but one of the two fields missing, nothing of the row is touched,
    // its placed mark included. An empty slot goes on, and the fields that do exist are emptied.
    if (sample && (!m_nameFields[i] || !m_textFields[i]))
        return;
    if (sample) {
        m_names[i] = sample->GetFileSpec().GetCompactPath(kNameChars);
        m_texts[i] = sample->GetText();
    } else {
        m_names[i] = CStr();
        m_texts[i] = CStr();
    }
    if (m_nameFields[i])
        m_nameFields[i]->Refresh();
    if (m_textFields[i])
        m_textFields[i]->Refresh();
    EnableRow(i, sample != nullptr, IsRowBusy(i));
    // The mark is taken off only once the row shows the sample; OnBrowseButton reads it to find
    // the rows it has to refresh.
    m_samples->ClearPlaced(i);
}

void CAnalysisSamplesSubEditor::EnableRow(UINT i, bool hasSample, bool busy) {
    if (i >= GetSlotCount())
        return;
    // Text and Clear need a sample that no window is editing, New and Browse only a row that is
    // not busy. Edit needs just a sample, because on a busy row it brings the open window forward.
    // So a row waiting for its new document (no sample, busy) has all of them off, and an empty
    // idle row offers New and Browse.
    const bool editable = hasSample && !busy;
    if (m_textFields[i])
        m_textFields[i]->Enable(editable);
    if (CMMButtonField* clear = RowButton(m_clearButtons, i))
        clear->Enable(editable);
    if (CMMButtonField* add = RowButton(m_newButtons, i))
        add->Enable(!busy);
    if (CMMButtonField* browse = RowButton(m_browseButtons, i))
        browse->Enable(!busy);
    if (CMMButtonField* edit = RowButton(m_editButtons, i))
        edit->Enable(hasSample);
}

void CAnalysisSamplesSubEditor::ShowRow(int i, bool show) {
    if (i < 0 || static_cast<UINT>(i) >= GetSlotCount())
        return;
    const UINT slot = static_cast<UINT>(i);
    for (CMMField* field :
         {static_cast<CMMField*>(m_nameFields[slot]), static_cast<CMMField*>(m_textFields[slot]),
          static_cast<CMMField*>(m_newButtons[slot]), static_cast<CMMField*>(m_browseButtons[slot]),
          static_cast<CMMField*>(m_editButtons[slot]), static_cast<CMMField*>(m_clearButtons[slot])}) {
        if (field)
            field->Show(show);
    }
    // A hidden row is treated as one without a sample, which turns its Text, Clear and Edit off.
    EnableRow(slot, show && m_samples->GetSample(slot) != nullptr, false);
}

void CAnalysisSamplesSubEditor::CommitRow(UINT i) {
    if (i >= GetSlotCount())
        return;
    const std::shared_ptr<CSampleBase> sample = m_samples->GetSample(i);
    if (!sample)
        return;
    // The order matters: CommitChange first brings what was typed into m_texts, and only then does
    // the sample take it from there.
    if (m_textFields[i])
        m_textFields[i]->CommitChange();
    sample->SetText(m_texts[i]);
    // The sample may have come to another file than the slot names; the slot then follows the
    // sample. The comparison spares SetSlotFile when nothing changed.
    if (!(sample->GetFileSpec() == m_samples->GetSlotFile(i)))
        m_samples->SetSlotFile(i, sample->GetFileSpec());
}

// Refuses nothing here, though OnEditButton would stop at false. The row is set busy ahead of the
// window about to open; OnEditButton sets it again from what really opened.
bool CAnalysisSamplesSubEditor::CommitRowIfValid(UINT i) {
    CommitRow(i);
    EnableRow(i, true, true);
    return true;
}

bool CAnalysisSamplesSubEditor::CloseEditorsAndSave() {
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        if (!m_samples->IsActiveSlot(i))
            continue;
        CDocumentWindow* window = m_samples->FindSampleWindow(i);
        if (!window)
            continue;
        // The slot keeps the document the window edited and writes it below: the window going
        // later must not swap the slot's document while the run takes it over.
        CContainer* container = FindWindowOf(m_samples->GetSlotFile(i));
        StopObserving(container);
        if (!window->Close(true)) {
            // A window that stays open is observed again, so that its row keeps following it.
            // Windows closed earlier in the loop stay closed, and nothing has been written by
            // SaveChosenSamples yet.
            Observe(container);
            return false;
        }
        // The row shows what the window left in the sample, so that the commit below does not
        // put the row's older text back over it.
        RefreshRow(i);
        // RefreshRow asks IsRowBusy, which may still find the closing window; this call sets the
        // row as no longer busy regardless.
        EnableRow(i, m_samples->GetSample(i) != nullptr, false);
    }
    Commit();
    return SaveChosenSamples();
}

// Stops at the first sample that cannot be written: samples in lower slots are saved by then,
// those after it are not tried. Empty slots are no failure.
bool CAnalysisSamplesSubEditor::SaveChosenSamples() {
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        const std::shared_ptr<CSampleBase> sample = m_samples->GetSample(i);
        if (!sample)
            continue;
        bool saved = false;
        {
            // One message says what failed and what it stops.
            const CHeldErrorReports held(sample->GetSubsetFile());
            saved = sample->WriteToFile(CFileSpec::NullSpec());
        }
        if (saved)
            continue;
        // A run whose sample could not be saved now would lose its data the same way.
        PostUserMessage(CStr(FormatFromResource(NRunStrings::kNotSavedBeforeStart) %
                             sample->GetFileSpec().GetDisplayPath() % FileErrorText(sample->GetFileError())));
        return false;
    }
    return true;
}

// --- buttons --------------------------------------------------------------------------------

INT CAnalysisSamplesSubEditor::OnButtonEvent(zEvent* event) {
    // Each kind of button has a range of 50 ids, one for each row: kEditButton + 3 falls in the
    // Edit range and calls OnEditButton(3). A form with more than 50 rows would need wider ranges.
    // Row numbers beyond the slots are turned away by the handlers.
    const int id = static_cast<int>(event->id);
    if (id >= kClearButton && id < kClearButton + 50)
        OnClearButton(static_cast<UINT>(id - kClearButton));
    else if (id >= kEditButton && id < kEditButton + 50)
        OnEditButton(static_cast<UINT>(id - kEditButton));
    else if (id >= kBrowseButton && id < kBrowseButton + 50)
        OnBrowseButton(static_cast<UINT>(id - kBrowseButton));
    else if (id >= kNewButton && id < kNewButton + 50)
        OnNewButton(static_cast<UINT>(id - kNewButton));
    return 1;
}

void CAnalysisSamplesSubEditor::OnNewButton(UINT i) {
    if (i >= GetSlotCount())
        return;
    // The old sample leaves the slot before the new document is made, so the slot stays empty if
    // no window comes of it.
    ClearSlot(i);
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    CContainer* window = frame ? frame->NewDocument(m_samples->GetFileType()) : nullptr;
    if (!window)
        return;
    Observe(window);
    // The slot itself stays empty for now. The row remembers the document by its file, not by its
    // window, since the later events are matched by file; the null in m_pendingSaved drops
    // whatever an earlier document left there.
    m_pendingNew[i] = FileOfWindow(window);
    m_pendingSaved[i] = CFileSpec();
    EnableRow(i, false, true);
    ReevaluateView();
}

void CAnalysisSamplesSubEditor::OnBrowseButton(UINT i) {
    if (i >= GetSlotCount())
        return;
    // Looked for in all rows, not only in row i: one new document still waiting anywhere changes
    // how BrowseSamples is called.
    bool anyPending = false;
    for (const CFileSpec& pending : m_pendingNew)
        anyPending = anyPending || !pending.IsNull();
    // Holding the old samples by shared pointer also keeps them alive during the choice, so a new
    // sample cannot get the address of a freed one and pass for unchanged in the comparison below.
    std::vector<std::shared_ptr<CSampleBase>> before;
    for (UINT slot = 0; slot < GetSlotCount(); ++slot)
        before.push_back(m_samples->GetSample(slot));
    if (!m_samples->BrowseSamples(i, !anyPending))
        return;
    // A samples data whose choice opens the file itself (rather than placing it) leaves the slot
    // unmarked: a slot whose sample changed shows its new file all the same.
    for (UINT slot = 0; slot < GetSlotCount(); ++slot) {
        if (!m_samples->IsPlaced(slot) && m_samples->GetSample(slot) == before[slot])
            continue;
        RefreshRow(slot);
    }
    // Each call writes over the same two header texts, so after browsing they come from the last
    // slot whose sample has information to show.
    for (UINT slot = 0; slot < GetSlotCount(); ++slot) {
        if (const std::shared_ptr<CSampleBase> sample = m_samples->GetSample(slot))
            ShowSampleHeader(*sample);
    }
    ReevaluateView();
    PostSelectionChanged();
}

void CAnalysisSamplesSubEditor::OnEditButton(UINT i) {
    if (i >= GetSlotCount())
        return;
    // A sample already open is only brought to the front. Nothing is committed from the form in
    // that case, as the window holds the newer state.
    if (m_samples->IsActiveSlot(i)) {
        if (CDocumentWindow* window = m_samples->FindSampleWindow(i)) {
            window->Activate();
            return;
        }
    }
    if (m_samples->GetSample(i) && !CommitRowIfValid(i))
        return;
    // The form's values go into the samples before the window shows them.
    Commit();
    m_samples->OpenSampleEditor(i);
    if (CContainer* window = FindWindowOf(m_samples->GetSlotFile(i)))
        Observe(window);
    // The window may not have opened, so the row is set from what is found now; this undoes the
    // busy state CommitRowIfValid gave it.
    EnableRow(i, m_samples->GetSample(i) != nullptr, m_samples->FindSampleWindow(i) != nullptr);
    ReevaluateView();
}

void CAnalysisSamplesSubEditor::OnClearButton(UINT i) {
    ClearSlot(i);
}

bool CAnalysisSamplesSubEditor::MayDeleteMadeFile(const CFileSpec& spec) const {
    // The question comes last, so the operator is asked only about a file that exists, that
    // MethodChosen noted in m_madeFiles and whose status still says it has no data. The status is
    // read from the file at this moment, because a run may have written to it since it was made.
    if (spec.IsNull() || !spec.FileExists() || !m_madeFiles.count(spec.GetPath()))
        return false;
    if (CAnalysisSamplesData::ReadStatusAttribute(spec) != kNoDataStatus)
        return false;
    return AskUserYesNo(CStr(FormatFromResource(kDeleteMadeSampleQuestion) % spec.GetDisplayPath())).IsYes();
}

void CAnalysisSamplesSubEditor::DeleteMadeFile(const CFileSpec& spec) {
    std::error_code error;
    // The overload with an error code does not throw. The path is forgotten whether or not the
    // file went, so a file that could not be removed is not offered for deletion again.
    std::filesystem::remove(std::filesystem::path(spec.GetLocalPath()), error);
    m_madeFiles.erase(spec.GetPath());
}

void CAnalysisSamplesSubEditor::ClearSlot(UINT i) {
    if (i >= GetSlotCount())
        return;
    const CFileSpec file = m_samples->GetSlotFile(i);
    // Only a file the method choice made in this run, still without data, may go, and only when
    // the operator agrees: any other file is the operator's and stays.
    const bool remove = m_methodCombo && MayDeleteMadeFile(file);
    // The question is asked while the slot is still whole, and the file is deleted only after the
    // sample is released, so that it does not go from under a sample the slot still has open.
    m_samples->ReleaseSample(i);
    if (remove)
        DeleteMadeFile(file);
    m_samples->SetEntry(i, nullptr);
    RefreshRow(i);
    ReevaluateView();
    PostSelectionChanged();
}

// --- the method combo -------------------------------------------------------------------------

INT CAnalysisSamplesSubEditor::OnMethodEvent(zEvent* /*event*/) {
    CFileSpec method;
    if (m_methodCombo && m_methodCombo->GetSelectedFile(method, false))
        MethodChosen(method);
    return 0;
}

// Does nothing here, so the name new.SMP given by MethodChosen stands.
void CAnalysisSamplesSubEditor::MakeSampleName(CFileSpec& /*spec*/, const CFileSpec& /*method*/) {}

void CAnalysisSamplesSubEditor::MethodChosen(const CFileSpec& method) {
    if (method.IsNull())
        return;
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        if (!m_samples->IsActiveSlot(i))
            continue;
        const CFileSpec old = m_samples->GetSlotFile(i);
        // Only a slot whose file exists is emptied first. If the operator declines the deletion,
        // the old file stays on disk and the slot still goes on to the new sample.
        if (!old.IsNull() && old.FileExists()) {
            const bool remove = MayDeleteMadeFile(old);
            m_samples->ReleaseSample(i);
            if (remove)
                DeleteMadeFile(old);
            m_samples->SetEntry(i, nullptr);
            RefreshRow(i);
        }
        // A new sample in the default data folder (the method's own folder when there is none),
        // named from the method's numbering.
        CFileSpec spec;
        CFileSubsystem* files = GetFileSubsystem();
        const CStr dataFolder = files ? files->FindSelectorInfo(kDataFolderRecord).GetFolder() : CStr();
        spec.SetFolder(dataFolder.IsEmpty() ? method.GetFolder() : dataFolder);
        spec.SetFileName(CStr(u"new.SMP"));
        MakeSampleName(spec, method);
        // A slot that does not take its file ends the whole round: slots before it keep their new
        // samples, later ones keep what they had.
        if (!m_samples->SetSlotFile(i, spec))
            break;
        // Noted only after the slot took the file. This entry is what later lets MayDeleteMadeFile
        // offer the file for deletion.
        m_madeFiles.insert(spec.GetPath());
        const std::shared_ptr<CSampleBase> sample = m_samples->GetSample(i);
        if (!sample)
            continue;
        if (!sample->ApplyMethodFile(method, false)) {
            const int error = sample->GetFileError();
            // The sample may report no error number although the method was not applied; EIO then
            // stands in, so that the message has a reason to give.
            PostFileErrorMessage(error != 0 ? error : EIO, spec);
            break;
        }
        sample->WriteToFile(CFileSpec::NullSpec());
        RefreshRow(i);
    }
    ReevaluateView();
    PostSelectionChanged();
}

void CAnalysisSamplesSubEditor::ShowSampleHeader(const CSampleBase& sample) {
    CMMBaseView* owner = GetOwner();
    CWnd* wnd = owner ? owner->GetWnd() : nullptr;
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    const CSampleInformationBase* info = sample.GetSampleInfo();
    // A sample without information leaves the header as it was, with the texts of the sample shown
    // before. Either header control may be missing from the form.
    if (!info)
        return;
    if (CWnd* notes = wnd->GetDlgItem(kHeaderNotes))
        notes->SetWindowText(info->GetNotes().Value());
    if (CWnd* text2 = wnd->GetDlgItem(kHeaderText2))
        text2->SetWindowText(info->GetIdentText(2).Value());
}

// --- editor windows ---------------------------------------------------------------------------

void CAnalysisSamplesSubEditor::OnContainerCreated(CContainer* /*window*/) {
    // The new window may hold the sample of any row, so all rows are set again from their current
    // state.
    Refresh();
}

void CAnalysisSamplesSubEditor::OnContainerDestroyed(CContainer* window) {
    // The file is read while the window can still give its document. The window is then only
    // erased from m_observed, without RemoveObserver, since it is going away itself.
    const CFileSpec file = FileOfWindow(window);
    m_observed.erase(window);
    std::shared_ptr<CSampleBase> first;
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        // Three cases, tried in this order: a saved file waits for the row, the row's new document
        // closed unsaved, or the slot's own sample was being edited. The first does not compare
        // files. For example, row 2 waits for new document A and A is replaced by B:
        // OnContainerReplaced empties m_pendingNew[2] and puts B in m_pendingSaved[2], and the
        // next observed window to close sends B to slot 2.
        const bool saved = !m_pendingSaved[i].IsNull();
        const bool isNew = !file.IsNull() && file == m_pendingNew[i];
        const CFileSpec& slotFile =
            m_samples->IsActiveSlot(i) ? m_samples->GetSlotFile(i) : CFileSpec::NullSpec();
        const bool isSlot = !file.IsNull() && file == slotFile;
        // Worked out before the branches below, which empty the pending entries it rests on. One
        // closing window settles one row at most; rows passed on the way only have their controls
        // set again.
        const bool stop = saved || isNew || isSlot;
        if (saved) {
            const CFileSpec savedFile = m_pendingSaved[i];
            m_pendingNew[i] = CFileSpec();
            m_pendingSaved[i] = CFileSpec();
            // The closing window's document holds its file until the window is gone: the file
            // goes into the slot once it is free to be opened.
            const std::weak_ptr<bool> alive = m_alive;
            // The editor may be gone when this runs; the weak pointer to m_alive tells so before
            // any member is touched. The file travels as a copy, as the row's pending entry is
            // already empty.
            NPlatform::RunLater([this, alive, i, savedFile] {
                if (!alive.expired())
                    PutSavedFile(i, savedFile);
            });
        } else if (isNew) {
            m_pendingNew[i] = CFileSpec();
            m_pendingSaved[i] = CFileSpec();
        } else if (isSlot) {
            // What the window wrote is what the run must see: the sample is read again.
            m_samples->ReleaseSample(i);
            m_samples->OpenSample(i, slotFile, kOpenModeEdit, true, 0);
        }
        CDocumentWindow* slotWindow = m_samples->FindSampleWindow(i);
        EnableRow(i, m_samples->GetSample(i) != nullptr, slotWindow != nullptr);
        if (isSlot || isNew)
            RefreshRow(i);
        if (slotWindow && saved)
            Observe(FindWindowOf(m_samples->GetSlotFile(i)));
        if (!first)
            first = m_samples->GetSample(i);
        if (stop)
            break;
    }
    ReevaluateView();
    if (first)
        ShowSampleHeader(*first);
}

void CAnalysisSamplesSubEditor::PutSavedFile(UINT i, const CFileSpec& file) {
    // Runs later than the close that asked for it: if New was pressed in this row meanwhile, the
    // newer document has the row and the saved file is not put in.
    if (i >= GetSlotCount() || !m_pendingNew[i].IsNull())
        return;
    m_samples->SetSlotFile(i, file);
    RefreshRow(i);
    if (CContainer* window = FindWindowOf(m_samples->GetSlotFile(i)))
        Observe(window);
    ReevaluateView();
    if (const std::shared_ptr<CSampleBase> sample = m_samples->GetSample(i))
        ShowSampleHeader(*sample);
    PostSelectionChanged();
}

void CAnalysisSamplesSubEditor::OnContainerSaved(CContainer* window) {
    const CFileSpec file = FileOfWindow(window);
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        // The null test keeps a window without a document from matching a slot that has no file.
        // Only the first slot with this file is refreshed.
        if (!file.IsNull() && m_samples->IsActiveSlot(i) && m_samples->GetSlotFile(i) == file) {
            RefreshRow(i);
            return;
        }
    }
}

void CAnalysisSamplesSubEditor::OnContainerSavedAs(CContainer* window) {
    const CFileSpec file = FileOfWindow(window);
    std::shared_ptr<CSampleBase> first;
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        // Rows with nothing pending hold a null file, so a null one from the window must not be
        // compared with them.
        if (file.IsNull() || !(m_pendingNew[i] == file))
            continue;
        m_pendingNew[i] = CFileSpec();
        m_pendingSaved[i] = CFileSpec();
        m_samples->SetSlotFile(i, file);
        RefreshRow(i);
        // The window is still open after Save As, so the row is set busy: Edit works, the rest
        // waits until the window closes.
        EnableRow(i, m_samples->GetSample(i) != nullptr, true);
        ReevaluateView();
        if (!first)
            first = m_samples->GetSample(i);
    }
    if (first)
        ShowSampleHeader(*first);
}

void CAnalysisSamplesSubEditor::OnContainerReplaced(CContainer* oldWindow, CContainer* newWindow) {
    const CFileSpec oldFile = FileOfWindow(oldWindow);
    const CFileSpec newFile = FileOfWindow(newWindow);
    // Only a sample file can fill a slot; a new window showing any other kind of document leaves
    // the row waiting as it was.
    if (oldFile.IsNull() || !HasExtension(newFile, kSampleExtension))
        return;
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        if (m_pendingNew[i] == oldFile) {
            m_pendingNew[i] = CFileSpec();
            // The file is only noted here, as the old window has not closed yet;
            // OnContainerDestroyed takes it up from m_pendingSaved. The new window is observed so
            // that its own events reach the row.
            m_pendingSaved[i] = newFile;
            Observe(newWindow);
            return;
        }
    }
}

void CAnalysisSamplesSubEditor::OnSampleSaved(const CFileSpec& sampleSpec, const CFileSpec& writtenSpec) {
    if (HasExtension(writtenSpec, kSampleExtension) || HasExtension(writtenSpec, kMethodExtension))
        return;
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        // Null when the sample was written to its own file: there is then no other file for the
        // slot to take, and both pending entries of the row end up empty. A different file waits
        // in m_pendingSaved until a window closes.
        const CFileSpec written = writtenSpec == sampleSpec ? CFileSpec() : writtenSpec;
        if (m_samples->IsActiveSlot(i) && m_samples->FindSampleWindow(i) &&
            m_samples->GetSlotFile(i) == sampleSpec) {
            m_pendingNew[i] = CFileSpec();
            m_pendingSaved[i] = written;
            RefreshRow(i);
            PostSelectionChanged();
        } else if (!m_pendingNew[i].IsNull() && m_pendingNew[i] == sampleSpec) {
            m_pendingNew[i] = CFileSpec();
            m_pendingSaved[i] = written;
        }
    }
}
