// A run's data that the disk would not take stay in the program until they are saved: the run
// tells it while it goes, the review names each unsaved sample and why, its Save Again button saves
// them once the disk takes writes again, and leaving the window asks first and offers to save
// them under another name. A sample file replaced on the disk during the run is not written
// through the program's handle of the file that went: the run says so and keeps the data.
#include "AnalysisRunRig.h"

#include "runs/RunStrings.h"
#include "runs/views/AnalysisStateView.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace NEndToEnd;

constexpr const char* kName = "HPT.SMP";
constexpr int kSaveAgainButton = 0;
// The buttons of the question about unsaved data: Yes, No, Cancel.
constexpr int kNo = 1;
constexpr int kCancel = 2;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The measured points of a sample, raw as the run stored them.
std::vector<std::array<double, 3>> RawPoints(const CT2Sample& sample) {
    std::vector<std::array<double, 3>> points;
    const CIntrusionData& data = const_cast<CT2Sample&>(sample).GetT2CollectedData()->GetIntrusionData();
    for (WORD i = 0; i < data.GetPointCount(); ++i) {
        std::array<double, 3> point{};
        const SIntrusionPoint* raw = data.GetPoint(i);
        point = {raw->pressure, raw->reading, raw->minutes};
        points.push_back(point);
    }
    return points;
}

class RunUnsavedDataTest : public CAnalysisRunRig {
protected:
    void TearDown() override {
        Stop();
        if (m_mounted)
            ::umount2(m_dataFolder.c_str(), MNT_DETACH);
        CAnalysisRunRig::TearDown();
    }

    // The program's data folder on a file system of 256 KiB of its own.
    void MountSmallDataFolder() {
        m_dataFolder = home.Path() + "/data";
        std::filesystem::create_directories(m_dataFolder);
        if (::mount("tmpfs", m_dataFolder.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "a small tmpfs cannot be mounted on the data folder (" << std::strerror(errno)
                         << "); this test needs one to fill the disk under a run";
        m_mounted = true;
    }
    // The disk full: a file takes every block left.
    void FillDisk() {
        std::ofstream fill(m_dataFolder + "/fill", std::ios::binary);
        const std::string block(4096, '\0');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
        }
    }
    void FreeDisk() { std::filesystem::remove(m_dataFolder + "/fill"); }

    // A sample with low-pressure data, chosen for port 1 of the high-pressure window.
    void ChooseSampleWithLowPressureData() {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kName));
        {
            auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        ASSERT_EQ(SampleSpec(kName).GetLocalPath().rfind(home.Path() + "/data/", 0), 0u);
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
        ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
    }
    // Start; once the sample holds a few of the run's points, whatever is to happen to its file.
    void StartAndThen(const std::function<void()>& onFile) {
        ClickWizardButton(kStartButton);
        ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
        const auto somePoints = [this] {
            const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(0);
            return sample && sample->GetT2CollectedData()->GetIntrusionData().GetPointCount() >= 2;
        };
        ASSERT_TRUE(RunUntil(somePoints, kRunLimitMs)) << "the run took no points";
        onFile();
    }
    void RunToTheReview() {
        const int kind = m_kind;
        ASSERT_TRUE(
            RunUntil([kind] { return Wizard(kind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                     kRunLimitMs))
            << "the run did not end";
    }
    // A high-pressure run whose disk fills once the sample holds a few points, run to its review.
    void RunOnAFullDiskToTheReview() {
        ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
        ASSERT_TRUE(Start("T430"));
        ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
        ASSERT_NO_FATAL_FAILURE(StartAndThen([this] { FillDisk(); }));
        ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    }
    // From now on the question about unsaved data is answered with the button given.
    void AnswerTheQuestionWith(int button) {
        class CAnswering : public NCatalogueTest::CMessageRecorder {
        public:
            explicit CAnswering(int button) : m_button(button) {}

        private:
            int Answer(int kind) override { return kind == UMK_YES_NO_CANCEL ? m_button : 0; }
            int m_button;
        };
        messages.reset();
        messages = std::make_unique<CAnswering>(button);
    }
    // The review's line of unsaved samples; empty when it shows none.
    std::string UnsavedNotice() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        auto* view = page ? dynamic_cast<CAnalysisStateView*>(page->GetStateView()) : nullptr;
        CWnd* notice = view ? view->GetDlgItem(CAnalysisStateView::kUnsavedNoticeId) : nullptr;
        return notice && notice->IsWindowVisible() ? NPlatform::Utf16ToUtf8(notice->GetWindowText()) : "";
    }
    static std::string Line(const CStr& reason) {
        return NPlatform::Utf16ToUtf8(
            CStr(FormatFromResource(NRunStrings::kUnsavedSampleLine) % CStr(u"HPT.SMP") % CStr(u"1") % reason)
                .Value());
    }
    int ShownWith(const CStr& text) const {
        int count = 0;
        for (const auto& entry : messages->shown)
            count += entry.second == text ? 1 : 0;
        return count;
    }
    static std::vector<std::array<double, 3>> PointsInFile(const CFileSpec& spec, WORD* status = nullptr) {
        const auto file = CreateT2Sample(spec, HUB_READ);
        if (!file || !file->IsBound())
            return {};
        if (status)
            *status = file->GetStoredStatus();
        return RawPoints(*file);
    }

    std::string m_dataFolder;
    bool m_mounted = false;
};

// The disk fills during a high-pressure run: the run tells it once and goes on; at its end the
// review names the sample and why, and its Save Again, clicked once the disk takes writes again,
// puts every point the run stored into the file, which no longer says it is being analysed.
TEST_F(RunUnsavedDataTest, DataTheFullDiskRefusedAreSavedByTheReviewsSaveAgain) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());

    const CFileSpec spec = SampleSpec(kName);
    const CStr noSpace = FileErrorText(ENOSPC);
    EXPECT_EQ(ShownWith(CStr(FormatFromResource(NRunStrings::kEventSaveFailed) % CStr(u"HPT.SMP") %
                             CStr(u"1") % noSpace)),
              1)
        << "the run told it once";
    const std::shared_ptr<CT2Sample> held = Samples()->GetT2Sample(0);
    ASSERT_TRUE(held) << "the review holds the unsaved sample";
    const std::vector<std::array<double, 3>> stored = RawPoints(*held);
    ASSERT_GT(stored.size(), 2u);
    EXPECT_NE(UnsavedNotice().find(Line(noSpace)), std::string::npos) << UnsavedNotice();
    EXPECT_LT(PointsInFile(spec).size(), stored.size()) << "the full disk took not all of them";

    FreeDisk();
    messages->shown.clear();
    ClickWizardButton(kSaveAgainButton);

    WORD status = 0;
    EXPECT_EQ(PointsInFile(spec, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(UnsavedNotice(), "") << "nothing is unsaved any more";
    EXPECT_EQ(Wizard(m_kind).GetButtonView()->GetActiveButton(kSaveAgainButton), nullptr);
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "no box for a save that worked";

    // Leaving asks nothing now.
    ClickWizardButton(1);
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 0);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
}

