#pragma once

#include <functional>
#include <map>
#include <utility>

namespace sdk {

// Keeps one subscription to an SdkEvent and ends it when it goes away.
class SdkConnection {
public:
    SdkConnection() = default;
    explicit SdkConnection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    SdkConnection(SdkConnection&& other) noexcept
        : m_disconnect(std::exchange(other.m_disconnect, nullptr)) {}
    SdkConnection& operator=(SdkConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            m_disconnect = std::exchange(other.m_disconnect, nullptr);
        }
        return *this;
    }
    SdkConnection(const SdkConnection&) = delete;
    SdkConnection& operator=(const SdkConnection&) = delete;
    ~SdkConnection() { Disconnect(); }

    void Disconnect() {
        if (m_disconnect) {
            std::exchange(m_disconnect, nullptr)();
        }
    }
    bool Connected() const { return static_cast<bool>(m_disconnect); }

private:
    std::function<void()> m_disconnect;
};

// A callback list of the SDK layer (advert closed, purchase complete, ...). A callback may
// subscribe or unsubscribe while the event runs; one removed during the run is not called.
template <typename... Args> class SdkEvent {
public:
    using Callback = std::function<void(Args...)>;

    [[nodiscard]] SdkConnection Connect(Callback callback) {
        const int id = m_nextId++;
        m_callbacks.emplace(id, std::move(callback));
        return SdkConnection([this, id] { m_callbacks.erase(id); });
    }
    size_t Count() const { return m_callbacks.size(); }

    void Invoke(Args... args) const {
        const auto callbacks = m_callbacks; // a callback may change the list
        for (const auto& [id, callback] : callbacks) {
            if (m_callbacks.count(id) != 0) {
                callback(args...);
            }
        }
    }

private:
    std::map<int, Callback> m_callbacks;
    int m_nextId = 1;
};

} // namespace sdk
