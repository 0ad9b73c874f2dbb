// What the file dialogs on the screen cost the catalogue of the folder they show: a dialog closed
// with Escape walks nothing and asks nothing; the question about a folder of many new documents
// comes once while the program runs and its No holds; a dialog that saved over one file has only
// that file read again. The dialogs are driven by keys, as the user drives them.
#include "FileDialogTestSupport.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "support/HangLimit.h"
#include "support/ScreenFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

using namespace NFileDialogTest;

namespace {

namespace fs = std::filesystem;

constexpr int kOpenRecord = 3;
constexpr int kSaveDataRecord = 15;
constexpr UINT kIdsContinueReading = 1395;
// More new documents than the lists of a few dialogs and a walk that asks would read.
constexpr int kManyDocuments = 1000;

class FileDialogCatalogueTest : public CFileDialogTest {
protected:
    FileDialogCatalogueTest() : m_previousDialog(CFileSelector::SetSystemFileDialog(&m_shell)) {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
    }
    ~FileDialogCatalogueTest() override { CFileSelector::SetSystemFileDialog(m_previousDialog); }

    // Many samples the catalogue has not read: one sample under many names.
    void MakeManyNewSamples(int count = kManyDocuments) {
        ASSERT_NO_FATAL_FAILURE(MakeSubsetFile("model.SMP", "TestApp", "1"));
        for (int i = 0; i < count; ++i)
            fs::create_hard_link(PathOf("model.SMP"), PathOf("S" + std::to_string(1000 + i) + ".SMP"));
    }

    // The file rewritten with another status, its time moved on so that the catalogue sees it changed.
    void ChangeBehindTheCatalogue(const std::string& name, const std::string& status) {
        ASSERT_NO_FATAL_FAILURE(MakeSubsetFile("scratch.tmp", "TestApp", status));
        fs::rename(PathOf("scratch.tmp"), PathOf(name));
        fs::last_write_time(PathOf(name), fs::last_write_time(PathOf(name)) + std::chrono::seconds(10));
    }

    // The whole folder listed, as an earlier listing left the catalogue.
    void ListTheFolder() {
        std::vector<CatalogRecord> records;
        ASSERT_EQ(catalogue.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
    }

    CFolderAttrCache& Cache() { return *catalogue.GetCache(Spec("any.SMP")); }

    int Questions() const {
        int asked = 0;
        for (const auto& [kind, text] : messages.shown)
            asked += kind == UMK_YES_NO && text == CStr(kIdsContinueReading) ? 1 : 0;
        return asked;
    }

    // The Open dialog as File > Open asks it, on the screen; once its list shows rows (every row
    // is read by then), Escape. Answers whether the list showed them.
    bool OpenAndEscape(int rows = 1) {
        record = *FindFileTypeRecord(kOpenRecord);
        record.showsApplicationColumn = 1;
        CFileSelector& selector = Selector(record);
        selector.AddFileTypeByMask(Text("*.SMP"));
        selector.AddAllFilesFilter();
        NScreenFileDialog::CScreenFileDialogs screen;
        bool listed = false;
        screen.WhenShown(
            [&listed](NPlatform::CFileDialogWindow&) {
                listed = true;
                NPlatform::SimulateKey(VK_ESCAPE);
            },
            NScreenFileDialog::Listing(rows));
        EXPECT_FALSE(selector.Run());
        return listed;
    }

    // The Save dialog of a data file, on the screen: once its list shows rows (every row is read by
    // then, so that what changes later is not in what it read), the name typed, Return, and the
    // toolkit's question whether to replace the file answered Yes, after beforeYes ran.
    bool SaveAs(const std::string& name, int rows, const std::function<void()>& beforeYes) {
        record = *FindFileTypeRecord(kSaveDataRecord);
        CFileSelector& selector = Selector(record);
        NScreenFileDialog::CScreenFileDialogs screen;
        // The steps end with this call: none is left to run after it.
        QObject steps;
        const NHangLimit::CDeadline deadline;
        bool typed = false;
        std::function<void()> step = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                beforeYes();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            } else if (auto* dialog = dynamic_cast<NPlatform::CFileDialogWindow*>(modal);
                       dialog && !typed && NScreenFileDialog::ListedRows(*dialog) >= rows) {
                typed = true;
                NScreenFileDialog::NameBox(*dialog)->setFocus();
                NScreenFileDialog::NameBox(*dialog)->selectAll();
                NPlatform::SimulateTyping(NPlatform::Utf8ToUtf16(name));
                // Return runs the toolkit's question in a loop of its own, which the next step answers.
                QTimer::singleShot(1, &steps, step);
                NPlatform::SimulateKey(VK_RETURN);
                return;
            } else if (dialog && deadline.Passed()) {
                dialog->reject();
            }
            if (modal || !typed)
                QTimer::singleShot(1, &steps, step);
        };
        QTimer::singleShot(1, &steps, step);
        return selector.Run();
    }

private:
    CShellFileDialog m_shell;
    ISystemFileDialog* m_previousDialog;
};

