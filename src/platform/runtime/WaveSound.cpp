#include "platform/runtime/WaveSound.h"

#include "platform/runtime/ProgramModule.h"

namespace NPlatform {
namespace {

// A build without the multimedia libraries has no wave module: nothing plays.
class CSilentWavePlayer : public IWavePlayer {
public:
    bool Play(const std::string& /*path*/) override { return false; }
    void Stop() override {}
};

IWavePlayer* MakeDevicePlayer() {
    using TMakePlayer = IWavePlayer* (*)();
    std::string error;
    const auto make = reinterpret_cast<TMakePlayer>(
        LoadProgramModuleEntry("libhgwaveplayer.so", "HgMakeWavePlayer", EModuleSymbols::Local, error));
    if (IWavePlayer* player = make ? make() : nullptr)
        return player;
    return new CSilentWavePlayer;
}

IWavePlayer*& Installed() {
    static IWavePlayer* player = nullptr;
    return player;
}

IWavePlayer& Player() {
    if (Installed())
        return *Installed();
    // Made on first use on the user-interface thread, and kept for the run like the device.
    static IWavePlayer* device = MakeDevicePlayer();
    return *device;
}

} // namespace

bool PlayWaveFile(const std::string& path) {
    return Player().Play(path);
}

void StopWaveFile() {
    Player().Stop();
}

IWavePlayer* InstallWavePlayer(IWavePlayer* player) {
    IWavePlayer* previous = Installed();
    Installed() = player;
    return previous;
}

} // namespace NPlatform
