// The editor of a data section of a service test's report.

#include "service/sections/ScrRptDataEdit.h"

#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMComboBoxField.h"
#include "forms/lists/MMListBoxField.h"
#include "service/sections/ScrRptData.h"

#include <algorithm>

namespace {

// Lets the operator edit a data section directly: the list shows its items, and each button click
// reaches OnButton, which picks the operation by control ID. An operation changes the section
// first and then calls FillRows, which rebuilds the list from the section, sets the selection and
// refreshes the enabled buttons. Row numbers equal item indexes, with one empty row after the last
// item as the place to append. SelectedRow maps "nothing selected" to that row, so the other
// methods need no case for it.
constexpr int kNewItemButtons[] = {CScrRptDataEdit::kNewTable, CScrRptDataEdit::kNewGraph,
                                   CScrRptDataEdit::kNewStat1D, CScrRptDataEdit::kNewStat2D,
                                   CScrRptDataEdit::kNewHistogram};
constexpr int kItemButtons[] = {CScrRptDataEdit::kEditItem, CScrRptDataEdit::kDeleteItem,
                                CScrRptDataEdit::kMoveUp, CScrRptDataEdit::kMoveDown};

} // namespace

CScrRptDataEdit::CScrRptDataEdit(CWnd* parent, CScrRptData& section, const CScrRecordCollector* recordings)
    : CScrStepEditor(parent, kTemplate, section, false), m_section(section), m_recordings(recordings) {
    section.GetName(m_title);
    AddText(kTitle, m_title, 0);

    m_dataSets = new CMMComboBoxField(kDataSet);
    const CStr& current = section.GetDataSetName();
    const bool known = recordings && recordings->Find(current);
    // A data-set name the script no longer defines, or any name when there are no recordings, is
    // listed first and selected, so opening the editor does not silently change it.
    if (!known)
        m_dataSets->AddItem(current, 0, true);
    for (int i = 0; recordings && i < recordings->GetCount(); ++i) {
        const CStr& name = recordings->GetAt(i)->GetName();
        // The value stored with an entry is its position in the list, not the recording's index:
        // after an unknown name at 0 the recordings get 1, 2 and so on.
        m_dataSets->AddItem(name, static_cast<DWORD>(m_dataSets->GetPendingItems().size()),
                            known && name == current);
    }
    if (AddField(m_dataSets))
        m_dataSets->Subscribe(this, &CScrRptDataEdit::OnDataSetChosen, LIST_EVENT_SELECTION, 0, 0);

    m_rows = new CMMListBoxField(kItems);
    if (AddField(m_rows)) {
        m_rows->Subscribe(this, &CScrRptDataEdit::OnRowChosen, LIST_EVENT_SELECTION, 0, 0);
        m_rows->Subscribe(this, &CScrRptDataEdit::OnRowDoubleClicked, LIST_EVENT_DOUBLE_CLICK, 0, 0);
    }
    for (int id : kNewItemButtons) {
        auto* button = new CMMButtonField(id);
        if (AddField(button))
            button->Subscribe(this, &CScrRptDataEdit::OnButton, FIELD_EVENT_CLICK, 0, 0);
    }
    for (int id : kItemButtons) {
        auto* button = new CMMButtonField(id);
        if (AddField(button))
            button->Subscribe(this, &CScrRptDataEdit::OnButton, FIELD_EVENT_CLICK, 0, 0);
    }
}

BOOL CScrRptDataEdit::OnInitDialog() {
    const BOOL result = CScrStepEditor::OnInitDialog();
    // Runs after the base class has set up the dialog, since it works on the list box. With no
    // items, row 0 is the empty end row.
    FillRows(0);
    return result;
}

WORD CScrRptDataEdit::KindOfButton(int controlId) {
    switch (controlId) {
    case kNewTable:
        return CScrRptItem::kTable;
    case kNewGraph:
        return CScrRptItem::kGraph;
    case kNewStat1D:
        return CScrRptItem::kStat1D;
    case kNewStat2D:
        return CScrRptItem::kStat2D;
    case kNewHistogram:
        return CScrRptItem::kHistogram;
    default:
        // kTypeCount is not a kind; it answers for every control that is not a new-item button.
        return CScrRptItem::kTypeCount;
    }
}

const CScrRecording* CScrRptDataEdit::CurrentRecording() const {
    return m_recordings ? m_recordings->Find(m_section.GetDataSetName()) : nullptr;
}

void CScrRptDataEdit::FillRows(int select) {
    if (!m_rows)
        return;
    const BYTE saved = m_rows->firing;
    // Events are held back during the rebuild, so OnRowChosen does not run on a half-filled list.
    // That is why UpdateEnables is called explicitly at the end.
    m_rows->firing = 0;
    m_rows->ResetContent();
    CStr title;
    const std::size_t count = m_section.GetItemCount();
    for (std::size_t i = 0; i < count; ++i)
        m_rows->AddItem(m_section.GetItem(i)->GetTitle(title), static_cast<DWORD>(i), false);
    m_rows->AddItem(CStr(), static_cast<DWORD>(count), false);
    // The clamp allows the empty row: with 2 items, a request for row 5 selects row 2.
    m_rows->SelectIndex(std::clamp(select, 0, static_cast<int>(count)), true);
    m_rows->firing = saved;
    UpdateEnables();
}

