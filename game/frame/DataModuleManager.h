#pragma once

#include "game/frame/Module.h"
#include "game/frame/RegisterAble.h"

#include <string>
#include <string_view>

namespace game {

// Data modules by name. Modules are borrowed (GameApp owns them for the whole run).
class DataModuleManager : public RegisterAble<std::string, DataModule*> {
public:
    // Registers under the module's name (replacing a module of that name) and subscribes its events.
    void RegisterDataModule(DataModule& dataModule);
    // Forgets the name; the module's event subscriptions stay.
    void UnRegisterDataModule(const DataModule& dataModule);

    // Null when no module has the name or it is not a T.
    template <typename T> T* GetDataModule(std::string_view name) const {
        return dynamic_cast<T*>(GetByKey(name));
    }
};

} // namespace game
