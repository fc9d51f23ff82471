#include "gui/animation/animation_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/tests/allocation_counter.h"

namespace qzlibs::animation {
namespace {

// A control with one animatable value of T; it logs every value set.
template <typename T>
struct TestControl {
    TestControl* self = this;
    T value{};
    std::vector<T> sets;
    T GetValue() const { return value; }
    void SetValue(T v)
    {
        value = v;
        sets.push_back(v);
    }
    conceptual::Property<TestControl, T, conceptual::kReadWrite> Position{&self, &TestControl::GetValue,
                                                                          &TestControl::SetValue};
};

using Fader = TestControl<int32_t>;
using Layered = TestControl<int16_t>;
using FaderAnimation = AnimationBase<int32_t, Fader>;

struct Recorder : IAnimationBaseEventListener {
    int steps = 0;
    int finished = 0;
    std::vector<AnimationEventInfo> infos;
    void OnAnimationStep(AnimationBaseEventSender*, const AnimationEventInfo* info) override
    {
        ++steps;
        infos.push_back(*info);
    }
    void OnAnimationFinished(AnimationBaseEventSender*, const AnimationEventInfo* info) override
    {
        ++finished;
        infos.push_back(*info);
    }
};

// Counts how often the animation asks its interpolation.
struct CountingInterpolation : IInterpolation<int32_t> {
    int* calls;
    explicit CountingInterpolation(int* calls) : calls(calls) {}
    int32_t Interpolate(uint32_t, uint32_t) override { return ++*calls, 1; }
    void Init(int32_t, int32_t, int32_t) override {}
};

struct Manager {
    AnimationManager manager;
    uint32_t now = 1000;
    void Tick(uint32_t ms = 30)
    {
        const TimerEvent event{ms, now, 30};
        now += ms;
        manager.Step(&event);
    }
    template <typename T, typename C>
    SmartPointer<IAnimation> Add(AnimationBase<T, C>* animation, bool replace = false)
    {
        SmartPointer<IAnimation> pointer(animation);
        manager.Add(pointer, replace);
        return pointer;
    }
};

TEST(Animation, AFaderGlidesInFifteenStepsAndEndsExactlyOnTheSixteenthTick)
{
    Manager m;
    Fader fader;
    fader.value = 10;
    auto* a = new FaderAnimation(&fader.Position);
    Recorder recorder;
    a->AddListener(&recorder);
    a->To.Set(460);
    a->Duration.Set(450);
    a->Name.Set("anim_01_3");
    const SmartPointer<IAnimation> keep = m.Add(a);
    ASSERT_TRUE(fader.sets.empty());  // From not given: starts where the fader is
    for (int tick = 1; tick <= 15; ++tick) {
        m.Tick();
        EXPECT_EQ(fader.sets.size(), static_cast<size_t>(tick));
        EXPECT_EQ(recorder.finished, 0);
    }
    EXPECT_LT(fader.value, 460);
    // Slow at both ends, fastest in the middle.
    EXPECT_LT(fader.sets[1] - fader.sets[0], fader.sets[8] - fader.sets[7]);
    EXPECT_LT(fader.sets[14] - fader.sets[13], fader.sets[8] - fader.sets[7]);
    for (size_t i = 1; i < fader.sets.size(); ++i) EXPECT_GE(fader.sets[i], fader.sets[i - 1]);
    m.Tick();
    ASSERT_EQ(fader.sets.size(), 16u);
    EXPECT_EQ(fader.value, 460);
    EXPECT_EQ(recorder.steps, 15);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_TRUE(a->IsFinished());
    // Each step reports the elapsed time before its own tick was added.
    EXPECT_EQ(recorder.infos[0].elapsed, 0u);
    EXPECT_EQ(recorder.infos[1].elapsed, 30u);
    EXPECT_EQ(recorder.infos[0].text, "<empty>");
    EXPECT_EQ(recorder.infos[0].name, "anim_01_3");
    EXPECT_EQ(recorder.infos[0].duration, 450u);
    m.Tick();
    EXPECT_EQ(m.manager.RunningCount(), 0u);
    EXPECT_EQ(fader.sets.size(), 16u);
}

TEST(Animation, AGivenStartValueIsSetAtStartAndDurationZeroEndsAfterTheDelay)
{
    Manager m;
    Fader fader;
    fader.value = 77;
    auto* jump = new FaderAnimation(&fader.Position);
    jump->From.Set(5);
    jump->To.Set(50);
    jump->Duration.Set(300);
    m.Add(jump);
    EXPECT_EQ(fader.sets, std::vector<int32_t>{5});

    Fader other;
    int calls = 0;
    auto* instant = new FaderAnimation(&other.Position);
    instant->Interpolation.Set(SmartPointer<IInterpolation<int32_t>>(new CountingInterpolation(&calls)));
    instant->To.Set(9);
    instant->Delay.Set(60);
    m.Add(instant);
    m.Tick();  // elapsed 0 < delay
    m.Tick();  // elapsed 30 < delay
    EXPECT_TRUE(other.sets.empty());
    m.Tick();  // the pass ends at once
    EXPECT_EQ(other.sets, std::vector<int32_t>{9});
    EXPECT_TRUE(instant->IsFinished());
    EXPECT_EQ(calls, 0);
}

// The value after each tick, passes of 90 ms (four ticks each: three steps
// and the end), for the cycling behaviours.
struct CyclingCase {
    const char* name;
    ECyclingBehavior behavior;
    int repeat;  // -1: RepeatCount not given
    int ticks;
    bool finished;
    std::vector<int32_t> passEnds;  // the value after ticks 4, 8, 12 …
};

class CyclingTest : public testing::TestWithParam<CyclingCase> {};

// From 0 to 100 in passes of 90 ms.
FaderAnimation* NewPass(Fader& fader, ECyclingBehavior behavior)
{
    auto* a = new FaderAnimation(&fader.Position);
    a->From.Set(0);
    a->To.Set(100);
    a->Duration.Set(90);
    a->CyclingBehavior.Set(behavior);
    return a;
}

TEST_P(CyclingTest, PassesEndWhereTheBehaviourSays)
{
    const CyclingCase& c = GetParam();
    Manager m;
    Fader fader;
    auto* a = NewPass(fader, c.behavior);
    if (c.repeat >= 0) a->RepeatCount.Set(static_cast<uint32_t>(c.repeat));
    if (c.repeat == 2) {
        EXPECT_EQ(a->RepeatCount.Get(), 4u);
    }
    const SmartPointer<IAnimation> keep = m.Add(a);
    std::vector<int32_t> ends;
    for (int tick = 1; tick <= c.ticks; ++tick) {
        m.Tick();
        if (tick % 4 == 0 && ends.size() < c.passEnds.size()) ends.push_back(fader.value);
    }
    EXPECT_EQ(ends, c.passEnds);
    EXPECT_EQ(a->IsFinished(), c.finished);
}

INSTANTIATE_TEST_SUITE_P(
    Animation, CyclingTest,
    testing::Values(
        CyclingCase{"OnceByDefault", CyclingOnce, -1, 8, true, {100, 100}},
        CyclingCase{"BackAndForthTwice", CyclingPingPong, 2, 16, true, {100, 0, 100, 0}},
        // After each pass the end value is set, then the start again.
        CyclingCase{"RestartOnce", CyclingRestart, 1, 8, true, {0, 0}},
        CyclingCase{"BackAndForthWithoutCount", CyclingPingPong, -1, 40, false, {100, 0, 100, 0, 100, 0}},
        // 0 passes wrap below zero at the first end: it cycles on.
        CyclingCase{"RepeatZeroCycles", CyclingPingPong, 0, 40, false, {100, 0, 100, 0}},
        CyclingCase{"RepeatZeroOnce", CyclingOnce, 0, 8, true, {100, 100}},
        CyclingCase{"UnknownBehaviourIsOnce", static_cast<ECyclingBehavior>(7), -1, 4, true, {100}}),
    [](const testing::TestParamInfo<CyclingCase>& info) { return std::string(info.param.name); });

TEST(Animation, EndingTheCyclingSendsAnOutwardFadeBack)
{
    Manager m;
    Fader fader;
    auto* a = NewPass(fader, CyclingPingPong);
    a->Name.Set("fade");
    const SmartPointer<IAnimation> keep = m.Add(a);
    m.Tick();
    m.Tick();
    const int32_t reached = fader.value;
    ASSERT_GT(reached, 0);
    EXPECT_TRUE(m.manager.EndCyclingByName("fade"));
    EXPECT_FALSE(m.manager.EndCyclingByName("other"));
    for (int tick = 0; tick < 8 && !a->IsFinished(); ++tick) {
        m.Tick();
        EXPECT_LE(fader.value, reached);
    }
    EXPECT_TRUE(a->IsFinished());
    EXPECT_EQ(fader.value, 0);
}

TEST(Animation, ReplacingByNameRemovesTheRunningOneFirst)
{
    Manager m;
    Fader fader;
    auto make = [&](int32_t to) {
        auto* a = new FaderAnimation(&fader.Position);
        a->To.Set(to);
        a->Duration.Set(300);
        a->Name.Set("anim_01_1");
        return a;
    };
    const SmartPointer<IAnimation> first = m.Add(make(100));
    m.Tick();
    ASSERT_TRUE(m.manager.Contains(first.get()));
    const SmartPointer<IAnimation> second = m.Add(make(-100), true);
    EXPECT_FALSE(m.manager.Contains(first.get()));
    EXPECT_TRUE(m.manager.ContainsName("anim_01_1"));
    const SmartPointer<IAnimation> third = m.Add(make(50), false);
    m.Tick();
    EXPECT_TRUE(m.manager.Contains(second.get()));
    EXPECT_TRUE(m.manager.Contains(third.get()));
    EXPECT_EQ(m.manager.RunningCount(), 2u);
    EXPECT_TRUE(m.manager.RemoveByName("anim_01_1"));  // the first of that name: second
    EXPECT_FALSE(m.manager.Contains(second.get()));
    EXPECT_TRUE(m.manager.Contains(third.get()));
    EXPECT_FALSE(m.manager.Remove(second.get()));
}

TEST(Animation, ADestroyedTargetEndsTheAnimationWithoutACallOrANotification)
{
    Manager m;
    auto fader = std::make_unique<Fader>();
    auto* a = new FaderAnimation(&fader->Position);
    Recorder recorder;
    a->AddListener(&recorder);
    a->To.Set(1000);
    a->Duration.Set(450);
    a->CyclingBehavior.Set(CyclingPingPong);
    const SmartPointer<IAnimation> keep = m.Add(a);
    m.Tick();
    m.Tick();
    fader.reset();  // ASan would catch any later touch of the fader
    EXPECT_TRUE(a->IsFinished());
    a->SetCyclingBehavior(CyclingOnce);  // would read the target on an outward pass
    a->Start();
    for (int tick = 0; tick < 20; ++tick) m.Tick();
    EXPECT_EQ(recorder.steps, 2);
    EXPECT_EQ(recorder.finished, 0);
    EXPECT_EQ(m.manager.RunningCount(), 0u);
}

TEST(Animation, SixteenBitDifferencesWrap)
{
    Manager m;
    Layered window;
    window.value = -30000;
    auto* a = new AnimationBase<int16_t, Layered>(&window.Position);
    a->To.Set(30000);
    a->Duration.Set(450);
    m.Add(a);
    m.Tick();
    // 30000 - (-30000) wraps to -5536 in 16 bits: the value moves down.
    EXPECT_LT(window.sets.front(), -30000);
    for (int tick = 0; tick < 15; ++tick) m.Tick();
    EXPECT_EQ(window.value, 30000);
    EXPECT_TRUE(a->IsFinished());
}

// A listener that changes the manager's lists from inside a notification.
struct Meddler : IAnimationBaseEventListener {
    AnimationManager* manager = nullptr;
    std::string victim;
    bool clear = false;
    void OnAnimationStep(AnimationBaseEventSender*, const AnimationEventInfo*) override
    {
        if (clear) {
            manager->Clear();
        } else {
            manager->RemoveByName(victim);
        }
    }
    void OnAnimationFinished(AnimationBaseEventSender*, const AnimationEventInfo*) override {}
};

TEST(Animation, RemovingFromInsideAStepNotificationIsSafe)
{
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "Clear" : "RemoveByName");
        Manager m;
        Fader first;
        Fader second;
        Meddler meddler;
        meddler.manager = &m.manager;
        meddler.victim = "second";
        meddler.clear = clear;
        auto* a = new FaderAnimation(&first.Position);
        a->To.Set(100);
        a->Duration.Set(300);
        a->Name.Set("first");
        a->AddListener(&meddler);
        auto* b = new FaderAnimation(&second.Position);
        b->To.Set(100);
        b->Duration.Set(300);
        b->Name.Set("second");
        m.Add(a);
        m.Add(b);
        m.Tick();
        EXPECT_EQ(first.sets.size(), 1u);
        EXPECT_TRUE(second.sets.empty());  // removed before its turn: not stepped
        m.Tick();
        EXPECT_TRUE(second.sets.empty());
    }
}

