// The file dialog's ways between folders on the screen (offscreen here), each driven as a user
// drives it: Return on a folder in the list, the parent, back and forward buttons, a place in the
// side pane, a folder above in the path list; a folder made and named in the dialog, on the disk
// and in the list, and a name already taken refused with a message; files that come and go in the
// folder while the dialog is open come and go in its list.
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderListModel.h"
#include "support/FileDialogSteps.h"
#include "support/ScreenFileDialog.h"
#include "support/TempHome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using NFileDialogSteps::ClickAt;
using NFileDialogSteps::FolderShown;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::Press;
using NFileDialogSteps::Type;
using NPlatform::CFileDialogWindow;
using NScreenFileDialog::Listed;
using NScreenFileDialog::OpenSamplesIn;

QToolButton& Button(CFileDialogWindow& dialog, const char* name) {
    return *dialog.findChild<QToolButton*>(QLatin1String(name));
}

class FileDialogFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        fs::create_directories(Root() / "A" / "B");
        fs::create_directories(Root() / "Place");
        std::ofstream(Root() / "A" / "x.SMP") << "x";
        std::ofstream(Root() / "A" / "B" / "y.SMP") << "y";
        std::ofstream(Root() / "Place" / "z.SMP") << "z";
    }

    fs::path Root() const { return fs::weakly_canonical(home.Path()); }
    std::string In(const char* folder) const { return (Root() / folder).string(); }

    CTempHome home;
};

TEST_F(FileDialogFolderTest, EveryWayBetweenFoldersListsTheFolderItReachesAndReportsIt) {
    NPlatform::SFileDialogOptions options = OpenSamplesIn(Root() / "A");
    options.places = {{NPlatform::Utf8ToUtf16(In("Place")), false}};
    std::vector<std::string> reported;
    options.onFolderChange = [&](NPlatform::IFileDialogView& view) {
        reported.push_back(fs::weakly_canonical(NPlatform::Utf16ToUtf8(view.GetFolder())).string());
    };
    // Each step acts once the dialog lists what the one before should have brought.
    struct SStep {
        const char* what;
        std::string folder;
        std::set<std::string> listed;
        std::function<void(CFileDialogWindow&)> act;
    };
    const std::vector<SStep> steps = {
        {"Return on folder B",
         In("A"),
         {"B", "x.SMP"},
         [](CFileDialogWindow& dialog) {
             ListOf(dialog).setFocus();
             Press(ListOf(dialog), Qt::Key_Home);
             Press(ListOf(dialog), Qt::Key_Return);
         }},
        {"the parent button",
         In("A/B"),
         {"y.SMP"},
         [](CFileDialogWindow& dialog) { Button(dialog, "toParentButton").click(); }},
        {"the back button",
         In("A"),
         {"B", "x.SMP"},
         [](CFileDialogWindow& dialog) { Button(dialog, "backButton").click(); }},
        {"the forward button",
         In("A/B"),
         {"y.SMP"},
         [](CFileDialogWindow& dialog) { Button(dialog, "forwardButton").click(); }},
        {"a place in the side pane",
         In("A"),
         {"B", "x.SMP"},
         [](CFileDialogWindow& dialog) {
             auto* places = dialog.findChild<QListWidget*>(QStringLiteral("sidebar"));
             ClickAt(*places->viewport(), places->visualItemRect(places->item(0)).center());
         }},
        {"the folder above in the path list",
         In("Place"),
         {"z.SMP"},
         [](CFileDialogWindow& dialog) {
             auto* path = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
             path->setFocus();
             Press(*path, Qt::Key_Down);
         }},
        {"", Root().string(), {"A", "Place"}, {}},
    };
    std::size_t step = 0;
    std::vector<std::string> failures;
    NScreenFileDialog::RunLookingAt(options, [&](CFileDialogWindow& dialog) {
        const SStep& now = steps[step];
        if (FolderShown(dialog) != now.folder || Listed(dialog) != now.listed)
            return false;
        if (!now.act)
            return true;
        now.act(dialog);
        ++step;
        return false;
    });
    ASSERT_EQ(step + 1, steps.size()) << "stopped before: " << steps[step].what;
    // The opening folder, then one report per folder reached.
    const std::vector<std::string> expected = {In("A"), In("A/B"),   In("A"),        In("A/B"),
                                               In("A"), In("Place"), Root().string()};
    EXPECT_EQ(reported, expected);
}

// A folder gone since it was remembered gives way to the current folder once a thread has found it
// gone (the dialog's own thread never looks at the folder it opens on: a share may hold the look),
// and is not kept among the folders shown last.
TEST_F(FileDialogFolderTest, AnOpeningFolderThatIsGoneGivesWayToTheCurrentFolder) {
    NPlatform::SFileDialogOptions options = OpenSamplesIn(Root() / "gone");
    std::vector<std::string> reported;
    options.onFolderChange = [&](NPlatform::IFileDialogView& view) {
        reported.push_back(fs::weakly_canonical(NPlatform::Utf16ToUtf8(view.GetFolder())).string());
    };
    const std::string current = fs::weakly_canonical(fs::current_path()).string();
    std::vector<std::string> pathList;
    NScreenFileDialog::RunLookingAt(options, [&](CFileDialogWindow& dialog) {
        if (FolderShown(dialog) != current || reported.empty())
            return false;
        auto* path = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        for (int item = 0; item < path->count(); ++item)
            pathList.push_back(path->itemData(item).toString().toStdString());
        return true;
    });
    ASSERT_FALSE(reported.empty()) << "the dialog never showed the current folder";
    EXPECT_EQ(reported.back(), current);
    EXPECT_FALSE(std::count(pathList.begin(), pathList.end(), In("gone")));
}

