#pragma once

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace engine {

// A curve authored with a template: keys of (time, value) with optional tangents; evaluated with
// cubic Hermite segments (linear ones when no tangents are given), clamped outside its keys.
//   "curve": [[0, 0.4], [0.5, 1.0], [1, 1.2]]      or   [{"t": 0, "v": 0.4, "in": 0, "out": 1.5}, ...]
class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
        bool smooth = false; // tangents given
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);
    static AnimationCurve constant(float value) { return AnimationCurve({{0, value}, {1, value}}); }
    static AnimationCurve fromJson(const nlohmann::json& j);

    float evaluate(float time) const;
    const std::vector<Key>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }

private:
    std::vector<Key> m_keys;
};

} // namespace engine
