#pragma once

#include "game/frame/LocalMessageType.h"

namespace game {

class EventSystem;

// One event of the dispatcher as its modules see it: a LocalMessageType id and, lent for the
// dispatch only, its payload. Only the dispatcher makes one, so the payload is always the id's type.
class EventObject {
public:
    EventObject(const EventObject&) = delete;
    EventObject& operator=(const EventObject&) = delete;

    bool Is(LocalMessageType type) const { return m_eventId == MessageId(type); }
    // The payload when this is event Id, else null.
    template <LocalMessageType Id>
    requires MessageWithPayload<Id>
    const MessagePayload<Id>* Payload() const {
        return Is(Id) ? static_cast<const MessagePayload<Id>*>(m_eventObject) : nullptr;
    }

    const int m_eventId;

private:
    friend class EventSystem;
    EventObject(LocalMessageType eventId, const void* payload)
        : m_eventId(MessageId(eventId)), m_eventObject(payload) {}

    const void* m_eventObject;
};

} // namespace game
