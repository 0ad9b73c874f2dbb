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
#include "support/HeldPath.h"
#include "support/ScreenFileDialog.h"
#include "support/StalledShare.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

// Holds the first reading of a folder's database opened until the test lets it answer; the others
// pass.
std::shared_ptr<NStalledShare::CStalledShare> FirstReadGate() {
    auto gate = std::make_shared<NStalledShare::CStalledShare>(NStalledShare::kUntilAnswered);
    gate->HoldFirstOnly();
    gate->Stall();
    return gate;
}

// The loop's pauses timed while the share holds every look, from Begin, where it stalls, to End,
// which also tells whether the share kept silent all that time.
class CLoopWhileStalled {
public:
    explicit CLoopWhileStalled(NStalledShare::CStalledShare& share) : m_share(share) {}

    void Begin() {
        m_share.Stall();
        m_pauses = std::make_unique<NHeldPath::CLoopPauses>();
    }
    void End() {
        m_longest = m_pauses->LongestEnded();
        m_silentThroughout = m_share.Silent();
        m_pauses.reset();
    }
    // The share kept silent up to End, and the loop never paused for it. answered: what it means
    // that the share answered before End; notEnded: that End never came.
    void ExpectNoPause(const char* answered, const char* notEnded) const {
        EXPECT_TRUE(m_silentThroughout) << answered;
        EXPECT_GE(m_longest, 0) << notEnded;
        EXPECT_LT(m_longest, NHeldPath::kLongestPauseMs) << "the loop's longest pause, in milliseconds";
    }

private:
    NStalledShare::CStalledShare& m_share;
    std::unique_ptr<NHeldPath::CLoopPauses> m_pauses;
    qint64 m_longest = -1;
    bool m_silentThroughout = false;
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

// The dialog shown with its list whole: its rows walked over (CRowWalk), then what the sample's row
// and the broken file's row show noted, and the dialog closed. before runs as the list shows
// whole, after once every row was walked, with the dialog still open.
class CWalkedRows {
public:
    CWalkedRows(NScreenFileDialog::CScreenFileDialogs& screen, const QString& sample,
                std::function<void()> before, std::function<void(NPlatform::CFileDialogWindow&)> after) {
        screen.WhenShown(
            [this, sample, before = std::move(before),
             after = std::move(after)](NPlatform::CFileDialogWindow& dialog) {
                QTreeView* tree = ListOf(dialog);
                before();
                m_walk = std::make_unique<CRowWalk>(*tree, [this, tree, sample, after, shown = &dialog] {
                    const QModelIndex row = RowNamed(*tree, sample);
                    application =
                        row.siblingAtColumn(ColumnTitled(*tree, kApplicationTitleId)).data().toString();
                    brokenTip =
                        RowNamed(*tree, QStringLiteral("broken.SMP")).data(Qt::ToolTipRole).toString();
                    after(*shown);
                    shown->reject();
                });
            },
            ListedWhole);
    }

    // The sample's application and the broken file's tip, as the rows showed them.
    QString application;
    QString brokenTip;

private:
    std::unique_ptr<CRowWalk> m_walk;
};

class FileDialogStalledShareTest : public CFileDialogTest {
protected:
    FileDialogStalledShareTest()
        : m_share(std::make_shared<NStalledShare::CStalledShare>(kShareSilence)),
          m_previousDialog(CFileSelector::SetSystemFileDialog(&m_shell)) {
        // From Stall on, every look at a path below the folder waits until the share answers again.
        m_share->HoldBelow(Folder() + "/");
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
    }
    ~FileDialogStalledShareTest() override {
        m_share->Answer();
        m_gate->Answer();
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
        m_previousReadHook =
            InstallCatalogueReadHook([gate = m_gate](const std::string& path) { gate->Look(path); });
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

    std::shared_ptr<NStalledShare::CStalledShare> m_share;
    std::shared_ptr<NStalledShare::CStalledShare> m_gate = FirstReadGate();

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
    CLoopWhileStalled whileStalled(*m_share);
    CWalkedRows rows(
        screen, QStringLiteral("S100.SMP"), [&] { whileStalled.Begin(); },
        [&](NPlatform::CFileDialogWindow&) { whileStalled.End(); });
    EXPECT_FALSE(open.Run());
    m_share->Answer();

    whileStalled.ExpectNoPause("the share answered before the rows were all hovered",
                               "the rows were not hovered");
    EXPECT_EQ(rows.application.toStdString(), "TestApp");
    EXPECT_FALSE(rows.brokenTip.isEmpty());
    // What the catalogue itself says of the file when it reads it.
    catalogue.RefreshFileData(Spec("broken.SMP"), EStore::Later);
    EXPECT_EQ(rows.brokenTip.toStdU16String(), catalogue.GetFileProblem(Spec("broken.SMP")).Value());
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
    auto pauses = std::make_unique<NHeldPath::CLoopPauses>();
    qint64 longest = -1;
    std::set<std::string> listed;
    CWalkedRows rows(
        screen, QStringLiteral("S123.SMP"), [] {},
        [&](NPlatform::CFileDialogWindow& dialog) {
            listed = NScreenFileDialog::Listed(dialog);
            longest = pauses->LongestEnded();
        });
    EXPECT_FALSE(open.Run());
    const bool stalledThroughout = m_share->Silent();
    m_share->Answer();

    EXPECT_TRUE(stalledThroughout)
        << "the share answered the dialog's thread before the rows were all hovered";
    EXPECT_GE(longest, 0) << "the list was not filled and hovered";
    EXPECT_LT(longest, NHeldPath::kLongestPauseMs) << "the loop's longest pause, in milliseconds";
    EXPECT_EQ(listed.count("notes.SMP"), 0U) << "another program's file is listed as a sample";
    EXPECT_EQ(rows.application.toStdString(), "TestApp");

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
    EXPECT_FALSE(rows.brokenTip.isEmpty());
    EXPECT_EQ(rows.brokenTip.toStdU16String(), catalogue.GetFileProblem(Spec("broken.SMP")).Value());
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
    CLoopWhileStalled whileStalled(*m_share);
    QString madeApplication;
    QString writtenApplication;
    QTimer watch;
    screen.WhenShown(
        [&](NPlatform::CFileDialogWindow& dialog) {
            // Made here, before the share stops answering: the dialog hears of them later.
            for (int i = 0; i < 3; ++i)
                MakeSubsetFile("N" + std::to_string(200 + i) + ".SMP", "TestApp", "1");
            MakeSubsetFile("S100.SMP", "TestApp", "2");
            whileStalled.Begin();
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
                whileStalled.End();
                shown->reject();
            });
            watch.start(5);
        },
        NScreenFileDialog::Listing(kFirst));
    EXPECT_FALSE(open.Run());
    m_share->Answer();

    whileStalled.ExpectNoPause("the share answered before the new rows came", "the new rows did not come");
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
    while (m_gate->Held() == 0 && !reading.Passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(m_gate->Held(), 0) << "the whole database was not read in a thread";
    // The whole database is still being read: the judge looks the document up on its own.
    NPlatform::EFileJudgment judged = NPlatform::EFileJudgment::Unknown;
    std::thread([&] { judged = judge(u"S100.SMP"); }).join();
    EXPECT_EQ(judged, NPlatform::EFileJudgment::Listed);
    m_gate->Answer();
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
    EXPECT_LT(ended, NHeldPath::kLongestPauseMs) << "the listing's end, in milliseconds";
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
    NHeldPath::CLoopPauses pauses;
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
