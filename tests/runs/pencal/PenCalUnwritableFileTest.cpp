// A penetrometer file the calibration could not store its volume in is refused before the run, in
// the running program: when the operator chooses it through a port's combo (write-protected,
// damaged, another user's), and at Start when it became so after its choice, with one message
// saying why. Store names every port it could not store.
#include "../OperatorSupport.h"
#include "../endtoend/RunningProgram.h"

#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/UserMessage.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/files/FileTypeTable.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/SubsetFileFixtures.h"
#include "tests/support/SelfChild.h"

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using Ids = CSelectPenCalSubEditor;

constexpr DWORD kPenCalRunLimitMs = 2 * 60 * 60 * 1000;
constexpr int kPenCalWindowKind = 4;
constexpr int kPenCalMenuCommand = 42;
constexpr int kPenFolder = 7;
constexpr int kPenFileKind = 6;
constexpr UINT kIdsWriteProtected = 5222;
constexpr UINT kIdsNotStoredPorts = 30379;
constexpr UINT kIdsNothingStoredAtAll = 30381;

CStr Narrow(const std::string& text) {
    return CStr(std::u16string(text.begin(), text.end()));
}

std::string BytesOf(const CFileSpec& spec) {
    return NSubsetFileTest::ReadAll(spec.GetLocalPath());
}

// The operator's boxes; whileShown looks at (or acts on) the program while one is up.
class COperatorBoxes : public NRunsTest::CScriptedAnswers {
public:
    COperatorBoxes() : NRunsTest::CScriptedAnswers({UMK_YES_NO}) {}

    std::function<void(const CStr& text)> whileShown;
    int Show(int kind, const CStr& text, HWND owner, DWORD flags) override {
        const int answer = NRunsTest::CScriptedAnswers::Show(kind, text, owner, flags);
        if (whileShown)
            whileShown(text);
        return answer;
    }
    std::string Listing() const {
        std::string seen;
        for (const auto& [kind, text] : shown)
            seen += std::to_string(kind) + ": " + std::string(text.GetNarrow()) + "\n";
        return seen;
    }
};

