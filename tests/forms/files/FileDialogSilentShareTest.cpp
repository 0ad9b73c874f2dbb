// File > Open's dialog on a share that stops answering, on a real file system (a FUSE share whose
// file status stops answering; every call of the process reaches it, the toolkit's own too): each
// of the dialog's commands that moves to another folder or makes one (the parent
// button, Backspace, the path list's parent and a recent folder, back, forward, a new folder) and
// OK go on at once while the share is silent. The dialog's thread is never held by the share, the
// loop turns on, the dialog says over its list that the folder does not answer, and Escape closes
// it while the share is still silent.
#include "FileDialogTestSupport.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderReader.h"
#include "platform/window/SimulatedInput.h"
#include "support/FileDialogSteps.h"
#include "support/FuseShare.h"
#include "support/HangLimit.h"
#include "support/HeldPath.h"
#include "support/ScreenFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::Press;
using NFileDialogSteps::Type;
using NFileDialogTest::Text;
using NPlatform::CFileDialogWindow;

constexpr int kOpenRecord = 3;
// How long the share keeps silent once stalled, unless the test lets it answer sooner: a dialog
// that waits for it is found out by a test that fails, not one that hangs.
constexpr std::chrono::seconds kShareSilence{30};

QToolButton& Button(CFileDialogWindow& dialog, const char* name) {
    return *dialog.findChild<QToolButton*>(QLatin1String(name));
}

QComboBox& PathList(CFileDialogWindow& dialog) {
    return *dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
}

QString NoteOf(CFileDialogWindow& dialog) {
    const auto* note = dialog.findChild<QLabel*>(QStringLiteral("folderNoteLabel"));
    return note && note->isVisible() ? note->text() : QString();
}

// The dialog shows the folder (a path below the share) and lists these names.
bool Shows(CFileDialogWindow& dialog, const QString& folder, const std::set<std::string>& names) {
    return dialog.Directory() == folder && NScreenFileDialog::Listed(dialog) == names;
}

// What the dialog did once the share stopped answering and the command was given.
struct SSilentRun {
    bool prepared = false;
    bool acted = false;
    // How long the command's handler held the dialog's thread, in milliseconds.
    qint64 tookMs = -1;
    // A turn of the loop asked for just before the command came while the share was still silent.
    bool turnedWhileSilent = false;
    QString note;
    bool notedWhileSilent = false;
    bool closedWhileSilent = false;
    bool mainThreadHeld = false;
};

