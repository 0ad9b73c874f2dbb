// The editor of a summary section.

#include "service/summary/ScrRptSummaryEdit.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/views/MMPostErrorDlg.h"
#include "service/summary/ScrRptSummary.h"
#include "service/summary/ScrSummaryListBox.h"
#include "service/summary/ScrSummaryStrings.h"
#include "service/summary/SymExpressionContextScrFormula.h"

#include <algorithm>
#include <vector>

namespace {

using Edit = CScrRptSummaryEdit;

// The buttons of each list: new, edit, copy, delete, delete all, up, down.
struct SSummaryListButtons {
    int newEntry, edit, copy, remove, removeAll, up, down;
};
// Indexed by EList, so the variable buttons must stay first. UpdateButtons and OnButton both rely
// on that order.
constexpr SSummaryListButtons kSummaryButtons[Edit::kListCount] = {
    {Edit::kNewVariable, Edit::kEditVariable, Edit::kCopyVariable, Edit::kDeleteVariable,
     Edit::kDeleteAllVariables, Edit::kVariableUp, Edit::kVariableDown},
    {Edit::kNewSubReport, Edit::kEditSubReport, Edit::kCopySubReport, Edit::kDeleteSubReport,
     Edit::kDeleteAllSubReports, Edit::kSubReportUp, Edit::kSubReportDown},
};

constexpr UINT kIdsSummaryDeleteAll = 2388;
constexpr UINT kIdsSummaryRefused = 2679;
// Indexed by EDuplicate; the headers have to keep the order of that enum.
constexpr UINT kIdsSummaryDuplicateHeader[4] = {2680, 2681, 2682, 2683};
constexpr UINT kIdsSummarySavedAnyway = 2699;

const CStr& SummaryLineEnd() {
    static const CStr text(u"\r\n");
    return text;
}

// One compared text and the text written for it.
struct SSummaryDuplicateKey {
    // The two differ when labels are checked: the label is compared, but the name or title is
    // written, so that the operator can find the entry.
    CStr compared;
    CStr written;
};

// Sorting brings equal texts together, so comparing neighbours is enough to find them all. Keys A,
// B, A become A, A, B: both A entries are written and B is skipped. The stable sort keeps entries
// with equal texts in list order. The keys are taken by value because they are reordered.
CStr SummaryDuplicateText(std::vector<SSummaryDuplicateKey> keys, UINT header) {
    std::stable_sort(
        keys.begin(), keys.end(),
        [](const SSummaryDuplicateKey& a, const SSummaryDuplicateKey& b) { return a.compared < b.compared; });
    CStr lines;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool samePrevious = i > 0 && keys[i - 1].compared == keys[i].compared;
        const bool sameNext = i + 1 < keys.size() && keys[i + 1].compared == keys[i].compared;
        if (!samePrevious && !sameNext)
            continue;
        lines += keys[i].written;
        lines += SummaryLineEnd();
    }
    // No header is written without duplicates, because callers test the result for being empty.
    if (lines.IsEmpty())
        return lines;
    CStr text(header);
    text += SummaryLineEnd();
    text += lines;
    text += SummaryLineEnd();
    return text;
}

} // namespace

CScrRptSummaryEdit::CScrRptSummaryEdit(CWnd* parent, CScrRptSummary& summary,
                                       const CScrRecordCollector* recordings)
    : CScrStepEditor(parent, kTemplate, summary, false), m_summary(summary), m_recordings(recordings) {
    // The title field works on this copy. The summary gets the new title only when CanCloseWithOK
    // accepts.
    summary.GetName(m_title);
    AddText(kTitle, m_title, 0);
    const int listIds[kListCount] = {kVariables, kSubReports};
    for (int list = 0; list < kListCount; ++list) {
        // The list box receives a callback bound to its own list number, so its moves take the
        // same path as the up and down buttons.
        m_lists[list] =
            new CScrSummaryListBox(this, listIds[list], [this, list](int step) { MoveSelected(list, step); });
        CMMFancyListField* rows = m_lists[list]->GetEmbeddedListField();
        if (!rows)
            continue;
        rows->Subscribe(this, &CScrRptSummaryEdit::OnRowChosen, LIST_EVENT_SELECTION, 0, 0);
        rows->Subscribe(this,
                        list == kVariableList ? &CScrRptSummaryEdit::OnVariableDoubleClicked
                                              : &CScrRptSummaryEdit::OnSubReportDoubleClicked,
                        LIST_EVENT_DOUBLE_CLICK, 0, 0);
    }
    for (const SSummaryListButtons& buttons : kSummaryButtons) {
        // All fourteen buttons, seven for each list, share the handler OnButton, which tells them
        // apart by control id.
        for (int id : {buttons.newEntry, buttons.edit, buttons.copy, buttons.remove, buttons.removeAll,
                       buttons.up, buttons.down})
            AddButton(id);
    }
}

