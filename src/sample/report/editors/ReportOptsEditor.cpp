/*
 * Runs the report-options page: it fills the report list, opens the header page, the intrusion
 * page and the options of single items, and loads other options files. RefreshAll goes through the
 * base refresh, a refill of the list and a mode query, and ends in UpdateEnables, which combines
 * the mode, the read-only state and the highlighted item. List rows carry the item's position in
 * the report list, and the handlers find the item through it. While the code itself changes the
 * list, the list's firing field is 0, so that such changes are not taken for the operator's.
 */
#include "sample/report/editors/ReportOptsEditor.h"
#include "sample/info/SampleStatusMode.h"
#include "sample/report/editors/ReptParmsSubEditor.h"

#include "core/catalogue/Hub.h"
#include "core/units/UnitFamilies.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMCheckListBoxField.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportHeaderOptionsEditor.h"

#include <utility>

namespace {

// The fields a run holds back.
constexpr WORD kRunMask = 54;
// The file subsystem's record of the parameter files ("param"), the group of the report-options
// files: where Save As puts them.
constexpr int kReportOptionsSelector = 7;

// The control ids of the page's template; each one ties a field to its control and also serves as
// the id of its event subscriptions.
enum EControl : int {
    ID_FILE = 139,
    ID_HEADER = 538,
    ID_INTRUSION = 539,
    ID_LIST = 2233,
    ID_EDIT_ITEM = 2234,
};

// One opener serves all pages of this type. As a function-local static it is ready on first use,
// even if it is installed during the start-up of another module. It is null until one is set.
CReportOptsEditor::IntrusionPageOpener& IntrusionOpener() {
    static CReportOptsEditor::IntrusionPageOpener opener = nullptr;
    return opener;
}

} // namespace

CReportOptsEditor::IntrusionPageOpener CReportOptsEditor::SetIntrusionPageOpener(IntrusionPageOpener opener) {
    // The former opener is returned, so that a caller can put it back later.
    return std::exchange(IntrusionOpener(), opener);
}

CReportOptsEditor::CReportOptsEditor(UINT templateId, CT2ReportOptions* options, CContainer* container)
    : CMMIEditor(templateId, container, options, options->GetHub(), options->GetFileSpec()),
      m_options(options), m_fileName(options->GetFileSpec().GetPath()) {
    // The options hold a plain pointer to this page from here on; the destructor clears it so that
    // it cannot outlive the page.
    m_options->SetEditor(this);
    AttachDataObject();
    // The order matters: the fields must exist before they are attached, and the list must be
    // there before it is filled.
    CreateFields();
    AttachFields();
    FillReportList();
    RefreshAll();
}

CReportOptsEditor::~CReportOptsEditor() {
    if (m_options)
        m_options->SetEditor(nullptr);
}

void CReportOptsEditor::CreateFields() {
    // The combo gets the address of m_fileName and a callback holding this page, so neither may be
    // used after the page is gone.
    auto* file = new CCondFileCombo(ID_FILE, kReportOptionsSelector, CStr(u"*.RPO"), &m_fileName,
                                    [this](const CFileSpec& spec) { return LoadFromFile(spec); });
    if (AddField(file))
        AddModeField(file, kRunMask);
    auto* header = new CMMButtonField(ID_HEADER);
    if (AddField(header))
        header->Subscribe(this, &CReportOptsEditor::OnHeaderClicked, FIELD_EVENT_CLICK, ID_HEADER, ID_HEADER);
    auto* intrusion = new CMMButtonField(ID_INTRUSION);
    if (AddField(intrusion))
        intrusion->Subscribe(this, &CReportOptsEditor::OnIntrusionClicked, FIELD_EVENT_CLICK, ID_INTRUSION,
                             ID_INTRUSION);
    auto* editItem = new CMMButtonField(ID_EDIT_ITEM);
    if (AddField(editItem))
        editItem->Subscribe(this, &CReportOptsEditor::OnEditItemClicked, FIELD_EVENT_CLICK, ID_EDIT_ITEM,
                            ID_EDIT_ITEM);
    // The key is the type of the document the options belong to.
    const CCoordSubset* root = m_options->GetRoot();
    // The pointer is not kept because the view owns its sub-editors. Options without a root pass 0
    // as the key.
    new CReptParmsSubEditor(this, &m_options->GetParams(), root ? root->GetSubsetType() : 0);
    auto* list = new CMMCheckListBoxField(ID_LIST);
    if (!AddField(list))
        return;
    // Set only after the form has accepted the list; the other methods take a null m_list to mean
    // that there is no list.
    m_list = list;
    list->Subscribe(this, &CReportOptsEditor::OnCheckChanged, LIST_EVENT_CHECK_CHANGED, ID_LIST, ID_LIST);
    list->Subscribe(this, &CReportOptsEditor::OnSelectionChanged, LIST_EVENT_SELECTION, ID_LIST, ID_LIST);
    list->Subscribe(this, &CReportOptsEditor::OnDoubleClicked, LIST_EVENT_DOUBLE_CLICK, ID_LIST, ID_LIST);
}

