#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Transform;

// Keyframes of one bone (a child object found by path under the animated object).
struct BoneTrack {
    std::string path; // "" = the animated object itself
    struct Key {
        float time = 0;
        std::optional<Vec3> position;
        std::optional<Vec3> rotation; // Euler degrees
        std::optional<Vec3> scale;
    };
    std::vector<Key> keys;
    // Each channel's own keys, in the order of `keys`: made when the clip is read, so a frame
    // samples a channel without stepping over the keys that do not set it.
    struct ChannelKey {
        float time = 0;
        Vec3 value{0, 0, 0};
    };
    struct Channel {
        std::vector<ChannelKey> keys;
        // Every key sets the same value (and none holds a negative zero, which a blend between two
        // keys would turn positive): the channel reads the first key's value at any time.
        bool held = false;
    };
    Channel positions;
    Channel rotations;
    Channel scales;
};

// A clip kept as data: its length, whether it loops, and a track per bone.
//   { "length": 0.6, "loop": true,
//     "tracks": [ { "path": "root/Hips/Spine", "keys": [ { "t": 0, "rotation": [0,0,0] }, ... ] } ] }
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<BoneTrack> tracks;

    static std::shared_ptr<const AnimationClip> fromJson(const std::string& name, const nlohmann::json& j);
};

// Plays named states on a model's bones. Each state names a clip (a resource path, or a clip
// given inline). A state that does not loop holds its last pose, or goes on to its "next" state.
//   { "type": "Animator", "default": "Idle",
//     "states": { "Idle": "Animations/Robot/Idle", "death": { "clip": "Animations/Robot/death" },
//                 "beiji": { "clip": "Animations/Robot/beiji", "next": "Idle" } } }
// Playing a state the animator does not have is logged once per name and changes nothing.
class Animator : public Component {
public:
    struct State {
        std::shared_ptr<const AnimationClip> clip;
        std::string next;
        float speed = 1;
    };

    void configure(const nlohmann::json& settings) override;
    void awake() override;
    void update() override;

    void addState(const std::string& name, State state);
    bool hasState(const std::string& name) const { return m_states.count(name) > 0; }
    // Starts `name` from its beginning (even when it is already playing, as engines do for Play).
    void play(const std::string& name);
    // Starts `name` unless it is already the current state.
    void playIfNot(const std::string& name);
    const std::string& currentState() const { return m_current; }
    float stateTime() const { return m_time; }
    // 0..1 through the current state's clip (beyond 1 for a finished one-shot).
    float normalizedTime() const;
    float speed = 1;

private:
    // What the current clip's tracks are bound to, found once when the state starts: the bone of
    // each track, the last rotation written to it (as angles and as the quaternion they made), so
    // an unchanged pose is not written again, and for each channel the key the last frame stood
    // before, where the next frame's search starts.
    struct TrackLink {
        Ref<GameObject> bone;
        bool self = false; // the track animates the animator's own object
        bool rotationWritten = false;
        Vec3 lastEuler{0, 0, 0};
        Quat lastRotation{1, 0, 0, 0};
        std::uint32_t nextPosition = 0;
        std::uint32_t nextRotation = 0;
        std::uint32_t nextScale = 0;
    };

    void apply();
    void bindCurrent();
    Transform* bone(TrackLink& link, const BoneTrack& track);

    std::map<std::string, State> m_states;
    const State* m_currentState = nullptr;
    const AnimationClip* m_boundClip = nullptr;
    std::vector<TrackLink> m_links;
    std::vector<std::string> m_warned;
    std::string m_default;
    std::string m_current;
    float m_time = 0;
};

} // namespace engine
