#pragma once

#include <filesystem>
#include <functional>
#include <utility>

namespace engine {

class Device;
class Input;
class Resources;
class Store;
class Time;

// What one run of the game lends to its scene: the input, the device (screen, clocks, random
// numbers, haptics), the resources, the persistent store and the data folder, and the scene's own
// clock. The runtime builds them; the scene hands them to every system as it is attached
// (SceneSystem::services) and a component reaches them through its scene (Component::services).
// Two runtimes side by side each hand over their own.
class Services {
public:
    // `store` opens the store on first use (most runs of a scene never touch it).
    Services(Input& input, Device& device, Resources& resources, std::function<Store&()> store,
             std::filesystem::path dataDir)
        : m_input(&input), m_device(&device), m_resources(&resources), m_store(std::move(store)),
          m_dataDir(std::move(dataDir)) {}

    Input& input() const { return *m_input; }
    Device& device() const { return *m_device; }
    Resources& resources() const { return *m_resources; }
    Store& store() const { return m_store(); }
    // Where the store and the logs live; empty when the run keeps nothing on disk.
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    // The clock of the scene these services were handed to.
    Time& time() const { return *m_time; }

private:
    friend class Scene;

    Input* m_input;
    Device* m_device;
    Resources* m_resources;
    std::function<Store&()> m_store;
    std::filesystem::path m_dataDir;
    Time* m_time = nullptr;
};

} // namespace engine
