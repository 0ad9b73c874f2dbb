#include "platform/runtime/WaveSound.h"

#include <QString>
#include <QUrl>

#include <memory>

#ifdef HGPORO_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace NPlatform {
namespace {

class CAudioWavePlayer : public IWavePlayer {
public:
    bool Play(const std::string& path) override {
#ifdef HGPORO_HAVE_MULTIMEDIA
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        m_effect->play();
        return true;
#else
        (void)path;
        return false;
#endif
    }
    void Stop() override {
#ifdef HGPORO_HAVE_MULTIMEDIA
        if (m_effect)
            m_effect->stop();
        m_effect.reset();
#endif
    }

private:
#ifdef HGPORO_HAVE_MULTIMEDIA
    std::unique_ptr<QSoundEffect> m_effect;
#endif
};

IWavePlayer*& Installed() {
    static IWavePlayer* player = nullptr;
    return player;
}

IWavePlayer& Player() {
    if (Installed())
        return *Installed();
    // Made on first use on the user-interface thread, and kept for the run like the device.
    static auto* audio = new CAudioWavePlayer;
    return *audio;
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
