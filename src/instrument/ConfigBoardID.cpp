/*
 * Shows one 128-byte identification block at a time, picked in a combo box. The constructor copies
 * the blocks and creates the fields, OnInitDialog fills the combo, and each selection leads to
 * Fill, which decodes the block into nine static texts. Combo index, board number and block index
 * are the same number.
 */
#include "instrument/ConfigBoardID.h"

#include "forms/fields/MMStaticField.h"
#include "forms/lists/MMComboBoxField.h"
#include "link/CommStartupFE.h"
#include "link/RecordBytes.h"

#include <boost/format.hpp>

#include <cstring>

namespace {

constexpr UINT kIdsMainBoard = 2345;
constexpr UINT kIdsBoard = 2344;
constexpr UINT kIdsMainLabel1 = 2340;
constexpr UINT kIdsMainLabel2 = 2341;
constexpr UINT kIdsBoardLabel1 = 2342;
constexpr UINT kIdsBoardLabel2 = 2343;
constexpr DWORD kSelectionEvent = 3;

CStr Text(const BYTE* block, UINT offset, UINT size) {
    return CCommStartupFE::BoundedText(block + offset, size);
}

} // namespace

CConfigBoardID::CConfigBoardID(CWnd* parent, const BYTE* blocks)
    : CMMFormDialog(parent, kTemplate), m_combo(new CMMComboBoxField(kBoardCombo)) {
    // Copies 16 * 128 = 2048 bytes, so the caller must pass at least that many; its buffer may go
    // away afterwards.
    std::memcpy(m_blocks.data(), blocks, m_blocks.size());
    AddField(m_combo);
    for (std::size_t i = 0; i < kStatics.size(); ++i) {
        m_statics[i] = new CMMStaticField(kStatics[i]);
        AddField(m_statics[i]);
    }
    m_combo->Subscribe(this, &CConfigBoardID::OnBoardChosen, kSelectionEvent, 0, 0);
}

CConfigBoardID::~CConfigBoardID() = default;

BOOL CConfigBoardID::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    m_combo->AddString(CStr(kIdsMainBoard));
    // Entry 0 is the main board, so the numbered entries run from 1 to 15 and keep the combo index
    // equal to the block index.
    for (int board = 1; board < static_cast<int>(kBoards); ++board)
        m_combo->AddString(CStr(FormatFromResource(kIdsBoard) % board));
    m_combo->SelectIndex(0, true);
    Fill(0);
    return result;
}

INT CConfigBoardID::OnBoardChosen(zEvent* /*event*/) {
    Fill(m_combo->GetCurSel());
    return 1;
}

void CConfigBoardID::Fill(int index) {
    if (index < 0 || index >= static_cast<int>(kBoards))
        return;
    // Block 3, for example, starts at byte 3 * 128 = 384.
    const BYTE* block = m_blocks.data() + kBlockSize * static_cast<std::size_t>(index);
    const bool main = index == 0;
    // The order must match kStatics, because texts are paired with controls by position. Bytes 0
    // to 23 are read alike for every board; from byte 24 on the main board holds texts where the
    // others hold a DWORD and a single byte. Both last texts end with the block: 32 + 96 = 29 + 99
    // = 128.
    const std::array<CStr, kStatics.size()> texts{
        CStr(FormatFromText(u"%1%") % int(block[0])),
        Text(block, 1, 6),
        Text(block, 7, 15),
        Text(block, 22, 2),
        CStr(main ? kIdsMainLabel1 : kIdsBoardLabel1),
        main ? Text(block, 24, 4)
             : CStr(boost::wformat(L"0x%08lX") %
                    static_cast<unsigned long>(NRecordBytes::Load<DWORD>(block + 24))),
        CStr(main ? kIdsMainLabel2 : kIdsBoardLabel2),
        main ? Text(block, 28, 4) : CStr(boost::wformat(L"0x%02X") % unsigned(block[28])),
        main ? Text(block, 32, 96) : Text(block, 29, 99),
    };
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_statics[i]->SetText(texts[i]);
}

CStr CConfigBoardID::GetStaticText(int control) {
    for (std::size_t i = 0; i < kStatics.size(); ++i) {
        if (kStatics[i] == control)
            return m_statics[i]->GetText();
    }
    return CStr();
}
