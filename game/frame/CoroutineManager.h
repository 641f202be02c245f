#pragma once

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"

#include <initializer_list>
#include <map>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Named slots for timed routines that must run independently of any screen. The seconds in a name
// are a label; the routine started in the slot decides its own waits.
enum class CoroutineManagerType : int {
    Wait_20s_Close_Loading = 0,
    Wait_TimeWard = 1,
    Wait_3s_Close_AlertView = 2,
    Wait_3s_ShowCoinsADD = 3,
    Wait_3s_ShowCoinsADD2 = 4,
    Wait_5s_Close_SituView = 5,
    Wait_2s_Show_Close = 6,
    Wait_Shop_Refresh_Ads = 7,
};

// The runner of one slot: a component on the slot holder that owns the slot's routines.
class CoroutineScript : public engine::Component {
public:
    CoroutineManagerType m_type = CoroutineManagerType::Wait_20s_Close_Loading;

    void Run(engine::Routine routine);
    size_t RunningCount() const;

private:
    std::vector<engine::RoutineHandle> m_handles;
};

class CoroutineManager {
public:
    // Starts the routine in the slot, alongside any routine already running there.
    static void CreateCoroutine(CoroutineManagerType index, engine::Routine routine);
    // Stops every routine of the slot and removes it; an empty slot is ignored.
    static void DestroyCoroutine(CoroutineManagerType index);
    static void DestroyCoroutine(std::initializer_list<CoroutineManagerType> indexs);
    static void DestroyAllCoroutine();
    static bool ContainsCoroutine(CoroutineManagerType index);

    // Routines still running in the slot.
    static size_t RunningCount(CoroutineManagerType index);
    static engine::GameObject* Holder() { return m_target.get(); }
    // Forgets every slot without touching scene objects: a new run of the application.
    static void Reset();

private:
    static inline engine::Ref<engine::GameObject> m_target;
    static inline std::map<CoroutineManagerType, engine::Ref<CoroutineScript>> m_dic;
};

} // namespace game
