/*
 * Animates values over time: a tween blends from a start value, read when it first runs, to an end
 * value fixed when it was made. The manager's factory methods build a tween and pass it to add(),
 * which lists it and returns a handle for further settings. Each update() advances the tweens of
 * one phase, turns elapsed time into eased progress, and calls apply() and the callbacks. Ended
 * tweens are only flagged at first; compact() drops them once no update is running. Handles do not
 * own their tween, so calls through one whose tween is gone do nothing.
 */
#include "engine/tweens/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <memory_resource>

namespace engine {

// Maps progress t, expected within 0 to 1, to the share of the way covered. The Back curves leave
// that range (InBack gives about -0.088 at t = 0.5), so whatever uses the result must accept
// values below 0 and above 1.
float applyEase(Ease ease, float t) {
    constexpr float pi = 3.14159265358979f;
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
        return std::sin(t * pi / 2);
    case Ease::InOutSine:
        return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack:
        return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
        return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    // Four parabolas of equal steepness, each shifted and raised so that it meets the next at 1. t
    // = 0.5 falls in the second: 0.5 - 1.5 / 2.75 is about -0.045, which gives about 0.766.
    case Ease::OutBounce: {
        constexpr float n1 = 7.5625f, d1 = 2.75f;
        if (t < 1 / d1) {
            return n1 * t * t;
        }
        if (t < 2 / d1) {
            t -= 1.5f / d1;
            return n1 * t * t + 0.75f;
        }
        if (t < 2.5f / d1) {
            t -= 2.25f / d1;
            return n1 * t * t + 0.9375f;
        }
        t -= 2.625f / d1;
        return n1 * t * t + 0.984375f;
    }
    }
    return t;
}

