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
#include "support/FolderLooksEnd.h"
#include "support/FuseShare.h"
#include "support/HangLimit.h"
#include "support/HeldPath.h"
#include "support/ScreenFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

QPushButton& OkButton(CFileDialogWindow& dialog) {
    return *dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
}

// The name typed in the name box, as the user types it over what it holds.
void TypeName(CFileDialogWindow& dialog, const QString& text) {
    QLineEdit& name = *NScreenFileDialog::NameBox(dialog);
    name.setFocus();
    name.selectAll();
    Type(name, text);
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

// Runs the dialog (run) and hands it to look every few milliseconds while it shows. A dialog still
// open when only a hang could have kept it is closed.
void WatchWhileItRuns(const std::function<void()>& run, const std::function<void(CFileDialogWindow&)>& look) {
    const NHangLimit::CDeadline deadline;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CFileDialogWindow*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (deadline.Passed()) {
            dialog->reject();
            return;
        }
        look(*dialog);
    });
    watch.start();
    run();
    watch.stop();
}

// Runs the dialog (run): once shown says it is where the test wants it, act is done on it, once.
// Answers whether act was done.
bool ActOnceShown(const std::function<void()>& run, const std::function<bool(CFileDialogWindow&)>& shown,
                  const std::function<void(CFileDialogWindow&)>& act) {
    bool acted = false;
    WatchWhileItRuns(run, [&](CFileDialogWindow& dialog) {
        if (acted || !shown(dialog))
            return;
        acted = true;
        act(dialog);
    });
    return acted;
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
    // The dialog chose, and what.
    bool accepted = false;
    std::vector<std::string> chosen;
};

// The system dialog, and a step of the test's once it has closed and before File > Open goes on
// with what it chose: the share may stop answering just then.
class CThenDialog : public ISystemFileDialog {
public:
    explicit CThenDialog(std::function<void()> then)
        : m_then(std::move(then)), m_previous(CFileSelector::SetSystemFileDialog(this)) {}
    ~CThenDialog() override { CFileSelector::SetSystemFileDialog(m_previous); }
    CThenDialog(const CThenDialog&) = delete;
    CThenDialog& operator=(const CThenDialog&) = delete;

    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override {
        const int answer = m_shell.Ask(selector, chosen);
        m_then();
        return answer;
    }

private:
    CShellFileDialog m_shell;
    std::function<void()> m_then;
    ISystemFileDialog* m_previous;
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
        NFolderLooksEnd::FolderThreadsEnded();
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
    // folder does not answer (or has settled as the test says), and then is done (Escape unless the
    // test says otherwise).
    SSilentRun RunSilent(const QString& folder, const std::function<bool(CFileDialogWindow&)>& ready,
                         const std::function<void(CFileDialogWindow&)>& act,
                         unsigned calls = NFuseShare::kStatusCalls,
                         const std::function<void(CFileDialogWindow&)>& then = {},
                         const std::function<bool(CFileDialogWindow&)>& settled = {}) {
        SSilentRun run;
        CFileSelector& open = OpenIn(folder);
        bool escaped = false;
        const auto look = [&](CFileDialogWindow& dialog) {
            if (escaped)
                return;
            if (!run.prepared) {
                if (!ready(dialog))
                    return;
                run.prepared = true;
                m_share.Stall(calls, kShareSilence);
                QTimer::singleShot(0, [&] { run.turnedWhileSilent = m_share.Stalled(); });
                QElapsedTimer clock;
                clock.start();
                act(dialog);
                run.tookMs = clock.elapsed();
                run.acted = true;
                return;
            }
            // A dialog that waited out the share's silence has nothing more to show.
            if (!m_share.Stalled()) {
                dialog.reject();
                return;
            }
            const QString note = NoteOf(dialog);
            if (settled ? !settled(dialog) : !note.contains(QStringLiteral("does not answer")))
                return;
            run.note = note;
            run.notedWhileSilent = m_share.Stalled();
            escaped = true;
            if (then)
                then(dialog);
            else
                NPlatform::SimulateKey(VK_ESCAPE);
        };
        WatchWhileItRuns([&] { run.accepted = open.Run(); }, look);
        for (const CStr& path : open.GetChosenPaths())
            run.chosen.push_back(CFileSpec(path).GetLocalPath());
        run.closedWhileSilent = escaped && m_share.Stalled();
        run.mainThreadHeld = m_share.HeldCallers().contains(m_mainThread);
        m_share.Answer();
        return run;
    }

