// File > Open of the running program on the screen (offscreen here), over a data folder of 1,000
// samples the program has never read (copies of one sample the program saved): while the dialog
// is open, every sample's row comes to show its application and status, read from the dialog's own
// list, and a name the user types meanwhile reaches the name box. No question comes about reading
// so many new documents, and what the dialog read is in the catalogue once it is closed.
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/T2Sample.h"
#include "support/HangLimit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using NCatalogueTest::Text;
using NEndToEnd::CRunningProgram;

constexpr int kDataFolder = 1;
constexpr int kSamples = 1000;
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

SListed Listed(NPlatform::CFileDialogWindow& dialog) {
    SListed listed;
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* model = tree ? tree->model() : nullptr;
    if (!model)
        return listed;
    const QModelIndex root = tree->rootIndex();
    const int application = ColumnTitled(*model, root, kApplicationTitleId);
    const int status = ColumnTitled(*model, root, kStatusTitleId);
    listed.rows = model->rowCount(root);
    for (int row = 0; row < listed.rows && application >= 0 && status >= 0; ++row) {
        const QModelIndex name = model->index(row, 0, root);
        const bool shows = !name.siblingAtColumn(application).data().toString().isEmpty() &&
                           !name.siblingAtColumn(status).data().toString().isEmpty();
        listed.filled += shows ? 1 : 0;
    }
    return listed;
}

class OpenDialogUnreadFolderTest : public CRunningProgram {
protected:
    static CFileSpec Sample(int i) { return FileIn(kDataFolder, "S" + std::to_string(1000 + i) + ".SMP"); }

    // One sample saved by the program in a folder of its own, then under kSamples names in the
    // data folder (hard links of it), which the program's catalogue has never seen.
    static void MakeUnreadSamples() {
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
        for (int i = 0; i < kSamples; ++i)
            std::filesystem::create_hard_link(model.GetLocalPath(), Sample(i).GetLocalPath());
    }

    int Questions() const {
        int asked = 0;
        for (const auto& [kind, text] : messages->shown)
            asked += text == CStr(kIdsContinueReading) ? 1 : 0;
        return asked;
    }
};

TEST_F(OpenDialogUnreadFolderTest, EveryRowOfAFolderOfUnreadSamplesFillsInWhileTheDialogAnswersKeys) {
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(MakeUnreadSamples());

    const NHangLimit::CDeadline deadline;
    SListed seen;
    int filledWhenTyped = -1;
    std::string typedShows;
    QObject steps;
    std::function<void()> look = [&] {
        auto* dialog = dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (!deadline.Passed())
                QTimer::singleShot(1, &steps, look);
            return;
        }
        seen = Listed(*dialog);
        // The user types a name as soon as rows show, while the others are still to fill in.
        if (filledWhenTyped < 0 && seen.rows > 0) {
            filledWhenTyped = seen.filled;
            QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            name->clear();
            NPlatform::SimulateTyping(u"S1");
            typedShows = name->text().toStdString();
        }
        if ((seen.rows == kSamples && seen.filled == kSamples) || deadline.Passed()) {
            dialog->reject();
            return;
        }
        QTimer::singleShot(1, &steps, look);
    };
    QTimer::singleShot(1, &steps, look);
    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
    Settle();

    EXPECT_EQ(seen.rows, kSamples);
    EXPECT_EQ(seen.filled, kSamples) << "rows whose application and status stayed empty";
    EXPECT_LT(filledWhenTyped, kSamples) << "typed only once every row had filled in";
    EXPECT_EQ(typedShows, "S1");
    EXPECT_EQ(Questions(), 0);
    // Read once while the dialog was open, and kept: the folder's database holds every sample.
    CatalogFileStates stored;
    CFileSpec folder;
    folder.SetFolder(Sample(0).GetFolder());
    ASSERT_TRUE(ReadCatalogFileStates(folder, stored));
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(kSamples));
    for (int i : {0, kSamples / 2, kSamples - 1})
        EXPECT_EQ(stored[Sample(i).GetFileName().Value()].appName, Text("T410")) << i;
}

} // namespace
