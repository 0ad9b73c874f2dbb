// Penetrometers picked from the lists of the running program's forms with the mouse, as an
// operator picks them: the pick takes (the form reads the file), and the form goes on with it.
#include "../ListPickSteps.h"
#include "../OperatorSupport.h"
#include "AnalysisRunRig.h"

#include "forms/files/ComboAddBrowseCtrl.h"
#include "instrument/windows/StatusView.h"
#include "platform/runtime/TextCodec.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "runs/select/LPPenPropSubEditor.h"
#include "sample/document/T2Sample.h"

#include <boost/format.hpp>

#include <filesystem>

namespace NEndToEnd {
namespace {

using PenCalIds = CSelectPenCalSubEditor;

constexpr int kPenCalKind = 4;
constexpr int kPenCalCommand = 42;

class CYesToEverything : public NRunsTest::CScriptedAnswers {
public:
    CYesToEverything() : NRunsTest::CScriptedAnswers({UMK_YES_NO}) {}
};

// The file dialog as the operator sees it open: its folder and whether it lists a file; then
// the operator cancels it.
class CListingLook : public NPlatform::IFileDialogRunner {
public:
    explicit CListingLook(std::u16string file) : m_file(std::move(file)) {}
    NPlatform::SFileDialogResult Run(const NPlatform::SFileDialogOptions& options, HWND /*parent*/) override {
        ++runs;
        folder = options.folder;
        listed = NPlatform::FileDialogListsEntry(options, m_file, false);
        return {};
    }

    int runs = 0;
    std::u16string folder;
    bool listed = false;

private:
    std::u16string m_file;
};

class ListPickEndToEndTest : public CAnalysisRunRig {
protected:
    static CFileSpec PenFile(const std::string& stem) {
        const CStr mask = FindFileDescriptorByKind(kPenetrometerKind).mask;
        return FileIn(kPenetrometerFolder, stem + CFileSpec(mask).GetExtension().GetNarrow());
    }
    // A penetrometer file as the program's folder holds one: its name, its volume and constant.
    static void MakeNamedPenetrometer(const std::string& stem, const std::string& name, double volume) {
        MakePenetrometerFile(PenFile(stem), [&](CT2PenetrometerProp& pen) {
            pen.m_name = Text(name);
            pen.m_penVolume.SetValue(volume);
            pen.m_constant.SetValue(21.5);
            pen.m_assemblyMass.SetValue(40);
        });
    }

    static CPenCalWizard& PenCal() {
        return dynamic_cast<CPenCalWizard&>(Controller(kPenCalKind)->GetWizard());
    }
    CSelectStateView* PenCalView() const {
        CAnalysisFrame* window = Frame(kPenCalKind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        return page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
    }
    CWnd* PenCalControl(int id) const { return PenCalView() ? PenCalView()->GetDlgItem(id) : nullptr; }
    CStr PenCalText(int id) const {
        return PenCalControl(id) ? CStr(PenCalControl(id)->GetWindowText()) : CStr();
    }
    bool PenCalEnabled(int id) const { return PenCalControl(id) && PenCalControl(id)->IsWindowEnabled(); }
    static CStr VolumeText(double volume) {
        const DPenVolume shown(volume);
        return CStr(FormatFromResource(PenCalIds::kIdsVolume) % shown.FormatForEdit() %
                    shown.GetUnitsLabel());
    }

    CYesToEverything answers;
};

// Port 1's list offers the folder's penetrometer; a click on it fills the row and lets the
// calibration start with it; port 2's Browse then still finds the folder's files.
TEST_F(ListPickEndToEndTest, APenetrometerClickedInThePenCalListTakesAndTheCalibrationStarts) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeNamedPenetrometer("Demo 5cc powder", "DEMO1 - 5 cc Bulb", 5.9));
    const CFileSpec demo = PenFile("Demo 5cc powder");
    Command(kPenCalCommand);
    ASSERT_NE(Frame(kPenCalKind), nullptr);
    ASSERT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_EQ(PenCalText(PenCalIds::kCombo), CStr(PenCalIds::kIdsNoFile));

    ASSERT_NO_FATAL_FAILURE(
        NListPickSteps::PickFromList(PenCalControl(PenCalIds::kCombo), BrowseDisplayName(demo)));
    EXPECT_EQ(PenCalText(PenCalIds::kCombo), BrowseDisplayName(demo));
    CPenCalWizardData& data = *PenCal().GetPenCalData();
    ASSERT_TRUE(data.HasPortFile(0)) << "the pick did not take";
    EXPECT_EQ(data.m_file[0], demo);
    EXPECT_EQ(PenCalText(PenCalIds::kVolume), VolumeText(5.9));
    EXPECT_TRUE(PenCalEnabled(PenCalIds::kAssembly));
    EXPECT_FALSE(data.HasPortFile(1));

