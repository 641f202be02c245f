#include "game/app/ProcessState.h"

#include "game/battle/GameManger.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/frame/GameApp.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIChildViewBase.h"
#include "game/robots/AIManager.h"
#include "game/services/SDKManager.h"
#include "game/tables/LocalModelManager.h"

namespace game {

void ReleaseGameProcess() {
    GameApp::ReleaseAll();
    Singleton<LocalModelManager>::Release();
    BulletPoolManager::Reset();
    BloodTextManager::prefabQueue.clear();
    AIManager::robotID = 0;
    GameManger::outcome = BattleOutcome::None;
    SDKManager::mAdsScenes = AdsScenes::None;
    SDKManager::mInterstitialAdScenes = 0;
    SetSubViewRoutineHost(nullptr);
}

} // namespace game
