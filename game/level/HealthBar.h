#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/level/RemoteField.h"

#include <cstdint>
#include <string>

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

namespace game {

struct OnHit {
    float fadeSpeed = 0.1f;
    float onHitAlpha = 1;
    float duration = 1;
};

struct AlphaSettings {
    float defaultAlpha = 0.7f;
    float defaultFadeSpeed = 0.1f;
    float fullAplpha = 1;
    float fullFadeSpeed = 0.1f;
    float nullAlpha = 0;
    float nullFadeSpeed = 0.1f;
    OnHit onHit;
};

enum class HealthInfoAlignment : int { top = 0, center = 1, bottom = 2 };

// The small bar over a fighter: a health fill, a background fill that trails it when health drops,
// an optional number, and an opacity that answers hits, full health, death and distance. It reads
// its owner's health through a named field every frame.
class HealthBar : public engine::Component {
public:
    // Settings (the owner's template).
    bool isPlayer = true;
    int type = 0;
    RemoteIntHealth healthLink;
    std::string healthLinkField = "Health";
    std::string barTemplate = "UI/HealthBar";
    float yOffset = 0;
    // A child of the owner (a path, "head") the bar rides above, so it follows a crouch; empty: the
    // owner's own position.
    std::string followPath;
    bool keepSize = true;
    float scale = 1;
    engine::Vec2 sizeOffsets{0, 0};
    bool DrawOFFDistance = false;
    float drawDistance = 10;
    bool showHealthInfo = false;
    HealthInfoAlignment healthInfoAlignment = HealthInfoAlignment::center;
    float healthInfoSize = 10;
    AlphaSettings alphaSettings;

    // State.
    engine::Ref<engine::GameObject> bar;
    // The parts of the bar object, which lives under the health canvas, not on the fighter.
    engine::Ref<engine::Image> healthVolume;
    engine::Ref<engine::Image> backGround;
    engine::Ref<engine::Text> healthInfo;
    engine::Ref<engine::Image> head;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Vec2 healthbarSize{0, 0};
    engine::Vec2 healthInfoPosition{0, 0};
    engine::Vec2 headPosition{0, 0};
    float defaultHealth = 0;
    float lastHealth = 0;
    float camDistance = 0;
    float dist = 1;
    float rate = 0;

    void configure(const nlohmann::json& settings) override;
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

    void SetDefaultHealth(float value) { defaultHealth = value; }
    float GetDefaultHealth() const { return defaultHealth; }
    int GetCurrentHealth() const { return healthLink.Get(); }
    // Hands the bar to the spawner, which removes it with the level.
    void SetAIBlood();
    bool IsVisible() const;
    bool OutDistance() const { return DrawOFFDistance && camDistance > drawDistance; }

private:
    void linkHealth();
    // The world point the bar stands over.
    engine::Vec3 anchor() const;
    // The screen point the bar stands at, seen by this camera.
    engine::Vec2 aim(engine::Camera& cam);
    // Puts the bar at a screen point.
    void place(engine::Transform& t, const engine::Vec2& screen);
    engine::Transform* m_layer = nullptr;
    // The figure the bar's text shows now.
    int m_shownValue = 0;
    bool m_shownOnce = false;
    // The size the bar was last laid out at.
    bool m_sized = false;
    bool m_sizedHead = false;
    engine::Vec2 m_sizedBar{0, 0};
    engine::Transform* m_follow = nullptr;
    // What the last projection was made with, and the transforms' change stamp it was checked at.
    struct Aim {
        float fieldOfView = 0;
        float nearClipPlane = 0;
        float farClipPlane = 0;
        bool orthographic = false;
        float orthographicSize = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        float yOffset = 0;
        bool operator==(const Aim&) const = default;
    };
    Aim m_aim;
    engine::Ref<engine::Camera> m_aimCamera;
    std::uint64_t m_aimedAt = 0;
    engine::Vec2 m_aimedPoint{0, 0};
    // Where the bar was last put, and under what.
    bool m_placed = false;
    engine::Vec2 m_placedAt{0, 0};
    std::uint64_t m_placedStamp = 0;
    // What the last frame saw, and the transforms' change stamp it saw them at.
    std::uint64_t m_seenAt = 0;
    engine::Ref<engine::Camera> m_distanceCamera; // the camera the distance was measured from
    bool m_visibleSeen = false;
    bool m_visible = false;
    const engine::GameObject* m_visibleBar = nullptr;
    int m_visibleWidth = 0;
    int m_visibleHeight = 0;
};

} // namespace game
