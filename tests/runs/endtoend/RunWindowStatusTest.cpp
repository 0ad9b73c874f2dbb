// A sample's own window opened (File > Open) while a run measures the sample, in the running
// program. While the run holds the file the window shows the sample as being measured; once the
// run has let go of it, the window shows the sample as its file now stands, as a window opened
// then would: after a run that saved its data, the Report button and the data views are offered;
// after a run whose data were let go (No on a full disk), the file is put back and what a sample
// without data may change (its conditions and report options files, Read from sample...) can be
// changed again, and no data view is offered.
#include "RunWindowRig.h"

#include "forms/editors/Container.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/SimulatedInput.h"
#include "sample/conditions/editors/NoviceAnlCondSubEditor.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/report/editors/NoviceReportOptionsSubEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

// The rig's kinds of run, as the cases name them.
constexpr int kStatusLowPressureRun = 0;
constexpr int kStatusHighPressureRun = 2;

// How the run lets go of the file.

struct SStatusCase {
    const char* name;
    int kind;
    ERunEnd end;
    // What the window offers once the run has let go: the sample holds data (Report and the data
    // views), or may take other conditions (the fields a run's data fix).
    bool holdsData;
    bool conditionsFree;
};

void PrintTo(const SStatusCase& c, std::ostream* os) {
    *os << c.name;
}

class RunWindowStatusTest : public CRunWindowRig, public ::testing::WithParamInterface<SStatusCase> {
protected:
    static bool Enabled(CContainer& window, int id) {
        CWnd* control = Shown(window, id);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control && control->IsWindowEnabled();
    }
    // The views the window's chooser offers, top to bottom.
    static std::vector<std::u16string> Views(CContainer& window) {
        std::vector<std::u16string> texts;
        auto* chooser = dynamic_cast<CComboBox*>(Shown(window, CONTAINER_CHOOSER_ID));
        EXPECT_NE(chooser, nullptr) << "the view chooser";
        for (int i = 0; chooser && i < chooser->GetCount(); ++i)
            texts.push_back(CStr(chooser->GetLBText(i)).Value());
        return texts;
    }
    // How many of the sample's data views the chooser offers.
    static int DataViewsOffered(CContainer& window) {
        const std::vector<std::u16string> views = Views(window);
        CCoordSubset* sample = window.GetDataObject();
        int offered = 0;
        for (int page = 0; sample && page < sample->GetEditorPageCount(); ++page) {
            const std::u16string title = sample->GetEditorPageTitle(page).Value();
            offered += static_cast<int>(std::count(views.begin(), views.end(), title));
        }
        return offered;
    }
};

TEST_P(RunWindowStatusTest, TheWindowShowsTheFileAsTheRunLeftIt) {
    const SStatusCase& c = GetParam();
    CContainer* window = OpenWindowDuringTheRun(c.kind, c.end, kNo);
    if (IsSkipped())
        return;
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    ASSERT_NE(dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()), nullptr) << "the basic view";
    ASSERT_NE(window->GetDataObject()->GetEditorPageCount(), 0) << "the sample has data views to offer";
    EXPECT_FALSE(Enabled(*window, CNoviceAnlCondSubEditor::kCombo))
        << "the conditions file while the run holds it";

    ASSERT_NO_FATAL_FAILURE(EndTheRun(c.end));
    ASSERT_TRUE(IsWindow(handle));
    ASSERT_NE(window->GetReportButton(), nullptr);
    ASSERT_NE(window->GetReportButton()->GetControl(), nullptr);
    EXPECT_EQ(window->GetReportButton()->GetControl()->IsWindowEnabled(), c.holdsData) << "the Report button";
    EXPECT_EQ(DataViewsOffered(*window) != 0, c.holdsData) << "the data views";
    EXPECT_EQ(Enabled(*window, CNoviceAnlCondSubEditor::kCombo), c.conditionsFree) << "the conditions file";
    EXPECT_EQ(Enabled(*window, CNoviceReportOptionsSubEditor::kCombo), c.conditionsFree)
        << "the report options";
    EXPECT_EQ(Enabled(*window, CHgPoroBasicSampleEditor::kImportButton), c.conditionsFree)
        << "Read from sample";
    EXPECT_FALSE(window->IsModified()) << "following the file is no edit";
    CloseWindow(*window);
    EXPECT_FALSE(IsWindow(handle));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunWindowStatusTest,
    ::testing::Values(SStatusCase{"LowPressureSaved", kStatusLowPressureRun, ERunEnd::Saved, true, false},
                      SStatusCase{"LowPressureLetGo", kStatusLowPressureRun, ERunEnd::LetGo, false, true},
                      SStatusCase{"HighPressureSaved", kStatusHighPressureRun, ERunEnd::Saved, true, false},
                      SStatusCase{"HighPressureLetGo", kStatusHighPressureRun, ERunEnd::LetGo, true, false}),
    [](const ::testing::TestParamInfo<SStatusCase>& info) { return std::string(info.param.name); });

} // namespace