TEST(Animation, AFacadeWithoutAnAnimationAnswersTheDefaults)
{
    Animation<int32_t, Fader> none;
    none.From.Set(5);
    none.Duration.Set(100);
    EXPECT_EQ(none.From.Get(), 0);
    EXPECT_EQ(none.Duration.Get(), 0u);
    EXPECT_EQ(none.RepeatCount.Get(), 1u);
    EXPECT_EQ(none.CyclingBehavior.Get(), CyclingOnce);
    EXPECT_EQ(none.Name.Get(), "");
    EXPECT_FALSE(none.Interpolation.Get());
    none.Stop();
    none.Register(SmartPointer<AnimationHelper>(), true);
}

// Message pumping on the virtual clock: each Advance of a period gives one tick.
// A helper left by an earlier test started its timer on the real clock, so
// each case starts from a helper of its own.
struct VirtualClock {
    VirtualClock()
    {
        AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(true);
    }
    ~VirtualClock()
    {
        AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(false);
    }
    static void Pump()
    {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    static void Wait(DWORD ms)
    {
        plat::clock::Advance(ms);
        Pump();
    }
};

TEST(Animation, AFaderGlidesOnTheHelpersThirtyMillisecondTimer)
{
    VirtualClock clock;
    Fader fader;
    Recorder recorder;
    {
        Animation<int32_t, Fader> glide(&fader.Position);
        glide.GetBase()->AddListener(&recorder);
        glide.Duration.Set(450);
        glide.To.Set(200);
        glide.Name.Set("anim_01_7");
        glide.RegisterDefault(true);
        EXPECT_EQ(glide.To.Get(), 200);
    }  // the manager keeps it alive
    const SmartPointer<AnimationHelper> helper = AnimationHelper::ExistingInstance();
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetTimer()->GetPeriod(), 30u);
    EXPECT_TRUE(helper->GetTimer()->IsRunning());
    for (int tick = 0; tick < 16; ++tick) VirtualClock::Wait(30);
    EXPECT_EQ(fader.sets.size(), 16u);
    EXPECT_EQ(fader.value, 200);
    EXPECT_EQ(recorder.finished, 1);
    ASSERT_FALSE(recorder.infos.empty());
    EXPECT_EQ(recorder.infos.back().timer.elapsed, 30u);
    EXPECT_EQ(recorder.infos.back().timer.period, 30u);
    VirtualClock::Wait(30);
    EXPECT_EQ(helper->GetManager()->RunningCount(), 0u);
}

