#pragma once
// Animations of single control values: one observable property of a control
// (the target) is driven from a start to an end value over a duration, after
// an optional delay, once or cycling, on the ticks of the library's timer.
// Each step adds the interpolation's increment to the target's current value,
// so a user moving the control meanwhile is followed; every pass ends on the
// exact end value. Instances: 32-bit values for faders, 16-bit values for
// layered windows (differences and increments wrap to 16 bits there).

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/memory/smart_pointer.h"
#include "gui/animation/windows_timer.h"
#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"

namespace qzlibs::animation {

// What happens at the end of a pass; other values end like CyclingOnce.
enum ECyclingBehavior : int32_t {
    CyclingOnce = 1,
    CyclingRestart = 2,
    CyclingPingPong = 3,
};

// The value type of Owner's animated property: T itself unless the owner
// keeps a wider one (the fader's position is a long). Values, differences and
// increments are always taken in the width of T.
template <typename Owner, typename T>
struct AnimatedValue {
    using Type = T;
};

template <typename T>
class IInterpolation {
public:
    // The change of the value since the previous call.
    virtual T Interpolate(uint32_t previousTick, uint32_t elapsedMs) = 0;
    virtual void Init(T from, T to, int32_t duration) = 0;
    virtual ~IInterpolation() = default;
};

// Cosine ease-in and ease-out: v = (to - from) * (1 - cos(pi * t / d)) / 2.
template <typename T>
class SmoothInterpolation : public IInterpolation<T> {
public:
    T Interpolate(uint32_t /*previousTick*/, uint32_t elapsedMs) override
    {
        elapsed_ += elapsedMs;
        const T span = static_cast<T>(to_ - from_);
        T value = span;
        if (duration_ != 0) {
            constexpr long double kPi = 3.1415927f;
            const long double phase = kPi * static_cast<long double>(elapsed_) / duration_ - kPi * 0.5L;
            value = static_cast<T>(std::trunc(static_cast<long double>(span) * 0.5L * (std::sin(phase) + 1.0L)));
        }
        const T increment = static_cast<T>(value - last_);
        last_ = value;
        return increment;
    }
    void Init(T from, T to, int32_t duration) override
    {
        from_ = from;
        to_ = to;
        duration_ = duration;
        last_ = 0;
        elapsed_ = 0;
    }

private:
    T from_{};
    T to_{};
    T last_{};
    int32_t duration_ = 0;
    uint32_t elapsed_ = 0;
};

class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual void Step(const TimerEvent* event) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsFinished() const = 0;
    virtual std::string GetName() const = 0;
    virtual void SetCyclingBehavior(ECyclingBehavior behavior) = 0;
};

// What a step or finished notification reports.
struct AnimationEventInfo {
    std::string name;
    std::string text = "<empty>";
    uint32_t elapsed = 0;
    uint32_t duration = 0;
    uint32_t delay = 0;
    TimerEvent timer;
};

class AnimationBaseEventSender;

class IAnimationBaseEventListener {
public:
    virtual ~IAnimationBaseEventListener() = default;
    virtual void OnAnimationStep(AnimationBaseEventSender* sender, const AnimationEventInfo* info) = 0;
    virtual void OnAnimationFinished(AnimationBaseEventSender* sender, const AnimationEventInfo* info) = 0;
};

class AnimationBaseEventSender : public CListenerAccu<IAnimationBaseEventListener> {
public:
    // A handle that empties when this sender goes: a listener that may
    // outlive the animation keeps it to take itself off the list later.
    std::weak_ptr<AnimationBaseEventSender> GetWeakHandle() const { return alive_; }

protected:
    // Calls every listener in order, holding the list's lock meanwhile.
    template <typename Call>
    void NotifyAnimation(Call&& call)
    {
        PLAT_LOCK_GUARD(hold, lock_);
        if (nodes_.empty()) {
            return;
        }
        Walk([&](const Node& node) {
            call(node.listener);
            return true;
        });
    }

private:
    // Owns nothing: only its weak handles tell whether the sender still exists.
    std::shared_ptr<AnimationBaseEventSender> alive_{this, [](AnimationBaseEventSender*) {}};
};

// One running animation of the target property of a Control.
template <typename T, typename Control>
class AnimationBase : public IAnimation, public AnimationBaseEventSender, public IPropertyListener {
public:
    using Value = typename AnimatedValue<Control, T>::Type;
    using Target = conceptual::Property<Control, Value, conceptual::kReadWrite>;
    using InterpolationPtr = SmartPointer<IInterpolation<T>>;

    conceptual::Property<AnimationBase, T, conceptual::kReadWrite> From{&self_, &AnimationBase::GetFrom,
                                                                        &AnimationBase::SetFrom};
    conceptual::Property<AnimationBase, T, conceptual::kReadWrite> To{&self_, &AnimationBase::GetTo,
                                                                      &AnimationBase::SetTo};
    conceptual::Property<AnimationBase, uint32_t, conceptual::kReadWrite> Duration{
        &self_, &AnimationBase::GetDuration, &AnimationBase::SetDuration};
    conceptual::Property<AnimationBase, uint32_t, conceptual::kReadWrite> Delay{&self_, &AnimationBase::GetDelay,
                                                                                &AnimationBase::SetDelay};
    conceptual::Property<AnimationBase, ECyclingBehavior, conceptual::kReadWrite> CyclingBehavior{
        &self_, &AnimationBase::GetCyclingBehavior, &AnimationBase::SetCyclingBehavior};
    conceptual::Property<AnimationBase, uint32_t, conceptual::kReadWrite> RepeatCount{
        &self_, &AnimationBase::GetRepeatCount, &AnimationBase::SetRepeatCount};
    conceptual::Property<AnimationBase, std::string, conceptual::kReadWrite> Name{&self_, &AnimationBase::GetName,
                                                                                  &AnimationBase::SetName};
    conceptual::Property<AnimationBase, InterpolationPtr, conceptual::kReadWrite> Interpolation{
        &self_, &AnimationBase::GetInterpolation, &AnimationBase::SetInterpolation};

