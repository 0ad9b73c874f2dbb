// The selector's own form (the samples of an SPC report, the multi-file selector) on a folder of a
// share that stops answering, on a real file system (a FUSE share whose file status and listing
// stop answering; every call of the process reaches it): the form shows at once, its thread is
// never held by the share, its list says that the folder does not answer, the folder field says
// it too, and Escape closes the form while the share is still silent. Once the share answers the
// list shows the folder's samples. A folder typed as a path in the name field is entered at once
// the same way.
#include "core/CatalogueTestSupport.h"

#include "core/storage/FAttrGroup.h"
#include "forms/fields/MMEditField.h"
#include "forms/files/FileListSelector.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/window/SimulatedInput.h"
#include "support/FolderLooksEnd.h"
#include "support/FuseShare.h"
#include "support/HangLimit.h"
#include "support/ScreenDialogs.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using NCatalogueTest::SpecOf;
using NCatalogueTest::Text;

// The record the SPC report's Select Samples asks with.
constexpr int kSampleListRecord = 11;
// How long the share keeps silent once stalled, unless the test lets it answer sooner: a form that
// waits for it is found out by a test that fails, not one that hangs.
constexpr std::chrono::seconds kShareSilence{30};
constexpr unsigned kSilentCalls = NFuseShare::kStatusCalls | NFuseShare::kListCalls;

// What the form did while the share was silent.
struct SSilentRun {
    bool shown = false;
    // The list said the folder does not answer while the share was silent.
    bool notedWhileSilent = false;
    // The error the folder field showed then.
    std::string folderError;
    // The form's picture then was saved.
    bool pictured = false;
    bool closedWhileSilent = false;
    bool mainThreadHeld = false;
    // The list's names once the share answered (when the run lets it answer).
    std::vector<std::string> listedAfterAnswer;
};

class FileSelectorSilentShareTest : public ::testing::Test {
protected:
    FileSelectorSilentShareTest() : m_share(MadeFolder(home.Path() + "/backing")) {
        catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
    }
    ~FileSelectorSilentShareTest() override {
        m_share.Answer();
        // The threads the share held end once it answers.
        EXPECT_EQ(NFolderLooksEnd::LooksLeftOnceEnded(), 0) << "a look at a folder never ended";
    }

    void SetUp() override {
        if (!m_share.Mounted())
            GTEST_SKIP() << "no FUSE share: " << m_share.WhyNot();
        fs::create_directories(local);
        MakeSample(home.Path() + "/backing/x.SMP");
        MakeSample(home.Path() + "/backing/y.SMP");
        MakeSample(local + "/here.SMP");
    }

    static std::string MadeFolder(const std::string& folder) {
        fs::create_directories(folder);
        return folder;
    }

