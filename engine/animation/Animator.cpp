#include "engine/animation/Animator.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<const AnimationClip> AnimationClip::fromJson(const std::string& name, const nlohmann::json& j) {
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
            clip->tracks.push_back(std::move(track));
        }
    }
    return clip;
}

namespace {

std::shared_ptr<const AnimationClip> loadClip(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    auto text = Runtime::current().resources().loadText(path);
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
    cache.emplace(path, clip);
    return clip;
}

// Value of one channel at time t, from the keys that set it.
template <typename Get> std::optional<Vec3> sample(const std::vector<BoneTrack::Key>& keys, float t, Get get) {
    const BoneTrack::Key* before = nullptr;
    const BoneTrack::Key* after = nullptr;
    for (const auto& k : keys) {
        if (!get(k)) {
            continue;
        }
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
        return *get(*after);
    }
    if (!after) {
        return *get(*before);
    }
    const float span = after->time - before->time;
    const float f = span > 0 ? (t - before->time) / span : 1.0f;
    return *get(*before) + (*get(*after) - *get(*before)) * f;
}

} // namespace

void Animator::configure(const nlohmann::json& s) {
    m_default = s.value("default", m_default);
    speed = s.value("speed", speed);
    if (auto states = s.find("states"); states != s.end() && states->is_object()) {
        for (const auto& [name, def] : states->items()) {
            State st;
            if (def.is_string()) {
                st.clip = loadClip(def.get<std::string>());
            } else if (def.is_object()) {
                if (auto c = def.find("clip"); c != def.end() && c->is_string()) {
                    st.clip = loadClip(c->get<std::string>());
                } else if (c != def.end() && c->is_object()) {
                    st.clip = AnimationClip::fromJson(name, *c);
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

void Animator::addState(const std::string& name, State state) { m_states[name] = std::move(state); }

void Animator::play(const std::string& name) {
    if (!m_states.count(name)) {
        if (std::find(m_warned.begin(), m_warned.end(), name) == m_warned.end()) {
            m_warned.push_back(name);
            logWarning("Animator on '{}': no state named '{}'; add it to the object's template.", gameObject().name(),
                       name);
        }
        return;
    }
    m_current = name;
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

Transform* Animator::bone(const std::string& path) {
    if (path.empty()) {
        return &transform();
    }
    auto it = m_bones.find(path);
    if (it != m_bones.end() && it->second) {
        return &it->second->transform();
    }
    Transform* t = transform().find(path);
    m_bones[path] = t ? &t->gameObject() : nullptr;
    return t;
}

void Animator::update() {
    if (m_current.empty() && !m_default.empty()) {
        play(m_default);
    }
    auto it = m_states.find(m_current);
    if (it == m_states.end()) {
        return;
    }
    m_time += scene().time().deltaTime() * speed * it->second.speed;
    const auto& clip = it->second.clip;
    if (clip && !clip->loop && m_time >= clip->length && !it->second.next.empty()) {
        play(it->second.next);
        return;
    }
    apply();
}

void Animator::apply() {
    auto it = m_states.find(m_current);
    if (it == m_states.end() || !it->second.clip) {
        return;
    }
    const AnimationClip& clip = *it->second.clip;
    float t = m_time;
    if (clip.loop) {
        t = std::fmod(t, clip.length);
    } else {
        t = std::min(t, clip.length);
    }
    for (const BoneTrack& track : clip.tracks) {
        Transform* b = bone(track.path);
        if (!b) {
            continue;
        }
        if (auto p = sample(track.keys, t, [](const BoneTrack::Key& k) { return k.position; })) {
            b->setLocalPosition(*p);
        }
        if (auto r = sample(track.keys, t, [](const BoneTrack::Key& k) { return k.rotation; })) {
            b->setLocalEulerAngles(*r);
        }
        if (auto s = sample(track.keys, t, [](const BoneTrack::Key& k) { return k.scale; })) {
            b->setLocalScale(*s);
        }
    }
}

} // namespace engine
