// A folder's path typed in the dialog's name box while the share the folder lies on does not answer
// (every look at it held): Return leaves the dialog's loop turning, the keys typed meanwhile reach
// the name box and Escape closes the dialog while the look is still held; once the share answers,
// that Return enters the folder, as Return on a folder's name always does.
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderReader.h"
#include "support/FileDialogSteps.h"
#include "support/HangLimit.h"
#include "support/HeldPath.h"
#include "support/ScreenFileDialog.h"
#include "support/StalledShare.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace NHeldPathTest {

namespace fs = std::filesystem;
using NFileDialogSteps::CFileDialogSteps;
using NHeldPath::CHeldPath;
using NHeldPath::CLoopPauses;
using NHeldPath::kLongestPauseMs;
using NPlatform::CFileDialogWindow;
using NStalledShare::CStalledShare;

class FileDialogHeldPathTest : public ::testing::Test {
protected:
    FileDialogHeldPathTest() {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        fs::create_directories(Samples());
        fs::create_directories(Share());
        std::ofstream(fs::path(Samples()) / "a.SMP") << "a";
        std::ofstream(fs::path(Share()) / "b.SMP") << "b";
        held = std::make_unique<CHeldPath>(Share());
        held->Stall();
    }
    ~FileDialogHeldPathTest() override {
        held.reset();
        // The thread the share held ends once it answers.
        const NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::string Samples() const { return home.Path() + "/Samples"; }
    std::string Share() const { return home.Path() + "/share"; }

    // The samples listed, the share's folder typed in the name box and Return pressed there.
    NFileDialogSteps::SStep TypeTheSharesFolderAndReturn() {
        return {[](CFileDialogWindow& dialog) { return NScreenFileDialog::ListedRows(dialog) >= 1; },
                [this](CFileDialogWindow& dialog) {
                    QLineEdit& name = *NScreenFileDialog::NameBox(dialog);
                    name.setFocus();
                    name.clear();
                    NFileDialogSteps::Type(name, QString::fromStdString(Share()));
                    pauses = std::make_unique<CLoopPauses>();
                    NFileDialogSteps::Press(name, Qt::Key_Return);
                }};
    }
    // The look Return asked for is held now, or the dialog has gone on without one.
    bool LookHeldOrOver(CFileDialogWindow& dialog) const {
        return held->Held() > 0 || dialog.Directory().toStdString() == Share();
    }

    CTempHome home;
    NScreenFileDialog::CScreenFileDialogs screen;
    std::unique_ptr<CHeldPath> held;
    std::unique_ptr<CLoopPauses> pauses;
};

TEST_F(FileDialogHeldPathTest, KeysReachTheDialogAndEscapeClosesItWhileTheTypedFoldersLookIsHeld) {
    std::string folderWhileHeld;
    QString typedWhileHeld;
    CFileDialogSteps steps({TypeTheSharesFolderAndReturn(),
                            {[this](CFileDialogWindow& dialog) { return LookHeldOrOver(dialog); },
                             [&](CFileDialogWindow& dialog) {
                                 folderWhileHeld = dialog.Directory().toStdString();
                                 QLineEdit& name = *NScreenFileDialog::NameBox(dialog);
                                 NFileDialogSteps::Type(name, QStringLiteral("/x"));
                                 typedWhileHeld = name.text();
                                 NFileDialogSteps::Press(dialog, Qt::Key_Escape);
                             }}});
    const NPlatform::SFileDialogResult result =
        NPlatform::RunFileDialog(NScreenFileDialog::OpenSamplesIn(Samples()));
    const bool heldAtTheClose = held->Silent() && held->Held() > 0;
    const qint64 longest = pauses ? pauses->Longest() : -1;

    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(result.result, IDCANCEL);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";
    EXPECT_GE(longest, 0) << "Return was not pressed";
    EXPECT_LT(longest, kLongestPauseMs) << "the loop's longest pause, in milliseconds";
    EXPECT_TRUE(heldAtTheClose) << "the dialog closed only once the share answered";
    EXPECT_EQ(held->Lookers().count(std::this_thread::get_id()), 0U) << "the dialog's thread looked";
    EXPECT_EQ(folderWhileHeld, Samples());
    EXPECT_EQ(typedWhileHeld.toStdString(), Share() + "/x");
}

TEST_F(FileDialogHeldPathTest, OnceTheShareAnswersTheReturnEntersTheTypedFolder) {
    bool heldAfterReturn = false;
    QString nameWhenEntered = QStringLiteral("not entered");
    std::set<std::string> listed;
    CFileDialogSteps steps(
        {TypeTheSharesFolderAndReturn(),
         {[this](CFileDialogWindow& dialog) { return LookHeldOrOver(dialog); },
          [&](CFileDialogWindow&) {
              heldAfterReturn = held->Held() > 0;
              held->Answer();
          }},
         {[this](CFileDialogWindow& dialog) { return dialog.Directory().toStdString() == Share(); },
          [&](CFileDialogWindow& dialog) { nameWhenEntered = NScreenFileDialog::NameBox(dialog)->text(); }},
         {[](CFileDialogWindow& dialog) { return NScreenFileDialog::ListedRows(dialog) >= 1; },
          [&](CFileDialogWindow& dialog) { listed = NScreenFileDialog::Listed(dialog); }}});
    const NPlatform::SFileDialogResult result =
        NPlatform::RunFileDialog(NScreenFileDialog::OpenSamplesIn(Samples()));

    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(result.result, IDCANCEL);
    EXPECT_TRUE(heldAfterReturn) << "Return did not look at the folder on a thread of its own";
    EXPECT_EQ(held->Lookers().count(std::this_thread::get_id()), 0U) << "the dialog's thread looked";
    EXPECT_TRUE(nameWhenEntered.isEmpty()) << nameWhenEntered.toStdString();
    EXPECT_EQ(listed, (std::set<std::string>{"b.SMP"}));
}

// Holds every reading of one folder's entries until Open, or the hang limit.
class CFolderReadGate {
public:
    explicit CFolderReadGate(std::string folder)
        : m_gate(std::make_shared<CStalledShare>(NHangLimit::kLimit, NStalledShare::ESilenceFrom::EachLook)) {
        m_gate->Stall();
        m_previous =
            NPlatform::InstallFolderReadHook([gate = m_gate, folder = std::move(folder)](
                                                 const std::string& read, NPlatform::EFolderReadStep step) {
                if (step == NPlatform::EFolderReadStep::Opening && fs::path(read) == fs::path(folder))
                    gate->Look(read);
            });
    }
    ~CFolderReadGate() {
        Open();
        NPlatform::InstallFolderReadHook(std::move(m_previous));
    }
    CFolderReadGate(const CFolderReadGate&) = delete;
    CFolderReadGate& operator=(const CFolderReadGate&) = delete;

