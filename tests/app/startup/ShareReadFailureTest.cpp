// A sample's, a method's and a service test's window in the running program, its file on a share
// whose reads fail with an I/O error (its connection drops) twice in a row or from some read on,
// at every read of a save or of the open in turn, and which then answers again. A sound file is
// never called damaged for that: the window stays editable, and the close's Yes saves the edit
// once the share answers, nor a file of another program: a read of its first bytes the share
// failed is told with the system's reason. A file whose bytes are altered still is called damaged.
#include "tests/app/startup/SilentShareRig.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/recorded/ScrCollDataBlock.h"
#include "tests/core/ContainerCheck.h"

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace NShareReadFailureTest {

using namespace NSaveStepsWindows;
using namespace NSilentShareRig;
using NFuseShare::CFuseShare;

constexpr int kEveryRead = CFuseShare::kEveryRead;
// More reads than any save or open of these documents makes: the walk ends well before.
constexpr int kMostReads = 2000;

enum class EDocument { Sample, Method, ServiceTest };
enum class EStage { Save, Open };

struct SReadsCase {
    const char* name;
    EDocument document;
    EStage stage;
    // How many reads fail in a row from the failing one on; kEveryRead: all of them.
    int failures;
};

void PrintTo(const SReadsCase& readsCase, std::ostream* os) {
    *os << readsCase.name;
}

// A box since `from` in which the program calls the file damaged (a service test's says part of
// it cannot be read), or no file of its own (the file dialog's and the open's look at its first
// bytes), or names the format's error of a directory that does not match the file.
bool CalledDamaged(const NCatalogueTest::CMessageRecorder& messages, std::size_t from) {
    for (std::size_t i = from; i < messages.shown.size(); ++i) {
        const auto& [kind, text] = messages.shown[i];
        if (kind < UMK_OK)
            continue;
        if (text.Find(CStr(u"damaged")) >= 0 || text.Find(CStr(u"cannot be read")) >= 0 ||
            text.Find(CStr(u"error 1003")) >= 0 || text.Find(CStr(u"is not a file of this program")) >= 0)
            return true;
    }
    return false;
}

// The boxes since `from`, for a failure's message.
std::string ShownSince(const NCatalogueTest::CMessageRecorder& messages, std::size_t from) {
    std::string shown;
    for (std::size_t i = from; i < messages.shown.size(); ++i)
        shown += "\n  box: " + std::string(messages.shown[i].second.GetNarrow());
    return shown;
}

// A box since `from` that gives the system's reason for a read the share failed.
bool ToldSystemReason(const NCatalogueTest::CMessageRecorder& messages, std::size_t from) {
    const CStr reason(FormatFromText(u"(error %1%: %2%)") % EIO % FileErrorText(EIO));
    for (std::size_t i = from; i < messages.shown.size(); ++i) {
        const auto& [kind, text] = messages.shown[i];
        if (kind >= UMK_OK && text.Find(reason) >= 0)
            return true;
    }
    return false;
}

bool ToldNotOurFile(const NCatalogueTest::CMessageRecorder& messages, std::size_t from) {
    for (std::size_t i = from; i < messages.shown.size(); ++i) {
        if (messages.shown[i].second.Find(CStr(u"is not a file of this program")) >= 0)
            return true;
    }
    return false;
}

// What a document kind needs of the program that shows it: an edit typed into its window, and the
// value that edit leaves in the file as a reader of its own finds it.
struct SDocumentSteps {
    std::function<bool(CContainer&)> edit;
    std::function<std::string(const CFileSpec&)> valueOnDisk;
    std::function<bool(CContainer&)> damaged;
};

// The walk shared by every kind: a copy of the sound original on the share for each failing read,
// the window opened, edited and saved (or only opened) while the share fails reads from that read
// on, then the share answering and the window closed with Yes.
class CShareWalk {
public:
    CShareWalk(CMainFrameBase* frame, NPlatform::CScriptedFileDialogRunner& files, COperator& answers,
               CFuseShare& share, const std::string& backing)
        : m_frame(frame), m_files(files), m_operator(answers), m_share(share), m_backing(backing) {}

    void Walk(const std::string& original, const SReadsCase& readsCase, const SDocumentSteps& steps,
              const std::string& edited) {
        const std::string extension = std::filesystem::path(original).extension().string();
        bool completed = false;
        for (int failing = 0; !completed && failing < kMostReads; ++failing) {
            const std::string name = "R" + std::to_string(failing) + extension;
            std::filesystem::copy_file(original, m_backing + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
            const CFileSpec spec = SpecAt(m_share.MountPoint() + "/" + name);
            const std::size_t before = m_operator.shown.size();
            const int readsBefore = m_share.ReadCalls();
            CContainer* window = nullptr;
            if (readsCase.stage == EStage::Open) {
                m_share.FailReads(readsCase.failures, failing);
                window = OpenWindowOf(m_frame, m_files, spec);
                completed = m_share.ReadCalls() - readsBefore <= failing;
                m_share.Answer();
                EXPECT_FALSE(CalledDamaged(m_operator, before))
                    << "read " << failing << ShownSince(m_operator, before);
                // An open that could not read its file says so and writes nothing; opened again
                // once the share answers, the file is there.
                if (window && !window->GetDataObject()->IsEditable()) {
                    EXPECT_GT(m_operator.shown.size(), before) << "read " << failing << ": nothing said";
                    CloseWindow(*window);
                    window = nullptr;
                }
                if (!window)
                    window = OpenWindowOf(m_frame, m_files, spec);
                ASSERT_NE(window, nullptr) << "read " << failing;
                ASSERT_TRUE(steps.edit(*window)) << "read " << failing;
            } else {
                window = OpenWindowOf(m_frame, m_files, spec);
                ASSERT_NE(window, nullptr) << "read " << failing;
                ASSERT_TRUE(steps.edit(*window)) << "read " << failing;
                const int readsAtSave = m_share.ReadCalls();
                m_share.FailReads(readsCase.failures, failing);
                ClickSave(*window);
                completed = m_share.ReadCalls() - readsAtSave <= failing;
                m_share.Answer();
            }
            const HWND handle = window->GetSafeHwnd();
            EXPECT_FALSE(steps.damaged(*window)) << "read " << failing;
            EXPECT_FALSE(CalledDamaged(m_operator, before))
                << "read " << failing << ShownSince(m_operator, before);
            EXPECT_TRUE(window->GetDataObject()->IsEditable()) << "read " << failing;
            m_operator.toSaving = kAnswerYes;
            CloseWindow(*window);
            EXPECT_FALSE(IsWindow(handle)) << "read " << failing << ": the close's Yes did not save";
            if (IsWindow(handle)) {
                m_operator.toSaving = kAnswerNo;
                CloseWindow(*window);
                m_operator.toSaving = kAnswerYes;
            }
            ASSERT_FALSE(IsWindow(handle)) << "read " << failing;
            EXPECT_EQ(steps.valueOnDisk(SpecAt(m_backing + "/" + name)), edited) << "read " << failing;
            std::filesystem::remove(m_backing + "/" + name);
            if (HasFatalFailure())
                return;
        }
        EXPECT_TRUE(completed);
    }

private:
    static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

    CMainFrameBase* m_frame;
    NPlatform::CScriptedFileDialogRunner& m_files;
    COperator& m_operator;
    CFuseShare& m_share;
    std::string m_backing;
};

// ---------------------------------------------------------------------------------------------
// Samples and methods

class SampleShareReadFailureTest : public CSampleOnShareRig,
                                   public ::testing::WithParamInterface<SReadsCase> {
protected:
    void StartWithDocuments() {
        ASSERT_NO_FATAL_FAILURE(StartWithSample());
        ASSERT_NO_FATAL_FAILURE(SaveAsMethod());
        ASSERT_EQ(NContainerCheck::CheckContainerFile(SampleSpec("ORIGINAL.MTH").GetLocalPath()), "");
    }
    static SDocumentSteps Steps() {
        SDocumentSteps steps;
        steps.edit = EditSampleId;
        steps.valueOnDisk = [](const CFileSpec& spec) -> std::string {
            const std::string problem = NContainerCheck::CheckContainerFile(spec.GetLocalPath());
            EXPECT_EQ(problem, "") << spec.GetLocalPath();
            const auto sample = problem.empty() ? CreateT2Sample(spec, HUB_READ) : nullptr;
            if (!sample || !sample->IsBound() || sample->IsDamaged())
                return "<unsound>";
            return sample->GetT2SampleInfo()->GetIdentText(1).GetNarrow();
        };
        steps.damaged = [](CContainer& window) {
            auto* sample = dynamic_cast<CT2Sample*>(window.GetDataObject());
            return !sample || sample->IsDamaged();
        };
        return steps;
    }
    std::string Backing() const { return home.Path() + "/share"; }
};

TEST_P(SampleShareReadFailureTest, AFailedReadIsNoDamageAndTheCloseSavesOnceTheShareAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocuments());
    CShareForTest mounted(Backing());
    CFuseShare& share = *mounted.share;
    if (!share.Mounted())
        GTEST_SKIP() << share.WhyNot();
    const bool method = GetParam().document == EDocument::Method;
    const CFileSpec original = SampleSpec(method ? "ORIGINAL.MTH" : "ORIGINAL.SMP");
    CShareWalk walk(frame, files, *m_operator, share, Backing());
    walk.Walk(original.GetLocalPath(), GetParam(), Steps(), "New ID");
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SampleShareReadFailureTest,
    ::testing::Values(SReadsCase{"SampleSaveTwice", EDocument::Sample, EStage::Save, 2},
                      SReadsCase{"SampleSaveFromThenOn", EDocument::Sample, EStage::Save, kEveryRead},
                      SReadsCase{"SampleOpenTwice", EDocument::Sample, EStage::Open, 2},
                      SReadsCase{"MethodSaveTwice", EDocument::Method, EStage::Save, 2},
                      SReadsCase{"MethodSaveFromThenOn", EDocument::Method, EStage::Save, kEveryRead},
                      SReadsCase{"MethodOpenFromThenOn", EDocument::Method, EStage::Open, kEveryRead}),
    [](const ::testing::TestParamInfo<SReadsCase>& info) { return std::string(info.param.name); });

// A sample whose information part's segment names another type: the bytes say the file is
// damaged, on the share as anywhere, and the window says so and is read-only.
class DamagedSampleOnShareTest : public SampleShareReadFailureTest {};

TEST_F(DamagedSampleOnShareTest, ASampleWhoseBytesAreAlteredIsStillCalledDamaged) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocuments());
    CShareForTest mounted(Backing());
    CFuseShare& share = *mounted.share;
    if (!share.Mounted())
        GTEST_SKIP() << share.WhyNot();
    std::string bytes = Bytes(SampleSpec("ORIGINAL.SMP").GetLocalPath());
    const std::string marks = "SUBSET" + std::to_string(kT2SampleInfoType);
    const std::size_t at = bytes.find(marks);
    ASSERT_NE(at, std::string::npos);
    // The segment's type field, behind its twelve bytes of marks.
    bytes[at + 12] = static_cast<char>(bytes[at + 12] + 1);
    {
        std::ofstream out(Backing() + "/ALTERED.SMP", std::ios::binary);
        out << bytes;
    }
    const std::size_t before = m_operator->shown.size();
    CContainer* window = OpenWindowOf(frame, files, SpecAt(share.MountPoint() + "/ALTERED.SMP"));
    ASSERT_NE(window, nullptr);
    auto* sample = dynamic_cast<CT2Sample*>(window->GetDataObject());
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->IsDamaged());
    EXPECT_TRUE(CalledDamaged(*m_operator, before));
    EXPECT_FALSE(sample->IsEditable());
    CloseWindow(*window);
}