    static void MakeSample(const std::string& path, const std::string& description = {},
                           const std::string& application = "T410", const std::string& status = "16") {
        CSubsetFile file(nullptr, SpecOf(path), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(1, "x");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(FATTR_APPNAME, Text(application));
        file.SetAttribute(FATTR_STATUS, Text(status));
        if (!description.empty()) {
            file.SetAttribute(FATTR_DESCRIPTION, Text(description));
            file.SetAttribute(FATTR_IDENTIFICATION, Text("id " + description));
        }
        ASSERT_TRUE(file.Commit());
    }

    // Every row of the list, each as the texts of its columns.
    static std::vector<std::vector<std::string>> Rows(CFileSelector& selector) {
        constexpr int kColumns = 6;
        std::vector<std::vector<std::string>> rows;
        CMMListCtrlField* list = selector.GetListField();
        for (int row = 0; list && list->GetControl() && row < list->GetItemCount(); ++row) {
            std::vector<std::string> texts;
            for (int column = 0; column < kColumns; ++column)
                texts.push_back(CStr(list->GetItemText(row, column)).GetNarrow());
            rows.push_back(std::move(texts));
        }
        return rows;
    }

    std::string OnShare() const { return m_share.MountPoint(); }

    // The selector as the SPC report's Select Samples makes it, on the folder.
    std::unique_ptr<CFileListSelector> SelectSamplesIn(const std::string& folder) {
        record = *FindFileTypeRecord(kSampleListRecord);
        record.title = Text("Select Samples");
        record.mask = Text("*.SMP");
        record.okLabel.Empty();
        record.hasDescriptionField = 0;
        return std::make_unique<CFileListSelector>(record, chosen, &folderMode, 0, Text(folder + "/*.SMP"));
    }

    static std::vector<std::string> Listed(CFileSelector& selector) {
        std::vector<std::string> names;
        CMMListCtrlField* list = selector.GetListField();
        for (int row = 0; list && list->GetControl() && row < list->GetItemCount(); ++row)
            names.push_back(CStr(list->GetItemText(row, 0)).GetNarrow());
        std::sort(names.begin(), names.end());
        return names;
    }

    // What the list says over the folder's files: its one row's description, that of no file.
    static std::string NoteOf(CFileSelector& selector) {
        CMMListCtrlField* list = selector.GetListField();
        if (!list || !list->GetControl() || list->GetItemCount() != 1 ||
            !CStr(list->GetItemText(0, 0)).IsEmpty())
            return {};
        return CStr(list->GetItemText(0, 1)).GetNarrow();
    }

    // Runs the form modal on the screen: once it shows, act (when given) acts on it; then, the
    // share silent, the form is looked at until its list says the folder does not answer. With
    // answer set the share then answers and the form is looked at until it lists the folder's
    // samples; Escape closes it.
    SSilentRun RunSilent(CFileListSelector& selector, const std::function<void(CFileListSelector&)>& act,
                         bool answer) {
        SSilentRun run;
        const NHangLimit::CDeadline deadline;
        bool acted = !act;
        bool escaped = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (escaped || !selector.GetSafeHwnd() || !selector.IsWindowVisible())
                return;
            run.shown = true;
            const auto escape = [&] {
                escaped = true;
                NPlatform::ActivateForTest(&selector);
                NPlatform::SimulateKey(VK_ESCAPE);
            };
            if (deadline.Passed())
                return escape();
            if (!acted) {
                acted = true;
                act(selector);
                return;
            }
            // A form that waited out the share's silence has nothing more to show.
            if (!run.notedWhileSilent && !m_share.Stalled())
                return escape();
            if (!run.notedWhileSilent) {
                if (NoteOf(selector) != "This folder does not answer.")
                    return;
                run.notedWhileSilent = m_share.Stalled();
                const CMMEditField* folder = selector.GetFolderField();
                if (folder && folder->GetErrorCode() != FIELD_ERROR_NONE)
                    run.folderError = folder->GetErrorText().GetNarrow();
                const char* shots = std::getenv("HGPORO_SCREENSHOTS");
                run.pictured = selector.SaveImage((shots ? std::string(shots) + "/" : ::testing::TempDir()) +
                                                  "file_list_selector_silent_folder.png");
                if (answer)
                    m_share.Answer();
                else
                    escape();
                return;
            }
            run.listedAfterAnswer = Listed(selector);
            if (run.listedAfterAnswer == std::vector<std::string>{"x.SMP", "y.SMP"})
                escape();
        });
        watch.start();
        EXPECT_FALSE(selector.Run());
        watch.stop();
        run.closedWhileSilent = escaped && m_share.Stalled();
        run.mainThreadHeld = m_share.HeldCallers().contains(m_mainThread);
        m_share.Answer();
        return run;
    }

    static void ExpectSilentRun(const SSilentRun& run) {
        EXPECT_TRUE(run.shown) << "the form never showed";
        EXPECT_FALSE(run.mainThreadHeld) << "the form's thread waited for the share";
        EXPECT_TRUE(run.notedWhileSilent) << "no word in the list while the share was silent";
        EXPECT_TRUE(run.pictured);
    }

    void Stall() { m_share.Stall(kSilentCalls, kShareSilence); }

    CTempHome home;
    NCatalogueTest::CMessageRecorder messages;
    const std::string local = home.Path() + "/local";

    const pid_t m_mainThread = gettid();
    NFuseShare::CFuseShare m_share;

protected:
    // Made after the share and gone before it: what the catalogue keeps of the share's folders is
    // let go while the share is still there.
    CFileManager catalogue{Text("T410")};
    CScreenDialogs screen;
    FileTypeRecord record;
    std::vector<CStr> chosen;
    bool folderMode = false;
};

