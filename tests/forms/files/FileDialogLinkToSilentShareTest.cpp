// File > Open's dialog on a folder of this machine that holds a link into a share gone silent, or
// the folder the share is mounted on (a FUSE share whose every call is held): the folder's own samples are
// listed with what the program says of them, the link or mount point is listed as a folder, entering it says
// the folder does not answer, and Escape closes the dialog, all while the share is still silent and without
// the dialog's thread ever waiting for it.
#include "FileDialogTestSupport.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderReader.h"
#include "platform/window/SimulatedInput.h"
#include "support/FileDialogSteps.h"
#include "support/FolderLooksEnd.h"
#include "support/FuseShare.h"
#include "support/HangLimit.h"
#include "support/ScreenFileDialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::Press;
using NFileDialogTest::Text;
using NPlatform::CFileDialogWindow;

constexpr int kOpenRecord = 3;
constexpr UINT kApplicationTitleId = 1640;
// How long the share keeps silent once stalled, unless the test lets it answer sooner: a dialog
// that waits for it is found out by a test that fails, not one that hangs.
constexpr std::chrono::seconds kShareSilence{30};

QString NoteOf(CFileDialogWindow& dialog) {
    const auto* note = dialog.findChild<QLabel*>(QStringLiteral("folderNoteLabel"));
    return note && note->isVisible() ? note->text() : QString();
}

// Each name the list shows, with the text of the column of that title beside it.
std::map<std::string, std::string> ColumnOfEachRow(CFileDialogWindow& dialog, const QString& title) {
    std::map<std::string, std::string> rows;
    const QTreeView& tree = ListOf(dialog);
    const QAbstractItemModel* model = tree.model();
    if (!model)
        return rows;
    int column = -1;
    for (int section = 0; section < model->columnCount(tree.rootIndex()); ++section) {
        if (model->headerData(section, Qt::Horizontal).toString() == title)
            column = section;
    }
    for (int row = 0; row < model->rowCount(tree.rootIndex()); ++row) {
        const QModelIndex name = model->index(row, 0, tree.rootIndex());
        rows[name.data().toString().toStdString()] =
            column < 0 ? std::string() : name.siblingAtColumn(column).data().toString().toStdString();
    }
    return rows;
}

std::map<std::string, std::string> ApplicationOfEachRow(CFileDialogWindow& dialog) {
    return ColumnOfEachRow(dialog, QString::fromStdU16String(CStr(kApplicationTitleId).Value()));
}

// What the dialog showed while the share was silent.
struct SSeen {
    // The folder's rows once its samples showed what the program says of them.
    std::map<std::string, std::string> rows;
    // The same rows' dates.
    std::map<std::string, std::string> dates;
    bool listedWhileSilent = false;
    QString linkFolder;
    QString linkNote;
    bool linkNotedWhileSilent = false;
    bool closedWhileSilent = false;
    bool mainThreadHeld = false;
};

class FileDialogLinkToSilentShareTest : public ::testing::Test {
protected:
    FileDialogLinkToSilentShareTest()
        : m_share(MadeFolder(home.Path() + "/backing")),
          m_mounted(home.Path() + "/backing", MadeFolder(mounting + "/share")),
          m_previousDialog(CFileSelector::SetSystemFileDialog(&m_shell)) {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        catalogue.AddKnownApplication(Text("TestApp"));
        catalogue.SetIncludeList({CAppNameEntry(0, Text("TestApp"), 4)});
    }
    ~FileDialogLinkToSilentShareTest() override {
        m_share.Answer();
        m_mounted.Answer();
        CFileSelector::SetSystemFileDialog(m_previousDialog);
        NFolderLooksEnd::FolderThreadsEnded();
    }

