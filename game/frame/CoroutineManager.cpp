/*
 * Gives each slot its own runner component on one shared holder object and starts, counts and
 * stops routines through it. The holder and the slot map are static, and both holder and runner
 * are made on first use. A slot stays in the map after its routines end, until it is destroyed or
 * everything is reset.
 */
#include "game/frame/CoroutineManager.h"

#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace game {

void CoroutineScript::Run(engine::Routine routine) {
    // Drops the handles of finished routines first, so a slot that is reused often does not pile
    // them up.
    std::erase_if(m_handles,
                  [this](const engine::RoutineHandle& h) { return !scene().routines().isRunning(h); });
    m_handles.push_back(startRoutine(std::move(routine)));
}

size_t CoroutineScript::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(m_handles.begin(), m_handles.end(),
                      [this](const engine::RoutineHandle& h) { return scene().routines().isRunning(h); }));
}

void CoroutineManager::CreateCoroutine(CoroutineManagerType index, engine::Routine routine) {
    if (!m_target) {
        m_target = engine::scene().createObject("CoroutineManager");
    }
    CoroutineScript* runner = nullptr;
    // An entry whose runner reads as null counts as missing and is overwritten with a new runner.
    if (auto it = m_dic.find(index); it != m_dic.end() && it->second) {
        runner = it->second.get();
    } else {
        runner = m_target->addComponent<CoroutineScript>();
        m_dic.insert_or_assign(index, engine::Ref<CoroutineScript>(runner));
    }
    runner->m_type = index;
    runner->Run(std::move(routine));
}

void CoroutineManager::DestroyCoroutine(CoroutineManagerType index) {
    auto it = m_dic.find(index);
    if (it == m_dic.end()) {
        return;
    }
    // Copied before the erase, which invalidates the iterator and the reference it holds.
    engine::Ref<CoroutineScript> runner = it->second;
    m_dic.erase(it);
    if (CoroutineScript* r = runner.get()) {
        r->stopAllRoutines();
        r->scene().destroy(r);
    }
}

void CoroutineManager::DestroyCoroutine(std::initializer_list<CoroutineManagerType> indexs) {
    for (CoroutineManagerType index : indexs) {
        DestroyCoroutine(index);
    }
}

void CoroutineManager::DestroyAllCoroutine() {
    // Each call erases the entry it is given, so taking the first one again ends the loop.
    while (!m_dic.empty()) {
        DestroyCoroutine(m_dic.begin()->first);
    }
}

bool CoroutineManager::ContainsCoroutine(CoroutineManagerType index) {
    return !m_dic.empty() && m_dic.contains(index);
}

size_t CoroutineManager::RunningCount(CoroutineManagerType index) {
    auto it = m_dic.find(index);
    if (it == m_dic.end() || !it->second) {
        return 0;
    }
    return it->second->RunningCount();
}

void CoroutineManager::Reset() {
    m_dic.clear();
    m_target.reset();
}

} // namespace game
