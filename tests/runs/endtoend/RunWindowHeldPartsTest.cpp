// A sample's own window opened (File > Open) while a run measures the sample, in the running
// program. While the run holds the sample's penetrometer, the window shows it read-only and says
// why, in the sample's form and in its Penetrometer... page. When the run ends, with its data saved
// or let go (No on a full disk), the penetrometer is the operator's again: edited then, with the
// sample information, the window's Save writes both edits into the file, without a box.
//
// A Sample ID typed while the run measures is the operator's, not the run's: through the let-go of
// the run's data the window keeps it and stays modified, and its Save writes it over the file put
// back.
#include "RunWindowRig.h"

#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "platform/window/SimulatedInput.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/NovicePenPropSubEditor.h"
#include "sample/measured/editors/PenPropEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

const char* const kEdit = "Typed in the window";
constexpr int kPenCombo = 1107;
constexpr int kFullMass = 106;
constexpr int kFullBulbVolume = 109;
constexpr int kCalculated = 2323;
// Every control of the full penetrometer page an operator could change.
const std::vector<int> kFullEditControls = {101, 103, 106, 109, 112, 115, 2322, 2323, 2324};

// The rig's kinds of run, as the cases name them.
constexpr int kLowPressureRun = 0;
constexpr int kHighPressureRun = 2;

// How the run lets go of the file.

struct SHeldCase {
    const char* name;
    int kind;
    ERunEnd end;
};

void PrintTo(const SHeldCase& c, std::ostream* os) {
    *os << c.name;
}

class CHeldPartsRig : public CRunWindowRig {
protected:
    static std::u16string HeldText() { return CStr(kIdsPenHeldByRun).Value(); }
    // While the run holds the penetrometer: nothing of it can be changed, in the form or in its
    // page, and both say why.
    void ExpectPenetrometerHeld(CContainer& window) {
        CWnd* combo = Shown(window, kPenCombo);
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->IsWindowEnabled()) << "the penetrometer file while the run holds it";
        CWnd* line = Shown(window, CNovicePenPropSubEditor::kCorrectionText);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetWindowText(), HeldText());
        CPenPropEditor* full = OpenPenetrometerPage(window);
        ASSERT_NE(full, nullptr);
        for (int id : kFullEditControls) {
            CWnd* control = full->GetDlgItem(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_FALSE(control->IsWindowEnabled()) << "page control " << id << " while the run holds it";
        }
        EXPECT_EQ(ControlText(*full, CPenPropEditor::kHeldText), HeldText());
        ASSERT_NO_FATAL_FAILURE(ClosePenetrometerPage(window));
        EXPECT_FALSE(window.IsModified()) << "looking changed nothing";
    }
    void BeforeTheRun() override { m_pointsBefore = PointsInFile(SampleSpec(kName), &m_statusBefore); }
    // The window's Save: no box, the window unmodified; then the window closed.
    void SaveAndClose(CContainer& window) {
        const HWND handle = window.GetSafeHwnd();
        const std::size_t shownBefore = messages->shown.size();
        NPlatform::SimulateClick(window.GetSaveButton());
        Settle();
        EXPECT_EQ(BoxTexts(shownBefore), "") << "the save went through";
        EXPECT_FALSE(window.IsModified());
        CloseWindow(window);
        ASSERT_FALSE(IsWindow(handle));
    }

    // What the sample's file held when the sample was chosen.
    WORD m_statusBefore = 0;
    TPoints m_pointsBefore;
};

class RunWindowHeldPartsTest : public CHeldPartsRig, public ::testing::WithParamInterface<SHeldCase> {};