// The holders of the file say in which mode they hold it; without an answer the mode stays 0.
void CReportOptsEditor::AskMode() {
    QuerySampleStatus(*this, m_options ? m_options->GetHub() : nullptr, m_mode);
}

void CReportOptsEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    CMMIEditor::OnNotify(key, event);
    // Other notices end with the base class; only a change of status can alter which fields are
    // usable.
    if (IsStatusNotice(*this, key, event, m_mode))
        UpdateEnables();
}

void CReportOptsEditor::RefreshAll() {
    // The list is bound to nothing: its refresh puts the highlight back, which is no change of the
    // operator's and must not mark the form modified.
    const BYTE saved = m_list ? m_list->firing : 0;
    if (m_list)
        m_list->firing = 0;
    CMMIEditor::RefreshAll();
    // The saved value is put back instead of a fixed 1, so a caller that had already silenced the
    // list finds it still silent.
    if (m_list)
        m_list->firing = saved;
    FillReportList();
    // Asked again on every refresh: a run that let go of the file sends no status notice to a
    // window that did not hold it for writing, only a refresh.
    AskMode();
    UpdateEnables();
}

void CReportOptsEditor::UpdateEnables() {
    // The mode mask goes first, so that the rules below can decide anew for the controls they
    // name; KeepReadOnly closes the sequence.
    ApplyModeMask(m_mode, true);
    const bool readOnly = IsInReadOnlyWindow(*this);
    // kRunMask is 2 + 4 + 16 + 32, so a mode of 4 disables the combo, while modes 0, 1 and 8 leave
    // it usable in a writable window.
    if (CMMField* file = FindField(ID_FILE))
        file->Enable(!readOnly && (m_mode & kRunMask) == 0);
    for (int id : {int(ID_HEADER), int(ID_INTRUSION), int(ID_LIST)})
        if (CMMField* field = FindField(id))
            field->Enable(!readOnly);
    // The edit button depends on the highlighted row, which is why OnSelectionChanged comes back
    // to this method.
    const IReportListItem* item = SelectedItem();
    if (CMMField* editItem = FindField(ID_EDIT_ITEM))
        editItem->Enable(!readOnly && item && item->HasOptions());
    KeepReadOnly(*this);
}

void CReportOptsEditor::OnUnitChanged(CUnitsType family, short /*code*/) {
    // Item texts are fetched anew by a refill, which is needed only for this unit family and only
    // while the window exists.
    if (family.IsSameType(Cumulative_T::Instance()) && GetSafeHwnd())
        FillReportList();
}