// The folder the form opens on does not answer from the start.
TEST_F(FileSelectorSilentShareTest, TheFormOpensOnASilentFolderAndEscapeClosesIt) {
    Stall();
    std::unique_ptr<CFileListSelector> selector = SelectSamplesIn(OnShare());
    const SSilentRun run = RunSilent(*selector, {}, false);
    ExpectSilentRun(run);
    EXPECT_EQ(run.folderError, "This folder does not answer.");
    EXPECT_TRUE(run.closedWhileSilent) << "Escape did not close the form while the share was silent";
    EXPECT_TRUE(chosen.empty());
}

// The share answers while the form shows: the list shows its samples, and the folder field takes
// the folder.
TEST_F(FileSelectorSilentShareTest, OnceTheShareAnswersTheFormListsTheFolder) {
    Stall();
    std::unique_ptr<CFileListSelector> selector = SelectSamplesIn(OnShare());
    const SSilentRun run = RunSilent(*selector, {}, true);
    ExpectSilentRun(run);
    EXPECT_EQ(run.listedAfterAnswer, (std::vector<std::string>{"x.SMP", "y.SMP"}));
}

// The folder of the silent share typed in the folder field, from a folder of this machine: the form
// waits for nothing, the field says the folder does not answer, and once the share answers the
// form goes there and lists it.
TEST_F(FileSelectorSilentShareTest, AFolderTypedOnTheSilentShareIsTakenOnceItAnswers) {
    std::unique_ptr<CFileListSelector> selector = SelectSamplesIn(local);
    std::vector<std::string> listedFirst;
    std::string folderError;
    bool heldWhileSilent = false;
    const NHangLimit::CDeadline deadline;
    int step = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!selector->GetSafeHwnd() || !selector->IsWindowVisible() || step > 2)
            return;
        const CMMEditField* folder = selector->GetFolderField();
        if (step == 0) {
            listedFirst = Listed(*selector);
            Stall();
            CWnd* field = selector->GetDlgItem(IDC_FSEL_FOLDER);
            NPlatform::ActivateForTest(selector.get());
            field->SetFocus();
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateKey('A', false, true);
            NPlatform::SimulateTyping(Text(OnShare()).Value());
            NPlatform::SimulateKey(VK_TAB);
            step = 1;
            return;
        }
        if (step == 1) {
            // A form that waited out the share's silence has nothing more to show.
            if (folder->GetErrorCode() == FIELD_ERROR_NONE && m_share.Stalled() && !deadline.Passed())
                return;
            folderError = folder->GetErrorText().GetNarrow();
            heldWhileSilent = m_share.HeldCallers().contains(m_mainThread);
            m_share.Answer();
            step = 2;
            return;
        }
        if (Listed(*selector) != std::vector<std::string>{"x.SMP", "y.SMP"} && !deadline.Passed())
            return;
        step = 3;
        NPlatform::ActivateForTest(selector.get());
        NPlatform::SimulateKey(VK_ESCAPE);
    });
    watch.start();
    EXPECT_FALSE(selector->Run());
    watch.stop();
    EXPECT_EQ(listedFirst, std::vector<std::string>{"here.SMP"});
    EXPECT_EQ(folderError, "This folder does not answer.");
    EXPECT_FALSE(heldWhileSilent) << "the form's thread waited for the share";
    EXPECT_EQ(CFileSpec(selector->GetFolder()).GetLocalFolder(), OnShare() + "/");
    EXPECT_EQ(step, 3);
}

