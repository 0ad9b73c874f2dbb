#include "platform/runtime/WaveSound.h"

#include "platform/runtime/LogNote.h"
#include "platform/runtime/ProgramModule.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"

#include <istream>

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
    // Sounds only accompany what the windows show, but the log says why none are heard.
    LogNote(u"Sounds are not played: " + Utf8ToUtf16(error.empty() ? "the player could not be made" : error));
    return new CSilentWavePlayer;
}

IWavePlayer*& Installed() {
    static IWavePlayer* player = nullptr;
    return player;
}

// The device's player: made on the first sound on the user-interface thread, and kept for the run
// like the device.
IWavePlayer*& Device() {
    static IWavePlayer* device = nullptr;
    return device;
}

// The player a stop goes to; none while nothing was ever played, so that a stop loads nothing.
IWavePlayer* Playing() {
    return Installed() ? Installed() : Device();
}

// The player opens the file itself and a pipe would hold its open: only a plain file is given to
// it. Any other failure to open is left to the player, which plays nothing.
bool IsPlayableFile(const std::string& path) {
    int error = 0;
    if (OpenRegularFile(path, false, error) || error != kNotRegularFile)
        return true;
    LogNote(u"The sound " + Utf8ToUtf16(path) +
            u" is not played: it is a pipe, a socket or a device, not a plain file.");
    return false;
}

} // namespace

bool PlayWaveFile(const std::string& path) {
    if (!IsPlayableFile(path))
        return false;
    if (!Installed() && !Device())
        Device() = MakeDevicePlayer();
    return Playing()->Play(path);
}

void StopWaveFile() {
    if (IWavePlayer* player = Playing())
        player->Stop();
}

IWavePlayer* InstallWavePlayer(IWavePlayer* player) {
    IWavePlayer* previous = Installed();
    Installed() = player;
    return previous;
}

} // namespace NPlatform
