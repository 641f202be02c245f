/*
 * Shows a fighter's health as a bar that lives on a screen canvas, apart from the fighter. awake
 * links the owner's health field, and start builds the bar from its template and finds its parts.
 * From then on fixedUpdate projects the owner's position to the screen and sets the two fills,
 * while update works out distance, text, opacity and size. Both read health through healthLink and
 * measure it against defaultHealth, the value of a full bar. Change stamps and remembered values
 * let either step skip work when nothing moved.
 */
#include "game/level/HealthBar.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/level/BattleSeams.h"
#include "game/level/HealthbarRoot.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

namespace game {

namespace {

// The speed is the step for one call, not for one second: from 1 to 0.7 at 0.1 takes three calls.
// A speed of 0 or less jumps straight to the target.
float moveToward(float value, float target, float speed) {
    if (speed <= 0) {
        return target;
    }
    return engine::math::moveTowards(value, target, speed);
}

// A key that is absent keeps the value already in the settings, so a template needs to list only
// what differs.
void readAlpha(const nlohmann::json& s, AlphaSettings& a) {
    a.defaultAlpha = s.value("defaultAlpha", a.defaultAlpha);
    a.defaultFadeSpeed = s.value("defaultFadeSpeed", a.defaultFadeSpeed);
    a.fullAplpha = s.value("fullAlpha", a.fullAplpha);
    a.fullFadeSpeed = s.value("fullFadeSpeed", a.fullFadeSpeed);
    a.nullAlpha = s.value("nullAlpha", a.nullAlpha);
    a.nullFadeSpeed = s.value("nullFadeSpeed", a.nullFadeSpeed);
    if (auto it = s.find("onHit"); it != s.end() && it->is_object()) {
        a.onHit.fadeSpeed = it->value("fadeSpeed", a.onHit.fadeSpeed);
        a.onHit.onHitAlpha = it->value("onHitAlpha", a.onHit.onHitAlpha);
        a.onHit.duration = it->value("duration", a.onHit.duration);
    }
}

} // namespace

void HealthBar::configure(const nlohmann::json& s) {
    isPlayer = s.value("isPlayer", isPlayer);
    // "type" names the component in a template, so the bar's kind has its own key.
    type = s.value("barType", type);
    healthLinkField = s.value("healthField", healthLinkField);
    barTemplate = s.value("barTemplate", barTemplate);
    yOffset = s.value("yOffset", yOffset);
    followPath = s.value("follow", followPath);
    keepSize = s.value("keepSize", keepSize);
    scale = s.value("scale", scale);
    sizeOffsets = engine::jsonVec2(s, "sizeOffsets", sizeOffsets);
    DrawOFFDistance = s.value("drawOffDistance", DrawOFFDistance);
    drawDistance = s.value("drawDistance", drawDistance);
    showHealthInfo = s.value("showHealthInfo", showHealthInfo);
    // Any other word, as well as a missing key, gives center.
    const std::string align = s.value("healthInfoAlignment", std::string("center"));
    healthInfoAlignment = align == "top"      ? HealthInfoAlignment::top
                          : align == "bottom" ? HealthInfoAlignment::bottom
                                              : HealthInfoAlignment::center;
    healthInfoSize = s.value("healthInfoSize", healthInfoSize);
    if (auto it = s.find("alphaSettings"); it != s.end() && it->is_object()) {
        readAlpha(*it, alphaSettings);
    }
}

// Runs in awake and again in start, so a component that was not there the first time can still be
// found. A link that is already valid is kept, and the first component offering the field wins.
void HealthBar::linkHealth() {
    if (healthLink.IsValid()) {
        return;
    }
    // The owner's component that offers the named health field.
    for (const auto& c : gameObject().components()) {
        if (RemoteFieldRegistry::Find(c.get(), healthLinkField, typeid(int))) {
            healthLink = RemoteIntHealth(c.get(), healthLinkField);
            return;
        }
    }
}

void HealthBar::awake() {
    if (engine::GameObject* canvas = scene().findWithTag("HealthCanvas")) {
        m_layer = &canvas->transform();
    }
    linkHealth();
    defaultHealth = lastHealth = static_cast<float>(healthLink.Get());
}

void HealthBar::start() {
    linkHealth();
    // Health may not have been filled in yet during awake, so a full value of 0 is read again
    // here. One that is already positive, such as from SetDefaultHealth, stays.
    if (defaultHealth <= 0) {
        defaultHealth = lastHealth = static_cast<float>(healthLink.Get());
    }
    auto tpl = barTemplate.empty() ? nullptr : services().resources().loadTemplate(barTemplate);
    // Without a bar object the fighter goes on as usual: fixedUpdate, update and IsVisible return
    // early while bar is null.
    if (!tpl) {
        engine::logWarning("HealthBar on '{}': no bar template '{}'; this fighter shows no health bar.",
                           gameObject().name(), barTemplate);
        return;
    }
    // Under HealthbarRoot the bar is shown and hidden together with the others through the root's
    // canvas group; the tagged canvas is the fallback.
    engine::Transform* root = HealthbarRoot::self ? &HealthbarRoot::self->transform() : m_layer;
    engine::GameObject* b = tpl->instantiate(scene(), root);
    if (!b) {
        return;
    }
    b->setName("HealthBar");
    bar = b;
    // Parks the bar off screen until fixedUpdate first places it, so it does not show up in a
    // wrong spot.
    b->transform().setPosition({-1000, -1000, 0});
    // Parts are looked up by name and may be absent from a template, so later code tests each one
    // before using it.
    auto part = [&](const char* name) -> engine::GameObject* {
        engine::Transform* t = b->transform().find(name);
        return t ? &t->gameObject() : nullptr;
    };
    if (auto* g = part("Health")) {
        healthVolume = g->getComponent<engine::Image>();
    }
    if (auto* g = part("Background")) {
        backGround = g->getComponent<engine::Image>();
    }
    if (auto* g = part("HealthInfo")) {
        healthInfo = g->getComponent<engine::Text>();
    }
    if (auto* g = part("head")) {
        head = g->getComponent<engine::Image>();
    }
    canvasGroup = b->getComponent<engine::CanvasGroup>();
    // update writes the group's alpha without a test, so the bar must have one from here on.
    if (!canvasGroup) {
        canvasGroup = b->addComponent<engine::CanvasGroup>();
    }
    canvasGroup->alpha = alphaSettings.fullAplpha;
    // Keeps the bar from catching touches meant for what lies under it.
    canvasGroup->blocksRaycasts = false;
    if (auto* rt = b->getComponent<engine::RectTransform>()) {
        // The template's own size is the base that update divides by distance or scale; it is not
        // changed later, so the scaling does not build up.
        healthbarSize = rt->sizeDelta();
    }
    if (healthInfo) {
        if (auto* rt = healthInfo->gameObject().getComponent<engine::RectTransform>()) {
            healthInfoPosition = rt->anchoredPosition();
        }
    }
    if (!followPath.empty()) {
        m_follow = transform().find(followPath);
        if (!m_follow) {
            engine::logWarning(
                "HealthBar on '{}': no child '{}' to ride above; the bar stands over the owner.",
                gameObject().name(), followPath);
        }
    }
    if (isPlayer) {
        if (auto* blood = b->getComponent<HeathBarBlood>()) {
            blood->SetPlayer();
        }
    } else {
        if (auto* blood = b->getComponent<HeathBarBlood>()) {
            blood->SetBlood(type);
        }
        // Only the head's x is used later; update works out its height from the size of the bar.
        if (head) {
            if (auto* rt = head->gameObject().getComponent<engine::RectTransform>()) {
                headPosition = rt->anchoredPosition();
            }
        }
    }
}

engine::Vec3 HealthBar::anchor() const {
    const engine::Vec3 base = m_follow ? m_follow->position() : transform().position();
    return base + engine::Vec3(0, yOffset, 0);
}

engine::Vec2 HealthBar::aim(engine::Camera& cam) {
    // Projected again only when the point the bar rides above, the camera, its lens or the screen
    // changed since the last step: a fighter standing still under a still camera keeps its point.
    const engine::Transform& over = m_follow ? *m_follow : transform();
    const auto& dev = services().device();
    const Aim now{cam.fieldOfView,      cam.nearClipPlane, cam.farClipPlane,   cam.orthographic,
                  cam.orthographicSize, dev.screenWidth(), dev.screenHeight(), yOffset};
    // The old stamp is kept for the tests below while the member moves on at every call, even when
    // the stored point is reused.
    const std::uint64_t seenAt = m_aimedAt;
    m_aimedAt = engine::Transform::changeStamp();
    const bool sameCamera = m_aimCamera.get() == &cam;
    if (!sameCamera || !(now == m_aim) || over.changedSince(seenAt) || cam.transform().changedSince(seenAt)) {
        const engine::Vec3 screen = cam.worldToScreenPoint(anchor());
        m_aimedPoint = {screen.x, screen.y};
        if (!sameCamera) {
            m_aimCamera = &cam;
        }
        m_aim = now;
    }
    return m_aimedPoint;
}

void HealthBar::place(engine::Transform& t, const engine::Vec2& screen) {
    // Most steps find the bar where it stands (nothing moved): the same point for a bar that and
    // whose parents did not change since would be set to the very same value, and a bar left alone
    // lets the frame's checks see that it did not move.
    if (m_placed && std::memcmp(&screen, &m_placedAt, sizeof screen) == 0 && !t.changedSince(m_placedStamp)) {
        return;
    }
    t.setPosition({screen.x, screen.y, 0});
    m_placed = true;
    m_placedAt = screen;
    // Taken after the move, so the bar's own placement does not count as a change at the next
    // step.
    m_placedStamp = engine::Transform::changeStamp();
}

// Tests only the bar's position, not its width or height, and the screen edges count as inside. A
// bar still parked at -1000 is therefore not visible.
bool HealthBar::IsVisible() const {
    engine::GameObject* b = bar.get();
    if (!b) {
        return false;
    }
    const engine::Vec3 p = b->transform().position();
    const auto& dev = services().device();
    return p.x >= 0 && p.y >= 0 && p.x <= dev.screenWidth() && p.y <= dev.screenHeight();
}

void HealthBar::fixedUpdate() {
    engine::GameObject* b = bar.get();
    // With no full value there is nothing to divide by, so the bar also stays where it is parked.
    if (!b || defaultHealth <= 0) {
        return;
    }
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        place(b->transform(), aim(*cam));
    }
    const float fill = std::clamp(static_cast<float>(healthLink.Get()) / defaultHealth, 0.0f, 1.0f);
    if (healthVolume) {
        healthVolume->setFillAmount(fill);
    }
    if (backGround) {
        // The trailing fill is at most 0.1 ahead and shrinks by 100 / defaultHealth per second. If
        // health falls from 100 to 50 of 100, it jumps from 1.0 to 0.6, then loses 0.02 in a step
        // of 0.02 seconds. When health rises it snaps to the new fill.
        float bg = std::min(backGround->fillAmount, fill + 0.1f);
        if (bg > fill) {
            bg = std::max(fill, bg - (100.0f / defaultHealth) * scene().time().fixedDeltaTime());
        } else {
            bg = fill;
        }
        backGround->setFillAmount(bg);
    }
}

