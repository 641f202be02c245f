#include "game/app/ProcessState.h"

#include "engine/app/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Nativeutil.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/data/LevelProgress.h"
#include "game/data/PlayerDataModule.h"
#include "game/frame/BattleEffects.h"
#include "game/frame/GameApp.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIChildViewBase.h"
#include "game/robots/AIManager.h"
#include "game/services/SDKManager.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/SdkIntegrateManager.h"

namespace game {

void ReleaseGameProcess(engine::Runtime* closing) {
    // 1. The scene of the run being closed: its objects end their subscriptions, clear their `self`s
    //    and hand back what they took while the managers they talk to still stand.
    if (closing) {
        closing->resetScene();
    }
    // 2. The application: its modules (which end their own subscriptions as they go), the two module
    //    registries, the event dispatcher, the battle hooks, the routine slots, the object pools and
    //    the resource cache; then the sub-views' routine host.
    GameApp::ReleaseAll();
    SetSubViewRoutineHost(nullptr);
    engine::Button::setClickObserver({});
    // 3. The loaded tables.
    Singleton<LocalModelManager>::Release();
    // 4. What the battle keeps between battles: the bullet pools, the damage numbers' pool and their
    //    spread over each fighter, the explosions waiting to play, the robot numbering, the outcome, the
    //    level a jump may raise.
    BulletPoolManager::Reset();
    BloodTextManager::Reset();
    BattleEffects::Reset();
    AIManager::robotID = 0;
    GameManger::outcome = BattleOutcome::None;
    LevelProgress::EnterFromLevelSelect();
    // 5. The sound players' numbering and the phone model read for vibration.
    AudioManager::identifier = 0;
    Nativeutil::deviceID = -1;
    // 6. The advert in progress on the game's side, then the store's cipher and what this run learnt
    //    about the saved entries.
    SDKManager::mAdsScenes = AdsScenes::None;
    SDKManager::mInterstitialAdScenes = 0;
    PlayerDataModule::Release();
    // 7. Last, the maker's SDK layer, which everything above may still have called on its way out.
    sdk::SdkIntegrateManager::Release();
}

} // namespace game
