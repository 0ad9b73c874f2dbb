#include "forms/files/SelectedFilesCtrl.h"

#include "core/storage/FileSpec.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/lists/MMListBoxBase.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/RedrawSuspender.h"

#include <algorithm>
#include <functional>

namespace {

constexpr COLORREF kEntryColour = RGB(0, 0, 0);
// Entries that fit only partly are not counted as shown.
constexpr int kTopMargin = 2;

} // namespace

CSelectedFilesCtrl::CSelectedFilesCtrl(CMMBaseView* owner, int controlId, std::vector<CStr>* paths)
    : CMMFancyListCtrl(owner, controlId, LBS_NOTIFY), m_paths(paths) {
    // The selector marks the form modified itself; selecting an entry changes nothing.
    if (CMMFancyListField* field = GetEmbeddedListField())
        field->SetTrackChanges(false);
}

int CSelectedFilesCtrl::GetCount() const {
    return m_paths ? static_cast<int>(m_paths->size()) : 0;
}

std::vector<int> CSelectedFilesCtrl::GetSelectedIndices() const {
    CMMFancyListField* field = GetEmbeddedListField();
    if (!field || !field->GetControl())
        return {};
    return field->GetSelectedIndices();
}

int CSelectedFilesCtrl::GetFirstSelected() const {
    const std::vector<int> selected = GetSelectedIndices();
    return selected.empty() ? -1 : selected.front();
}

void CSelectedFilesCtrl::Fill() {
    ResetContent();
    if (!m_paths)
        return;
    for (std::size_t i = 0; i < m_paths->size(); ++i)
        InsertItem(static_cast<int>(i), EntryText(i), kNoItemValue, i == 0, kEntryColour);
}

CStr CSelectedFilesCtrl::EntryText(std::size_t index) const {
    // The user reads the path as the system writes it; the list keeps the stored form.
    const CFileSpec spec((*m_paths)[index]);
    const CStr whole = spec.GetDisplayPath();
    CMMFancyListField* field = GetEmbeddedListField();
    CWnd* list = field ? field->GetControl() : nullptr;
    if (!list || !list->GetSafeHwnd() || whole.IsEmpty())
        return whole;
    // Too long for the list, the path loses its middle, so that the file name and its folder
    // still show; measured in the font the entries are drawn with.
    CClientDC dc(list);
    CFont* old = dc.SelectObject(GetDialogFont());
    RECT client{};
    list->GetClientRect(&client);
    const int room = static_cast<int>(client.right - client.left);
    const auto width = [&dc](const CStr& text) {
        return static_cast<int>(dc.GetTextExtent(text.Value()).cx);
    };
    const int wholeWidth = width(whole);
    CStr shown = whole;
    if (wholeWidth > room) {
        int chars = std::max(1, whole.GetLength() * std::max(room, 0) / wholeWidth);
        shown = spec.GetCompactPath(chars);
        while (chars > 1 && width(shown) > room)
            shown = spec.GetCompactPath(--chars);
    }
    dc.SelectObject(old);
    return shown;
}

void CSelectedFilesCtrl::Refresh() {
    Fill();
}

void CSelectedFilesCtrl::SelectOnly(const std::vector<int>& indices) {
    CMMFancyListField* field = GetEmbeddedListField();
    if (!field || !field->GetControl())
        return;
    field->SetSel(-1, false);
    for (int index : indices)
        field->SetSel(index, true);
    if (!indices.empty())
        field->SetCaretIndex(indices.front(), FALSE);
}

void CSelectedFilesCtrl::InsertFiles(const std::vector<CStr>& paths) {
    if (!m_paths || paths.empty())
        return;
    const int first = GetFirstSelected();
    const int at = first < 0 ? 0 : std::min(first, GetCount());
    m_paths->insert(m_paths->begin() + at, paths.begin(), paths.end());
    Fill();
    std::vector<int> inserted;
    for (int i = 0; i < static_cast<int>(paths.size()); ++i)
        inserted.push_back(at + i);
    SelectOnly(inserted);
}

void CSelectedFilesCtrl::RemoveFiles(const std::vector<int>& indices) {
    if (!m_paths)
        return;
    std::vector<int> order = indices;
    // Highest first, so that every index still names the entry it named when it was chosen.
    std::sort(order.begin(), order.end(), std::greater<int>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (int index : order) {
        if (index >= 0 && index < GetCount())
            m_paths->erase(m_paths->begin() + index);
    }
    Fill();
}

bool CSelectedFilesCtrl::SwapEntries(int a, int b) {
    const int count = GetCount();
    if (a < 0 || b < 0 || a >= count || b >= count)
        return false;
    CMMFancyListField* field = GetEmbeddedListField();
    const int top = field && field->GetControl() ? field->GetTopIndex() : 0;
    {
        NPlatform::CRedrawSuspender quiet(field && field->GetControl() ? field : nullptr);
        std::swap((*m_paths)[static_cast<std::size_t>(a)], (*m_paths)[static_cast<std::size_t>(b)]);
        for (int index : {a, b}) {
            DeleteString(index);
            InsertItem(index, EntryText(static_cast<std::size_t>(index)), kNoItemValue, false, kEntryColour);
        }
        SelectOnly({b});
    }
    KeepSelectionVisible(top);
    return true;
}

void CSelectedFilesCtrl::KeepSelectionVisible(int topIndex) {
    CMMFancyListField* field = GetEmbeddedListField();
    if (!field || !field->GetControl())
        return;
    const int selection = GetFirstSelected();
    if (selection < 0)
        return;
    if (selection < topIndex) {
        field->SetTopIndex(selection);
        return;
    }
    RECT client{};
    field->GetClientRect(&client);
    const int height = client.bottom - client.top;
    int top = 0;
    int sum = 0;
    for (int index = selection; index >= 0; --index) {
        sum += field->GetItemHeight(index);
        if (sum > height) {
            top = std::min(index + kTopMargin, selection);
            break;
        }
    }
    field->SetTopIndex(top);
}

bool CSelectedFilesCtrl::MoveEntry(UINT key, int index) {
    if (key != VK_UP && key != VK_DOWN)
        return false;
    if (index < 0 || index >= GetCount())
        return false;
    // A disabled list keeps its window enabled (only the field's copy follows), so its keys still
    // arrive here; a choice switched off must not be reordered behind the user's back.
    if (const CMMFancyListField* field = GetEmbeddedListField(); field && !field->IsEnabledCopy())
        return false;
    // The ends have nowhere to go: nothing moves and the form stays as it was.
    const int other = key == VK_UP ? index - 1 : index + 1;
    if (!SwapEntries(index, other))
        return false;
    if (CMMBaseView* owner = GetOwner())
        owner->SetModified(true);
    return true;
}

void CSelectedFilesCtrl::OnMoveEntry(UINT key, int index) {
    MoveEntry(key, index);
}
