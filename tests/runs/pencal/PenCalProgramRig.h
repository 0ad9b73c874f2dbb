#pragma once
// The penetrometer calibration in the running program on a two-port unit: its window's numbers, the
// penetrometer files Pen A and Pen B, and the calibration's form driven as the operator drives it
// (a port's file picked through its combo's browse entry, answered in the system's file dialog).
#include "../OperatorSupport.h"
#include "../endtoend/RunningProgram.h"

#include "core/runtime/UserMessage.h"
#include "forms/files/FileTypeTable.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/SubsetFileFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace NPenCalProgramTest {

constexpr DWORD kPenCalRunLimitMs = 2 * 60 * 60 * 1000;
constexpr int kPenCalWindowKind = 4;
constexpr int kPenCalMenuCommand = 42;
constexpr int kPenFolder = 7;
constexpr int kPenFileKind = 6;

inline CStr Ascii(const std::string& text) {
    return CStr(std::u16string(text.begin(), text.end()));
}

inline std::u16string LocalPath(const CFileSpec& spec) {
    const std::string path = spec.GetLocalPath();
    return std::u16string(path.begin(), path.end());
}

// The operator's answers to Yes/No questions, in order (Yes when none is left); whileShown looks
// at (or acts on) the program while a message is up, before it is answered.
class COperatorBoxes : public NRunsTest::CScriptedAnswers {
public:
    COperatorBoxes() : NRunsTest::CScriptedAnswers({UMK_YES_NO}) {}

    std::function<void(const CStr& text)> whileShown;
    int Show(int kind, const CStr& text, HWND owner, DWORD flags) override {
        if (whileShown)
            whileShown(text);
        return NRunsTest::CScriptedAnswers::Show(kind, text, owner, flags);
    }
    std::string Listing() const {
        std::string seen;
        for (const auto& [kind, text] : shown)
            seen += std::to_string(kind) + ": " + std::string(text.GetNarrow()) + "\n";
        return seen;
    }
};

class CPenCalProgramRig : public NEndToEnd::CRunningProgram {
protected:
    using Ids = CSelectPenCalSubEditor;

    static CFileSpec Pen(const std::string& stem) {
        const CStr mask = FindFileDescriptorByKind(kPenFileKind).mask;
        return FileIn(kPenFolder, stem + CFileSpec(mask).GetExtension().GetNarrow());
    }
    static void MakePen(const std::string& stem, double volume) {
        MakePenetrometerFile(Pen(stem), [&](CT2PenetrometerProp& pen) {
            pen.m_name = Ascii(stem);
            pen.m_penVolume.SetValue(volume);
            pen.m_assemblyMass.SetValue(30);
        });
    }
    static std::string BytesOf(const CFileSpec& spec) {
        return NSubsetFileTest::ReadAll(spec.GetLocalPath());
    }
    static void WriteProtect(const std::string& stem) {
        std::filesystem::permissions(Pen(stem).GetLocalPath(), std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::group_read |
                                                                   std::filesystem::perms::others_read);
    }
    // The program on a two-port unit with a fixed mercury density, and Pen A (5 mL) and Pen B (6 mL).
    void StartWithTwoPens() {
        ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
        auto* sample = dynamic_cast<CT2DefaultSample*>(GetFileSubsystem()->GetDefaultObject(0));
        ASSERT_NE(sample, nullptr);
        CT2AnalysisCond* conditions = sample->GetAnalysisCond();
        ASSERT_TRUE(conditions && conditions->m_mercury);
        conditions->m_mercury->m_densitySource = DENSITY_FIXED;
        conditions->m_mercury->m_density.SetValue(13.5);
        ASSERT_NO_FATAL_FAILURE(MakePen("Pen A", 5.0));
        ASSERT_NO_FATAL_FAILURE(MakePen("Pen B", 6.0));
    }

    static CPenCalWizard& Calibration() {
        return dynamic_cast<CPenCalWizard&>(Controller(kPenCalWindowKind)->GetWizard());
    }
    CSelectStateView* FormView() const {
        CAnalysisFrame* window = Frame(kPenCalWindowKind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        return page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
    }
    CWnd* Control(int id) const { return FormView() ? FormView()->GetDlgItem(id) : nullptr; }
    void Type(int id, const std::string& text) {
        ASSERT_NE(Control(id), nullptr) << id;
        NRunsTest::TypeOver(*Control(id), Ascii(text), Control(Ids::kCombo));
    }
    // The combo's browse entry, picked with End, and the file chosen in the system's dialog.
    void Browse(int port, const std::string& stem) {
        files.Choose({LocalPath(Pen(stem))});
        ASSERT_NE(Control(Ids::kCombo + port), nullptr);
        Control(Ids::kCombo + port)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
    }
    void ClickButton(int button) {
        ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(Calibration(), button));
        Settle();
    }
    // Both ports chosen with their masses, and Start.
    void StartOnBothPorts() {
        ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
        ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
        Type(Ids::kAssembly, "50");
        Type(Ids::kAssembly + 1, "60");
        ASSERT_NO_FATAL_FAILURE(ClickButton(0));
    }
    // The run on the unit to the results page, with the filled masses typed.
    void RunToResults() {
        ASSERT_TRUE(RunUntil([] { return Calibration().GetCurrentStateId() == CPenCalWizard::kResultsState; },
                             kPenCalRunLimitMs))
            << "the calibration did not end";
        Settle();
        Type(Ids::kFilled, "77");
        Type(Ids::kFilled + 1, "87");
        ASSERT_EQ(Calibration().GetButtonEnabled(1), 1);
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

} // namespace NPenCalProgramTest
