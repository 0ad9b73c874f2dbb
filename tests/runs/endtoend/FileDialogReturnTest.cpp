// Return on a folder in the list of the running program's file dialogs (on the screen, offscreen
// here) enters the folder and does nothing more: a sample file clicked first, Up to the folder
// "sub", Return. File > Open opens nothing, Save As writes nothing, the analysis window's Browse
// neither asks to make a sample nor chooses one; each dialog stays open in "sub" until Escape.
#include "AnalysisRunRig.h"

#include "app/FileCommandIds.h"
#include "support/FileDialogSteps.h"
#include "support/ScreenFileDialog.h"
#include "tests/app/MenuBarSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace NEndToEnd;
using NFileDialogSteps::CFileDialogSteps;
using NFileDialogSteps::FolderShown;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::PressKey;
using NPlatform::CFileDialogWindow;

constexpr UINT kSaveAsCommand = 1000;

class FileDialogReturnTest : public CAnalysisRunRig {
protected:
    // The data folder with a sample and the folder "sub", which holds a folder of its own.
    void MakeDataFolder() {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample("S1.SMP"));
        m_data = std::filesystem::weakly_canonical(
            std::filesystem::path(SampleSpec("S1.SMP").GetLocalPath()).parent_path());
        std::filesystem::create_directories(m_data / "sub" / "deeper");
    }

    // The steps of the next dialog: S1.SMP clicked, Up to "sub", Return; once the dialog shows
    // "sub", whether it is still open, then Escape.
    CFileDialogSteps& ReturnOnSub() {
        m_steps = std::make_unique<CFileDialogSteps>(std::vector<NFileDialogSteps::SStep>{
            {[this](CFileDialogWindow& dialog) {
                 const auto listed = NScreenFileDialog::Listed(dialog);
                 return FolderShown(dialog) == m_data.string() && listed.contains("sub") &&
                        listed.contains("S1.SMP");
             },
             [](CFileDialogWindow& dialog) {
                 NFileDialogSteps::ClickEntry(dialog, QStringLiteral("S1.SMP"));
                 PressKey(ListOf(dialog), Qt::Key_Up);
                 PressKey(ListOf(dialog), Qt::Key_Return);
             }},
            {[this](CFileDialogWindow& dialog) {
                 return FolderShown(dialog) == (m_data / "sub").string() &&
                        NScreenFileDialog::Listed(dialog).contains("deeper");
             },
             [this](CFileDialogWindow& dialog) {
                 m_openInSub = dialog.isVisible();
                 PressKey(ListOf(dialog), Qt::Key_Escape);
             }}});
        return *m_steps;
    }

    // What the dialog left in "sub" (a file chosen there would be made or opened).
    bool SubHoldsOnlyItsFolder() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_data / "sub")) {
            if (entry.path().filename() != "deeper")
                return false;
        }
        return true;
    }

    std::filesystem::path m_data;
    std::unique_ptr<CFileDialogSteps> m_steps;
    bool m_openInSub = false;
};

TEST_F(FileDialogReturnTest, ReturnOnAFolderInFileOpenEntersItAndOpensNothing) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeDataFolder());
    NScreenFileDialog::CScreenFileDialogs screen;
    const CFileDialogSteps& steps = ReturnOnSub();
    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
    Settle();
    EXPECT_TRUE(steps.AllDone()) << "the dialog closed after " << steps.StepsDone() << " steps";
    EXPECT_TRUE(m_openInSub);
    EXPECT_EQ(NMenuBarTest::ActiveContainerOf(frame), nullptr) << "no sample opened";
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().second.GetNarrow();
    EXPECT_TRUE(SubHoldsOnlyItsFolder());
}

TEST_F(FileDialogReturnTest, ReturnOnAFolderInSaveAsEntersItAndWritesNothing) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeDataFolder());
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    ASSERT_NE(NMenuBarTest::ActiveContainerOf(frame), nullptr);
    NScreenFileDialog::CScreenFileDialogs screen;
    const CFileDialogSteps& steps = ReturnOnSub();
    NMenuBarTest::ChooseMenuCommand(frame, kSaveAsCommand);
    Settle();
    EXPECT_TRUE(steps.AllDone()) << "the dialog closed after " << steps.StepsDone() << " steps";
    EXPECT_TRUE(m_openInSub);
    EXPECT_TRUE(steps.Boxes().empty()) << steps.Boxes().front();
    EXPECT_TRUE(SubHoldsOnlyItsFolder());
}

TEST_F(FileDialogReturnTest, ReturnOnAFolderInTheAnalysisBrowseEntersItAndChoosesNoSample) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeDataFolder());
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    NScreenFileDialog::CScreenFileDialogs screen;
    const CFileDialogSteps& steps = ReturnOnSub();
    messages->shown.clear();
    Click(CAnalysisSamplesSubEditor::kBrowseButton);
    Settle();
    EXPECT_TRUE(steps.AllDone()) << "the dialog closed after " << steps.StepsDone() << " steps";
    EXPECT_TRUE(m_openInSub);
    EXPECT_TRUE(messages->shown.empty())
        << "no question to make a sample: " << messages->shown.front().second.GetNarrow();
    EXPECT_TRUE(Samples()->GetSlotFile(0).IsNull());
    EXPECT_TRUE(SubHoldsOnlyItsFolder());
}

} // namespace