// File > Open of a sample whose reads fail from some read on, for each read in turn: the file
// dialog's OK and the open read the file's first bytes to tell a document from another program's
// file, and a read the share failed there is told with the system's reason, never as a file that
// is not the program's or is damaged. A file of other bytes on the same share still is no file of
// this program.
class FirstBytesOnShareTest : public SampleShareReadFailureTest {};

TEST_F(FirstBytesOnShareTest, AFailedReadOfTheFirstBytesIsToldWithTheSystemsReason) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocuments());
    CShareForTest mounted(Backing());
    CFuseShare& share = *mounted.share;
    if (!share.Mounted())
        GTEST_SKIP() << share.WhyNot();
    const std::string original = SampleSpec("ORIGINAL.SMP").GetLocalPath();
    bool completed = false;
    for (int failing = 0; !completed && failing < kMostReads; ++failing) {
        const std::string name = "F" + std::to_string(failing) + ".SMP";
        std::filesystem::copy_file(original, Backing() + "/" + name);
        const CFileSpec spec = SpecAt(share.MountPoint() + "/" + name);
        const std::size_t before = m_operator->shown.size();
        const int readsBefore = share.ReadCalls();
        share.FailReads(kEveryRead, failing);
        CContainer* window = OpenWindowOf(frame, files, spec);
        completed = share.ReadCalls() - readsBefore <= failing;
        share.Answer();
        EXPECT_FALSE(CalledDamaged(*m_operator, before))
            << "read " << failing << ShownSince(*m_operator, before);
        // An open that could not read its file says why.
        if (!window || !window->GetDataObject()->IsEditable())
            EXPECT_GT(m_operator->shown.size(), before) << "read " << failing << ": nothing said";
        // The very first read is the look at the first bytes.
        if (failing == 0) {
            EXPECT_EQ(window, nullptr);
            EXPECT_TRUE(ToldSystemReason(*m_operator, before));
        }
        if (window)
            CloseWindow(*window);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(completed);

    {
        std::ofstream out(Backing() + "/OTHER.SMP", std::ios::binary);
        out << "Some other program's notes, under a sample's name.\n";
    }
    const std::size_t before = m_operator->shown.size();
    EXPECT_EQ(OpenWindowOf(frame, files, SpecAt(share.MountPoint() + "/OTHER.SMP")), nullptr);
    EXPECT_TRUE(ToldNotOurFile(*m_operator, before));
    EXPECT_FALSE(ToldSystemReason(*m_operator, before));
}

