// F1 with a laboratory's manual far larger than any help page (a sparse file of 200 MB): the help
// window shows a line that says why the manual is not shown, the log says it too, no box stops the
// user, and the manual is left as it is.
#include "MainFrameFixture.h"
#include "MessageRecorder.h"

#include "platform/window/HelpWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::uintmax_t kLargeManualBytes = 200ull << 20;
// Enough of the window's text for the line, and short whatever page got in.
constexpr std::size_t kShownStartLength = 200;

class HelpPageSizeTest : public CMainFrameFixture {
protected:
    CMessageRecorder messages;
};

TEST_F(HelpPageSizeTest, F1WithAManualTooLargeToReadSaysSoInTheHelpWindow) {
    const std::string manual = HomeFile("manual/index.htm");
    std::filesystem::create_directories(HomeFile("manual"));
    std::ofstream(manual, std::ios::binary).close();
    std::filesystem::resize_file(manual, kLargeManualBytes);
    StartFrame();
    NPlatform::ActivateForTest(frame.get());
    NPlatform::SimulateKey(VK_F1);
    const NPlatform::CHelpWindow* help = frame->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(help->GetPagePath(), manual);
    const std::u16string line =
        u"The help page " + NPlatform::Utf8ToUtf16(manual) + u" is not shown: it is larger than 16 MB.";
    EXPECT_EQ(help->GetText().substr(0, kShownStartLength), line);
    std::u16string logged;
    for (const auto& message : messages.messages) {
        EXPECT_EQ(message.kind, UMK_LOG) << "no box: " << NPlatform::Utf16ToUtf8(message.text.Value());
        logged += message.text.Value();
    }
    EXPECT_EQ(logged, line) << "the log says it too";
    EXPECT_EQ(std::filesystem::file_size(manual), kLargeManualBytes);
}

} // namespace
