// A sample file renamed while its run measures it: the run's end tells it once, and the
// application log, which writes every message it is given, holds the line once.
#include "tests/runs/endtoend/FullDiskRunRig.h"

#include <filesystem>

namespace NRenamedSampleLogTest {

using NEndToEnd::CFullDiskRunRig;

class RenamedSampleLogTest : public CFullDiskRunRig {};

TEST_F(RenamedSampleLogTest, TheRenameIsWrittenIntoTheApplicationLogOnce) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
    ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    std::filesystem::rename(SampleSpec(kName).GetLocalPath(), SampleSpec("RENAMED.SMP").GetLocalPath());

    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_TRUE(Samples()->IsUnsaved(0)) << "the run's data are held";
    const CStr told(FormatFromResource(NRunStrings::kEventSampleRenamed) % CStr(u"HPT.SMP") % CStr(u"1") %
                    CStr(u"RENAMED.SMP"));
    // Every message the program gives its message service, of whatever kind, is one line of the log.
    int lines = 0;
    for (const auto& entry : messages->shown)
        lines += entry.second == told ? 1 : 0;
    EXPECT_EQ(lines, 1) << "the rename is logged once";
}

} // namespace NRenamedSampleLogTest