void CScrRptSummaryEdit::AddButton(int controlId) {
    auto* button = new CMMButtonField(controlId);
    // The click is subscribed only when the form has accepted the field.
    if (AddField(button))
        button->Subscribe(this, &CScrRptSummaryEdit::OnButton, FIELD_EVENT_CLICK, 0, 0);
}

bool CScrRptSummaryEdit::AttachFields() {
    const bool result = CScrStepEditor::AttachFields();
    // The lists are filled after the base class has attached the fields, since filling works on
    // the list controls. Its result is passed on unchanged.
    FillLists(0, 0);
    return result;
}

// Counts the real entries only. The empty last row is not included, so the count is also that
// row's index.
int CScrRptSummaryEdit::EntryCount(int list) const {
    return static_cast<int>(list == kVariableList ? m_summary.GetVariables().size()
                                                  : m_summary.GetSubReports().size());
}

int CScrRptSummaryEdit::SelectedRow(int list) {
    const int count = EntryCount(list);
    CMMFancyListField* rows = List(list) ? List(list)->GetEmbeddedListField() : nullptr;
    const int row = rows ? rows->GetCurSel() : -1;
    // With 3 entries the rows run from 0 to 3. Both -1 (no selection) and anything above 3 become
    // 3, the empty row. Callers can then use the result as an insert position, but must check it
    // against the count before they use it as an entry.
    return row < 0 || row > count ? count : row;
}

void CScrRptSummaryEdit::FillList(int list, int row) {
    CScrSummaryListBox* box = List(list);
    CMMFancyListField* rows = box ? box->GetEmbeddedListField() : nullptr;
    if (!rows)
        return;
    // The firing flag is zero while the rows are replaced and the selection is set. It gets its
    // earlier value back at the end, not a fixed 1, so a caller that had it off keeps it off.
    const BYTE saved = rows->firing;
    rows->firing = 0;
    box->ResetContent();
    const int count = EntryCount(list);
    CStr text;
    for (int i = 0; i < count; ++i) {
        if (list == kVariableList)
            text = m_summary.GetVariables()[static_cast<std::size_t>(i)]->GetName();
        else
            m_summary.GetSubReports()[static_cast<std::size_t>(i)]->GetTitle(text);
        box->InsertItem(-1, text, static_cast<DWORD>(i), false, RGB(0, 0, 0));
    }
    box->InsertItem(-1, CStr(), static_cast<DWORD>(count), false, RGB(0, 0, 0));
    // The wanted row may lie beyond the new content and is clamped. After the last row's removal
    // from a list of two, row 1 is the empty row; after all entries are deleted, only row 0 is
    // left.
    rows->SelectIndex(std::clamp(row, 0, count), true);
    rows->firing = saved;
}

void CScrRptSummaryEdit::FillLists(int variableRow, int subReportRow) {
    FillList(kVariableList, variableRow);
    FillList(kSubReportList, subReportRow);
    // The buttons depend on the counts and selections of both lists, so they come last.
    UpdateButtons();
}

// Refills both lists but moves only one selection. The other list's row is read before the refill,
// which would otherwise lose it.
void CScrRptSummaryEdit::SelectRows(int list, int row) {
    if (list == kVariableList)
        FillLists(row, SelectedRow(kSubReportList));
    else
        FillLists(SelectedRow(kVariableList), row);
}

void CScrRptSummaryEdit::UpdateButtons() {
    for (int list = 0; list < kListCount; ++list) {
        const SSummaryListButtons& buttons = kSummaryButtons[list];
        const int count = EntryCount(list);
        const int row = SelectedRow(list);
        const bool onEntry = row < count;
        // With 3 entries, row 0 can only go down, row 1 both ways and row 2 only up. Row 3, the
        // empty one, allows neither move, nor edit, copy or delete.
        EnableField(FindField(buttons.up), row > 0 && row < count);
        EnableField(FindField(buttons.down), count >= 2 && row < count - 1);
        EnableField(FindField(buttons.edit), onEntry);
        EnableField(FindField(buttons.copy), onEntry);
        EnableField(FindField(buttons.remove), onEntry);
        EnableField(FindField(buttons.removeAll), true);
    }
}

