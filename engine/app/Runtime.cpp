/*
 * Owns the services of one run and drives its scene frame by frame. Construction prepares
 * resources and device, enters the runtime in a process-wide list and then builds the scene, which
 * borrows those services. The store is opened only when first asked for. The stepping calls all
 * end in the same per-frame step.
 */
#include "engine/app/Runtime.h"

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
// Every live runtime, oldest first; the newest is the current one.
std::vector<Runtime*>& liveRuntimes() {
    static std::vector<Runtime*> live;
    return live;
}
} // namespace

Runtime::Runtime(RuntimeOptions options) : m_options(std::move(options)) {
    m_resources.setRoots(m_options.roots.empty() ? defaultResourceRoots() : m_options.roots);
    m_device.setSeed(m_options.seed);
    // Listed before the scene is made, so code that runs while the scene is built already finds
    // this runtime through current().
    liveRuntimes().push_back(this);
    m_scene = makeScene();
}

Runtime::~Runtime() {
    // The scene goes first, while the runtime is still listed and its services are alive for
    // objects being destroyed.
    m_scene.reset();
    auto& live = liveRuntimes();
    // Searched for rather than popped, since runtimes may be destroyed in any order.
    live.erase(std::find(live.begin(), live.end(), this));
}

Runtime& Runtime::current() {
    if (liveRuntimes().empty()) {
        throw std::logic_error("no engine::Runtime exists; create one before using the scene");
    }
    return *liveRuntimes().back();
}

bool Runtime::hasCurrent() {
    return !liveRuntimes().empty();
}

Store& Runtime::store() {
    if (!m_store) {
        if (m_options.dataDir.empty()) {
            m_store = SqliteStore::openInMemory();
        } else {
            try {
                m_store = SqliteStore::openInFolder(m_options.dataDir);
                // A store that opened but cannot save is still used; the error is logged once, at
                // opening.
                if (const std::string why = m_store->notSaved(); !why.empty()) {
                    logError(
                        "Store: {}. This run shows the saved progress but will not save any of it; make the "
                        "data folder and its save writable (or free some space) and start again to keep your "
                        "progress.",
                        why);
                }
            } catch (const StoreError& e) {
                logError("Store: {}. This run keeps its progress in memory only and will not save it.",
                         e.what());
                auto memory = SqliteStore::openInMemory();
                // The fallback store carries the reason, so code that asks notSaved() learns that
                // progress will be lost.
                memory->setNotSaved(std::string("the saved game could not be opened: ") + e.what());
                m_store = std::move(memory);
            }
        }
    }
    return *m_store;
}

void Runtime::step(float realDelta) {
    // Clock and input are brought up to date before the scene reads them in this frame.
    m_device.clock().onFrame(realDelta);
    m_input.beginFrame();
    m_scene->step(realDelta);
}

void Runtime::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        step();
    }
}

void Runtime::stepSeconds(float seconds) {
    // Rounds up to whole frames. The small subtraction absorbs float error: a quotient of 3.000001
    // gives 3 frames, while 3.6 gives 4.
    const int frames = static_cast<int>(std::ceil(seconds / m_options.headlessDelta - 1e-4));
    stepFrames(frames);
}

void Runtime::resetScene() {
    // The old scene is destroyed before the new one is built, so the two never share the services;
    // references to the old scene end here. Store, input and device carry over.
    m_scene.reset();
    m_scene = makeScene();
}

std::unique_ptr<Scene> Runtime::makeScene() {
    // The store is passed as a function so that making a scene does not open it. Capturing `this`
    // holds because a runtime cannot be copied or moved.
    return std::make_unique<Scene>(Services(
        m_input, m_device, m_resources, [this]() -> Store& { return store(); }, m_options.dataDir));
}

} // namespace engine
