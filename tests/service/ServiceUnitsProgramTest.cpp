// The units of the recorded variables in the running program: Open Files with Reports on the
// installed example prints its statistics with the units the values were recorded in, and a unit
// choice converts a statistic into that unit.
#include "ProgramWindowsSupport.h"
#include "ServiceTestControllerProgram.h"
#include "tests/sample/ReportTextSupport.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportModel.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptList.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrStatStrings.h"
#include "service/summary/ScrRptSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// Index of the recorded variable the added items evaluate; the tables built from it are expected
// to carry "LP pressure" in their first row.
constexpr WORD kUnitsLpPressure = 1;
// Unit choice that prints this variable in MPa. Choice 0 leaves it in the recorded psia.
constexpr WORD kUnitsChoiceMPa = 2;
// MPa per psia: 14.7 * 0.00689476 = 0.101352972, which prints as 0.101353 with six decimals.
constexpr double kUnitsPsiaToMPa = 0.00689476;
const std::string kUnitsCelsius = "\u00B0C";

// strtod stops at the first character that cannot belong to a number, so "14.7 psia" gives 14.7.
// Text without a leading number gives 0, which the comparisons below then reject.
double UnitsLeadingNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The length is compared first because size() is unsigned: for a text shorter than `end` the
// subtraction would wrap round.
bool UnitsEndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Gives the first table with exactly this title, or null when the type has none.
const CReportTableData* UnitsTableTitled(const CReportTypeData& type, const CStr& title) {
    for (const CReportTableData* table : NReportText::Tables(type)) {
        if (table->GetTitle() == title)
            return table;
    }
    return nullptr;
}

// The mean LP pressure with six decimals in one unit choice.
std::unique_ptr<CScrRpt1DStat> MakeLpPressureMean(const char16_t* title, WORD unitChoice) {
    auto statistics = std::make_unique<CScrRpt1DStat>(0);
    statistics->SetTitle(CStr(title));
    statistics->GetChoice().variable = kUnitsLpPressure;
    statistics->GetChoice().unitChoice = unitChoice;
    // The mean is selected alone; the test counts on a table of two rows, the variable and this
    // mean.
    statistics->GetEntry(CScrRpt1DStat::MEAN).selected = 1;
    // The converted mean is compared to within 1e-6. With three decimals it would print as 0.101
    // and miss 0.101353.
    statistics->GetEntry(CScrRpt1DStat::MEAN).decimals = CStr(u"6");
    return statistics;
}

// Drives the running program. A test calls StartProgram first, then CopyExample if it needs
// altered settings, and OpenWithReports last, because the report is made from the file as it was
// saved.
class ServiceUnitsProgramTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    // A copy of the example in the service folder, changed by `change` and saved.
    void CopyExample(const std::string& name, const std::function<void(CScrSample&)>& change) {
        // copy_file throws when the target already exists, so each test has to pick a name not yet
        // in the folder.
        std::filesystem::copy_file(Path("service/Example.SVT"), Path("service/" + name));
        CStr path;
        path = Path("service/" + name);
        // The copy is bound exclusively through a local object, which is gone again before the
        // program is told to open the same file.
        CScrSample test(0, GetFileCatalogue(), CFileSpec(path), HUB_EXCLUSIVE, true);
        ASSERT_TRUE(test.IsBound());
        change(test);
        ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
    }

    // The report Open Files with Reports shows for a file of the service folder.
    const CReportModel* OpenWithReports(const std::string& name) {
        // Counted before the command, so that a newly opened frame can be told from those already
        // there.
        const std::size_t before = ReportFrames().size();
        // The answer to the dialog is set up before the command is sent, as the frames are read
        // straight after it. The name is captured by value, and the cast to a reference throws if
        // some other dialog comes up.
        runner.OnNextDialog([name](CDialog& dialog) -> INT_PTR {
            auto& selector = dynamic_cast<CFileSelector&>(dialog);
            NPlatform::ActivateForTest(&selector);
            return NServiceTest::ConfirmSelectorFiles(selector, {name});
        });
        Command(CInstrumentSystemBase::kOpenServiceFilesOffset);
        const std::vector<CReportFrame*> frames = ReportFrames();
        // Exactly one new frame must have appeared and the last in the list is taken for it; with
        // none or several the result is null, which the callers assert against.
        return frames.size() == before + 1 ? frames.back()->GetModel() : nullptr;
    }

private:
    std::vector<CReportFrame*> ReportFrames() const { return NServiceTest::ReportFramesOf(frame); }
};

