/*
 * Registers a data module under the name it reports, then passes it the shared event dispatcher so
 * that it can subscribe its events.
 */
#include "game/frame/DataModuleManager.h"

#include "game/frame/EventSystem.h"
#include "game/frame/Singleton.h"

namespace game {

void DataModuleManager::RegisterDataModule(DataModule& dataModule) {
    Register(dataModule.GetName(), &dataModule);
    dataModule.SubscribeEvents(Singleton<EventSystem>::GetSingleton());
}

void DataModuleManager::UnRegisterDataModule(const DataModule& dataModule) {
    UnRegister(dataModule.GetName());
}

} // namespace game