// The new entry goes in before the selected row, and the selection then moves to row + 1, which is
// the entry that was selected before. From the empty row the entry is appended and the empty row
// stays selected, so several new entries in a row keep their order.
void CScrRptSummaryEdit::NewEntry(int list) {
    const int row = SelectedRow(list);
    const int variant = m_summary.GetVariant();
    if (list == kVariableList) {
        // The entry is edited before it joins the list, so it needs the summary as its owner from
        // the start. Cancelling just lets the pointer destroy it.
        auto variable = std::make_unique<CScrRptSummaryVar>(variant, &m_summary);
        // A new variable cancelled in its editor is dropped.
        if (!variable->Edit(this, m_recordings))
            return;
        m_summary.InsertVariable(static_cast<std::size_t>(row), std::move(variable));
    } else {
        auto subReport = std::make_unique<CScrSummarySubRpt>(variant, &m_summary);
        if (!subReport->Edit(this, nullptr, m_recordings))
            return;
        m_summary.InsertSubReport(static_cast<std::size_t>(row), std::move(subReport));
    }
    SelectRows(list, row + 1);
}

void CScrRptSummaryEdit::EditSelected(int list) {
    const int row = SelectedRow(list);
    // A double click on the empty row also arrives here, whatever state the edit button is in, so
    // the row has to be checked.
    if (row >= EntryCount(list))
        return;
    const auto at = static_cast<std::size_t>(row);
    const bool confirmed = list == kVariableList
                               ? m_summary.GetVariables()[at]->Edit(this, m_recordings)
                               : m_summary.GetSubReports()[at]->Edit(this, nullptr, m_recordings);
    // A confirmed edit may have changed the name or title, so the rows are rebuilt around the same
    // selection.
    if (confirmed)
        SelectRows(list, row);
}

void CScrRptSummaryEdit::CopySelected(int list) {
    const int row = SelectedRow(list);
    if (row >= EntryCount(list))
        return;
    const auto at = static_cast<std::size_t>(row);
    if (list == kVariableList) {
        // The copy goes directly after its source and becomes the selected entry. Clone gives it a
        // new name, which helps to keep clear of the duplicate name check at OK.
        m_summary.InsertVariable(at + 1, m_summary.GetVariables()[at]->Clone());
    } else {
        std::unique_ptr<CScrRptItemBase> copy = m_summary.GetSubReports()[at]->Clone();
        auto* subReport = dynamic_cast<CScrSummarySubRpt*>(copy.get());
        if (!subReport)
            return;
        // Ownership is given up only after the cast has succeeded. Before that point, an early
        // return still destroys the copy.
        copy.release();
        m_summary.InsertSubReport(at + 1, std::unique_ptr<CScrSummarySubRpt>(subReport));
    }
    SelectRows(list, row + 1);
}

void CScrRptSummaryEdit::DeleteSelected(int list) {
    const int row = SelectedRow(list);
    if (row >= EntryCount(list))
        return;
    if (list == kVariableList)
        m_summary.RemoveVariable(static_cast<std::size_t>(row));
    else
        m_summary.RemoveSubReport(static_cast<std::size_t>(row));
    // The same row now holds the entry that followed the deleted one, or the empty row if the last
    // entry went.
    SelectRows(list, row);
}

void CScrRptSummaryEdit::DeleteAll(int list) {
    if (!AskUserYesNoId(kIdsSummaryDeleteAll, GetSafeHwnd()).IsYes())
        return;
    if (list == kVariableList)
        m_summary.RemoveAllVariables();
    else
        m_summary.RemoveAllSubReports();
    SelectRows(list, 0);
}

void CScrRptSummaryEdit::MoveSelected(int list, int step) {
    const int row = SelectedRow(list);
    const int count = EntryCount(list);
    const int target = row + step;
    // The limits are tested here as well as in UpdateButtons, because the list box callback does
    // not go through the buttons. The empty row can neither move nor be a target.
    if (row >= count || target < 0 || target >= count)
        return;
    if (list == kVariableList)
        m_summary.SwapVariables(static_cast<std::size_t>(row), static_cast<std::size_t>(target));
    else
        m_summary.SwapSubReports(static_cast<std::size_t>(row), static_cast<std::size_t>(target));
    // The selection follows the moved entry, so repeated moves carry the same entry along.
    SelectRows(list, target);
}

CStr CScrRptSummaryEdit::FindDuplicateNames(EDuplicate kind) const {
    std::vector<SSummaryDuplicateKey> keys;
    // The two variable kinds write the variable's name and the two sub-report kinds write the
    // title; the kind only decides which text is compared.
    if (kind == kSameName || kind == kSameVariableLabel) {
        for (const auto& variable : m_summary.GetVariables())
            keys.push_back(
                {kind == kSameName ? variable->GetName() : variable->GetLabel(), variable->GetName()});
    } else {
        CStr title;
        for (const auto& subReport : m_summary.GetSubReports()) {
            subReport->GetTitle(title);
            keys.push_back({kind == kSameTitle ? title : subReport->GetLabel(), title});
        }
    }
    return SummaryDuplicateText(std::move(keys), kIdsSummaryDuplicateHeader[kind]);
}