void HealthBar::update() {
    engine::GameObject* b = bar.get();
    if (!b) {
        return;
    }
    engine::Camera* cam = engine::Camera::main(scene());
    // The distance and the bar's visibility are worked out again only when something they stand on
    // moved since the last frame: the fighter, the camera, the bar, or the screen.
    const std::uint64_t seenAt = m_seenAt;
    m_seenAt = engine::Transform::changeStamp();
    const bool sameCamera = m_distanceCamera.get() == cam;
    if (cam && (!sameCamera || transform().changedSince(seenAt) || cam->transform().changedSince(seenAt))) {
        // This is the depth along the camera's view direction, not the straight distance: a
        // fighter 4 ahead and 3 to the side is at 4, not 5. Without a camera the last value stays.
        camDistance =
            glm::dot(transform().position() - cam->transform().position(), cam->transform().forward());
        if (!sameCamera) {
            m_distanceCamera = cam;
        }
    }
    const auto& dev = services().device();
    // The first pass, a new bar object or a new screen size also forces the check, since none of
    // these need move the bar. m_visibleBar is only compared, not followed.
    if (!m_visibleSeen || b != m_visibleBar || dev.screenWidth() != m_visibleWidth ||
        dev.screenHeight() != m_visibleHeight || b->transform().changedSince(seenAt)) {
        m_visible = IsVisible();
        m_visibleSeen = true;
        m_visibleBar = b;
        m_visibleWidth = dev.screenWidth();
        m_visibleHeight = dev.screenHeight();
    }
    int value = healthLink.Get();
    // m_shownOnce forces the first write, as a health of 0 would otherwise match the initial
    // m_shownValue and leave the template's text standing.
    if (healthInfo && (value != m_shownValue || !m_shownOnce)) {
        // Written only when the figure changes: formatting it every frame costs a text each time.
        healthInfo->setText(showHealthInfo ? std::to_string(value) : std::string());
        m_shownValue = value;
        m_shownOnce = true;
    }
    const float now = static_cast<float>(scene().time().time());
    // Any change restarts the hit time, healing included. rate holds the moment it ends: a change
    // at 12.0 with a duration of 1 gives 13.0.
    if (static_cast<float>(value) != lastHealth) {
        rate = now + alphaSettings.onHit.duration;
        lastHealth = static_cast<float>(value);
    }
    float& alpha = canvasGroup->alpha;
    const AlphaSettings& a = alphaSettings;
    // The order of the cases matters: distance and screen come first, so a bar out of range fades
    // out even while its owner is being hit.
    if (OutDistance() || !m_visible) {
        alpha = moveToward(alpha, 0, a.defaultFadeSpeed);
    } else if (value <= 0) {
        if (a.nullFadeSpeed <= 0) {
            alpha = a.nullAlpha;
        } else if (!backGround || backGround->fillAmount <= 0) {
            alpha = moveToward(alpha, a.nullAlpha, a.nullFadeSpeed);
        }
    } else if (static_cast<float>(value) < defaultHealth) {
        // Holds the hit opacity until rate has passed, then eases to the resting opacity of a hurt
        // fighter.
        alpha = now < rate ? a.onHit.onHitAlpha : moveToward(alpha, a.defaultAlpha, a.onHit.fadeSpeed);
    } else if (static_cast<float>(value) == defaultHealth) {
        alpha = moveToward(alpha, a.fullAplpha, a.fullFadeSpeed);
    }
    // The zero is written back to the owner's own field, so other readers of that field see it
    // too.
    if (value < 0) {
        healthLink.Set(0);
        value = 0;
    }
    // With keepSize the bar shrinks with distance. At a depth of 10 and a scale of 5 dist is 2, so
    // a bar of 100 by 10 becomes 50 by 5. Without it the size depends on scale alone. An offset of
    // 50 takes 0.5 off the divisor of its axis.
    dist = keepSize ? camDistance / scale : scale;
    const engine::Vec2 barSize(healthbarSize.x / (dist - sizeOffsets.x / 100.0f),
                               healthbarSize.y / (dist - sizeOffsets.y / 100.0f));
    const bool headShown = head && head->gameObject().activeSelf();
    if (m_sized && barSize == m_sizedBar && headShown == m_sizedHead) {
        // Same size as last frame: the bar, its text and its head are already laid out.
        if (static_cast<float>(value) > defaultHealth) {
            defaultHealth = static_cast<float>(value);
        }
        return;
    }
    m_sized = true;
    m_sizedBar = barSize;
    m_sizedHead = headShown;
    if (auto* rt = b->getComponent<engine::RectTransform>();
        rt && std::isfinite(barSize.x) && std::isfinite(barSize.y)) {
        rt->setSizeDelta(barSize);
    }
    if (healthInfo) {
        if (auto* rt = healthInfo->gameObject().getComponent<engine::RectTransform>()) {
            const engine::Vec2 textSize = barSize * healthInfoSize / 10.0f;
            rt->setSizeDelta(textSize);
            // This comes to half the bar plus half the text: a bar 10 high with healthInfoSize 20
            // gives text 20 high and y 15. The bottom case negates the whole position, x included.
            healthInfoPosition.y = barSize.y + (textSize.y - barSize.y) * 0.5f;
            switch (healthInfoAlignment) {
            case HealthInfoAlignment::top:
                rt->setAnchoredPosition(healthInfoPosition);
                break;
            case HealthInfoAlignment::center:
                rt->setAnchoredPosition({0, 0});
                break;
            case HealthInfoAlignment::bottom:
                rt->setAnchoredPosition(-healthInfoPosition);
                break;
            }
        }
    }
    if (headShown) {
        if (auto* rt = head->gameObject().getComponent<engine::RectTransform>()) {
            const engine::Vec2 headSize = barSize * 1.5f;
            rt->setSizeDelta(headSize);
            // The height works out as half the bar's: for a bar 10 high the head is 15 high and y
            // is 10 - 5 = 5.
            rt->setAnchoredPosition({headPosition.x, barSize.y - (headSize.y - barSize.y)});
        }
    }
    // Health above the full value becomes the new full value, so 120 of 100 counts as full from
    // the next frame. It comes after the opacity cases, none of which match while value is larger.
    if (static_cast<float>(value) > defaultHealth) {
        defaultHealth = static_cast<float>(value);
    }
}

// Has an effect only once start has made the bar; an earlier call hands over nothing.
void HealthBar::SetAIBlood() {
    // The spawner keeps the bars of its robots and removes them with the level.
    if (bar && ILevelRobots::current) {
        ILevelRobots::current->AddBlood(bar.get());
    }
}

// The bar is not a child of the fighter, so it would stay on the canvas if it were not removed
// here.
void HealthBar::onDestroy() {
    if (engine::GameObject* b = bar.get()) {
        scene().destroy(b);
    }
}

} // namespace game
