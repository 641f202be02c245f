#pragma once

#include "game/frame/Module.h"
#include "game/frame/StateContainer.h"

#include <memory>
#include <vector>

namespace game {

class GameApp;

// The game's data and screen modules in registration order. The app layer writes the list (it
// knows every screen and model) and hands it to the application, which builds and registers what
// the list adds; the frame itself includes no screen or model.
class ModuleList {
public:
    virtual ~ModuleList() = default;
    virtual void RegisterAllDataModules() = 0;
    virtual void RegisterAllViewModules() = 0;

protected:
    // Built first, registered second: a constructor may already read the store and dispatch events.
    template <typename T> void AddData();
    template <typename T> void AddView();

private:
    friend class GameApp;
    GameApp* m_app = nullptr; // the application that owns the list
};

// The application object: builds every data module and every screen module of its module list once
// and registers them by name. It owns the modules for the whole run (the registries and the event
// dispatcher borrow them).
class GameApp : public StateContainer {
public:
    GameApp();
    ~GameApp() override;

    // The modules Starup registers, handed over by the app layer before start-up.
    void SetModuleList(std::unique_ptr<ModuleList> list);
    void Starup();
    void RegisterAllDataModules();
    void RegisterAllViewModules();

    // Keeps the module for the whole run and registers it under its name.
    void AddDataModule(std::unique_ptr<DataModule> module);
    void AddViewModule(std::unique_ptr<ViewModule> module);

    // Drops the application, its registries, the resource cache, the pools, the routine slots and the
    // battle hooks, so the next start-up begins from nothing: the registries and the dispatcher go
    // before the modules they borrow. The application frame's part of ReleaseGameProcess, which
    // releases the rest of the process with it; a quit or a test calls that one.
    static void ReleaseAll();

private:
    std::unique_ptr<ModuleList> m_list;
    std::vector<std::unique_ptr<Module>> m_modules;
};

template <typename T> void ModuleList::AddData() {
    m_app->AddDataModule(std::make_unique<T>());
}
template <typename T> void ModuleList::AddView() {
    m_app->AddViewModule(std::make_unique<T>());
}

} // namespace game