// ---------------------------------------------------------------------------------------------
// Service tests

class ServiceTestShareReadFailureTest : public CServiceTestWithFiles,
                                        public ::testing::WithParamInterface<SReadsCase> {
protected:
    static SDocumentSteps Steps(const ServiceTestShareReadFailureTest& rig) {
        SDocumentSteps steps;
        steps.edit = EditTestName;
        steps.valueOnDisk = [&rig](const CFileSpec& spec) -> std::string {
            const std::string problem =
                NContainerCheck::CheckContainerFile(spec.GetLocalPath(), kScrSegmentThreshold);
            EXPECT_EQ(problem, "") << spec.GetLocalPath();
            if (!problem.empty())
                return "<unsound>";
            const auto test = rig.ReadTest(spec);
            if (!test->IsBound() || test->IsDamaged() || !test->GetInfo() || !test->GetRecordedData())
                return "<unsound>";
            // Every record of the test's run is still there.
            EXPECT_EQ(RecordsOf(*test, u"Readings"), 600u) << spec.GetLocalPath();
            return test->GetInfo()->GetIdentText(1).GetNarrow();
        };
        steps.damaged = [](CContainer& window) {
            auto* test = dynamic_cast<CScrSample*>(window.GetDataObject());
            return !test || test->IsDamaged();
        };
        return steps;
    }
    std::string Backing() const { return home.Path() + "/share"; }
};

TEST_P(ServiceTestShareReadFailureTest, AFailedReadIsNoDamageAndTheCloseSavesOnceTheShareAnswers) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    COperator& answers = AnswerAsOperator(messages);
    CShareForTest mounted(Backing());
    CFuseShare& share = *mounted.share;
    if (!share.Mounted())
        GTEST_SKIP() << share.WhyNot();
    CShareWalk walk(frame, files, answers, share, Backing());
    walk.Walk(Path("service/Example.SVT"), GetParam(), Steps(*this), "New name");
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ServiceTestShareReadFailureTest,
    ::testing::Values(SReadsCase{"SaveTwice", EDocument::ServiceTest, EStage::Save, 2},
                      SReadsCase{"SaveFromThenOn", EDocument::ServiceTest, EStage::Save, kEveryRead},
                      SReadsCase{"OpenTwice", EDocument::ServiceTest, EStage::Open, 2},
                      SReadsCase{"OpenFromThenOn", EDocument::ServiceTest, EStage::Open, kEveryRead}),
    [](const ::testing::TestParamInfo<SReadsCase>& info) { return std::string(info.param.name); });

} // namespace NShareReadFailureTest