    void Open() { m_gate->Answer(); }

private:
    // Shared with the threads it holds, which may outlive the test's objects.
    std::shared_ptr<CStalledShare> m_gate;
    NPlatform::FolderReadHook m_previous;
};

// A dialog opened with two files chosen, OK pressed before its list shows: while OK's look at the
// files is held, the rows come and the files the name box names are selected; once the look is
// answered, the two files are chosen.
TEST_F(FileDialogHeldPathTest, OkPressedBeforeTheListShowsChoosesTheFilesTheDialogOpenedWith) {
    std::ofstream(fs::path(Samples()) / "b.SMP") << "b";
    const std::string a = Samples() + "/a.SMP";
    const std::string b = Samples() + "/b.SMP";
    CFolderReadGate listing(Samples());
    CHeldPath look(a);
    look.Stall();
    NPlatform::SFileDialogOptions options = NScreenFileDialog::OpenSamplesIn(Samples());
    options.multiSelect = true;
    options.mustExist = true;
    options.initialFiles = {NPlatform::Utf8ToUtf16(b), NPlatform::Utf8ToUtf16(a)};
    int listedAtReturn = -1;
    int selectedBeforeTheAnswer = 0;
    CFileDialogSteps steps(
        {{[](CFileDialogWindow&) { return true; },
          [&](CFileDialogWindow& dialog) {
              listedAtReturn = NScreenFileDialog::ListedRows(dialog);
              NFileDialogSteps::PressKey(*NScreenFileDialog::NameBox(dialog), Qt::Key_Return);
          }},
         {[&look](CFileDialogWindow&) { return look.Held() > 0; },
          [&listing](CFileDialogWindow&) { listing.Open(); }},
         {[](CFileDialogWindow& dialog) {
              return NFileDialogSteps::ListOf(dialog).selectionModel()->selectedRows().size() == 2;
          },
          [&](CFileDialogWindow& dialog) {
              selectedBeforeTheAnswer =
                  static_cast<int>(NFileDialogSteps::ListOf(dialog).selectionModel()->selectedRows().size());
              look.Answer();
          }}});
    const NPlatform::SFileDialogResult result = NPlatform::RunFileDialog(options);

    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(listedAtReturn, 0) << "the list showed before OK";
    EXPECT_EQ(selectedBeforeTheAnswer, 2);
    ASSERT_EQ(result.result, IDOK);
    std::vector<std::u16string> paths = result.paths;
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::u16string>{NPlatform::Utf8ToUtf16(a), NPlatform::Utf8ToUtf16(b)}));
}

} // namespace NHeldPathTest
