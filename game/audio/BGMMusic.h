#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

// The background music of a scene, on the music object next to its audio source (whose clip and
// looping the object's template sets). Follows the settings' music switch at once, and holds the
// music while a rewarded advert plays.
class BGMMusic : public engine::Component {
public:
    engine::Ref<engine::AudioSource> source;

    void start() override;
    void onDestroy() override;

    // The music switch, read again: off mutes, on unmutes.
    void ApplyMusicSwitch();
    // The advert began: the music holds where it is.
    void OnAdvertShown();
    // The advert closed: the music goes on from where it held.
    void OnAdvertClosed();

private:
    bool m_observing = false;
};

} // namespace game
