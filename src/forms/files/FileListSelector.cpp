/*
 * Runs a form in which files move between a folder's list and a chosen list, and hands the result
 * over on OK. The chosen paths live in one vector that the chosen-list control is given by
 * address, and that same vector decides which files the folder's list leaves out. Adding and
 * removing therefore change the chosen list first, then refill the folder's list, then set the
 * buttons again. A tick box, where offered, blocks both moves.
 */
#include "forms/files/FileListSelector.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/files/SelectedFilesCtrl.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/window/RedrawSuspender.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

constexpr int kIdsTooManyFiles = 2722;

CWnd* WindowOf(CMMField* field) {
    return field ? field->GetControl() : nullptr;
}

} // namespace

CFileListSelector::CFileListSelector(const FileTypeRecord& record, std::vector<CStr>& chosenPaths,
                                     bool* check, int statusMask, const CStr& initialPath,
                                     CFileSelectorInfo* info, int maximum, CWnd* parent)
    : CFileSelector(record, static_cast<UINT>(IDD_FILE_LIST_SELECTOR), initialPath, info, statusMask, CStr(),
                    parent),
      m_callerPaths(&chosenPaths), m_callerCheck(check), m_paths(chosenPaths), m_check(check && *check),
      m_maximum(maximum) {
    // The own form is asked whatever the kind, so it needs its fields even where the kind alone
    // would ask the system dialog without any.
    if (!m_list)
        CreateFields();

    // The control gets the address of m_paths, not a copy, so IsChosen and CanCloseWithOK read the
    // same vector it was given.
    m_chosenCtrl = new CSelectedFilesCtrl(this, IDC_FSEL_CHOSEN_LIST, &m_paths);

    // Each member pointer is set only once AddField has accepted the field, so later code tests it
    // for null before use.
    auto* remove = new CMMButtonField(IDC_FSEL_REMOVE);
    if (AddField(remove)) {
        m_removeButton = remove;
        m_removeButton->Disable();
        m_removeButton->Subscribe(this, &CFileListSelector::OnRemoveEvent, FIELD_EVENT_CLICK, 0, 0);
    }
    auto* add = new CMMButtonField(IDC_FSEL_ADD);
    if (AddField(add)) {
        m_addButton = add;
        m_addButton->Subscribe(this, &CFileListSelector::OnAddEvent, FIELD_EVENT_CLICK, 0, 0);
    }
    auto* box = new CMMCheckField(IDC_FSEL_NO_FILES, &m_check);
    if (AddField(box))
        m_checkField = box;

    // With a maximum of 5, or a null check pointer, this stays false, and a true value in m_check
    // then blocks neither Add nor Remove.
    m_offersBox = m_checkField && m_maximum < 0 && m_callerCheck;
    if (m_offersBox) {
        m_checkField->Subscribe(this, &CFileListSelector::OnCheckEvent, FIELD_EVENT_CLICK, 0, 0);
        CMMField* targets[] = {m_chosenCtrl->GetEmbeddedListField(), m_addButton, m_removeButton, m_list};
        for (CMMField* target : targets)
            m_checkField->EnableWhenUnchecked(target, false);
    } else if (m_checkField) {
        // Hidden, the box switches nothing off and the caller gets back the value it gave.
        m_checkField->Hide();
    }
    m_chosenCtrl->Fill();
}

CFileListSelector::~CFileListSelector() = default;

bool CFileListSelector::Run() {
    return RunOwnForm();
}

bool CFileListSelector::AttachFields() {
    const bool attached = CFileSelector::AttachFields();
    // Filled again now that the list has its window: long paths are shortened to its width.
    if (m_chosenCtrl)
        m_chosenCtrl->Fill();
    UpdateButtons();
    EnableOk();
    return attached;
}

// Compares file specs rather than raw text, scanning the whole chosen list if need be for each
// file asked about.
bool CFileListSelector::IsChosen(const CStr& path) const {
    const CFileSpec spec(path);
    return std::any_of(m_paths.begin(), m_paths.end(),
                       [&](const CStr& chosen) { return CFileSpec(chosen) == spec; });
}

// The path is put together from m_folder and the name just as SelectedListPaths does it, so a file
// added from a row is recognised here at the next fill.
void CFileListSelector::AddListRow(CatalogRecord& record, int index) {
    CFileSpec spec;
    spec.SetFolder(m_folder);
    spec.SetFileName(record.fileName);
    if (IsChosen(spec.GetPath()))
        return;
    CFileSelector::AddListRow(record, index);
}

