/*
 * Creates, finds, reuses and destroys the game's sound players. Music and effect players sit in
 * maps by name, while free players wait in a pool that is searched for an idle one before a new
 * one is made. A sound goes from Play to PlayAudioClicp, which hands the sound's name to an
 * AudioPlayer; when the sound is over, that player comes back through Recovery without leaving the
 * pool. The static self is set in awake, and Play does nothing while it is null. The volume
 * setters update the live players, the member and the saved value together.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/SettingDataModel.h"
#include "game/data/PlayerDataModule.h"

#include <algorithm>

namespace game {

AudioManager* AudioManager::self = nullptr;
int32_t AudioManager::identifier = 0;

namespace {
// A volume never saved is full; so is one whose saved entry fails its check (a volume gives nothing).
float storedVolume(std::string_view key) {
    return PlayerDataModule::HasKey(key) ? PlayerDataModule::GetFloat(key, 1.0f) : 1.0f;
}
} // namespace

void AudioManager::awake() {
    self = this;
    // With no players made yet, these two calls fill the members and write the values back;
    // players made later copy the members in AudioPlayer::SetType.
    SetEffectVolume(storedVolume(EffectVolumeDefine));
    SetMusicVolume(storedVolume(MusicVolumeDefine));
    // Every named sound is read now, so the first explosion or hit of a battle does not stop to
    // read its file. A sound that is missing is reported when it is first played.
    std::string path;
    for (int i = 0; i < kSoundNameCount; ++i) {
        // AudioPlayer::SetAudioClipAndPlay builds the same path, so a later play asks the cache
        // for this very entry. The cast needs the SoundName values to run from 0 to
        // kSoundNameCount - 1 without gaps.
        path.assign("Sound/").append(ToString(static_cast<SoundName>(i)));
        ResourcesManager::Load<engine::AudioClip>(path);
    }
}

void AudioManager::onDestroy() {
    // Its free players go with its object; a manager made afterwards numbers its players from 0.
    if (self == this) {
        self = nullptr;
        identifier = 0;
    }
}

void AudioManager::SetMusicVolume(float value) {
    for (auto& [name, player] : audioDic) {
        if (player) {
            player->SetVolume(value);
        }
    }
    musicVolume = value;
    PlayerDataModule::SetFloat(MusicVolumeDefine, value);
}

// Free players are included because AudioPlayer::SetType starts them on the effect volume as well.
void AudioManager::SetEffectVolume(float value) {
    for (auto& [name, player] : audioEffectDic) {
        if (player) {
            player->SetVolume(value);
        }
    }
    for (auto& player : audioPlayerPool) {
        if (player) {
            player->SetVolume(value);
        }
    }
    effectVolume = value;
    PlayerDataModule::SetFloat(EffectVolumeDefine, value);
}

void AudioManager::SetFreeVolume(float value) {
    for (auto& player : audioPlayerPool) {
        if (player) {
            player->SetVolume(value);
        }
    }
    freeVolume = value;
    PlayerDataModule::SetFloat(FreeVolumeDefine, value);
}

AudioPlayer* AudioManager::CreateAudioSource(const std::string& name, engine::Transform* parent,
                                             SoundType type, const engine::Vec3& postion) {
    ++identifier;
    engine::GameObject* object = scene().createObject(name, parent);
    auto* player = object->addComponent<AudioPlayer>();
    player->audioPlayerName = name;
    // SetType writes volume and looping through the player's source, and those writes are dropped
    // while there is none, so it has to come after addComponent.
    player->SetType(type);
    object->transform().setLocalPosition(postion);
    // A Music or Effect name already in use has its map entry overwritten, so lookups by that name
    // then find the newer player.
    switch (type) {
    case SoundType::Free:
        audioPlayerPool.emplace_back(player);
        break;
    case SoundType::Effect:
        audioEffectDic[name] = player;
        break;
    case SoundType::Music:
        audioDic[name] = player;
        break;
    }
    return player;
}

AudioPlayer* AudioManager::GetAudioSource(const std::string& name, SoundType type) const {
    const std::map<std::string, engine::Ref<AudioPlayer>>* dic = nullptr;
    if (type == SoundType::Music) {
        dic = &audioDic;
    } else if (type == SoundType::Effect) {
        dic = &audioEffectDic;
    } else {
        return nullptr;
    }
    // find, unlike operator[], adds no empty entry for a name that is not there.
    auto it = dic->find(name);
    return it == dic->end() ? nullptr : it->second.get();
}

// Returns the first player in creation order that is not playing and leaves it in the pool, so it
// must be started before the next search or the same one is handed out again. Null tells the
// caller to create one.
AudioPlayer* AudioManager::FindIdleFreePlayer() {
    for (auto it = audioPlayerPool.begin(); it != audioPlayerPool.end();) {
        AudioPlayer* player = it->get();
        if (!player || !player->source) {
            if (player) {
                player->DestorySelf();
            }
            // erase returns the entry after the removed one, so the loop goes on without ++it;
            // advancing as well would skip a player.
            it = audioPlayerPool.erase(it);
            continue;
        }
        if (!player->IsPlaying()) {
            return player;
        }
        ++it;
    }
    return nullptr;
}

// The name is built before CreateAudioSource raises identifier: the first player is FreeAudio0 and
// leaves identifier at 1. Music and effect players raise it too, so the free players' numbers can
// have gaps.
AudioPlayer* AudioManager::CreateFreePlayer(const engine::Vec3& position) {
    return CreateAudioSource("FreeAudio" + std::to_string(identifier), &transform(), SoundType::Free,
                             position);
}

AudioPlayer* AudioManager::GetFreeAudioPlayer() {
    AudioPlayer* player = FindIdleFreePlayer();
    return player ? player : CreateFreePlayer(engine::Vec3(0));
}

AudioPlayer* AudioManager::PlayFreeAudio(std::string_view name) {
    AudioPlayer* player = GetFreeAudioPlayer();
    player->SetAudioClipAndPlay(name);
    return player;
}

AudioPlayer* AudioManager::PlayAudioClicp(SoundName name, const engine::Vec3& position, bool IsLoop) {
    AudioPlayer* player = FindIdleFreePlayer();
    if (!player) {
        player = CreateFreePlayer(position);
    }
    player->SetAudioClipAndPlay(ToString(name));
    // Loop and mute are set again for each sound, because Recovery resets neither and a reused
    // player would carry them over from its last one.
    player->SetLoop(IsLoop);
    player->SetMute(!SettingDataModel::SoundOn());
    return player;
}

void AudioManager::Play(SoundName name, const engine::Vec3& position) {
    if (self) {
        self->PlayAudioClicp(name, position);
    }
}

void AudioManager::PlayCountUpTick(int frame) {
    // Frames 0, 8 and 16 chime; frames 1 to 7 are silent.
    if (frame % kCountUpTickFrames == 0) {
        Play(SoundName::coin);
    }
}

void AudioManager::Recovery(AudioPlayer& player) {
    player.Stop();
    player.SetCurrentAudioClip(nullptr);
}

void AudioManager::DestoryPlayer(AudioPlayer* player) {
    if (!player) {
        return;
    }
    // By name, but only when the name still belongs to this player: a later player of the same name
    // replaced it in the map and stays.
    auto eraseNamed = [player](std::map<std::string, engine::Ref<AudioPlayer>>& dic) {
        if (auto it = dic.find(player->audioPlayerName); it != dic.end() && it->second.get() == player) {
            dic.erase(it);
        }
    };
    switch (player->Type()) {
    case SoundType::Music:
        eraseNamed(audioDic);
        break;
    case SoundType::Free:
        std::erase_if(audioPlayerPool,
                      [player](const engine::Ref<AudioPlayer>& p) { return p.get() == player; });
        break;
    case SoundType::Effect:
        eraseNamed(audioEffectDic);
        break;
    }
    // DestorySelf does not touch the manager's maps or pool, so the entry has to be taken out
    // above.
    player->DestorySelf();
}

// An unknown name, or the type Free, gives null here, which the pointer overload ignores.
void AudioManager::DestoryPlayer(const std::string& name, SoundType type) {
    DestoryPlayer(GetAudioSource(name, type));
}

void AudioManager::DestoryAllAudioPlayer() {
    for (auto& [name, player] : audioDic) {
        if (player) {
            player->DestorySelf();
        }
    }
    for (auto& [name, player] : audioEffectDic) {
        if (player) {
            player->DestorySelf();
        }
    }
    for (auto& player : audioPlayerPool) {
        if (player) {
            player->DestorySelf();
        }
    }
    // Cleared after the loops, since erasing an entry inside a range-for would break its iterator.
    // With identifier back at 0, the next free player is FreeAudio0 again.
    audioDic.clear();
    audioEffectDic.clear();
    audioPlayerPool.clear();
    identifier = 0;
}

// Clears self but does not destroy this component. When onDestroy runs later, self no longer
// matches and it changes nothing.
void AudioManager::DestroyManager() {
    DestoryAllAudioPlayer();
    self = nullptr;
}

} // namespace game
