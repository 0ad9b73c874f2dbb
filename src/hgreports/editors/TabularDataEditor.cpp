/*
 * Lets the user choose which interval list a table uses and edit the lists in grids. One set of
 * row buttons serves the three grids, so OnKindChanged has to keep exactly the current kind's grid
 * active and visible. The data set opens this page through Edit, and through CreateGrid it can
 * also place a single grid on another page.
 */
#include "hgreports/editors/TabularDataEditor.h"

#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/lists/MMGridField.h"
#include "forms/views/DialogFont.h"
#include "hgreports/editors/TabularListGrid.h"
#include "hgreports/table/TabularDataSet.h"
#include "platform/window/Wnd.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

// The radio group has four choices, 101 to 104, but there are only three grids, because one choice
// stands for no list.
enum EControl : int {
    ID_KIND_FIRST = 101,
    ID_KIND_LAST = 104,
    ID_PRESSURE_GRID = 110,
    ID_PORE_SIZE_GRID = 120,
    ID_PERCENT_GRID = 121,
    ID_INSERT = 2162,
    ID_DELETE = 2164,
    ID_CLEAR = 2163,
    ID_APPEND = 2160,
};

// The grid of a kind: 0 pressures, 1 pore sizes, 3 percentages; -1 for none.
int GridOfKind(WORD kind) {
    switch (kind) {
    case TABULAR_PRESSURE:
        return 0;
    case TABULAR_PORE_SIZE:
        return 1;
    case TABULAR_PERCENT:
        return 2;
    default:
        return -1;
    }
}

} // namespace

CTabularDataEditor::CTabularDataEditor(CContainer* container, CTabularDataSet* data, Hub* hub,
                                       const CFileSpec& spec)
    : CMMIEditor(kTemplate, container, data, hub, spec), m_data(data) {
    AttachDataObject();
    auto* kind = new CMMRadioField(ID_KIND_FIRST, ID_KIND_LAST, data->KindRef());
    if (AddField(kind))
        kind->Subscribe(this, &CTabularDataEditor::OnKindClicked, FIELD_EVENT_CLICK, ID_KIND_FIRST,
                        ID_KIND_LAST);
    const int gridIds[] = {ID_PRESSURE_GRID, ID_PORE_SIZE_GRID, ID_PERCENT_GRID};
    const WORD kinds[] = {TABULAR_PRESSURE, TABULAR_PORE_SIZE, TABULAR_PERCENT};
    auto* insert = new CMMButtonField(ID_INSERT);
    auto* remove = new CMMButtonField(ID_DELETE);
    auto* clear = new CMMButtonField(ID_CLEAR);
    auto* append = new CMMButtonField(ID_APPEND);
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        m_grids[i] = new CTabularListGrid(this, gridIds[i], data->GetList(kinds[i]));
        // The same four button fields are bound to each grid; which grid answers them depends on
        // the SetActive calls in OnKindChanged.
        m_grids[i]->Bind(insert, remove, clear, append);
    }
    AttachFields();
    // Needed once at the start, since no click has yet told the grids which of them is current.
    OnKindChanged();
    RefreshAll();
}

// Returns null for a kind without a grid, so callers must check the result.
CTabularListGrid* CTabularDataEditor::GetGrid(int kind) const {
    const int index = GridOfKind(static_cast<WORD>(kind));
    return index < 0 ? nullptr : m_grids[static_cast<std::size_t>(index)];
}

// Reads the kind from the data set, so the choice must be stored there before the call. For
// percentages the index is 2: the third grid is shown and made active, and the other two are
// hidden and made inactive.
void CTabularDataEditor::OnKindChanged() {
    const int current = GridOfKind(m_data->GetKind());
    // Without a list the grids stay as they were.
    if (current < 0)
        return;
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        const bool active = static_cast<int>(i) == current;
        m_grids[i]->SetActive(active);
        if (CMMGridField* grid = m_grids[i]->GetGrid())
            grid->ShowWindow(active ? SW_SHOW : SW_HIDE);
    }
    // Comes after the loop, so the shared buttons end up reflecting the newly active grid and not
    // the one just left.
    m_grids[static_cast<std::size_t>(current)]->UpdateButtons(true);
}

void CTabularDataEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    KeepReadOnly(*this);
}

INT CTabularDataEditor::OnKindClicked(zEvent* /*event*/) {
    OnKindChanged();
    return 0;
}

// The page joins the host's hub; it keys on no file of its own.
bool CTabularDataSet::Edit(CMMBaseView* host) {
    auto* editor = dynamic_cast<CMMIEditor*>(host);
    Hub* hub = editor ? editor->GetHubClient().GetHub() : nullptr;
    // The container comes from the host as an Editor and the hub from it as a CMMIEditor; a host
    // that is neither gives null for both.
    auto* page = dynamic_cast<Editor*>(host);
    return OpenChildPage(
        page ? page->GetContainer() : nullptr, CTabularDataEditor::kTemplate, {},
        [&](CContainer* child) { new CTabularDataEditor(child, this, hub, CFileSpec::NullSpec()); }, page);
}

// Builds a grid for the list current at the time of the call, or returns null without one. The
// control id is 110 whatever the list's kind, which matches the grid id on the table page. This
// grid has the page to itself, so it gets button fields of its own.
CMMGridSubEditor* CTabularDataSet::CreateGrid(CMMBaseView* tableEditor) {
    std::shared_ptr<CTabularList> list = GetCurrentList();
    if (!list)
        return nullptr;
    auto* grid = new CTabularListGrid(tableEditor, ID_PRESSURE_GRID, std::move(list));
    grid->Bind(new CMMButtonField(ID_INSERT), new CMMButtonField(ID_DELETE), new CMMButtonField(ID_CLEAR),
               new CMMButtonField(ID_APPEND));
    return grid;
}
