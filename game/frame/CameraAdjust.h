#pragma once

namespace game {

// The factor by which a camera's orthographic size and field of view grow on a portrait screen
// taller than 16:9, so the scene keeps its width: b / 1280, with b = 720 / width × height rounded to
// the nearest integer (halves to even) on such a screen and 1280 otherwise.
float CameraAdjustScale(int screenWidth, int screenHeight);

} // namespace game
