#pragma once

#include "engine/scene/Component.h"
#include "game/frame/EventObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace game {

// One registration on the hub. The receiver only identifies the registration for removal.
struct ObserverDelegate {
    using Callback = std::function<void(NotificationMessage)>;

    const void* receiver = nullptr;
    int64_t msgID = 0;
    std::shared_ptr<const Callback> callBack;

    bool Cleared() const { return receiver == nullptr && callBack == nullptr; }
};

// The message hub: any object posts an id with a payload, and every callback registered for that id
// runs at once, in registration order, inside the post.
class NotificationCenter : public engine::Component {
public:
    using Callback = ObserverDelegate::Callback;

    static NotificationCenter* self;

    NotificationCenter();
    ~NotificationCenter() override;

    // Duplicates are allowed: the same receiver and callback registered twice are called twice.
    void AddObserver(const void* receiver, int64_t msgID, Callback callback);
    void AddObserver(const void* receiver, LocalMessageType msgID, Callback callback) {
        AddObserver(receiver, MessageId(msgID), std::move(callback));
    }
    // Removes the first registration of `receiver` for the id; nothing when there is none.
    void RemoveObserver(const void* receiver, int64_t msgID);
    void RemoveObserver(const void* receiver, LocalMessageType msgID) {
        RemoveObserver(receiver, MessageId(msgID));
    }
    // Delivers to every registration present when its turn comes, those added during the delivery
    // included; removing one during the delivery never makes the walk miss the next.
    void PostNotification(const NotificationMessage& msg);
    void DestroyManager();

    // Live registrations for an id (cleared ones awaiting removal are not counted).
    size_t ObserverCount(int64_t msgID) const;

private:
    struct ObserverList {
        std::vector<ObserverDelegate> entries;
        int delivering = 0; // nesting depth of deliveries walking this list
    };
    static void Compact(ObserverList& list);

    std::unordered_map<int64_t, std::shared_ptr<ObserverList>> dic;
};

} // namespace game
