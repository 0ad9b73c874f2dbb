// File > Open on a folder of a share that stops answering, on the screen (offscreen here): while
// the share holds every look at its files, the rows of the list shown are hovered and painted, and
// the dialog answers at once with what it had read; while it holds the reading of the folder's
// catalogue database, Escape closes the dialog and the program goes on. The share answers again
// at each test's end, so that the threads it held end.
#include "FileDialogTestSupport.h"
#include "core/catalogue/FolderAttrCache.h"
#include "forms/files/MMFileFilter.h"
#include "forms/files/QuietFileListing.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/RegularFile.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderReader.h"
#include "platform/window/SimulatedInput.h"
#include "support/HangLimit.h"
#include "support/ScreenFileDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace NFileDialogTest;

namespace {

namespace fs = std::filesystem;

constexpr int kOpenRecord = 3;
constexpr UINT kApplicationTitleId = 1640;
constexpr int kSamples = 24;
// How long the share keeps silent once it stalled, unless the test lets it answer sooner: a
// program that waits for it is found out by a test that fails, not one that hangs.
constexpr std::chrono::seconds kShareSilence{30};
// The loop's longest pause allowed while the share holds every look: 100 ms. The sanitised build
// paints the list alone in tens of milliseconds, and many times that on a busy machine: there the
// bound only tells a look the share held (which pauses the loop for the share's whole silence)
// from a slow turn.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HGPORO_STALLED_SHARE_TEST_SANITISED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HGPORO_STALLED_SHARE_TEST_SANITISED)
constexpr qint64 kLongestPauseMs = 3000;
#else
constexpr qint64 kLongestPauseMs = 100;
#endif

// A share that stops answering: from Stall on, every look at a path below the folder waits until
// the share answers again. Shared with the threads it holds, which may outlive the test's objects.
class CStalledShare {
public:
    explicit CStalledShare(std::string folder) : m_folder(std::move(folder)) {}

    void Stall() {
        const std::lock_guard lock(m_mutex);
        m_stalled = true;
        m_answersAt = std::chrono::steady_clock::now() + kShareSilence;
    }
    void Answer() {
        {
            const std::lock_guard lock(m_mutex);
            m_stalled = false;
        }
        m_changed.notify_all();
    }
    // The share is silent still: neither the test nor its own time let it answer.
    bool Silent() const {
        const std::lock_guard lock(m_mutex);
        return m_stalled && std::chrono::steady_clock::now() < m_answersAt;
    }
    // Looks at the path held now.
    int Held() const {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }

    // From now on only looks from this thread are held: a share that answers the listing's threads
    // and would hold the one that draws the dialog.
    void HoldOnly(std::thread::id thread) {
        const std::lock_guard lock(m_mutex);
        m_onlyThread = thread;
    }

    void Look(const std::string& path) {
        if (path.rfind(m_folder, 0) != 0)
            return;
        if (m_onlyThread != std::thread::id() && std::this_thread::get_id() != m_onlyThread)
            return;
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_changed.wait_until(lock, m_answersAt, [this] { return !m_stalled; });
        --m_held;
    }

private:
    const std::string m_folder;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stalled = false;
    std::chrono::steady_clock::time_point m_answersAt;
    int m_held = 0;
    std::thread::id m_onlyThread;
};

// Holds the first reading of a folder's database opened until Open; the others pass.
class CFirstReadGate {
public:
    void Pass() {
        std::unique_lock lock(m_mutex);
        if (!m_first)
            return;
        m_first = false;
        m_holding = true;
        m_changed.wait(lock, [this] { return m_open; });
        m_holding = false;
    }
    bool Holding() const {
        const std::lock_guard lock(m_mutex);
        return m_holding;
    }
    void Open() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_first = true;
    bool m_holding = false;
    bool m_open = false;
};

// The loop's longest pause between two turns of a timer that fires every few milliseconds, from
// its start on.
class CLoopPauses : public QObject {
public:
    CLoopPauses() {
        m_clock.start();
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            ++m_turns;
        });
        m_timer.start();
    }
    qint64 Longest() const { return m_longest; }
    int Turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_turns = 0;
};

