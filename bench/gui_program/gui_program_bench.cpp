// One tick of the animation manager stepping 100 fader animations, against
// its peer: the 100 property sets such a tick makes, done bare.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/animation/animation_manager.h"

namespace {

struct Fader {
    Fader* self = this;
    int32_t value = 0;
    int32_t GetValue() const { return value; }
    void SetValue(int32_t v) { value = v; }
    conceptual::Property<Fader, int32_t, conceptual::kReadWrite> Position{&self, &Fader::GetValue, &Fader::SetValue};
};

constexpr int kAnimations = 100;

void StepHundredAnimations(benchmark::State& state) {
    std::vector<std::unique_ptr<Fader>> faders;
    qzlibs::animation::AnimationManager manager;
    for (int i = 0; i < kAnimations; ++i) {
        faders.push_back(std::make_unique<Fader>());
        auto* a = new qzlibs::animation::AnimationBase<int32_t, Fader>(&faders.back()->Position);
        a->From.Set(0);
        a->To.Set(1000);
        a->Duration.Set(450);
        a->CyclingBehavior.Set(qzlibs::animation::kBackAndForth);  // runs for ever
        manager.Add(SmartPointer<qzlibs::animation::IAnimation>(a), false);
    }
    TimerEvent event{30, 0, 30};
    for (auto _ : state) {
        manager.Step(&event);
        event.previousTick += 30;
    }
    benchmark::DoNotOptimize(faders.front()->value);
}
BENCHMARK(StepHundredAnimations);

void HundredBarePropertySets(benchmark::State& state) {
    std::vector<std::unique_ptr<Fader>> faders;
    for (int i = 0; i < kAnimations; ++i) faders.push_back(std::make_unique<Fader>());
    int32_t step = 0;
    for (auto _ : state) {
        ++step;
        for (auto& fader : faders) fader->Position.Set(fader->Position.Get() + step);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(faders.front()->value);
}
BENCHMARK(HundredBarePropertySets);

}  // namespace
