#pragma once
// Wave-file playback in the background, one sound at a time: a new sound replaces the one
// playing. Without an audio device (or a build without the multimedia module) nothing plays and
// nothing fails.
#include <string>

namespace NPlatform {

class IWavePlayer {
public:
    virtual ~IWavePlayer() = default;
    // Starts the file (UTF-8 path) and answers at once; false when it cannot be played.
    virtual bool Play(const std::string& path) = 0;
    virtual void Stop() = 0;
};

bool PlayWaveFile(const std::string& path);
void StopWaveFile();

// Tests put a recorder in place of the audio device; null restores it. Answers the previous one.
IWavePlayer* InstallWavePlayer(IWavePlayer* player);

} // namespace NPlatform
