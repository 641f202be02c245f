#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/frame/NotificationCenter.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace game {

// A reusable piece inside a screen (a tab, a page, a list item, a button with logic of its own). It
// wraps one existing child object of the screen. A sub-view holds at most one hub subscription per
// message id, and runs its routines on the battle flow's object so they go on while it is hidden.
class UIChildViewBase {
public:
    UIChildViewBase();
    virtual ~UIChildViewBase();
    UIChildViewBase(const UIChildViewBase&) = delete;
    UIChildViewBase& operator=(const UIChildViewBase&) = delete;

    template <typename T> static std::unique_ptr<T> CreateElementWithGameObject(engine::GameObject* g) {
        auto element = std::make_unique<T>();
        element->gameObject = g;
        element->Awake();
        return element;
    }

    void SetGameObject(engine::GameObject* g) { gameObject = g; }
    // The object at a "/"-separated path below the wrapped object, or null.
    engine::GameObject* FindChild(std::string_view path) const;
    template <typename T> T* FindChild(std::string_view path) const {
        engine::GameObject* g = FindChild(path);
        return g ? g->getComponent<T>() : nullptr;
    }
    void BringSelfToFront();
    void BringSelfToBack();

    // Routines run on the battle flow's object (or the routine slot holder before a battle exists).
    engine::RoutineHandle StartCoroutine(engine::Routine routine);
    void StopCoroutine(engine::RoutineHandle& routine);

    // Posts message Id on the hub with no sender.
    template <LocalMessageType Id, PayloadOf<Id> T> void SendNotificationMessage(const T& payload) {
        if (NotificationCenter::self) {
            NotificationCenter::self->Post<Id>(payload);
        }
    }
    template <LocalMessageType Id>
    requires PayloadLessMessage<Id>
    void SendNotificationMessage() {
        if (NotificationCenter::self) {
            NotificationCenter::self->Post<Id>();
        }
    }
    // Observes message Id on the hub; a second subscription to the same id is ignored.
    template <LocalMessageType Id, MessageHandler<Id> F>
    void ReceiveNotificationMessage(const void* receiver, F callback) {
        if (RememberSubscription(receiver, MessageId(Id)) && NotificationCenter::self) {
            NotificationCenter::self->AddObserver<Id>(receiver, std::move(callback));
        }
    }

    virtual void Awake() {}
    virtual void ElementInit() {}
    virtual void ViewEnter() {}
    virtual void ViewExit() {}
    virtual void ReceiveMessage() {}
    // Drops every hub subscription made through ReceiveNotificationMessage.
    virtual void Destory();

    // The ids this sub-view subscribed to on the hub, each with the receiver it used.
    std::map<int, const void*>& MessageTypeDic();

    engine::GameObject* gameObject = nullptr;

protected:
    std::optional<std::map<int, const void*>> messageTypeDic;

private:
    // Notes the id's subscription; false when the sub-view holds one for the id already.
    bool RememberSubscription(const void* receiver, int messageType);
};

// Where sub-views run their routines: the battle flow's component, set by the battle flow when it is
// created; until then the UI root's UIManager serves (both live for the whole run).
void SetSubViewRoutineHost(engine::Component* host);

} // namespace game