namespace {

// Tweens are made many times a second (a turn on every shot); their blocks come back to this pool
// when the last handle lets go, so a warm battle makes them without touching the heap. Never freed:
// a handle may outlive every scene.
std::pmr::memory_resource& tweenMemory() {
    static auto* pool = new std::pmr::synchronized_pool_resource();
    return *pool;
}

// The tween and its reference counts share one pool block. A handle's weak reference keeps that
// block taken even after the tween itself is destroyed.
template <typename T, typename... Args> std::shared_ptr<T> makeTween(Args&&... args) {
    return std::allocate_shared<T>(std::pmr::polymorphic_allocator<T>(&tweenMemory()),
                                   std::forward<Args>(args)...);
}

// t is not clamped: an eased value above 1 carries the result past b, one below 0 takes it behind
// a.
template <typename T> T lerpValue(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
template <> Color lerpValue(const Color& a, const Color& b, float t) {
    return Color::fromVec4(a.toVec4() + (b.toVec4() - a.toVec4()) * t);
}

template <typename T, typename Setter> class ValueTween : public Tween {
public:
    ValueTween(std::function<T()> get, Setter set, T to)
        : m_get(std::move(get)), m_set(std::move(set)), m_to(to) {}

protected:
    // Runs once the delay is over, so the blend starts from the value found then, not from the one
    // at creation.
    void begin() override { m_from = m_get(); }
    void apply(float e) override { m_set(lerpValue(m_from, m_to, e)); }

private:
    std::function<T()> m_get;
    Setter m_set;
    T m_from{};
    T m_to;
};

// Keeps a plain reference to the transform. The factories name its game object as the target,
// which lets update() drop the tween before touching a destroyed transform.
class RotationTween : public Tween {
public:
    RotationTween(Transform& t, Quat to, bool local) : m_t(t), m_to(to), m_local(local) {}

protected:
    void begin() override { m_from = m_local ? m_t.localRotation() : m_t.rotation(); }
    void apply(float e) override {
        // glm::slerp takes the shorter arc: from no rotation, a 270 degree turn plays as 90
        // degrees the other way.
        const Quat q = glm::slerp(m_from, m_to, e);
        if (m_local) {
            m_t.setLocalRotation(q);
        } else {
            m_t.setRotation(q);
        }
    }

private:
    Transform& m_t;
    Quat m_from{1, 0, 0, 0};
    Quat m_to;
    bool m_local;
};

// Moves a transform around the local position it had at the start, through random offsets picked
// in advance. Each step writes the whole local position, so it competes with other tweens that
// move the same transform.
class ShakeTween : public Tween {
public:
    ShakeTween(Transform& t, Vec3 strength, int vibrato, float randomness, bool fadeOut, Random& random)
        : m_t(t), m_strength(strength), m_fadeOut(fadeOut), m_vibrato(std::max(1, vibrato)),
          m_randomness(std::clamp(randomness, 0.0f, 180.0f)), m_random(&random) {}

protected:
    void begin() override {
        m_origin = m_t.localPosition();
        // Pick the offsets now that the duration is known: `vibrato` shakes a second.
        const int count = std::max(2, static_cast<int>(std::round(m_vibrato * m_duration)));
        // 10 shakes a second over 0.5 s make 5 offsets and a closing zero, 6 entries. At least 2
        // shakes means at least 3 entries, so the size() - 2 in apply() cannot wrap around.
        m_offsets.assign(static_cast<size_t>(count) + 1, Vec3(0));
        float angle = m_random->range(0.0f, 360.0f);
        for (int i = 0; i < count; ++i) {
            // With 5 shakes the strength falls 1, 0.8, 0.6, 0.4, 0.2.
            const float fade = m_fadeOut ? 1.0f - static_cast<float>(i) / count : 1.0f;
            // Each shake points roughly opposite to the last one, straying by at most the
            // randomness in degrees; at 0 the motion stays on one line.
            angle += 180.0f + m_random->range(-m_randomness, m_randomness);
            const float rad = glm::radians(angle);
            const float tilt = glm::radians(m_random->range(-m_randomness, m_randomness));
            const Vec3 dir(std::cos(rad) * std::cos(tilt), std::sin(tilt), std::sin(rad) * std::cos(tilt));
            m_offsets[static_cast<size_t>(i)] = dir * m_strength * fade;
        }
        m_offsets.back() = Vec3(0);
    }
    void apply(float e) override {
        // With 6 entries, e = 0.5 gives pos 2.5, so i is 2 and f 0.5: halfway between offsets 1
        // and 2. The first stretch blends from zero, so the shake leaves its origin without a
        // jump.
        const float pos = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(m_offsets.size() - 1);
        const size_t i = std::min(static_cast<size_t>(pos), m_offsets.size() - 2);
        const float f = pos - static_cast<float>(i);
        const Vec3 prev = i == 0 ? Vec3(0) : m_offsets[i - 1];
        const Vec3 offset = e >= 1.0f ? Vec3(0) : lerpValue(prev, m_offsets[i], f);
        m_t.setLocalPosition(m_origin + offset);
    }

private:
    Transform& m_t;
    Vec3 m_strength;
    bool m_fadeOut;
    int m_vibrato;
    float m_randomness;
    Random* m_random;
    Vec3 m_origin{0};
    std::pmr::vector<Vec3> m_offsets{&tweenMemory()}; // from the tweens' own pool
};

// Animates nothing; delayedCall() needs only its delay and its completion callback.
class CallTween : public Tween {
protected:
    void apply(float) override {}
};

} // namespace

// --- TweenHandle ---

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto t = m_tween.lock()) {
        t->m_ease = ease;
    }
    return *this;
}
TweenHandle& TweenHandle::setDelay(float seconds) {
    if (auto t = m_tween.lock()) {
        t->m_delay = std::max(0.0f, seconds);
    }
    return *this;
}
TweenHandle& TweenHandle::setUpdate(TweenUpdate update, bool ignoreTimeScale) {
    if (auto t = m_tween.lock()) {
        t->m_update = update;
        // update() skips the late pass while this flag is down, so a tween moved to that phase has
        // to raise it.
        if (update == TweenUpdate::Late && t->m_manager) {
            t->m_manager->m_hasLate = true;
        }
        t->m_ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}
TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
    if (auto t = m_tween.lock()) {
        t->m_ignoreTimeScale = ignore;
    }
    return *this;
}
TweenHandle& TweenHandle::setLoops(int loops, LoopType type) {
    if (auto t = m_tween.lock()) {
        // A negative count repeats without end; 0 is taken as a single run.
        t->m_loops = loops == 0 ? 1 : loops;
        t->m_loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::setTarget(const Object* target) {
    if (auto t = m_tween.lock()) {
        // The pointer serves only for comparison in kill() and isTweening(); whether the object
        // still exists is read from its life token.
        t->m_target = target;
        t->m_hasTarget = target != nullptr;
        t->m_targetAlive = target ? target->lifeToken() : nullptr;
    }
    return *this;
}
TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (auto t = m_tween.lock()) {
        t->m_onComplete = std::move(callback);
    }
    return *this;
}
TweenHandle& TweenHandle::onUpdate(std::function<void()> callback) {
    if (auto t = m_tween.lock()) {
        t->m_onUpdate = std::move(callback);
    }
    return *this;
}
bool TweenHandle::isActive() const {
    auto t = m_tween.lock();
    return t && !t->m_killed && !t->m_complete;
}
void TweenHandle::pause() {
    if (auto t = m_tween.lock()) {
        t->m_paused = true;
    }
}
void TweenHandle::play() {
    if (auto t = m_tween.lock()) {
        t->m_paused = false;
    }
}
// Includes the delay, and drops back at the start of each new lap.
float TweenHandle::elapsed() const {
    auto t = m_tween.lock();
    return t ? t->m_elapsed : 0.0f;
}
// Ends the tween early. With `complete` it first jumps to its final value and runs the completion
// callback, even if the delay is not over; without it the value stays where it is.
void TweenHandle::kill(bool complete) {
    auto t = m_tween.lock();
    if (!t || t->m_killed || t->m_complete) {
        return;
    }
    if (complete) {
        // apply() relies on what begin() prepares, such as the start value or the shake offsets,
        // so a tween still in its delay must begin first.
        if (!t->m_begun) {
            t->begin();
            t->m_begun = true;
        }
        // A yoyo with an even number of laps finishes back at its start: 2 laps end at 0, 3 laps
        // at 1.
        t->apply(t->m_loopType == LoopType::Yoyo && t->m_loops % 2 == 0 ? 0.0f : 1.0f);
        t->m_complete = true;
        t->m_killed = true;
        if (t->m_onComplete) {
            // The flags are already set, so a callback that kills this tween again returns at
            // once. The copy keeps the running function intact if the callback installs another.
            auto callback = t->m_onComplete;
            callback();
        }
    }
    t->m_killed = true;
    if (t->m_manager) {
        t->m_manager->m_hasEnded = true;
    }
}

// --- TweenManager ---

TweenManager::TweenManager() : m_random(0x7EE4) {}

// Every factory goes through here. The duration must be set before begin(), because the shake
// derives its number of offsets from it.
TweenHandle TweenManager::add(std::shared_ptr<Tween> tween, float duration, const Object* target) {
    tween->m_duration = std::max(0.0f, duration);
    tween->m_manager = this;
    TweenHandle handle(tween);
    handle.setTarget(target);
    m_tweens.push_back(std::move(tween));
    return handle;
}

TweenHandle TweenManager::move(Transform& t, const Vec3& to, float duration) {
    auto tw = makeTween<ValueTween<Vec3, std::function<void(const Vec3&)>>>(
        [&t] { return t.position(); }, [&t](const Vec3& v) { t.setPosition(v); }, to);
    return add(tw, duration, &t.gameObject());
}

TweenHandle TweenManager::localMove(Transform& t, const Vec3& to, float duration) {
    auto tw = makeTween<ValueTween<Vec3, std::function<void(const Vec3&)>>>(
        [&t] { return t.localPosition(); }, [&t](const Vec3& v) { t.setLocalPosition(v); }, to);
    return add(tw, duration, &t.gameObject());
}

TweenHandle TweenManager::localMoveY(Transform& t, float to, float duration) {
    auto tw = makeTween<ValueTween<float, std::function<void(float)>>>([&t] { return t.localPosition().y; },
                                                                       [&t](float y) {
                                                                           // Reads the position afresh each time and changes
                                                                           // only y, so other tweens can drive x and z
                                                                           // meanwhile.
                                                                           Vec3 p = t.localPosition();
                                                                           p.y = y;
                                                                           t.setLocalPosition(p);
                                                                       },
                                                                       to);
    return add(tw, duration, &t.gameObject());
}

TweenHandle TweenManager::rotate(Transform& t, const Vec3& eulerTo, float duration) {
    return add(makeTween<RotationTween>(t, math::fromEuler(eulerTo), false), duration, &t.gameObject());
}

TweenHandle TweenManager::rotateQuaternion(Transform& t, const Quat& to, float duration) {
    return add(makeTween<RotationTween>(t, to, false), duration, &t.gameObject());
}

TweenHandle TweenManager::localRotate(Transform& t, const Vec3& eulerTo, float duration) {
    return add(makeTween<RotationTween>(t, math::fromEuler(eulerTo), true), duration, &t.gameObject());
}

TweenHandle TweenManager::scale(Transform& t, const Vec3& to, float duration) {
    auto tw = makeTween<ValueTween<Vec3, std::function<void(const Vec3&)>>>(
        [&t] { return t.localScale(); }, [&t](const Vec3& v) { t.setLocalScale(v); }, to);
    return add(tw, duration, &t.gameObject());
}

TweenHandle TweenManager::shakePosition(Transform& t, float duration, const Vec3& strength, int vibrato,
                                        float randomness, bool fadeOut) {
    auto tw = makeTween<ShakeTween>(t, strength, vibrato, randomness, fadeOut, m_random);
    auto h = add(tw, duration, &t.gameObject());
    // Linear progress gives each shake the same share of the duration.
    h.setEase(Ease::Linear);
    return h;
}

// There is no target to watch, so whatever the two functions capture must outlive the tween,
// unless the caller sets a target on the handle.
TweenHandle TweenManager::to(std::function<float()> get, std::function<void(float)> set, float to,
                             float duration) {
    return add(makeTween<ValueTween<float, std::function<void(float)>>>(std::move(get), std::move(set), to),
               duration, nullptr);
}

TweenHandle TweenManager::to(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
                             float duration) {
    return add(
        makeTween<ValueTween<Vec3, std::function<void(const Vec3&)>>>(std::move(get), std::move(set), to),
        duration, nullptr);
}

TweenHandle TweenManager::to(std::function<Color()> get, std::function<void(const Color&)> set,
                             const Color& to, float duration) {
    return add(
        makeTween<ValueTween<Color, std::function<void(const Color&)>>>(std::move(get), std::move(set), to),
        duration, nullptr);
}

// With a duration of 0 the tween completes in the first update that reaches the delay. The
// callback therefore runs from update(), never from inside this call, even for a delay of 0.
TweenHandle TweenManager::delayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    auto h = add(makeTween<CallTween>(), 0.0f, nullptr);
    h.setDelay(delay)
        .setIgnoreTimeScale(ignoreTimeScale)
        .setEase(Ease::Linear)
        .onComplete(std::move(callback));
    return h;
}

