// A sample chosen for a run, in the running program, before the run starts. Its own window, opened
// from the row's Edit, holds an edit of its penetrometer that is not saved: Start asks whether to
// save it. Cancel starts nothing and leaves the window with the edit, unsaved; Yes saves it, and
// the run takes the sample with the edit. No second window can edit the chosen sample meanwhile:
// File > Open says that it is being edited elsewhere. So a run never starts under a window that
// holds an edit of what the run writes, and no edit is dropped unasked.
#include "RunWindowRig.h"

#include "forms/lists/MMComboBoxTypedField.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace NEndToEnd;

// The rig's kinds of run, as the cases name them.
constexpr int kLowPressureRun = 0;
constexpr int kHighPressureRun = 2;
constexpr int kFullMass = 106;
constexpr int kFullBulbVolume = 109;

struct SBeforeCase {
    const char* name;
    int kind;
};

void PrintTo(const SBeforeCase& c, std::ostream* os) {
    *os << c.name;
}

class RunWindowBeforeRunTest : public CRunWindowRig, public ::testing::WithParamInterface<SBeforeCase> {
protected:
    // The row's Edit: the sample's own window, in front, on its basic view (a sample with data
    // opens on its graph).
    CContainer* OpenRowWindow() {
        Click(CAnalysisSamplesSubEditor::kEditButton);
        Settle();
        CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
        if (!window || dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()))
            return window;
        CWnd* chooser = window->GetPageChooser();
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return nullptr;
        chooser->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_HOME);
        Settle();
        EXPECT_NE(dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()), nullptr);
        return window;
    }
    // Penetrometer...: the assembly mass typed in its page, the page closed keeping it.
    void TypeAssemblyMass(CContainer& window, const std::u16string& mass, int thenYesNoCancel) {
        CPenPropEditor* full = OpenPenetrometerPage(window);
        ASSERT_NE(full, nullptr);
        NWizardControlSteps::TypeInControl(full->GetDlgItem(kFullMass), kFullMass, mass,
                                           full->GetDlgItem(kFullBulbVolume));
        ASSERT_NO_FATAL_FAILURE(ClosePenetrometerPage(window, thenYesNoCancel));
        ASSERT_TRUE(window.IsModified());
    }
    static double ShownMass(CContainer& window) {
        auto* shown = dynamic_cast<CT2Sample*>(window.GetDataObject());
        return shown && shown->GetPenetrometerProp() ? shown->GetPenetrometerProp()->m_assemblyMass.GetValue()
                                                     : -1;
    }
    static double MassInFile(const CFileSpec& spec) {
        const auto file = CreateT2Sample(spec, HUB_READ);
        return file && file->IsBound() && file->GetPenetrometerProp()
                   ? file->GetPenetrometerProp()->m_assemblyMass.GetValue()
                   : -1;
    }
};

TEST_P(RunWindowBeforeRunTest, StartAsksForTheWindowsEditAndTheRunTakesItOnlyOnceSaved) {
    const SBeforeCase& c = GetParam();
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeSampleFor(c.kind));
    // Yes to stopping the units at the end; Cancel to saving the window's changes at Start.
    Answer(kYes, kCancel);
    ASSERT_NO_FATAL_FAILURE(ChooseFor(c.kind));
    const CFileSpec own = SampleSpec(kName);

    // File > Open: the chosen sample is being edited, and no second window edits it.
    files.Choose({Local(own)});
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kOpenCommand));
    Settle();
    EXPECT_EQ(NMenuBarTest::ActiveContainerOf(frame), nullptr);
    const std::string inUse =
        CStr(FormatFromResource(kIdsSampleInUseEdit) % own.GetDisplayPath()).GetNarrow();
    EXPECT_EQ(BoxTexts(0), " \"" + inUse + "\"");

    CContainer* window = OpenRowWindow();
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    ASSERT_NO_FATAL_FAILURE(TypeAssemblyMass(*window, u"77.7777", kCancel));

    // Start, Cancel: nothing starts, and the edit stays in the window, unsaved.
    const std::size_t shownBefore = messages->shown.size();
    ClickWizardButton(kStartButton);
    Settle();
    const std::string question = BoxTexts(shownBefore);
    EXPECT_NE(question, "") << "Start asked about the window's changes";
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    ASSERT_TRUE(IsWindow(handle));
    EXPECT_TRUE(window->IsModified());
    EXPECT_DOUBLE_EQ(ShownMass(*window), 77.7777);

    // Start, Yes: the edit is saved, and the run takes it.
    Answer(kYes, kYes);
    ClickWizardButton(kStartButton);
    Settle();
    EXPECT_EQ(BoxTexts(0), question) << "the same question, answered Yes, and nothing more";
    ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    EXPECT_FALSE(IsWindow(handle));
    ASSERT_TRUE(RunUntil([this] { return HeldPoints().size() >= 2; }, kRunLimitMs))
        << "the run took no points";
    ASSERT_NE(Samples()->GetT2Sample(0), nullptr);
    EXPECT_DOUBLE_EQ(Samples()->GetT2Sample(0)->GetPenetrometerProp()->m_assemblyMass.GetValue(), 77.7777)
        << "the run measures with the saved edit";
    EXPECT_DOUBLE_EQ(MassInFile(own), 77.7777);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunWindowBeforeRunTest,
                         ::testing::Values(SBeforeCase{"LowPressure", kLowPressureRun},
                                           SBeforeCase{"HighPressure", kHighPressureRun}),
                         [](const ::testing::TestParamInfo<SBeforeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
