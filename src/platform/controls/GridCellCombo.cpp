/*
 * Ties a combo cell's choice to its text: the index is looked up from the text and never stored.
 */
#include "platform/controls/GridCellCombo.h"

#include <algorithm>

int CGridCellCombo::GetCurSel() const {
    // If an option is listed twice, the first one is reported: "A", "B", "A" with text "A" gives
    // 0.
    const auto found = std::find(m_options.begin(), m_options.end(), GetText());
    return found == m_options.end() ? -1 : static_cast<int>(found - m_options.begin());
}

void CGridCellCombo::SetCurSel(int index) {
    if (index < 0 || index >= static_cast<int>(m_options.size())) {
        SetText(std::u16string_view());
        return;
    }
    SetText(m_options[static_cast<std::size_t>(index)]);
}

void CGridCellCombo::CopySettings(const CGridCell& other) {
    CGridCell::CopySettings(other);
    if (const auto* combo = dynamic_cast<const CGridCellCombo*>(&other); combo && combo != this) {
        m_options = combo->m_options;
        m_style = combo->m_style;
    }
}
