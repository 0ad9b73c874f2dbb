// Statistical process control in the running program over a fresh program folder: the SPC menu
// between Options and Window, the variables chosen through SPC > Variables and kept in
// "SPC_DATA.dat" across a restart, the command greyed for a restricted user; then a folder of
// sample files written by the sample documents, each given its SPC values with write-back, which
// still open in their sample windows.
#include "tests/spc/endtoend/SpcDialogSteps.h"
#include "tests/spc/endtoend/SpcProgramRig.h"

#include "app/Defaults.h"
#include "bench/BenchSampleFile.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "platform/controls/Button.h"
#include "platform/window/FileDialog.h"
#include "platform/window/Menu.h"
#include "sample/info/T2SampleInfo.h"
#include "spc/manager/SPCManager.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

constexpr UINT kRestricted = 1093;
constexpr UINT kOpen = 1052;
constexpr int kPasswordControl = 1021;
// The boxes of sample mass, total intrusion volume, porosity and density at pressure.
constexpr int kBoxes[] = {101, 112, 130, 117};
const std::vector<short> kChosenIds = {0, 100, 113, 118, 123};
constexpr double kPressure = 20.0;

class SpcRunningProgramTest : public NSpcEndToEnd::CSpcProgramRig {
protected:
    std::vector<std::u16string> MenuBar() const {
        std::vector<std::u16string> titles;
        CMenu* bar = GetMenu(frame);
        for (int i = 0; bar && i < bar->GetMenuItemCount(); ++i)
            titles.push_back(bar->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        return titles;
    }
    // The state of a command of the SPC popup as the user finds it on opening the popup.
    bool Greyed(UINT id) {
        const std::vector<std::u16string> bar = MenuBar();
        const auto spcPopup = std::find(bar.begin(), bar.end(), u"&SPC");
        EXPECT_NE(spcPopup, bar.end());
        NPlatform::SimulateMenuPopup(frame, static_cast<int>(spcPopup - bar.begin()));
        NPlatform::ProcessUiEvents();
        return (GetMenu(frame)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    // The ids of the list in the SPC file, read from the disk beside the manager's own.
    std::vector<short> StoredIds() const {
        CSubsetFile file(nullptr, spc->GetFileSpec(), CHubKey{}, 3);
        CT3SPCVarList list(nullptr, CFileSpec::NullSpec());
        if (file.ReadItem(list) == 0)
            return {};
        std::vector<short> ids;
        for (WORD i = 0; i < list.GetCount(); ++i)
            ids.push_back(list.GetVariable(i)->GetId());
        return ids;
    }

    static CContainer* ActiveContainer(CMainFrameBase* frame) {
        return frame->GetContainerOf(frame->GetActiveDocumentWindow(0, false));
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_F(SpcRunningProgramTest, VariablesChosenFromTheMenuServeTheSampleFilesOfAFolder) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    const std::vector<std::u16string> bar = MenuBar();
    const auto options = std::find(bar.begin(), bar.end(), u"&Options");
    ASSERT_NE(options, bar.end());
    ASSERT_LT(options + 2, bar.end());
    EXPECT_EQ(*(options + 1), u"&SPC");
    EXPECT_EQ(*(options + 2), u"&Window");
    // Beside the program from the first start on.
    EXPECT_EQ(spc->GetFileSpec().GetFileName(), CStr(u"SPC_DATA.dat"));
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/SPC_DATA.dat"));
    EXPECT_FALSE(Greyed(CT3SPCManager::kEditCommand));
    // The three report commands have their handlers.
    for (UINT id : {8002u, 8003u, 8004u})
        EXPECT_FALSE(Greyed(id)) << id;

    // SPC > Variables: three boxes and the density at 20 psia.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int box : kBoxes)
            NPlatform::SimulateClick(dialog.GetDlgItem(box));
        NSpcDialogSteps::TypeDensityPressure(dialog, u"20");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    ASSERT_TRUE(Menu(CT3SPCManager::kEditCommand));
    ASSERT_FALSE(runner.Dialogs().empty());
    EXPECT_EQ(runner.Dialogs().back(), CT3SPCOptionsEditor::kTemplateId);
    EXPECT_EQ(StoredIds(), kChosenIds);
    const CBaseSPCVarList& list = *spc->GetVariableList();
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetVariable(static_cast<WORD>(list.IndexOfId(118)))->GetFirst(), kPressure);

    // Again: the boxes show the choice, the pressure its value; Cancel keeps it.
    std::vector<int> ticked;
    std::u16string pressureText;
    runner.OnNextDialog([&ticked, &pressureText](CDialog& dialog) -> INT_PTR {
        for (int box = 101; box <= 135; ++box) {
            auto* button = dynamic_cast<CButton*>(dialog.GetDlgItem(box));
            if (button && button->GetCheck() == BST_CHECKED)
                ticked.push_back(box);
        }
        pressureText = dialog.GetDlgItem(CT3SPCOptionsEditor::kPressureEdit)->GetWindowText();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    ASSERT_TRUE(Menu(CT3SPCManager::kEditCommand));
    EXPECT_EQ(ticked, (std::vector<int>{101, 112, 117, 130}));
    EXPECT_EQ(std::stod(NPlatform::Utf16ToUtf8(pressureText)), kPressure);

    // Options > Restricted (choosing the options password on the way) greys the command.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        CWnd* password = dialog.GetDlgItem(kPasswordControl);
        password->SetFocus();
        NPlatform::SimulateTyping(u"lab");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    ASSERT_TRUE(Menu(kRestricted));
    ASSERT_TRUE(GetFileSubsystem()->IsRestricted());
    EXPECT_TRUE(Greyed(CT3SPCManager::kEditCommand));
    EXPECT_FALSE(NPlatform::SimulateMenuCommand(frame, CT3SPCManager::kEditCommand));
    // The report commands stay available to a restricted user.
    for (UINT id : {8002u, 8003u, 8004u})
        EXPECT_FALSE(Greyed(id)) << id;

    // A restart finds the same list.
    StopProgram();
    ASSERT_TRUE(StartProgram());
    EXPECT_EQ(StoredIds(), kChosenIds);
    ASSERT_EQ(spc->GetVariableList()->GetCount(), 5);

    // Ten sample files of the program's data folder, each with its own sample mass.
    std::vector<CFileSpec> samples;
    for (int i = 0; i < 10; ++i) {
        samples.push_back(FileIn(1, "spc" + std::to_string(i) + ".smp"));
        const double mass = 1.0 + 0.25 * i;
        ASSERT_TRUE(WriteBenchSample(samples.back(), 1, 60, 20, 3000.0, [mass](CT2Sample& sample) {
            sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(mass);
            return true;
        }));
    }
    for (const CFileSpec& spec : samples) {
        DWORD status = 0;
        CBaseSPCData* made = nullptr;
        spc->GetMaker()->MakeSPCData(status, spec, made);
        ASSERT_EQ(status & 0xFFFF, CT3MakeSPCData::kMade);
        std::unique_ptr<CBaseSPCData> record(made);
        record->UpdateValues(*spc->GetVariableList(), false, true);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        const CFileSpec& spec = samples[i];
        {
            CSubsetFile file(nullptr, spec, CHubKey{}, 3);
            ASSERT_TRUE(file.IsValid());
            EXPECT_EQ(file.GetAttribute(FATTR_CLEANLINESS), CStr(u"Clean"));
            CBaseSPCData stored(nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarTable>());
            ASSERT_NE(file.ReadItem(stored), 0);
            double value = 0.0;
            ASSERT_TRUE(stored.FindValue(CT3SPCVariable(100, 0, 0), value));
            EXPECT_EQ(value, 1.0 + 0.25 * static_cast<double>(i));
            EXPECT_TRUE(stored.FindValue(CT3SPCVariable(113, 0, 0), value));
            EXPECT_GT(value, 0.0);
            EXPECT_TRUE(stored.FindValue(CT3SPCVariable(118, kPressure, 0), value));
        }
        files.Choose({spec.GetPath().Value()});
        ASSERT_TRUE(Menu(kOpen));
        CContainer* window = ActiveContainer(frame);
        ASSERT_NE(window, nullptr);
        auto* sample = dynamic_cast<CT2Sample*>(window->GetDataObject());
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(),
                  1.0 + 0.25 * static_cast<double>(i));
        ASSERT_EQ(window->CloseForRelease(), 1);
        Settle();
    }
}

} // namespace