    // File > Open on the folder: once the dialog is as shown says, the name typed in its name box
    // and OK clicked. Answers whether File > Open chose; chosen takes what.
    bool OpenTyped(const QString& folder, const std::function<bool(CFileDialogWindow&)>& shown,
                   const QString& typed, std::vector<std::string>& chosen) {
        CFileSelector& open = OpenIn(folder);
        bool chose = false;
        const bool acted = ActOnceShown([&] { chose = open.Run(); }, shown,
                                        [&](CFileDialogWindow& dialog) {
                                            TypeName(dialog, typed);
                                            OkButton(dialog).click();
                                        });
        EXPECT_TRUE(acted) << "the dialog never showed as the test waited for";
        for (const CStr& path : open.GetChosenPaths())
            chosen.push_back(CFileSpec(path).GetLocalPath());
        return chosen.size() == 1 && chose;
    }

    // The status the catalogue holds of the sample once every thread the share held has ended
    // and handed over what it read.
    std::string CataloguedStatus(const std::string& path) {
        const NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        NPlatform::ProcessUiEvents();
        return catalogue.GetFileAttribute(NFileDialogTest::SpecOf(path), 3).GetNarrow();
    }

    // The sample written again with another status, its time moved on, as another program saves
    // over it.
    void SaveOverBehindTheCatalogue(const std::string& path, const std::string& status) {
        const std::string scratch = home.Path() + "/scratch.tmp";
        CSubsetFile file(nullptr, NFileDialogTest::SpecOf(scratch), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(625, "body");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(0, Text("TestApp"));
        file.SetAttribute(3, Text(status));
        ASSERT_TRUE(file.Commit());
        const auto time = fs::last_write_time(path);
        fs::copy_file(scratch, path, fs::copy_options::overwrite_existing);
        fs::last_write_time(path, time + std::chrono::seconds(10));
    }

    static void Expect(const SSilentRun& run, const char* command) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(run.acted) << "the dialog never got where the command is given";
        EXPECT_FALSE(run.accepted) << "the dialog chose while the share was silent";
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

// The share answers every look at a file's status, but no opening or reading of a file.
constexpr unsigned kReadCalls = NFuseShare::kOpenCalls | NFuseShare::kReadCalls;

// OK on a sample whose reads do not answer, by Return in the name box and by a click on OK: the
// checks OK makes read the file on a thread, the dialog says the folder does not answer, and Escape
// closes it.
TEST_F(FileDialogSilentShareTest, OkOnASampleWhoseReadsDoNotAnswerWaitsForNothing) {
    const QString a = OnShare("A");
    struct SWay {
        const char* what;
        std::function<void(CFileDialogWindow&)> act;
    };
    const std::vector<SWay> ways = {
        {"Return in the name box",
         [](CFileDialogWindow& dialog) {
             TypeName(dialog, QStringLiteral("x.SMP"));
             Press(*NScreenFileDialog::NameBox(dialog), Qt::Key_Return);
         }},
        {"a click on OK",
         [](CFileDialogWindow& dialog) {
             TypeName(dialog, QStringLiteral("x.SMP"));
             OkButton(dialog).click();
         }},
    };
    for (const SWay& way : ways) {
        const SSilentRun run = RunSilent(
            a,
            [&](CFileDialogWindow& dialog) {
                return Shows(dialog, a, {"B", "x.SMP"});
            },
            way.act, kReadCalls);
        Expect(run, way.what);
        if (HasFatalFailure())
            return;
    }
}

// While OK waits for the share, the dialog takes a path of this machine typed in its name box; and
// once the share answers, the OK given while it was silent takes the sample.
TEST_F(FileDialogSilentShareTest, WhileOkWaitsForTheShareTheDialogGoesOnAndTakesTheSampleOnceItAnswers) {
    const QString a = OnShare("A");
    const std::string here = fs::weakly_canonical(local).string();
    MakeSample(here + "/l.SMP");
    const auto listed = [&](CFileDialogWindow& dialog) { return Shows(dialog, a, {"B", "x.SMP"}); };
    const auto ok = [](CFileDialogWindow& dialog) {
        TypeName(dialog, QStringLiteral("x.SMP"));
        Press(*NScreenFileDialog::NameBox(dialog), Qt::Key_Return);
    };
    {
        SCOPED_TRACE("a path of this machine typed");
        const SSilentRun run = RunSilent(a, listed, ok, kReadCalls, [&](CFileDialogWindow& dialog) {
            TypeName(dialog, QString::fromStdString(here + "/l.SMP"));
            Press(*NScreenFileDialog::NameBox(dialog), Qt::Key_Return);
        });
        EXPECT_FALSE(run.mainThreadHeld) << "the dialog's thread waited for the share";
        EXPECT_TRUE(run.notedWhileSilent);
        EXPECT_TRUE(run.closedWhileSilent) << "the dialog waited for the share to take the path typed";
        EXPECT_TRUE(run.accepted);
        EXPECT_EQ(run.chosen, std::vector<std::string>{here + "/l.SMP"});
    }
    {
        SCOPED_TRACE("the share answers");
        const SSilentRun run =
            RunSilent(a, listed, ok, kReadCalls, [&](CFileDialogWindow&) { m_share.Answer(); });
        EXPECT_FALSE(run.mainThreadHeld) << "the dialog's thread waited for the share";
        EXPECT_TRUE(run.notedWhileSilent);
        EXPECT_TRUE(run.accepted) << "the OK given while the share was silent was lost";
        EXPECT_EQ(run.chosen, std::vector<std::string>{a.toStdString() + "/x.SMP"});
    }
}

// On a share that answers every call late, OK takes the sample. The dialog alone is asked: what
// File > Open does with the sample once the dialog has closed is not the dialog's.
TEST_F(FileDialogSilentShareTest, OkOnASlowShareTakesTheSample) {
    const QString a = OnShare("A");
    CFileSelector& open = OpenIn(a);
    std::vector<CStr> chosen;
    int answer = 0;
    const bool acted = ActOnceShown([&] { answer = CShellFileDialog().Ask(open, chosen); },
                                    [&](CFileDialogWindow& dialog) {
                                        return Shows(dialog, a, {"B", "x.SMP"});
                                    },
                                    [&](CFileDialogWindow& dialog) {
                                        m_share.Slow(std::chrono::milliseconds(300));
                                        TypeName(dialog, QStringLiteral("x.SMP"));
                                        OkButton(dialog).click();
                                    });
    m_share.Slow({});
    EXPECT_TRUE(acted);
    EXPECT_EQ(answer, 1) << "the dialog did not choose";
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(CFileSpec(chosen.front()).GetLocalPath(), a.toStdString() + "/x.SMP");
}

// A sample renamed in the list while the share holds the looks at a file's status, or the opening
// and reading of files: the name is given at once, the dialog goes on, and Escape closes it. Where
// the share holds the look at the new name, the dialog says the folder does not answer; where it
// answers that look and renames, the sample is renamed while its reads are still silent.
TEST_F(FileDialogSilentShareTest, ASampleRenamedInTheListWhileTheShareIsSilent) {
    const QString a = OnShare("A");
    const std::string renamed = home.Path() + "/backing/A/z.SMP";
    struct SCase {
        const char* what;
        unsigned calls;
        std::function<bool(CFileDialogWindow&)> settled;
    };
    const std::vector<SCase> cases = {
        {"file status", NFuseShare::kStatusCalls, {}},
        {"reads", kReadCalls, [&](CFileDialogWindow&) { return fs::exists(renamed); }},
    };
    for (const SCase& silence : cases) {
        SCOPED_TRACE(silence.what);
        fs::remove(renamed);
        MakeSample(home.Path() + "/backing/A/x.SMP");
        QWidget* editor = nullptr;
        const SSilentRun run = RunSilent(
            a,
            [&](CFileDialogWindow& dialog) {
                if (!editor) {
                    if (!Shows(dialog, a, {"B", "x.SMP"}))
                        return false;
                    // x.SMP's name opened for editing, below the folder B.
                    ListOf(dialog).setFocus();
                    Press(ListOf(dialog), Qt::Key_End);
                    Press(ListOf(dialog), Qt::Key_F2);
                    QWidget* focus = QApplication::focusWidget();
                    if (focus && focus != &ListOf(dialog) && ListOf(dialog).isAncestorOf(focus))
                        editor = focus;
                }
                return editor != nullptr;
            },
            [&](CFileDialogWindow&) {
                Press(*editor, Qt::Key_A, Qt::ControlModifier);
                Type(*editor, QStringLiteral("z.SMP"));
                Press(*editor, Qt::Key_Return);
            },
            silence.calls, {}, silence.settled);
        Expect(run, "renaming");
        if (HasFatalFailure())
            return;
        // The thread that renames goes on once the share answers.
        const NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_TRUE(fs::exists(renamed));
        EXPECT_FALSE(fs::exists(home.Path() + "/backing/A/x.SMP"));
    }
}

} // namespace

namespace {

// A sample chosen in File > Open and saved over by another program just as the dialog closes,
// when the share stops answering or answers every call late: File > Open goes on at once, and the
// catalogue holds the sample as it now is once the share has answered.
TEST_F(FileDialogSilentShareTest, TheChosenSampleIsReadAgainWithoutWaitingForTheShare) {
    const QString a = OnShare("A");
    const std::string sample = a.toStdString() + "/x.SMP";
    struct SCase {
        const char* what;
        std::function<void()> share;
    };
    const std::vector<SCase> cases = {
        {"silent", [&] { m_share.Stall(NFuseShare::kAllCalls, kShareSilence); }},
        {"slow", [&] { m_share.Slow(std::chrono::milliseconds(300)); }},
    };
    for (const SCase& share : cases) {
        SCOPED_TRACE(share.what);
        MakeSample(home.Path() + "/backing/A/x.SMP");
        const CThenDialog then([&] {
            SaveOverBehindTheCatalogue(home.Path() + "/backing/A/x.SMP", "2");
            share.share();
        });
        std::vector<std::string> chosen;
        EXPECT_TRUE(OpenTyped(
            a,
            [&](CFileDialogWindow& dialog) {
                return Shows(dialog, a, {"B", "x.SMP"});
            },
            QStringLiteral("x.SMP"), chosen));
        EXPECT_EQ(chosen, std::vector<std::string>{sample});
        EXPECT_FALSE(m_share.HeldCallers().contains(m_mainThread)) << "File > Open waited for the share";
        m_share.Answer();
        m_share.Slow({});
        EXPECT_EQ(CataloguedStatus(sample), "2");
    }
}

// A sample's path typed in File > Open on a folder of this machine, into a folder of the share
// whose listing does not answer (each look at a file of it does), or that answers every call
// late: the dialog chooses the sample, nothing waits for the folder's listing, and the catalogue
// holds the sample as it is.
TEST_F(FileDialogSilentShareTest, APathTypedIntoAFolderWhoseListingDoesNotAnswerIsChosenAtOnce) {
    const std::string here = fs::weakly_canonical(local).string();
    MakeSample(here + "/l.SMP");
    const QString folder = QString::fromStdString(here);
    const std::string sample = OnShare("A").toStdString() + "/x.SMP";
    struct SCase {
        const char* what;
        std::function<void()> share;
        bool silent;
    };
    const std::vector<SCase> cases = {
        {"listing silent", [&] { m_share.Stall(NFuseShare::kListCalls, kShareSilence); }, true},
        {"slow", [&] { m_share.Slow(std::chrono::milliseconds(300)); }, false},
    };
    for (const SCase& share : cases) {
        SCOPED_TRACE(share.what);
        std::vector<std::string> chosen;
        const bool chose = OpenTyped(
            folder,
            [&](CFileDialogWindow& dialog) {
                if (!Shows(dialog, folder, {"l.SMP"}))
                    return false;
                share.share();
                return true;
            },
            QString::fromStdString(sample), chosen);
        EXPECT_TRUE(chose);
        EXPECT_EQ(chosen, std::vector<std::string>{sample});
        EXPECT_FALSE(m_share.HeldCallers().contains(m_mainThread)) << "File > Open waited for the share";
        if (share.silent)
            EXPECT_TRUE(m_share.Stalled()) << "File > Open went on only once the share's silence ended";
        m_share.Answer();
        m_share.Slow({});
        EXPECT_EQ(CataloguedStatus(sample), "1");
    }
}

} // namespace