    void SetUp() override {
        if (!m_share.Mounted() || !m_mounted.Mounted())
            GTEST_SKIP() << "no FUSE share: " << m_share.WhyNot() << m_mounted.WhyNot();
        fs::create_directories(home.Path() + "/backing/A");
        MakeSample(home.Path() + "/backing/A/x.SMP");
        fs::create_directories(local);
        MakeSample(local + "/l1.SMP");
        MakeSample(local + "/l2.SMP");
        fs::create_directory_symlink(m_share.MountPoint() + "/A", local + "/data");
        MakeSample(mounting + "/l1.SMP");
        MakeSample(mounting + "/l2.SMP");
        // A folder of this computer listed after the silent one.
        fs::create_directories(local + "/zlocal");
        fs::create_directories(mounting + "/zlocal");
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

    // File > Open on the folder, the share silent from before the dialog opens: once the folder's
    // samples, its silent folder entry and its own folder are listed, the samples showing what the program
    // says of them, Return on the folder's row (the first, folders first), and once the dialog says that
    // folder does not answer, Escape.
    SSeen OpenWhileSilent(NFuseShare::CFuseShare& share, const std::string& folder,
                          const std::string& entry) {
        SSeen seen;
        FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
        record.showsApplicationColumn = 1;
        CFileSelector open(record, CStr(Text(folder + "/"), record.mask), nullptr, 0, CStr());
        open.AddFileTypeByMask(Text("*.SMP"));
        open.AddAllFilesFilter();
        share.Stall(NFuseShare::kAllCalls, kShareSilence);
        const QString here = QString::fromStdString(folder);
        const QString link = QString::fromStdString(folder + "/" + entry);
        const NHangLimit::CDeadline deadline;
        bool entered = false;
        bool escaped = false;
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<CFileDialogWindow*>(QApplication::activeModalWidget());
            if (!dialog || escaped)
                return;
            // A dialog that waited out the share's silence has nothing more to show.
            if (deadline.Passed() || !share.Stalled()) {
                dialog->reject();
                return;
            }
            if (!entered) {
                const std::map<std::string, std::string> rows = ApplicationOfEachRow(*dialog);
                if (dialog->Directory() != here || rows.size() != 4 || rows.count(entry) == 0 ||
                    rows.count("l1.SMP") == 0 || rows.count("l2.SMP") == 0 || rows.at("l1.SMP").empty() ||
                    rows.at("l2.SMP").empty())
                    return;
                seen.rows = rows;
                seen.dates = ColumnOfEachRow(*dialog, QStringLiteral("Date Modified"));
                seen.listedWhileSilent = share.Stalled();
                entered = true;
                ListOf(*dialog).setFocus();
                Press(ListOf(*dialog), Qt::Key_Home);
                Press(ListOf(*dialog), Qt::Key_Return);
                return;
            }
            const QString note = NoteOf(*dialog);
            if (dialog->Directory() != link || !note.contains(QStringLiteral("does not answer")))
                return;
            seen.linkFolder = dialog->Directory();
            seen.linkNote = note;
            seen.linkNotedWhileSilent = share.Stalled();
            escaped = true;
            NPlatform::SimulateKey(VK_ESCAPE);
        });
        watch.start();
        EXPECT_FALSE(open.Run()) << "the dialog chose while the share was silent";
        watch.stop();
        seen.closedWhileSilent = escaped && share.Stalled();
        seen.mainThreadHeld = share.HeldCallers().contains(m_mainThread);
        share.Answer();
        return seen;
    }

    CTempHome home;
    NFileDialogTest::CAnsweringMessages messages;
    const std::string local = fs::weakly_canonical(home.Path()).string() + "/local";
    // The folder the second share is mounted in.
    const std::string mounting = fs::weakly_canonical(home.Path()).string() + "/mounting";

    const pid_t m_mainThread = gettid();
    // Reached through a link in local, and mounted in mounting.
    NFuseShare::CFuseShare m_share;
    NFuseShare::CFuseShare m_mounted;

protected:
    // Made after the share and gone before it: what the catalogue keeps of the share's folders is
    // let go while the share is still there.
    CFileManager catalogue{Text("TestApp")};

private:
    CShellFileDialog m_shell;
    ISystemFileDialog* m_previousDialog;
};

TEST_F(FileDialogLinkToSilentShareTest, TheFoldersOwnSamplesAreListedAndTheShareIsAFolderThatDoesNotAnswer) {
    struct SCase {
        const char* what;
        NFuseShare::CFuseShare& share;
        std::string folder;
        std::string entry;
    };
    const SCase cases[] = {
        {"a link into the share", m_share, local, "data"},
        {"the share's mount point", m_mounted, mounting, "share"},
    };
    for (const SCase& silent : cases) {
        SCOPED_TRACE(silent.what);
        const SSeen seen = OpenWhileSilent(silent.share, silent.folder, silent.entry);
        const std::map<std::string, std::string> rows = {
            {silent.entry, ""}, {"l1.SMP", "TestApp"}, {"l2.SMP", "TestApp"}, {"zlocal", ""}};
        EXPECT_EQ(seen.rows, rows)
            << "the folder's samples were not listed with what the program says of them";
        // The silent folder has no date to show; the folder after it, looked at past it, has its own.
        const auto dateOf = [&seen](const std::string& name) {
            const auto found = seen.dates.find(name);
            return found == seen.dates.end() ? std::string("<not listed>") : found->second;
        };
        EXPECT_EQ(dateOf(silent.entry), "");
        const QDateTime made = QFileInfo(QString::fromStdString(silent.folder + "/zlocal")).lastModified();
        EXPECT_EQ(dateOf("zlocal"), QLocale().toString(made, QLocale::ShortFormat).toStdString());
        EXPECT_TRUE(seen.listedWhileSilent);
        EXPECT_EQ(seen.linkFolder.toStdString(), silent.folder + "/" + silent.entry)
            << "the share was not entered as a folder";
        EXPECT_TRUE(seen.linkNotedWhileSilent)
            << "no word over the share's list while it was silent: \"" << seen.linkNote.toStdString() << "\"";
        EXPECT_TRUE(seen.closedWhileSilent) << "Escape did not close the dialog while the share was silent";
        EXPECT_FALSE(seen.mainThreadHeld) << "the dialog's thread waited for the share";
    }
}

} // namespace
