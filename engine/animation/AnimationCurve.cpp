/*
 * Turns a list of timed keys into a value for a given time. Keys come from JSON or straight from
 * the caller, and both ways end in the constructor, which sorts them. Evaluation relies on that
 * order for its end checks and its binary search, and no method here reorders the keys afterwards.
 */
#include "engine/animation/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Key> keys) : m_keys(std::move(keys)) {
    std::sort(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::fromJson(const nlohmann::json& j) {
    std::vector<Key> keys;
    if (!j.is_array()) {
        return {};
    }
    for (const auto& k : j) {
        Key key;
        if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number()) {
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
        } else if (k.is_object()) {
            key.time = k.value("t", 0.0f);
            key.value = k.value("v", 0.0f);
            // One tangent is enough to make the key smooth; the one left out becomes slope 0.
            if (k.contains("in") || k.contains("out")) {
                key.smooth = true;
                key.inTangent = k.value("in", 0.0f);
                key.outTangent = k.value("out", 0.0f);
            }
        } else {
            continue;
        }
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

float AnimationCurve::evaluate(float t) const {
    if (m_keys.empty()) {
        return 0;
    }
    if (t <= m_keys.front().time) {
        return m_keys.front().value;
    }
    if (t >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // A numeric t is now strictly between the first and last times, so `hi` is neither begin nor
    // end and `hi - 1` exists.
    auto hi =
        std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *hi;
    const Key& a = *(hi - 1);
    const float span = b.time - a.time;
    if (span <= 0) {
        return b.value;
    }
    const float s = (t - a.time) / span;
    if (!a.smooth && !b.smooth) {
        return a.value + (b.value - a.value) * s;
    }
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor `span`. Values 0 and 1, span 0.5 and
    // tangents 2 and 0 give 0.5 + 0.125 = 0.625 at s = 0.5.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace engine
