#include "engine/app/EngineComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerEngineComponents() {
    // Each engine module adds its component types here, one line per type:
    //   ComponentRegistry::add<BoxCollider>("BoxCollider");
}

} // namespace engine
