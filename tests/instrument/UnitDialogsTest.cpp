// The unit's board identification and network-settings dialogs, driven through their controls
// by a scripted dialog runner, offscreen.
#include "StartupTestSupport.h"
#include "support/StepDialogRunner.h"

#include "instrument/ConfigBoardID.h"
#include "instrument/UnitNetworkDlg.h"
#include "link/RecordBytes.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"

#include <cstring>
#include <functional>

namespace {

// Each test assigns m_runner.step before DoModal; the step then works the dialog's controls and
// returns the result that ends it.
class UnitDialogsTest : public NStartupTest::CStartupTest {
protected:
    CStepDialogRunner m_runner;
    // Declared after m_runner, which it refers to, so it is destroyed first and the runner
    // outlives its registration.
    NPlatform::CScopedDialogRunner m_scopedRunner{m_runner};
};

TEST_F(UnitDialogsTest, BoardDialogShowsTheMainBoardThenTheChosenBoardInHex) {
    // Sixteen records of 128 bytes, one per board, with the main board in record 0. Its fields at
    // offsets 24 and 28 are text, while in record 1 the same offsets hold binary numbers.
    std::vector<BYTE> blocks(16 * 128, 0);
    blocks[0] = 7;
    std::memcpy(blocks.data() + 1, "PART01", 6);
    std::memcpy(blocks.data() + 24, "0512", 4);
    std::memcpy(blocks.data() + 28, "AB12", 4);
    blocks[128] = 1;
    // A DWORD is shown with eight hex digits, 0x0000BEEF, and the single byte at offset 28 with
    // two, 0x2A.
    NRecordBytes::Store<DWORD>(blocks.data() + 128 + 24, 0xBEEF);
    blocks[128 + 28] = 0x2A;
    CConfigBoardID dialog(nullptr, blocks.data());
    std::vector<CStr> main;
    std::vector<CStr> board1;
    m_runner.step = [&](CDialog&) -> INT_PTR {
        for (const int control : CConfigBoardID::kStatics)
            main.push_back(dialog.GetStaticText(control));
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(CConfigBoardID::kBoardCombo));
        // EXPECT and a plain test are used because ASSERT returns no value and cannot stand in a
        // lambda that returns INT_PTR.
        EXPECT_NE(combo, nullptr);
        if (combo) {
            EXPECT_EQ(combo->GetCount(), 16);
            // The key goes to the focused control, so the dialog is activated and the combo
            // focused first. Events are processed again after the key so that the new selection
            // has reached the static texts before they are read.
            NPlatform::ActivateForTest(&dialog);
            combo->SetFocus();
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateKey(VK_DOWN);
            NPlatform::ProcessUiEvents();
            EXPECT_EQ(combo->GetCurSel(), 1);
        }
        for (const int control : CConfigBoardID::kStatics)
            board1.push_back(dialog.GetStaticText(control));
        return IDOK;
    };
    dialog.DoModal();
    ASSERT_EQ(main.size(), 9u);
    EXPECT_EQ(main[0], CStr(u"7"));
    EXPECT_EQ(main[1], CStr(u"PART01"));
    EXPECT_EQ(main[5], CStr(u"0512"));
    EXPECT_EQ(main[7], CStr(u"AB12"));
    ASSERT_EQ(board1.size(), 9u);
    EXPECT_EQ(board1[0], CStr(u"1"));
    EXPECT_EQ(board1[5], CStr(u"0x0000BEEF"));
    EXPECT_EQ(board1[7], CStr(u"0x2A"));
}

TEST_F(UnitDialogsTest, NetworkDialogStartsWithTheReportedAddressesAndReadsTheTypedOnes) {
    const BYTE address1[4] = {10, 1, 2, 3};
    const BYTE address2[4] = {255, 255, 0, 0};
    CUnitNetworkDlg dialog(nullptr, address1, address2, 2);
    CStr shown;
    m_runner.step = [&](CDialog& running) -> INT_PTR {
        CWnd* first = running.GetDlgItem(CUnitNetworkDlg::kOctetControls[0]);
        CWnd* last = running.GetDlgItem(CUnitNetworkDlg::kOctetControls[3]);
        EXPECT_NE(first, nullptr);
        EXPECT_NE(last, nullptr);
        if (!first || !last)
            return IDCANCEL;
        shown = CStr(std::u16string(first->GetWindowText()));
        NPlatform::ActivateForTest(&running);
        last->SetFocus();
        NPlatform::SimulateTyping(u"77");
        NPlatform::SimulateClick(running.GetDlgItem(IDOK));
        // If the click did not end the dialog, IDCANCEL is returned and the IDOK check below
        // fails.
        return running.HasEnded() ? running.EndResult() : IDCANCEL;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, CStr(u"10"));
    EXPECT_EQ(dialog.GetAddressText(1), CStr(u"10.1.2.77"));
    EXPECT_EQ(dialog.GetAddressText(2), CStr(u"255.255.0.0"));
}

} // namespace
