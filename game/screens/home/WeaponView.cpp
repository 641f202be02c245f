/*
 * Fits the weapons page to the root width, builds its two cards and redraws both on each entry.
 * Awake has to run before ViewEnter, which uses the cards it creates.
 */
#include "game/screens/home/WeaponView.h"

#include "engine/ui/RectTransform.h"
#include "game/frame/TallyManager.h"
#include "game/screens/home/BulletproofView.h"
#include "game/screens/home/GunView.h"
#include "game/screens/home/HomeKit.h"

namespace game {

namespace {
constexpr const char* kPart = "WeaponView";
} // namespace

// Defined here, where GunView and BulletproofView are complete types, as their unique_ptr members
// need for destruction.
WeaponView::WeaponView() = default;
WeaponView::~WeaponView() = default;

void WeaponView::Awake() {
    ElementInit();
}

void WeaponView::ElementInit() {
    rt = gameObject ? gameObject->getComponent<engine::RectTransform>() : nullptr;
    // Only the width is replaced; the height stays as the template set it.
    if (rt) {
        rt->setSizeDelta({HomeKit::RootWidth(), rt->sizeDelta().y});
    }
    gunView = CreateElementWithGameObject<GunView>(HomeKit::Need(*this, kPart, "GunView"));
    bulletproofView =
        CreateElementWithGameObject<BulletproofView>(HomeKit::Need(*this, kPart, "BulletproofView"));
}

void WeaponView::ViewEnter() {
    gunView->RefreshUI();
    bulletproofView->RefreshUI();
    TallyManager::Report(TallyManager::voltarro_page, "scenes=2&action=1");
}

} // namespace game
