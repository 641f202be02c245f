/*
 * Reads templates and text through the engine's resource service for the cached loader, which
 * calls these specialisations on a miss.
 */
#include "game/frame/ResourcesManager.h"

#include "engine/app/Runtime.h"
#include "engine/resources/Template.h"

namespace game {

std::shared_ptr<const engine::Template> ResourceLoader<engine::Template>::Load(std::string_view path) {
    return engine::resources().loadTemplate(path);
}

std::shared_ptr<const TextAsset> ResourceLoader<TextAsset>::Load(std::string_view path) {
    auto text = engine::resources().loadText(path);
    // Null marks the resource as missing, so the cache asks again next time.
    if (!text) {
        return nullptr;
    }
    return std::make_shared<const TextAsset>(TextAsset{std::move(*text)});
}

} // namespace game
