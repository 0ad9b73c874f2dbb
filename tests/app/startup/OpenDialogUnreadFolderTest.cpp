// File > Open of the running program on the screen (offscreen here), over a data folder of samples
// the program has never read (copies of one sample the program saved): while the dialog is open,
// every sample's row comes to show its application and status, read from the dialog's own list,
// and a name the user types meanwhile reaches the name box. No question comes about reading so
// many new documents, and what the dialog read is in the catalogue once it is closed: written
// after the close, not by it, so that a busy database holds neither the close nor the program.
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "core/catalogue/FileManager.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/T2Sample.h"
#include "support/HangLimit.h"
#include "support/OtherConnection.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using NCatalogueTest::Text;
using NEndToEnd::CRunningProgram;

constexpr int kDataFolder = 1;
constexpr UINT kApplicationTitleId = 1640;
constexpr UINT kStatusTitleId = 1639;
constexpr UINT kIdsContinueReading = 1395;

// What the dialog's list shows of its rows: how many, and how many show both the application and
// the status.
struct SListed {
    int rows = 0;
    int filled = 0;
};

int ColumnTitled(const QAbstractItemModel& model, const QModelIndex& root, UINT titleId) {
    const QString title = QString::fromStdU16String(CStr(titleId).Value());
    for (int section = 0; section < model.columnCount(root); ++section) {
        if (model.headerData(section, Qt::Horizontal).toString() == title)
            return section;
    }
    return -1;
}