// One animation registered with the process-wide helper and stepped by its
// 30 ms timer: the target's value after each tick. Values are exact: the
// easing uses pi as 3.1415927f and cuts toward zero in the width of T, so a
// last step may fall one short, and the pass end sets the exact end value.
struct TimedCase {
    const char* name;
    int bits;  // 32: a fader-like target, 16: a layered-window-like one
    int32_t start;
    int32_t to;
    uint32_t duration;
    uint32_t delay;
    int repeat;  // -1: RepeatCount not given
    ECyclingBehavior behavior;
    std::vector<int32_t> values;
    bool finished;
    int steps;
    int32_t from = INT32_MIN;  // INT32_MIN: From not given
};

class TimedTest : public testing::TestWithParam<TimedCase> {
protected:
    template <typename T>
    void Run(const TimedCase& c)
    {
        VirtualClock clock;
        TestControl<T> target;
        target.value = static_cast<T>(c.start);
        Recorder recorder;
        {
            Animation<T, TestControl<T>> handle(&target.Position);
            handle.GetBase()->AddListener(&recorder);
            handle.Name.Set(c.name);
            handle.Duration.Set(c.duration);
            handle.To.Set(static_cast<T>(c.to));
            handle.Delay.Set(c.delay);
            if (c.from != INT32_MIN) handle.From.Set(static_cast<T>(c.from));
            if (c.repeat >= 0) {
                handle.RepeatCount.Set(static_cast<uint32_t>(c.repeat));
                EXPECT_EQ(handle.RepeatCount.Get(), 2u * static_cast<uint32_t>(c.repeat));  // stored doubled
            }
            handle.CyclingBehavior.Set(c.behavior);
            handle.RegisterDefault(true);
        }  // the manager keeps the animation
        EXPECT_EQ(static_cast<int32_t>(target.value), c.from != INT32_MIN ? c.from : c.start);
        std::vector<int32_t> values;
        for (size_t tick = 0; tick < c.values.size(); ++tick) {
            VirtualClock::Wait(30);
            values.push_back(target.value);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(recorder.steps, c.steps);
        EXPECT_EQ(recorder.finished, c.finished ? 1 : 0);
        VirtualClock::Wait(30);  // a finished animation is dropped at the next tick
        EXPECT_EQ(AnimationHelper::ExistingInstance()->GetManager()->RunningCount(), c.finished ? 0u : 1u);
    }
};

TEST_P(TimedTest, TheTargetTakesTheseValuesTickByTick)
{
    const TimedCase& c = GetParam();
    if (c.bits == 16) {
        Run<int16_t>(c);
    } else {
        Run<int32_t>(c);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Animation, TimedTest,
    testing::Values(
        TimedCase{"Glide450", 32, 10, 460, 450, 0, -1, CyclingOnce,
                  {14, 29, 52, 84, 122, 165, 211, 258, 304, 347, 385, 417, 440, 455, 459, 460, 460}, true, 15},
        TimedCase{"Once90", 32, 0, 100, 90, 0, -1, CyclingOnce, {24, 75, 99, 100, 100}, true, 3},
        // The end value at the first tick after the delay, without a step.
        TimedCase{"DurationZeroAfterTheDelay", 32, 0, 100, 0, 60, -1, CyclingOnce, {0, 0, 100, 100}, true, 0},
        // Elapsed goes 0, 30, 60: the tick that reaches 60 > 45 does not step yet.
        TimedCase{"TheTickCrossingTheDelayDoesNotStep", 32, 0, 100, 90, 45, -1, CyclingOnce,
                  {0, 0, 24, 75, 99, 100}, true, 3},
        TimedCase{"DelayLongerThanTheDuration", 32, 0, 100, 60, 150, -1, CyclingOnce,
                  {0, 0, 0, 0, 0, 50, 99, 100, 100}, true, 2},
        TimedCase{"PingPongRepeatOnce", 32, 0, 100, 60, 0, 1, CyclingPingPong, {50, 99, 100, 50, 1, 0, 0}, true, 4},
        // Each pass end sets the end value, then the start value again.
        TimedCase{"RestartRepeatOnce", 32, 0, 100, 60, 0, 1, CyclingRestart, {50, 99, 0, 50, 99, 0, 0}, true, 4},
        TimedCase{"PingPongUncounted", 32, 0, 100, 60, 0, -1, CyclingPingPong,
                  {50, 99, 100, 50, 1, 0, 50, 99, 100}, false, 6},
        // 30000 - (-30000) wraps to -5536 in 16 bits: the value runs down and wraps.
        TimedCase{"SixteenBitDifferenceWraps", 16, -30000, 30000, 60, 0, -1, CyclingOnce,
                  {-32768, 30001, 30000}, true, 2},
        TimedCase{"Downwards", 32, 100, -100, 150, 0, -1, CyclingOnce, {81, 31, -30, -80, -99, -100}, true, 5},
        TimedCase{"FromGivenJumpsAtStart", 32, 0, 100, 60, 0, -1, CyclingOnce, {70, 99, 100}, true, 2, 40}),
    [](const testing::TestParamInfo<TimedCase>& info) { return std::string(info.param.name); });

// One step is one property set: over a run, every tick sets each target that
// is still running exactly once.
TEST(Animation, EachTickSetsOnePropertyPerRunningAnimation)
{
    VirtualClock clock;
    std::vector<std::unique_ptr<Fader>> faders;
    std::vector<SmartPointer<IAnimation>> animations;  // kept to ask them after they are dropped
    const SmartPointer<AnimationHelper> helper = AnimationHelper::GetInstance();
    for (const uint32_t duration : {0u, 60u, 90u, 150u, 300u}) {
        faders.push_back(std::make_unique<Fader>());
        auto* a = new FaderAnimation(&faders.back()->Position);
        a->Duration.Set(duration);
        a->To.Set(1000);
        animations.emplace_back(a);
        helper->GetManager()->Add(animations.back(), false);
    }
    auto sets = [&] {
        size_t n = 0;
        for (const auto& f : faders) n += f->sets.size();
        return n;
    };
    for (int tick = 0; tick < 14; ++tick) {
        size_t running = 0;
        for (const auto& a : animations) running += a->IsFinished() ? 0 : 1;
        const size_t before = sets();
        VirtualClock::Wait(30);
        EXPECT_EQ(sets() - before, running) << "tick " << tick;
    }
    EXPECT_EQ(sets(), 1u + 3u + 4u + 6u + 11u);  // steps plus the end of each
}

TEST(Animation, ReplacingByNameLeavesTheOldTargetWhereItWasWithoutAFinishedEvent)
{
    VirtualClock clock;
    Fader first;
    Fader second;
    Recorder firstEvents;
    auto glide = [](Fader& f, Recorder* recorder) {
        Animation<int32_t, Fader> handle(&f.Position);
        if (recorder != nullptr) handle.GetBase()->AddListener(recorder);
        handle.Name.Set("opacityanimation");
        handle.Duration.Set(90);
        handle.To.Set(100);
        handle.RegisterDefault(true);
    };
    glide(first, &firstEvents);
    VirtualClock::Wait(30);
    VirtualClock::Wait(30);
    EXPECT_EQ(first.value, 75);
    glide(second, nullptr);
    for (int tick = 0; tick < 6; ++tick) VirtualClock::Wait(30);
    EXPECT_EQ(first.value, 75);
    EXPECT_EQ(first.sets.size(), 2u);
    EXPECT_EQ(firstEvents.finished, 0);
    EXPECT_EQ(second.value, 100);
}

// A listener that changes the listeners of its own sender inside an event:
// the walk runs over a snapshot, a listener taken off (and destroyed) is not
// called any more, one added is called.
struct Rearranger : IAnimationBaseEventListener {
    std::unique_ptr<Recorder> victim;
    Recorder added;
    void OnAnimationStep(AnimationBaseEventSender* sender, const AnimationEventInfo*) override
    {
        if (victim) {
            sender->RemoveListener(victim.get());
            victim.reset();  // ASan would catch a later call
            sender->AddListener(&added);
        }
    }
    void OnAnimationFinished(AnimationBaseEventSender* sender, const AnimationEventInfo*) override
    {
        sender->RemoveListener(this);
        sender->RemoveListener(&added);
    }
};

TEST(Animation, AListenerRearrangingItsSendersListenersInsideAnEventIsSafe)
{
    Manager m;
    Fader fader;
    auto* a = new FaderAnimation(&fader.Position);
    Rearranger rearranger;
    rearranger.victim = std::make_unique<Recorder>();
    a->AddListener(&rearranger);
    a->AddListener(rearranger.victim.get());
    a->To.Set(100);
    a->Duration.Set(90);
    const SmartPointer<IAnimation> keep = m.Add(a);
    for (int tick = 0; tick < 5; ++tick) m.Tick();
    EXPECT_EQ(rearranger.added.steps, 3);  // added in the first step's walk, called by it
    EXPECT_EQ(rearranger.added.finished, 0);  // taken off by the first finished call
    EXPECT_TRUE(a->IsEmpty());
}

TEST(Animation, RegisterWithoutAHelperStartsNothing)
{
    AnimationHelper::ReleaseInstance();
    Fader fader;
    fader.value = 3;
    Animation<int32_t, Fader> handle(&fader.Position);
    handle.From.Set(50);
    handle.To.Set(60);
    handle.Register(SmartPointer<AnimationHelper>(), true);
    EXPECT_TRUE(fader.sets.empty());  // never started: From was not applied
    EXPECT_FALSE(handle.GetBase()->IsRunning());
    EXPECT_FALSE(AnimationHelper::ExistingInstance());
}

// Stop through the handle holds the target where it is, keeps the animation
// registered without an event, and a new Start runs a whole pass from there.
TEST(Animation, StopHoldsTheAnimationRegisteredUntilItStartsAgain)
{
    VirtualClock clock;
    Fader fader;
    Recorder recorder;
    Animation<int32_t, Fader> handle(&fader.Position);
    handle.GetBase()->AddListener(&recorder);
    handle.Duration.Set(90);
    handle.To.Set(100);
    handle.RegisterDefault(false);
    VirtualClock::Wait(30);
    handle.Stop();
    for (int tick = 0; tick < 5; ++tick) VirtualClock::Wait(30);
    EXPECT_EQ(fader.value, 24);
    EXPECT_EQ(recorder.finished, 0);
    EXPECT_EQ(AnimationHelper::ExistingInstance()->GetManager()->RunningCount(), 1u);
    handle.GetBase()->Start();
    for (int tick = 0; tick < 4; ++tick) VirtualClock::Wait(30);
    EXPECT_EQ(fader.sets, (std::vector<int32_t>{24, 42, 81, 99, 100}));  // 24 + 76 * the easing
    EXPECT_EQ(recorder.finished, 1);
}

// The weak handle that a fading effect keeps of its last fade empties when
// that fade goes.
TEST(Animation, AWeakHandleEmptiesWhenTheAnimationGoes)
{
    Fader fader;
    auto* a = new FaderAnimation(&fader.Position);
    const std::weak_ptr<AnimationBaseEventSender> handle = a->GetWeakHandle();
    EXPECT_EQ(handle.lock().get(), static_cast<AnimationBaseEventSender*>(a));
    SmartPointer<IAnimation> only(a);
    only.reset();
    EXPECT_TRUE(handle.expired());
}

// Counts notifications without keeping them.
struct StepCounter : IAnimationBaseEventListener {
    int steps = 0;
    void OnAnimationStep(AnimationBaseEventSender*, const AnimationEventInfo*) override { ++steps; }
    void OnAnimationFinished(AnimationBaseEventSender*, const AnimationEventInfo*) override {}
};

// The 30 ms tick is a hot path: once the running list has settled, a tick
// steps every animation, notifies and sets its target without one allocation.
TEST(Animation, TicksWithAnimationsRunningAllocateNothing)
{
    Manager m;
    std::vector<std::unique_ptr<Fader>> faders;
    StepCounter counter;
    for (int i = 0; i < 5; ++i) {
        faders.push_back(std::make_unique<Fader>());
        faders.back()->sets.reserve(32);  // the fixture's own log is no tick's cost
        auto* a = new FaderAnimation(&faders.back()->Position);
        a->To.Set(1000);
        a->Duration.Set(450);
        a->CyclingBehavior.Set(CyclingPingPong);
        a->AddListener(&counter);
        m.Add(a);
    }
    m.Tick();  // takes the animations in
    m.Tick();
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 10; ++i) m.Tick();
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_EQ(counter.steps, 5 * 12);
    for (const auto& f : faders) EXPECT_EQ(f->sets.size(), 12u);
    EXPECT_EQ(m.manager.RunningCount(), 5u);
}

// A notification that adds an animation and steps the manager again (a
// message loop run from inside a step) leaves the outer tick's pass intact:
// the outer tick still steps the rest of its snapshot, the inner one steps
// the newcomer too.
struct NestedTicker : IAnimationBaseEventListener {
    Manager* m = nullptr;
    std::vector<std::unique_ptr<Fader>>* extra = nullptr;
    bool done = false;
    void OnAnimationStep(AnimationBaseEventSender*, const AnimationEventInfo*) override
    {
        if (done) return;
        done = true;
        // Enough newcomers that a shared pass buffer would have to grow.
        for (int i = 0; i < 16; ++i) {
            extra->push_back(std::make_unique<Fader>());
            auto* a = new FaderAnimation(&extra->back()->Position);
            a->To.Set(100);
            a->Duration.Set(300);
            m->Add(a);
        }
        m->Tick();
    }
    void OnAnimationFinished(AnimationBaseEventSender*, const AnimationEventInfo*) override {}
};

TEST(Animation, ATickSteppedFromInsideAStepLeavesTheOuterPassIntact)
{
    Manager m;
    Fader first;
    Fader second;
    std::vector<std::unique_ptr<Fader>> extra;
    NestedTicker ticker;
    ticker.m = &m;
    ticker.extra = &extra;
    auto* a = new FaderAnimation(&first.Position);
    a->To.Set(100);
    a->Duration.Set(300);
    a->AddListener(&ticker);
    auto* b = new FaderAnimation(&second.Position);
    b->To.Set(100);
    b->Duration.Set(300);
    m.Add(a);
    m.Add(b);
    m.Tick();
    EXPECT_EQ(first.sets.size(), 2u);   // the outer tick, then the inner one
    EXPECT_EQ(second.sets.size(), 2u);  // the inner tick, then the rest of the outer pass
    ASSERT_EQ(extra.size(), 16u);
    for (const auto& f : extra) EXPECT_EQ(f->sets.size(), 1u);
    m.Tick();  // the member buffer is reusable after the nested tick
    EXPECT_EQ(first.sets.size(), 3u);
    EXPECT_EQ(m.manager.RunningCount(), 18u);
}

}  // namespace
}  // namespace qzlibs::animation
