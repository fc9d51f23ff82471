#pragma once
// The list of all animations of the process, stepped on every tick of the one
// 30 ms timer that the process-wide animation helper owns. Adding and
// finishing take effect on the next tick.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/smart_pointer.h"
#include "gui/animation/animation.h"
#include "gui/animation/windows_timer.h"

namespace qzlibs::animation {

class AnimationManager {
public:
    using Pointer = SmartPointer<IAnimation>;

    virtual ~AnimationManager() = default;
    // Drops the finished, takes in the pending, then steps each running
    // animation in order. An animation removed by a notification during the
    // pass is not stepped any more by it.
    virtual void Step(const TimerEvent* event);
    // Queues the animation and starts it; with replace, the first animation
    // of the same name goes first.
    virtual void Add(const Pointer& animation, bool replace);
    virtual bool RemoveByName(const std::string& name);
    virtual bool Remove(const IAnimation* animation);
    // Ends the cycling of the first animation of that name.
    virtual bool EndCyclingByName(const std::string& name);
    virtual bool Contains(const IAnimation* animation) const;
    virtual bool ContainsName(const std::string& name) const;
    virtual void Clear();

    size_t RunningCount() const { return running_.size(); }
    size_t PendingCount() const { return pending_.size(); }

private:
    std::vector<Pointer> running_;
    std::vector<Pointer> pending_;
    uint64_t removals_ = 0;  // grows whenever the running list loses an entry
    std::vector<Pointer> pass_;  // the running list as the current tick began
    bool stepping_ = false;      // a tick is stepping its animations
};

template <typename T>
class Singleton {};

// Owns the manager and the timer; lives from the first GetInstance until
// ReleaseInstance (the application's shut-down; tests between cases).
class AnimationHelper : public Singleton<AnimationHelper>, public timing::ITimerListener {
public:
    AnimationHelper();
    ~AnimationHelper() override;
    AnimationHelper(const AnimationHelper&) = delete;
    AnimationHelper& operator=(const AnimationHelper&) = delete;

    static SmartPointer<AnimationHelper> GetInstance();
    // The instance when it exists, else an empty pointer; creates nothing.
    static SmartPointer<AnimationHelper> ExistingInstance();
    static void ReleaseInstance();

    SmartPointer<AnimationManager> GetManager() const { return manager_; }
    SmartPointer<timing::WindowsTimer> GetTimer() const { return timer_; }

    void OnTimer(const TimerEvent* event) override;

private:
    SmartPointer<AnimationManager> manager_;
    SmartPointer<timing::WindowsTimer> timer_;
};

// The facade by which a caller configures and starts one animation of a
// target property; the manager keeps the animation alive after the facade
// has gone, until it finishes.
template <typename T, typename Control>
class Animation {
public:
    using Base = AnimationBase<T, Control>;
    using InterpolationPtr = typename Base::InterpolationPtr;

    conceptual::Property<Animation, T, conceptual::kReadWrite> From{&self_, &Animation::GetFrom, &Animation::SetFrom};
    conceptual::Property<Animation, T, conceptual::kReadWrite> To{&self_, &Animation::GetTo, &Animation::SetTo};
    conceptual::Property<Animation, uint32_t, conceptual::kReadWrite> Duration{&self_, &Animation::GetDuration,
                                                                               &Animation::SetDuration};
    conceptual::Property<Animation, uint32_t, conceptual::kReadWrite> Delay{&self_, &Animation::GetDelay,
                                                                            &Animation::SetDelay};
    conceptual::Property<Animation, ECyclingBehavior, conceptual::kReadWrite> CyclingBehavior{
        &self_, &Animation::GetCyclingBehavior, &Animation::SetCyclingBehavior};
    conceptual::Property<Animation, uint32_t, conceptual::kReadWrite> RepeatCount{&self_, &Animation::GetRepeatCount,
                                                                                  &Animation::SetRepeatCount};
    conceptual::Property<Animation, std::string, conceptual::kReadWrite> Name{&self_, &Animation::GetName,
                                                                              &Animation::SetName};
    conceptual::Property<Animation, InterpolationPtr, conceptual::kReadWrite> Interpolation{
        &self_, &Animation::GetInterpolation, &Animation::SetInterpolation};

    // Without a base: getters answer the defaults, setters do nothing.
    Animation() { self_ = this; }
    // On a new animation of the target.
    explicit Animation(typename Base::Target* target) : owner_(new Base(target))
    {
        self_ = this;
        base_ = static_cast<Base*>(owner_.get());
    }
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    virtual ~Animation() = default;

    // Hands the animation to the helper's manager, which starts it at once;
    // with replace, a registered animation of the same name goes first.
    // Without a helper or manager nothing happens.
    virtual void Register(const SmartPointer<AnimationHelper>& helper, bool replace)
    {
        if (!helper || !owner_) {
            return;
        }
        if (const SmartPointer<AnimationManager> manager = helper->GetManager()) {
            manager->Add(owner_, replace);
        }
    }
    // Register with the process-wide helper, made at its first use.
    virtual void RegisterDefault(bool replace) { Register(AnimationHelper::GetInstance(), replace); }
    virtual void Stop()
    {
        if (base_ != nullptr) {
            base_->Stop();
        }
    }

    virtual T GetFrom() const { return base_ != nullptr ? base_->From.Get() : T{}; }
    virtual void SetFrom(T v) { Forward(&Base::From, v); }
    virtual T GetTo() const { return base_ != nullptr ? base_->To.Get() : T{}; }
    virtual void SetTo(T v) { Forward(&Base::To, v); }
    virtual uint32_t GetDuration() const { return base_ != nullptr ? base_->Duration.Get() : 0; }
    virtual void SetDuration(uint32_t v) { Forward(&Base::Duration, v); }
    virtual uint32_t GetDelay() const { return base_ != nullptr ? base_->Delay.Get() : 0; }
    virtual void SetDelay(uint32_t v) { Forward(&Base::Delay, v); }
    virtual uint32_t GetRepeatCount() const { return base_ != nullptr ? base_->RepeatCount.Get() : 1; }
    virtual void SetRepeatCount(uint32_t v) { Forward(&Base::RepeatCount, v); }
    virtual ECyclingBehavior GetCyclingBehavior() const
    {
        return base_ != nullptr ? base_->CyclingBehavior.Get() : CyclingOnce;
    }
    virtual void SetCyclingBehavior(ECyclingBehavior v) { Forward(&Base::CyclingBehavior, v); }
    virtual std::string GetName() const { return base_ != nullptr ? base_->Name.Get() : std::string(); }
    virtual void SetName(std::string v) { Forward(&Base::Name, std::move(v)); }
    virtual InterpolationPtr GetInterpolation() const
    {
        return base_ != nullptr ? base_->Interpolation.Get() : InterpolationPtr();
    }
    virtual void SetInterpolation(InterpolationPtr v) { Forward(&Base::Interpolation, std::move(v)); }

    // The animation itself, for its listener list; null without one.
    Base* GetBase() const { return base_; }

private:
    template <typename P, typename V>
    void Forward(P Base::*property, const V& value)
    {
        if (base_ != nullptr) {
            (base_->*property).Set(value);
        }
    }

    Animation* self_ = nullptr;
    SmartPointer<IAnimation> owner_;
    Base* base_ = nullptr;
};

}  // namespace qzlibs::animation
