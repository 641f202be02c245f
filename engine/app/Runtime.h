#pragma once

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"

#include <filesystem>
#include <memory>

namespace engine {

struct RuntimeOptions {
    bool headless = true;
    // The frame length of a headless run (and of tests): one call of step() is one such frame.
    float headlessDelta = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::filesystem::path dataDir;            // where the store and logs live; empty = none
    std::vector<std::filesystem::path> roots; // resource roots; empty = defaultResourceRoots()
};

// The platform for one run of the game: resources, input, device services and the scene. The scene
// holds the runtime's services and hands them to its systems and components, so several runtimes
// can live side by side (tests build a fresh one per case), each serving only its own scene.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The newest runtime still alive. Only for code that no scene object owns (the game's
    // process-wide modules and helpers, the SDK's singletons); everything attached to a scene asks
    // its scene for its services instead.
    static Runtime& current();
    static bool hasCurrent();

    const RuntimeOptions& options() const { return m_options; }
    Scene& scene() { return *m_scene; }
    Input& input() { return m_input; }
    Device& device() { return m_device; }
    Resources& resources() { return m_resources; }
    const std::filesystem::path& dataDir() const { return m_options.dataDir; }
    // What this runtime lends its scene (and the scene its systems and components).
    const Services& services() const { return m_scene->services(); }
    // The persistent store: `<dataDir>/prefs.sqlite3`, opened at first use; in memory when there is
    // no data folder, or (with an error in the log) when the file cannot be opened.
    Store& store();
    // Puts another store in place (tests: a store whose writes fail, or one shared between runs).
    void setStore(std::unique_ptr<Store> store) { m_store = std::move(store); }

    // One frame: input is sampled, then the scene runs its frame.
    void step(float realDelta);
    // One headless frame at the fixed delta.
    void step() { step(m_options.headlessDelta); }
    void stepFrames(int frames);
    // Steps headless frames until `seconds` of real time have passed.
    void stepSeconds(float seconds);

    // Throws away every object and starts an empty scene (systems are added again by the caller).
    void resetScene();

private:
    std::unique_ptr<Scene> makeScene();

    RuntimeOptions m_options;
    Resources m_resources;
    Input m_input;
    Device m_device;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Scene> m_scene;
};

// The current runtime's parts, for the same code without an owner as Runtime::current.
inline Scene& scene() {
    return Runtime::current().scene();
}
inline Input& input() {
    return Runtime::current().input();
}
inline Device& device() {
    return Runtime::current().device();
}
inline Resources& resources() {
    return Runtime::current().resources();
}
inline Store& store() {
    return Runtime::current().store();
}
inline Time& time() {
    return Runtime::current().scene().time();
}

} // namespace engine
