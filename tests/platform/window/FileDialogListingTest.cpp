// The file dialog's list of a folder as the disk has it: names in the same natural order in every
// locale; a folder the user may not read says why instead of looking empty; a name that is not
// UTF-8 is listed and never stands for another file; a listing the system holds keeps no key
// waiting; files made while a folder is being listed come into the list; a file saved again keeps
// the user's place, selection and rename. On the screen (offscreen here) where the user's side
// matters, driven as keys and clicks drive it.
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderListModel.h"
#include "platform/window/FolderReader.h"
#include "support/FileDialogSteps.h"
#include "support/HangLimit.h"
#include "support/ScreenFileDialog.h"
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using NFileDialogSteps::ClickAt;
using NFileDialogSteps::FolderShown;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::Press;
using NFileDialogSteps::Type;
using NPlatform::CFileDialogWindow;
using NPlatform::CFolderListModel;
using NScreenFileDialog::Listed;
using NScreenFileDialog::OpenSamplesIn;

constexpr const char* kListingChildVariable = "HGPORO_LISTING_CHILD";

CFolderListModel& ModelOf(CFileDialogWindow& dialog) {
    return *dynamic_cast<CFolderListModel*>(ListOf(dialog).model());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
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

// Every thread a listing started has ended: nothing of a test is left running into the next.
void AwaitListingThreads() {
    EXPECT_TRUE(TurnUntil([] { return NPlatform::RunningFolderThreads() == 0; }));
}

std::vector<std::string> Rows(const CFolderListModel& model) {
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.push_back(model.index(row, NPlatform::kFileDialogNameSection).data().toString().toStdString());
    return names;
}

// Lists folder whole in a model of its own, as the dialog lists it.
void ListWhole(CFolderListModel& model, const fs::path& folder) {
    model.SetNameFilters({QStringLiteral("*.SMP")});
    model.SetFolder(QString::fromStdString(folder.string()));
    ASSERT_TRUE(TurnUntil([&] { return model.Complete(); }));
}

// The listing of one folder held in the system, as a stalled share holds it, until released.
class CHeldFolder {
public:
    explicit CHeldFolder(std::string name) : m_name("/" + std::move(name)) {
        m_previous = NPlatform::InstallFolderReadHook(
            [this](const std::string& folder, NPlatform::EFolderReadStep) { Hold(folder); });
    }
    ~CHeldFolder() {
        Release();
        AwaitListingThreads();
        NPlatform::InstallFolderReadHook(m_previous);
    }
    CHeldFolder(const CHeldFolder&) = delete;
    CHeldFolder& operator=(const CHeldFolder&) = delete;

    int Holding() {
        const std::lock_guard lock(m_mutex);
        return m_holding;
    }
    void Release() {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

private:
    void Hold(const std::string& folder) {
        if (!folder.ends_with(m_name))
            return;
        std::unique_lock lock(m_mutex);
        ++m_holding;
        // Only a dialog that waits for its listing keeps the test from releasing it sooner.
        m_wake.wait_for(lock, std::chrono::minutes(1), [this] { return m_released; });
        --m_holding;
    }

    std::string m_name;
    NPlatform::FolderReadHook m_previous;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_holding = 0;
    bool m_released = false;
};

class FileDialogListingTest : public ::testing::Test {
protected:
    void SetUp() override { NScreenFileDialog::KeepToolkitSettingsInTheBuildTree(); }
    void TearDown() override { AwaitListingThreads(); }

    fs::path Root() const { return fs::weakly_canonical(home.Path()); }
    fs::path Made(const std::string& folder) const {
        fs::create_directories(Root() / folder);
        return Root() / folder;
    }

    CTempHome home;
};

// The locale in force for the names' order, put back at the end.
class CDefaultLocale {
public:
    explicit CDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~CDefaultLocale() { QLocale::setDefault(m_previous); }
    CDefaultLocale(const CDefaultLocale&) = delete;
    CDefaultLocale& operator=(const CDefaultLocale&) = delete;

private:
    QLocale m_previous;
};

TEST_F(FileDialogListingTest, NamesSortByTheNumbersInThemInEveryLocale) {
    const fs::path folder = Made("Sorted");
    for (const char* name : {"F10", "F9"})
        fs::create_directory(folder / name);
    for (const char* name :
         {"S10.SMP", "s3.SMP", "S2.SMP", "S1.SMP", "S100.SMP", "b.SMP", "A.SMP", "S02.SMP"})
        Write(folder / name, "x");
    const std::vector<std::string> expected = {"F9",      "F10",    "A.SMP",  "b.SMP",   "S1.SMP",
                                               "S02.SMP", "S2.SMP", "s3.SMP", "S10.SMP", "S100.SMP"};
    for (const QLocale& locale : {QLocale::c(), QLocale(QStringLiteral("en_US")),
                                  QLocale(QStringLiteral("de_DE")), QLocale(QStringLiteral("sv_SE"))}) {
        const CDefaultLocale inForce(locale);
        const NPlatform::SFileDialogOptions options = OpenSamplesIn(folder);
        CFolderListModel model(options);
        ListWhole(model, folder);
        EXPECT_EQ(Rows(model), expected) << locale.name().toStdString();
    }
}

// Run by the test below as another user: root reads any folder.
TEST(FileDialogListingChild, DISABLED_ListsFoldersItMayNotRead) {
    const std::optional<std::string> root = SelfChildOrder(kListingChildVariable);
    if (!root)
        GTEST_SKIP() << "started by the listing tests";
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    struct SCase {
        const char* folder;
        std::string note;
        std::vector<std::string> rows;
    };
    const std::string denied = "This folder cannot be read: Permission denied.";
    const std::vector<SCase> cases = {
        {"open", "", {"x.SMP"}}, {"noread", denied, {}}, {"nosearch", denied, {}}, {"neither", denied, {}}};
    for (const SCase& one : cases) {
        const NPlatform::SFileDialogOptions options = OpenSamplesIn(fs::path(*root) / one.folder);
        CFolderListModel model(options);
        std::vector<std::string> told;
        model.onFolderNote = [&](const QString& note) { told.push_back(note.toStdString()); };
        ListWhole(model, fs::path(*root) / one.folder);
        EXPECT_EQ(model.FolderNote().toStdString(), one.note) << one.folder;
        EXPECT_EQ(Rows(model), one.rows) << one.folder;
        EXPECT_EQ(told, one.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{one.note})
            << one.folder;
    }
    // On the screen the note stands over the empty list.
    std::string shown;
    NScreenFileDialog::RunLookingAt(
        OpenSamplesIn(fs::path(*root) / "neither"), [&](CFileDialogWindow& dialog) {
            const auto* note = dialog.findChild<QLabel*>(QStringLiteral("folderNoteLabel"));
            if (!note || !note->isVisible())
                return false;
            shown = note->text().toStdString();
            return true;
        });
    EXPECT_EQ(shown, denied);
    AwaitListingThreads();
    EndSelfChild();
}

TEST_F(FileDialogListingTest, AFolderTheUserMayNotReadSaysWhyInsteadOfLookingEmpty) {
    for (const auto& [folder, mode] : {std::pair{"open", 0755}, std::pair{"noread", 0311},
                                       std::pair{"nosearch", 0644}, std::pair{"neither", 0200}}) {
        Write(Made(folder) / "x.SMP", "x");
        fs::permissions(Root() / folder, fs::perms(mode));
    }
    EXPECT_EQ(RunSelfOnTest("FileDialogListingChild.DISABLED_ListsFoldersItMayNotRead", kListingChildVariable,
                            Root().string()),
              0);
    for (const char* folder : {"noread", "nosearch", "neither"})
        fs::permissions(Root() / folder, fs::perms(0755));
}

// A folder shown and then taken away: its rows go, and the list says why rather than look empty.
TEST_F(FileDialogListingTest, AFolderRemovedWhileShownSaysWhyItsRowsWent) {
    const fs::path folder = Made("Going");
    Write(folder / "x.SMP", "x");
    const NPlatform::SFileDialogOptions options = OpenSamplesIn(folder);
    CFolderListModel model(options);
    ListWhole(model, folder);
    ASSERT_EQ(Rows(model), std::vector<std::string>{"x.SMP"});
    fs::remove_all(folder);
    // The note and the rows' going may come in turns of their own: each is waited for.
    EXPECT_TRUE(TurnUntil([&] { return !model.FolderNote().isEmpty() && Rows(model).empty(); }));
    EXPECT_EQ(model.FolderNote().toStdString(), "This folder cannot be read: No such file or directory.");
    EXPECT_EQ(Rows(model), std::vector<std::string>{});
}

// A name of bytes that are not UTF-8: the program's text cannot carry it, and its nearest text
// names another file (the name with U+FFFD), which may well exist beside it.
TEST_F(FileDialogListingTest, ANameThatIsNotUtf8IsListedGreyedAndNeverStandsForAnotherFile) {
    const std::string bad = "bad\xFF.SMP";
    const std::string twin = "bad\xEF\xBF\xBD.SMP";
    struct SCase {
        const char* what;
        std::vector<std::string> files;
        std::set<std::string> paths; // of the rows that can be chosen
    };
    const std::vector<SCase> cases = {{"Alone", {bad}, {}},
                                      {"Beside", {bad, twin, "good.SMP"}, {twin, "good.SMP"}}};
    for (const SCase& one : cases) {
        const fs::path folder = Made(one.what);
        for (const std::string& name : one.files)
            Write(folder / name, name);
        NPlatform::SFileDialogOptions options = OpenSamplesIn(folder);
        std::vector<std::u16string> offered;
        options.okCheck = [&](const std::vector<std::u16string>& paths) {
            offered.insert(offered.end(), paths.begin(), paths.end());
            return false;
        };
        int greyed = 0;
        std::set<std::string> paths;
        int stage = 0;
        NScreenFileDialog::RunLookingAt(options, [&](CFileDialogWindow& dialog) {
            CFolderListModel& model = ModelOf(dialog);
            if (stage == 1)
                return true;
            if (!model.Complete() || model.rowCount() != static_cast<int>(one.files.size()))
                return false;
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex index = model.index(row, NPlatform::kFileDialogNameSection);
                const bool usable = model.flags(index) & Qt::ItemIsEnabled;
                if (usable)
                    paths.insert(fs::path(model.FilePath(index).toStdString()).filename().string());
                else
                    ++greyed;
                // The only file, or the row that cannot be used beside its twin, is chosen as a
                // user chooses: a click on its row, then Return.
                if (usable && one.files.size() > 1)
                    continue;
                EXPECT_TRUE(model.FilePath(index).isEmpty()) << one.what;
                EXPECT_EQ(index.data().toString(), QStringLiteral("bad\uFFFD.SMP")) << one.what;
                EXPECT_FALSE(index.data(Qt::ToolTipRole).toString().isEmpty()) << one.what;
                ListOf(dialog).setFocus();
                ClickAt(*ListOf(dialog).viewport(), ListOf(dialog).visualRect(index).center());
                Press(ListOf(dialog), Qt::Key_Return);
            }
            ++stage;
            return false;
        });
        EXPECT_EQ(stage, 1) << one.what << ": the list never showed every file";
        EXPECT_EQ(greyed, 1) << one.what;
        EXPECT_EQ(paths, one.paths) << one.what;
        for (const std::u16string& path : offered)
            EXPECT_NE(fs::path(NPlatform::Utf16ToUtf8(path)).filename().string(), twin) << one.what;
    }
}

// Back and Escape are answered in the turn of the loop they come in while the system still holds
// the listing of the folder left; the thread ends on its own once the system lets it go.
TEST_F(FileDialogListingTest, BackAndEscapeAnswerWhileTheSystemHoldsTheListing) {
    Made("A/Held");
    Write(Root() / "A" / "x.SMP", "x");
    CHeldFolder held("Held");
    const std::string a = (Root() / "A").string();
    const std::string inHeld = (Root() / "A" / "Held").string();
    int stage = 0;
    bool backWhileHeld = false;
    bool listedWhileHeld = false;
    NScreenFileDialog::RunLookingAt(OpenSamplesIn(Root() / "A"), [&](CFileDialogWindow& dialog) {
        switch (stage) {
        case 0:
        case 2:
            if (Listed(dialog) != std::set<std::string>{"Held", "x.SMP"})
                return false;
            listedWhileHeld = stage == 0 || held.Holding() == 1;
            ListOf(dialog).setFocus();
            Press(ListOf(dialog), Qt::Key_Home);
            Press(ListOf(dialog), Qt::Key_Return);
            ++stage;
            return false;
        case 1:
            if (FolderShown(dialog) != inHeld || held.Holding() != 1)
                return false;
            dialog.findChild<QToolButton*>(QStringLiteral("backButton"))->click();
            backWhileHeld = FolderShown(dialog) == a && held.Holding() == 1;
            ++stage;
            return false;
        default:
            if (FolderShown(dialog) != inHeld || held.Holding() != 2)
                return false;
            Press(ListOf(dialog), Qt::Key_Escape);
            ++stage;
            return true;
        }
    });
    EXPECT_EQ(stage, 4);
    EXPECT_TRUE(backWhileHeld);
    EXPECT_TRUE(listedWhileHeld);
    // The dialog is gone and both listings are still held.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(held.Holding(), 2);
}

// A file the program's judge looks at on a stalled share holds that judgement in the system: Escape
// is answered all the same, and the judgement ends on its own once the share answers.
TEST_F(FileDialogListingTest, EscapeAnswersWhileTheSystemHoldsAJudgement) {
    Write(Root() / "held.SMP", "x");
    struct SGate {
        std::mutex mutex;
        std::condition_variable wake;
        int holding = 0;
        bool released = false;
    };
    const auto gate = std::make_shared<SGate>();
    NPlatform::SFileDialogOptions options = OpenSamplesIn(Root());
    options.folderJudge = [gate](const std::u16string&) -> NPlatform::FolderFileJudge {
        return [gate](const std::u16string&) {
            std::unique_lock lock(gate->mutex);
            ++gate->holding;
            gate->wake.wait_for(lock, std::chrono::minutes(1), [&] { return gate->released; });
            --gate->holding;
            return NPlatform::EFileJudgment::Listed;
        };
    };
    const auto holding = [&gate] {
        const std::lock_guard lock(gate->mutex);
        return gate->holding;
    };
    bool escaped = false;
    NScreenFileDialog::RunLookingAt(options, [&](CFileDialogWindow& dialog) {
        if (holding() != 1)
            return false;
        Press(ListOf(dialog), Qt::Key_Escape);
        escaped = true;
        return true;
    });
    EXPECT_TRUE(escaped);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(holding(), 1) << "the dialog closed only once the judgement had ended";
    {
        const std::lock_guard lock(gate->mutex);
        gate->released = true;
        gate->wake.notify_all();
    }
    AwaitListingThreads();
}

// Files made while a large folder is read from the disk, slowly, as from a slow share: early, half
// way, and once the names are read but not yet in the list.
TEST_F(FileDialogListingTest, FilesMadeWhileALargeFolderIsListedAreListed) {
    constexpr int kFiles = 3000;
    const fs::path folder = Made("Large");
    for (int i = 0; i < kFiles; ++i)
        Write(folder / ("S" + std::to_string(10000 + i) + ".SMP"), "x");
    const std::vector<std::string> made = {"new1.SMP", "new2.SMP", "new3.SMP"};
    std::atomic<int> read{0};
    std::atomic<bool> listed{false};
    const NPlatform::FolderReadHook previous =
        NPlatform::InstallFolderReadHook([&](const std::string& path, NPlatform::EFolderReadStep step) {
            // The first reading only: the list looks at the folder again after a change.
            if (!path.ends_with("/Large") || listed)
                return;
            if (step == NPlatform::EFolderReadStep::Read) {
                listed = true;
                Write(folder / made[2], "x");
                // The share is slow to hand the names over: the folder's watch tells of the change
                // before the list has them.
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                return;
            }
            const int now = ++read;
            if (now == 10 || now == kFiles / 2)
                Write(folder / made[now == 10 ? 0 : 1], "x");
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        });
    std::set<std::string> shown;
    NScreenFileDialog::RunLookingAt(OpenSamplesIn(folder), [&](CFileDialogWindow& dialog) {
        CFolderListModel& model = ModelOf(dialog);
        if (!model.Complete() || model.rowCount() != kFiles + static_cast<int>(made.size()))
            return false;
        shown = Listed(dialog);
        return true;
    });
    NPlatform::InstallFolderReadHook(previous);
    for (const std::string& name : made)
        EXPECT_TRUE(shown.contains(name)) << name;
}

// While the list still judges a folder's files one by one (the program reads each), a file made
// comes into the rows shown and a file removed leaves them, without waiting for the last file.
TEST_F(FileDialogListingTest, FilesMadeAndRemovedWhileTheListFillsComeAndGoAtOnce) {
    constexpr int kFiles = 4000;
    const fs::path folder = Made("Filling");
    for (int i = 0; i < kFiles; ++i)
        Write(folder / ("S" + std::to_string(10000 + i) + ".SMP"), "x");
    NPlatform::SFileDialogOptions options = OpenSamplesIn(folder);
    options.showFile = [](const std::u16string&) {
        // Reading a document the program has not read yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    const auto nameAt = [](CFolderListModel& model, int row) {
        return model.index(row, NPlatform::kFileDialogNameSection).data().toString().toStdString();
    };
    int stage = 0;
    bool fillingWhenShown = false;
    NScreenFileDialog::RunLookingAt(options, [&](CFileDialogWindow& dialog) {
        CFolderListModel& model = ModelOf(dialog);
        if (stage == 0) {
            if (model.rowCount() < 2)
                return false;
            Write(folder / "A0.SMP", "x");
            fs::remove(folder / "S10000.SMP");
            ++stage;
            return false;
        }
        if (nameAt(model, 0) != "A0.SMP" || nameAt(model, 1) != "S10001.SMP")
            return false;
        fillingWhenShown = !model.Complete();
        return true;
    });
    EXPECT_EQ(stage, 1);
    EXPECT_TRUE(fillingWhenShown) << "the change waited for the whole folder to be judged";
}

// A running analysis saves its samples into the folder the user looks through: each save puts a
// new file in the old one's place.
TEST_F(FileDialogListingTest, ASampleSavedAgainKeepsTheUsersPlaceSelectionAndRename) {
    const fs::path folder = Made("Many");
    for (int i = 0; i < 1000; ++i)
        Write(folder / ("S" + std::to_string(1000 + i) + ".SMP"), "x");
    struct SPlace {
        int scroll = -1;
        std::vector<int> selected;
        QString typed;
        bool operator==(const SPlace&) const = default;
    };
    const auto placeOf = [](CFileDialogWindow& dialog) {
        SPlace place;
        QTreeView& tree = ListOf(dialog);
        place.scroll = tree.verticalScrollBar()->value();
        for (const QModelIndex& index : tree.selectionModel()->selectedRows())
            place.selected.push_back(index.row());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor && tree.isAncestorOf(editor))
            place.typed = editor->text();
        return place;
    };
    const auto sizeShown = [](CFileDialogWindow& dialog, int row) {
        return ModelOf(dialog).index(row, NPlatform::kFileDialogFileIdSection).data().toString();
    };
    int stage = 0;
    int row = -1;
    std::string saved;
    SPlace before;
    std::vector<std::string> failures;
    NScreenFileDialog::RunLookingAt(OpenSamplesIn(folder), [&](CFileDialogWindow& dialog) {
        QTreeView& tree = ListOf(dialog);
        if (stage == 0) {
            if (!ModelOf(dialog).Complete() || ModelOf(dialog).rowCount() != 1000)
                return false;
            tree.setFocus();
            for (int page = 0; page < 5; ++page)
                Press(tree, Qt::Key_PageDown);
            row = tree.currentIndex().row();
            saved = tree.currentIndex().data().toString().toStdString();
            Press(tree, Qt::Key_F2);
            ++stage;
            return false;
        }
        if (stage == 1) {
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor || !tree.isAncestorOf(editor))
                return false;
            Press(*editor, Qt::Key_End);
            Type(*editor, QStringLiteral(" renamed"));
            before = placeOf(dialog);
            ++stage;
        }
        // Each save once the list shows the one before; the first at once.
        const int saves = stage - 2;
        const QString wanted = QLocale().formattedDataSize(10 * saves);
        if (saves > 0 && sizeShown(dialog, row) != wanted)
            return false;
        if (saves > 0 && !(placeOf(dialog) == before))
            failures.push_back("save " + std::to_string(saves) + " moved the user's place");
        if (saves == 3)
            return true;
        Write(folder / "save.tmp", std::string(10 * (saves + 1), 'y'));
        fs::rename(folder / "save.tmp", folder / saved);
        ++stage;
        return false;
    });
    EXPECT_EQ(stage, 5);
    EXPECT_GT(before.scroll, 0);
    EXPECT_EQ(before.selected, std::vector<int>{row});
    EXPECT_EQ(before.typed.toStdString(), saved + " renamed");
    EXPECT_EQ(failures, std::vector<std::string>{});
}

} // namespace
