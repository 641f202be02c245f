#pragma once

#include "engine/scene/Component.h"

namespace game {

// The factor by which a camera's orthographic size and field of view grow on a portrait screen
// taller than 16:9, so the scene keeps its width: b / 1280, with b = 720 / width × height rounded to
// the nearest integer (halves to even) on such a screen and 1280 otherwise.
float CameraAdjustScale(int screenWidth, int screenHeight);

// On a camera: when it starts, scales its orthographic size and field of view for the screen.
class CameraAdjust : public engine::Component {
public:
    void start() override;
};

} // namespace game
