#pragma once

#include "engine/core/Math.h"
#include "engine/device/Random.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Object;
class TweenManager;
class Time;
class Transform;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};
// The easing a tween gets unless told otherwise.
constexpr Ease kDefaultEase = Ease::OutQuad;
float applyEase(Ease ease, float t);

enum class TweenUpdate { Normal, Late };
enum class LoopType { Restart, Yoyo };

// One running animation of a value. Created through the TweenManager; lives until it completes or
// is killed, or until its target object is destroyed (then it stops silently).
class Tween {
public:
    virtual ~Tween() = default;

    float duration() const { return m_duration; }
    bool isComplete() const { return m_complete; }
    bool isKilled() const { return m_killed; }

protected:
    friend class TweenManager;
    friend class TweenHandle;
    // Called when the tween begins moving (after its delay): capture the start value here.
    virtual void begin() {}
    // Progress after easing, 0 → 1 (may overshoot for back easings).
    virtual void apply(float eased) = 0;

    float m_duration = 0;
    float m_delay = 0;
    float m_elapsed = 0;
    Ease m_ease = kDefaultEase;
    TweenUpdate m_update = TweenUpdate::Normal;
    bool m_ignoreTimeScale = false;
    int m_loops = 1; // -1 loops for ever
    LoopType m_loopType = LoopType::Restart;
    int m_loopsDone = 0;
    bool m_begun = false;
    bool m_paused = false;
    bool m_complete = false;
    bool m_killed = false;
    bool m_hasTarget = false;
    std::shared_ptr<bool> m_targetAlive;
    const Object* m_target = nullptr;
    TweenManager* m_manager = nullptr; // the manager it runs in, told when it ends or turns late
    std::function<void()> m_onComplete;
    std::function<void()> m_onUpdate;
};

// Names a tween for chaining settings and for killing it later; safe after the tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> t) : m_tween(std::move(t)) {}

    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float seconds);
    // Late = after every lateUpdate of the frame; ignoreTimeScale = real time.
    TweenHandle& setUpdate(TweenUpdate update, bool ignoreTimeScale = false);
    TweenHandle& setIgnoreTimeScale(bool ignore);
    TweenHandle& setLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& setTarget(const Object* target);
    TweenHandle& onComplete(std::function<void()> callback);
    TweenHandle& onUpdate(std::function<void()> callback);

    bool isActive() const;
    // Stops the tween where it is, or first jumps it to its end (running onComplete) when asked.
    void kill(bool complete = false);
    void pause();
    void play();
    float elapsed() const;

private:
    std::weak_ptr<Tween> m_tween;
};

class TweenManager {
public:
    TweenManager();

    TweenHandle move(Transform& t, const Vec3& to, float duration);
    TweenHandle localMove(Transform& t, const Vec3& to, float duration);
    TweenHandle localMoveY(Transform& t, float to, float duration);
    TweenHandle rotate(Transform& t, const Vec3& eulerTo, float duration);
    TweenHandle rotateQuaternion(Transform& t, const Quat& to, float duration);
    TweenHandle localRotate(Transform& t, const Vec3& eulerTo, float duration);
    TweenHandle scale(Transform& t, const Vec3& to, float duration);
    // Shakes the local position around where it starts and ends exactly there.
    TweenHandle shakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                              float randomness = 90, bool fadeOut = true);
    // Generic value tweens: colours, alpha, fill amounts, numbers shown on screen.
    TweenHandle to(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    TweenHandle to(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
                   float duration);
    TweenHandle to(std::function<Color()> get, std::function<void(const Color&)> set, const Color& to,
                   float duration);
    // Runs `callback` after `delay` seconds (real seconds when ignoreTimeScale).
    TweenHandle delayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

    // Kills every tween whose target is `target` (a transform's tweens target its game object).
    int kill(const Object* target, bool complete = false);
    void killAll(bool complete = false);
    size_t activeCount() const;
    // Whether a tween of `target` is running (a glide the caller should not disturb).
    bool isTweening(const Object* target) const;

    void update(const Time& time, TweenUpdate phase);

private:
    TweenHandle add(std::shared_ptr<Tween> tween, float duration, const Object* target);
    void finish(Tween& tween, bool runComplete);
    void compact();

    std::vector<std::shared_ptr<Tween>> m_tweens;
    Random m_random;
    int m_depth = 0;
    friend class TweenHandle;
    // Whether a tween may be set to run after lateUpdate; until one is, the late pass has nothing
    // to visit and is skipped.
    bool m_hasLate = false;
    // Whether a tween ended since the list was last closed up; until one does, there is nothing to drop.
    bool m_hasEnded = false;
};

} // namespace engine
