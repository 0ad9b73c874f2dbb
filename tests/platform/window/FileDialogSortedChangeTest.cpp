// A list sorted by what a file holds (its date, its size, the program's status of it) stays sorted
// while the folder changes: a sample saved again moves to its sorted place, and the user's selection
// and an open rename stay with their files. A great many files leaving the folder at once leave the
// list a part at a time, so that no turn of the dialog's loop takes them all. On the screen
// (offscreen here), driven as keys and clicks drive it.
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderListModel.h"
#include "platform/window/FolderReader.h"
#include "support/FileDialogSteps.h"
#include "support/HangLimit.h"
#include "support/ScreenFileDialog.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NSortedChangeTest {

namespace fs = std::filesystem;
using NFileDialogSteps::ClickAt;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::Press;
using NFileDialogSteps::Type;
using NPlatform::CFileDialogWindow;
using NPlatform::CFolderListModel;
using NPlatform::EFileDialogColumn;

constexpr int kFiles = 30;
// The sample saved again, and the file whose rename is open above it.
constexpr int kSaved = 5;
constexpr int kRenamed = 2;

std::string NameOf(int file) {
    const std::string number = std::to_string(file);
    return "F" + std::string(2 - number.size(), '0') + number + ".SMP";
}

CFolderListModel& ModelOf(CFileDialogWindow& dialog) {
    return *dynamic_cast<CFolderListModel*>(ListOf(dialog).model());
}

std::vector<std::string> Rows(const CFolderListModel& model) {
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.push_back(model.index(row, NPlatform::kFileDialogNameSection).data().toString().toStdString());
    return names;
}

// Turns the loop until done says so; false when only a hang could have kept it from it.
bool TurnUntil(const std::function<bool()>& done) {
    const NHangLimit::CDeadline deadline;
    while (!done()) {
        if (deadline.Passed())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A click on the column's header, as long as the list is not sorted as wanted.
bool SortedBy(CFileDialogWindow& dialog, int section, Qt::SortOrder order) {
    QHeaderView& header = *ListOf(dialog).header();
    if (header.sortIndicatorSection() == section && header.sortIndicatorOrder() == order)
        return true;
    ClickAt(*header.viewport(),
            {header.sectionViewportPosition(section) + header.sectionSize(section) / 2, header.height() / 2});
    return false;
}

// The program's status of each file, as the catalogue gives it while the files change.
struct SStatuses {
    std::mutex mutex;
    std::map<std::string, std::u16string> byName;

    void Set(const std::string& name, std::u16string status) {
        const std::lock_guard lock(mutex);
        byName[name] = std::move(status);
    }
    std::u16string Of(const std::u16string& path) {
        const std::lock_guard lock(mutex);
        const auto found = byName.find(fs::path(NPlatform::Utf16ToUtf8(path)).filename().string());
        return found == byName.end() ? std::u16string() : found->second;
    }
};

class FileDialogSortedChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        folder = fs::path(home.Path()) / "Samples";
        fs::create_directory(folder);
    }

    CTempHome home;
    fs::path folder;
};

