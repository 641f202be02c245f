#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderable.h"

#include <cstdint>

namespace engine {

// The eye of the scene. Looks along its transform's forward (+z) with its up (+y).
// Perspective (vertical field of view in degrees) or orthographic (half the view's height in world
// units). Screen points are in pixels of the device's screen, origin bottom-left; their z is the
// distance in front of the camera in world units.
class Camera : public Renderable {
public:
    void configure(const nlohmann::json& settings) override;
    void collect(RenderContext& context) override;

    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    Color backgroundColor = Color::fromHex(0x101828);
    // Of several cameras the one tagged "MainCamera" draws, else the highest depth.
    int depth = 0;

    // The camera tagged "MainCamera" in `scene`, else its first enabled camera; null if none.
    static Camera* main(const Scene& scene);

    float aspect() const;
    Mat4 viewMatrix() const;       // world → GL eye space
    Mat4 projectionMatrix() const; // for the device's screen
    Mat4 projectionMatrix(float aspect) const;
    CameraView view(int width, int height) const;

    Vec3 worldToScreenPoint(const Vec3& world) const;
    // Viewport points run 0..1 across the screen; z as for screen points.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // `screen.z` is the distance in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const;

private:
    Vec2 screenSize() const;

    // What worldToViewportPoint projects with, kept while the camera's transform (and every one
    // above it), its lens and the screen stay as they were: health bars and numbers ask every frame.
    struct Projection {
        bool valid = false;
        std::uint64_t stamp = 0; // Transform::changeStamp() when it was made
        float fieldOfView = 0;
        float nearClipPlane = 0;
        float farClipPlane = 0;
        bool orthographic = false;
        float orthographicSize = 0;
        Vec2 screen{0, 0};
        Mat4 viewProjection{1.0f};
        Vec3 position{0, 0, 0};
        Vec3 forward{0, 0, 1};
    };
    const Projection& projection() const;
    mutable Projection m_projection;
};

} // namespace engine
