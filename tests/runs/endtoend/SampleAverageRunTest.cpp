// Sample Averaging of samples measured on the simulated unit of the running program, chosen with
// the dialog's Browse buttons and averaged with OK as the operator does: two samples run together
// at low and then high pressure to the top of the range, and one of them with a sample run alone
// to a lower top, in both orders. The averaged sample's own reduction reaches the end of the range
// its sources have in common, and each of its summary figures lies within its sources'.
#include "AnalysisRunRig.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/reduction/average/SampleAveragingClicks.h"

#include "app/T410App.h"
#include "forms/editors/Container.h"
#include "reduction/average/T2SampleAverage.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/T2PressureTable.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using NEndToEnd::CAnalysisRunRig;

const std::string kFirst = "alu2.SMP";
const std::string kSecond = "alu3.SMP";
const std::string kAlone = "alone.SMP";
// The top of the default pressure table and the end of the reduction's range (psia).
constexpr double kLowerTop = 60000.0;
constexpr double kRangeEnd = 61000.0;

// The summary figures of a reduction that the report prints.
struct SFigures {
    double finalPressure = 0;
    double totalVolume = 0;
    double totalArea = 0;
    double medianByVolume = 0;
    double medianByArea = 0;
    double average4VA = 0;
    double bulkDensity = 0;
    double apparentDensity = 0;
    double porosity = 0;
};

SFigures FiguresOf(const CT2PreparedData& data) {
    return SFigures{data.GetFinalPressure(),        data.GetTotalIntrusionVolume(),
                    data.GetTotalPoreArea(),        data.GetMedianDiameterByVolume(),
                    data.GetMedianDiameterByArea(), data.GetAverageDiameter4VA(),
                    data.GetBulkDensity(),          data.GetApparentDensity(),
                    data.GetPorosity().GetValue()};
}

struct SFigure {
    const char* name;
    double SFigures::*member;
};
const SFigure kFigures[] = {
    {"total intrusion volume", &SFigures::totalVolume},
    {"total pore area", &SFigures::totalArea},
    {"median pore diameter by volume", &SFigures::medianByVolume},
    {"median pore diameter by area", &SFigures::medianByArea},
    {"average pore diameter 4V/A", &SFigures::average4VA},
    {"bulk density", &SFigures::bulkDensity},
    {"apparent density", &SFigures::apparentDensity},
    {"porosity", &SFigures::porosity},
};
// Rounding, relative: finer than the four significant digits the summary prints.
constexpr double kRounding = 1e-4;

class SampleAverageRunTest : public CAnalysisRunRig {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
        for (const std::string& name : {kFirst, kSecond, kAlone})
            ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
        // The samples run together go to the range's end; the one run alone stops at the top of the
        // default table, short of it.
        for (const std::string& name : {kFirst, kSecond}) {
            auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            CT2PressureTable& table = sample->GetAnalysisCond()->m_pressureTable;
            bool raised = false;
            for (WORD i = table.GetLastLPRow(); i < table.GetCount(); ++i) {
                if (table[i].m_pressure.GetValue() == kLowerTop) {
                    table[i].m_pressure.SetValue(kRangeEnd);
                    raised = true;
                }
            }
            ASSERT_TRUE(raised) << "the default table's top";
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
    }

    // A low-pressure and then a high-pressure run of the samples, each on its port.
    void Measure(const std::vector<std::pair<UINT, std::string>>& rows) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
        for (const auto& [row, name] : rows)
            ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(row, name, "66.5", Mass(name)));
        ASSERT_NO_FATAL_FAILURE(RunToReview());
        ClickWizardButton(kCancelButton);
        Settle();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
        for (const auto& [row, name] : rows)
            ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(row, name, "135.3"));
        ASSERT_NO_FATAL_FAILURE(RunToReview());
        ClickWizardButton(kCancelButton);
        Settle();
    }
    static std::string Mass(const std::string& name) {
        if (name == kFirst)
            return "2.48";
        return name == kSecond ? "2.52" : "2.50";
    }

    // Sample Averaging from the main menu: each file chosen with its row's Browse, then OK. The
    // averaged sample, in the window that opens for it.
    CT2Sample* Average(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            files.Choose({Local(SampleSpec(name))});
        runner.OnNextDialog([&names](CDialog& dialog) {
            return NSampleAveragingTest::BrowseEachRowThenOk(dialog, names.size());
        });
        EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, CT410App::kSampleAveragingCommand));
        Settle();
        CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
        return window ? dynamic_cast<CT2Sample*>(window->GetDataObject()) : nullptr;
    }

    static std::unique_ptr<CT2PreparedData> Reduced(const std::string& name) {
        auto data = MakePreparedDataFromFile(SampleSpec(name));
        if (data && !data->Prepare())
            data.reset();
        return data;
    }
    static SFigures FiguresOfAverage(CT2Sample& sample) {
        CT2PreparedData data(MakePreparedSource(sample), nullptr);
        EXPECT_TRUE(data.Prepare());
        return FiguresOf(data);
    }
    // The last pressure of the intrusion set.
    static double TopOf(const CT2PreparedData& data) {
        return data.GetRow(0, static_cast<WORD>(data.GetPointCount(0) - 1)).Get(COL_PRESSURE);
    }

    static void ExpectWithin(const SFigures& average, const SFigures& a, const SFigures& b) {
        for (const SFigure& f : kFigures) {
            const double low = std::min(a.*f.member, b.*f.member);
            const double high = std::max(a.*f.member, b.*f.member);
            EXPECT_GE(average.*f.member, low * (1 - kRounding)) << f.name;
            EXPECT_LE(average.*f.member, high * (1 + kRounding)) << f.name;
        }
    }
};

