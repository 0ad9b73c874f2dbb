/*
 * Carries the steps that tests of documents on a mounted share have in common: mounting it,
 * swapping in the operator's answers, editing a sample or service test window, and waiting for
 * handed-off closes. StartWithSample comes first, since SaveAsMethod opens the sample it makes and
 * m_operator is null until then. The edit helpers report through IsModified whether the window
 * took the typing.
 */
#include "SilentShareRig.h"

#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "platform/runtime/LetGoCloser.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "support/HangLimit.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/runs/WizardControlSteps.h"

#include <iterator>
#include <thread>

namespace NSilentShareRig {

using namespace NSaveStepsWindows;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Widens each byte to one UTF-16 unit without decoding, so the text must be ASCII.
std::u16string Wide(const std::string& text) {
    return {text.begin(), text.end()};
}

CFileSpec SpecAt(const std::string& path) {
    return CFileSpec(CStr(Wide(path)));
}

// Polls every 10 ms; false means closes were still pending when the deadline passed.
bool ClosesDone() {
    const NHangLimit::CDeadline deadline;
    while (NPlatform::PendingLetGoCloses() > 0) {
        if (deadline.Passed())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

COperator& AnswerAsOperator(std::unique_ptr<NCatalogueTest::CMessageRecorder>& messages) {
    // The rig's recorder goes first: its end puts back what it was installed over.
    messages.reset();
    auto answers = std::make_unique<COperator>();
    // Taken before the move empties answers; the object stays where it is, so the reference holds
    // for as long as messages owns it.
    COperator& result = *answers;
    messages = std::move(answers);
    return result;
}

CShareForTest::CShareForTest(const std::string& backing) {
    std::filesystem::create_directories(backing);
    share = std::make_unique<NFuseShare::CFuseShare>(backing);
    share->ReadThrough();
}

CShareForTest::~CShareForTest() {
    // Answering comes first, because a close still held by the share would keep the wait below
    // polling to its limit. The share member is destroyed only after this body.
    share->Answer();
    ClosesDone();
}

void CSampleOnShareRig::StartWithSample() {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("ORIGINAL.SMP"));
    m_operator = &AnswerAsOperator(messages);
}

void CSampleOnShareRig::SaveAsMethod() {
    CContainer* window = OpenWindowOf(frame, files, SampleSpec("ORIGINAL.SMP"));
    ASSERT_NE(window, nullptr);
    // The choice is queued before the command, so it is there when Save As asks for a file.
    files.Choose({Local(SampleSpec("ORIGINAL.MTH"))});
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kSaveAsCommand));
    Settle();
    window = NMenuBarTest::ActiveContainerOf(frame);
    ASSERT_NE(window, nullptr);
    CloseWindow(*window);
}

bool CSampleOnShareRig::EditSampleId(CContainer& window) {
    auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window.GetCurrentPage());
    if (!basic)
        return false;
    NWizardControlSteps::TypeInControl(basic->GetDlgItem(kSampleIdField), kSampleIdField,
                                       Text("New ID").Value(), basic->GetDlgItem(kSampleMassField));
    return window.IsModified();
}

bool CServiceTestWithFiles::EditTestName(CContainer& window) {
    // With another page in front, the first subpage is selected and the page looked up again.
    if (!dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage())) {
        window.SelectSubPage(0);
        NUiSteps::Settle();
    }
    auto* basic = dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage());
    if (!basic)
        return false;
    TypeInto(*basic, kTestNameField, u"New name");
    FocusControl(*basic, kTestNextField);
    return window.IsModified();
}

long long EndedMs(const std::filesystem::path& endedFile) {
    std::ifstream in(endedFile);
    // A missing or empty file fails the extraction before it stores anything, so -1 survives.
    long long ended = -1;
    in >> ended;
    return ended;
}

} // namespace NSilentShareRig