TEST_F(ServiceUnitsProgramTest, TheExamplePrintsTheTemperatureInDegreesCelsius) {
    ASSERT_TRUE(StartProgram());
    const CReportModel* model = OpenWithReports("Example.SVT");
    ASSERT_NE(model, nullptr);
    // Asserted before stepping to the third type below, since std::next past the end would be
    // undefined.
    ASSERT_EQ(model->GetReportTypes().size(), 4u);
    const CReportTypeData& readings = **std::next(model->GetReportTypes().begin(), 2);

    const auto rows = NReportText::Rows(UnitsTableTitled(readings, CStr(kIdsStat1DTitle)));
    ASSERT_EQ(rows.size(), 5u) << "the variable, then mean, deviation, minimum and maximum";
    EXPECT_EQ(rows[0].second, "Temperature");
    // Starts at 1 because row 0 holds the variable's name, which has no units.
    for (std::size_t r = 1; r < rows.size(); ++r)
        EXPECT_NE(rows[r].second.find(kUnitsCelsius), std::string::npos)
            << rows[r].first << " " << rows[r].second;
    // The other rows may carry a judgement after the units, so they are only searched for them.
    // The deviation has no limits, so its text must stop at the units.
    EXPECT_TRUE(UnitsEndsWith(rows[2].second, " " + kUnitsCelsius))
        << "the deviation, judged against nothing, is its value and units: " << rows[2].second;

    const auto trend = NReportText::Rows(UnitsTableTitled(readings, CStr(kIdsStat2DTitle)));
    // Row 0 is the heading and row 1 the slope; later rows are not read here.
    ASSERT_GE(trend.size(), 2u);
    EXPECT_NE(trend[1].second.find(kUnitsCelsius), std::string::npos)
        << "the slope per minute: " << trend[1].second;
}

TEST_F(ServiceUnitsProgramTest, AUnitChoiceOfMegapascalsScalesTheLpPressure) {
    ASSERT_TRUE(StartProgram());
    CopyExample("Units.SVT", [](CScrSample& test) {
        // The data section is second in the options' list, yet its report type is third in the
        // model, so the two indexes differ.
        auto* section = dynamic_cast<CScrRptData*>(test.GetReportOptions()->GetList().GetAt(1));
        ASSERT_NE(section, nullptr);
        // Taken once, before the first insertion lengthens the list; the second item therefore
        // goes to end + 1.
        const std::size_t end = section->GetItemCount();
        ASSERT_TRUE(section->InsertItem(MakeLpPressureMean(u"LP pressure as recorded", 0), end));
        ASSERT_TRUE(section->InsertItem(MakeLpPressureMean(u"LP pressure in MPa", kUnitsChoiceMPa), end + 1));
    });
    const CReportModel* model = OpenWithReports("Units.SVT");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetReportTypes().size(), 4u);
    const CReportTypeData& readings = **std::next(model->GetReportTypes().begin(), 2);

    const auto recorded = NReportText::Rows(UnitsTableTitled(readings, CStr(u"LP pressure as recorded")));
    const auto converted = NReportText::Rows(UnitsTableTitled(readings, CStr(u"LP pressure in MPa")));
    ASSERT_EQ(recorded.size(), 2u);
    ASSERT_EQ(converted.size(), 2u);
    EXPECT_EQ(recorded[0].second, "LP pressure");
    EXPECT_TRUE(UnitsEndsWith(recorded[1].second, " psia")) << recorded[1].second;
    EXPECT_TRUE(UnitsEndsWith(converted[1].second, " MPa")) << converted[1].second;
    const double psia = UnitsLeadingNumber(recorded[1].second);
    const double mpa = UnitsLeadingNumber(converted[1].second);
    EXPECT_NEAR(psia, 14.7, 1e-6) << "the example records 14.7 psia";
    // The printed value is rounded to six decimals, an error of at most 5e-7, which the tolerance
    // of 1e-6 leaves room for.
    EXPECT_NEAR(mpa, psia * kUnitsPsiaToMPa, 1e-6) << converted[1].second;
    // A fixed figure besides the computed one, so that a mistake in the factor constant would show
    // too.
    EXPECT_NEAR(mpa, 0.101353, 1e-6);
}

TEST_F(ServiceUnitsProgramTest, TheSummaryShowsTheMeanTemperatureWithItsUnits) {
    ASSERT_TRUE(StartProgram());
    CopyExample("Shown.SVT", [](CScrSample& test) {
        auto* summary = dynamic_cast<CScrRptSummary*>(test.GetReportOptions()->GetList().GetAt(0));
        ASSERT_NE(summary, nullptr);
        ASSERT_FALSE(summary->GetVariables().empty());
        summary->GetVariables().front()->SetShown(true);
    });
    const CReportModel* model = OpenWithReports("Shown.SVT");
    ASSERT_NE(model, nullptr);
    std::vector<std::string> shown;
    // Searches the whole model, as the line may stand in more than one table; every match is
    // collected and compared.
    for (const auto& type : model->GetReportTypes()) {
        for (const CReportTableData* table : NReportText::Tables(*type)) {
            for (const auto& [label, value] : NReportText::Rows(table)) {
                if (value.find("Mean temperature = ") != std::string::npos)
                    shown.push_back(value);
            }
        }
    }
    // Without this check the loop below would pass when nothing was found.
    ASSERT_FALSE(shown.empty()) << "the summary lists the variable its formula used";
    for (const std::string& value : shown)
        EXPECT_EQ(value, "Mean temperature = 20.2995 " + kUnitsCelsius);
}

} // namespace
