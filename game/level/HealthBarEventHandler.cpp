/*
 * Compares the health read through the owner's HealthBar with the last value on every update and
 * raises the matching events. Death is tested first and reported once, until a rise in health
 * clears isDead.
 */
#include "game/level/HealthBarEventHandler.h"

#include "engine/scene/GameObject.h"
#include "game/level/HealthBar.h"

namespace game {

void HealthBarEventHandler::start() {
    healthBar = gameObject().getComponent<HealthBar>();
    if (healthBar) {
        lastHealth = healthBar->defaultHealth;
    }
}

void HealthBarEventHandler::update() {
    if (!healthBar) {
        return;
    }
    const float h = static_cast<float>(healthBar->GetCurrentHealth());
    curHealth = h;
    if (h <= 0 && !isDead) {
        isDead = true;
        OnDeath.Invoke();
        // lastHealth is left alone here, so a drop from 30 to 0 raises OnDeath now and
        // OnHealthDecrease at the next update, if there is one.
        return;
    }
    if (lastHealth < h && h != 0) {
        OnHealthIncrease.Invoke();
        OnHalthChange.Invoke();
        isDead = false;
        lastHealth = h;
    } else if (lastHealth > h) {
        OnHealthDecrease.Invoke();
        OnHalthChange.Invoke();
        hitsCount += 1;
        lastHealth = h;
    } else if (h == healthBar->defaultHealth && hitsCount >= 1) {
        OnHealthRestored.Invoke();
        hitsCount = 0;
    }
}

} // namespace game