// Save Again on a disk still full keeps the data and says they are still not saved.
TEST_F(RunUnsavedDataTest, SaveAgainOnAStillFullDiskKeepsTheDataAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const std::string before = FileBytes(SampleSpec(kName).GetLocalPath());

    messages->shown.clear();
    ClickWizardButton(kSaveAgainButton);

    EXPECT_TRUE(messages->Saw(UMK_OK, CStr(FormatFromResource(NRunStrings::kStillUnsaved) % CStr(u""))));
    EXPECT_NE(UnsavedNotice().find(Line(FileErrorText(ENOSPC))), std::string::npos);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);
    EXPECT_NE(Wizard(m_kind).GetButtonView()->GetActiveButton(kSaveAgainButton), nullptr);
}

// Closing the window over unsaved data asks first; Yes saves them under the name chosen, in a folder
// that has room, and the window goes; the sample's own file no longer says it is being analysed.
TEST_F(RunUnsavedDataTest, ClosingTheWindowAsksAndSavesTheDataElsewhere) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const std::vector<std::array<double, 3>> stored = RawPoints(*Samples()->GetT2Sample(0));
    // The Save As dialog moves the data folder's selector on to where it saved.
    const CFileSpec own = SampleSpec(kName);
    FreeDisk();

    std::filesystem::create_directories(home.Path() + "/elsewhere");
    const CFileSpec elsewhere(CStr(Text(home.Path() + "/elsewhere/KEPT.SMP")));
    files.Choose({Local(elsewhere)});
    messages->shown.clear();
    Frame(m_kind)->SendMessage(WM_CLOSE);
    Settle();

    ASSERT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << "leaving asked first";
    EXPECT_TRUE(messages->Saw(UMK_YES_NO_CANCEL, Text(Line(FileErrorText(ENOSPC)))));
    WORD status = 0;
    EXPECT_EQ(PointsInFile(elsewhere, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    WORD ownStatus = 0;
    PointsInFile(own, &ownStatus);

    std::string seen;
    for (const auto& [kind, text] : messages->shown)
        seen += std::to_string(kind) + ": " + NPlatform::Utf16ToUtf8(text.Value()) + "\n";
    EXPECT_EQ(ownStatus, SAMPLE_LOW_PRESSURE_DATA) << "the status it had before the run\n" << seen;
    EXPECT_NE(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kReviewState);
}

// No to the question lets the data go: the review is left, and the sample's file, which keeps what
// it held before the disk filled, says what it said before the run instead of "being analysed".
TEST_F(RunUnsavedDataTest, NoToTheQuestionLetsTheDataGoAndTheFileNoLongerSaysItIsAnalysed) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const CFileSpec own = SampleSpec(kName);
    const std::vector<std::array<double, 3>> before = PointsInFile(own);
    ASSERT_LT(before.size(), RawPoints(*Samples()->GetT2Sample(0)).size());
    FreeDisk();

    AnswerTheQuestionWith(kNo);
    ClickWizardButton(1);

    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    WORD status = 0;
    EXPECT_EQ(PointsInFile(own, &status), before) << "the points the file held stay";
    EXPECT_EQ(status, SAMPLE_LOW_PRESSURE_DATA);
}

