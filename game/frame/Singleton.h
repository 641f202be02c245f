#pragma once

#include <memory>

namespace game {

// One lazily built instance per type, for the plain managers of the application (GameApp, the two
// module registries, the event dispatcher, the table manager). Scene managers keep their own `self`.
template <typename T> class Singleton {
public:
    static T& GetSingleton() {
        if (!m_t) {
            m_t = std::make_unique<T>();
        }
        return *m_t;
    }
    static bool HasInstance() { return m_t != nullptr; }
    // Drops the instance so the next GetSingleton builds a fresh one: a new run of the application
    // (a test boot, a restart of the game in the same process) starts from empty managers.
    static void Release() { m_t.reset(); }

private:
    static inline std::unique_ptr<T> m_t;
};

} // namespace game
