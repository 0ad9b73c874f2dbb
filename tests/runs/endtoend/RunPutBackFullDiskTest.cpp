// A high-pressure run whose copy of the sample, as it was at Start, is kept in the program folder
// (none fits beside it), in the running program on a small data folder of its own. The sample's own
// window is opened during the run; the disk fills, a save fails, and No at the review lets the run's
// data go while the disk is still full. The copy needs more room than the file the run leaves, so it
// cannot be put back then: the file stays as the run left it, and opens. It is so after the
// window's close and at the next start on the full disk, each of which says that the file was not
// put back and that the next start tries again; the start after the disk has room puts the copy
// back whole. Every line (box, application log, the unit's event log) says what the file holds.
//
// A file saved after that put-back could not be done (the window's edit, once the disk has room)
// keeps what was saved at every later start: the copy is kept beside it under a name that says what
// it is, and the start says which file holds what.
#include "RunWindowRig.h"
#include "tests/runs/samples/UnfinishedRunsNoCopyBeside.h"

#include "platform/runtime/ProgramFolder.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"
#include "sample/info/T2SampleInfo.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace NEndToEnd;
using NUnfinishedRunsTests::CNoCopyBeside;

class RunPutBackFullDiskTest : public CRunWindowRig {
protected:
    // The sample with a low-pressure status the run takes. Its file ends in a tail its directory
    // does not name, as a save cut short before it cut its file leaves it: the run's first save cuts
    // it, so the run leaves the file shorter than its copy at Start.
    void MakeTheSample() {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kName));
        {
            auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        std::ofstream(Path(), std::ios::binary | std::ios::app) << std::string(kTail, '\0');
        ASSERT_EQ(Opens(FileBytes(Path())), "opens") << "a file with a tail nothing names opens";
    }
    const std::string& Path() {
        if (m_path.empty())
            m_path = SampleSpec(kName).GetLocalPath();
        return m_path;
    }
    // The copy the run kept in the program folder; empty when there is none.
    static std::string CopyInTheProgramFolder() {
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(NPlatform::ProgramFolder() + "/unfinished", ec)) {
            if (entry.path().extension() == ".before-run")
                return FileBytes(entry.path().string());
        }
        return {};
    }
    // Whether the bytes open as a sound sample, read from a file of their own outside the small
    // disk (a reader of the sample's own path may be handed the program's open document).
    std::string Opens(const std::string& bytes) const {
        const std::string path = home.Path() + "/opened.SMP";
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
        const auto sample = CreateT2Sample(CFileSpec(Text(path)), HUB_READ);
        const bool sound = sample && sample->IsBound() && !sample->IsDamaged();
        return sound ? "opens" : "does not open";
    }
    // The file at this moment: whole as the run left it, whole as it was at Start, or neither; and
    // whether it opens, which only a running program can tell.
    std::string Holds() {
        const std::string now = FileBytes(Path());
        const std::string opens = frame ? Opens(now) : "not opened";
        if (now == m_runLeft)
            return "what the run saved, " + opens;
        if (now == m_copy)
            return "the copy, " + opens;
        return "neither (" + std::to_string(now.size()) + " bytes), " + opens;
    }
    // Every block the disk has left taken, besides what FillDisk took.
    void FillWhatIsLeft() const {
        std::ofstream fill(m_dataFolder + "/fill-rest", std::ios::binary);
        const std::string block(4096, '\0');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
        }
    }
    int Shown(const CStr& text) const {
        int count = 0;
        for (const auto& [kind, shown] : messages->shown)
            count += shown == text ? 1 : 0;
        return count;
    }

    // The sample ID the bytes hold, read from a file of their own outside the small disk.
    std::string SampleIdIn(const std::string& bytes) const {
        const std::string path = home.Path() + "/read.SMP";
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
        const auto sample = CreateT2Sample(CFileSpec(Text(path)), HUB_READ);
        if (!sample || !sample->IsBound() || sample->IsDamaged())
            return "unreadable";
        return sample->GetText().GetNarrow();
    }
    // The run at Start keeps its copy in the program folder; the sample's window is opened during
    // the run; the disk fills, and the run goes to its review with data unsaved.
    void RunWithTheWindowToAFullDisk() {
        ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
        ASSERT_TRUE(Start("T430"));
        ASSERT_NO_FATAL_FAILURE(MakeTheSample());
        // Yes to stopping the units at the end; No to keeping the run's data and to saving the window.
        Answer(kYes, kNo);
        {
            const CNoCopyBeside elsewhere(m_dataFolder);
            ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
            ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
            ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
        }
        m_copy = CopyInTheProgramFolder();
        ASSERT_FALSE(m_copy.empty()) << "the run kept its copy in the program folder";
        m_window = OpenSampleWindow(kName);
        ASSERT_NE(m_window, nullptr);
        FillDisk();
        ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
        ASSERT_NO_FATAL_FAILURE(RunToTheReview());
        m_runLeft = FileBytes(Path());
        ASSERT_NE(m_runLeft, m_copy) << "the run's first points reached the file";
        ASSERT_LT(m_runLeft.size(), m_copy.size()) << "the copy needs more room than the file has";
    }

    static constexpr std::size_t kTail = 48 * 1024;
    CContainer* m_window = nullptr;
    std::string m_path;
    std::string m_copy;
    std::string m_runLeft;
};

