/*
 * Gives a sub-view its object lookup, its routines and its record of hub subscriptions. Routines
 * go to a shared host component, because a sub-view is not a component itself. The record maps
 * each message id to its receiver, and Destory walks it to unsubscribe.
 */
#include "game/frame/UIChildViewBase.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/UIManager.h"

namespace game {

namespace {
engine::Ref<engine::Component> g_routineHost;

engine::Component* routineHost() {
    // The host is looked up on every call, so once it is set new routines go there, and UIManager
    // serves whenever the reference yields null.
    if (engine::Component* host = g_routineHost.get()) {
        return host;
    }
    return UIManager::self;
}
} // namespace

void SetSubViewRoutineHost(engine::Component* host) {
    g_routineHost = host;
}

UIChildViewBase::UIChildViewBase() {
    messageTypeDic.emplace();
}

UIChildViewBase::~UIChildViewBase() = default;

std::map<int, const void*>& UIChildViewBase::MessageTypeDic() {
    // Destory leaves the record empty of a map, so it is made again here and the sub-view can
    // subscribe afresh.
    if (!messageTypeDic) {
        messageTypeDic.emplace();
    }
    return *messageTypeDic;
}

engine::GameObject* UIChildViewBase::FindChild(std::string_view path) const {
    if (!gameObject) {
        return nullptr;
    }
    engine::Transform* t = gameObject->transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

void UIChildViewBase::BringSelfToFront() {
    if (gameObject) {
        gameObject->transform().setAsLastSibling();
    }
}

void UIChildViewBase::BringSelfToBack() {
    if (gameObject) {
        gameObject->transform().setAsFirstSibling();
    }
}

engine::RoutineHandle UIChildViewBase::StartCoroutine(engine::Routine routine) {
    engine::Component* host = routineHost();
    if (!host) {
        engine::logError("UIChildViewBase: no battle flow and no UIManager to run a routine on; the routine "
                         "was not started. Build the scene before opening screens.");
        return {};
    }
    return host->startRoutine(std::move(routine));
}

void UIChildViewBase::StopCoroutine(engine::RoutineHandle& routine) {
    if (!routine.valid()) {
        return;
    }
    if (engine::Component* host = routineHost()) {
        host->stopRoutine(routine);
    }
}

bool UIChildViewBase::RememberSubscription(const void* receiver, int messageType) {
    // emplace never overwrites: the first receiver for an id stays, and the false result stops a
    // second observer from being added.
    return MessageTypeDic().emplace(messageType, receiver).second;
}

void UIChildViewBase::Destory() {
    if (!messageTypeDic) {
        return;
    }
    // The hub needs the same receiver and id that were used to subscribe, so the record is
    // discarded only after this loop. A second call finds no record and returns at once.
    for (const auto& [id, receiver] : *messageTypeDic) {
        if (NotificationCenter::self) {
            NotificationCenter::self->RemoveObserver(receiver, id);
        }
    }
    messageTypeDic.reset();
}

} // namespace game
