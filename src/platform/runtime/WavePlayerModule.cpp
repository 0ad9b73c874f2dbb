// Wave playback over the multimedia module, built as a module of its own that the program loads
// on its first sound: the multimedia libraries and the audio stack they bring would otherwise be
// loaded at every start, before the main window can show.
#include "platform/runtime/WaveSound.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <memory>

namespace {

class CAudioWavePlayer : public NPlatform::IWavePlayer {
public:
    bool Play(const std::string& path) override {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        m_effect->play();
        return true;
    }
    void Stop() override {
        if (m_effect)
            m_effect->stop();
        m_effect.reset();
    }

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace

// The device's player, made on the user-interface thread; the caller keeps it for the run.
extern "C" NPlatform::IWavePlayer* HgMakeWavePlayer() {
    return new CAudioWavePlayer;
}