int TweenManager::kill(const Object* target, bool complete) {
    int n = 0;
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        auto t = m_tweens[i];
        // A null target matches nothing, since tweens without a target are skipped.
        if (t->m_hasTarget && t->m_target == target && !t->m_killed && !t->m_complete) {
            TweenHandle(t).kill(complete);
            ++n;
        }
    }
    compact();
    return n;
}

void TweenManager::killAll(bool complete) {
    // Works on a copy, because completion callbacks may change the list; tweens they add are not
    // killed.
    auto all = m_tweens;
    for (auto& t : all) {
        TweenHandle(t).kill(complete);
    }
    compact();
}

size_t TweenManager::activeCount() const {
    // Ended tweens can linger in the list until compact(), so the flags decide, not the size.
    // Paused and delayed tweens count as active.
    return static_cast<size_t>(std::count_if(m_tweens.begin(), m_tweens.end(),
                                             [](const auto& t) { return !t->m_killed && !t->m_complete; }));
}

bool TweenManager::isTweening(const Object* target) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(), [target](const auto& t) {
        return t->m_hasTarget && t->m_target == target && !t->m_killed && !t->m_complete;
    });
}

void TweenManager::finish(Tween& t, bool runComplete) {
    t.m_complete = true;
    t.m_killed = true;
    m_hasEnded = true;
    if (runComplete && t.m_onComplete) {
        // Moved out so that the callback and its captures are released when this returns, even if
        // a handle keeps the tween's block.
        auto callback = std::move(t.m_onComplete);
        callback();
    }
}

