#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

enum class NavPathStatus {
    Complete, // reaches the (clamped) end point
    Partial,  // the end cannot be reached; the path goes as near as the surface allows
    Invalid,  // no surface, or the start is nowhere near it
};

// A walkable route as its corner points, start and end included.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;

    float length() const {
        float total = 0;
        for (size_t i = 1; i < corners.size(); ++i) {
            total += glm::length(corners[i] - corners[i - 1]);
        }
        return total;
    }
};

} // namespace engine
