/*
 * Adds component types to the engine's registry, each under a string equal to its class name.
 * Templates refer to a type by that string, so renaming a class should leave its string unchanged.
 */
#include "game/frame/FrameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/StartGameController.h"
#include "game/frame/UIManager.h"

namespace game {

void RegisterFrameComponents() {
    engine::ComponentRegistry::add<NotificationCenter>("NotificationCenter");
    engine::ComponentRegistry::add<StartGameController>("StartGameController");
    engine::ComponentRegistry::add<UIManager>("UIManager");
    engine::ComponentRegistry::add<CanvasSizeFit>("CanvasSizeFit");
    engine::ComponentRegistry::add<CoroutineScript>("CoroutineScript");
}

} // namespace game