class PenCalUnwritableFileTest : public NEndToEnd::CRunningProgram {
protected:
    static CFileSpec Pen(const std::string& stem) {
        const CStr mask = FindFileDescriptorByKind(kPenFileKind).mask;
        return FileIn(kPenFolder, stem + CFileSpec(mask).GetExtension().GetNarrow());
    }
    static std::u16string LocalPath(const CFileSpec& spec) {
        const std::string path = spec.GetLocalPath();
        return std::u16string(path.begin(), path.end());
    }
    static void MakePen(const std::string& stem, double volume) {
        MakePenetrometerFile(Pen(stem), [&](CT2PenetrometerProp& pen) {
            pen.m_name = Narrow(stem);
            pen.m_penVolume.SetValue(volume);
            pen.m_assemblyMass.SetValue(30);
        });
    }
    // A directory entry of the file (not the penetrometer's own) pointed past its end: the file
    // opens with the sound entries, read-only and marked damaged.
    static void DamagePen(const std::string& stem) {
        using namespace NSubsetFileTest;
        const std::string path = Pen(stem).GetLocalPath();
        std::string bytes = ReadAll(path);
        const std::size_t directory = U32At(bytes, 24) + 18;
        const WORD count = U16At(bytes, directory + 1);
        bool damaged = false;
        for (WORD i = 0; i < count && !damaged; ++i) {
            const std::size_t entry = directory + 3 + 10u * i;
            if (U16At(bytes, entry) != 777)
                continue;
            PutU32(bytes, entry + 2, 0x7FFFFFF0);
            damaged = true;
        }
        ASSERT_TRUE(damaged) << "the file has the entry of its first record";
        WriteAll(path, bytes);
    }
    static void WriteProtect(const std::string& stem) {
        std::filesystem::permissions(Pen(stem).GetLocalPath(), std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::group_read |
                                                                   std::filesystem::perms::others_read);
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
    }
    void ShowCalibration() {
        Command(kPenCalMenuCommand);
        ASSERT_NE(Frame(kPenCalWindowKind), nullptr);
        ASSERT_NE(FormView(), nullptr);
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
    CStr TextOf(int id) const { return Control(id) ? CStr(Control(id)->GetWindowText()) : CStr(); }
    void Type(int id, const std::string& text) {
        ASSERT_NE(Control(id), nullptr) << id;
        NRunsTest::TypeOver(*Control(id), Narrow(text), Control(Ids::kCombo));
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
    // Both ports chosen with their masses, Start, and the run on the unit to the results page
    // with the filled masses typed.
    void ToResults() {
        ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
        ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
        Type(Ids::kAssembly, "50");
        Type(Ids::kAssembly + 1, "60");
        ASSERT_NO_FATAL_FAILURE(ClickButton(0));
        ASSERT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kRunState);
        ASSERT_TRUE(RunUntil([] { return Calibration().GetCurrentStateId() == CPenCalWizard::kResultsState; },
                             kPenCalRunLimitMs))
            << "the calibration did not end";
        Settle();
        Type(Ids::kFilled, "77");
        Type(Ids::kFilled + 1, "87");
        ASSERT_EQ(Calibration().GetButtonEnabled(1), 1);
    }
    static CStr NotWritable(const std::string& stem) {
        return CStr(FormatFromResource(kIdsWriteProtected) % Pen(stem).GetDisplayPath() % EACCES %
                    FileErrorText(EACCES));
    }
    static CStr Damaged(const std::string& stem) {
        return CStr(FormatFromResource(CPenCalWizard::kIdsDamagedPenFile) % Pen(stem).GetDisplayPath());
    }
    // Browse of the file on port 2 is refused with the one message, and the file left as it was.
    void ExpectRefusedByBrowse(const std::string& stem, const CStr& message) {
        const std::string before = BytesOf(Pen(stem));
        COperatorBoxes boxes;
        ASSERT_NO_FATAL_FAILURE(Browse(1, stem));
        EXPECT_FALSE(Calibration().GetPenCalData()->HasPortFile(1)) << "the port names no file";
        EXPECT_EQ(Calibration().GetPenCalData()->m_text[1], CStr(Ids::kIdsNoFile));
        EXPECT_TRUE(boxes.Saw(message)) << boxes.Listing();
        EXPECT_EQ(boxes.Count(UMK_OK), 1) << "one message\n" << boxes.Listing();
        EXPECT_EQ(BytesOf(Pen(stem)), before);
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

enum class ESpoiled { WriteProtected, Damaged };

class PenCalRefusedPenTest : public PenCalUnwritableFileTest,
                             public ::testing::WithParamInterface<ESpoiled> {};

TEST_P(PenCalRefusedPenTest, BrowseRefusesItWithOneMessageSayingWhy) {
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    const bool writeProtected = GetParam() == ESpoiled::WriteProtected;
    if (writeProtected)
        WriteProtect("Pen B");
    else
        ASSERT_NO_FATAL_FAILURE(DamagePen("Pen B"));
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
    ASSERT_TRUE(Calibration().GetPenCalData()->HasPortFile(0)) << "a sound file is taken";
    ExpectRefusedByBrowse("Pen B", writeProtected ? NotWritable("Pen B") : Damaged("Pen B"));
    ClickButton(3);
}

INSTANTIATE_TEST_SUITE_P(Files, PenCalRefusedPenTest,
                         ::testing::Values(ESpoiled::WriteProtected, ESpoiled::Damaged),
                         [](const auto& info) {
                             return std::string(info.param == ESpoiled::WriteProtected ? "WriteProtected"
                                                                                       : "Damaged");
                         });

// Permissions do not bind root: the case runs in a new process of this program that becomes
// another user once the program is up, with the files the program (root) made.
TEST_F(PenCalUnwritableFileTest, AnotherUsersFileIsRefusedByBrowse) {
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  home.Path(), "PenCalUnwritableFileTest.DISABLED_AsAnotherUserBrowsesRootsFile"),
              0);
}

TEST_F(PenCalUnwritableFileTest, DISABLED_AsAnotherUserBrowsesRootsFile) {
    if (!SelfChildOrder(NSubsetFileTest::kOtherUserChildVariable))
        GTEST_SKIP() << "started by AnotherUsersFileIsRefusedByBrowse";
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_TRUE(NSubsetFileTest::BecomeOtherUser());
    ASSERT_NE(::geteuid(), 0u);
    ExpectRefusedByBrowse("Pen B", NotWritable("Pen B"));
    EndSelfChild();
}

// A file can change between its choice and Start: the calibration does not start for a file whose
// volume it could not store.
TEST_F(PenCalUnwritableFileTest, StartRefusesAFileWriteProtectedAfterItWasChosen) {
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_NO_FATAL_FAILURE(Browse(0, "Pen A"));
    ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
    Type(Ids::kAssembly, "50");
    Type(Ids::kAssembly + 1, "60");
    ASSERT_EQ(Calibration().GetButtonEnabled(0), 1);
    WriteProtect("Pen B");
    COperatorBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(ClickButton(0));
    EXPECT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kSelectState) << "no run started";
    EXPECT_EQ(Calibration().GetPenCalData()->m_passes, 0);
    EXPECT_TRUE(boxes.Saw(NotWritable("Pen B"))) << boxes.Listing();
    EXPECT_EQ(boxes.Count(UMK_OK), 1) << boxes.Listing();
    ClickButton(3);
}

// After the run port 1's file went and port 2's was damaged, which opens it for reading only: the
// summary names both ports, each port's message says why, and neither file is written.
TEST_F(PenCalUnwritableFileTest, StoreNamesEveryPortItCouldNotStore) {
    ASSERT_NO_FATAL_FAILURE(OpenCalibration());
    ASSERT_NO_FATAL_FAILURE(ShowCalibration());
    ASSERT_NO_FATAL_FAILURE(ToResults());
    std::filesystem::remove(Pen("Pen A").GetLocalPath());
    ASSERT_NO_FATAL_FAILURE(DamagePen("Pen B"));
    const std::string before = BytesOf(Pen("Pen B"));
    COperatorBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(ClickButton(1));
    EXPECT_TRUE(boxes.Saw(
        CStr(FormatFromResource(kIdsNotStoredPorts) % Narrow("1, 2") % CStr(kIdsNothingStoredAtAll))))
        << boxes.Listing();
    EXPECT_TRUE(boxes.Saw(UMK_OK, Pen("Pen A").GetDisplayPath()) &&
                boxes.Saw(UMK_OK, CStr(FileErrorText(ENOENT))))
        << boxes.Listing();
    EXPECT_TRUE(boxes.Saw(Damaged("Pen B"))) << boxes.Listing();
    EXPECT_EQ(BytesOf(Pen("Pen B")), before);
    EXPECT_FALSE(std::filesystem::exists(Pen("Pen A").GetLocalPath())) << "not made up";
    EXPECT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kResultsState) << "the results stay";
    ClickButton(3);
}

} // namespace
