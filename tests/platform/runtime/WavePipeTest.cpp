// A pipe where a picture's sound belongs is never given to the player, which would open it and wait
// for a writer: the sound is not played and the log says why. A plain file is played as before.
#include "platform/runtime/LogNote.h"
#include "platform/runtime/TextCodec.h"
#include "platform/runtime/WaveSound.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class CPlayRecorder : public NPlatform::IWavePlayer {
public:
    bool Play(const std::string& path) override {
        played.push_back(path);
        return true;
    }
    void Stop() override {}
    std::vector<std::string> played;
};

class WavePipeTest : public testing::Test {
protected:
    WavePipeTest()
        : m_previousPlayer(NPlatform::InstallWavePlayer(&player)),
          m_previousSink(NPlatform::InstallLogNoteSink([this](std::u16string_view text) {
              notes.push_back(NPlatform::Utf16ToUtf8(std::u16string(text)));
          })) {}
    ~WavePipeTest() override {
        NPlatform::InstallWavePlayer(m_previousPlayer);
        NPlatform::InstallLogNoteSink(m_previousSink);
    }

    CTempHome home;
    CPlayRecorder player;
    std::vector<std::string> notes;

private:
    NPlatform::IWavePlayer* m_previousPlayer;
    NPlatform::TLogNoteSink m_previousSink;
};

} // namespace

TEST_F(WavePipeTest, APipeIsNotPlayedAndTheLogSaysWhyWhileAPlainFileIs) {
    const std::string pipe = home.Path() + "/Splash.wav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    EXPECT_FALSE(NPlatform::PlayWaveFile(pipe));
    EXPECT_TRUE(player.played.empty()) << "the player never opens the pipe";
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(pipe), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("not a plain file"), std::string::npos) << notes[0];

    const std::string sound = home.Path() + "/Close.wav";
    std::ofstream(sound, std::ios::binary) << "RIFF";
    EXPECT_TRUE(NPlatform::PlayWaveFile(sound));
    EXPECT_EQ(player.played, std::vector<std::string>{sound});
    EXPECT_EQ(notes.size(), 1u);
}
