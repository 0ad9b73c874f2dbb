// File > Exit while the write of what File > Open read into the data folder's database cannot go
// on (another program instance holds the database, as a share that stopped answering holds the
// write): the program's main thread ends without waiting for the write, which is left to end on
// its own, the process ends without a fault or a leak, and the database is sound: the write, one
// transaction, is in it whole or not at all. The program runs in a child process (this test
// program started again on its child test), which ends as the program's process ends: from the
// end of its main function, with the write still held.
#include "tests/app/startup/SilentShareRig.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/support/SelfChild.h"

#include "app/FileCommandIds.h"
#include "core/catalogue/FileManager.h"
#include "platform/runtime/Environment.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/T2Sample.h"
#include "support/OtherConnection.h"
#include "support/ScreenFileDialog.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using NCatalogueTest::Text;
using NEndToEnd::CRunningProgram;
using NOtherConnection::COtherConnection;

constexpr const char* kChildVariable = "HGPORO_EXIT_WHILE_STORE_HELD_CHILD";
constexpr const char* kChildTest = "ExitWhileStoreHeldTest.DISABLED_ChildProgram";
constexpr int kDataFolder = 1;
constexpr int kSamples = 50;
constexpr UINT kApplicationTitleId = 1640;
// How long the program's end may take from File > Exit. An end that waited for the held write
// would wait out the write's whole wait for the database (every retry of its busy statement), as
// long as the other instance holds it; the bound tells that from a slow end on a busy machine or
// under a sanitiser (an idle release build ends in well under a second, a sanitised one in one to
// four, and one beside a dozen other sanitised test programs and sixteen busy loops in 18 s), and
// never measures the machine's speed.
constexpr long long kHeldWriteWaitMs =
    static_cast<long long>(CFolderAttrCache::kMaxBusyRetries) * CFolderAttrCache::kBusyPauseMs;
constexpr long long kEndLimitMs = kHeldWriteWaitMs / 2;

// Every sample is listed and shows its application: the dialog has read them all.
bool ReadWhole(NPlatform::CFileDialogWindow& dialog) {
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* model = tree ? tree->model() : nullptr;
    if (!model || model->rowCount(tree->rootIndex()) != kSamples)
        return false;
    const QString title = QString::fromStdU16String(CStr(kApplicationTitleId).Value());
    int application = -1;
    for (int section = 0; section < model->columnCount(tree->rootIndex()); ++section)
        application = model->headerData(section, Qt::Horizontal).toString() == title ? section : application;
    for (int row = 0; application >= 0 && row < kSamples; ++row) {
        if (model->index(row, application, tree->rootIndex()).data().toString().isEmpty())
            return false;
    }
    return application >= 0;
}

// The first column of the first row the statement gives; empty when it gives none or fails.
std::string Single(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return text;
}

class ExitWhileStoreHeldTest : public NSilentShareRig::CTimedExit<CRunningProgram> {
protected:
    static CFileSpec Sample(int i) { return FileIn(kDataFolder, "S" + std::to_string(1000 + i) + ".SMP"); }

    // One sample saved by the program in a folder of its own, then under count names in the data
    // folder (hard links of it), which the program's catalogue has never seen.
    static void MakeUnreadSamples(int count) {
        CFileSpec model = FileIn(kDataFolder, "model.SMP");
        model.SetFolder(CStr(model.GetFolder().Value() + u"../model/"));
        fs::create_directories(fs::path(model.GetLocalPath()).parent_path());
        {
            auto sample = CreateT2Sample(model, HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetDefaults();
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        for (int i = 0; i < count; ++i)
            fs::create_hard_link(model.GetLocalPath(), Sample(i).GetLocalPath());
    }

    // The program up to File > Exit with the write of what File > Open read held; then its end,
    // timed from the command, and the process's exit with the write still held.
    void RunChild(const fs::path& result) {
        ASSERT_TRUE(Start("T410"));
        // The program's lists have taken the data folder up before the samples came: what the
        // dialog reads goes to that folder's cache, and from there to its database.
        std::vector<CatalogRecord> records;
        GetFileCatalogue()->CollectFileData(Sample(0), records, {}, {});
        ASSERT_NE(GetFileCatalogue()->FindCache(Sample(0)), nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeUnreadSamples(kSamples));
        CFileSpec database = Sample(0);
        database.SetFileName(CFolderAttrCache::kDatabaseName);
        std::ofstream(result / "database") << database.GetLocalPath();
        m_other = std::make_unique<COtherConnection>(database.GetLocalPath());
        {
            NScreenFileDialog::CScreenFileDialogs screen;
            screen.WhenShown(
                [this](NPlatform::CFileDialogWindow&) {
                    EXPECT_EQ(m_other->Exec("BEGIN IMMEDIATE TRANSACTION"), SQLITE_OK);
                    NPlatform::SimulateKey(VK_ESCAPE);
                },
                ReadWhole);
            app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
            Settle();
        }
        CFolderAttrCache* cache = GetFileCatalogue()->FindCache(Sample(0));
        ASSERT_NE(cache, nullptr);
        ASSERT_FALSE(cache->WaitForStore(std::chrono::milliseconds(1))) << "the write is under way, held";

        ExitAndWriteEnd(result / "ended");
    }

    // The other instance holds the database until this process has ended.
    std::unique_ptr<COtherConnection> m_other;
};

TEST_F(ExitWhileStoreHeldTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the test of File > Exit with a held write";
    // The process then ends as the program's does, from the end of its main function.
    RunChild(*order);
}

TEST_F(ExitWhileStoreHeldTest, FileExitWithTheWriteHeldEndsTheMainThreadWithoutWaitingForTheWrite) {
    const fs::path result = fs::path(home.Path()) / "result";
    fs::create_directories(result);
    const std::optional<int> status =
        WaitForSelfChild(StartSelfOnTest(kChildTest, kChildVariable, result.string(), true, true));
    ASSERT_TRUE(status) << "the child program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "the child program ended by a signal";
    EXPECT_EQ(WEXITSTATUS(*status), 0) << "the child program failed or leaked";

    const long long ended = NSilentShareRig::EndedMs(result / "ended");
    ASSERT_GE(ended, 0) << "the child did not time its end";
    EXPECT_LT(ended, kEndLimitMs) << "milliseconds from File > Exit to the end of the program's main thread";

    // The write went on once the other instance let the database go as the child's test ended,
    // and the process's end may have cut it short: opened as the next start opens it, the database
    // is sound and holds every sample the dialog read or none.
    std::ifstream databaseFile(result / "database");
    std::string database;
    std::getline(databaseFile, database);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owned(db, sqlite3_close);
    EXPECT_EQ(Single(db, "PRAGMA integrity_check"), "ok");
    const std::string documents = Single(db, "SELECT count(*) FROM LastModified");
    EXPECT_TRUE(documents == "0" || documents == std::to_string(kSamples)) << documents << " documents";
}

} // namespace
