// A new sample's window and the calibration's Store, in the running program from the program folder
// ./run.sh prepares: the operator copied the demonstration penetrometer file to P-0043.PEN, so two
// files bear the sample's penetrometer name. The sample follows only a file it knows as its own (the
// one chosen in its window, by path); a Store into any other file leaves the sample as it was,
// whichever of the two files is calibrated first.
#include "PenCalProgramRig.h"

#include "sample/document/T2Sample.h"
#include "sample/measured/editors/NovicePenPropSubEditor.h"
#include "tests/app/MenuBarSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using NPenCalProgramTest::COperatorBoxes;

constexpr UINT kNewSampleCommand = 1293;
constexpr int kSamplePenCombo = 1107;
constexpr char kDemo[] = "Demo 5cc powder";
constexpr char kCopy[] = "P-0043";
constexpr double kDemoVolume = 6.1;
constexpr double kDemoMass = 66.5;

struct SFollowCase {
    const char* name;
    // The demonstration file chosen in the sample's window (through its combo's browse entry).
    bool ownChosen;
    // The demonstration file calibrated before the copy.
    bool ownFirst;
};

class PenCalSampleFollowTest : public NPenCalProgramTest::CPenCalProgramRig,
                               public ::testing::WithParamInterface<SFollowCase> {
protected:
    // The program folder of a first start, the copy beside the demonstration file, the unit up.
    void StartWithDemoAndCopy() {
        const std::string prepare = std::string(HGPORO_DEFAULTSAMPLE) + " '" + home.Path() + "'";
        ASSERT_EQ(std::system(prepare.c_str()), 0);
        std::filesystem::copy_file(home.Path() + "/param/" + kDemo + ".PEN",
                                   home.Path() + "/param/" + kCopy + ".PEN");
        ASSERT_NO_FATAL_FAILURE(StartWithTwoPens());
    }
    static const CT2PenetrometerProp* PenetrometerOf(const CContainer* window) {
        const auto* sample = window ? dynamic_cast<const CT2Sample*>(window->GetDataObject()) : nullptr;
        return sample ? sample->GetPenetrometerProp() : nullptr;
    }
    // The sample window's penetrometer combo: its browse entry, picked with End, and the file chosen
    // in the system's dialog.
    void ChooseInSampleWindow(CContainer& window, const std::string& stem) {
        CWnd* combo = Shown(window, kSamplePenCombo);
        ASSERT_NE(combo, nullptr) << "the sample's penetrometer combo";
        files.Choose({NPenCalProgramTest::LocalPath(Pen(stem))});
        combo->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
    }
    // A calibration of the file on port 1 (Pen B on port 2), Store clicked: the file then holds
    // (filled - 50) / 13.5 mL and the assembly mass 50 g.
    void Calibrate(const std::string& stem, const std::string& filled) {
        SCOPED_TRACE(stem);
        Command(NPenCalProgramTest::kPenCalMenuCommand);
        ASSERT_NE(Frame(NPenCalProgramTest::kPenCalWindowKind), nullptr);
        ASSERT_NO_FATAL_FAILURE(Browse(0, stem));
        ASSERT_NO_FATAL_FAILURE(Browse(1, "Pen B"));
        Type(Ids::kAssembly, "50");
        Type(Ids::kAssembly + 1, "60");
        ASSERT_NO_FATAL_FAILURE(ClickButton(0));
        ASSERT_EQ(Calibration().GetCurrentStateId(), CPenCalWizard::kRunState);
        ASSERT_TRUE(RunUntil([] { return Calibration().GetCurrentStateId() == CPenCalWizard::kResultsState; },
                             NPenCalProgramTest::kPenCalRunLimitMs))
            << "the calibration did not end";
        Settle();
        Type(Ids::kFilled, filled);
        Type(Ids::kFilled + 1, "87");
        COperatorBoxes boxes;
        ASSERT_NO_FATAL_FAILURE(ClickButton(1));
        ASSERT_TRUE(boxes.Saw(CStr(CPenCalWizard::kIdsStored))) << boxes.Listing();
        CT2PenetrometerProp stored(&GetFileSubsystem()->GetCatalogue(), Pen(stem), HUB_READ);
        ASSERT_TRUE(stored.IsBound());
        ASSERT_NEAR(stored.m_penVolume.GetValue(), (std::stod(filled) - 50) / 13.5, 1e-9);
    }
};

TEST_P(PenCalSampleFollowTest, OnlyTheFileTheSampleKnowsAsItsOwnChangesIt) {
    const SFollowCase& given = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithDemoAndCopy());
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    Settle();
    CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
    const CT2PenetrometerProp* pen = PenetrometerOf(window);
    ASSERT_NE(pen, nullptr) << "a new sample's window";
    ASSERT_EQ(pen->m_penVolume.GetValue(), kDemoVolume) << "the demonstration penetrometer";
    ASSERT_EQ(pen->m_assemblyMass.GetValue(), kDemoMass);
    if (given.ownChosen) {
        ASSERT_NO_FATAL_FAILURE(ChooseInSampleWindow(*window, kDemo));
        ASSERT_EQ(pen->m_penVolume.GetValue(), kDemoVolume);
        ASSERT_TRUE(window->IsModified());
    }
    const bool modifiedBefore = window->IsModified();

    // 2 mL first, then 3 mL: what the sample holds tells which Store reached it.
    const std::string first = given.ownFirst ? kDemo : kCopy;
    const std::string second = given.ownFirst ? kCopy : kDemo;
    ASSERT_NO_FATAL_FAILURE(Calibrate(first, "77"));
    const double afterFirst = given.ownChosen && given.ownFirst ? 2.0 : kDemoVolume;
    EXPECT_NEAR(pen->m_penVolume.GetValue(), afterFirst, 1e-9) << "after the Store into " << first;
    ASSERT_NO_FATAL_FAILURE(Calibrate(second, "90.5"));
    const double afterSecond = given.ownChosen ? (given.ownFirst ? 2.0 : 3.0) : kDemoVolume;
    EXPECT_NEAR(pen->m_penVolume.GetValue(), afterSecond, 1e-9) << "after the Store into " << second;
    EXPECT_EQ(pen->m_assemblyMass.GetValue(), given.ownChosen ? 50.0 : kDemoMass);
    EXPECT_EQ(window->IsModified(), modifiedBefore || given.ownChosen);
}

INSTANTIATE_TEST_SUITE_P(Orders, PenCalSampleFollowTest,
                         ::testing::Values(SFollowCase{"NothingChosenOwnFirst", false, true},
                                           SFollowCase{"NothingChosenCopyFirst", false, false},
                                           SFollowCase{"OwnChosenOwnFirst", true, true},
                                           SFollowCase{"OwnChosenCopyFirst", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
