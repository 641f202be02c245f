#pragma once

#include "game/frame/EventObject.h"
#include "game/frame/RegisterAble.h"

#include <vector>

namespace game {

class EventObserver;

// The event dispatcher: modules subscribe to ids and receive HandleEvent. Every dispatched event is
// first posted on the message hub, so hub callbacks run before the subscribed modules.
// Observers are borrowed: modules live for the whole run (GameApp owns them).
class EventSystem : public RegisterAble<int, std::vector<EventObserver*>> {
public:
    // Appends without a duplicate check.
    void SubscribeEvent(int eventId, EventObserver* eventObserver);
    void SubscribeEvent(LocalMessageType eventId, EventObserver* eventObserver) {
        SubscribeEvent(MessageId(eventId), eventObserver);
    }
    // Removes the first occurrence.
    void UnSubscribeEvent(int eventId, EventObserver* eventObserver);
    void UnSubscribeEvent(LocalMessageType eventId, EventObserver* eventObserver) {
        UnSubscribeEvent(MessageId(eventId), eventObserver);
    }
    // Dispatches event Id with its payload, which must be exactly the id's payload type.
    template <LocalMessageType Id, PayloadOf<Id> T> void DispatchEvent(const T& payload) {
        Dispatch(EventObject(Id, &payload));
    }
    template <LocalMessageType Id>
    requires PayloadLessMessage<Id>
    void DispatchEvent() { Dispatch(EventObject(Id, nullptr)); }

private:
    void Dispatch(const EventObject& eventObject);
};

} // namespace game
