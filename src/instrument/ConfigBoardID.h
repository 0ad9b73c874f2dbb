#pragma once
// The identification blocks of the unit's sixteen boards, one at a time: the main board (entry 0)
// with its texts, the others with their number, revision and option fields in hexadecimal.
#include "forms/views/MMFormDialog.h"

#include <array>

class CMMComboBoxField;
class CMMStaticField;
struct zEvent;

class CConfigBoardID : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1160;
    static constexpr int kBoardCombo = 1284;
    static constexpr std::size_t kBlockSize = 128;
    static constexpr std::size_t kBoards = 16;
    // The statics in the order of the rows.
    static constexpr std::array<int, 9> kStatics{1300, 1304, 1307, 1311, 1213, 1312, 1315, 1314, 1316};

    // `blocks`: the sixteen 128-byte blocks, copied.
    CConfigBoardID(CWnd* parent, const BYTE* blocks);
    ~CConfigBoardID() override;

    BOOL OnInitDialog() override;
    // Shows block `index`.
    void Fill(int index);
    CStr GetStaticText(int control);

private:
    INT OnBoardChosen(zEvent* event);

    std::array<BYTE, kBlockSize * kBoards> m_blocks{};
    CMMComboBoxField* m_combo;
    std::array<CMMStaticField*, kStatics.size()> m_statics{};
};
