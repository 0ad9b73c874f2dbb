// Tests whose script cannot run are refused at Next on the service-test page: a script too large
// for the unit's run buffer (2385), one with more recordings than the unit keeps (2390) and one
// without steps (the error dialog 2640 naming the file). Each leaves the page as it was, writes
// nothing and sends nothing to the unit.
#include "ServiceTestWizardRig.h"

#include "forms/views/MMPostErrorDlg.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardView.h"
#include "link/sim/SimulateScr.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrTestFiles.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"
#include "service/run/ServiceTestWizard.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using NServiceRunTest::Text;

// The whole file as raw bytes, opened in binary so that nothing is translated and two reads can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string OverflowBytesOf(const CFileSpec& spec) {
    std::ifstream in(spec.GetLocalPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A stored point of every variable into the recording "R": the same recording each time, so that
// many of them fill the buffer without more recordings.
std::unique_ptr<CScrAnlStoreRecording> StoreOfEverything(CScrAnlScript& script, const CStr& name) {
    // The caller owns the step until it inserts it, but the step is registered with the collector
    // of the script passed in, so it belongs in that same script.
    auto store = std::make_unique<CScrAnlStoreRecording>();
    store->GetData().SetName(name);
    // Selecting every variable makes each step large, so fewer of them are needed to pass the
    // limit.
    for (int position = 0; position < CScrAnlStoreRecording::kVariableCount; ++position)
        store->GetData().Select(position, true);
    store->RegisterRecording(script.GetCollector());
    return store;
}

// Bytes the script takes once built. The probe has four times the room of the run buffer, so a
// script somewhat past the limit can still be measured.
int UsedBy(const CScrAnlScript& script) {
    CScrScriptT410 probe(4 * CScrScriptBase::kRunScriptSize);
    script.BuildScript(probe);
    return probe.GetUsed();
}

// Sizes the script by measurement: the build with one step gives the base, and the growth from a
// second gives the cost of each further step. With a limit of 1000, a base of 130 and 100 per
// step, 870 / 100 + 3 gives 11 steps, which take 130 + 10 * 100 = 1130 bytes.
void FillPastTheBuffer(CScrAnlScript& script) {
    script.Clear();
    script.InsertAt(StoreOfEverything(script, Text("R")), 0);
    const int first = UsedBy(script);
    script.InsertAt(StoreOfEverything(script, Text("R")), 1);
    const int perStep = UsedBy(script) - first;
    // The growth is the divisor below, so zero must stop here.
    ASSERT_GT(perStep, 0);
    const int steps = (CScrScriptBase::kRunScriptSize - first) / perStep + 3;
    // Bounds the loop that follows, should a step turn out to cost very little.
    ASSERT_LT(steps, 60'000) << "steps of " << perStep << " bytes";
    while (script.GetCount() < steps)
        script.InsertAt(StoreOfEverything(script, Text("R")), script.GetCount());
    // The step count assumes that each step costs the same, so the finished script is measured
    // again.
    ASSERT_GT(UsedBy(script), CScrScriptBase::kRunScriptSize);
}

// Appends steps under the names R0, R1 and so on. The differing names make each one a recording of
// its own, where a repeated name would only add steps to the same one.
void AddRecordings(CScrAnlScript& script, int count) {
    for (int i = 0; i < count; ++i)
        script.InsertAt(StoreOfEverything(script, Text("R" + std::to_string(i))), script.GetCount());
}

void RemoveEverySteps(CScrAnlScript& script) {
    while (script.GetCount() > 0)
        script.RemoveAt(0);
}

class ServiceTestOverflowTest : public NServiceRunTest::CServiceTestWindowRig {
protected:
    void Open() {
        EnterInFrame(
            std::make_unique<CServiceTestWizard>(CServiceTestWizard::KIND_SERVICE, unit, &lpChannel));
    }
    // Null when the wizard is in another state, so comparing the result with an earlier pointer
    // also shows that the wizard has not moved on.
    CServiceTestSelectSamplesState* Choice() const {
        return dynamic_cast<CServiceTestSelectSamplesState*>(wizard->GetCurrentState());
    }
    CServiceTestSelectSamplesStateView* Page() const { return Choice() ? Choice()->GetView() : nullptr; }
    std::vector<std::string> FilesInData() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets two listings be compared directly.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Each case gets its own file and a new wizard. The state, page, file bytes and folder listing are
// taken just before Next and compared afterwards.
TEST_F(ServiceTestOverflowTest, AScriptThatCannotRunIsRefusedAndThePageStaysAsItWas) {
    struct SCase {
        const char* name;
        std::function<void(CScrAnlScript&)> change;
        UINT message; // 0: the error dialog instead
    };
    const SCase cases[] = {
        {"large.SVT", FillPastTheBuffer, CServiceTestSelectSamplesState::kIdsScriptTooLarge},
        {"many.SVT", [](CScrAnlScript& script) { AddRecordings(script, 129); },
         CServiceTestSelectSamplesState::kIdsTooManyRecordings},
        {"empty.SVT", RemoveEverySteps, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CFileSpec spec = MakeTest(c.name);
        {
            // The block ends this exclusive sample's life before the wizard takes the same file.
            CScrSample test(0, &catalogue, spec, HUB_EXCLUSIVE, true);
            c.change(test.GetConditions()->GetScript());
            ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
        }
        Open();
        ASSERT_NE(Page(), nullptr);
        ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, spec));
        // The file went straight into the samples data, not through the page, so the page is told
        // to show it.
        Page()->RefreshAll();
        Settle();
        // Next is enabled even for a script that cannot run: the refusal comes from the click.
        ASSERT_EQ(wizard->GetButtonEnabled(1), 1);
        CServiceTestSelectSamplesState* choice = Choice();
        CServiceTestSelectSamplesStateView* page = Page();
        const CStr shownFile(Page()->GetDlgItem(750)->GetWindowText().c_str());
        const std::string before = OverflowBytesOf(spec);
        const std::vector<std::string> files = FilesInData();
        // Messages pile up over the cases, so only the growth from here on counts.
        const std::size_t told = messages.shown.size();

        wizard->OnButton(1);
        Settle();

        if (c.message != 0) {
            std::string all;
            for (const auto& [kind, text] : messages.shown)
                all += std::string(text.GetNarrow()) + "\n";
            ASSERT_EQ(messages.shown.size(), told + 1) << all;
            EXPECT_EQ(messages.shown.back().second, CStr(c.message));
            EXPECT_EQ(Choice()->GetNoStepsDialog(), nullptr);
        } else {
            EXPECT_EQ(messages.shown.size(), told);
            // The dialog is still open after OnButton has returned, so the test can inspect it and
            // must close it itself.
            CMMPostErrorDlg* dialog = Choice()->GetNoStepsDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetMessage(),
                      CStr(FormatFromResource(CServiceTestSelectSamplesState::kIdsNoSteps) %
                           spec.GetDisplayPath()));
            EXPECT_TRUE(dialog->IsWindowVisible());
            dialog->DestroyWindow();
            Settle();
            // Once its window is destroyed, the state no longer hands out the dialog.
            EXPECT_EQ(Choice()->GetNoStepsDialog(), nullptr);
        }
        // The same choice on the same page, ready for another Next.
        EXPECT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
        EXPECT_EQ(Choice(), choice);
        EXPECT_EQ(Page(), page);
        EXPECT_EQ(wizard->GetSamplesData()->GetSlotFile(0), spec);
        EXPECT_EQ(CStr(Page()->GetDlgItem(750)->GetWindowText().c_str()), shownFile);
        EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
        // Nothing written, nothing sent.
        EXPECT_EQ(OverflowBytesOf(spec), before);
        EXPECT_EQ(FilesInData(), files);
        // An absolute count, not a difference: it covers the earlier cases of this loop as well.
        EXPECT_EQ(demo.GetScriptEnd(kLPChannel).GetMessageCount(3), 0u);
        EXPECT_EQ(lpChannel.GetRunState(), NScrStatus::kIdle);
        EXPECT_TRUE(GetRecentTestList(0).empty() ||
                    std::find(GetRecentTestList(0).begin(), GetRecentTestList(0).end(), spec.GetPath()) ==
                        GetRecentTestList(0).end());

        // The window goes before the wizard it shows, and both pointers are cleared, so the next
        // case opens afresh.
        frame->DestroyWindow();
        frame = nullptr;
        Settle();
        wizard.reset();
        Settle();
    }
}

} // namespace
