// The history's editor (form 19064) driven through its controls offscreen: the four radio groups
// store their members on OK, a stored value beyond a group's buttons shows its first one, listed
// samples point the destination at the first one's folder, Cancel takes that back and leaves the
// members alone.
#include "spc/history/T3SPCPSDHistoryEdit.h"
#include "spc/history/T3SPCPSDHistory.h"

#include "platform/controls/Button.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "spc/variables/SPCVarList.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using NPlatform::CScriptedDialogRunner;

// Serialises the item through its own Write, so that two states of a report can be compared byte
// for byte. A Write that returns 0 fails the test but still gives back whatever was written.
std::string HistoryEditBytes(CBaseDataContainer& item) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(item.Write(os), 0);
    return os.str();
}

class T3SPCPSDHistoryEditTest : public ::testing::Test {
protected:
    T3SPCPSDHistoryEditTest()
        : report(nullptr, CFileSpec::NullSpec(),
                 std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec()), nullptr) {}

    // Gives false for an unchecked button and also for an id that is missing or is no CButton. A
    // false answer therefore does not prove that the button exists.
    static bool Checked(CDialog& dialog, int id) {
        auto* button = dynamic_cast<CButton*>(dialog.GetDlgItem(id));
        return button && button->GetCheck() != 0;
    }

    CT3SPCPSDHistory report;
    CScriptedDialogRunner runner;
    // Declared after runner because it refers to it: members are destroyed in reverse order, so
    // the scope ends while the runner still exists.
    NPlatform::CScopedDialogRunner scope{runner};
};

TEST_F(T3SPCPSDHistoryEditTest, TheRadioGroupsStoreTheirMembersOnOk) {
    // Filled inside the callback and compared after Edit returns. The comparison with four values
    // also fails if the callback did not run.
    std::vector<bool> shown;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int id : {1332, 531, 534, 536})
            shown.push_back(Checked(dialog, id));
        EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_history_editor_19064.png"));
        // 533 is the third button of the group that starts at 531, so shownQuantity becomes 2; the
        // other three ids are the second of their groups and give 1.
        for (int id : {1333, 533, 535, 537})
            NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(report.Edit(nullptr));
    EXPECT_EQ(shown, std::vector<bool>(4, true));
    EXPECT_EQ(report.sort, 1);
    EXPECT_EQ(report.shownQuantity, 2);
    EXPECT_EQ(report.direction, 1);
    EXPECT_EQ(report.rangeKind, 1);
}

TEST_F(T3SPCPSDHistoryEditTest, AStoredValueBeyondTheButtonsShowsTheFirstOne) {
    // 5 lies past the end of each group, the longest of which has the three buttons 531 to 533.
    report.sort = 5;
    report.shownQuantity = 5;
    report.direction = 5;
    report.rangeKind = 5;
    std::vector<bool> firsts;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int id : {1332, 531, 534, 536})
            firsts.push_back(Checked(dialog, id));
        // With the first buttons seen checked above, this shows that no second button of a group
        // is checked along with them.
        for (int id : {1333, 532, 533, 535, 537})
            EXPECT_FALSE(Checked(dialog, id)) << id;
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(report.Edit(nullptr));
    EXPECT_EQ(firsts, std::vector<bool>(4, true));
    // OK was pressed without touching a radio button, so what is stored is the button on show: the
    // 5 is replaced by 0 and does not survive the edit.
    EXPECT_EQ(report.sort, 0);
    EXPECT_EQ(report.shownQuantity, 0);
    EXPECT_EQ(report.direction, 0);
    EXPECT_EQ(report.rangeKind, 0);
}

TEST_F(T3SPCPSDHistoryEditTest, ListedSamplesPointTheDestinationAtTheirFolderAndCancelTakesItBack) {
    // Differs from the 2 that a click on 533 would store, so a Cancel that kept the click would
    // show up in the byte comparison.
    report.shownQuantity = 1;
    report.destination.SetFileSpec(NCatalogueTest::SpecOf("/reports/old.rep"));
    report.GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/line2/a.SMP"));
    report.GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/other/b.SMP"));
    const std::string before = HistoryEditBytes(report);
    CStr during;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // Read while the dialog is still open, because Cancel puts the old destination back before
        // Edit returns.
        during = report.destination.GetFileSpec().GetPath();
        NPlatform::SimulateClick(dialog.GetDlgItem(1333));
        NPlatform::SimulateClick(dialog.GetDlgItem(533));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    EXPECT_FALSE(report.Edit(nullptr));
    // "*.*" in the first sample's folder, which the report's sub-editor names "SPCReport".
    const CFileSpec named = NCatalogueTest::SpecOf("/lab/line2/SPCReport.rep");
    EXPECT_EQ(during, named.GetPath());
    // Compares all that Write puts out, which covers the destination and the two clicked groups at
    // once.
    EXPECT_EQ(HistoryEditBytes(report), before);

    // The same report is edited again, this time with OK: the destination set on opening stays,
    // and shownQuantity keeps its 1 since no button was clicked.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(report.Edit(nullptr));
    EXPECT_EQ(report.destination.GetFileSpec().GetPath(), named.GetPath());
    EXPECT_EQ(report.shownQuantity, 1);
}

// The window is titled as the other SPC editors are, by its list and its report, with no blank
// before the first word.
TEST_F(T3SPCPSDHistoryEditTest, TheTitleNamesTheListAndTheReport) {
    std::u16string title;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Copied out here because the dialog is at hand just for the length of the callback.
        title = dialog.GetWindowText();
        return IDCANCEL;
    });
    report.Edit(nullptr);
    EXPECT_EQ(title, u"SPC Pore-Size History");
}

} // namespace