    // Port 2's Browse opens in the penetrometers' folder and lists the file there; the operator
    // cancels it.
    CListingLook look(Local(demo));
    {
        NPlatform::CScopedFileDialogRunner scope(look);
        ASSERT_NE(PenCalControl(PenCalIds::kCombo + 1), nullptr);
        PenCalControl(PenCalIds::kCombo + 1)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
    }
    ASSERT_EQ(look.runs, 1) << "the browse entry opened no file dialog";
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(look.folder),
                                            std::filesystem::path(demo.GetLocalPath()).parent_path()))
        << NPlatform::Utf16ToUtf8(look.folder);
    EXPECT_TRUE(look.listed) << "the dialog does not list the folder's penetrometer";
    EXPECT_FALSE(data.HasPortFile(1)) << "a cancelled browse chose nothing";
    EXPECT_EQ(PenCalText(PenCalIds::kCombo + 1), CStr(PenCalIds::kIdsNoFile)) << "and shows it";
    EXPECT_TRUE(data.HasPortFile(0));

    NWizardControlSteps::TypeInControl(PenCalControl(PenCalIds::kAssembly), PenCalIds::kAssembly, u"50",
                                       PenCalControl(PenCalIds::kCombo));
    ASSERT_EQ(PenCal().GetButtonEnabled(0), 1) << "Start is not offered";
    ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(PenCal(), 0));
    ASSERT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kRunState);
    EXPECT_EQ(data.m_file[0], demo);
    EXPECT_DOUBLE_EQ(data.m_assemblyMass[0].GetValue(), 50);
    CStatusView* panel = Frame(kPenCalKind)->GetStatusPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetColumn(0).portTexts[0], data.m_text[0]);
    NUiSteps::Snapshot(*Frame(kPenCalKind), "e2e_pencal_picked_from_list.png");
    ASSERT_TRUE(
        RunUntil([] { return PenCal().GetCurrentStateId() == CPenCalWizard::kResultsState; }, kRunLimitMs))
        << "the calibration did not end";
    ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(PenCal(), 3));
}

// A low-pressure row's list: the penetrometer clicked there goes into the row's sample, whether
// the sample's own penetrometer has a name (the list shows it first) or none.
TEST_F(ListPickEndToEndTest, APenetrometerClickedInALowPressureRowsListGoesIntoItsSample) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    const std::vector<std::pair<std::string, std::string>> rows = {{"named.SMP", "Own pen"},
                                                                   {"unnamed.SMP", ""}};
    for (const auto& [file, penName] : rows) {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(file));
        auto sample = CreateT2Sample(SampleSpec(file), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        ASSERT_NE(sample->GetPenetrometerProp(), nullptr);
        sample->GetPenetrometerProp()->m_name = Text(penName);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    ASSERT_NO_FATAL_FAILURE(MakeNamedPenetrometer("Demo 5cc powder", "DEMO1 - 5 cc Bulb", 5.9));
    const CFileSpec demo = PenFile("Demo 5cc powder");
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    for (UINT row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row].first);
        ASSERT_NO_FATAL_FAILURE(ChooseSample(row, rows[row].first));
        const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(row);
        ASSERT_TRUE(sample);
        ASSERT_NE(sample->GetPenetrometerProp(), nullptr);
        ASSERT_NE(sample->GetPenetrometerProp()->m_constant.GetValue(), 21.5);
        CWnd* combo = Control(CLPSelectSamplesSubEditor::kPenCombo + static_cast<int>(row));
        ASSERT_NO_FATAL_FAILURE(NListPickSteps::PickFromList(combo, BrowseDisplayName(demo)));
        EXPECT_EQ(sample->GetPenetrometerProp()->m_name, Text("DEMO1 - 5 cc Bulb"))
            << "the pick did not take";
        EXPECT_DOUBLE_EQ(sample->GetPenetrometerProp()->m_constant.GetValue(), 21.5);
        EXPECT_DOUBLE_EQ(sample->GetPenetrometerProp()->m_penVolume.GetValue(), 5.9);
        // The row names the penetrometer its sample now holds.
        EXPECT_EQ(CStr(combo->GetWindowText()), Text("DEMO1 - 5 cc Bulb"));
    }
    ClickWizardButton(kCancelButton);
}

} // namespace
} // namespace NEndToEnd
