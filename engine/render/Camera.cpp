/*
 * Turns a scene camera's transform and lens settings into the matrices the renderer draws with,
 * and converts points between the world and the screen in both directions. Points going to the
 * screen use one cached view-projection product, rebuilt when the transform, the lens or the
 * screen size has changed; the way back inverts freshly built matrices on each call. The lookup of
 * the main camera keeps its last answer in function statics shared by every caller, and checks
 * that answer before it searches the scene again.
 */
#include "engine/render/Camera.h"

#include "engine/device/Device.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

// Each setting falls back to the value the field already holds, so a partial JSON object changes
// just the keys it names. The short keys `near` and `far` are fallbacks: where both spellings are
// present, the long one wins.
void Camera::configure(const nlohmann::json& s) {
    fieldOfView = s.value("fieldOfView", fieldOfView);
    nearClipPlane = s.value("nearClipPlane", s.value("near", nearClipPlane));
    farClipPlane = s.value("farClipPlane", s.value("far", farClipPlane));
    orthographic = s.value("orthographic", orthographic);
    orthographicSize = s.value("orthographicSize", orthographicSize);
    backgroundColor = jsonColor(s, "backgroundColor", backgroundColor);
    depth = s.value("depth", depth);
}

void Camera::collect(RenderContext& context) {
    context.cameras.push_back(this);
}

Camera* Camera::main(const Scene& s) {
    // Asked many times a frame (health bars, numbers): the main camera found last stays the main
    // camera while it is in this scene, active, enabled and tagged.
    // Its tag is compared again only when it was set since.
    static Ref<Camera> cached;
    static const Scene* cachedScene = nullptr;
    static std::uint32_t cachedTagChanges = 0;
    if (Camera* c = cached.get(); c && cachedScene == &s && c->isActiveAndEnabled()) {
        const GameObject& go = c->gameObject();
        if (go.tagChanges() == cachedTagChanges) {
            return c;
        }
        // A changed counter alone does not drop the camera. The tag is compared once more, and if
        // it still matches, the new count is stored so that the next call returns early.
        if (go.compareTag("MainCamera")) {
            cachedTagChanges = go.tagChanges();
            return c;
        }
    }
    for (GameObject* go : s.findGameObjectsWithTag("MainCamera")) {
        if (auto* c = go->getComponent<Camera>(); c && c->isActiveAndEnabled()) {
            cached = c;
            cachedScene = &s;
            cachedTagChanges = go->tagChanges();
            return c;
        }
    }
    // This answer is not cached, so without a usable tagged camera each call searches the scene
    // again.
    return s.findObjectOfType<Camera>();
}

// Held at one pixel or more each way, so the divisions in aspect() and screenPointToRay() never
// meet a zero-sized screen.
Vec2 Camera::screenSize() const {
    const Device& d = services().device();
    return {static_cast<float>(std::max(1, d.screenWidth())),
            static_cast<float>(std::max(1, d.screenHeight()))};
}

float Camera::aspect() const {
    const Vec2 s = screenSize();
    return s.x / s.y;
}

// Built from position and rotation alone, so scale on the camera's object does not stretch the
// picture. A point 5 units ahead has z = 5 after the inverse and −5 after the flip, the side GL
// looks at.
Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // Our world looks down +z; GL's eye looks down −z.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

Mat4 Camera::projectionMatrix(float a) const {
    // Perspective needs a near plane above zero, and equal planes would divide by zero. Near 0.3
    // with far 0.1 therefore gives a far plane of 0.301.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, nearPlane, farPlane);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), a, nearPlane, farPlane);
}

// Takes its aspect from the given picture size, not from the device's screen, so a frame drawn at
// another size keeps its proportions.
CameraView Camera::view(int width, int height) const {
    CameraView v;
    v.view = viewMatrix();
    v.projection =
        projectionMatrix(static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height)));
    v.position = transform().position();
    v.forward = transform().forward();
    v.up = transform().up();
    v.farClip = farClipPlane;
    v.clearColor = backgroundColor;
    return v;
}

const Camera::Projection& Camera::projection() const {
    Projection& p = m_projection;
    const Transform& t = transform();
    const Vec2 screen = screenSize();
    // The lens fields are public and can be written without notice, so each is compared with the
    // copy taken at the last build.
    if (p.valid && !t.changedSince(p.stamp) && p.fieldOfView == fieldOfView &&
        p.nearClipPlane == nearClipPlane && p.farClipPlane == farClipPlane &&
        p.orthographic == orthographic && p.orthographicSize == orthographicSize && p.screen == screen) {
        return p;
    }
    p.valid = true;
    p.stamp = Transform::changeStamp();
    p.fieldOfView = fieldOfView;
    p.nearClipPlane = nearClipPlane;
    p.farClipPlane = farClipPlane;
    p.orthographic = orthographic;
    p.orthographicSize = orthographicSize;
    p.screen = screen;
    p.viewProjection = projectionMatrix(screen.x / screen.y) * viewMatrix();
    p.position = t.position();
    p.forward = t.forward();
    return p;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Projection& p = projection();
    const Vec4 clip = p.viewProjection * Vec4(world, 1);
    // A point in the plane of a perspective camera has w near 0; the small substitute keeps the
    // result finite. Points behind keep their negative w, which mirrors x and y, so callers must
    // check that the returned z is positive.
    const float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    const Vec3 ndc = Vec3(clip) / w;
    const float distance = glm::dot(world - p.position, p.forward);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    const Vec2 s = m_projection.screen; // the screen the point was projected for
    return {v.x * s.x, v.y * s.y, v.z};
}

// Pixels become −1..1 first: x = 225 on a screen 450 wide gives 0. Unprojecting on both the near
// and the far plane serves perspective rays, which fan out, and orthographic ones, which run
// parallel.
Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec2 s = screenSize();
    const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    const float x = screen.x / s.x * 2.0f - 1.0f;
    const float y = screen.y / s.y * 2.0f - 1.0f;
    Vec4 nearPoint = inv * Vec4(x, y, -1, 1);
    Vec4 farPoint = inv * Vec4(x, y, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray r;
    r.origin = Vec3(nearPoint);
    r.direction = glm::normalize(Vec3(farPoint) - Vec3(nearPoint));
    return r;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Ray r = screenPointToRay({screen.x, screen.y});
    // The ray starts on the near plane; walk until `screen.z` in front of the camera.
    const Vec3 forward = transform().forward();
    // `along` is the depth gained per unit of ray. Starting at depth 0.3 with `along` 0.8, a
    // wanted depth of 8.3 takes (8.3 − 0.3) / 0.8 = 10 units.
    const float along = glm::dot(r.direction, forward);
    const float start = glm::dot(r.origin - transform().position(), forward);
    if (std::abs(along) < 1e-6f) {
        return r.origin;
    }
    return r.getPoint((screen.z - start) / along);
}

} // namespace engine
