// The folder dialog of SPC > Select Samples ("..." beside the folder) in the running program, on
// the screen (offscreen here), driven by keys: Return on a folder in its list enters it, so that
// one goes deeper by keys, and the folder shown is chosen with the dialog's button.
#include "tests/spc/endtoend/SpcProgramRig.h"

#include "forms/files/FileListSelector.h"
#include "spc/report/SPCReportSubEdit.h"
#include "support/FileDialogSteps.h"
#include "support/ScreenFileDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using NFileDialogSteps::FolderShown;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::PressKey;
using NPlatform::CFileDialogWindow;

// Builds a two-level folder chain below the sample folder and walks down it in one file dialog.
// Two dialog answers and three file-dialog steps are set up before the menu command runs, and each
// step is tied to the folder then shown. The steps and answers write to locals of the test, which
// are checked once the command returns.
class SpcFolderDialogKeysTest : public NSpcEndToEnd::CSpcProgramRig {};

TEST_F(SpcFolderDialogKeysTest, ReturnOnAFolderEntersItAndTheButtonChoosesTheFolderReached) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    // "x" only serves to get at the parent folder. The path is made canonical because the steps
    // compare folders as text.
    const std::filesystem::path data =
        std::filesystem::weakly_canonical(std::filesystem::path(FileIn(1, "x").GetLocalPath()).parent_path());
    std::filesystem::create_directories(data / "sub" / "deeper");
    const std::filesystem::path deeper = data / "sub" / "deeper";

    bool openInSub = false;
    bool openInDeeper = false;
    // Return acts on whichever entry Home reaches, so the next step's folder condition is what
    // proves the right one was entered.
    const auto enterTheFirst = [](CFileDialogWindow& dialog) {
        PressKey(ListOf(dialog), Qt::Key_Home);
        PressKey(ListOf(dialog), Qt::Key_Return);
    };
    // A null entry skips the list check, as for "deeper", which is created empty.
    const auto shows = [](const std::filesystem::path& folder, const char* entry) {
        return [folder, entry](CFileDialogWindow& dialog) {
            return FolderShown(dialog) == folder.string() &&
                   (!entry || NScreenFileDialog::Listed(dialog).contains(entry));
        };
    };
    NScreenFileDialog::CScreenFileDialogs screen;
    const NFileDialogSteps::CFileDialogSteps steps({
        {shows(data, "sub"), enterTheFirst},
        {shows(data / "sub", "deeper"),
         [&](CFileDialogWindow& dialog) {
             // Taken before the next keys: Return must have entered the folder without closing the
             // dialog.
             openInSub = dialog.isVisible();
             enterTheFirst(dialog);
         }},
        {shows(deeper, nullptr),
         [&](CFileDialogWindow& dialog) {
             openInDeeper = dialog.isVisible();
             auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
             buttons->button(QDialogButtonBox::Open)->click();
         }},
    });

    // SPC > New Control Chart, Select Samples: the folder's "..." with the steps above.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // The selector opens from this click and takes the second queued answer, so the order of
        // the two matters.
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    CStr chosen;
    runner.OnNextDialog([&chosen](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        auto& selector = dynamic_cast<CFileListSelector&>(dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_FOLDER_BROWSE));
        NPlatform::ProcessUiEvents();
        // Read while the selector is still open, before Cancel.
        chosen = selector.GetFolder();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    EXPECT_TRUE(steps.AllDone()) << "the dialog closed after " << steps.StepsDone() << " steps";
    EXPECT_TRUE(openInSub);
    EXPECT_TRUE(openInDeeper);
    // GetFolder drops the last part, so the added "x" leaves "deeper" itself, not "sub".
    EXPECT_EQ(chosen, CFileSpec(CStr((deeper / "x").u16string())).GetFolder()) << chosen.GetNarrow();
}

} // namespace