TEST_F(FileDialogFolderTest, AFolderMadeInTheDialogIsNamedThereAndATakenNameIsRefusedWithAMessage) {
    int stage = 0;
    std::vector<std::string> boxes;
    NScreenFileDialog::RunLookingAt(
        OpenSamplesIn(Root() / "A"),
        [&](CFileDialogWindow& dialog) {
            QWidget* editor = QApplication::focusWidget();
            const bool editing =
                editor && editor != NScreenFileDialog::NameBox(dialog) && ListOf(dialog).isAncestorOf(editor);
            switch (stage) {
            case 0:
                if (Listed(dialog) != std::set<std::string>{"B", "x.SMP"})
                    return false;
                Button(dialog, "newFolderButton").click();
                ++stage;
                return false;
            case 1:
                // The new folder is listed with its name open for editing.
                if (!Listed(dialog).contains("New Folder") || !editing)
                    return false;
                Press(*editor, Qt::Key_End);
                Press(*editor, Qt::Key_Backspace);
                for (int i = 0; i < 10; ++i)
                    Press(*editor, Qt::Key_Backspace);
                Type(*editor, QStringLiteral("Runs"));
                Press(*editor, Qt::Key_Return);
                ++stage;
                return false;
            case 2:
                if (Listed(dialog) != std::set<std::string>{"B", "Runs", "x.SMP"})
                    return false;
                // The folder B named like Runs, which is taken.
                ListOf(dialog).setFocus();
                Press(ListOf(dialog), Qt::Key_Home);
                Press(ListOf(dialog), Qt::Key_F2);
                ++stage;
                return false;
            case 3:
                if (!editing)
                    return false;
                Press(*editor, Qt::Key_End);
                Press(*editor, Qt::Key_Backspace);
                Type(*editor, QStringLiteral("Runs"));
                Press(*editor, Qt::Key_Return);
                ++stage;
                return false;
            default:
                return !boxes.empty();
            }
        },
        &boxes);
    EXPECT_EQ(stage, 4);
    EXPECT_TRUE(fs::is_directory(Root() / "A" / "Runs"));
    EXPECT_FALSE(fs::exists(Root() / "A" / "New Folder"));
    EXPECT_TRUE(fs::is_directory(Root() / "A" / "B")) << "a taken name renames nothing";
    EXPECT_TRUE(fs::exists(Root() / "A" / "B" / "y.SMP"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "\"B\" cannot be renamed to \"Runs\".");
}

TEST_F(FileDialogFolderTest, FilesMadeChangedAndRemovedWhileTheDialogIsOpenAreListedAsTheyAreNow) {
    NPlatform::SFileDialogOptions options = OpenSamplesIn(Root() / "A");
    // The item filter refuses a file that says so.
    options.showFile = [](const std::u16string& path) {
        std::string text;
        std::ifstream(fs::path(NPlatform::Utf16ToUtf8(path))) >> text;
        return text != "refused";
    };
    int stage = 0;
    NScreenFileDialog::RunLookingAt(options, [&](CFileDialogWindow& dialog) {
        switch (stage) {
        case 0:
            if (Listed(dialog) != std::set<std::string>{"B", "x.SMP"})
                return false;
            std::ofstream(Root() / "A" / "w.SMP") << "w";
            // Not a sample: the list shows the type's files only.
            std::ofstream(Root() / "A" / "notes.TXT") << "n";
            ++stage;
            return false;
        case 1:
            if (Listed(dialog) != std::set<std::string>{"B", "w.SMP", "x.SMP"})
                return false;
            // Saved again as the program saves a file (a new one put in its place): the folder's
            // names stay.
            std::ofstream(Root() / "A" / "w.new") << "refused";
            fs::rename(Root() / "A" / "w.new", Root() / "A" / "w.SMP");
            ++stage;
            return false;
        case 2:
            if (Listed(dialog) != std::set<std::string>{"B", "x.SMP"})
                return false;
            fs::create_directory(Root() / "A" / "C");
            fs::remove(Root() / "A" / "x.SMP");
            ++stage;
            return false;
        default:
            return Listed(dialog) == std::set<std::string>{"B", "C"};
        }
    });
    EXPECT_EQ(stage, 3);
}

// The program answers a blank while it still reads what it knows of the folder; the list shows
// the text once the program has it, with no key or click to make it look again.
TEST_F(FileDialogFolderTest, AProgramColumnBlankWhileTheProgramReadsIsAskedForAgain) {
    NPlatform::SFileDialogOptions options = OpenSamplesIn(Root() / "A");
    options.columns = {{NPlatform::EFileDialogColumn::Name, {}},
                       {NPlatform::EFileDialogColumn::Status, u"Status"}};
    bool read = false;
    int askedSinceRead = 0;
    options.columnText = [&](const std::u16string&, NPlatform::EFileDialogColumn) {
        askedSinceRead += read ? 1 : 0;
        return read ? std::u16string(u"No data yet") : std::u16string();
    };
    bool askedBlank = false;
    QElapsedTimer reading;
    NScreenFileDialog::RunLookingAt(options, [&](CFileDialogWindow& dialog) {
        if (!askedBlank) {
            // The list has shown the row with its blank.
            const QModelIndex status = ListOf(dialog).model()->index(1, NPlatform::kFileDialogStatusSection);
            askedBlank =
                Listed(dialog).contains("x.SMP") && status.isValid() && status.data().toString().isEmpty();
            if (askedBlank)
                reading.start();
            return false;
        }
        // The program reads for a while after the list is laid out and fitted.
        if (!read) {
            read = reading.elapsed() > 500;
            return false;
        }
        return askedSinceRead > 0;
    });
    EXPECT_TRUE(askedBlank);
    EXPECT_GT(askedSinceRead, 0) << "the list never asked again for the text it showed blank";
}

} // namespace