// The folder answers its first look, then its files go silent (or answer slowly) while it is listed:
// the form's thread never waits for them, the list says it is reading the folder, OK chooses
// nothing meanwhile, and once the files answer the list shows the very rows a folder of this
// machine with the same files shows, in the same order.
TEST_F(FileSelectorSilentShareTest, AFolderWhoseFilesAreSlowToReadIsListedOffTheFormsThread) {
    struct SCase {
        const char* name;
        bool silent; // else slowed
        // Select Samples, whose OK takes the samples chosen so far, not the folder's; else the
        // selector that chooses from the folder's list.
        bool sampleList;
    };
    const SCase cases[] = {
        {"silent, Select Samples", true, true},
        {"silent, file selector", true, false},
        {"slow, file selector", false, false},
    };
    const std::string backing = home.Path() + "/backing";
    MakeSample(backing + "/a.SMP", "first sample");
    MakeSample(backing + "/B.SMP", "second sample", "T410", "2");
    MakeSample(backing + "/c.SMP", "other program's", "X9");
    std::ofstream(backing + "/notes.SMP") << "not a document";
    // The folder's database holds the samples as they were; one is written again since.
    std::vector<CatalogRecord> walked;
    ASSERT_EQ(catalogue.CollectFileData(SpecOf(backing + "/a.SMP"), walked, {}, {}),
              CFolderAttrCache::kListed);
    ASSERT_TRUE(fs::exists(backing + "/QVNDIR.DB3"));
    MakeSample(backing + "/B.SMP", "second sample again", "T410", "2");
    const std::string same = home.Path() + "/same";
    fs::create_directories(same);
    for (const char* name : {"x.SMP", "y.SMP", "a.SMP", "B.SMP", "c.SMP", "notes.SMP"}) {
        fs::copy_file(backing + "/" + name, same + "/" + name);
        fs::last_write_time(same + "/" + name, fs::last_write_time(backing + "/" + name));
    }

    // The rows a folder of this machine with the same files shows.
    std::vector<std::vector<std::string>> expected;
    {
        std::unique_ptr<CFileListSelector> selector = SelectSamplesIn(same);
        const NHangLimit::CDeadline deadline;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // On a busy machine the local folder's thread may take longer than the form's grace.
            if (!selector->GetSafeHwnd() || !selector->IsWindowVisible() || !expected.empty() ||
                (selector->IsReadingFolder() && !deadline.Passed()))
                return;
            expected = Rows(*selector);
            NPlatform::ActivateForTest(selector.get());
            NPlatform::SimulateKey(VK_ESCAPE);
        });
        watch.start();
        EXPECT_FALSE(selector->Run());
    }
    ASSERT_GE(expected.size(), 4U);
    for (const std::vector<std::string>& row : expected)
        ASSERT_NE(row[0], "notes.SMP") << "another program's file listed";

    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.silent)
            m_share.Stall(NFuseShare::kOpenCalls | NFuseShare::kReadCalls, kShareSilence);
        else
            m_share.Slow(std::chrono::milliseconds(300));
        std::unique_ptr<CFileSelector> selector;
        if (test.sampleList)
            selector = SelectSamplesIn(OnShare());
        else
            selector = std::make_unique<CFileSelector>(*FindFileTypeRecord(kSampleListRecord),
                                                       Text(OnShare() + "/*.SMP"), nullptr, 0, CStr());
        std::string note;
        bool refused = false;
        bool heldWhileReading = false;
        std::vector<std::vector<std::string>> listed;
        const NHangLimit::CDeadline deadline;
        int step = 0;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!selector->GetSafeHwnd() || !selector->IsWindowVisible() || step > 3)
                return;
            if (step == 0) {
                note = NoteOf(*selector);
                if (note != "Reading the folder\u2026" && !deadline.Passed())
                    return;
                // OK while the folder is being read chooses nothing and leaves the form open.
                if (!test.sampleList) {
                    NPlatform::ActivateForTest(selector.get());
                    NPlatform::SimulateKey(VK_RETURN);
                }
                step = 1;
                return;
            }
            if (step == 1) {
                refused = selector->IsWindowVisible() && selector->GetChosenPaths().empty();
                heldWhileReading = m_share.HeldCallers().contains(m_mainThread);
                m_share.Answer();
                m_share.Slow(std::chrono::milliseconds(0));
                step = 2;
                return;
            }
            listed = Rows(*selector);
            if (!NoteOf(*selector).empty() && !deadline.Passed())
                return;
            step = 4;
            NPlatform::ActivateForTest(selector.get());
            NPlatform::SimulateKey(VK_ESCAPE);
        });
        watch.start();
        EXPECT_FALSE(selector->Run());
        watch.stop();
        m_share.Answer();
        EXPECT_EQ(note, "Reading the folder\u2026");
        EXPECT_TRUE(refused) << "OK closed the form while its folder was being read";
        EXPECT_FALSE(heldWhileReading) << "the form's thread waited for the share";
        EXPECT_FALSE(m_share.HeldCallers().contains(m_mainThread))
            << "the form's thread waited for the share";
        EXPECT_EQ(listed, expected);
        EXPECT_TRUE(chosen.empty());
        EXPECT_TRUE(selector->GetChosenPaths().empty());
    }
}

} // namespace
