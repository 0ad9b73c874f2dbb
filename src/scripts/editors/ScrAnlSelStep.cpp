/*
 * Offers the step kinds that may stand at an insertion point and keeps the id of the one picked.
 * The constructor does the filtering and sorting, OnInitDialog fills the list box from the result,
 * and CanCloseWithOK turns the selected row back into an id. m_names and m_offered run in
 * parallel, entry i of both describing row i, so a change to the order of one must be made to the
 * other and to the rows.
 */
#include "scripts/editors/ScrAnlSelStep.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/lists/MMListBoxBase.h"
#include "forms/lists/MMListBoxField.h"
#include "platform/controls/ListBox.h"

#include <algorithm>
#include <numeric>

CScrAnlSelStep::CScrAnlSelStep(CWnd* parent, int variant, int count, const CScrAnlStep* const* steps,
                               int position)
    : CMMFormDialog(parent, kTemplateId) {
    const CScrFamilyTable& family = GetScriptVariableTable(variant);
    // Keeps the insertion point within the given steps: with 5 steps, 9 becomes 5 and -1 becomes
    // 0.
    const int n = std::clamp(position, 0, count);
    std::vector<std::pair<CStr, WORD>> kinds;
    for (WORD id = 0; id < family.GetPrototypeCount(); ++id) {
        // The cast also drops null entries and prototypes that are not script steps.
        const auto* prototype = dynamic_cast<const CScrAnlStep*>(family.GetPrototype(id));
        if (prototype && prototype->CheckBlockBalance(steps, n))
            kinds.emplace_back(prototype->GetName(), id);
    }
    // Stable, so kinds with equal names stay in ascending id order.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
    for (const auto& [name, id] : kinds) {
        m_names.push_back(name);
        m_offered.push_back(id);
    }
    auto* list = new CMMListBoxField(kList);
    if (AddField(list)) {
        m_list = list;
        m_list->Subscribe(this, &CScrAnlSelStep::OnDoubleClick, LIST_EVENT_DOUBLE_CLICK, 0, 0);
    }
}

bool CScrAnlSelStep::Run() {
    return DoModal() == IDOK;
}

BOOL CScrAnlSelStep::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    if (!m_list)
        return result;
    m_list->ResetContent();
    for (std::size_t i = 0; i < m_names.size(); ++i)
        m_list->AddItem(m_names[i], m_offered[i], i == 0);
    return result;
}

bool CScrAnlSelStep::CanCloseWithOK() {
    // The list box's own selection: it is what the operator sees chosen.
    const auto* box = m_list ? dynamic_cast<CListBox*>(m_list->GetControl()) : nullptr;
    const int selected = box ? box->GetCurSel() : -1;
    // Row 2 yields m_offered[2]; no selection (-1) yields 0.
    m_chosen = selected >= 0 && selected < static_cast<int>(m_offered.size())
                   ? m_offered[static_cast<std::size_t>(selected)]
                   : 0;
    return true;
}

INT CScrAnlSelStep::OnDoubleClick(zEvent* /*event*/) {
    OnOK();
    return 1;
}