// Each file sorts by its number in every column: the newest, the largest and the first status
// first. The sample saved again becomes the newest, the largest, or takes the first status.
TEST_F(FileDialogSortedChangeTest, ASampleSavedAgainMovesToItsSortedPlaceWithTheSelectionAndTheRename) {
    struct SCase {
        const char* what;
        int section;
        Qt::SortOrder order;
        bool statusColumn;
    };
    const std::vector<SCase> cases = {
        {"date", NPlatform::kFileDialogDateSection, Qt::DescendingOrder, false},
        {"size", NPlatform::kFileDialogFileIdSection, Qt::DescendingOrder, false},
        {"status", NPlatform::kFileDialogStatusSection, Qt::AscendingOrder, true},
    };
    for (const SCase& one : cases) {
        const auto statuses = std::make_shared<SStatuses>();
        std::vector<std::string> before;
        const auto now = fs::file_time_type::clock::now();
        for (int file = 0; file < kFiles; ++file) {
            const fs::path path = folder / NameOf(file);
            std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(100 - file), 'x');
            fs::last_write_time(path, now - std::chrono::hours(file + 1));
            statuses->Set(NameOf(file), u"S" + NPlatform::Utf8ToUtf16(NameOf(file)));
            before.push_back(NameOf(file));
        }
        NPlatform::SFileDialogOptions options = NScreenFileDialog::OpenSamplesIn(folder);
        // Several files may be chosen: the current row moves without the selection.
        options.multiSelect = true;
        if (one.statusColumn) {
            options.columns = {{EFileDialogColumn::Name, {}},
                               {EFileDialogColumn::Status, u"Status"},
                               {EFileDialogColumn::DateModified, {}}};
            options.columnText = [statuses](const std::u16string& path, EFileDialogColumn kind) {
                return kind == EFileDialogColumn::Status ? statuses->Of(path) : std::u16string();
            };
        }
        std::vector<std::string> after = before;
        std::rotate(after.begin(), after.begin() + kSaved, after.begin() + kSaved + 1);
        const std::string saved = NameOf(kSaved);
        const std::string renamed = NameOf(kRenamed);
        std::vector<std::string> shownBefore;
        std::vector<std::string> shownAfter;
        std::vector<std::string> chosenAfter;
        QString typed;
        std::vector<NFileDialogSteps::SStep> steps = {
            {[&](CFileDialogWindow& dialog) {
                 return ModelOf(dialog).Complete() && ModelOf(dialog).rowCount() == kFiles &&
                        SortedBy(dialog, one.section, one.order) && Rows(ModelOf(dialog)) == before;
             },
             [&](CFileDialogWindow& dialog) {
                 shownBefore = Rows(ModelOf(dialog));
                 // The sample clicked, then the current row moved up to another file without
                 // taking the selection along (Ctrl), and that file's rename opened with F2.
                 QTreeView& tree = ListOf(dialog);
                 tree.setFocus();
                 const QModelIndex savedRow = ModelOf(dialog).index(kSaved, 0);
                 ClickAt(*tree.viewport(), tree.visualRect(savedRow).center());
                 for (int row = kSaved; row > kRenamed; --row)
                     Press(tree, Qt::Key_Up, Qt::ControlModifier);
                 Press(tree, Qt::Key_F2);
                 auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                 if (!editor)
                     return;
                 Press(*editor, Qt::Key_End);
                 Type(*editor, QStringLiteral(" renamed"));
                 // Saved again as a running analysis saves: a new file put in the old one's place.
                 statuses->Set(saved, u"A");
                 const fs::path temporary = folder / "save.tmp";
                 std::ofstream(temporary, std::ios::binary) << std::string(1000, 'y');
                 fs::rename(temporary, folder / saved);
             }},
            {[&](CFileDialogWindow& dialog) { return Rows(ModelOf(dialog)) == after; },
             [&](CFileDialogWindow& dialog) {
                 shownAfter = Rows(ModelOf(dialog));
                 for (const QString& path : dialog.SelectedFiles())
                     chosenAfter.push_back(path.toStdString());
             }},
            // Once the list has laid its rows out again, the rename is over its file's row; Return
            // gives it the name typed.
            {[&](CFileDialogWindow& dialog) {
                 QTreeView& tree = ListOf(dialog);
                 auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                 return editor && tree.isAncestorOf(editor) &&
                        tree.indexAt(editor->geometry().center()).data().toString().toStdString() == renamed;
             },
             [&](CFileDialogWindow&) {
                 auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                 typed = editor->text();
                 Press(*editor, Qt::Key_Return);
             }},
            {[&](CFileDialogWindow&) { return fs::exists(folder / (renamed + " renamed")); }, {}}};
        NFileDialogSteps::CFileDialogSteps taken(steps);
        NPlatform::RunFileDialog(options);
        EXPECT_EQ(taken.StepsDone(), steps.size()) << one.what;
        EXPECT_EQ(shownBefore, before) << one.what;
        EXPECT_EQ(shownAfter, after) << one.what << ": the sample saved again is not in its sorted place";
        EXPECT_EQ(chosenAfter, std::vector<std::string>{(folder / saved).string()})
            << one.what << ": the selection did not stay on the sample";
        EXPECT_EQ(typed.toStdString(), renamed + " renamed")
            << one.what << ": the rename left its file's row";
        EXPECT_TRUE(fs::exists(folder / (renamed + " renamed"))) << one.what;
        EXPECT_TRUE(fs::exists(folder / saved)) << one.what;
        fs::remove_all(folder);
        fs::create_directory(folder);
    }
}

// Most of a large folder moved out at once (to a folder beside it): the list lets the files go a
// bounded number per turn of its loop, and ends holding exactly the files left.
TEST_F(FileDialogSortedChangeTest, FiftyThousandFilesMovedOutLeaveTheListInParts) {
    constexpr int kMany = 60000;
    constexpr int kMoved = 50000;
    // Rows taken out in one turn of the loop, at most: a tenth of those that go.
    constexpr int kMostPerTurn = kMoved / 10;
    const fs::path away = fs::path(home.Path()) / "Away";
    fs::create_directory(away);
    std::vector<std::string> names;
    for (int file = 0; file < kMany; ++file) {
        names.push_back("S" + std::to_string(100000 + file) + ".SMP");
        std::ofstream(folder / names.back());
    }
    const NPlatform::SFileDialogOptions options = NScreenFileDialog::OpenSamplesIn(folder);
    CFolderListModel model(options);
    model.SetNameFilters({QStringLiteral("*.SMP")});
    model.SetFolder(QString::fromStdString(folder.string()));
    ASSERT_TRUE(TurnUntil([&] { return model.Complete(); }));
    ASSERT_EQ(model.rowCount(), kMany);
    // Five of every six go, so that the rows that stay lie between them.
    std::vector<std::string> left;
    for (int file = 0; file < kMany; ++file) {
        if (file % 6 == 0 && static_cast<int>(left.size()) < kMany - kMoved)
            left.push_back(names[static_cast<std::size_t>(file)]);
        else
            fs::rename(folder / names[static_cast<std::size_t>(file)],
                       away / names[static_cast<std::size_t>(file)]);
    }
    ASSERT_EQ(left.size(), static_cast<std::size_t>(kMany - kMoved));
    int removedThisTurn = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &model, &QAbstractItemModel::rowsAboutToBeRemoved,
        [&](const QModelIndex&, int first, int last) { removedThisTurn += last - first + 1; });
    std::vector<int> perTurn;
    const NHangLimit::CDeadline deadline;
    while (model.rowCount() > kMany - kMoved && !deadline.Passed()) {
        removedThisTurn = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (removedThisTurn > 0)
            perTurn.push_back(removedThisTurn);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QObject::disconnect(counting);
    ASSERT_FALSE(perTurn.empty());
    EXPECT_LE(*std::max_element(perTurn.begin(), perTurn.end()), kMostPerTurn)
        << "rows taken out in one turn of the loop, over " << perTurn.size() << " turns";
    EXPECT_EQ(Rows(model), left);
    EXPECT_TRUE(TurnUntil([] { return NPlatform::RunningFolderThreads() == 0; }));
}

} // namespace NSortedChangeTest