// The caller must have checked m_list. Column 0 has to hold the bare file name, since the path is
// rebuilt from it.
std::vector<CStr> CFileListSelector::SelectedListPaths() const {
    std::vector<CStr> paths;
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        if (!RowProblem(row).IsEmpty())
            continue;
        CFileSpec spec;
        spec.SetFolder(m_folder);
        spec.SetFileName(CStr(m_list->GetItemText(row, 0)));
        paths.push_back(spec.GetPath());
    }
    return paths;
}

// The count is the number before one more file: with a maximum of 3, 2 has room and 3 has none. A
// maximum of 0 never has room.
bool CFileListSelector::HasRoomFor(int count) const {
    return m_maximum < 0 || count < m_maximum;
}

bool CFileListSelector::Add() {
    if (!m_list || !m_list->GetControl() || m_list->GetSelectedCount() == 0 || !m_chosenCtrl)
        return false;
    // A choice switched off takes no files, whoever asks.
    if (IsSwitchedOff())
        return false;
    // A record for one file takes its file through OK, never through the chosen list.
    if (!m_record->multiSelect)
        return true;
    // An unreadable file says why, once, and stays in the list; the others are added.
    SelectionIsUsable();
    const std::vector<CStr> selected = SelectedListPaths();
    std::vector<CStr> collected;
    {
        NPlatform::CRedrawSuspender quietList(m_list);
        NPlatform::CRedrawSuspender quietChosen(WindowOf(m_chosenCtrl->GetEmbeddedListField()));
        for (const CStr& path : selected) {
            // GetCount does not yet include the collected files, so they are added in. With a
            // maximum of 5, 4 chosen and 3 selected, the first file fits (4 + 0), the second meets
            // 5, and the message ends the loop.
            if (!HasRoomFor(m_chosenCtrl->GetCount() + static_cast<int>(collected.size()))) {
                PostUserMessage(CStr(FormatFromResource(kIdsTooManyFiles) % m_maximum));
                break;
            }
            collected.push_back(path);
        }
        // The insert must come before FillList, whose rows are checked against the chosen paths;
        // otherwise the files just added would still be listed on the folder's side.
        m_chosenCtrl->InsertFiles(collected);
        FillList();
    }
    if (!collected.empty())
        SetModified(true);
    UpdateButtons();
    EnableOk();
    return true;
}

bool CFileListSelector::Remove() {
    if (!m_chosenCtrl || IsSwitchedOff())
        return false;
    const std::vector<int> selected = m_chosenCtrl->GetSelectedIndices();
    if (selected.empty())
        return false;
    {
        NPlatform::CRedrawSuspender quiet(WindowOf(m_chosenCtrl->GetEmbeddedListField()));
        m_chosenCtrl->RemoveFiles(selected);
    }
    SetModified(true);
    // A removed file comes back into view only if it belongs to the folder now shown.
    FillList();
    UpdateButtons();
    EnableOk();
    return true;
}

bool CFileListSelector::IsSwitchedOff() {
    // m_offersBox is true only when m_checkField exists, so testing it first also guards the
    // pointer.
    return m_offersBox && m_checkField->IsChecked();
}

void CFileListSelector::UpdateButtons() {
    const bool off = IsSwitchedOff();
    const int count = m_chosenCtrl ? m_chosenCtrl->GetCount() : 0;
    if (m_addButton)
        m_addButton->Enable(!off && HasRoomFor(count));
    if (m_removeButton)
        m_removeButton->Enable(!off && count > 0);
}

void CFileListSelector::EnableOk() {
    if (m_okButton)
        m_okButton->Enable(true);
}

void CFileListSelector::OnListDoubleClicked() {
    Add();
}

// A ticked box does not empty the list: the caller receives the paths together with the true check
// value.
bool CFileListSelector::CanCloseWithOK() {
    *m_callerPaths = m_paths;
    if (m_callerCheck)
        *m_callerCheck = m_check;
    m_chosen = m_paths;
    // The next selector of the same kind opens on the folder the user browsed to.
    if (m_info)
        m_info->SetFolder(m_folder);
    return true;
}

INT CFileListSelector::OnAddEvent(zEvent* /*event*/) {
    Add();
    return 0;
}

INT CFileListSelector::OnRemoveEvent(zEvent* /*event*/) {
    Remove();
    return 0;
}

INT CFileListSelector::OnCheckEvent(zEvent* /*event*/) {
    EnableOk();
    // Unticking the box with nothing chosen enables Add but leaves Remove off.
    UpdateButtons();
    return 0;
}