void TweenManager::update(const Time& time, TweenUpdate phase) {
    if (phase == TweenUpdate::Late) {
        if (!m_hasLate) {
            return; // no tween runs late: the pass would only step over every tween
        }
        // Noted again below by each late tween that runs on, or by one set late meanwhile.
        m_hasLate = false;
    }
    // A counter rather than a flag, because a callback may call update() again; only the outermost
    // call may compact the list.
    ++m_depth;
    // Tweens added by callbacks during this pass lie beyond the count and first advance in a later
    // pass.
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // The list only drops tweens in compact(), which waits while an update runs, so the tween
        // stays alive through its callbacks even if they add tweens (the list may move, the
        // tweens do not).
        Tween* t = m_tweens[i].get();
        if (t->m_killed || t->m_complete || t->m_update != phase) {
            continue;
        }
        if (phase == TweenUpdate::Late) {
            m_hasLate = true; // a late tween still to finish, paused or not
        }
        if (t->m_paused) {
            continue;
        }
        // Checked before begin() and apply(), which may use the object. The tween ends without its
        // completion callback.
        if (t->m_hasTarget && !(t->m_targetAlive && *t->m_targetAlive)) {
            t->m_killed = true; // its object is gone
            m_hasEnded = true;
            continue;
        }
        const float dt = t->m_ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime();
        t->m_elapsed += dt;
        if (t->m_elapsed < t->m_delay) {
            continue;
        }
        if (!t->m_begun) {
            t->m_begun = true;
            t->begin();
        }
        // With a delay of 0.2 and a duration of 0.5, an elapsed time of 0.45 gives 0.25 running
        // and progress 0.5.
        const float running = t->m_elapsed - t->m_delay;
        float progress = t->m_duration <= 0 ? 1.0f : running / t->m_duration;
        bool done = false;
        if (progress >= 1.0f) {
            // For 3 loops this holds with 0 and 1 laps done; the lap that ends with 2 done is the
            // last.
            if (t->m_loops < 0 || t->m_loopsDone + 1 < t->m_loops) {
                // Next lap: keep the overshoot so long runs do not drift.
                t->m_loopsDone++;
                // Delay 0.2, duration 0.5, elapsed 0.73: 0.53 running leaves 0.03, so the lap
                // starts at 0.23 with progress 0.06. The lower bound avoids a remainder by zero,
                // which would be NaN.
                t->m_elapsed = t->m_delay + std::fmod(running, std::max(t->m_duration, 1e-6f));
                progress = t->m_duration <= 0 ? 0.0f : (t->m_elapsed - t->m_delay) / t->m_duration;
            } else {
                progress = 1.0f;
                done = true;
            }
        }
        // Odd laps of a yoyo run backwards. Progress is mirrored before easing, so the way back
        // retraces the same curve: 0.25 is eased as 0.75.
        const bool reversed = t->m_loopType == LoopType::Yoyo && (t->m_loopsDone % 2 == 1);
        const float eased = applyEase(t->m_ease, reversed ? 1.0f - progress : progress);
        // The last step uses the exact end instead of the eased value, which may miss it by
        // rounding.
        t->apply(done ? (reversed ? 0.0f : 1.0f) : eased);
        if (t->m_onUpdate) {
            t->m_onUpdate();
        }
        if (done) {
            finish(*t, true);
        }
    }
    --m_depth;
    compact();
}

void TweenManager::compact() {
    if (m_depth > 0 || !m_hasEnded) {
        return;
    }
    m_hasEnded = false;
    // The order of the remaining tweens is kept, so of two in one phase that set the same value,
    // the one added later still wins.
    std::erase_if(m_tweens, [](const auto& t) { return t->m_killed || t->m_complete; });
}

} // namespace engine
