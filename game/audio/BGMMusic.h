#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string_view>

namespace engine {
class AudioSource;
}

namespace game {

// The background music of a scene, on the music object next to its audio source (whose clip and
// looping the object's template sets). Follows the settings' music switch at once, and holds the
// music while a rewarded advert plays.
class BGMMusic : public engine::Component {
public:
    // The scene's music, the last one started.
    static BGMMusic* self;
    static constexpr std::string_view kHomeLoop = "Sound/bgm_home";
    static constexpr std::string_view kBattleLoop = "Sound/bgm_battle";

    engine::Ref<engine::AudioSource> source;

    void awake() override { self = this; }
    void start() override;
    void onDestroy() override;

    // Loops the music at `clip` (a sound resource): the calm loop on the home screen, the driving one
    // in battle. The loop already playing goes on where it is, so a new level does not restart it.
    void PlayLoop(std::string_view clip);
    // The same on the scene's music, if there is one.
    static void Play(std::string_view clip) {
        if (self) {
            self->PlayLoop(clip);
        }
    }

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
