// A write-protected sample chosen by a port's Browse in the running program is refused with one
// message that says why: the system's reason, not only that the file cannot be written.
#include "../endtoend/AnalysisRunRig.h"

#include "core/runtime/UserMessage.h"

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr UINT kIdsSampleWriteProtected = 5222;

class AnalysisWriteProtectedSampleTest : public NEndToEnd::CAnalysisRunRig {};

TEST_F(AnalysisWriteProtectedSampleTest, BrowseRefusesItSayingWhy) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("KEPT.SMP"));
    const CFileSpec kept = SampleSpec("KEPT.SMP");
    std::filesystem::permissions(kept.GetLocalPath(), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    std::ifstream in(kept.GetLocalPath(), std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));

    messages->shown.clear();
    files.Choose({Local(kept)});
    Click(CAnalysisSamplesSubEditor::kBrowseButton);

    std::string seen;
    for (const auto& [kind, text] : messages->shown)
        seen += std::to_string(kind) + ": " + text.GetNarrow() + "\n";
    EXPECT_TRUE(messages->Saw(CStr(FormatFromResource(kIdsSampleWriteProtected) % kept.GetDisplayPath() %
                                   EACCES % FileErrorText(EACCES))))
        << seen;
    EXPECT_EQ(messages->Count(UMK_OK), 1) << "the refusal, nothing more\n" << seen;
    EXPECT_EQ(Samples()->GetSample(0), nullptr);
    std::ifstream after(kept.GetLocalPath(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
    ClickWizardButton(kCancelButton);
}

} // namespace
