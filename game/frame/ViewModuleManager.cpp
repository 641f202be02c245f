/*
 * Keeps three records keyed by screen name: the registered modules, the built screen roots and the
 * open flags. A view has to be registered before it can be opened, and built by an opening before
 * it can be closed. The first opening fills the root record and later ones reuse it, until a close
 * with needDestory drops the entry. Opening and closing both end by raising the shared stamp,
 * which is what lets OpenedView trust its cached answer.
 */
#include "game/frame/ViewModuleManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Singleton.h"

namespace game {

void ViewModuleManager::SetCanvas(engine::Transform* canvas, engine::Transform* t) {
    // A null argument clears that root, and the matching getter then answers null.
    mRootCanvas = canvas ? &canvas->gameObject() : nullptr;
    healthbarCanvas = t ? &t->gameObject() : nullptr;
}

engine::Transform* ViewModuleManager::RootCanvas() const {
    return mRootCanvas ? &mRootCanvas->transform() : nullptr;
}

engine::Transform* ViewModuleManager::HealthbarCanvas() const {
    return healthbarCanvas ? &healthbarCanvas->transform() : nullptr;
}

void ViewModuleManager::RegisterViewModule(ViewModule& view, ViewLayer viewLayer, MutexType /*mutexType*/) {
    const std::string name = view.GetName();
    Register(name, &view);
    // Events are subscribed at registration, so the module can receive them before its screen has
    // ever been built.
    view.SubscribeEvents(Singleton<EventSystem>::GetSingleton());
    m_viewLayers[viewLayer].push_back(name);
}

void ViewModuleManager::OpenView(std::string_view viewName, bool showNomarlCanvas) {
    ViewModule* view = GetByKey(viewName);
    if (!view) {
        engine::logError("Open {0} view module is not found!", viewName);
        return;
    }
    auto panel = m_panelRoots.find(viewName);
    // An entry whose object has been destroyed counts as not built, so OnCreate runs again and the
    // stale entry is overwritten.
    if (panel == m_panelRoots.end() || !panel->second) {
        engine::GameObject* root = view->OnCreate();
        if (!root) {
            engine::logError("Open {0}: the screen could not be built (its template under UI/ is missing or "
                             "broken); check the screen's template file.",
                             viewName);
            return;
        }
        panel =
            m_panelRoots.insert_or_assign(std::string(viewName), engine::Ref<engine::GameObject>(root)).first;
        // The parent is chosen only when the screen is built; on a later opening showNomarlCanvas
        // has no effect.
        engine::Transform* parent = showNomarlCanvas ? RootCanvas() : HealthbarCanvas();
        root->transform().setParent(parent, false);
        root->transform().setLocalScale({1, 1, 1});
    }
    engine::GameObject* root = panel->second.get();
    root->setActive(true);
    // Done on each opening, so a reopened screen moves above siblings that were opened after it.
    root->transform().setAsLastSibling();
    // The open flag is set only after OnOpen returns, so during a first opening IsOpened still
    // answers false from inside it.
    view->OnOpen();
    m_viewStates.insert_or_assign(std::string(viewName), true);
    ++s_stateStamp;
}

void ViewModuleManager::CloseView(std::string_view viewName, bool needDestory) {
    ViewModule* view = GetByKey(viewName);
    if (!view) {
        engine::logError("Close {0} view module is not found!", viewName);
        return;
    }
    auto panel = m_panelRoots.find(viewName);
    if (panel == m_panelRoots.end()) {
        engine::logError("Close {0} view m_panelRoots is not found!", viewName);
        return;
    }
    engine::GameObject* root = panel->second.get();
    if (!root) {
        return;
    }
    root->setActive(false);
    view->OnClose();
    // Listeners run after OnClose but before the flag is cleared, so IsOpened still answers true
    // for an open view here.
    Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_CLOSE_VIEW>(
        std::string(viewName));
    m_viewStates.insert_or_assign(std::string(viewName), false);
    ++s_stateStamp;
    if (needDestory) {
        // Looked up again: OnClose or an event handler may have changed the map.
        if (auto again = m_panelRoots.find(viewName); again != m_panelRoots.end()) {
            if (engine::GameObject* g = again->second.get()) {
                g->scene().destroy(g);
            }
            // With the entry gone, the next OpenView builds a fresh screen through OnCreate.
            m_panelRoots.erase(again);
            ++s_stateStamp;
        }
    }
}

bool ViewModuleManager::IsOpened(std::string_view viewName) const {
    if (!GetByKey(viewName)) {
        return false;
    }
    auto state = m_viewStates.find(viewName);
    return m_panelRoots.contains(viewName) && state != m_viewStates.end() && state->second;
}

engine::GameObject* ViewModuleManager::PanelRoot(std::string_view viewName) const {
    auto panel = m_panelRoots.find(viewName);
    return panel == m_panelRoots.end() ? nullptr : panel->second.get();
}

const std::vector<std::string>& ViewModuleManager::ViewsOnLayer(ViewLayer layer) const {
    // The shared empty list outlives the call, so a reference can be returned for a layer without
    // views, and asking does not add that layer to the map.
    static const std::vector<std::string> kNone;
    auto it = m_viewLayers.find(layer);
    return it == m_viewLayers.end() ? kNone : it->second;
}

} // namespace game
