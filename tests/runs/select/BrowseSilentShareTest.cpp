// The analysis window's Browse in the running program with the data folder on a share (a FUSE
// share mounted on the program's data folder; every call of the process reaches it): a share that
// stops answering never holds the program's thread, the file dialog opens on the folder all the
// same and says there that it does not answer, and Escape closes it while the share is still
// silent; a share that answers every call late is waited for, and the name proposed is the first
// of the numbering that no file of the folder has.
#include "tests/runs/endtoend/AnalysisRunRig.h"

#include "app/SampleServices.h"
#include "core/catalogue/FileSubsystem.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "support/FolderLooksEnd.h"
#include "support/FuseShare.h"
#include "support/ScreenFileDialog.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace NEndToEnd;
namespace fs = std::filesystem;

// How long the share keeps silent once stalled, unless the test lets it answer sooner: a command
// that waits for it is found out by a test that fails, not one that hangs.
constexpr std::chrono::seconds kShareSilence{30};
constexpr unsigned kSilentCalls = NFuseShare::kStatusCalls | NFuseShare::kListCalls;

QString NoteOf(NPlatform::CFileDialogWindow& dialog) {
    const auto* note = dialog.findChild<QLabel*>(QStringLiteral("folderNoteLabel"));
    return note && note->isVisible() ? note->text() : QString();
}

class BrowseSilentShareTest : public CAnalysisRunRig {
protected:
    BrowseSilentShareTest()
        : m_share(MadeFolder(home.Path() + "/backing"), MadeFolder(home.Path() + "/data")) {}
    ~BrowseSilentShareTest() override {
        m_share.Answer();
        m_share.Slow(std::chrono::milliseconds(0));
        // The program lets go of the data folder before the share goes.
        Stop();
        EXPECT_EQ(NFolderLooksEnd::LooksLeftOnceEnded(), 0) << "a look at a folder never ended";
    }

    void SetUp() override {
        if (!m_share.Mounted())
            GTEST_SKIP() << "no FUSE share: " << m_share.WhyNot();
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
    }

    static std::string MadeFolder(const std::string& folder) {
        fs::create_directories(folder);
        return folder;
    }

    // The sample type and the data folder, as the program has them.
    WORD SampleType() const {
        bool found = false;
        return frame->FindDocumentTypeForPath(CFileSpec(CStr(u"*.SMP")).GetExtension(), &found, nullptr);
    }
    static CStr DataFolder() { return GetFileSubsystem()->FindSelectorInfo(kDataFolder).GetFolder(); }

    bool MainThreadHeld() const { return m_share.HeldCallers().contains(m_mainThread); }

    NFuseShare::CFuseShare m_share;

private:
    const pid_t m_mainThread = gettid();
};

TEST_F(BrowseSilentShareTest, BrowseOnASilentDataFolderShowsTheDialogAndEscapeClosesIt) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));

    NScreenFileDialog::CScreenFileDialogs screen;
    bool noted = false;
    QString note;
    screen.WhenShown(
        [&](NPlatform::CFileDialogWindow& dialog) {
            note = NoteOf(dialog);
            noted = m_share.Stalled();
            QTimer::singleShot(0, &dialog, [] { NPlatform::SimulateKey(VK_ESCAPE); });
        },
        // A dialog that came only once the share answered has nothing more to show.
        [&](NPlatform::CFileDialogWindow& dialog) {
            return NoteOf(dialog).contains(QStringLiteral("does not answer")) || !m_share.Stalled();
        });
    m_share.Stall(kSilentCalls, kShareSilence);
    Click(CAnalysisSamplesSubEditor::kBrowseButton);
    const bool closedWhileSilent = m_share.Stalled();

    EXPECT_FALSE(MainThreadHeld()) << "the program's thread waited for the share";
    EXPECT_TRUE(noted) << "no word over the list while the share was silent: \"" << note.toStdString()
                       << "\"";
    EXPECT_TRUE(closedWhileSilent) << "Escape did not close the dialog while the share was silent";
    EXPECT_TRUE(Samples()->GetSlotFile(0).IsNull());
}

// Every call of the share answered only after 300 ms: Browse waits for the folder's names however
// long they take and proposes the first name no file has; the sample chosen under it is made on
// the share, which still answers late.
TEST_F(BrowseSilentShareTest, BrowseOnASlowDataFolderProposesTheNextFreeName) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ISampleServices* samples = GetSampleServices();
    ASSERT_NE(samples, nullptr);
    // What the numbering proposes now, as it stands (a name nothing takes does not move it), is
    // taken by a file of the folder.
    const CStr first =
        samples->GetNextFreeSampleNameAmong(SampleType(), DataFolder(), [](const CStr&) { return false; });
    ASSERT_FALSE(first.IsEmpty());
    WriteBytes(home.Path() + "/backing/" + NPlatform::Utf16ToUtf8(first.Value()), "taken");

    m_share.Slow(std::chrono::milliseconds(300));
    files.Cancel();
    Click(CAnalysisSamplesSubEditor::kBrowseButton);
    ASSERT_FALSE(files.Runs().empty()) << "no dialog";
    const CFileSpec proposed(CStr(files.Runs().back().fileName));
    // The numbering has moved past the name taken, to the one proposed, and no further.
    const CStr next = samples->GetNextFreeSampleNameAmong(
        SampleType(), DataFolder(), [&first](const CStr& name) { return name == first; });
    EXPECT_NE(proposed.GetFileName(), first);
    EXPECT_EQ(proposed.GetFileName(), next);

    // Making the sample takes some hundreds of calls of the share (its file, the folder's
    // database): they are answered late, but not so late that the test takes minutes.
    m_share.Slow(std::chrono::milliseconds(20));
    files.Choose({Local(SampleSpec(next.GetNarrow()))});
    Click(CAnalysisSamplesSubEditor::kBrowseButton);
    EXPECT_TRUE(Samples()->GetSlotFile(0) == SampleSpec(next.GetNarrow()));
    EXPECT_TRUE(fs::is_regular_file(home.Path() + "/backing/" + next.GetNarrow()));
}

} // namespace
