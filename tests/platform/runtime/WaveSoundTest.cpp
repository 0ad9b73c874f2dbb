// Wave playback loads its module with the first sound only: a stop, which every picture sends when
// it closes, must not load the multimedia libraries into a program that never played anything.
#include "platform/runtime/WaveSound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

bool IsMapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find(part) != std::string::npos;
}

class CStopCounter : public NPlatform::IWavePlayer {
public:
    bool Play(const std::string& /*path*/) override { return true; }
    void Stop() override { ++stops; }
    int stops = 0;
};

} // namespace

TEST(WaveSound, AStopBeforeAnySoundLoadsNothing) {
    NPlatform::StopWaveFile();
    EXPECT_FALSE(IsMapped("libhgwaveplayer"));
    EXPECT_FALSE(IsMapped("libQt6Multimedia"));
}

TEST(WaveSound, AnInstalledPlayerTakesTheStop) {
    CStopCounter counter;
    NPlatform::IWavePlayer* previous = NPlatform::InstallWavePlayer(&counter);
    NPlatform::StopWaveFile();
    EXPECT_TRUE(NPlatform::PlayWaveFile("/nowhere/sound.wav"));
    NPlatform::InstallWavePlayer(previous);
    EXPECT_EQ(counter.stops, 1);
    EXPECT_FALSE(IsMapped("libhgwaveplayer"));
}
