/*
 * Computes a zoom factor from the screen's proportions and applies it to the camera beside the
 * component when it starts. A 1080 by 2400 screen gives 720 / 1080 * 2400 = 1600, hence a factor
 * of 1.25.
 */
#include "game/frame/CameraAdjust.h"

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace game {

float CameraAdjustScale(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        return 1.0f;
    }
    const float h = static_cast<float>(screenHeight);
    const float w = static_cast<float>(screenWidth);
    float b = 1280.0f;
    if (h / w > 1280.0f / 720.0f) {
        // nearbyint rounds halves to the even neighbour under the default rounding mode.
        b = std::nearbyint(720.0f / w * h);
    }
    return b / 1280.0f;
}

void CameraAdjust::start() {
    auto* camera = gameObject().getComponent<engine::Camera>();
    if (!camera) {
        return;
    }
    const engine::Device& dev = services().device();
    const float k = CameraAdjustScale(dev.screenWidth(), dev.screenHeight());
    // Multiplies the current values, so a second start on the same camera would scale it again.
    camera->orthographicSize *= k;
    camera->fieldOfView *= k;
}

} // namespace game
