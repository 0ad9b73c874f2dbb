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
#include "forms/lists/MMListCtrlField.h"
#include "platform/runtime/FolderProbe.h"
#include "platform/window/FolderNamesLook.h"
#include "platform/window/SimulatedInput.h"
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
#include <functional>
#include <memory>
#include <string>
#include <thread>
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
        const NHangLimit::CDeadline deadline;
        while ((NPlatform::RunningFolderProbes() > 0 || NPlatform::RunningFolderNamesLooks() > 0) &&
               !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(NPlatform::RunningFolderNamesLooks(), 0) << "a look at a folder never ended";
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

    static void MakeSample(const std::string& path) {
        CSubsetFile file(nullptr, SpecOf(path), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(1, "x");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(FATTR_APPNAME, Text("T410"));
        file.SetAttribute(FATTR_STATUS, Text("16"));
        ASSERT_TRUE(file.Commit());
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

} // namespace
