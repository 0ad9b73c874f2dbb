// What the end of a run in the running program tells: a run whose unsaved data the operator lets
// go at File > Exit is still said, in the unit's event log, to have been interrupted by the
// program's end; a sample file renamed during its run, which the run's saves no longer reach, is
// named with the status it keeps, in the event log and a box.
#include "FullDiskRunRig.h"

#include "instrument/Instrument.h"

#include <algorithm>
#include <filesystem>

namespace NRunEndLinesTest {

using NEndToEnd::CFullDiskRunRig;

class RunEndLinesTest : public CFullDiskRunRig {
protected:
    static std::ptrdiff_t IndexOf(const std::vector<std::u16string>& texts, const std::u16string& text) {
        const auto found = std::find(texts.begin(), texts.end(), text);
        return found == texts.end() ? -1 : found - texts.begin();
    }
    // The status attribute of the file as the disk holds it.
    static WORD StoredStatus(const CFileSpec& spec) {
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        return file.IsValid() ? static_cast<WORD>(LeadingInteger(file.GetAttribute(SAMPLE_ATTR_STATUS)))
                              : 0xEEEE;
    }
    static std::u16string PortLine(UINT id) {
        return CStr(FormatFromResource(id) % CStr(u"HPT.SMP") % CStr(u"1")).Value();
    }
};

// The high-pressure run's saves fail on the full disk; File > Exit, Yes to closing, No to the
// data: the data go with the program, and the event log says so and that the run was interrupted.
TEST_F(RunEndLinesTest, FileExitLettingARunsDataGoSaysTheRunWasInterrupted) {
    ASSERT_NO_FATAL_FAILURE(StartUntilSomePoints());
    FillDisk();
    ASSERT_TRUE(RunUntil([this] { return Samples()->IsUnsaved(0); }, kRunLimitMs))
        << "the run met the full disk";
    Answer(kYes, kNo);
    ASSERT_TRUE(FileExit()) << "the program closed";
    Stop();
    FreeDisk();
    ASSERT_TRUE(Start("T430")) << "the program did not start again";

    const std::vector<std::u16string> events = EventLogTexts();
    const std::ptrdiff_t started = IndexOf(events, PortLine(NRunStrings::kEventHPStarted));
    const std::ptrdiff_t interrupted = IndexOf(events, PortLine(NRunStrings::kEventHPInterrupted));
    ASSERT_GE(started, 0);
    EXPECT_GT(interrupted, started) << "the event log says the program's end interrupted the run";
    EXPECT_EQ(std::count(events.begin(), events.end(), PortLine(NRunStrings::kEventHPInterrupted)), 1);
}

// The high-pressure run's sample file is renamed once it holds a few points: the run's saves no
// longer reach it and its data are held. The run's end names the renamed file, which keeps the
// status of a run going, once in the event log and once in a box.
TEST_F(RunEndLinesTest, ASampleFileRenamedDuringItsRunIsNamedWithTheStatusItKeeps) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
    ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    const CFileSpec renamed = SampleSpec("RENAMED.SMP");
    std::filesystem::rename(SampleSpec(kName).GetLocalPath(), renamed.GetLocalPath());

    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_TRUE(Samples()->IsUnsaved(0)) << "the run's data are held";
    const CStr told(FormatFromResource(NRunStrings::kEventSampleRenamed) % CStr(u"HPT.SMP") % CStr(u"1") %
                    CStr(u"RENAMED.SMP"));
    int boxes = 0;
    for (const auto& entry : messages->shown)
        boxes += entry.first != UMK_LOG && entry.second == told ? 1 : 0;
    EXPECT_EQ(boxes, 1) << "one box names the renamed file";
    const std::vector<std::u16string> events = EventLogTexts();
    EXPECT_EQ(std::count(events.begin(), events.end(), told.Value()), 1) << "the event log names it";
    EXPECT_EQ(StoredStatus(renamed), SAMPLE_ANALYSING) << "the status it was said to keep";
}

} // namespace NRunEndLinesTest
