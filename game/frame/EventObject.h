#pragma once

#include "game/frame/LocalMessageType.h"

#include <any>
#include <cstdint>

namespace game {

// One event of the dispatcher: a LocalMessageType id and its payload (empty when there is none).
struct EventObject {
    int m_eventId = 0;
    std::any m_eventObject;

    EventObject() = default;
    EventObject(int eventId, std::any payload = {}) : m_eventId(eventId), m_eventObject(std::move(payload)) {}
    EventObject(LocalMessageType eventId, std::any payload = {})
        : m_eventId(MessageId(eventId)), m_eventObject(std::move(payload)) {}

    bool Is(LocalMessageType type) const { return m_eventId == MessageId(type); }
};

// One message of the hub; copied to each callback.
struct NotificationMessage {
    int64_t msgID = 0;
    const void* sender = nullptr;
    std::any obj;

    NotificationMessage() = default;
    NotificationMessage(int64_t id, const void* from, std::any payload = {})
        : msgID(id), sender(from), obj(std::move(payload)) {}
    NotificationMessage(LocalMessageType id, const void* from, std::any payload = {})
        : msgID(MessageId(id)), sender(from), obj(std::move(payload)) {}

    bool Is(LocalMessageType type) const { return msgID == MessageId(type); }
};

} // namespace game