class FileDialogSilentShareTest : public ::testing::Test {
protected:
    FileDialogSilentShareTest()
        : m_share(MadeFolder(home.Path() + "/backing")),
          m_previousDialog(CFileSelector::SetSystemFileDialog(&m_shell)) {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        catalogue.AddKnownApplication(Text("TestApp"));
        catalogue.SetIncludeList({CAppNameEntry(0, Text("TestApp"), 4)});
    }
    ~FileDialogSilentShareTest() override {
        m_share.Answer();
        CFileSelector::SetSystemFileDialog(m_previousDialog);
        // The threads the share held end once it answers.
        const NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void SetUp() override {
        if (!m_share.Mounted())
            GTEST_SKIP() << "no FUSE share: " << m_share.WhyNot();
        const std::string backing = home.Path() + "/backing";
        fs::create_directories(backing + "/A/B");
        fs::create_directories(local);
        // Samples of this program, written beside the share and copied onto it.
        MakeSample(backing + "/A/x.SMP");
        MakeSample(backing + "/A/B/y.SMP");
    }

    static std::string MadeFolder(const std::string& folder) {
        fs::create_directories(folder);
        return folder;
    }

    void MakeSample(const std::string& path) {
        CSubsetFile file(nullptr, NFileDialogTest::SpecOf(path), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(625, "body");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(0, Text("TestApp"));
        file.SetAttribute(3, Text("1"));
        ASSERT_TRUE(file.Commit());
    }

    QString OnShare(const std::string& folder) const {
        return QString::fromStdString(m_share.MountPoint() + (folder.empty() ? "" : "/" + folder));
    }

    // File > Open's dialog on the folder, as the program runs it.
    CFileSelector& OpenIn(const QString& folder) {
        record = *FindFileTypeRecord(kOpenRecord);
        record.showsApplicationColumn = 1;
        selector = std::make_unique<CFileSelector>(
            record, CStr(Text(folder.toStdString() + "/"), record.mask), nullptr, 0, CStr());
        selector->AddFileTypeByMask(Text("*.SMP"));
        selector->AddAllFilesFilter();
        return *selector;
    }

    // Runs File > Open on the folder: ready says when the dialog is where the command is given
    // (after any steps of its own), act gives the command once the share's calls of the kinds
    // given stopped answering. Then the dialog is looked at until it says over its list that the
    // folder does not answer, and Escape is pressed.
    SSilentRun RunSilent(const QString& folder, const std::function<bool(CFileDialogWindow&)>& ready,
                         const std::function<void(CFileDialogWindow&)>& act,
                         unsigned calls = NFuseShare::kStatusCalls) {
        SSilentRun run;
        CFileSelector& open = OpenIn(folder);
        const NHangLimit::CDeadline deadline;
        bool escaped = false;
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<CFileDialogWindow*>(QApplication::activeModalWidget());
            if (!dialog || escaped)
                return;
            if (deadline.Passed()) {
                dialog->reject();
                return;
            }
            if (!run.prepared) {
                if (!ready(*dialog))
                    return;
                run.prepared = true;
                m_share.Stall(calls, kShareSilence);
                QTimer::singleShot(0, [&] { run.turnedWhileSilent = m_share.Stalled(); });
                QElapsedTimer clock;
                clock.start();
                act(*dialog);
                run.tookMs = clock.elapsed();
                run.acted = true;
                return;
            }
            // A dialog that waited out the share's silence has nothing more to show.
            if (!m_share.Stalled()) {
                dialog->reject();
                return;
            }
            const QString note = NoteOf(*dialog);
            if (!note.contains(QStringLiteral("does not answer")))
                return;
            run.note = note;
            run.notedWhileSilent = m_share.Stalled();
            escaped = true;
            NPlatform::SimulateKey(VK_ESCAPE);
        });
        watch.start();
        EXPECT_FALSE(open.Run());
        watch.stop();
        run.closedWhileSilent = escaped && m_share.Stalled();
        run.mainThreadHeld = m_share.HeldCallers().contains(m_mainThread);
        m_share.Answer();
        return run;
    }

    static void Expect(const SSilentRun& run, const char* command) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(run.acted) << "the dialog never got where the command is given";
        EXPECT_FALSE(run.mainThreadHeld) << "the dialog's thread waited for the share";
        EXPECT_LT(run.tookMs, NHeldPath::kLongestPauseMs) << "the command's handler, in milliseconds";
        EXPECT_TRUE(run.turnedWhileSilent) << "the loop turned only once the share answered";
        EXPECT_TRUE(run.notedWhileSilent)
            << "no word over the list while the share was silent: \"" << run.note.toStdString() << "\"";
        EXPECT_TRUE(run.closedWhileSilent) << "Escape did not close the dialog while the share was silent";
    }

    CTempHome home;
    NFileDialogTest::CAnsweringMessages messages;
    const std::string local = home.Path() + "/local";

private:
    const pid_t m_mainThread = gettid();
    NFuseShare::CFuseShare m_share;

protected:
    // Made after the share and gone before it: what the catalogue keeps of the share's folders is
    // let go while the share is still there.
    CFileManager catalogue{Text("TestApp")};
    FileTypeRecord record;
    std::unique_ptr<CFileSelector> selector;

private:
    CShellFileDialog m_shell;
    ISystemFileDialog* m_previousDialog;
};

