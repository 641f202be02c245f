#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <vector>

namespace game {

class HealthBar;

// A list of listeners that an event runs in order.
class HealthEvent {
public:
    void AddListener(std::function<void()> f) { m_listeners.push_back(std::move(f)); }
    void RemoveAllListeners() { m_listeners.clear(); }
    void Invoke() const {
        auto copy = m_listeners;
        for (auto& f : copy) {
            f();
        }
    }

private:
    std::vector<std::function<void()>> m_listeners;
};

// Turns changes of the health its owner's bar reads into events; robots die through OnDeath.
class HealthBarEventHandler : public engine::Component {
public:
    HealthEvent OnHealthDecrease;
    HealthEvent OnDeath;
    HealthEvent OnHealthIncrease;
    HealthEvent OnHalthChange;
    HealthEvent OnHealthRestored;

    HealthBar* healthBar = nullptr;
    float curHealth = 0;
    float lastHealth = 0;
    bool isDead = false;
    int hitsCount = 0;

    void start() override;
    void update() override;
    void ResetHitsCount() { hitsCount = 0; }
};

} // namespace game
