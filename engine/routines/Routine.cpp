/*
 * Runs coroutines on behalf of components. Starting a routine takes the frame out of its Routine,
 * stores it in an entry and runs it at once up to its first wait; what it waits for is then copied
 * from the promise into the entry. Two passes, one after the update and one at the end of the
 * frame, resume the entries whose wait is over and stop those whose owner is gone or inactive.
 * Stopping marks an entry dead, and dead entries are erased only while no routine is executing, so
 * references held further up the call stack stay valid.
 */
#include "engine/routines/Routine.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <memory_resource>

namespace engine {

namespace {
// Never freed: a routine's frame may be let go after every scene is gone.
std::pmr::memory_resource& routineMemory() {
    // The pool takes no locks, so frames must be allocated and freed without two threads using it
    // at once.
    static auto* pool = new std::pmr::unsynchronized_pool_resource();
    return *pool;
}
} // namespace

void* routineAllocate(std::size_t bytes) {
    return routineMemory().allocate(bytes, alignof(std::max_align_t));
}

void routineFree(void* p, std::size_t bytes) noexcept {
    // Size and alignment must match those given to allocate, as the memory resource requires.
    routineMemory().deallocate(p, bytes, alignof(std::max_align_t));
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) {
            m_handle.destroy();
        }
        m_handle = other.release();
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) {
        m_handle.destroy();
    }
}

RoutineScheduler::~RoutineScheduler() {
    stopAll();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) {
        return {};
    }
    // A disabled component on an active object may still start routines; only an inactive object
    // refuses them.
    if (!owner.isActiveAndEnabled() && !owner.gameObject().activeInHierarchy()) {
        logWarning(
            "Routine not started: object '{}' is inactive; activate it before starting routines on it.",
            owner.gameObject().name());
        // release() gave up ownership, so the refused frame has to be destroyed here.
        h.destroy();
        return {};
    }
    return RoutineHandle(launch(owner, h, 0));
}

uint64_t RoutineScheduler::launch(Component& owner, Routine::Handle handle, uint64_t parent) {
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->owner = Ref<Component>(&owner);
    // The bare address is kept for comparison in stopAllOf, which works even when the Ref yields
    // null.
    entry->ownerKey = &owner;
    entry->handle = handle;
    entry->parent = parent;
    Entry& ref = *entry;
    m_entries.push_back(std::move(entry));
    const uint64_t id = ref.id;
    // The routine may finish within this call; the returned id then matches no live entry and
    // isRunning gives false.
    resume(ref);
    return id;
}

void RoutineScheduler::resume(Entry& entry) {
    if (entry.dead || entry.running) {
        return;
    }
    auto& promise = entry.handle.promise();
    promise.wait = Routine::Wait::None;
    entry.running = true;
    // Counts nested resumes: a routine that starts another makes it 2, and compact() does nothing
    // until it is back to 0.
    ++m_depth;
    entry.handle.resume();
    --m_depth;
    entry.running = false;
    if (promise.exception) {
        try {
            std::rethrow_exception(promise.exception);
        } catch (const std::exception& e) {
            logError("Routine on '{}' failed and was stopped: {}",
                     entry.owner ? entry.owner->gameObject().name() : std::string("?"), e.what());
        } catch (...) {
            logError("Routine failed with an unknown exception and was stopped.");
        }
        promise.exception = nullptr;
        kill(entry);
        return;
    }
    if (entry.dead) { // stopped from inside itself
        // While the routine ran, kill() could only mark it; now that control is back, this second
        // call destroys the frame.
        kill(entry);
        return;
    }
    if (entry.handle.done()) {
        kill(entry);
        return;
    }
    entry.wait = promise.wait;
    if (entry.wait == Routine::Wait::EndOfFrame) {
        m_endOfFrameWaiting = true;
    }
    // Even a wait of zero seconds, or for a child that has already finished, lasts until a later
    // frame than this one.
    entry.yieldFrame = m_time.frameCount();
    switch (entry.wait) {
    case Routine::Wait::Scaled:
        entry.until = m_time.time() + promise.seconds;
        break;
    case Routine::Wait::Real:
        entry.until = m_time.unscaledTime() + promise.seconds;
        break;
    case Routine::Wait::Until:
        entry.condition = std::move(promise.condition);
        break;
    case Routine::Wait::Child: {
        // The child's frame passes from the promise to its own entry, or is destroyed here when
        // the owner is gone.
        Routine::Handle child = *promise.child;
        promise.child.reset();
        Component* owner = entry.owner.get();
        if (!owner) {
            child.destroy();
            kill(entry);
            return;
        }
        const uint64_t parentId = entry.id;
        // launch may grow m_entries; `entry` itself stays put (entries are heap cells).
        entry.child = launch(*owner, child, parentId);
        break;
    }
    default:
        break;
    }
}