TEST_F(SampleAverageRunTest, TheAverageReachesTheCommonEndAndLiesWithinItsSourcesInEitherOrder) {
    ASSERT_NO_FATAL_FAILURE(Measure({{0, kFirst}, {1, kSecond}}));
    ASSERT_NO_FATAL_FAILURE(Measure({{1, kAlone}}));
    const auto first = Reduced(kFirst);
    const auto second = Reduced(kSecond);
    const auto alone = Reduced(kAlone);
    ASSERT_TRUE(first && second && alone);
    // The runs together went beyond the range's end: their rows end on it. The run alone ended
    // below it, above the last point the others have short of the end.
    EXPECT_EQ(TopOf(*first), 61000.0);
    EXPECT_EQ(TopOf(*second), 61000.0);
    const double lowerTop = TopOf(*alone);
    EXPECT_GT(lowerTop, kLowerTop - 100);
    EXPECT_LT(lowerTop, 61000.0);
    ASSERT_GT(first->GetPointCount(0), 2);
    EXPECT_LT(first->GetRow(0, static_cast<WORD>(first->GetPointCount(0) - 2)).Get(COL_PRESSURE), lowerTop)
        << "the first sample has no point of its own at the lower top";

    // Together to the range's end: the average ends on it, its total intrusion the sources' last
    // volumes weighed by their masses (the averaged file holds the mean of the volumes in mL, and
    // its reduction divides by the mean mass).
    CT2Sample* together = Average({kFirst, kSecond});
    ASSERT_NE(together, nullptr);
    const SFigures averaged = FiguresOfAverage(*together);
    EXPECT_EQ(averaged.finalPressure, 61000.0);
    const double m1 = first->GetSampleMass().GetValue();
    const double m2 = second->GetSampleMass().GetValue();
    EXPECT_NEAR(m1, 2.48, 1e-9);
    EXPECT_NEAR(m2, 2.52, 1e-9);
    const double byHand =
        (m1 * first->GetTotalIntrusionVolume() + m2 * second->GetTotalIntrusionVolume()) / (m1 + m2);
    EXPECT_NEAR(averaged.totalVolume, byHand, 2e-6);
    ExpectWithin(averaged, FiguresOf(*first), FiguresOf(*second));

    // With the sample run alone, in both orders: the average ends on the lower top, lies within
    // the two and does not depend on which one comes first.
    CT2Sample* firstThenAlone = Average({kFirst, kAlone});
    ASSERT_NE(firstThenAlone, nullptr);
    const SFigures one = FiguresOfAverage(*firstThenAlone);
    CT2Sample* aloneThenFirst = Average({kAlone, kFirst});
    ASSERT_NE(aloneThenFirst, nullptr);
    EXPECT_NE(aloneThenFirst->GetFileSpec().GetPath(), firstThenAlone->GetFileSpec().GetPath())
        << "each averaging makes a sample of its own";
    const SFigures other = FiguresOfAverage(*aloneThenFirst);
    EXPECT_NEAR(one.finalPressure, lowerTop, 0.01);
    EXPECT_NEAR(other.finalPressure, lowerTop, 0.01);
    ExpectWithin(one, FiguresOf(*first), FiguresOf(*alone));
    ExpectWithin(other, FiguresOf(*first), FiguresOf(*alone));
    for (const SFigure& f : kFigures)
        EXPECT_NEAR(one.*f.member, other.*f.member, std::fabs(one.*f.member) * kRounding)
            << f.name << ": the order moved it";
}

} // namespace
