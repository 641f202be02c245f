#pragma once

#include "game/frame/RegisterAble.h"

#include <string>
#include <string_view>

namespace game {

class State {
public:
    virtual ~State() = default;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual std::string GetName() const = 0;
};

// Named states with one current state. Entering the new state comes before leaving the old one.
// States are borrowed; their owner keeps them alive while registered.
class StateContainer : public RegisterAble<std::string, State*> {
public:
    void RegisterState(State& state) { Register(state.GetName(), &state); }
    void UnRegisterState(const State& state) { UnRegister(state.GetName()); }
    void UnRegisterStateByName(std::string_view name) { UnRegister(name); }

    // An unknown name leaves the current state as it is.
    void ActiveState(std::string_view stateName);

    template <typename T> T* GetState(std::string_view name) const {
        return dynamic_cast<T*>(GetByKey(name));
    }

    bool Equals(const State* state) const { return m_currentState != nullptr && m_currentState == state; }
    bool Equals(std::string_view stateName) const {
        State* s = GetByKey(stateName);
        return s != nullptr && s == m_currentState;
    }
    State* CurrentState() const { return m_currentState; }

protected:
    State* m_currentState = nullptr;
};

} // namespace game