TEST_P(RunWindowHeldPartsTest, ThePenetrometerIsReadOnlyDuringTheRunAndSavedAfterIt) {
    const SHeldCase& c = GetParam();
    // No to keeping the run's data and to saving a window's changes at its close.
    CContainer* window = OpenWindowDuringTheRun(c.kind, c.end, kNo);
    if (IsSkipped())
        return;
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    const CFileSpec own = SampleSpec(kName);
    ASSERT_NO_FATAL_FAILURE(ExpectPenetrometerHeld(*window));

    ASSERT_NO_FATAL_FAILURE(EndTheRun(c.end));
    ASSERT_TRUE(IsWindow(handle));
    // The run let go: the penetrometer is the operator's again, at once.
    CWnd* line = Shown(*window, CNovicePenPropSubEditor::kCorrectionText);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->GetWindowText(), HeldText());

    CPenPropEditor* full = OpenPenetrometerPage(*window);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(ControlText(*full, CPenPropEditor::kHeldText), u"");
    for (int id : kFullEditControls) {
        CWnd* control = full->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->IsWindowEnabled()) << "page control " << id << " once the run let go";
    }
    NWizardControlSteps::TypeInControl(full->GetDlgItem(kFullMass), kFullMass, std::u16string(u"77.7777"),
                                       full->GetDlgItem(kFullBulbVolume));
    CWnd* calculated = full->GetDlgItem(kCalculated);
    ASSERT_NE(calculated, nullptr);
    ASSERT_TRUE(calculated->IsWindowEnabled());
    NPlatform::SimulateClick(calculated);
    Settle();
    ASSERT_NO_FATAL_FAILURE(ClosePenetrometerPage(*window));
    ASSERT_NO_FATAL_FAILURE(TypeSampleId(*window, kEdit));

    ASSERT_NO_FATAL_FAILURE(SaveAndClose(*window));

    const auto file = CreateT2Sample(own, HUB_READ);
    ASSERT_TRUE(file && file->IsBound() && !file->IsDamaged());
    EXPECT_EQ(std::string(file->GetText().GetNarrow()), kEdit) << "the sample information's edit";
    const CT2PenetrometerProp* pen = file->GetPenetrometerProp();
    ASSERT_NE(pen, nullptr);
    EXPECT_DOUBLE_EQ(pen->m_assemblyMass.GetValue(), 77.7777) << "the penetrometer's edit";
    EXPECT_EQ(pen->m_correctionType, CORRECTION_CALCULATED);
    WORD status = 0;
    const TPoints points = PointsInFile(own, &status);
    if (c.end == ERunEnd::Saved) {
        EXPECT_GT(points.size(), m_pointsBefore.size()) << "every point of the run stays";
        EXPECT_EQ(status, c.kind == kLowPressureKind ? SAMPLE_LOW_PRESSURE_DATA : SAMPLE_HIGH_PRESSURE_DATA);
    } else {
        EXPECT_EQ(points, m_pointsBefore) << "nothing of the run let go";
        EXPECT_EQ(status, m_statusBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunWindowHeldPartsTest,
                         ::testing::Values(SHeldCase{"LowPressureSaved", kLowPressureRun, ERunEnd::Saved},
                                           SHeldCase{"LowPressureLetGo", kLowPressureRun, ERunEnd::LetGo},
                                           SHeldCase{"HighPressureSaved", kHighPressureRun, ERunEnd::Saved},
                                           SHeldCase{"HighPressureLetGo", kHighPressureRun, ERunEnd::LetGo}),
                         [](const ::testing::TestParamInfo<SHeldCase>& info) {
                             return std::string(info.param.name);
                         });

// What the operator answers at Next about the run's data that did not save.
enum class ELetGo { No, SaveElsewhere };

struct SKeptCase {
    const char* name;
    int kind;
    ELetGo answer;
};

void PrintTo(const SKeptCase& c, std::ostream* os) {
    *os << c.name;
}

class RunWindowKeptEditTest : public CHeldPartsRig, public ::testing::WithParamInterface<SKeptCase> {
protected:
    CFileSpec Elsewhere() const { return CFileSpec(CStr(Text(home.Path() + "/elsewhere/KEPT.SMP"))); }
};

TEST_P(RunWindowKeptEditTest, ASampleIdTypedDuringTheRunOutlivesTheLetGo) {
    const SKeptCase& c = GetParam();
    // At Next, No lets the run's data go, Yes saves them under the name chosen in the Save As
    // dialog.
    CContainer* window = OpenWindowDuringTheRun(c.kind, ERunEnd::LetGo, c.answer == ELetGo::No ? kNo : kYes);
    if (IsSkipped())
        return;
    ASSERT_NE(window, nullptr);
    const HWND handle = window->GetSafeHwnd();
    const CFileSpec own = SampleSpec(kName);
    ASSERT_NO_FATAL_FAILURE(TypeSampleId(*window, kEdit));

    if (c.answer == ELetGo::SaveElsewhere) {
        std::filesystem::create_directories(home.Path() + "/elsewhere");
        files.Choose({Local(Elsewhere())});
    }
    ASSERT_NO_FATAL_FAILURE(EndTheRun(ERunEnd::LetGo));
    ASSERT_TRUE(IsWindow(handle));
    auto* shown = dynamic_cast<CT2Sample*>(window->GetDataObject());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown->GetText().GetNarrow()), kEdit) << "the typed ID stays in the window";
    CWnd* basic = window->GetCurrentPage();
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(ControlText(*basic, kSampleIdField), Text(kEdit).Value()) << "and is shown";
    EXPECT_TRUE(window->IsModified()) << "unsaved";
    ASSERT_NE(window->GetSaveButton(), nullptr);
    ASSERT_NE(window->GetSaveButton()->GetControl(), nullptr);
    EXPECT_TRUE(window->GetSaveButton()->GetControl()->IsWindowEnabled()) << "Save is offered";
    EXPECT_EQ(RawPoints(*shown), m_pointsBefore) << "the window shows no point of the run let go";
    EXPECT_EQ(shown->GetStatus(), m_statusBefore);

    ASSERT_NO_FATAL_FAILURE(SaveAndClose(*window));
    const auto file = CreateT2Sample(own, HUB_READ);
    ASSERT_TRUE(file && file->IsBound() && !file->IsDamaged());
    EXPECT_EQ(std::string(file->GetText().GetNarrow()), kEdit) << "the window's Save wrote the ID";
    WORD status = 0;
    EXPECT_EQ(PointsInFile(own, &status), m_pointsBefore) << "over the file put back";
    EXPECT_EQ(status, m_statusBefore);
    if (c.answer == ELetGo::SaveElsewhere)
        EXPECT_GT(PointsInFile(Elsewhere()).size(), m_pointsBefore.size()) << "the run's data went there";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunWindowKeptEditTest,
    ::testing::Values(SKeptCase{"LowPressureNo", kLowPressureRun, ELetGo::No},
                      SKeptCase{"LowPressureSaveElsewhere", kLowPressureRun, ELetGo::SaveElsewhere},
                      SKeptCase{"HighPressureNo", kHighPressureRun, ELetGo::No},
                      SKeptCase{"HighPressureSaveElsewhere", kHighPressureRun, ELetGo::SaveElsewhere}),
    [](const ::testing::TestParamInfo<SKeptCase>& info) { return std::string(info.param.name); });

} // namespace
