// File > Open while the user's home folder lies on a share that does not answer (every look at it
// held): the dialog shows at once with the places that answered, the loop never pauses for the
// share, and Escape closes it while the share still holds the look; once the share answers, the
// home folder joins the places in its own rank, and clicking it enters it.
#include "FileDialogTestSupport.h"
#include "forms/files/PlaceLooks.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderReader.h"
#include "support/FileDialogSteps.h"
#include "support/HangLimit.h"
#include "support/HeldPath.h"
#include "support/ScreenFileDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace NHeldPlaceTest {

using NFileDialogSteps::CFileDialogSteps;
using NHeldPath::CHeldPath;
using NHeldPath::CLoopPauses;
using NHeldPath::kLongestPauseMs;
using NPlatform::CFileDialogWindow;

constexpr int kOpenRecord = 3;

QListWidget& SidebarOf(CFileDialogWindow& dialog) {
    return *dialog.findChild<QListWidget*>(QStringLiteral("sidebar"));
}

// The folders the side pane lists, top down.
std::vector<std::string> Places(CFileDialogWindow& dialog) {
    std::vector<std::string> places;
    const QListWidget& sidebar = SidebarOf(dialog);
    for (int row = 0; row < sidebar.count(); ++row)
        places.push_back(sidebar.item(row)->data(Qt::UserRole).toString().toStdString());
    return places;
}

class FileDialogHeldPlaceTest : public NFileDialogTest::CFileDialogTest {
protected:
    FileDialogHeldPlaceTest()
        : m_previousDialog(CFileSelector::SetSystemFileDialog(&m_shell)),
          m_previousHome(NPlatform::GetEnvironment("HOME")) {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        std::filesystem::create_directories(Program() + "/param");
        std::filesystem::create_directories(User());
        NPlatform::SetEnvironment("HOME", User());
    }
    ~FileDialogHeldPlaceTest() override {
        held.reset();
        if (m_previousHome)
            NPlatform::SetEnvironment("HOME", *m_previousHome);
        else
            NPlatform::UnsetEnvironment("HOME");
        CFileSelector::SetSystemFileDialog(m_previousDialog);
        // The threads the share held end once it answers.
        const NHangLimit::CDeadline deadline;
        while ((RunningPlaceLooks() > 0 || NPlatform::RunningFolderThreads() > 0) && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    static std::string Program() { return NPlatform::ProgramFolder(); }
    std::string User() const { return home.Path() + "/user"; }

    bool Open() {
        record = *FindFileTypeRecord(kOpenRecord);
        CFileSelector& open = Selector(record);
        open.AddFileTypeByMask(NFileDialogTest::Text("*.SMP"));
        open.AddAllFilesFilter();
        return open.Run();
    }

    // File > Open once, closed as soon as it shows: what the toolkit makes for the first dialog of
    // the program is made, so that the dialog after shows as soon as the program lets it.
    void OpenOnce() {
        CFileDialogSteps steps(
            {{[](CFileDialogWindow& dialog) { return dialog.isVisible(); },
              [](CFileDialogWindow& dialog) { NFileDialogSteps::Press(dialog, Qt::Key_Escape); }}});
        Open();
    }

    // The look at the home folder that the dialog asked for is held now, or the share was silent
    // for so long that it answered on its own.
    bool LookHeldOrOver() const { return held->Held() > 0 || !held->Silent(); }

    // Every other place's look has answered: each answer is on its way to the dialog, which takes
    // it at its loop's next turn (a step after this one).
    bool OtherPlacesAnswered() const { return LookHeldOrOver() && RunningPlaceLooks() <= held->Held(); }

    NScreenFileDialog::CScreenFileDialogs screen;
    std::unique_ptr<CHeldPath> held;

private:
    CShellFileDialog m_shell;
    ISystemFileDialog* m_previousDialog;
    std::optional<std::string> m_previousHome;
};

TEST_F(FileDialogHeldPlaceTest, TheDialogShowsAtOnceAndEscapeClosesItWhileTheHomeFolderIsHeld) {
    OpenOnce();
    held = std::make_unique<CHeldPath>(User());
    held->Stall();
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    std::unique_ptr<CLoopPauses> pauses;
    std::vector<std::string> shown;
    CFileDialogSteps steps({{[](CFileDialogWindow& dialog) { return dialog.isVisible(); },
                             [&](CFileDialogWindow&) {
                                 shownAfter = clock.elapsed();
                                 pauses = std::make_unique<CLoopPauses>();
                             }},
                            {[&](CFileDialogWindow&) { return OtherPlacesAnswered(); }, {}},
                            {[](CFileDialogWindow&) { return true; },
                             [&](CFileDialogWindow& dialog) {
                                 shown = Places(dialog);
                                 NFileDialogSteps::Press(dialog, Qt::Key_Escape);
                             }}});
    clock.start();
    EXPECT_FALSE(Open());
    const bool heldAtTheClose = held->Silent() && held->Held() > 0;
    const qint64 longest = pauses ? pauses->Longest() : -1;

    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";
    EXPECT_GE(shownAfter, 0) << "the dialog did not show";
    EXPECT_LT(shownAfter, kLongestPauseMs) << "milliseconds from File > Open to the dialog";
    EXPECT_LT(longest, kLongestPauseMs) << "the loop's longest pause, in milliseconds";
    EXPECT_TRUE(heldAtTheClose) << "the dialog closed only once the share answered";
    EXPECT_EQ(held->Lookers().count(std::this_thread::get_id()), 0U) << "the dialog's thread looked";
    EXPECT_EQ(shown, (std::vector<std::string>{Program(), Program() + "/data", Program() + "/param", "/"}));
}

TEST_F(FileDialogHeldPlaceTest, TheHeldHomeFolderJoinsThePlacesInItsRankOnceItAnswersAndIsEntered) {
    OpenOnce();
    held = std::make_unique<CHeldPath>(User());
    held->Stall();
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::string entered;
    CFileDialogSteps steps(
        {{[&](CFileDialogWindow& dialog) { return dialog.isVisible() && OtherPlacesAnswered(); }, {}},
         {[](CFileDialogWindow&) { return true; },
          [&](CFileDialogWindow& dialog) {
              before = Places(dialog);
              held->Answer();
          }},
         {[](CFileDialogWindow& dialog) { return Places(dialog).size() >= 5; },
          [&](CFileDialogWindow& dialog) {
              after = Places(dialog);
              QListWidget& sidebar = SidebarOf(dialog);
              const QList<QListWidgetItem*> found =
                  sidebar.findItems(QStringLiteral("user"), Qt::MatchExactly);
              if (!found.isEmpty())
                  NFileDialogSteps::ClickAt(*sidebar.viewport(),
                                            sidebar.visualItemRect(found.front()).center());
          }},
         {[&](CFileDialogWindow& dialog) { return dialog.Directory().toStdString() == User(); },
          [&](CFileDialogWindow& dialog) { entered = dialog.Directory().toStdString(); }}});
    EXPECT_FALSE(Open());

    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(before, (std::vector<std::string>{Program(), Program() + "/data", Program() + "/param", "/"}));
    EXPECT_EQ(after,
              (std::vector<std::string>{Program(), Program() + "/data", Program() + "/param", User(), "/"}));
    EXPECT_EQ(entered, User());
}

} // namespace NHeldPlaceTest
