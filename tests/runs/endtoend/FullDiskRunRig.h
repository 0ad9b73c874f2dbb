#pragma once
// Analyses of the running program whose data folder is a small file system of its own (a 256 KiB
// tmpfs mounted by the test; the test needs root), which a test fills to make the disk full under
// a run or a Start, and frees again. The operator's answers to the program's questions are
// scripted by the kind of box.
#include "AnalysisRunRig.h"

#include "runs/RunStrings.h"
#include "runs/views/AnalysisStateView.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <sys/mount.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace NEndToEnd {

class CFullDiskRunRig : public CAnalysisRunRig {
protected:
    using TPoints = std::vector<std::array<double, 3>>;

    static constexpr const char* kName = "HPT.SMP";
    static constexpr int kSaveAgainButton = 0;
    static constexpr int kNextButton = 1;
    // Answers: 0 Yes, 1 No, 2 Cancel.
    static constexpr int kYes = 0;
    static constexpr int kNo = 1;
    static constexpr int kCancel = 2;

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
                         << "); this test needs one to fill the disk under the program";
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
    // The high-pressure run started on the small disk, up to where its sample holds a few points.
    void StartUntilSomePoints() {
        ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
        ASSERT_TRUE(Start("T430"));
        ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
        ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    }
    // Start on the chosen sample, up to where it holds a few points.
    void RunUntilSomePoints() {
        ClickWizardButton(kStartButton);
        ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
        ASSERT_TRUE(RunUntil([this] { return HeldPoints().size() >= 2; }, kRunLimitMs))
            << "the run took no points";
    }
    // The run goes on, the disk full, until one of its saves has failed.
    void RunUntilASaveFails() {
        ASSERT_TRUE(RunUntil(
            [this] {
                return Samples()->IsUnsaved(0) ||
                       Wizard(m_kind).GetCurrentStateId() != CAnalysisWizard::kRunState;
            },
            kRunLimitMs));
        ASSERT_TRUE(Samples()->IsUnsaved(0)) << "a save failed";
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
        ASSERT_NO_FATAL_FAILURE(StartUntilSomePoints());
        FillDisk();
        ASSERT_NO_FATAL_FAILURE(RunToTheReview());
        ASSERT_TRUE(Samples()->IsUnsaved(0)) << "the full disk took not all of the run's data";
    }

    // From now on questions are answered by their kind of box: Yes/No and Yes/No/Cancel.
    void Answer(int yesNo, int yesNoCancel) {
        class CAnswering : public NCatalogueTest::CMessageRecorder {
        public:
            CAnswering(int yesNo, int yesNoCancel)
                : m_answers{{UMK_YES_NO, yesNo}, {UMK_YES_NO_CANCEL, yesNoCancel}} {}

        private:
            int Answer(int kind) override {
                const auto found = m_answers.find(kind);
                return found == m_answers.end() ? 0 : found->second;
            }
            std::map<int, int> m_answers;
        };
        messages.reset();
        messages = std::make_unique<CAnswering>(yesNo, yesNoCancel);
    }
    // File > Exit; once the main window has gone, what the program's loop does then. Whether the
    // program closed.
    bool FileExit() {
        if (!CloseThroughFileExit())
            return false;
        EndTheProgramsLoop();
        return true;
    }
    // File > Exit; whether the main window went.
    bool CloseThroughFileExit() {
        EXPECT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
        Settle();
        if (frame->GetSafeHwnd())
            return false;
        frame = nullptr;
        return true;
    }
    // What the program's loop does once the main window has gone.
    void EndTheProgramsLoop() {
        app->ExitInstance();
        Settle();
    }

    // The review's line of unsaved samples; empty when it shows none.
    std::string UnsavedNotice() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        auto* view = page ? dynamic_cast<CAnalysisStateView*>(page->GetStateView()) : nullptr;
        CWnd* notice = view ? view->GetDlgItem(CAnalysisStateView::kUnsavedNoticeId) : nullptr;
        return notice && notice->IsWindowVisible() ? NPlatform::Utf16ToUtf8(notice->GetWindowText()) : "";
    }
    static std::string UnsavedLine(const CStr& reason) {
        return NPlatform::Utf16ToUtf8(
            CStr(FormatFromResource(NRunStrings::kUnsavedSampleLine) % CStr(u"HPT.SMP") % CStr(u"1") % reason)
                .Value());
    }

    // The measured points of a sample, raw as the run stored them.
    static TPoints RawPoints(CT2Sample& sample) {
        TPoints points;
        const CIntrusionData& data = sample.GetT2CollectedData()->GetIntrusionData();
        for (WORD i = 0; i < data.GetPointCount(); ++i) {
            const SIntrusionPoint* raw = data.GetPoint(i);
            points.push_back({raw->pressure, raw->reading, raw->minutes});
        }
        return points;
    }
    // The points the window's sample holds in the program; none once it let the sample go.
    TPoints HeldPoints() const {
        const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(0);
        return sample ? RawPoints(*sample) : TPoints();
    }
    // What a second reader finds in the file: its points, and its status.
    static TPoints PointsInFile(const CFileSpec& spec, WORD* status = nullptr) {
        const auto file = CreateT2Sample(spec, HUB_READ);
        if (!file || !file->IsBound())
            return {};
        if (status)
            *status = file->GetStoredStatus();
        return RawPoints(*file);
    }
    static std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_dataFolder;
    bool m_mounted = false;
};

} // namespace NEndToEnd
