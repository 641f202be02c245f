#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace game {

struct EventObject;
class EventSystem;

// Receives the events it subscribed to on the event dispatcher. One observer may subscribe to several
// ids, so HandleEvent tests the id itself.
class EventObserver {
public:
    virtual ~EventObserver() = default;
    virtual void HandleEvent(const EventObject& eventObject) = 0;
};

// A named module: registered under GetName(), subscribed to its events once at registration.
class Module : public EventObserver {
public:
    virtual std::string GetName() const = 0;
    virtual void SubscribeEvents(EventSystem& eventSystem) = 0;
};

// A model object holding state for screens.
class DataModule : public Module {};

// A screen, built from its template on first opening and then shown and hidden by name.
class ViewModule : public Module {
public:
    // Builds the screen and returns its root (unparented: the view manager places it).
    virtual engine::GameObject* OnCreate() = 0;
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
};

} // namespace game
