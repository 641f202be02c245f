/*
 * Animates each coin in two steps: a pop outwards onto a ring, then, after a staggered wait, a
 * flight to the target that destroys the coin on landing. The scene's tween manager runs all of it
 * after Fly returns, so the callbacks hold a Ref to the coin and check it before use.
 */
#include "game/screens/home/CoinBurst.h"

#include "engine/device/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tweens/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <cmath>

namespace game::CoinBurst {

void Fly(engine::Transform& layer, const engine::Vec2& from, const engine::Vec2& to, int coins) {
    engine::Scene& scene = layer.gameObject().scene();
    engine::TweenManager& tweens = scene.tweens();
    // Ring sizes are given for a screen 1280 high; at 1920 the scale is 1.5 and the radii become
    // 105 and 69.
    const float scale = static_cast<float>(scene.services().device().screenHeight()) / 1280.0f;
    for (int i = 0; i < coins; ++i) {
        engine::GameObject* coin = scene.createObject("FlyingCoin", &layer);
        auto* rect = coin->addComponent<engine::RectTransform>();
        rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->setSizeDelta({40, 40});
        auto* image = coin->addComponent<engine::Image>();
        image->sprite = "glyph:coin";
        image->color = engine::Color::fromHex(0xFBF130);
        // Keeps the flying coins from catching touches meant for the buttons beneath.
        image->raycastTarget = false;
        // A ring around where they were won, each coin its own spoke, the rings alternating in size.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(coins) + 0.4f;
        const float radius = (i % 2 == 0 ? 70.0f : 46.0f) * (scale > 0 ? scale : 1.0f);
        const engine::Vec3 start{from.x, from.y, 0};
        const engine::Vec3 spread{from.x + std::cos(angle) * radius, from.y + std::sin(angle) * radius, 0};
        coin->transform().setPosition(start);
        engine::Ref<engine::GameObject> self(coin);
        const engine::Vec3 end{to.x, to.y, 0};
        // Coin 0 leaves at 0.15 s, just as its pop ends; coin 7 leaves at 0.43 s and lands at 0.88
        // s.
        const float wait = kPop + kStagger * static_cast<float>(i);
        tweens.move(coin->transform(), spread, kPop).setEase(engine::Ease::OutQuad);
        tweens.delayedCall(
            wait,
            [self, end] {
                engine::GameObject* c = self.get();
                if (!c) {
                    return;
                }
                c->scene()
                    .tweens()
                    .move(c->transform(), end, kFlight)
                    .setEase(engine::Ease::InQuad)
                    .onComplete([self] {
                        if (engine::GameObject* landed = self.get()) {
                            landed->scene().destroy(landed);
                        }
                    });
            },
            false);
    }
}

} // namespace game::CoinBurst
