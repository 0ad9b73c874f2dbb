// A new program folder, the low-pressure window's Browse in the running program: a new sample named
// there takes a number no other sample gets, whether the operator typed its name or took the one
// proposed, and the next Browse and File > New Sample go on from the next number.
#include "tests/runs/endtoend/AnalysisRunRig.h"

#include "tests/app/MenuBarSupport.h"

#include "forms/editors/Container.h"
#include "sample/info/T2SampleInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace NEndToEnd;

constexpr UINT kNewSampleCommand = 1293;

class BrowseNumberingTest : public CAnalysisRunRig {
protected:
    // The Sample ID of the port's sample.
    CStr IdOfRow(UINT row) const {
        const std::shared_ptr<CSampleBase> sample = Samples()->GetSample(row);
        const CSampleInformationBase* info = sample ? sample->GetSampleInfo() : nullptr;
        return info ? info->GetIdentText(1) : CStr();
    }
    // The name the port's Browse proposes, the dialog cancelled.
    CFileSpec ProposedByRow(UINT row) {
        files.Cancel();
        Click(CAnalysisSamplesSubEditor::kBrowseButton + static_cast<int>(row));
        return files.Runs().empty() ? CFileSpec() : CFileSpec(CStr(files.Runs().back().fileName));
    }
    // The port's Browse with the file chosen in the dialog, as a typed name and Return give it.
    void BrowseRow(UINT row, const CFileSpec& chosen) {
        files.Choose({Local(chosen)});
        Click(CAnalysisSamplesSubEditor::kBrowseButton + static_cast<int>(row));
        ASSERT_TRUE(Samples()->GetSlotFile(row) == chosen) << chosen.GetFileName().GetNarrow();
    }
};

TEST_F(BrowseNumberingTest, ANewSampleNamedInTheBrowseTakesANumberNoOtherSampleGets) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    std::vector<std::pair<std::string, CStr>> given;

    // Port 1: a name of the operator's own.
    ASSERT_NO_FATAL_FAILURE(BrowseRow(0, SampleSpec("R01A.SMP")));
    given.emplace_back("port 1's typed name", IdOfRow(0));

    // Port 2: the name its Browse proposes is a number not given yet, and the sample made under it
    // takes that number.
    const CFileSpec proposed = ProposedByRow(1);
    ASSERT_FALSE(proposed.GetName().IsEmpty());
    ASSERT_FALSE(proposed.HasWildcards()) << proposed.GetFileName().GetNarrow();
    EXPECT_NE(proposed.GetName(), given[0].second) << "the number port 1's sample took";
    ASSERT_NO_FATAL_FAILURE(BrowseRow(1, SampleSpec(proposed.GetFileName().GetNarrow())));
    given.emplace_back("port 2's proposed name", IdOfRow(1));
    EXPECT_EQ(given.back().second, proposed.GetName());

    // File > New Sample.
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    Settle();
    CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
    auto* sample = window ? dynamic_cast<CT2Sample*>(window->GetDataObject()) : nullptr;
    ASSERT_NE(sample, nullptr);
    given.emplace_back("File > New Sample", sample->GetT2SampleInfo()->GetIdentText(1));

    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_FALSE(given[i].second.IsEmpty()) << given[i].first;
        for (std::size_t j = i + 1; j < given.size(); ++j)
            EXPECT_NE(given[i].second, given[j].second)
                << given[i].first << " and " << given[j].first << " share " << given[i].second.GetNarrow();
    }
}

} // namespace
