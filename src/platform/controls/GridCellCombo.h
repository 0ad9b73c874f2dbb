#pragma once
// A grid cell edited with a drop-down list of options: CBS_DROPDOWNLIST (the default) takes one
// of the options, CBS_DROPDOWN also free text. Picking an option ends the edit at once (the
// grid's end-of-edit check runs as for typed text). The cell's text is the chosen option.
#include "platform/controls/GridCell.h"

#include <vector>

class CGridCellCombo : public CGridCell {
public:
    void SetOptions(const std::vector<std::u16string>& options) { m_options = options; }
    const std::vector<std::u16string>& GetOptions() const { return m_options; }
    void SetStyle(DWORD style) { m_style = style; }
    DWORD GetStyle() const { return m_style; }
    // The option the text is (exactly), or -1.
    int GetCurSel() const;
    // Sets the text to the option; -1 or a bad index empties it.
    void SetCurSel(int index);

    // Also takes the options and style of another combo cell.
    void CopySettings(const CGridCell& other) override;

private:
    std::vector<std::u16string> m_options;
    DWORD m_style = CBS_DROPDOWNLIST;
};