void RoutineScheduler::kill(Entry& entry) {
    m_hasDead = true;
    if (entry.running) {
        // A coroutine may only be destroyed while suspended, so a running one is left for resume()
        // to finish off.
        entry.dead = true; // destroyed once it returns control
        return;
    }
    if (!entry.handle) {
        entry.dead = true;
        return;
    }
    entry.dead = true;
    entry.handle.destroy();
    // Clearing the handle keeps a repeated kill, as from stopAll(), from destroying the frame
    // twice.
    entry.handle = nullptr;
    if (entry.child) {
        // Stopping spreads to the awaited child but not upwards: a parent whose child is stopped
        // simply finds its wait over.
        if (Entry* c = findEntry(entry.child)) {
            kill(*c);
        }
    }
}

RoutineScheduler::Entry* RoutineScheduler::findEntry(uint64_t id) const {
    for (const auto& e : m_entries) {
        if (e->id == id && !e->dead) {
            return e.get();
        }
    }
    return nullptr;
}

void RoutineScheduler::stop(RoutineHandle& handle) {
    if (Entry* e = findEntry(handle.id())) {
        kill(*e);
    }
    handle.reset();
}

void RoutineScheduler::stopAllOf(const Component& owner) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = *m_entries[i];
        if (!e.dead && e.ownerKey == &owner) {
            kill(e);
        }
    }
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    return handle.valid() && findEntry(handle.id());
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->dead; }));
}

bool RoutineScheduler::ready(const Entry& e, bool endOfFrame) const {
    if (endOfFrame) {
        return e.wait == Routine::Wait::EndOfFrame;
    }
    if (e.wait == Routine::Wait::EndOfFrame || m_time.frameCount() <= e.yieldFrame) {
        return false;
    }
    switch (e.wait) {
    case Routine::Wait::None:
    case Routine::Wait::NextFrame:
        return true;
    case Routine::Wait::Scaled:
        // With a wait of 0.5 begun at time 2.0, until is 2.5; the small tolerance lets a clock
        // reading 2.49999995 through despite rounding.
        return m_time.time() + 1e-7 >= e.until;
    case Routine::Wait::Real:
        return m_time.unscaledTime() + 1e-7 >= e.until;
    case Routine::Wait::Until:
        return !e.condition || e.condition();
    case Routine::Wait::Child:
        // A child sits behind its parent in the list, so one that ends in this pass during frame
        // 12 lets the parent continue in frame 13.
        return findEntry(e.child) == nullptr;
    default:
        return false;
    }
}

void RoutineScheduler::resumeAfterUpdate() {
    // Routines started during the pass have already run to their first wait, so only the entries
    // present at the outset are visited. Indexing, unlike iterators, survives growth of the list.
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *m_entries[i];
        if (e.dead) {
            continue;
        }
        Component* owner = e.owner.get();
        // Checked before readiness, so deactivating the object ends its routines whatever they
        // wait for; disabling just the component does not.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            kill(e);
            continue;
        }
        if (ready(e, false)) {
            resume(e);
        }
    }
    compact();
}

void RoutineScheduler::resumeEndOfFrame() {
    if (!m_endOfFrameWaiting) {
        compact(); // no routine waits for the end of the frame: nothing to visit
        return;
    }
    // Every routine waiting now is resumed or stopped below; one that waits again notes it anew.
    m_endOfFrameWaiting = false;
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *m_entries[i];
        if (!e.dead && ready(e, true)) {
            if (!e.owner || !e.owner->gameObject().activeInHierarchy()) {
                kill(e);
                continue;
            }
            resume(e);
        }
    }
    compact();
}

void RoutineScheduler::stopAll() {
    for (auto& e : m_entries) {
        kill(*e);
    }
    compact();
}

void RoutineScheduler::compact() {
    // Erasing while a routine executes would free the entry that its resume() call still uses.
    if (m_depth > 0 || !m_hasDead) {
        return;
    }
    // Outside every routine none is running, so every stopped one has let go of its frame and goes.
    m_hasDead = false;
    std::erase_if(m_entries, [](const auto& e) { return e->dead && !e->running && !e->handle; });
}

} // namespace engine
