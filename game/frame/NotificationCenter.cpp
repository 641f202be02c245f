#include "game/frame/NotificationCenter.h"

#include <algorithm>

namespace game {

NotificationCenter* NotificationCenter::self = nullptr;

NotificationCenter::NotificationCenter() {
    self = this;
}

NotificationCenter::~NotificationCenter() {
    if (self == this) {
        self = nullptr;
    }
}

void NotificationCenter::Observe(const void* receiver, int64_t msgID, Callback callback) {
    auto& list = dic[msgID];
    if (!list) {
        list = std::make_shared<ObserverList>();
    }
    ObserverDelegate d;
    d.receiver = receiver;
    d.msgID = msgID;
    if (callback) {
        d.callBack = std::make_shared<const Callback>(std::move(callback));
    }
    list->entries.push_back(std::move(d));
}

void NotificationCenter::RemoveObserver(const void* receiver, int64_t msgID) {
    auto it = dic.find(msgID);
    if (it == dic.end()) {
        return;
    }
    ObserverList& list = *it->second;
    for (auto e = list.entries.begin(); e != list.entries.end(); ++e) {
        if (e->Cleared() || e->receiver != receiver) {
            continue;
        }
        if (list.delivering > 0) {
            // A delivery walks this list by index: clear the entry now and let the walk's end remove
            // it, so no registration shifts under the walk.
            e->receiver = nullptr;
            e->callBack.reset();
            e->msgID = 0;
        } else {
            list.entries.erase(e);
        }
        return;
    }
}

void NotificationCenter::Compact(ObserverList& list) {
    std::erase_if(list.entries, [](const ObserverDelegate& d) { return d.Cleared(); });
}

void NotificationCenter::Deliver(int64_t msgID, const void* payload, const void* sender) {
    auto it = dic.find(msgID);
    if (it == dic.end()) {
        return;
    }
    // Held by value: the list stays valid even if a callback clears the hub.
    std::shared_ptr<ObserverList> list = it->second;
    ++list->delivering;
    for (size_t i = 0; i < list->entries.size(); ++i) {
        const ObserverDelegate& d = list->entries[i];
        if (d.Cleared() || !d.callBack) {
            continue;
        }
        // The callback may add registrations (moving the list's storage): call through our own handle.
        std::shared_ptr<const Callback> callback = d.callBack;
        (*callback)(payload, sender);
    }
    if (--list->delivering == 0) {
        Compact(*list);
    }
}

void NotificationCenter::DestroyManager() {
    dic.clear();
    if (self == this) {
        self = nullptr;
    }
}

size_t NotificationCenter::ObserverCount(int64_t msgID) const {
    auto it = dic.find(msgID);
    if (it == dic.end()) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(it->second->entries.begin(), it->second->entries.end(),
                                             [](const ObserverDelegate& d) { return !d.Cleared(); }));
}

} // namespace game
