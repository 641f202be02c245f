#include "engine/animation/Animator.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Whether a channel reads the same value at every time, one that equals itself (no NaN), so a
// bone that still carries what was written last needs no new write. One key is read as it stands.
// Between two keys the value is `a + (b - a) * f`, which gives back `a` bit for bit only when `b`
// is `a`, and `a` is finite (b - a is then +0) and no negative zero (-0 + +0 is +0).
bool holdsOneValue(const std::vector<BoneTrack::ChannelKey>& keys) {
    if (keys.empty()) {
        return false;
    }
    const Vec3& first = keys.front().value;
    for (int c = 0; c < 3; ++c) {
        if (std::isnan(first[c]) ||
            (keys.size() > 1 && (std::isinf(first[c]) || (first[c] == 0 && std::signbit(first[c]))))) {
            return false;
        }
    }
    return std::all_of(keys.begin(), keys.end(), [&](const BoneTrack::ChannelKey& k) {
        return std::bit_cast<std::array<std::uint32_t, 3>>(k.value) ==
               std::bit_cast<std::array<std::uint32_t, 3>>(first);
    });
}

} // namespace

std::shared_ptr<const AnimationClip> AnimationClip::fromJson(const std::string& name,
                                                             const nlohmann::json& j) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = std::max(0.001f, j.value("length", 1.0f));
    clip->loop = j.value("loop", true);
    if (auto tracks = j.find("tracks"); tracks != j.end() && tracks->is_array()) {
        for (const auto& t : *tracks) {
            BoneTrack track;
            track.path = t.value("path", std::string());
            if (auto keys = t.find("keys"); keys != t.end() && keys->is_array()) {
                for (const auto& k : *keys) {
                    BoneTrack::Key key;
                    key.time = k.value("t", 0.0f);
                    if (k.contains("position")) {
                        key.position = jsonVec3(k, "position");
                    }
                    if (k.contains("rotation")) {
                        key.rotation = jsonVec3(k, "rotation");
                    }
                    if (k.contains("scale")) {
                        key.scale = jsonVec3(k, "scale", Vec3(1));
                    }
                    track.keys.push_back(key);
                }
            }
            std::sort(track.keys.begin(), track.keys.end(),
                      [](const BoneTrack::Key& a, const BoneTrack::Key& b) { return a.time < b.time; });
            for (const BoneTrack::Key& key : track.keys) {
                if (key.position) {
                    track.positions.keys.push_back({key.time, *key.position});
                }
                if (key.rotation) {
                    track.rotations.keys.push_back({key.time, *key.rotation});
                }
                if (key.scale) {
                    track.scales.keys.push_back({key.time, *key.scale});
                }
            }
            for (BoneTrack::Channel* channel : {&track.positions, &track.rotations, &track.scales}) {
                channel->held = holdsOneValue(channel->keys);
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    return clip;
}

namespace {

std::shared_ptr<const AnimationClip> loadClip(const Resources& resources, const std::string& path) {
    // Kept by file, so runs over other resource roots each get their own clip of a name.
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    const std::optional<std::filesystem::path> file = resources.textFile(path);
    const std::string key = file ? file->lexically_normal().string() : std::string();
    if (auto it = cache.find(key); file && it != cache.end()) {
        return it->second;
    }
    auto text = file ? resources.loadText(path) : std::nullopt;
    if (!text) {
        logError("Animator: clip '{}' is missing; add it under the resource roots.", path);
        return nullptr;
    }
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logError("Animator: clip '{}' is not a valid JSON object.", path);
        return nullptr;
    }
    auto clip = AnimationClip::fromJson(path, j);
    cache.emplace(key, clip);
    return clip;
}

// Value of a channel that has keys at time t. `next` is the first key later than the time the
// channel was last read at: kept by the caller, so a clip playing on finds its keys without a search
// from the start.
Vec3 sample(const BoneTrack::Channel& channel, float t, std::uint32_t& next) {
    const std::vector<BoneTrack::ChannelKey>& keys = channel.keys;
    const size_t count = keys.size();
    // The keys are in time order: every key before `j` is at or before t when the one just before it
    // is; otherwise (a loop came round, another state started) the search starts over.
    size_t j = next;
    if (j > count || (j > 0 && !(keys[j - 1].time <= t))) {
        j = 0;
    }
    while (j < count && keys[j].time <= t) {
        ++j;
    }
    next = static_cast<std::uint32_t>(j);
    if (j == 0) {
        return keys.front().value;
    }
    const BoneTrack::ChannelKey& before = keys[j - 1];
    if (j == count) {
        return before.value;
    }
    const BoneTrack::ChannelKey& after = keys[j];
    const float span = after.time - before.time;
    const float f = span > 0 ? (t - before.time) / span : 1.0f;
    return before.value + (after.value - before.value) * f;
}

Vec3 read(const BoneTrack::Channel& channel, float t, std::uint32_t& next) {
    return channel.held ? channel.keys.front().value : sample(channel, t, next);
}

} // namespace

void Animator::configure(const nlohmann::json& s) {
    m_default = s.value("default", m_default);
    speed = s.value("speed", speed);
    if (auto states = s.find("states"); states != s.end() && states->is_object()) {
        for (const auto& [name, def] : states->items()) {
            State st;
            if (def.is_string()) {
                st.clip = loadClip(services().resources(), def.get<std::string>());
            } else if (def.is_object()) {
                if (auto c = def.find("clip"); c != def.end() && c->is_string()) {
                    st.clip = loadClip(services().resources(), c->get<std::string>());
                } else if (c != def.end() && c->is_object()) {
                    // Every robot of a kind carries the same clips: read once per template. (clang 14's
                    // lambdas cannot name a structured binding, hence the plain reference.)
                    const std::string& clipName = name;
                    st.clip = Template::madeOnce<AnimationClip>(
                        *c, [&] { return AnimationClip::fromJson(clipName, *c); });
                }
                st.next = def.value("next", std::string());
                st.speed = def.value("speed", 1.0f);
            }
            m_states[name] = std::move(st);
        }
    }
}

void Animator::awake() {
    if (!m_default.empty() && m_current.empty()) {
        play(m_default);
    }
}

void Animator::addState(const std::string& name, State state) {
    m_states[name] = std::move(state);
    // The current state may have been replaced: look it up again on the next frame.
    if (!m_current.empty()) {
        m_currentState = nullptr;
        m_boundClip = nullptr;
    }
}

void Animator::play(const std::string& name) {
    auto it = m_states.find(name);
    if (it == m_states.end()) {
        if (std::find(m_warned.begin(), m_warned.end(), name) == m_warned.end()) {
            m_warned.push_back(name);
            logWarning("Animator on '{}': no state named '{}'; add it to the object's template.",
                       gameObject().name(), name);
        }
        return;
    }
    m_current = name;
    m_currentState = &it->second;
    m_time = 0;
    apply();
}

void Animator::playIfNot(const std::string& name) {
    if (m_current != name) {
        play(name);
    }
}

float Animator::normalizedTime() const {
    auto it = m_states.find(m_current);
    if (it == m_states.end() || !it->second.clip) {
        return 0;
    }
    return m_time / it->second.clip->length;
}

void Animator::bindCurrent() {
    m_boundClip = m_currentState ? m_currentState->clip.get() : nullptr;
    m_links.clear();
    if (!m_boundClip) {
        return;
    }
    m_links.resize(m_boundClip->tracks.size());
    for (size_t i = 0; i < m_links.size(); ++i) {
        m_links[i].self = m_boundClip->tracks[i].path.empty();
    }
}

Transform* Animator::bone(TrackLink& link, const BoneTrack& track) {
    if (link.self) {
        return &transform();
    }
    if (GameObject* object = link.bone.get()) {
        return &object->transform();
    }
    Transform* t = transform().find(track.path);
    if (!t) {
        return nullptr;
    }
    link.bone = &t->gameObject();
    link.rotationWritten = false;
    return t;
}

void Animator::update() {
    if (m_current.empty() && !m_default.empty()) {
        play(m_default);
    }
    if (!m_currentState) {
        auto it = m_states.find(m_current);
        if (it == m_states.end()) {
            return;
        }
        m_currentState = &it->second;
    }
    const State& state = *m_currentState;
    m_time += scene().time().deltaTime() * speed * state.speed;
    const auto& clip = state.clip;
    if (clip && !clip->loop && m_time >= clip->length && !state.next.empty()) {
        play(state.next);
        return;
    }
    apply();
}

void Animator::apply() {
    if (!m_currentState || !m_currentState->clip) {
        return;
    }
    const AnimationClip& clip = *m_currentState->clip;
    if (&clip != m_boundClip) {
        bindCurrent();
    }
    float t = m_time;
    if (clip.loop) {
        t = std::fmod(t, clip.length);
    } else {
        t = std::min(t, clip.length);
    }
    TrackLink* link = m_links.data();
    for (const BoneTrack& track : clip.tracks) {
        TrackLink& l = *link++;
        GameObject* object = l.self ? nullptr : l.bone.get();
        Transform* b = object ? &object->transform() : bone(l, track);
        if (!b) {
            continue;
        }
        // A pose equal to the bone's own is not written: nothing moved, so nothing downstream
        // (world matrices, colliders on the bone) needs to look again.
        if (!track.positions.keys.empty()) {
            const Vec3 p = read(track.positions, t, l.nextPosition);
            if (b->localPosition() != p) {
                b->setLocalPosition(p);
            }
        }
        if (const BoneTrack::Channel& rotations = track.rotations; !rotations.keys.empty()) {
            // Angles that hold one value are, once written, the angles written last.
            const bool sameAngles = rotations.held && l.rotationWritten;
            const Vec3 r = read(rotations, t, l.nextRotation);
            if (!(sameAngles || (l.rotationWritten && l.lastEuler == r)) ||
                b->localRotation() != l.lastRotation) {
                b->setLocalEulerAngles(r);
                l.rotationWritten = true;
                l.lastEuler = r;
                l.lastRotation = b->localRotation();
            }
        }
        if (!track.scales.keys.empty()) {
            const Vec3 s = read(track.scales, t, l.nextScale);
            if (b->localScale() != s) {
                b->setLocalScale(s);
            }
        }
    }
}

} // namespace engine
