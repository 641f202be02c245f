#include "game/app/GameComponents.h"

#include "engine/app/EngineComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/BGMMusic.h"
#include "game/bullets/BloodText.h"
#include "game/frame/CameraAdjust.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/StartGameController.h"
#include "game/frame/UIManager.h"
#include "game/screens/battle/HealthbarRoot.h"
#include "game/services/PurchaseManager.h"
#include "game/services/SDKManager.h"

namespace game {

void registerGameComponents() {
    engine::registerEngineComponents();
    using engine::ComponentRegistry;
    ComponentRegistry::add<CameraAdjust>("CameraAdjust");
    ComponentRegistry::add<BloodText>("BloodText");
    ComponentRegistry::add<BloodTextManager>("BloodTextManager");
    ComponentRegistry::add<HealthbarRoot>("HealthbarRoot");
    ComponentRegistry::add<HeathBarBlood>("HeathBarBlood");
    ComponentRegistry::add<AudioManager>("AudioManager");
    ComponentRegistry::add<AudioPlayer>("AudioPlayer");
    ComponentRegistry::add<BGMMusic>("BGMMusic");
    ComponentRegistry::add<NotificationCenter>("NotificationCenter");
    ComponentRegistry::add<StartGameController>("StartGameController");
    ComponentRegistry::add<UIManager>("UIManager");
    ComponentRegistry::add<CanvasSizeFit>("CanvasSizeFit");
    ComponentRegistry::add<CoroutineScript>("CoroutineScript");
    ComponentRegistry::add<SDKManager>("SDKManager");
    ComponentRegistry::add<PurchaseManager>("PurchaseManager");
}

} // namespace game
