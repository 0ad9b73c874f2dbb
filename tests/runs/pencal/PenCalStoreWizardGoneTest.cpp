// The calibration's window and wizard go while a message of Store waits for the operator (the unit
// lost, the program ended): Store goes no further once the message is answered, and the other
// port's file is not written. In the running program a unit lost while a box of a click or key on
// its calibration window is up (Store pressed, a file picked through a port's Browse) goes once
// that click or key has been handled, not in the box's loop under it.
#include "PenCalFixture.h"

#include "../endtoend/RunningProgram.h"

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

constexpr DWORD kUnitLostRunLimitMs = 2 * 60 * 60 * 1000;
constexpr int kCalibrationWindowKind = 4;
constexpr int kCalibrationCommand = 42;
constexpr int kPenetrometerFolder = 7;
constexpr int kPenetrometerKind = 6;

CStr Ascii(const std::string& text) {
    return CStr(std::u16string(text.begin(), text.end()));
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

class PenCalUnitLostUnderABoxTest : public NEndToEnd::CRunningProgram {
protected:
    using Ids = CSelectPenCalSubEditor;

    static CFileSpec Pen(const std::string& stem) {
        const CStr mask = FindFileDescriptorByKind(kPenetrometerKind).mask;
        return FileIn(kPenetrometerFolder, stem + CFileSpec(mask).GetExtension().GetNarrow());
    }
    static std::string BytesOf(const std::string& stem) {
        return NSubsetFileTest::ReadAll(Pen(stem).GetLocalPath());
    }
    static std::u16string LocalPath(const CFileSpec& spec) {
        const std::string path = spec.GetLocalPath();
        return std::u16string(path.begin(), path.end());
    }
    static void MakePen(const std::string& stem, double volume) {
        MakePenetrometerFile(Pen(stem), [&](CT2PenetrometerProp& pen) {
            pen.m_name = Ascii(stem);
            pen.m_penVolume.SetValue(volume);
            pen.m_assemblyMass.SetValue(30);
        });
    }
    // The program on a two-port unit with a fixed mercury density, and its calibration window.
    void OpenCalibration() {
        ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
        auto* sample = dynamic_cast<CT2DefaultSample*>(GetFileSubsystem()->GetDefaultObject(0));
        ASSERT_NE(sample, nullptr);
        CT2AnalysisCond* conditions = sample->GetAnalysisCond();
        ASSERT_TRUE(conditions && conditions->m_mercury);
        conditions->m_mercury->m_densitySource = DENSITY_FIXED;
        conditions->m_mercury->m_density.SetValue(13.5);
        ASSERT_NO_FATAL_FAILURE(MakePen("Pen A", 5.0));
        ASSERT_NO_FATAL_FAILURE(MakePen("Pen B", 6.0));
        Command(kCalibrationCommand);
        ASSERT_NE(Frame(kCalibrationWindowKind), nullptr);
        ASSERT_NE(Control(Ids::kCombo), nullptr);
    }
    static CPenCalWizard& Calibration() {
        return dynamic_cast<CPenCalWizard&>(Controller(kCalibrationWindowKind)->GetWizard());
    }
    CWnd* Control(int id) const {
        CAnalysisFrame* window = Frame(kCalibrationWindowKind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        auto* form = page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
        return form ? form->GetDlgItem(id) : nullptr;
    }
    void Type(int id, const std::string& text) {
        ASSERT_NE(Control(id), nullptr) << id;
        NRunsTest::TypeOver(*Control(id), Ascii(text), Control(Ids::kCombo));
    }
    // The port's browse entry, picked with End, and the file chosen in the system's dialog.
    void Browse(int port, const std::string& stem) {
        files.Choose({LocalPath(Pen(stem))});
        ASSERT_NE(Control(Ids::kCombo + port), nullptr);
        Control(Ids::kCombo + port)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
    }
    // Both ports chosen with their masses, Start, and the run to the results page with the filled
    // masses typed.
    void ToResults() {
        ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
        ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
        Type(Ids::kAssembly, "50");
        Type(Ids::kAssembly + 1, "60");
        ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(Calibration(), 0));
        Settle();
        ASSERT_TRUE(RunUntil([] { return Calibration().GetCurrentStateId() == CPenCalWizard::kResultsState; },
                             kUnitLostRunLimitMs))
            << "the calibration did not end";
        Settle();
        Type(Ids::kFilled, "77");
        Type(Ids::kFilled + 1, "87");
        ASSERT_EQ(Calibration().GetButtonEnabled(1), 1);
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
        EXPECT_EQ(Frame(kCalibrationWindowKind), nullptr);
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

// Store pressed with the mouse: port 1's file went after the run, and the box that says so is up
// when the unit is lost.
TEST_F(PenCalUnitLostUnderABoxTest, UnitLostUnderTheBoxOfAClickedStoreGoesOnceTheClickIsOver) {
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    ASSERT_NO_FATAL_FAILURE(ToResults());
    std::filesystem::remove(Pen("Pen A").GetLocalPath());
    const std::string before = BytesOf("Pen B");
    CBoxUnderWhichTheUnitIsLost boxes(LoseTheUnit);
    ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(Calibration(), 1));
    Settle();
    ExpectTheUnitGone(boxes);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.Saw(UMK_OK, Pen("Pen A").GetDisplayPath())) << "the box said which file";
    EXPECT_EQ(BytesOf("Pen B"), before) << "nothing stored";
    EXPECT_FALSE(std::filesystem::exists(Pen("Pen A").GetLocalPath())) << "not made up";
}

// A damaged file picked through port 2's Browse: the box that refuses it is up when the unit is
// lost.
TEST_F(PenCalUnitLostUnderABoxTest, UnitLostUnderTheBoxOfABrowsedFileGoesOnceTheKeyIsOver) {
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
    const std::string before = BytesOf("Pen B");
    std::filesystem::permissions(Pen("Pen B").GetLocalPath(), std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::group_read |
                                                                  std::filesystem::perms::others_read);
    CBoxUnderWhichTheUnitIsLost boxes(LoseTheUnit);
    ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
    ExpectTheUnitGone(boxes);
    EXPECT_TRUE(boxes.Saw(UMK_OK, Pen("Pen B").GetDisplayPath())) << "the box said which file";
    EXPECT_EQ(BytesOf("Pen B"), before);
}

} // namespace
