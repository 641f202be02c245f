#pragma once

#include "engine/core/Object.h"
#include "game/frame/Module.h"
#include "game/frame/RegisterAble.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

enum class ViewLayer : int { VL_BOTTOM = 0, VL_NORMAL = 1 };
enum class MutexType : int { NONE_MUTEX = 0, MUTEX_ONE = 1 };

// Screens by name. Builds a screen on its first opening, keeps it for the whole run, and places it
// under the main user-interface root or the battle overlay layer. The newest opened screen is drawn
// on top; layers and mutex types are recorded but do not change stacking.
// Modules are borrowed (GameApp owns them); screen roots are scene objects watched through Refs.
class ViewModuleManager : public RegisterAble<std::string, ViewModule*> {
public:
    ViewModuleManager() { ++s_stateStamp; }
    ~ViewModuleManager() override { ++s_stateStamp; }
    ViewModuleManager(const ViewModuleManager&) = delete;
    ViewModuleManager& operator=(const ViewModuleManager&) = delete;

    // The main root (screens opened with showNomarlCanvas = true) and the battle overlay layer.
    void SetCanvas(engine::Transform* canvas, engine::Transform* t);
    engine::Transform* RootCanvas() const;
    engine::Transform* HealthbarCanvas() const;

    void RegisterViewModule(ViewModule& view, ViewLayer viewLayer, MutexType mutexType);

    void OpenView(std::string_view viewName, bool showNomarlCanvas);
    void CloseView(std::string_view viewName, bool needDestory);

    template <typename T> T* GetViewModule(std::string_view viewName) const {
        return dynamic_cast<T*>(GetByKey(viewName));
    }
    bool IsOpened(std::string_view viewName) const;
    // Grows whenever any view manager registers a view or opens or closes a screen (and when one is
    // made or released): an answer of IsOpened holds for as long as the stamp stays the same.
    static std::uint64_t StateStamp() { return s_stateStamp; }

    // Registering or removing a view changes what IsOpened answers.
    template <typename Q> void Register(const Q& key, ViewModule* value) {
        RegisterAble::Register(key, value);
        ++s_stateStamp;
    }
    template <typename Q> void UnRegister(const Q& key) {
        RegisterAble::UnRegister(key);
        ++s_stateStamp;
    }

    // The built screen of a view, or null when it was never built or was destroyed.
    engine::GameObject* PanelRoot(std::string_view viewName) const;
    const std::vector<std::string>& ViewsOnLayer(ViewLayer layer) const;

private:
    engine::Ref<engine::GameObject> mRootCanvas;
    engine::Ref<engine::GameObject> healthbarCanvas;
    std::map<ViewLayer, std::vector<std::string>> m_viewLayers;
    std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> m_panelRoots;
    std::map<std::string, bool, std::less<>> m_viewStates;
    static inline std::uint64_t s_stateStamp = 0;
};

// Whether one screen is open, for code that asks every frame: the manager is asked again only after
// a screen opened or closed somewhere.
class OpenedView {
public:
    // `viewName` must outlive the watch (a ViewNames constant).
    explicit OpenedView(std::string_view viewName) : m_name(viewName) {}
    bool Get(const ViewModuleManager& views) {
        if (&views != m_views || ViewModuleManager::StateStamp() != m_stamp) {
            m_open = views.IsOpened(m_name);
            m_views = &views;
            m_stamp = ViewModuleManager::StateStamp();
        }
        return m_open;
    }

private:
    std::string_view m_name;
    const ViewModuleManager* m_views = nullptr;
    std::uint64_t m_stamp = 0;
    bool m_open = false;
};

} // namespace game
