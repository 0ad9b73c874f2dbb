// The high-pressure analysis window of the running program worked from the keyboard alone: the
// run-mode radios follow the arrow keys and their mnemonics (before the menu bar's, which share
// letters with them), the Step list keeps the focus while its arrows change the page, and the box
// that refuses a blank run closes on Return.
#include "AnalysisRunRig.h"

#include "forms/views/MMPostErrorDlg.h"
#include "forms/wizard/WizardHeader.h"
#include "platform/window/MdiFrameWnd.h"
#include "runs/RunStrings.h"

#include <QApplication>
#include <QWidget>

namespace NEndToEnd {
namespace {

constexpr int kTwoSamples = 1075;
constexpr int kBlankOnPortOne = 1076;
constexpr int kBlankOnPortTwo = 1077;
constexpr int kOffsetBox = 1081;

class KeyboardUseTest : public CAnalysisRunRig {
protected:
    // The program on the four-port unit, its high-pressure window on the selection page.
    void OpenHighPressureWindow() {
        ASSERT_TRUE(Start("T430"));
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
        ASSERT_NE(Rows(), nullptr);
    }
    CHPSelectSamplesSubEditor* Rows() const {
        return SelectView() ? dynamic_cast<CHPSelectSamplesSubEditor*>(SelectView()->GetSubEditor())
                            : nullptr;
    }
    // Which of the three run-mode radios is checked (the run mode they show), -1 for none or several.
    int CheckedMode() const {
        int mode = -1;
        for (int id = kTwoSamples; id <= kBlankOnPortTwo; ++id) {
            if (SelectView()->IsDlgButtonChecked(id) != BST_CHECKED)
                continue;
            if (mode != -1)
                return -1;
            mode = id - kTwoSamples;
        }
        return mode;
    }
    void Focus(CWnd* control) {
        ASSERT_NE(control, nullptr);
        control->SetFocus();
        Settle();
    }
    void Key(UINT key, bool alt = false) {
        NPlatform::SimulateKey(key, false, false, alt);
        Settle();
    }
    CWnd* StepList() const {
        CWizardHeader* header = Wizard(kHighPressureKind).GetHeader();
        return header ? header->GetDlgItem(CWizardHeaderViewBase::kStepComboId) : nullptr;
    }
    // A sample ready for its high-pressure part (its low-pressure data taken).
    static void MakeHighPressureSample(const std::string& name) {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // Closes a menu a key may have opened, so that the next step starts clean.
    static bool MenuOpened() {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup)
            popup->close();
        Settle();
        return popup != nullptr;
    }
};

TEST_F(KeyboardUseTest, TheRunModeFollowsTheArrowKeysAndItsMnemonicBeforeTheMenuBars) {
    ASSERT_NO_FATAL_FAILURE(OpenHighPressureWindow());
    ASSERT_EQ(CheckedMode(), 0);
    ASSERT_NO_FATAL_FAILURE(Focus(Control(kTwoSamples)));
    struct SStep {
        UINT key;
        int mode;
    };
    for (const SStep& step : {SStep{VK_DOWN, 1}, SStep{VK_DOWN, 2}, SStep{VK_DOWN, 0}, SStep{VK_UP, 2}}) {
        SCOPED_TRACE("key " + std::to_string(step.key));
        Key(step.key);
        EXPECT_EQ(CheckedMode(), step.mode);
        EXPECT_EQ(Rows()->GetRunMode(), step.mode) << "the choice is the page's";
        EXPECT_EQ(CWnd::GetFocus(), Control(kTwoSamples + step.mode));
    }

    // Each radio's own letter: the window's control takes it.
    for (const SStep& step : {SStep{'K', 1}, SStep{'U', 2}, SStep{'M', 0}}) {
        SCOPED_TRACE(std::string("Alt+") + static_cast<char>(step.key));
        Key(step.key, true);
        EXPECT_FALSE(MenuOpened());
        EXPECT_EQ(CheckedMode(), step.mode);
        EXPECT_EQ(Rows()->GetRunMode(), step.mode);
        EXPECT_EQ(CWnd::GetFocus(), Control(kTwoSamples + step.mode));
    }

    // "Set the tra&nsducer offset", with the focus in the Step list.
    const UINT offsetBefore = SelectView()->IsDlgButtonChecked(kOffsetBox);
    ASSERT_NO_FATAL_FAILURE(Focus(StepList()));
    Key('N', true);
    EXPECT_FALSE(MenuOpened());
    EXPECT_NE(SelectView()->IsDlgButtonChecked(kOffsetBox), offsetBefore);

    // The menu bar's letters are the menu bar's: no control of the window bears them.
    Key('F', true);
    EXPECT_TRUE(MenuOpened()) << "the File menu";
    Key('O', true);
    EXPECT_TRUE(MenuOpened()) << "the Options menu";
}

TEST_F(KeyboardUseTest, TheStepListKeepsTheFocusWhileItsArrowsChangeThePage) {
    ASSERT_NO_FATAL_FAILURE(OpenHighPressureWindow());
    CWnd* steps = StepList();
    ASSERT_NO_FATAL_FAILURE(Focus(steps));
    CWizardHeader* header = Wizard(kHighPressureKind).GetHeader();
    const int analysisPage = header->GetCurrentKey();
    std::vector<int> seen{analysisPage};
    for (int i = 0; i < 2; ++i) {
        Key(VK_DOWN);
        EXPECT_EQ(CWnd::GetFocus(), steps) << "after Down " << i + 1;
        seen.push_back(header->GetCurrentKey());
    }
    EXPECT_NE(seen[1], seen[0]) << "the first Down shows the next page";
    EXPECT_NE(seen[2], seen[1]) << "the second Down the one after it";
    EXPECT_EQ(SelectView(), nullptr) << "the selection page is not shown";
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(CWnd::GetFocus(), steps);
    EXPECT_EQ(header->GetCurrentKey(), analysisPage);
    EXPECT_NE(SelectView(), nullptr) << "back on the selection page";
}

TEST_F(KeyboardUseTest, ReturnClosesTheBoxThatRefusesABlankRunWithOneSample) {
    ASSERT_NO_FATAL_FAILURE(OpenHighPressureWindow());
    ASSERT_NO_FATAL_FAILURE(MakeHighPressureSample("a.smp"));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, "a.smp", "80"));
    Click(kBlankOnPortTwo);
    ClickWizardButton(kStartButton);

    auto* box = dynamic_cast<CMMPostErrorDlg*>(CWnd::GetActiveWindow());
    ASSERT_NE(box, nullptr) << "the box is in front";
    EXPECT_GE(box->GetMessage().Find(CStr(NRunStrings::kBlankRunNeedsTwo)), 0);
    const HWND handle = box->GetSafeHwnd();
    Key(VK_RETURN);
    EXPECT_FALSE(IsWindow(handle)) << "Return pressed its OK";
    EXPECT_EQ(Wizard(kHighPressureKind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    EXPECT_EQ(CWnd::GetActiveWindow(), frame) << "the program's window is in front again";
}

} // namespace
} // namespace NEndToEnd
