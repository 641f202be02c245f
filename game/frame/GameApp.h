#pragma once

#include "game/frame/Module.h"
#include "game/frame/StateContainer.h"

#include <memory>
#include <vector>

namespace game {

// The application object: builds every data module and every screen module once and registers them
// by name. It owns the modules for the whole run (the registries and the event dispatcher borrow them).
class GameApp : public StateContainer {
public:
    GameApp();
    ~GameApp() override;

    void Starup();
    void RegisterAllDataModules();
    void RegisterAllViewModules();

    // Drops the application, its registries, the resource cache, the pools, the routine slots and the
    // battle hooks, so the next start-up begins from nothing: the registries and the dispatcher go
    // before the modules they borrow.
    static void ReleaseAll();

private:
    template <typename T> T& Make() {
        auto module = std::make_unique<T>();
        T& ref = *module;
        m_modules.push_back(std::move(module));
        return ref;
    }
    template <typename T> void AddData();
    template <typename T> void AddView();

    std::vector<std::unique_ptr<Module>> m_modules;
};

} // namespace game
