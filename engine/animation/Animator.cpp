#include "engine/animation/Animator.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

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
                    track.positions.push_back({key.time, *key.position});
                }
                if (key.rotation) {
                    track.rotations.push_back({key.time, *key.rotation});
                }
                if (key.scale) {
                    track.scales.push_back({key.time, *key.scale});
                }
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

// Value of one channel at time t, from the keys that set it.
std::optional<Vec3> sample(const std::vector<BoneTrack::ChannelKey>& keys, float t) {
    const BoneTrack::ChannelKey* before = nullptr;
    const BoneTrack::ChannelKey* after = nullptr;
    for (const auto& k : keys) {
        if (k.time <= t) {
            before = &k;
        } else {
            after = &k;
            break;
        }
    }
    if (!before && !after) {
        return std::nullopt;
    }
    if (!before) {
        return after->value;
    }
    if (!after) {
        return before->value;
    }
    const float span = after->time - before->time;
    const float f = span > 0 ? (t - before->time) / span : 1.0f;
    return before->value + (after->value - before->value) * f;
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
    if (!link.bone) {
        Transform* t = transform().find(track.path);
        if (!t) {
            return nullptr;
        }
        link.bone = &t->gameObject();
        link.lastEuler.reset();
    }
    return &link.bone->transform();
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
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const BoneTrack& track = clip.tracks[i];
        TrackLink& link = m_links[i];
        Transform* b = bone(link, track);
        if (!b) {
            continue;
        }
        // A pose equal to the bone's own is not written: nothing moved, so nothing downstream
        // (world matrices, colliders on the bone) needs to look again.
        if (auto p = sample(track.positions, t)) {
            if (b->localPosition() != *p) {
                b->setLocalPosition(*p);
            }
        }
        if (auto r = sample(track.rotations, t)) {
            if (link.lastEuler != *r || b->localRotation() != link.lastRotation) {
                b->setLocalEulerAngles(*r);
                link.lastEuler = *r;
                link.lastRotation = b->localRotation();
            }
        }
        if (auto s = sample(track.scales, t)) {
            if (b->localScale() != *s) {
                b->setLocalScale(*s);
            }
        }
    }
}

} // namespace engine