QTreeView* ListOf(NPlatform::CFileDialogWindow& dialog) {
    return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

int ColumnTitled(const QTreeView& tree, UINT titleId) {
    const QString title = QString::fromStdU16String(CStr(titleId).Value());
    const QAbstractItemModel* model = tree.model();
    for (int section = 0; section < model->columnCount(tree.rootIndex()); ++section) {
        if (model->headerData(section, Qt::Horizontal).toString() == title)
            return section;
    }
    return -1;
}

QModelIndex RowNamed(const QTreeView& tree, const QString& name) {
    const QAbstractItemModel* model = tree.model();
    for (int row = 0; row < model->rowCount(tree.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, tree.rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// Every sample and the broken file are listed, each sample showing its application.
bool ListedWhole(NPlatform::CFileDialogWindow& dialog) {
    const QTreeView* tree = ListOf(dialog);
    if (!tree || !tree->model() || NScreenFileDialog::ListedRows(dialog) != kSamples + 1)
        return false;
    const int application = ColumnTitled(*tree, kApplicationTitleId);
    for (int row = 0; application >= 0 && row < kSamples + 1; ++row) {
        const QModelIndex index = tree->model()->index(row, application, tree->rootIndex());
        if (index.siblingAtColumn(0).data().toString() != QStringLiteral("broken.SMP") &&
            index.data().toString().isEmpty())
            return false;
    }
    return application >= 0;
}

// The mouse over the row's name, as far as the list's tooltip asks for it.
void Hover(QTreeView& tree, const QModelIndex& index) {
    QWidget* viewport = tree.viewport();
    const QPoint at = tree.visualRect(index).center();
    const QPoint global = viewport->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QHelpEvent tip(QEvent::ToolTip, at, global);
    QApplication::sendEvent(viewport, &tip);
}

// The list painted whole, then its rows gone over one a turn of the loop, as the mouse goes over
// them: each row hovered, its tip asked for and the row painted again; then done runs.
class CRowWalk : public QObject {
public:
    CRowWalk(QTreeView& tree, std::function<void()> done) : m_tree(&tree), m_done(std::move(done)) {
        m_tree->viewport()->repaint();
        Next();
    }

private:
    void Next() {
        QTimer::singleShot(1, this, [this] { Step(); });
    }
    void Step() {
        if (!m_tree)
            return;
        const QAbstractItemModel* model = m_tree->model();
        if (m_row < model->rowCount(m_tree->rootIndex())) {
            const QModelIndex index = model->index(m_row++, 0, m_tree->rootIndex());
            Hover(*m_tree, index);
            // The row under the mouse is drawn again, as a hover draws it.
            const QRect row = m_tree->visualRect(index);
            m_tree->viewport()->repaint(0, row.top(), m_tree->viewport()->width(), row.height());
            Next();
            return;
        }
        m_done();
    }

    QPointer<QTreeView> m_tree;
    std::function<void()> m_done;
    int m_row = 0;
};

class FileDialogStalledShareTest : public CFileDialogTest {
protected:
    FileDialogStalledShareTest()
        : m_share(std::make_shared<CStalledShare>(Folder() + "/")),
          m_previousDialog(CFileSelector::SetSystemFileDialog(&m_shell)) {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
    }
    ~FileDialogStalledShareTest() override {
        m_share->Answer();
        m_gate->Open();
        NPlatform::InstallFileStatusHook(std::move(m_previousStatusHook));
        InstallCatalogueReadHook(std::move(m_previousReadHook));
        InstallCatalogueCloseHook(std::move(m_previousCloseHook));
        CFileSelector::SetSystemFileDialog(m_previousDialog);
        // The threads the share held end once it answers.
        const NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Looks at the folder's files wait while the share is stalled.
    void HoldFileStatus() {
        m_previousStatusHook = NPlatform::InstallFileStatusHook(
            [share = m_share](const std::string& path) { share->Look(path); });
    }
    // Readings of the folder's catalogue database wait while the share is stalled.
    void HoldDatabaseReads() {
        m_previousReadHook =
            InstallCatalogueReadHook([share = m_share](const std::string& path) { share->Look(path); });
    }

    // Samples S<100 + first> up to S<100 + end - 1>, of this program's application.
    void MakeSamples(int first, int end) {
        for (int i = first; i < end; ++i)
            ASSERT_NO_FATAL_FAILURE(MakeSubsetFile("S" + std::to_string(100 + i) + ".SMP", "TestApp", "1"));
    }
    // A sample cut short: a row that says why it cannot be opened.
    void MakeBrokenSample() {
        ASSERT_NO_FATAL_FAILURE(MakeSubsetFile("broken.SMP", "TestApp", "1"));
        fs::resize_file(PathOf("broken.SMP"), fs::file_size(PathOf("broken.SMP")) / 2);
    }

    // The first reading of the folder's database opened waits at the gate.
    void HoldFirstDatabaseRead() {
        m_previousReadHook = InstallCatalogueReadHook([gate = m_gate](const std::string&) { gate->Pass(); });
    }
    // Closes of the judges' connections to the folder's database wait while the share is stalled.
    void HoldDatabaseCloses() {
        m_previousCloseHook =
            InstallCatalogueCloseHook([share = m_share](const std::string& path) { share->Look(path); });
    }

    CFileSelector& OpenSelector() {
        record = *FindFileTypeRecord(kOpenRecord);
        record.showsApplicationColumn = 1;
        CFileSelector& open = Selector(record);
        open.AddFileTypeByMask(Text("*.SMP"));
        open.AddAllFilesFilter();
        return open;
    }

    std::shared_ptr<CStalledShare> m_share;
    std::shared_ptr<CFirstReadGate> m_gate = std::make_shared<CFirstReadGate>();

private:
    CShellFileDialog m_shell;
    ISystemFileDialog* m_previousDialog;
    NPlatform::FileStatusHook m_previousStatusHook;
    CatalogueReadHook m_previousReadHook;
    CatalogueReadHook m_previousCloseHook;
};

// What the program read of the folder before File > Open: nothing, the folder as the catalogue
// lists it (the dialog's judges take what the catalogue holds), or only what another program
// instance left in the folder's database (the judges read it themselves).
enum class EReadBefore { Nothing, ByTheCatalogue, IntoTheDatabaseOnly };

class FileDialogStalledShareRowsTest : public FileDialogStalledShareTest,
                                       public ::testing::WithParamInterface<EReadBefore> {
protected:
    void ReadBefore() {
        std::vector<CatalogRecord> records;
        if (GetParam() == EReadBefore::ByTheCatalogue) {
            ASSERT_EQ(catalogue.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
        } else if (GetParam() == EReadBefore::IntoTheDatabaseOnly) {
            CFileManager other(Text("TestApp"));
            other.AddKnownApplication(Text("TestApp"));
            other.SetIncludeList({CAppNameEntry(0, Text("TestApp"), 4)});
            ASSERT_EQ(other.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
            ASSERT_EQ(catalogue.FindCache(Spec("any.SMP")), nullptr);
        }
    }
};

// The list shown whole, the share stops answering every look at a file: the list is painted and
// the mouse goes over every row, each row's tip asked for; the loop never pauses for the share,
// and the rows show what was read of the files before (the application, why a file cannot be read).
TEST_P(FileDialogStalledShareRowsTest, RowsHoveredAndPaintedWhileTheShareHoldsEveryLookAtAFile) {
    ASSERT_NO_FATAL_FAILURE(MakeSamples(0, kSamples));
    ASSERT_NO_FATAL_FAILURE(MakeBrokenSample());
    ASSERT_NO_FATAL_FAILURE(ReadBefore());
    HoldFileStatus();
    CFileSelector& open = OpenSelector();

    NScreenFileDialog::CScreenFileDialogs screen;
    std::unique_ptr<CLoopPauses> pauses;
    qint64 longest = -1;
    bool stalledThroughout = false;
    QString application;
    QString brokenTip;
    std::unique_ptr<CRowWalk> walk;
    screen.WhenShown(
        [&](NPlatform::CFileDialogWindow& dialog) {
            QTreeView* tree = ListOf(dialog);
            m_share->Stall();
            pauses = std::make_unique<CLoopPauses>();
            walk = std::make_unique<CRowWalk>(*tree, [&, tree, shown = &dialog] {
                const QModelIndex sample = RowNamed(*tree, QStringLiteral("S100.SMP"));
                application =
                    sample.siblingAtColumn(ColumnTitled(*tree, kApplicationTitleId)).data().toString();
                brokenTip = RowNamed(*tree, QStringLiteral("broken.SMP")).data(Qt::ToolTipRole).toString();
                longest = pauses->Longest();
                stalledThroughout = m_share->Silent();
                pauses.reset();
                shown->reject();
            });
        },
        ListedWhole);
    EXPECT_FALSE(open.Run());
    m_share->Answer();

    EXPECT_TRUE(stalledThroughout) << "the share answered before the rows were all hovered";
    EXPECT_GE(longest, 0) << "the rows were not hovered";
    EXPECT_LT(longest, kLongestPauseMs) << "the loop's longest pause, in milliseconds";
    EXPECT_EQ(application.toStdString(), "TestApp");
    EXPECT_FALSE(brokenTip.isEmpty());
    // What the catalogue itself says of the file when it reads it.
    catalogue.RefreshFileData(Spec("broken.SMP"), EStore::Later);
    EXPECT_EQ(brokenTip.toStdU16String(), catalogue.GetFileProblem(Spec("broken.SMP")).Value());
}

// Files made since the program read the folder (new samples, a damaged one, another program's
// file under a sample's name) are read by the listing's threads: the share answers those and holds
// every look of the dialog's thread at a file, and the list fills, its rows hovered and painted,
// without a pause of the loop. What the rows show is what the catalogue says of each file when it
// reads it; the catalogue then holds the new samples without reading them again.
TEST_P(FileDialogStalledShareRowsTest, FilesNewSinceTheProgramReadTheFolderAreReadByTheListingsThreads) {
    constexpr int kKnown = 6;
    ASSERT_NO_FATAL_FAILURE(MakeSamples(0, kKnown));
    ASSERT_NO_FATAL_FAILURE(ReadBefore());
    CFolderAttrCache* cache = catalogue.FindCache(Spec("any.SMP"));
    const std::uint64_t readBefore = cache ? cache->GetFilesReadCount() : 0;
    ASSERT_NO_FATAL_FAILURE(MakeSamples(kKnown, kSamples));
    ASSERT_NO_FATAL_FAILURE(MakeBrokenSample());
    {
        std::ofstream other(PathOf("notes.SMP"));
        other << "another program's notes\n";
    }
    HoldFileStatus();
    m_share->HoldOnly(std::this_thread::get_id());
    m_share->Stall();
    CFileSelector& open = OpenSelector();

    NScreenFileDialog::CScreenFileDialogs screen;
    auto pauses = std::make_unique<CLoopPauses>();
    qint64 longest = -1;
    std::set<std::string> listed;
    QString application;
    QString brokenTip;
    std::unique_ptr<CRowWalk> walk;
    screen.WhenShown(
        [&](NPlatform::CFileDialogWindow& dialog) {
            QTreeView* tree = ListOf(dialog);
            walk = std::make_unique<CRowWalk>(*tree, [&, tree, shown = &dialog] {
                const QModelIndex sample = RowNamed(*tree, QStringLiteral("S123.SMP"));
                application =
                    sample.siblingAtColumn(ColumnTitled(*tree, kApplicationTitleId)).data().toString();
                brokenTip = RowNamed(*tree, QStringLiteral("broken.SMP")).data(Qt::ToolTipRole).toString();
                listed = NScreenFileDialog::Listed(*shown);
                longest = pauses->Longest();
                shown->reject();
            });
        },
        ListedWhole);
    EXPECT_FALSE(open.Run());
    const bool stalledThroughout = m_share->Silent();
    m_share->Answer();

    EXPECT_TRUE(stalledThroughout)
        << "the share answered the dialog's thread before the rows were all hovered";
    EXPECT_GE(longest, 0) << "the list was not filled and hovered";
    EXPECT_LT(longest, kLongestPauseMs) << "the loop's longest pause, in milliseconds";
    EXPECT_EQ(listed.count("notes.SMP"), 0U) << "another program's file is listed as a sample";
    EXPECT_EQ(application.toStdString(), "TestApp");

    // What the listing read reaches the catalogue once the dialog is over; where the catalogue
    // does not hold the folder, once it takes it up.
    const NHangLimit::CDeadline deadline;
    while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (GetParam() == EReadBefore::ByTheCatalogue) {
        ASSERT_EQ(catalogue.FindCache(Spec("any.SMP")), cache);
        EXPECT_EQ(cache->GetFilesReadCount(), readBefore) << "the catalogue read the files again";
        EXPECT_EQ(std::string(catalogue.GetFileAttribute(Spec("S123.SMP"), 0).GetNarrow()), "TestApp");
    } else {
        EXPECT_EQ(catalogue.FindCache(Spec("any.SMP")), nullptr) << "the dialog took the folder up";
        // The catalogue takes the folder up: it holds the new samples as the dialog read them.
        EXPECT_EQ(std::string(catalogue.GetFileAttribute(Spec("S123.SMP"), 0).GetNarrow()), "TestApp");
        ASSERT_NE(catalogue.FindCache(Spec("any.SMP")), nullptr);
        EXPECT_EQ(catalogue.FindCache(Spec("any.SMP"))->GetFilesReadCount(), 0U);
    }
    // What the catalogue itself says of the damaged file when it reads it.
    catalogue.RefreshFileData(Spec("broken.SMP"), EStore::Later);
    EXPECT_FALSE(brokenTip.isEmpty());
    EXPECT_EQ(brokenTip.toStdU16String(), catalogue.GetFileProblem(Spec("broken.SMP")).Value());
}

INSTANTIATE_TEST_SUITE_P(ReadBefore, FileDialogStalledShareRowsTest,
                         ::testing::Values(EReadBefore::Nothing, EReadBefore::ByTheCatalogue,
                                           EReadBefore::IntoTheDatabaseOnly),
                         [](const ::testing::TestParamInfo<EReadBefore>& info) {
                             switch (info.param) {
                             case EReadBefore::Nothing:
                                 return std::string("Nothing");
                             case EReadBefore::ByTheCatalogue:
                                 return std::string("ByTheCatalogue");
                             case EReadBefore::IntoTheDatabaseOnly:
                                 return std::string("IntoTheDatabaseOnly");
                             }
                             return std::string();
                         });

// The list shown whole, samples are made and one is written again while the share holds every
// look of the dialog's thread at a file (and answers the thread that compares the folder): the new
// rows come with their application, the one written keeps its row, and the loop never pauses for
// the share.
TEST_F(FileDialogStalledShareTest, FilesMadeOrWrittenWhileTheListIsShownAreJudgedByTheComparingThread) {
    constexpr int kFirst = 6;
    ASSERT_NO_FATAL_FAILURE(MakeSamples(0, kFirst));
    HoldFileStatus();
    m_share->HoldOnly(std::this_thread::get_id());
    CFileSelector& open = OpenSelector();

    NScreenFileDialog::CScreenFileDialogs screen;
    std::unique_ptr<CLoopPauses> pauses;
    qint64 longest = -1;
    bool stalledThroughout = false;
    QString madeApplication;
    QString writtenApplication;
    QTimer watch;
    screen.WhenShown(
        [&](NPlatform::CFileDialogWindow& dialog) {
            // Made here, before the share stops answering: the dialog hears of them later.
            for (int i = 0; i < 3; ++i)
                MakeSubsetFile("N" + std::to_string(200 + i) + ".SMP", "TestApp", "1");
            MakeSubsetFile("S100.SMP", "TestApp", "2");
            m_share->Stall();
            pauses = std::make_unique<CLoopPauses>();
            QTreeView* tree = ListOf(dialog);
            const int application = ColumnTitled(*tree, kApplicationTitleId);
            QObject::connect(&watch, &QTimer::timeout, &dialog, [&, tree, application, shown = &dialog] {
                const QModelIndex made = RowNamed(*tree, QStringLiteral("N202.SMP"));
                const QModelIndex written = RowNamed(*tree, QStringLiteral("S100.SMP"));
                madeApplication = made.siblingAtColumn(application).data().toString();
                writtenApplication = written.siblingAtColumn(application).data().toString();
                if (NScreenFileDialog::ListedRows(*shown) < kFirst + 3 || madeApplication.isEmpty() ||
                    writtenApplication.isEmpty())
                    return;
                watch.stop();
                longest = pauses->Longest();
                stalledThroughout = m_share->Silent();
                pauses.reset();
                shown->reject();
            });
            watch.start(5);
        },
        NScreenFileDialog::Listing(kFirst));
    EXPECT_FALSE(open.Run());
    m_share->Answer();

    EXPECT_TRUE(stalledThroughout) << "the share answered before the new rows came";
    EXPECT_GE(longest, 0) << "the new rows did not come";
    EXPECT_LT(longest, kLongestPauseMs) << "the loop's longest pause, in milliseconds";
    EXPECT_EQ(madeApplication.toStdString(), "TestApp");
    EXPECT_EQ(writtenApplication.toStdString(), "TestApp");
}

// The dialog's end lets go of its listing on the dialog's thread: while the share holds the close
// of the connection a judge opened to the folder's database (to look a document up while the whole
// database was still being read), the end does not wait for it.
TEST_F(FileDialogStalledShareTest, TheListingsEndDoesNotWaitForTheCloseOfItsJudgesDatabaseConnections) {
    ASSERT_NO_FATAL_FAILURE(MakeSamples(0, 6));
    {
        CFileManager earlierRun(Text("TestApp"));
        earlierRun.AddKnownApplication(Text("TestApp"));
        earlierRun.SetIncludeList({CAppNameEntry(0, Text("TestApp"), 4)});
        std::vector<CatalogRecord> records;
        ASSERT_EQ(earlierRun.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
    }
    HoldFirstDatabaseRead();
    const CMMFileFilter filter(OpenSelector(), 0);
    auto listing = std::make_unique<CQuietFileListing>();
    NPlatform::FolderFileJudge judge = listing->FolderJudge(filter, Text(Folder()));
    ASSERT_TRUE(judge);
    const NHangLimit::CDeadline reading;
    while (!m_gate->Holding() && !reading.Passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(m_gate->Holding()) << "the whole database was not read in a thread";
    // The whole database is still being read: the judge looks the document up on its own.
    NPlatform::EFileJudgment judged = NPlatform::EFileJudgment::Unknown;
    std::thread([&] { judged = judge(u"S100.SMP"); }).join();
    EXPECT_EQ(judged, NPlatform::EFileJudgment::Listed);
    m_gate->Open();
    const NHangLimit::CDeadline read;
    while (NPlatform::RunningFolderThreads() > 0 && !read.Passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    HoldDatabaseCloses();
    m_share->Stall();
    QElapsedTimer clock;
    clock.start();
    judge = {};
    listing.reset();
    const qint64 ended = clock.elapsed();
    const NHangLimit::CDeadline closing;
    while (m_share->Held() == 0 && !closing.Passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int held = m_share->Held();
    const bool silent = m_share->Silent();
    m_share->Answer();

    EXPECT_EQ(held, 1) << "the judge's connection was not closed, or closed twice";
    EXPECT_TRUE(silent) << "the share answered before the close was held";
    EXPECT_LT(ended, kLongestPauseMs) << "the listing's end, in milliseconds";
}

// The folder's catalogue database does not answer when File > Open enters the folder (its reading
// is held, the list shows the folder's folder): Escape closes the dialog and the loop goes on
// while the reading is still held.
TEST_F(FileDialogStalledShareTest, EscapeWhileTheShareHoldsTheReadingOfTheFoldersDatabase) {
    fs::create_directories(PathOf("older"));
    HoldDatabaseReads();
    m_share->Stall();
    CFileSelector& open = OpenSelector();

    NScreenFileDialog::CScreenFileDialogs screen;
    screen.WhenShown([](NPlatform::CFileDialogWindow&) { NPlatform::SimulateKey(VK_ESCAPE); },
                     [this](NPlatform::CFileDialogWindow& dialog) {
                         // The listing is over; only the reading of the database is held.
                         return NScreenFileDialog::ListedRows(dialog) == 1 && m_share->Held() > 0 &&
                                NPlatform::RunningFolderThreads() <= 1;
                     });
    EXPECT_FALSE(open.Run());
    const bool silentAtTheClose = m_share->Silent();
    // A timer keeps firing after the dialog's close, the reading still held.
    CLoopPauses pauses;
    const NHangLimit::CDeadline deadline;
    while (pauses.Turns() < 3 && !deadline.Passed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const bool silentAfterTurns = m_share->Silent();
    m_share->Answer();

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";
    EXPECT_TRUE(silentAtTheClose) << "the dialog closed only once the share answered";
    EXPECT_GE(pauses.Turns(), 3);
    EXPECT_TRUE(silentAfterTurns) << "the loop turned only once the share answered";
}

} // namespace