    explicit AnimationBase(Target* target) : target_(target), interpolation_(new SmoothInterpolation<T>())
    {
        self_ = this;
        if (target_ != nullptr) {
            target_->AddListener(this);
        }
    }
    AnimationBase(const AnimationBase&) = delete;
    AnimationBase& operator=(const AnimationBase&) = delete;
    ~AnimationBase() override
    {
        if (target_ != nullptr && !targetGone_) {
            target_->RemoveListener(this);
        }
    }

    void Start() override
    {
        elapsed_ = 0;
        if (fromGiven_) {
            SetTarget(from_);
        } else if (HasTarget()) {
            from_ = ReadTarget();
        }
        InitInterpolation();
        running_ = !targetGone_;
    }
    void Stop() override { running_ = false; }
    bool IsFinished() const override { return !alive_; }
    std::string GetName() const override { return name_; }

    void SetCyclingBehavior(ECyclingBehavior behavior) override
    {
        if (behavior_ == CyclingPingPong && outward_) {
            TurnBack();  // a fade going out returns to its start at once
        }
        behavior_ = behavior;
    }

    void Step(const TimerEvent* event) override
    {
        const uint32_t dt = event->elapsed;
        uint32_t advance = dt;
        if (running_ && elapsed_ >= delay_) {
            if (uint64_t{elapsed_} < uint64_t{delay_} + duration_) {
                const T increment = interpolation_ ? interpolation_->Interpolate(event->previousTick, dt) : T{};
                if (HasTarget()) {
                    SetTarget(static_cast<T>(ReadTarget() + increment));
                }
                NotifyAnimation([&](IAnimationBaseEventListener* listener) {
                    const AnimationEventInfo info = Info(event);
                    listener->OnAnimationStep(this, &info);
                });
            } else {
                SetTarget(to_);
                if (repeatGiven_) {
                    --passesLeft_;  // unsigned: 0 wraps and cycles on
                }
                switch (behavior_) {
                case CyclingRestart:
                    SetTarget(from_);
                    InitInterpolation();
                    advance = delay_ - elapsed_;
                    break;
                case CyclingPingPong:
                    TurnBack();
                    advance = delay_ - elapsed_;
                    break;
                default:
                    passesLeft_ = 0;
                    break;
                }
                if (passesLeft_ < 1) {
                    Finish(event);
                }
            }
        }
        elapsed_ += advance;
    }

    void OnPropertyDestroyed() override
    {
        alive_ = false;
        running_ = false;
        targetGone_ = true;
    }

    bool IsRunning() const { return running_; }

private:
    T GetFrom() const { return from_; }
    void SetFrom(T value)
    {
        from_ = value;
        fromGiven_ = true;
    }
    T GetTo() const { return to_; }
    void SetTo(T value) { to_ = value; }
    uint32_t GetDuration() const { return duration_; }
    void SetDuration(uint32_t value) { duration_ = value; }
    uint32_t GetDelay() const { return delay_; }
    void SetDelay(uint32_t value) { delay_ = value; }
    ECyclingBehavior GetCyclingBehavior() const { return behavior_; }
    uint32_t GetRepeatCount() const { return passesLeft_; }
    void SetRepeatCount(uint32_t count)
    {
        passesLeft_ = count * 2;  // one pass per direction
        repeatGiven_ = true;
    }
    void SetName(std::string name) { name_ = std::move(name); }
    InterpolationPtr GetInterpolation() const { return interpolation_; }
    void SetInterpolation(InterpolationPtr interpolation) { interpolation_ = std::move(interpolation); }

    bool HasTarget() const { return target_ != nullptr && !targetGone_; }
    void SetTarget(T value)
    {
        if (HasTarget()) {
            target_->Set(static_cast<Value>(value));
        }
    }
    T ReadTarget() const { return static_cast<T>(target_->Get()); }
    void InitInterpolation()
    {
        if (interpolation_) {
            interpolation_->Init(from_, to_, static_cast<int32_t>(duration_));
        }
    }
    // Runs the next pass the other way, from where the target is now.
    void TurnBack()
    {
        outward_ = !outward_;
        const T reached = HasTarget() ? ReadTarget() : to_;
        to_ = from_;
        from_ = reached;
        InitInterpolation();
    }
    void Finish(const TimerEvent* event)
    {
        running_ = false;
        alive_ = false;
        NotifyAnimation([&](IAnimationBaseEventListener* listener) {
            const AnimationEventInfo info = Info(event);
            listener->OnAnimationFinished(this, &info);
        });
    }
    AnimationEventInfo Info(const TimerEvent* event) const
    {
        AnimationEventInfo info;
        info.name = name_;
        info.elapsed = elapsed_;
        info.duration = duration_;
        info.delay = delay_;
        info.timer = *event;
        return info;
    }

    AnimationBase* self_ = nullptr;
    Target* target_ = nullptr;
    T from_{};
    T to_{};
    uint32_t duration_ = 0;
    uint32_t delay_ = 0;
    uint32_t elapsed_ = 0;
    uint32_t passesLeft_ = 1;
    ECyclingBehavior behavior_ = CyclingOnce;
    bool running_ = false;
    bool alive_ = true;
    bool fromGiven_ = false;
    bool outward_ = true;
    bool targetGone_ = false;
    bool repeatGiven_ = false;
    std::string name_;
    InterpolationPtr interpolation_;
};

}  // namespace qzlibs::animation