// The units shut down with the program closing unasked (a signal): the data held unsaved are saved
// once more on the way, now that the disk has room, instead of going with the window.
TEST_F(RunUnsavedDataTest, AnUnaskedEndSavesTheHeldDataOnceMore) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const CFileSpec own = SampleSpec(kName);
    const std::vector<std::array<double, 3>> stored = RawPoints(*Samples()->GetT2Sample(0));
    ASSERT_LT(PointsInFile(own).size(), stored.size());
    FreeDisk();

    CInitStartupType::ShutdownAllUnits();
    Settle();

    WORD status = 0;
    EXPECT_EQ(PointsInFile(own, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
}

// Cancel to the question keeps the review, its data and its window.
TEST_F(RunUnsavedDataTest, CancelToTheQuestionKeepsTheReviewAndItsData) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());

    AnswerTheQuestionWith(kCancel);
    ClickWizardButton(1);

    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kReviewState);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);
    EXPECT_NE(UnsavedNotice().find(Line(FileErrorText(ENOSPC))), std::string::npos);
}

// Closing the program over unsaved data asks first, before the question about the units; Cancel
// keeps the program, the review and the data.
TEST_F(RunUnsavedDataTest, ClosingTheProgramAsksFirstAndCancelKeepsTheData) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());

    AnswerTheQuestionWith(kCancel);
    frame->SendMessage(WM_CLOSE);
    Settle();

    ASSERT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1);
    EXPECT_TRUE(messages->Saw(UMK_YES_NO_CANCEL, Text(Line(FileErrorText(ENOSPC)))));
    EXPECT_EQ(messages->Count(UMK_YES_NO), 0) << "the units' question comes after";
    ASSERT_NE(Controller(m_kind), nullptr);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kReviewState);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);
}

// Another file moved over the sample's during the run: the run says so, keeps writing nothing into
// the file that went, leaves the new file as it is, and the review offers the data for a Save As.
TEST_F(RunUnsavedDataTest, ASampleFileReplacedDuringTheRunIsNotedAndItsDataKept) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
    const std::string path = SampleSpec(kName).GetLocalPath();
    std::string replacement;
    ASSERT_NO_FATAL_FAILURE(StartAndThen([&] {
        const std::string other = home.Path() + "/other.SMP";
        std::filesystem::copy_file(path, other);
        replacement = FileBytes(other);
        std::filesystem::rename(other, path);
    }));
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());

    EXPECT_EQ(
        ShownWith(CStr(FormatFromResource(NRunStrings::kEventFileReplaced) % CStr(u"HPT.SMP") % CStr(u"1"))),
        1);
    EXPECT_EQ(FileBytes(path), replacement) << "the file put in its place is left alone";
    const std::shared_ptr<CT2Sample> held = Samples()->GetT2Sample(0);
    ASSERT_TRUE(held);
    const std::vector<std::array<double, 3>> stored = RawPoints(*held);
    EXPECT_NE(UnsavedNotice().find(Line(CStr(NRunStrings::kFileReplacedReason))), std::string::npos)
        << UnsavedNotice();

    // Save Again would write into the file that went: it is refused, the data stay.
    ClickWizardButton(kSaveAgainButton);
    EXPECT_EQ(FileBytes(path), replacement);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);

    const CFileSpec elsewhere(CStr(Text(home.Path() + "/data/KEPT.SMP")));
    files.Choose({Local(elsewhere)});
    ClickWizardButton(1);
    WORD status = 0;
    EXPECT_EQ(PointsInFile(elsewhere, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(FileBytes(path), replacement);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
}

} // namespace
