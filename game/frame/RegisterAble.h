#pragma once

#include <utility>
#include <vector>

namespace game {

// A keyed registry: the base of the module registries, the event dispatcher and the state container.
// Keys keep the order of their first registration; registering a present key replaces its value in
// place. Registries hold a handful of entries, so a flat list beats a hash map here.
template <typename K, typename V> class RegisterAble {
public:
    virtual ~RegisterAble() = default;

    template <typename Q> void Register(const Q& key, V value) {
        if (V* present = Find(key)) {
            *present = std::move(value);
            return;
        }
        m_registed.emplace_back(K(key), std::move(value));
    }
    template <typename Q> void UnRegister(const Q& key) {
        for (auto it = m_registed.begin(); it != m_registed.end(); ++it) {
            if (it->first == key) {
                m_registed.erase(it);
                return;
            }
        }
    }
    // The value under the key, or an empty value (null for pointers) when the key is absent.
    template <typename Q> V GetByKey(const Q& key) const {
        const V* v = Find(key);
        return v ? *v : V{};
    }
    // Direct access to the stored value; the pointer is good until the next Register or UnRegister.
    template <typename Q> V* Find(const Q& key) {
        for (auto& entry : m_registed) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }
    template <typename Q> const V* Find(const Q& key) const {
        return const_cast<RegisterAble*>(this)->Find(key);
    }
    std::vector<K> GetAllKeys() const {
        std::vector<K> keys;
        keys.reserve(m_registed.size());
        for (const auto& entry : m_registed) {
            keys.push_back(entry.first);
        }
        return keys;
    }

protected:
    std::vector<std::pair<K, V>> m_registed;
};

} // namespace game
