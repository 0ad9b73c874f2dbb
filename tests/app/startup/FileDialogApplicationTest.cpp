// The Open dialog of the running program, on the screen (offscreen here), over sample files the
// program wrote for its unit and a file of an older family: the Application column names the
// unit's model for the program's own files, while the files keep the family name they were
// written with (the name the dialog's filters and the other program versions read).
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/T2Sample.h"
#include "support/HangLimit.h"
#include "support/ScreenFileDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

using NCatalogueTest::Text;
using NEndToEnd::CRunningProgram;

constexpr int kDataFolder = 1;
constexpr UINT kApplicationTitleId = 1640;

const std::string kOwnSample = "own.SMP";
const std::string kOlderFamilySample = "older.SMP";

// The list's text in the Application column for every file it shows, by file name.
std::map<std::string, std::string> ApplicationColumn(const QTreeView& tree) {
    std::map<std::string, std::string> shown;
    const QAbstractItemModel* model = tree.model();
    const QString title = QString::fromStdU16String(CStr(kApplicationTitleId).Value());
    int column = -1;
    for (int section = 0; section < model->columnCount(tree.rootIndex()); ++section) {
        if (model->headerData(section, Qt::Horizontal).toString() == title)
            column = section;
    }
    if (column < 0)
        return shown;
    for (int row = 0; row < model->rowCount(tree.rootIndex()); ++row) {
        const QModelIndex name = model->index(row, 0, tree.rootIndex());
        shown[name.data().toString().toStdString()] =
            name.siblingAtColumn(column).data().toString().toStdString();
    }
    return shown;
}

class FileDialogApplicationTest : public CRunningProgram {
protected:
    static CFileSpec SampleSpec(const std::string& name) { return FileIn(kDataFolder, name); }

    // A sample saved as the program saves one.
    static void MakeOwnSample() {
        auto sample = CreateT2Sample(SampleSpec(kOwnSample), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetText(Text("Saved by the program"));
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    // A sample file that an older family's program wrote.
    static void MakeOlderFamilySample() {
        CSubsetFile file(nullptr, SampleSpec(kOlderFamilySample), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(625, "body");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(0, Text("T3XX"));
        file.SetAttribute(3, Text("1"));
        ASSERT_TRUE(file.Commit());
    }

    // File > Open on the screen: the Application column once the list shows both files, then the
    // dialog is cancelled.
    std::map<std::string, std::string> ShownByTheOpenDialog() {
        std::map<std::string, std::string> shown;
        const NHangLimit::CDeadline deadline;
        std::function<void()> look = [&] {
            auto* dialog = dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget());
            const auto* tree = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            shown = tree ? ApplicationColumn(*tree) : std::map<std::string, std::string>{};
            const bool listed = !shown[kOwnSample].empty() && !shown[kOlderFamilySample].empty();
            if (!listed && !deadline.Passed()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                NPlatform::RunLater(look);
                return;
            }
            if (dialog)
                dialog->reject();
        };
        NPlatform::RunLater(look);
        app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
        Settle();
        return shown;
    }
};

TEST_F(FileDialogApplicationTest, TheApplicationColumnNamesTheUnitsModelAndTheFileKeepsItsFamily) {
    for (const char* model : {"T410", "T415", "T420", "T430"}) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(Start(model));
        ASSERT_NO_FATAL_FAILURE(MakeOwnSample());
        ASSERT_NO_FATAL_FAILURE(MakeOlderFamilySample());

        std::map<std::string, std::string> shown = ShownByTheOpenDialog();
        EXPECT_EQ(shown[kOwnSample], model);
        EXPECT_EQ(shown[kOlderFamilySample], "T3XX") << "another family's files keep their name";
        EXPECT_EQ(GetFileCatalogue()->GetFileAttribute(SampleSpec(kOwnSample), 0), Text("T410"))
            << "the file keeps the family it was written for";
        // The next model's program starts on a data folder without them.
        for (const std::string& name : {kOwnSample, kOlderFamilySample})
            std::filesystem::remove(SampleSpec(name).GetDisplayPath().GetNarrow());
        Stop();
    }
}

// File > Open on the screen, a sample's name typed at once and Return: the name reaches the File
// name box (not the Open button), Return opens that sample.
TEST_F(FileDialogApplicationTest, ANameTypedAtOnceInFileOpenOpensThatSample) {
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(MakeOwnSample());
    NScreenFileDialog::CScreenFileDialogs screen;
    std::string typedInto;
    screen.WhenShown([&typedInto](NPlatform::CFileDialogWindow&) {
        NPlatform::SimulateTyping(NPlatform::Utf8ToUtf16(kOwnSample));
        if (QWidget* focus = QApplication::focusWidget())
            typedInto = focus->objectName().toStdString();
        NPlatform::SimulateKey(VK_RETURN);
    });
    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
    Settle();
    EXPECT_EQ(typedInto, "fileNameEdit");
    CContainer* window = frame->GetContainerOf(frame->GetActiveDocumentWindow(0, false));
    ASSERT_NE(window, nullptr) << "no sample opened";
    ASSERT_NE(window->GetDataObject(), nullptr);
    EXPECT_EQ(window->GetDataObject()->GetFileSpec(), SampleSpec(kOwnSample));
}

} // namespace
