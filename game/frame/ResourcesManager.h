#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {
class Template;
}

namespace game {

// A resource read as text and raw bytes (level files, configuration).
struct TextAsset {
    std::string text;
    const std::string& bytes() const { return text; }
};

// How a resource of type T is read from the resource roots; a null result is a missing resource.
// Specialised here for object templates and text; other kinds (sounds, sprites) specialise it
// next to their own types.
template <typename T> struct ResourceLoader;

template <> struct ResourceLoader<engine::Template> {
    static std::shared_ptr<const engine::Template> Load(std::string_view path);
};
template <> struct ResourceLoader<TextAsset> {
    static std::shared_ptr<const TextAsset> Load(std::string_view path);
};

// The cached loader: one entry per path, whatever type it was first loaded as. A path cached as
// another type answers null; a failed load is cached as null and tried again on the next request.
class ResourcesManager {
public:
    template <typename T> static std::shared_ptr<const T> Load(std::string_view path) {
        auto it = m_resourcesDatas.find(path);
        if (it == m_resourcesDatas.end() || !it->second.value) {
            Entry entry{std::type_index(typeid(T)), ResourceLoader<T>::Load(path)};
            it = m_resourcesDatas.insert_or_assign(std::string(path), std::move(entry)).first;
        }
        if (it->second.type != std::type_index(typeid(T))) {
            return nullptr;
        }
        return std::static_pointer_cast<const T>(it->second.value);
    }

    static size_t CachedCount() { return m_resourcesDatas.size(); }
    // Forgets every cached resource: a new run of the application over other resource roots.
    static void Clear() { m_resourcesDatas.clear(); }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<const void> value;
    };
    // Looked up by string_view, so a cached path costs no string.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    static inline std::unordered_map<std::string, Entry, PathHash, std::equal_to<>> m_resourcesDatas;
};

} // namespace game
