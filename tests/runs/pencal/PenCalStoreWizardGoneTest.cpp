// The calibration's window and wizard go while a message of Store waits for the operator (the unit
// lost, the program ended): Store goes no further once the message is answered, and the other
// port's file is not written. In the running program a unit lost while a box of a click or key on
// its calibration window is up (Store pressed, a file picked through a port's Browse) goes once
// that click or key has been handled, not in the box's loop under it.
#include "PenCalFixture.h"

#include "PenCalProgramRig.h"

#include "forms/files/FileTypeTable.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/FileDialog.h"
#include "runs/select/SelectStateView.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "support/ScreenDialogs.h"
#include "tests/core/SubsetFileFixtures.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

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
    ASSERT_NO_FATAL_FAILURE(ToResults());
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

bool IsBox(int kind) {
    return kind >= UMK_OK;
}

// The operator's messages. The first box shows on the screen and waits in its own loop, as the
// program's boxes do; while it is up, loseTheUnit runs from that loop (the link's failure comes in
// there), the loop turns on a while and the operator then answers it.
class CBoxUnderWhichTheUnitIsLost : public NRunsTest::CScriptedAnswers {
public:
    explicit CBoxUnderWhichTheUnitIsLost(std::function<void()> loseTheUnit)
        : NRunsTest::CScriptedAnswers({UMK_YES_NO}), m_loseTheUnit(std::move(loseTheUnit)) {}

    bool lostUnderTheBox = false;

    int Show(int kind, const CStr& text, HWND owner, DWORD flags) override {
        const int answer = NRunsTest::CScriptedAnswers::Show(kind, text, owner, flags);
        if (!IsBox(kind) || m_boxShown)
            return answer;
        m_boxShown = true;
        const CScreenDialogs screen;
        AnswerAfterLosingTheUnit();
        ::MessageBox(owner, text.Value().c_str(), u"hgporo", MB_OK);
        return answer;
    }

private:
    void AnswerAfterLosingTheUnit() {
        auto turns = std::make_shared<int>(0);
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, turns, step] {
            QWidget* box = QApplication::activeModalWidget();
            if (box && ++*turns == 5) {
                m_loseTheUnit();
                lostUnderTheBox = true;
            }
            if (!box || *turns < 20) {
                QTimer::singleShot(5, *step);
                return;
            }
            box->close();
            *step = nullptr;
        };
        QTimer::singleShot(0, *step);
    }

    std::function<void()> m_loseTheUnit;
    bool m_boxShown = false;
};

class PenCalUnitLostUnderABoxTest : public NPenCalProgramTest::CPenCalProgramRig {
protected:
    // The program on a two-port unit with a fixed mercury density, and its calibration window.
    void OpenCalibration() {
        ASSERT_NO_FATAL_FAILURE(StartWithTwoPens());
        Command(NPenCalProgramTest::kPenCalMenuCommand);
        ASSERT_NE(Frame(NPenCalProgramTest::kPenCalWindowKind), nullptr);
        ASSERT_NE(Control(Ids::kCombo), nullptr);
    }
    // Both ports chosen with their masses, Start, and the run to the results page with the filled
    // masses typed.
    void ToResults() {
        ASSERT_NO_FATAL_FAILURE(StartOnBothPorts());
        ASSERT_NO_FATAL_FAILURE(RunToResults());
    }
    // The unit given up as its link's failure gives it up.
    static void LoseTheUnit() {
        if (CInstrumentSystemBase* unit = Unit())
            unit->UnitLost(false, true);
    }
    // The unit went with its calibration window once the click or key was over.
    static void ExpectTheUnitGone(const CBoxUnderWhichTheUnitIsLost& boxes) {
        EXPECT_TRUE(boxes.lostUnderTheBox) << "the unit was lost while the box was up";
        EXPECT_EQ(Unit(), nullptr);
        EXPECT_EQ(Frame(NPenCalProgramTest::kPenCalWindowKind), nullptr);
    }
};

// Store pressed with the mouse: port 1's file went after the run, and the box that says so is up
// when the unit is lost.
TEST_F(PenCalUnitLostUnderABoxTest, UnitLostUnderTheBoxOfAClickedStoreGoesOnceTheClickIsOver) {
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    ASSERT_NO_FATAL_FAILURE(ToResults());
    std::filesystem::remove(Pen("Pen A").GetLocalPath());
    const std::string before = BytesOf(Pen("Pen B"));
    CBoxUnderWhichTheUnitIsLost boxes(LoseTheUnit);
    ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(Calibration(), 1));
    Settle();
    ExpectTheUnitGone(boxes);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.Saw(UMK_OK, Pen("Pen A").GetDisplayPath())) << "the box said which file";
    EXPECT_EQ(BytesOf(Pen("Pen B")), before) << "nothing stored";
    EXPECT_FALSE(std::filesystem::exists(Pen("Pen A").GetLocalPath())) << "not made up";
}

// A damaged file picked through port 2's Browse: the box that refuses it is up when the unit is
// lost.
TEST_F(PenCalUnitLostUnderABoxTest, UnitLostUnderTheBoxOfABrowsedFileGoesOnceTheKeyIsOver) {
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
    const std::string before = BytesOf(Pen("Pen B"));
    WriteProtect("Pen B");
    CBoxUnderWhichTheUnitIsLost boxes(LoseTheUnit);
    ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
    ExpectTheUnitGone(boxes);
    EXPECT_TRUE(boxes.Saw(UMK_OK, Pen("Pen B").GetDisplayPath())) << "the box said which file";
    EXPECT_EQ(BytesOf(Pen("Pen B")), before);
}

} // namespace