int CScrRptDataEdit::SelectedRow() {
    const int count = static_cast<int>(m_section.GetItemCount());
    const int row = m_rows ? m_rows->GetCurSel() : -1;
    // A row equal to the count is valid and means the end row; -1 or anything larger is turned
    // into it.
    return row < 0 || row > count ? count : row;
}

void CScrRptDataEdit::UpdateEnables() {
    for (int id : kNewItemButtons)
        EnableField(FindField(id), HasScrRptItemMaker(KindOfButton(id)));
    const int count = static_cast<int>(m_section.GetItemCount());
    const int row = SelectedRow();
    const bool onItem = row < count;
    EnableField(FindField(kEditItem), onItem);
    EnableField(FindField(kDeleteItem), onItem);
    EnableField(FindField(kMoveUp), onItem && row > 0);
    // With 3 items, row 0 can only move down, row 2 only up, and the end row 3 neither.
    EnableField(FindField(kMoveDown), onItem && row + 1 < count);
}

bool CScrRptDataEdit::Accept() {
    // The title waits in m_title until the dialog is accepted; the data-set name and the items are
    // already in the section by then.
    m_section.SetTitle(m_title);
    return true;
}

void CScrRptDataEdit::AddItem(WORD kind) {
    std::unique_ptr<CScrRptItem> made = MakeScrRptItem(kind, m_section.GetVariant());
    auto* item = dynamic_cast<CScrRptItemBase*>(made.get());
    if (!item)
        return;
    // If the cast fails, the first pointer still owns the object and destroys it; from here on the
    // second one does.
    made.release();
    std::unique_ptr<CScrRptItemBase> owned(item);
    // A new item cancelled in its editor is dropped.
    if (!owned->Edit(this, CurrentRecording(), 0))
        return;
    // The new item goes in before the selected row, and the selection moves on with the row it was
    // on. Adding at the end row 2 puts the item at 2 and selects the new end row 3, so repeated
    // adds keep their order.
    const int row = SelectedRow();
    if (m_section.InsertItem(std::move(owned), static_cast<std::size_t>(row)))
        FillRows(row + 1);
}

void CScrRptDataEdit::EditSelected() {
    const int row = SelectedRow();
    CScrRptItemBase* item = m_section.GetItem(static_cast<std::size_t>(row));
    // The end row has no item, so a double-click there does nothing. After an accepted edit the
    // list is rebuilt because the item's title may have changed.
    if (item && item->Edit(this, CurrentRecording(), 0))
        FillRows(row);
}

void CScrRptDataEdit::DeleteSelected() {
    const int row = SelectedRow();
    if (static_cast<std::size_t>(row) >= m_section.GetItemCount())
        return;
    m_section.RemoveItem(static_cast<std::size_t>(row));
    // The same row number now selects the item that followed, or the end row if the last item was
    // deleted.
    FillRows(row);
}

void CScrRptDataEdit::MoveSelected(int step) {
    const int row = SelectedRow();
    const int target = row + step;
    const int count = static_cast<int>(m_section.GetItemCount());
    // The test on the row itself is needed: with 3 items, moving up from the end row 3 gives
    // target 2, which is in range although there is no item to move.
    if (row >= count || target < 0 || target >= count)
        return;
    m_section.SwapItems(static_cast<std::size_t>(row), static_cast<std::size_t>(target));
    FillRows(target);
}

INT CScrRptDataEdit::OnButton(zEvent* event) {
    if (!event)
        return 0;
    const int id = static_cast<int>(event->id);
    switch (id) {
    case kEditItem:
        EditSelected();
        break;
    case kDeleteItem:
        DeleteSelected();
        break;
    case kMoveUp:
        MoveSelected(-1);
        break;
    case kMoveDown:
        MoveSelected(1);
        break;
    default:
        // Checked again here, so a control that makes no item, or a kind without a maker, is
        // ignored.
        if (HasScrRptItemMaker(KindOfButton(id)))
            AddItem(KindOfButton(id));
        break;
    }
    return 0;
}

INT CScrRptDataEdit::OnDataSetChosen(zEvent* /*event*/) {
    const int chosen = m_dataSets ? m_dataSets->GetCurSel() : -1;
    // Only the name changes. Existing items stay as they are, and the next item editor opened gets
    // the new recording through CurrentRecording.
    if (chosen >= 0)
        m_section.SetDataSetName(m_dataSets->GetItemText(chosen));
    return 0;
}

INT CScrRptDataEdit::OnRowChosen(zEvent* /*event*/) {
    UpdateEnables();
    return 0;
}

INT CScrRptDataEdit::OnRowDoubleClicked(zEvent* /*event*/) {
    EditSelected();
    return 0;
}