QTreeView* ListOf(NPlatform::CFileDialogWindow& dialog) {
    return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

// countFilled: also count the rows that show both columns (a look at every row).
SListed Listed(NPlatform::CFileDialogWindow& dialog, bool countFilled) {
    SListed listed;
    const QTreeView* tree = ListOf(dialog);
    const QAbstractItemModel* model = tree ? tree->model() : nullptr;
    if (!model)
        return listed;
    const QModelIndex root = tree->rootIndex();
    const int application = ColumnTitled(*model, root, kApplicationTitleId);
    const int status = ColumnTitled(*model, root, kStatusTitleId);
    listed.rows = model->rowCount(root);
    for (int row = 0; countFilled && row < listed.rows && application >= 0 && status >= 0; ++row) {
        const QModelIndex name = model->index(row, 0, root);
        const bool shows = !name.siblingAtColumn(application).data().toString().isEmpty() &&
                           !name.siblingAtColumn(status).data().toString().isEmpty();
        listed.filled += shows ? 1 : 0;
    }
    return listed;
}

// Follows the File > Open dialog from the moment it shows: it looks at the list each time the list
// says it changed (rows added, texts changed, the order changed), once per turn of the loop however
// many changes came in it, and never otherwise. onRows runs at the first look that finds rows;
// once every one of samples rows shows both columns (or only a hang is left), onFilled runs.
class CFillFollower : public QObject {
public:
    CFillFollower(int samples, std::function<void(NPlatform::CFileDialogWindow&, const SListed&)> onRows,
                  std::function<void(NPlatform::CFileDialogWindow&)> onFilled)
        : m_samples(samples), m_onRows(std::move(onRows)), m_onFilled(std::move(onFilled)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(NHangLimit::kLimit, this, [this] { Finish(); });
    }
    ~CFillFollower() override { qApp->removeEventFilter(this); }
    CFillFollower(const CFillFollower&) = delete;
    CFillFollower& operator=(const CFillFollower&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog =
            event->type() == QEvent::Show ? dynamic_cast<NPlatform::CFileDialogWindow*>(watched) : nullptr;
        if (dialog && !m_dialog)
            Follow(*dialog);
        return false;
    }

    SListed seen;

private:
    void Follow(NPlatform::CFileDialogWindow& dialog) {
        m_dialog = &dialog;
        const QAbstractItemModel* model = ListOf(dialog)->model();
        const auto changed = [this] { LookSoon(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        LookSoon();
    }

    void LookSoon() {
        if (m_lookDue)
            return;
        m_lookDue = true;
        QTimer::singleShot(0, this, [this] { Look(); });
    }

    void Look() {
        m_lookDue = false;
        // The typing turns the loop between its keys: the list is looked at again once it is done,
        // so that a list filled meanwhile does not close the dialog under the user's keys.
        if (!m_dialog || m_finished || m_typing)
            return;
        // Every row is looked at only where it counts: when the user types, and once all are listed.
        const SListed counted = Listed(*m_dialog, false);
        const bool typing = !m_typed;
        seen = typing || counted.rows == m_samples ? Listed(*m_dialog, true) : counted;
        if (typing && seen.rows > 0) {
            m_typed = true;
            m_typing = true;
            m_onRows(*m_dialog, seen);
            m_typing = false;
            LookSoon();
            return;
        }
        if (seen.rows == m_samples && seen.filled == m_samples)
            Finish();
    }

    void Finish() {
        if (m_finished || !m_dialog)
            return;
        m_finished = true;
        m_onFilled(*m_dialog);
    }

    const int m_samples;
    std::function<void(NPlatform::CFileDialogWindow&, const SListed&)> m_onRows;
    std::function<void(NPlatform::CFileDialogWindow&)> m_onFilled;
    QPointer<NPlatform::CFileDialogWindow> m_dialog;
    bool m_lookDue = false;
    bool m_typed = false;
    bool m_typing = false;
    bool m_finished = false;
};

class OpenDialogUnreadFolderTest : public CRunningProgram {
protected:
    static CFileSpec Sample(int i) { return FileIn(kDataFolder, "S" + std::to_string(1000 + i) + ".SMP"); }
    static CFileSpec DataFolder() {
        CFileSpec folder;
        folder.SetFolder(Sample(0).GetFolder());
        return folder;
    }

    // One sample saved by the program in a folder of its own, then under count names in the data
    // folder (hard links of it), which the program's catalogue has never seen.
    static void MakeUnreadSamples(int count) {
        CFileSpec model = FileIn(kDataFolder, "model.SMP");
        model.SetFolder(CStr(model.GetFolder().Value() + u"../model/"));
        std::filesystem::create_directories(std::filesystem::path(model.GetLocalPath()).parent_path());
        {
            auto sample = CreateT2Sample(model, HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetDefaults();
            sample->SetText(Text("Saved by the program"));
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        for (int i = 0; i < count; ++i)
            std::filesystem::create_hard_link(model.GetLocalPath(), Sample(i).GetLocalPath());
    }

    int Questions() const {
        int asked = 0;
        for (const auto& [kind, text] : messages->shown)
            asked += text == CStr(kIdsContinueReading) ? 1 : 0;
        return asked;
    }

    // What the folder's database holds of the samples: how many, and whether those looked at carry
    // the program's name.
    static void ExpectStored(int count) {
        CatalogFileStates stored;
        ASSERT_TRUE(ReadCatalogFileStates(DataFolder(), stored));
        EXPECT_EQ(stored.size(), static_cast<std::size_t>(count));
        for (int i : {0, count / 2, count - 1})
            EXPECT_EQ(stored[Sample(i).GetFileName().Value()].appName, Text("T410")) << i;
    }
};

TEST_F(OpenDialogUnreadFolderTest, EveryRowOfAFolderOfUnreadSamplesFillsInWhileTheDialogAnswersKeys) {
    constexpr int kSamples = 1000;
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(MakeUnreadSamples(kSamples));

    int filledWhenTyped = -1;
    std::string typedShows;
    // The user types a name as soon as rows show, while the others are still to fill in.
    const auto type = [&](NPlatform::CFileDialogWindow& dialog, const SListed& seen) {
        filledWhenTyped = seen.filled;
        QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        name->clear();
        NPlatform::SimulateTyping(u"S1");
        typedShows = name->text().toStdString();
    };
    CFillFollower follower(kSamples, type, [](NPlatform::CFileDialogWindow& dialog) { dialog.reject(); });
    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
    Settle();

    EXPECT_EQ(follower.seen.rows, kSamples);
    EXPECT_EQ(follower.seen.filled, kSamples) << "rows whose application and status stayed empty";
    EXPECT_LT(filledWhenTyped, kSamples) << "typed only once every row had filled in";
    EXPECT_EQ(typedShows, "S1");
    EXPECT_EQ(Questions(), 0);
    // Read once while the dialog was open, and kept: a listing of the catalogue's, as the sample
    // lists make it, reads no sample again, and the folder's database holds every sample.
    std::vector<CatalogRecord> records;
    GetFileCatalogue()->CollectFileData(Sample(0), records, {}, {});
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kSamples));
    CFolderAttrCache* cache = GetFileCatalogue()->FindCache(Sample(0));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetFilesReadCount(), 0U);
    ASSERT_TRUE(cache->WaitForStore(NHangLimit::kLimit));
    ExpectStored(kSamples);
}

// Another program instance holds the folder's database when Escape closes the dialog: the command
// ends all the same; once the database is free, the program's lists show every sample the dialog
// read without reading one again, and they are written into it.
TEST_F(OpenDialogUnreadFolderTest, ClosingTheDialogLeavesTheWriteOfWhatItReadToAnotherThread) {
    constexpr int kSamples = 200;
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(MakeUnreadSamples(kSamples));
    CFileSpec database = DataFolder();
    database.SetFileName(CFolderAttrCache::kDatabaseName);
    std::unique_ptr<NOtherConnection::COtherConnection> other;

    CFillFollower follower(
        kSamples, [](NPlatform::CFileDialogWindow&, const SListed&) {},
        [&](NPlatform::CFileDialogWindow&) {
            other = std::make_unique<NOtherConnection::COtherConnection>(database.GetLocalPath());
            EXPECT_EQ(other->Exec("BEGIN IMMEDIATE TRANSACTION"), SQLITE_OK);
            NPlatform::SimulateKey(VK_ESCAPE);
        });
    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
    Settle();
    ASSERT_EQ(follower.seen.filled, kSamples);
    ASSERT_TRUE(other);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";

    ASSERT_EQ(other->Exec("COMMIT"), SQLITE_OK);
    other.reset();
    // Once the database is free, a listing, as the sample lists make it, reads no sample again.
    std::vector<CatalogRecord> records;
    GetFileCatalogue()->CollectFileData(Sample(0), records, {}, {});
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kSamples));
    EXPECT_EQ(records.back().appName, Text("T410"));
    CFolderAttrCache* cache = GetFileCatalogue()->FindCache(Sample(0));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetFilesReadCount(), 0U);
    ASSERT_TRUE(cache->WaitForStore(NHangLimit::kLimit));
    ExpectStored(kSamples);
    EXPECT_EQ(Questions(), 0);
}

} // namespace
