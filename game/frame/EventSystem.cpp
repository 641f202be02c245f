#include "game/frame/EventSystem.h"

#include "game/frame/Module.h"
#include "game/frame/NotificationCenter.h"

#include <algorithm>

namespace game {

void EventSystem::SubscribeEvent(int eventId, EventObserver* eventObserver) {
    if (auto* list = Find(eventId)) {
        list->push_back(eventObserver);
    } else {
        Register(eventId, std::vector<EventObserver*>{eventObserver});
    }
}

void EventSystem::UnSubscribeEvent(int eventId, EventObserver* eventObserver) {
    if (auto* list = Find(eventId)) {
        if (auto it = std::find(list->begin(), list->end(), eventObserver); it != list->end()) {
            list->erase(it);
        }
    }
}

void EventSystem::Dispatch(const EventObject& eventObject) {
    const bool hasObservers = Find(eventObject.m_eventId) != nullptr;
    if (NotificationCenter::self) {
        NotificationCenter::self->Deliver(eventObject.m_eventId, eventObject.m_eventObject, this);
    }
    if (!hasObservers) {
        return;
    }
    // Looked up again at every step: a handler may subscribe more observers (growing the list or the
    // registry); those are reached in this same dispatch.
    for (size_t i = 0;; ++i) {
        const auto* list = Find(eventObject.m_eventId);
        if (!list || i >= list->size()) {
            break;
        }
        if (EventObserver* observer = (*list)[i]) {
            observer->HandleEvent(eventObject);
        }
    }
}

} // namespace game