// Each way to another folder, given while the share holds every look at a path on it.
TEST_F(FileDialogSilentShareTest, EveryWayToAnotherFolderGoesOnWhileTheShareIsSilent) {
    struct SCommand {
        const char* what;
        std::string opensIn;
        // The steps before the share stops answering, each once the folder before it is listed.
        std::function<bool(CFileDialogWindow&, int& step)> ready;
        std::function<void(CFileDialogWindow&)> act;
    };
    const QString a = OnShare("A");
    const QString b = OnShare("A/B");
    const std::set<std::string> inA = {"B", "x.SMP"};
    const std::set<std::string> inB = {"y.SMP"};
    const auto listedB = [=](CFileDialogWindow& dialog, int&) { return Shows(dialog, b, inB); };
    // Into B from A by Return on its row, which the listing found a folder.
    const auto intoB = [=](CFileDialogWindow& dialog, int& step) {
        if (step == 0 && Shows(dialog, a, inA)) {
            ListOf(dialog).setFocus();
            Press(ListOf(dialog), Qt::Key_Home);
            Press(ListOf(dialog), Qt::Key_Return);
            ++step;
        }
        return step == 1 && Shows(dialog, b, inB);
    };
    const std::vector<SCommand> commands = {
        {"the parent button", "A/B", listedB,
         [](CFileDialogWindow& dialog) { Button(dialog, "toParentButton").click(); }},
        {"Backspace in the list", "A/B", listedB,
         [](CFileDialogWindow& dialog) {
             ListOf(dialog).setFocus();
             Press(ListOf(dialog), Qt::Key_Backspace);
         }},
        {"the parent in the path list", "A/B", listedB,
         [](CFileDialogWindow& dialog) {
             PathList(dialog).setFocus();
             Press(PathList(dialog), Qt::Key_Down);
         }},
        {"the back button", "A", intoB,
         [](CFileDialogWindow& dialog) { Button(dialog, "backButton").click(); }},
        {"the forward button", "A",
         [=](CFileDialogWindow& dialog, int& step) {
             if (step < 2 && intoB(dialog, step)) {
                 Button(dialog, "backButton").click();
                 step = 2;
             }
             return step == 2 && Shows(dialog, a, inA);
         },
         [](CFileDialogWindow& dialog) { Button(dialog, "forwardButton").click(); }},
    };
    for (const SCommand& command : commands) {
        int step = 0;
        const SSilentRun run = RunSilent(
            OnShare(command.opensIn), [&](CFileDialogWindow& dialog) { return command.ready(dialog, step); },
            command.act);
        Expect(run, command.what);
        if (HasFatalFailure())
            return;
    }
}

// A folder of the share shown last in an earlier dialog, chosen from the path list of a dialog
// on a folder of this machine.
TEST_F(FileDialogSilentShareTest, ARecentFolderOnTheShareIsEnteredWhileTheShareIsSilent) {
    const QString b = OnShare("A/B");
    {
        // Shown, then the dialog closed: it is among the folders shown last from now on.
        CFileSelector& open = OpenIn(b);
        NScreenFileDialog::CScreenFileDialogs screen;
        screen.WhenShown([](CFileDialogWindow& dialog) { dialog.reject(); },
                         [&](CFileDialogWindow& dialog) { return Shows(dialog, b, {"y.SMP"}); });
        EXPECT_FALSE(open.Run());
    }
    const QString here = QString::fromStdString(fs::weakly_canonical(local).string());
    const SSilentRun run = RunSilent(
        here,
        [&](CFileDialogWindow& dialog) {
            const QComboBox& path = PathList(dialog);
            return dialog.Directory() == here && path.itemData(path.count() - 1).toString() == b;
        },
        [](CFileDialogWindow& dialog) {
            PathList(dialog).setFocus();
            Press(PathList(dialog), Qt::Key_End);
        });
    Expect(run, "a recent folder in the path list");
}

// A new folder asked for while the share holds every look at a path on it: the dialog waits for
// nothing, says the folder does not answer, and the folder is made once the share answers.
TEST_F(FileDialogSilentShareTest, ANewFolderAskedForWhileTheShareIsSilent) {
    const QString a = OnShare("A");
    const SSilentRun run = RunSilent(
        a,
        [&](CFileDialogWindow& dialog) {
            return Shows(dialog, a, {"B", "x.SMP"});
        },
        [](CFileDialogWindow& dialog) { Button(dialog, "newFolderButton").click(); });
    Expect(run, "the new folder button");
    // The thread that makes it goes on once the share answers.
    const NHangLimit::CDeadline deadline;
    while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(fs::is_directory(home.Path() + "/backing/A/New Folder"));
}

// OK on a sample's name typed while the share holds every look at a path on it.
TEST_F(FileDialogSilentShareTest, OkWhileTheShareIsSilentWaitsForNothing) {
    const QString a = OnShare("A");
    const SSilentRun run = RunSilent(
        a,
        [&](CFileDialogWindow& dialog) {
            return Shows(dialog, a, {"B", "x.SMP"});
        },
        [](CFileDialogWindow& dialog) {
            QLineEdit& name = *NScreenFileDialog::NameBox(dialog);
            name.setFocus();
            name.selectAll();
            Type(name, QStringLiteral("x.SMP"));
            Press(name, Qt::Key_Return);
        });
    Expect(run, "OK");
}

} // namespace
