/*
 * Shows the floating numbers for damage and healing and reuses their objects. BloodTextManager
 * picks a screen position, spreading numbers of one fighter sideways, and hands out an object from
 * a shared queue or a new one from the template. BloodText then writes the text and floats it
 * upwards, and when the movement ends gives the object back to the queue. The queue and the spread
 * list are static, so they outlive a scene until Reset empties them.
 */
#include "game/bullets/BloodText.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/frame/NotificationCenter.h"

#include <algorithm>

namespace game {

BloodTextManager* BloodTextManager::self = nullptr;
engine::FifoQueue<engine::Ref<engine::GameObject>> BloodTextManager::prefabQueue;
std::vector<BloodTextManager::Spread> BloodTextManager::s_spread;

void BloodTextManager::Reset() {
    prefabQueue.clear();
    s_spread.clear();
}

// `owner` serves only as an address to compare, so each fighter has its own sequence and a
// destroyed one does no harm.
float BloodTextManager::NextSpread(engine::Scene& scene, const void* owner) {
    const double now = scene.time().time();
    // Forget fighters whose numbers have all floated away (or an earlier battle's clock).
    std::erase_if(s_spread, [now](const Spread& s) { return now - s.last > kSpreadPause || now < s.last; });
    auto it =
        std::find_if(s_spread.begin(), s_spread.end(), [owner](const Spread& s) { return s.owner == owner; });
    if (it == s_spread.end()) {
        it = s_spread.insert(s_spread.end(), Spread{owner});
    }
    Spread& s = *it;
    s.last = now;
    // 0, right, left, further right, further left, ... and round again after three either side.
    const int k = s.next++ % 7;
    const float side = k % 2 == 1 ? 1.0f : -1.0f;
    const float steps = static_cast<float>((k + 1) / 2);
    const float scale = static_cast<float>(scene.services().device().screenHeight()) / 1280.0f;
    return side * steps * kSpreadStep * (scale > 0 ? scale : 1.0f);
}

engine::Vec3 BloodTextManager::Place(engine::Scene& scene, const void* owner, const engine::Vec3& at) {
    const float width = static_cast<float>(scene.services().device().screenWidth());
    const float scale = static_cast<float>(scene.services().device().screenHeight()) / 1280.0f;
    const float edge = kEdge * (scale > 0 ? scale : 1.0f);
    float x = at.x + NextSpread(scene, owner);
    // The clamp needs its lower bound not above its upper one, so on a screen no wider than both
    // edges the position is left unclamped.
    if (width > 2 * edge) {
        x = std::clamp(x, edge, width - edge);
    }
    return {x, at.y, 0};
}

void BloodTextManager::awake() {
    self = this;
    s_spread.reserve(kSpreadRoom);
    nomal = transform().child(0);
    Double = transform().child(1);
    cg = gameObject().getComponent<engine::CanvasGroup>();
    if (!cg) {
        cg = gameObject().addComponent<engine::CanvasGroup>();
    }
    if (!nomal || !Double) {
        engine::logError(
            "BloodTextManager on '{}': the overlay needs two child layers (ordinary, emphasised).",
            gameObject().name());
    }
}

void BloodTextManager::start() {
    if (!NotificationCenter::self) {
        return;
    }
    // Hiding works through the group's alpha, so numbers in flight keep moving and still return to
    // the queue.
    NotificationCenter::self->AddObserver<LocalMessageType::CC_SHOW_HEALTH>(this, [this](bool show) {
        if (cg) {
            cg->alpha = show ? 1.0f : 0.0f;
        }
    });
}

void BloodTextManager::onDestroy() {
    if (NotificationCenter::self) {
        // The observer captured `this`, so it must be removed before the object goes.
        NotificationCenter::self->RemoveObserver(this, LocalMessageType::CC_SHOW_HEALTH);
    }
    if (self == this) {
        self = nullptr;
    }
}

engine::GameObject* BloodTextManager::GetPrefab(engine::Scene& scene) {
    auto tpl = scene.services().resources().loadTemplate("bloodText");
    if (!tpl) {
        engine::logError("BloodTextManager: the number template 'bloodText' is missing from the resources.");
        return nullptr;
    }
    return tpl->instantiate(scene);
}

engine::GameObject* BloodTextManager::GetGameObject(engine::Scene& scene, bool red) {
    engine::Transform* layer = self ? (red ? self->Double : self->nomal) : nullptr;
    // Objects of an earlier battle scene may be gone; skip them.
    while (!prefabQueue.empty() && !prefabQueue.front()) {
        prefabQueue.pop_front();
    }
    engine::GameObject* g = nullptr;
    if (prefabQueue.empty()) {
        g = GetPrefab(scene);
        if (g && layer) {
            g->transform().setParent(layer, false);
        }
        return g;
    }
    g = prefabQueue.front().get();
    prefabQueue.pop_front();
    // A reused object keeps what its last use left behind; rotation, layer and active state are
    // renewed here, while position and text are left to the caller.
    g->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
    if (layer) {
        g->transform().setParent(layer, false);
    }
    g->setActive(true);
    return g;
}

// Give an object back once per use: a second entry in the queue would let two hits share one
// number.
void BloodTextManager::Recovery(engine::GameObject* g) {
    if (!g) {
        return;
    }
    g->setActive(false);
    prefabQueue.push_back(g);
}

void BloodText::SetDesBlood(int value, bool /*left*/, bool isRed, BloodKind kind) {
    // Damage taken has its own colour whatever `isRed` says, but `isRed` still decides size and
    // duration: an emphasised hit shows at size 45 for 1 second, others at 33 for 0.6.
    const unsigned colour = kind == BloodKind::Taken ? 0xE5484D : isRed ? 0xFBF130 : 0xFFFFFF;
    if (isRed) {
        Show("-" + std::to_string(value), colour, 45, 0, 1.0f);
    } else {
        Show("-" + std::to_string(value), colour, 33, 0, 0.6f);
    }
}

void BloodText::AddBlood(int value) {
    Show("+" + std::to_string(value), 0x30A46C, 33, 50, 1.0f);
}

void BloodText::Show(const std::string& text, unsigned rgb, int size, float dx, float seconds) {
    if (auto* label = gameObject().getComponentInChildren<engine::Text>(true)) {
        label->setText(text);
        label->color = engine::Color::fromHex(rgb);
        label->fontSize = size;
    }
    engine::Transform& t = transform();
    // The float starts from the current local position, so the object must be placed before the
    // text is shown. From (100, 200), a heal ends at (150, 250) and damage at (100, 250).
    const engine::Vec3 from = t.localPosition();
    engine::GameObject* self = &gameObject();
    scene().tweens().localMove(t, {from.x + dx, from.y + 50, 0}, seconds).onComplete([self] {
        BloodTextManager::Recovery(self);
    });
}

} // namespace game
