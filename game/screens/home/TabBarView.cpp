/*
 * Lays out the home screen's tabs and keeps the highlight and the red dot in step with messages. A
 * press only calls `action` with the tab's position; the highlight moves when CC_HOME_SWICHT
 * brings a page index, so the bar follows the page that was announced, not the button that was
 * pressed. A tab's position in `list` is its page index, and presses, highlight and dot all rely
 * on that order.
 */
#include "game/screens/home/TabBarView.h"

#include "engine/resources/Template.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/frame/LocalMessageType.h"
#include "game/screens/home/HomeKit.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {
constexpr const char* kPart = "TabBarView";

// A missing key, or one that is not an object, gives the fallback whole; an object with only one
// of the two fields overrides just that field.
ButtonState::Look readLook(const nlohmann::json& s, const char* key, const ButtonState::Look& fallback) {
    ButtonState::Look look = fallback;
    if (auto it = s.find(key); it != s.end() && it->is_object()) {
        look.sprite = it->value("sprite", look.sprite);
        look.color = engine::jsonColor(*it, "color", look.color);
    }
    return look;
}

void apply(engine::Image* image, const ButtonState::Look& look) {
    if (image) {
        image->sprite = look.sprite;
        image->color = look.color;
    }
}
} // namespace

void ButtonState::configure(const nlohmann::json& s) {
    // Each look is its own fallback, so settings that name only some looks leave the others as
    // they were.
    lan1 = readLook(s, "lan1", lan1);
    lan2 = readLook(s, "lan2", lan2);
    sprite1 = readLook(s, "sprite1", sprite1);
    sprite2 = readLook(s, "sprite2", sprite2);
}

void ButtonState::Show(bool selected) {
    apply(gameObject().getComponent<engine::Image>(), selected ? lan2 : lan1);
    engine::Transform& t = transform();
    // The icon is the first child, so a button without children changes only its background.
    if (t.childCount() > 0) {
        apply(t.child(0)->gameObject().getComponent<engine::Image>(), selected ? sprite2 : sprite1);
    }
}

void TabBarView::Awake() {
    ElementInit();
    ReceiveMessage();
}

void TabBarView::ElementInit() {
    mWeaponView = HomeKit::Need<engine::Button>(*this, kPart, "Button/Button1");
    mPowerView = HomeKit::Need<engine::Button>(*this, kPart, "Button/Button2");
    mBattleView = HomeKit::Need<engine::Button>(*this, kPart, "Button/Button3");
    mSettingView = HomeKit::Need<engine::Button>(*this, kPart, "Button/Button4");
    mShopView = HomeKit::Need<engine::Button>(*this, kPart, "Button/Button5");
    redPoint = HomeKit::Need(*this, kPart, "Button/Button2/red");
    if (redPoint) {
        redPoint->setActive(false);
    }
    redPointIndex = 0;
    // The button names do not follow page order: Button2 is page 0 and Button1 is page 1.
    // Reordering this list changes which page each press asks for.
    list = {mPowerView, mWeaponView, mBattleView, mShopView, mSettingView};
    // Tabs stand left to right in page order, each an equal share of the bar.
    const int count = static_cast<int>(list.size());
    // A missing button keeps its null slot, so the tabs after it still carry the right page index.
    for (int i = 0; i < count; ++i) {
        engine::Button* b = list[static_cast<size_t>(i)];
        if (!b) {
            continue;
        }
        b->transform().setSiblingIndex(i);
        if (auto* r = b->gameObject().getComponent<engine::RectTransform>()) {
            // With five tabs, tab 2 is anchored from 0.4 to 0.6 of the bar. The negative size
            // delta then makes it 8 narrower and 16 shorter than that share, split evenly by the
            // centred pivot.
            const float left = static_cast<float>(i) / static_cast<float>(count);
            r->setAnchors({left, 0}, {left + 1.0f / static_cast<float>(count), 1});
            r->setPivot({0.5f, 0.5f});
            r->setSizeDelta({-8, -16});
            r->setAnchoredPosition({0, 0});
        }
        // `action` is read at the press, so it may be set after Awake; until then a press does
        // nothing.
        b->addListener([this, i] {
            if (action) {
                action(i);
            }
        });
    }
}

void TabBarView::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_HOME_SWICHT>(this,
                                                                 [this](int index) { Highlight(index); });
    ReceiveNotificationMessage<LocalMessageType::CC_POWER_REDPOINT_OK>(this, [this] {
        if (redPoint && !redPoint->activeSelf()) {
            redPoint->setActive(true);
        }
    });
}

void TabBarView::Highlight(int index) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            continue;
        }
        if (auto* state = list[i]->gameObject().getComponent<ButtonState>()) {
            state->Show(static_cast<int>(i) == index);
        }
    }
    // Any other page leaves the dot up, and a later CC_POWER_REDPOINT_OK can raise it again after
    // it was cleared.
    if (index == redPointIndex && redPoint && redPoint->activeSelf()) {
        redPoint->setActive(false);
    }
}

} // namespace game