void CReportOptsEditor::FillReportList() {
    IReportListData* reportList = m_options ? m_options->GetReportList() : nullptr;
    if (!m_list || !reportList)
        return;
    // Highlight and scroll position are read before ResetContent empties the list. A list that has
    // no control yet, or no rows, starts at 0.
    const int count = m_list->GetControl() ? m_list->GetCount() : 0;
    const int selection = count > 0 ? m_list->GetCurSel() : 0;
    const int top = count > 0 ? m_list->GetTopIndex() : 0;
    // A refill is no choice of the operator's: it raises no events and marks nothing modified.
    const BYTE saved = m_list->firing;
    m_list->firing = 0;
    m_list->ResetContent();
    for (std::size_t i = 0; i < reportList->GetItemCount(); ++i) {
        IReportListItem* item = reportList->GetItem(i);
        if (!item)
            continue;
        const CStr text = item->GetListText();
        if (text.IsEmpty())
            continue;
        // The row keeps the item's position as its data, because skipped items shift the rows:
        // with items 0 and 1 left out, item 2 is in row 0.
        const int index = m_list->AddItem(text, static_cast<DWORD>(i), false);
        if (index >= 0 && item->IsEnabled())
            m_list->SetSel(index, true);
    }
    if (m_list->GetControl()) {
        // A selection of -1 becomes row 0. The top row is set after the highlight, so that any
        // scrolling caused by selecting does not stick.
        m_list->SelectIndex(selection < 0 ? 0 : selection, true);
        m_list->SetTopIndex(top);
    }
    m_list->firing = saved;
}

IReportListItem* CReportOptsEditor::SelectedItem() const {
    IReportListData* reportList = m_options ? m_options->GetReportList() : nullptr;
    if (!m_list || !reportList || !m_list->GetControl())
        return nullptr;
    const int selection = m_list->GetCurSel();
    // The highlight can be missing, as in an empty list, so the row is checked before its item
    // data is read.
    if (selection < 0 || selection >= m_list->GetCount())
        return nullptr;
    return reportList->GetItem(m_list->GetItemData(selection));
}

bool CReportOptsEditor::LoadFromFile(const CFileSpec& spec) {
    return m_options && LoadSubsetIntoEditor(*this, *m_options, spec);
}

// --- pages ----------------------------------------------------------------------------------

void CReportOptsEditor::OpenHeaderPage() {
    if (!m_options)
        return;
    OpenChildPage(
        GetContainer(), CReportHeaderOptionsEditor::kTemplate, {},
        [this](CContainer* child) {
            new CReportHeaderOptionsEditor(&m_options->GetParams(), this,
                                           CReportHeaderOptionsEditor::kTemplate, child);
        },
        this);
}

void CReportOptsEditor::EditSelectedItem() {
    IReportListItem* item = SelectedItem();
    // A double click gets here without passing through the edit button, so the conditions that
    // enable the button are tested again.
    if (item && item->HasOptions() && !IsInReadOnlyWindow(*this))
        item->EditOptions(GetContainer());
}

// --- event handlers -------------------------------------------------------------------------

INT CReportOptsEditor::OnHeaderClicked(zEvent* /*event*/) {
    OpenHeaderPage();
    return 1;
}

INT CReportOptsEditor::OnIntrusionClicked(zEvent* /*event*/) {
    CContainer* container = GetContainer();
    // Without an installed opener the click does nothing.
    if (m_options && container && IntrusionOpener())
        IntrusionOpener()(*this, *container);
    return 1;
}

INT CReportOptsEditor::OnEditItemClicked(zEvent* /*event*/) {
    EditSelectedItem();
    return 1;
}

INT CReportOptsEditor::OnCheckChanged(zEvent* event) {
    IReportListData* reportList = m_options ? m_options->GetReportList() : nullptr;
    const int index = event ? event->arg : -1;
    // The event's argument is the row that changed; a missing event counts as -1 and fails the
    // range test.
    if (!m_list || !reportList || index < 0 || index >= m_list->GetCount())
        return 0;
    IReportListItem* item = reportList->GetItem(m_list->GetItemData(index));
    const bool checked = m_list->IsChecked(index);
    // Only a real difference is written, so an event that repeats the present state does not mark
    // the page modified.
    if (!item || item->IsEnabled() == checked)
        return 0;
    item->SetEnabled(checked);
    SetModified(true);
    return 0;
}

INT CReportOptsEditor::OnSelectionChanged(zEvent* /*event*/) {
    UpdateEnables();
    return 0;
}

INT CReportOptsEditor::OnDoubleClicked(zEvent* /*event*/) {
    EditSelectedItem();
    return 0;
}
