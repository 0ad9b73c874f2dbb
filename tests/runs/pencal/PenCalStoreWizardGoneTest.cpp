// The calibration's window and wizard go while a message of Store waits for the operator (the unit
// lost, the program ended): Store goes no further once the message is answered, and the other
// port's file is not written.
#include "PenCalFixture.h"

#include "tests/core/SubsetFileFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using NPenCalTest::CPenCalTest;
using NPenCalTest::Text;

// The operator's boxes; the first one shown runs whileFirstShown before it is answered.
class CFirstBoxWaits : public NRunsTest::CScriptedAnswers {
public:
    explicit CFirstBoxWaits(std::function<void()> whileFirstShown)
        : NRunsTest::CScriptedAnswers({UMK_YES_NO, UMK_YES_NO_CANCEL, UMK_OK_CANCEL}),
          m_whileFirstShown(std::move(whileFirstShown)) {}

protected:
    int Answer(int kind) override {
        if (m_whileFirstShown) {
            const std::function<void()> act = std::move(m_whileFirstShown);
            m_whileFirstShown = nullptr;
            act();
        }
        return NRunsTest::CScriptedAnswers::Answer(kind);
    }

private:
    std::function<void()> m_whileFirstShown;
};

class PenCalStoreWizardGoneTest : public CPenCalTest {
protected:
    PenCalStoreWizardGoneTest() {
        MakePen("a.PEN", "Pen A", 5.5, 40);
        MakePen("b.PEN", "Pen B", 6.5, 41);
    }
};

TEST_F(PenCalStoreWizardGoneTest, StoreGoesNoFurtherAfterAMessageUnderWhichTheWizardWent) {
    Open();
    Choose(0, "a.PEN");
    Choose(1, "b.PEN");
    StartPass();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kRunState);
    EndRun();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    Type(CSelectPenCalSubEditor::kFilled, "77");
    Type(CSelectPenCalSubEditor::kFilled + 1, "87");
    // Port 1's file went: Store tells so in a box, and the window and its wizard go under it.
    std::filesystem::remove(PathOf("a.PEN"));
    const std::string before = NSubsetFileTest::ReadAll(PathOf("b.PEN"));
    bool gone = false;
    CFirstBoxWaits boxes([&] {
        CloseWizard();
        gone = wizard == nullptr;
    });
    CPenCalWizard* calibration = wizard.get();
    calibration->OnButton(1);
    Settle();
    EXPECT_TRUE(gone) << "the wizard went while the box was up";
    ASSERT_EQ(boxes.shown.size(), 1u) << "nothing more was shown after the box";
    EXPECT_NE(boxes.shown.front().second.Find(Text("a.PEN")), -1);
    EXPECT_EQ(NSubsetFileTest::ReadAll(PathOf("b.PEN")), before);
}

} // namespace
