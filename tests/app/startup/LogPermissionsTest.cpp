// The application log that a start cuts to size keeps its permissions: in a program folder that
// several operator accounts share, the others go on writing it.
#include "tests/runs/endtoend/RunningProgram.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using NEndToEnd::CRunningProgram;

// Numbered lines of 100 bytes, past the default limit (400 KiB) and its slack.
std::string OversizedLog() {
    std::string bytes;
    for (int line = 0; bytes.size() < 460'000; ++line) {
        std::string text = "line " + std::to_string(line) + " ";
        text.resize(99, 'x');
        bytes += text + '\n';
    }
    return bytes;
}

class LogPermissionsTest : public CRunningProgram {};

TEST_F(LogPermissionsTest, TheLogCutAtTheStartKeepsItsPermissions) {
    const std::string log = OversizedLog();
    WriteBytes(LogPath(), log);
    fs::permissions(LogPath(), fs::perms(0664));
    ASSERT_TRUE(Start("T430"));
    EXPECT_LT(fs::file_size(LogPath()), log.size()) << "the start cut the log";
    EXPECT_EQ(fs::status(LogPath()).permissions(), fs::perms(0664));
}

} // namespace