CStr CScrRptSummaryEdit::CheckFormulas() const {
    // The context is built anew for each check, over the variables as they stand now, and serves
    // all sub-reports. Each one adds its errors to the same text.
    CSymExpressionContextScrFormula context(m_summary.GetVariant(), &m_summary.GetVariables(), nullptr,
                                            m_recordings);
    CStr errors;
    for (const auto& subReport : m_summary.GetSubReports())
        subReport->CheckFormula(context, errors);
    return errors;
}

bool CScrRptSummaryEdit::CanCloseWithOK() {
    // The form's own check only marks fields in error; the summary's rules decide.
    CMessageFormDlg::CanCloseWithOK();
    const CStr sameNames = FindDuplicateNames(kSameName);
    const CStr formulaErrors = CheckFormulas();
    // Both blocking checks have run by now, so one refusal can show duplicate names and formula
    // errors together.
    if (sameNames.IsEmpty() && formulaErrors.IsEmpty()) {
        CStr warning = FindDuplicateNames(kSameVariableLabel);
        warning += FindDuplicateNames(kSameTitle);
        warning += FindDuplicateNames(kSameSubReportLabel);
        // The warning is only shown; whatever the operator does with it, the title is stored and
        // the editor closes.
        if (!warning.IsEmpty()) {
            warning += SummaryLineEnd();
            warning += CStr(kIdsSummarySavedAnyway);
            CMMPostErrorDlg dialog(this, warning, false, false);
            dialog.DoModal();
        }
        m_summary.SetTitle(m_title);
        return true;
    }
    CStr refusal;
    if (!sameNames.IsEmpty()) {
        refusal += CStr(kIdsSummaryRefused);
        refusal += sameNames;
    }
    if (!formulaErrors.IsEmpty()) {
        refusal += CStr(kIdsSummaryFormulaErrors);
        refusal += formulaErrors;
    }
    ShowRefusal(refusal);
    return false;
}

void CScrRptSummaryEdit::ShowRefusal(const CStr& text) {
    // One refusal at a time: the previous one says nothing the new one does not.
    if (CWnd* previous = GetErrorWindow() ? CWnd::FromHandle(m_errorWindow) : nullptr)
        previous->DestroyWindow();
    // The old handle is forgotten before the new window is made, so a failed creation does not
    // leave it behind.
    m_errorWindow = nullptr;
    CWnd* main = AfxGetMainWnd();
    // The main window is the parent, not this editor, and the call returns while the window stays
    // open. The object is deleted here only if creation fails; otherwise just its handle is kept.
    auto* dialog = new CMMPostErrorDlg(main, text, false, false);
    if (!dialog->CreateModeless(main)) {
        delete dialog;
        return;
    }
    m_errorWindow = dialog->GetSafeHwnd();
}

HWND CScrRptSummaryEdit::GetErrorWindow() const {
    // The operator may have closed the window since, so the stored handle counts only while
    // Windows still knows it.
    return m_errorWindow && IsWindow(m_errorWindow) ? m_errorWindow : nullptr;
}

INT CScrRptSummaryEdit::OnButton(zEvent* event) {
    if (!event)
        return 0;
    const int id = static_cast<int>(event->id);
    for (int list = 0; list < kListCount; ++list) {
        const SSummaryListButtons& buttons = kSummaryButtons[list];
        // The control ids are all different, so at most one branch in one list matches. An unknown
        // id passes through without effect.
        if (id == buttons.newEntry)
            NewEntry(list);
        else if (id == buttons.edit)
            EditSelected(list);
        else if (id == buttons.copy)
            CopySelected(list);
        else if (id == buttons.remove)
            DeleteSelected(list);
        else if (id == buttons.removeAll)
            DeleteAll(list);
        else if (id == buttons.up)
            MoveSelected(list, -1);
        else if (id == buttons.down)
            MoveSelected(list, 1);
    }
    return 0;
}

INT CScrRptSummaryEdit::OnRowChosen(zEvent* /*event*/) {
    // Choosing a row changes no entry, so only the buttons need to follow.
    UpdateButtons();
    return 0;
}

INT CScrRptSummaryEdit::OnVariableDoubleClicked(zEvent* /*event*/) {
    EditSelected(kVariableList);
    return 0;
}

INT CScrRptSummaryEdit::OnSubReportDoubleClicked(zEvent* /*event*/) {
    EditSelected(kSubReportList);
    return 0;
}
