/*
 * Connects three buttons to the file lists held by a report's parameters. A click reaches a
 * private handler, which calls the public method that does the work, so the same action can be
 * started without the button. The overlay path runs a file selector on the parameters' list and
 * marks the owner modified once the choice is confirmed. The two table paths need an owner that is
 * a report-options editor, because its options supply the hub and the file spec the table opens
 * with.
 */
#include "sample/report/editors/ReptParmsSubEditor.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/FileListSelector.h"
#include "forms/files/FileTypeTable.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include <vector>

namespace {

constexpr int kOverlayRecord = 12;
constexpr int kSampleSelectorInfo = 1;
constexpr UINT kOverlayCaption = 1897;
const char16_t* const kSampleMask = u"*.SMP";

// The main frame keeps no selector option word for any file type yet, which answers 0.
int SelectorOptionsFor(int /*fileTypeKey*/) {
    return 0;
}

} // namespace

bool OverlayList::Choose(int selectorOptions) {
    std::vector<CStr> chosen;
    // Empty slots are skipped, so the selector starts from a packed list even when the slots have
    // gaps.
    for (const CStr& text : path)
        if (!text.IsEmpty())
            chosen.push_back(text);
    const FileTypeRecord* shared = FindFileTypeRecord(kOverlayRecord);
    if (!shared)
        return false;
    // The title and mask are changed on a copy, since the record found belongs to the shared
    // file-type table.
    FileTypeRecord record = *shared;
    record.title = CStr(kOverlayCaption);
    record.mask = CStr(kSampleMask);
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kSampleSelectorInfo) : nullptr;
    CFileSpec start{CStr(kSampleMask)};
    if (info)
        start.SetFolder(info->GetFolder());
    CFileListSelector selector(record, chosen, nullptr, selectorOptions, start.GetPath(), info, kMaxOverlays);
    if (!selector.Run())
        return false;
    // Reached only after a confirmed choice, so a cancel leaves the old list alone. Clearing first
    // matters when the new list is shorter: two files chosen over four would otherwise leave the
    // old third and fourth in place.
    Clear();
    for (std::size_t i = 0; i < chosen.size() && i < path.size(); ++i)
        path[i] = chosen[i];
    return true;
}

CReptParmsSubEditor::CReptParmsSubEditor(CMMBaseView* view, CT2ReportParams* params, int fileTypeKey)
    : CSubEditor(view), m_params(params), m_fileTypeKey(fileTypeKey) {
    const auto add = [this](int id, INT (CReptParmsSubEditor::*handler)(zEvent*)) {
        auto* button = new CMMButtonField(id);
        if (AddField(button))
            button->Subscribe(this, handler, FIELD_EVENT_CLICK, static_cast<DWORD>(id),
                              static_cast<DWORD>(id));
    };
    add(kReferenceButton, &CReptParmsSubEditor::OnReference);
    add(kSpecButton, &CReptParmsSubEditor::OnSpec);
    add(kOverlayButton, &CReptParmsSubEditor::OnOverlay);
}

bool CReptParmsSubEditor::ChooseOverlays() {
    if (!m_params || !m_params->overlays.Choose(SelectorOptionsFor(m_fileTypeKey)))
        return false;
    if (GetOwner())
        GetOwner()->SetModified(true);
    return true;
}

namespace {

// The table pages join the hub and file of the report options they belong to.
bool OpenTable(CMMBaseView* owner, TRefDataFileTable& table) {
    // An owner of another class gives null here, and an editor whose options were detached gives
    // null options; in both cases no table opens.
    auto* editor = dynamic_cast<CReportOptsEditor*>(owner);
    CT2ReportOptions* options = editor ? editor->GetOptions() : nullptr;
    if (!options)
        return false;
    return table.OpenEditor(*editor, options->GetHub(), options->GetFileSpec());
}

} // namespace

bool CReptParmsSubEditor::OpenReferenceTable() {
    return m_params && OpenTable(GetOwner(), m_params->refFiles);
}

bool CReptParmsSubEditor::OpenSpecTable() {
    return m_params && OpenTable(GetOwner(), m_params->specFiles);
}

INT CReptParmsSubEditor::OnReference(zEvent* /*event*/) {
    OpenReferenceTable();
    return 1;
}

INT CReptParmsSubEditor::OnSpec(zEvent* /*event*/) {
    OpenSpecTable();
    return 1;
}

INT CReptParmsSubEditor::OnOverlay(zEvent* /*event*/) {
    ChooseOverlays();
    return 1;
}
