/*
 * Fills the engine's component registry with the game's component classes, each under a string
 * name, after the engine's own components. It also registers the health members of the player and
 * the robots under one shared field name. Nothing here builds a scene or keeps state of its own;
 * the registries hold the result.
 */
#include "game/app/GameComponents.h"

#include "engine/app/EngineComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/BGMMusic.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletBoomerang.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletFadeOut.h"
#include "game/bullets/BulletShotGun.h"
#include "game/frame/CameraAdjust.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/StartGameController.h"
#include "game/frame/UIManager.h"
#include "game/level/CameraController.h"
#include "game/level/EnvironmentBase.h"
#include "game/level/HealthBar.h"
#include "game/level/HealthBarEventHandler.h"
#include "game/level/HealthbarRoot.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/level/RemoteField.h"
#include "game/player/GunBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/Robot1.h"
#include "game/robots/RobotAIBoss.h"
#include "game/robots/RobotBoomerang.h"
#include "game/robots/RobotDun.h"
#include "game/robots/RobotLaser.h"
#include "game/robots/RobotRiflemen.h"
#include "game/robots/RobotShotguns.h"
#include "game/screens/home/TabBarView.h"
#include "game/services/PurchaseManager.h"
#include "game/services/SDKManager.h"

namespace game {

// A name can be found only once it has been added, so this has to run before anything is built by
// these names.
void registerGameComponents() {
    // Brings in the engine's components as well, so a caller needs only this one function.
    engine::registerEngineComponents();
    using engine::ComponentRegistry;
    // Each line ties a type to a string that equals its class name. The compiler does not compare
    // the two, so a copied line with only one half changed still builds and registers the wrong
    // pair.
    ComponentRegistry::add<CameraAdjust>("CameraAdjust");
    ComponentRegistry::add<ButtonState>("ButtonState");
    // The battle.
    ComponentRegistry::add<LevelDesigner>("LevelDesigner");
    ComponentRegistry::add<EnvironmentBase>("EnvironmentBase");
    ComponentRegistry::add<NavBase>("NavBase");
    ComponentRegistry::add<NavPositionController>("NavPositionController");
    ComponentRegistry::add<BuffPostionController>("BuffPostionController");
    // The string is the key, odd spelling included. Correcting it here alone would leave data that
    // uses the old name without a match.
    ComponentRegistry::add<GameManger>("GameManger");
    ComponentRegistry::add<NextLevel>("NextLevel");
    ComponentRegistry::add<StartUI>("StartUI");
    ComponentRegistry::add<CameraController>("CameraController");
    ComponentRegistry::add<CameraEffect>("CameraEffect");
    ComponentRegistry::add<Player>("Player");
    ComponentRegistry::add<NomalGun>("NomalGun");
    ComponentRegistry::add<ShotGun>("ShotGun");
    ComponentRegistry::add<ThrowSmoke>("ThrowSmoke");
    ComponentRegistry::add<Bullet>("Bullet");
    ComponentRegistry::add<BulletBasicsNomorl>("BulletBasicsNomorl");
    ComponentRegistry::add<AnimationCurveForBullet>("AnimationCurveForBullet");
    ComponentRegistry::add<BulletController>("BulletController");
    ComponentRegistry::add<AIManager>("AIManager");
    // RobotBase itself is not in this list, although its health field is registered below; a new
    // kind of robot needs a line of its own.
    ComponentRegistry::add<Robot1>("Robot1");
    ComponentRegistry::add<RobotReverse>("RobotReverse");
    ComponentRegistry::add<RoboFadeOut>("RoboFadeOut");
    ComponentRegistry::add<RobotSmoke>("RobotSmoke");
    ComponentRegistry::add<NewRobot1>("NewRobot1");
    ComponentRegistry::add<RobotQuick>("RobotQuick");
    ComponentRegistry::add<RobotSlow>("RobotSlow");
    ComponentRegistry::add<RobotImmobilize>("RobotImmobilize");
    ComponentRegistry::add<RobotRandomBullet>("RobotRandomBullet");
    ComponentRegistry::add<RobotShotgun>("RobotShotgun");
    // The variants are separate types with separate keys: the line for RobotShotgun does not cover
    // this one.
    ComponentRegistry::add<RobotShotgun1_3>("RobotShotgun1_3");
    ComponentRegistry::add<RobotShotgun1_4>("RobotShotgun1_4");
    ComponentRegistry::add<RobotShotgun5>("RobotShotgun5");
    ComponentRegistry::add<BulletFadeOut>("BulletFadeOut");
    ComponentRegistry::add<BulletShotGun1_3>("BulletShotGun1_3");
    ComponentRegistry::add<BulletShotGun1_4>("BulletShotGun1_4");
    ComponentRegistry::add<BulletBoomerang>("BulletBoomerang");
    ComponentRegistry::add<RobotAIBoss>("RobotAIBoss");
    ComponentRegistry::add<RobotBoomerang>("RobotBoomerang");
    ComponentRegistry::add<RobotDun>("RobotDun");
    ComponentRegistry::add<RobotLaser>("RobotLaser");
    ComponentRegistry::add<HealthBar>("HealthBar");
    ComponentRegistry::add<HealthBarEventHandler>("HealthBarEventHandler");
    // The health fields the bars read.
    RemoteFieldRegistry::Register("Health", &Player::Health);
    // The same name as for the player, with another class's member. The string alone does not tell
    // the two apart; the class in the member pointer does.
    RemoteFieldRegistry::Register("Health", &RobotBase::Health);
    ComponentRegistry::add<BloodText>("BloodText");
    ComponentRegistry::add<BloodTextManager>("BloodTextManager");
    ComponentRegistry::add<HealthbarRoot>("HealthbarRoot");
    // Spelled without the "l" of HealthBar, in the class and in the key alike; the two are
    // different components.
    ComponentRegistry::add<HeathBarBlood>("HeathBarBlood");
    ComponentRegistry::add<AudioManager>("AudioManager");
    ComponentRegistry::add<AudioPlayer>("AudioPlayer");
    ComponentRegistry::add<BGMMusic>("BGMMusic");
    // This passes a type and a name, not an object. Code that uses NotificationCenter::self must
    // still allow for null, as the battle run does.
    ComponentRegistry::add<NotificationCenter>("NotificationCenter");
    ComponentRegistry::add<StartGameController>("StartGameController");
    ComponentRegistry::add<UIManager>("UIManager");
    ComponentRegistry::add<CanvasSizeFit>("CanvasSizeFit");
    ComponentRegistry::add<CoroutineScript>("CoroutineScript");
    ComponentRegistry::add<SDKManager>("SDKManager");
    ComponentRegistry::add<PurchaseManager>("PurchaseManager");
}

} // namespace game
