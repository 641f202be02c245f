/*
 * Drives the scene's looping music and keeps it in step with the music switch and rewarded
 * adverts. start finds the audio source, applies the switch and registers three callbacks with the
 * message hub, which onDestroy removes again. PlayLoop changes the loop and respects a pause that
 * is in force, while the switch works through mute, so holding and silencing the music stay
 * independent.
 */
#include "game/audio/BGMMusic.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SettingDataModel.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/ResourcesManager.h"

namespace game {

BGMMusic* BGMMusic::self = nullptr;

namespace {
// onDestroy unregisters by this list, so it must name each message start registers; one left out
// would keep a callback with a dangling this.
constexpr LocalMessageType kObserved[] = {LocalMessageType::CC_MUSIC_SW,
                                          LocalMessageType::CC_RewardVideo_Show,
                                          LocalMessageType::CC_RewardVideo_Close};
}

void BGMMusic::start() {
    source = gameObject().getComponent<engine::AudioSource>();
    if (!source) {
        engine::logError(
            "BGMMusic on '{}': the music object has no AudioSource; add one with the music's clip to "
            "its template.",
            gameObject().name());
        return;
    }
    // Comes before the hub check, so the saved switch counts even when there is no hub.
    ApplyMusicSwitch();
    NotificationCenter* hub = NotificationCenter::self;
    if (!hub) {
        engine::logWarning(
            "BGMMusic on '{}': there is no message hub yet, so the music will not follow the music "
            "switch or adverts; create the hub before the music object.",
            gameObject().name());
        return;
    }
    hub->AddObserver<LocalMessageType::CC_MUSIC_SW>(this, [this] { ApplyMusicSwitch(); });
    hub->AddObserver<LocalMessageType::CC_RewardVideo_Show>(this, [this] { OnAdvertShown(); });
    hub->AddObserver<LocalMessageType::CC_RewardVideo_Close>(this, [this] { OnAdvertClosed(); });
    m_observing = true;
}

void BGMMusic::PlayLoop(std::string_view clip) {
    if (!source) {
        // A call can come after awake has set self but before start has looked for the source.
        source = gameObject().getComponent<engine::AudioSource>();
    }
    if (!source) {
        return;
    }
    auto loop = ResourcesManager::Load<engine::AudioClip>(std::string(clip));
    if (!loop) {
        engine::logError("BGMMusic: the music '{}' is missing; the music that plays goes on.", clip);
        return;
    }
    // Clips are compared by pointer. A paused loop counts as current too, so asking for it again
    // during an advert neither restarts nor resumes it.
    if (source->clip() == loop && (source->isPlaying() || source->isPaused())) {
        return;
    }
    // Read before play below ends the pause.
    const bool held = source->isPaused();
    source->setClip(loop);
    source->setLoop(true);
    source->play();
    if (held) {
        source->pause(); // an advert is showing: the new loop waits for it
    }
    ApplyMusicSwitch();
}

void BGMMusic::onDestroy() {
    // A music object that awoke later may have taken self over and must keep it.
    if (self == this) {
        self = nullptr;
    }
    // The hub must not call back into a music object that is gone.
    if (m_observing && NotificationCenter::self) {
        for (LocalMessageType id : kObserved) {
            NotificationCenter::self->RemoveObserver(this, id);
        }
    }
    m_observing = false;
}

void BGMMusic::ApplyMusicSwitch() {
    if (source) {
        source->setMute(!SettingDataModel::MusicOn());
    }
}

void BGMMusic::OnAdvertShown() {
    if (source) {
        source->pause();
    }
}

void BGMMusic::OnAdvertClosed() {
    if (!source) {
        return;
    }
    // Held by the advert: go on from there rather than start the loop over.
    if (source->isPaused()) {
        source->unPause();
    } else if (!source->isPlaying()) {
        // Neither paused nor playing, so there is no held position to go on from.
        source->play();
    }
}

} // namespace game
