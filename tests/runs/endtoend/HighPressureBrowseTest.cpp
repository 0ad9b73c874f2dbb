// The high-pressure analysis window's Browse in the running program: it is for samples that hold
// low-pressure data, so it opens on them without proposing a new sample's name, and a new name
// typed there is refused once with the reason the program's own file form gives (the sample holds
// no data yet), not with a filter the dialog does not show; no file is made. The low-pressure
// Browse, which may make a new sample, still proposes one.
#include "AnalysisRunRig.h"

#include "support/ScreenFileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NEndToEnd;

constexpr UINT kIdsHoldsNoData = 1519;

class HighPressureBrowseTest : public CAnalysisRunRig {
protected:
    // The row's Browse clicked with the dialog answering as scripted; the name it proposed.
    std::u16string BrowseRow(UINT row) {
        Click(CAnalysisSamplesSubEditor::kBrowseButton + static_cast<int>(row));
        return files.Runs().empty() ? std::u16string() : files.Runs().back().fileName;
    }
};

TEST_F(HighPressureBrowseTest, TheBrowseForSamplesWithDataProposesNoNameAndRefusesANewOneAsHoldingNoData) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    files.Cancel();
    EXPECT_EQ(BrowseRow(0), u"*.SMP") << "the dialog opens on the samples, with no new name";

    const CFileSpec typed = SampleSpec("NEW.SMP");
    messages->shown.clear();
    files.Choose({Local(typed)});
    BrowseRow(0);
    ASSERT_EQ(messages->shown.size(), 1u) << "one message, and no question to make the file";
    EXPECT_EQ(messages->shown.front().second,
              CStr(FormatFromResource(kIdsHoldsNoData) % typed.GetFileName().ToWide()));
    EXPECT_FALSE(std::filesystem::exists(typed.GetLocalPath()));
    EXPECT_TRUE(Samples()->GetSlotFile(0).IsNull());
}

TEST_F(HighPressureBrowseTest, TheLowPressureBrowseStillProposesANewSample) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    files.Cancel();
    const CFileSpec proposed{CStr(BrowseRow(0))};
    EXPECT_FALSE(proposed.GetName().IsEmpty());
    EXPECT_FALSE(proposed.HasWildcards()) << NPlatform::Utf16ToUtf8(proposed.GetPath().Value());
}

// Port 1's Browse of the low-pressure window, which may choose samples for both ports, on the
// screen: a new sample's name typed at once and Return, the program's question to make it
// answered OK, and the sample is made for port 1 with no refusal of the toolkit's own.
TEST_F(HighPressureBrowseTest, PortOnesBrowseMakesANewSampleTypedOnTheScreen) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    NScreenFileDialog::CScreenFileDialogs screen;
    bool severalAllowed = false;
    screen.WhenShown([&severalAllowed](NPlatform::CFileDialogWindow& dialog) {
        const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        severalAllowed = list && list->selectionMode() == QAbstractItemView::ExtendedSelection;
        NPlatform::SimulateTyping(u"R01A.SMP");
        NPlatform::SimulateKey(VK_RETURN);
    });
    Click(CAnalysisSamplesSubEditor::kBrowseButton);
    Settle();
    EXPECT_TRUE(severalAllowed) << "port 1's Browse may choose a sample for each port";
    EXPECT_TRUE(screen.ToolkitBoxes().empty()) << screen.ToolkitBoxes().front();
    const CFileSpec made = SampleSpec("R01A.SMP");
    EXPECT_TRUE(messages->Saw(CStr(FormatFromResource(1501) % made.GetFileName().ToWide())));
    EXPECT_TRUE(Samples()->GetSlotFile(0) == made)
        << NPlatform::Utf16ToUtf8(Samples()->GetSlotFile(0).GetPath().Value());
}

} // namespace
