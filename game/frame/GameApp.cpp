/*
 * Takes a module list, lets it build the modules and keeps each one while registering it with the
 * shared data or view registry. The list must be set before start-up, which otherwise logs an
 * error and registers nothing. Teardown clears the static managers first and releases the
 * application last, because it owns the modules.
 */
#include "game/frame/GameApp.h"

#include "engine/core/Log.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/EventSystem.h"
#include "game/frame/PoolManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"

namespace game {

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

void GameApp::SetModuleList(std::unique_ptr<ModuleList> list) {
    m_list = std::move(list);
}

void GameApp::Starup() {
    if (!m_list) {
        engine::logError("GameApp: no module list was handed over, so the game starts without its screens "
                         "and models. Hand over the game's list (GameModules) before start-up, as "
                         "BuildStartScene does.");
        return;
    }
    // Data modules come first, so they are already registered by name when the screens are built.
    RegisterAllDataModules();
    RegisterAllViewModules();
}

void GameApp::RegisterAllDataModules() {
    if (m_list) {
        // The list adds its modules through this pointer, so it must be set before the call.
        m_list->m_app = this;
        m_list->RegisterAllDataModules();
    }
}

void GameApp::RegisterAllViewModules() {
    if (m_list) {
        m_list->m_app = this;
        m_list->RegisterAllViewModules();
    }
}

void GameApp::AddDataModule(std::unique_ptr<DataModule> module) {
    // Taken before the move empties the pointer. It stays valid when the vector grows, because
    // just the owning pointers move.
    DataModule& ref = *module;
    m_modules.push_back(std::move(module));
    Singleton<DataModuleManager>::GetSingleton().RegisterDataModule(ref);
}

void GameApp::AddViewModule(std::unique_ptr<ViewModule> module) {
    ViewModule& ref = *module;
    m_modules.push_back(std::move(module));
    // Every screen added this way starts on the normal layer with no mutex group.
    Singleton<ViewModuleManager>::GetSingleton().RegisterViewModule(ref, ViewLayer::VL_NORMAL,
                                                                    MutexType::NONE_MUTEX);
}

void GameApp::ReleaseAll() {
    battleHooks() = {};
    CoroutineManager::Reset();
    PoolManager::Reset();
    ResourcesManager::Clear();
    Singleton<ViewModuleManager>::Release();
    Singleton<DataModuleManager>::Release();
    Singleton<EventSystem>::Release();
    Singleton<GameApp>::Release();
}

} // namespace game