// Escape in File > Open, twice, on a folder of many documents the catalogue has not read: the
// lists read what they show without a word, and nothing asks after Escape.
TEST_F(FileDialogCatalogueTest, EscapeTwiceInFileOpenOnAFolderOfManyNewDocumentsAsksAtMostOnce) {
    ASSERT_NO_FATAL_FAILURE(MakeManyNewSamples());
    messages.answer = 1;
    EXPECT_TRUE(OpenAndEscape());
    EXPECT_TRUE(OpenAndEscape());
    EXPECT_LE(Questions(), 1);
}

// File > Open over a folder of samples the catalogue has not read, its list read whole and the
// dialog closed with Escape, again and again: the catalogue keeps one read of each sample, not one
// a dialog, and once the program's lists take the folder up they read none of them again.
TEST_F(FileDialogCatalogueTest, EscapeAgainAndAgainOnAnUnreadFolderKeepsOneReadOfEachSample) {
    constexpr int kLinks = 40;
    constexpr int kSamples = kLinks + 1;
    ASSERT_NO_FATAL_FAILURE(MakeManyNewSamples(kLinks));
    for (int run = 0; run < 4; ++run)
        ASSERT_TRUE(OpenAndEscape(kSamples)) << run;
    ASSERT_EQ(catalogue.FindCache(Spec("any.SMP")), nullptr) << "a dialog took the folder up";
    EXPECT_EQ(catalogue.CountListingReads(Spec("any.SMP")), static_cast<std::size_t>(kSamples));

    ASSERT_NO_FATAL_FAILURE(ListTheFolder());
    EXPECT_EQ(catalogue.CountListingReads(Spec("any.SMP")), 0U);
    EXPECT_EQ(Cache().GetFilesReadCount(), 0U) << "the lists read the samples again";
}

// Once the user answered No for the folder (a listing that may ask asked), no dialog asks again,
// and each still lists the folder.
TEST_F(FileDialogCatalogueTest, AfterNoForTheFolderNoDialogAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(MakeManyNewSamples());
    messages.answer = 1;
    std::vector<CatalogRecord> records;
    ASSERT_EQ(catalogue.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
    ASSERT_EQ(Questions(), 1);
    EXPECT_LT(records.size(), static_cast<std::size_t>(kManyDocuments)) << "No stops the reading";
    for (int run = 0; run < 3; ++run)
        EXPECT_TRUE(OpenAndEscape()) << run;
    ASSERT_EQ(catalogue.CollectFileData(Spec("any.SMP"), records, {}, {}), 0);
    EXPECT_EQ(Questions(), 1) << "the No holds for the folder";
}

// A known folder: the Open dialog closed with Escape walks the folder no more and reads nothing,
// though a file changed behind the catalogue's back (the next listing reads it).
TEST_F(FileDialogCatalogueTest, ACancelledOpenDialogWalksNothing) {
    for (const char* name : {"a.SMP", "b.SMP", "c.SMP"})
        ASSERT_NO_FATAL_FAILURE(MakeSubsetFile(name, "TestApp", "1"));
    ASSERT_NO_FATAL_FAILURE(ListTheFolder());
    const std::uint64_t walks = Cache().GetWalkCount();
    const std::uint64_t read = Cache().GetFilesReadCount();
    EXPECT_TRUE(OpenAndEscape());
    EXPECT_EQ(Cache().GetWalkCount(), walks);
    EXPECT_EQ(Cache().GetFilesReadCount(), read);
    EXPECT_TRUE(messages.Boxes().empty());
}

// Saved over one file of a known folder, while that file and another changed behind the
// catalogue's back after the dialog listed them: from the answer to the dialog's question on, the
// saved file is read again (on a thread, not the program's), the other is left to the next
// listing, and the folder is not walked.
TEST_F(FileDialogCatalogueTest, ADialogThatSavedOneFileReadsOnlyThatFileAgain) {
    for (const char* name : {"saved.SMP", "other.SMP", "same.SMP"})
        ASSERT_NO_FATAL_FAILURE(MakeSubsetFile(name, "TestApp", "1"));
    ASSERT_NO_FATAL_FAILURE(ListTheFolder());
    std::uint64_t walks = 0;
    std::uint64_t read = 0;
    const auto changeBoth = [&] {
        ChangeBehindTheCatalogue("saved.SMP", "2");
        ChangeBehindTheCatalogue("other.SMP", "2");
        walks = Cache().GetWalkCount();
        read = Cache().GetFilesReadCount();
    };

    ASSERT_TRUE(SaveAs("saved.SMP", 3, changeBoth));
    ASSERT_EQ(CFileSpec(selector->GetSelectedPath()), Spec("saved.SMP"));
    // Read on a thread of its own, which hands the catalogue what it read.
    const NHangLimit::CDeadline deadline;
    while (catalogue.GetFileAttribute(Spec("saved.SMP"), 3) != Text("2") && !deadline.Passed())
        NPlatform::ProcessUiEvents();

    EXPECT_EQ(Cache().GetWalkCount(), walks);
    EXPECT_EQ(Cache().GetFilesReadCount(), read) << "the program's thread read a file itself";
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("saved.SMP"), 3), Text("2"));
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("other.SMP"), 3), Text("1"));
}

} // namespace
