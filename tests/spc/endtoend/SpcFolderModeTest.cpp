// Folder mode in the running program: SPC > New Control Chart, Select Samples browsed to a folder
// below the sample folder, the "No files" box ticked, saved and run. The report shows the samples
// of the folder the selector showed (not those of the sample folder), and the saved chart's
// selector opens on that folder again, as does the next sample selector of the program.
#include "tests/spc/endtoend/SpcProgramRig.h"

#include "app/Defaults.h"
#include "bench/BenchSampleFile.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "forms/files/FileListSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/info/T2SampleInfo.h"
#include "spc/control/SPCControlEdit.h"
#include "spc/manager/SPCManager.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/variables/SPCVarList.h"
#include "tests/support/SelectorRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

constexpr short kMassId = 100;
constexpr int kMassBox = 101;
constexpr int kFolderSamples = 4;

class SpcFolderModeTest : public NSpcEndToEnd::CSpcProgramRig {
protected:
    static bool WriteSample(const CFileSpec& spec, double mass) {
        return WriteBenchSample(spec, 1, 40, 10, 3000.0, [mass](CT2Sample& sample) {
            sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(mass);
            return true;
        });
    }
    static std::vector<double> ChartPoints(CReportModel& model) {
        for (const auto& type : model.GetReportTypes()) {
            for (const CReportItemEntry& entry : type->GetItems()) {
                auto* graph = dynamic_cast<CReportGraphData*>(entry.GetItem());
                const CRSGraphCurveData* curve = graph ? graph->GetCurve(0) : nullptr;
                if (curve && curve->GetColumn(1)) {
                    std::vector<double> points = curve->GetColumn(1)->GetNumbers();
                    std::sort(points.begin(), points.end());
                    return points;
                }
            }
        }
        return {};
    }
};

TEST_F(SpcFolderModeTest, TheFolderShownInTheSelectorIsReportedKeptAndReopened) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    const CStr sampleFolder = FileIn(1, "x").GetFolder();
    // Two samples in the sample folder, four in its sub-folder "spc".
    ASSERT_TRUE(WriteSample(FileIn(1, "outside0.SMP"), 9.0));
    ASSERT_TRUE(WriteSample(FileIn(1, "outside1.SMP"), 9.5));
    const std::filesystem::path spcFolder =
        std::filesystem::path(FileIn(1, "x").GetLocalPath()).parent_path() / "spc";
    std::filesystem::create_directories(spcFolder);
    std::vector<double> planted;
    for (int i = 0; i < kFolderSamples; ++i) {
        planted.push_back(1.0 + 0.5 * i);
        const CFileSpec spec(CStr((spcFolder / ("lab" + std::to_string(i) + ".SMP")).u16string()));
        ASSERT_TRUE(WriteSample(spec, planted.back()));
    }
    const CStr spcFolderText = CFileSpec(CStr((spcFolder / "x").u16string())).GetFolder();

    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(kMassBox));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    ASSERT_TRUE(Menu(CT3SPCManager::kEditCommand));

    // SPC > New Control Chart: Select Samples, a chart of the mass, Save, OK.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCControlEdit::kChartButtons[0]));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSave));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    // The selector: the folder's browse button answered with "spc", the box ticked, OK.
    NSpcEndToEnd::CSystemFileAnswer browse;
    browse.path = CStr(spcFolder.u16string());
    int listed = -1;
    runner.OnNextDialog([&listed](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        auto& selector = dynamic_cast<CFileListSelector&>(dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_FOLDER_BROWSE));
        NPlatform::ProcessUiEvents();
        NSelectorRead::WaitUntilRead(selector);
        listed = selector.GetListField()->GetItemCount();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_NO_FILES));
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_OK));
        return IDOK;
    });
    ChartHandler(runner, kMassId, false);
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    EXPECT_EQ(browse.asked, 1);
    EXPECT_EQ(listed, kFolderSamples);

    const CStr screenTitle(u"SPC Control Chart");
    ASSERT_TRUE(IdleUntil([&] { return ReportTitled(screenTitle) != nullptr; }))
        << "no report window; last message: "
        << (messages->shown.empty() ? std::string() : messages->shown.back().second.GetNarrow());
    EXPECT_EQ(ChartPoints(*ReportTitled(screenTitle)->GetModel()), planted);
    // The log says how far the collection went, not only where it began.
    EXPECT_TRUE(messages->Saw(UMK_LOG, CStr(u"sample 4 of 4")));

    // The program's next sample selector starts in the folder the user chose.
    EXPECT_EQ(GetFileSubsystem()->FindSelectorInfo(1).GetFolder(), spcFolderText);

    // The saved chart: its selector opens on "spc" with the box ticked; Cancel leaves it so.
    CStr reopenedAt;
    bool ticked = false;
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    runner.OnNextDialog([&reopenedAt, &ticked](CDialog& dialog) -> INT_PTR {
        auto& selector = dynamic_cast<CFileListSelector&>(dialog);
        reopenedAt = selector.GetFolder();
        ticked = selector.GetEditedCheck();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    // The sample folder as the program's selectors' folder again: the saved chart keeps its own.
    GetFileSubsystem()->FindSelectorInfo(1).SetFolder(sampleFolder);
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    EXPECT_EQ(reopenedAt, spcFolderText);
    EXPECT_TRUE(ticked);
}

} // namespace