TEST_F(RunPutBackFullDiskTest, TheFileOpensAtEveryMomentAndHoldsTheRunsDataOrTheCopy) {
    ASSERT_NO_FATAL_FAILURE(RunWithTheWindowToAFullDisk());
    const CFileSpec own = SampleSpec(kName);
    CContainer* window = m_window;
    const std::size_t points = HeldPoints().size();

    // No, the disk still full: what the run's last failed save gave back is taken too.
    FillWhatIsLeft();
    ClickWizardButton(kNextButton);
    ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    EXPECT_EQ(Holds(), "what the run saved, opens") << "at No";
    const CStr noRoom = FileErrorText(ENOSPC);
    EXPECT_EQ(
        Shown(CStr(FormatFromResource(NRunStrings::kRunDataNotPutBack) % own.GetDisplayPath() % noRoom)), 1)
        << "the operator hears the file was not put back";
    const CStr letGo(FormatFromResource(NRunStrings::kRunDataLetGoNotPutBack) % CStr(u"HPT.SMP") %
                     CStr(u"1") % Text(std::to_string(points)) % noRoom);
    EXPECT_TRUE(EventLogHas(letGo)) << "the unit's event log says the file was not put back";

    CloseWindow(*window);
    EXPECT_EQ(Holds(), "what the run saved, opens") << "after the window's close";
    Stop();
    EXPECT_EQ(Holds(), "what the run saved, not opened") << "after the program's end";

    // The next start, the disk still full: not put back, tried again at the next.
    ASSERT_TRUE(Start("T430"));
    EXPECT_EQ(Holds(), "what the run saved, opens") << "at the next start on the full disk";
    const CStr again(FormatFromResource(NRunStrings::kUnfinishedTriedAgain) % Text(Path()) % noRoom);
    EXPECT_EQ(Shown(CStr(FormatFromResource(NRunStrings::kUnfinishedSomeNotPutBack) % again)), 1)
        << "the start says so once";
    EXPECT_TRUE(EventLogHas(CStr(FormatFromResource(NRunStrings::kEventNotPutBackAtStart) % CStr(u"HPT.SMP") %
                                 CStr(u"1") % noRoom)));
    Stop();

    // The start after, the disk with room: the copy is put back whole, and that is said once.
    FreeDisk();
    std::filesystem::remove(m_dataFolder + "/fill-rest");
    ASSERT_TRUE(Start("T430"));
    EXPECT_EQ(Holds(), "the copy, opens") << "at the start once the disk has room";
    EXPECT_EQ(Shown(CStr(FormatFromResource(NRunStrings::kUnfinishedRuns) % Text(Path()))), 1);
    EXPECT_TRUE(EventLogHas(
        CStr(FormatFromResource(NRunStrings::kEventPutBackAtStart) % CStr(u"HPT.SMP") % CStr(u"1"))));
    Stop();
    ASSERT_TRUE(Start("T430"));
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "told once";
}

TEST_F(RunPutBackFullDiskTest, AFileSavedAfterAPutBackThatCouldNotBeDoneKeepsWhatWasSaved) {
    ASSERT_NO_FATAL_FAILURE(RunWithTheWindowToAFullDisk());
    const std::string before = SampleIdIn(m_copy);
    // No, the disk still full: the file cannot be put back now.
    FillWhatIsLeft();
    ClickWizardButton(kNextButton);
    ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    ASSERT_EQ(Holds(), "what the run saved, opens") << "at No";

    // The disk has room again; the operator types a sample ID in the window and saves it.
    FreeDisk();
    std::filesystem::remove(m_dataFolder + "/fill-rest");
    const char* const edit = "Typed after the run";
    ASSERT_NO_FATAL_FAILURE(TypeSampleId(*m_window, edit));
    NPlatform::SimulateClick(m_window->GetSaveButton());
    Settle();
    ASSERT_FALSE(m_window->IsModified()) << "the Save went through";
    const std::string saved = FileBytes(Path());
    ASSERT_EQ(SampleIdIn(saved), edit);
    ASSERT_TRUE(FileExit());
    Stop();
    ASSERT_TRUE(FileBytes(Path()) == saved) << "the program's end wrote nothing";

    // Two starts: the file keeps what was saved; the copy is kept beside it and named, and the
    // first start says which file holds what, in its box and in the unit's event log.
    ASSERT_TRUE(Start("T430"));
    EXPECT_TRUE(FileBytes(Path()) == saved) << "the save stays";
    EXPECT_EQ(SampleIdIn(FileBytes(Path())), edit);
    const std::string kept = CUnfinishedRuns::KeptCopyPathOf(Path());
    EXPECT_EQ(kept, m_dataFolder + "/HPT (before the run).SMP");
    EXPECT_TRUE(FileBytes(kept) == m_copy) << "the copy from before the run, kept";
    EXPECT_EQ(SampleIdIn(FileBytes(kept)), before);
    CStr why = CUnfinishedRuns::PutBackErrorText(CUnfinishedRuns::kSavedSince);
    why += CStr(u"; the copy of it from before the run is kept as ");
    why += Text(kept);
    const CStr line(FormatFromResource(NRunStrings::kUnfinishedNotPutBack) % Text(Path()) % why);
    EXPECT_EQ(Shown(CStr(FormatFromResource(NRunStrings::kUnfinishedSomeNotPutBack) % line)), 1)
        << BoxTexts(0);
    EXPECT_EQ(Shown(CStr(FormatFromResource(NRunStrings::kUnfinishedRuns) % Text(Path()))), 0)
        << "no box says the file holds what it held before the run";
    EXPECT_TRUE(EventLogHas(CStr(FormatFromResource(NRunStrings::kEventNotPutBackAtStart) % CStr(u"HPT.SMP") %
                                 CStr(u"1") % why)));
    Stop();
    ASSERT_TRUE(Start("T430"));
    EXPECT_TRUE(FileBytes(Path()) == saved) << "the save stays at the start after";
    EXPECT_TRUE(FileBytes(kept) == m_copy);
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "told once";
}

} // namespace
