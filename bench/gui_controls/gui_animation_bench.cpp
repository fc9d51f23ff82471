// One tick of the animation manager against the plain work it stands for, in
// one run:
// - a tick with n fader glides running (ping-pong passes of 450 ms, so every
//   tick steps each glide once: one sine and one position set apiece), for
//   n = 10, 100 and 1,000 to show that a tick grows linearly;
// - the peer: n bare sets of the same faders' position property.
// Faders without windows: both sides pay the same position set.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/animation/animation_manager.h"
#include "gui/valuecontrols/fader_animation.h"

namespace {

using qzlibs::animation::AnimationBase;
using qzlibs::animation::AnimationManager;
using qzlibs::animation::IAnimation;

std::vector<std::unique_ptr<CQZ_Fader>> MakeFaders(int64_t n) {
    std::vector<std::unique_ptr<CQZ_Fader>> faders;
    for (int64_t i = 0; i < n; ++i) faders.push_back(std::make_unique<CQZ_Fader>());
    return faders;
}

void BM_TickWithFaderGlides(benchmark::State& state) {
    const auto faders = MakeFaders(state.range(0));
    AnimationManager manager;
    for (const auto& fader : faders) {
        auto* glide = new AnimationBase<int32_t, CQZ_Fader>(&fader->propPos);
        glide->From.Set(0);
        glide->To.Set(1000);
        glide->Duration.Set(450);
        glide->CyclingBehavior.Set(qzlibs::animation::CyclingPingPong);
        manager.Add(SmartPointer<IAnimation>(glide), false);
    }
    TimerEvent tick{30, 0, 30};
    manager.Step(&tick);  // takes the glides in
    for (auto _ : state) {
        tick.previousTick += 30;
        manager.Step(&tick);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    manager.Clear();
}
BENCHMARK(BM_TickWithFaderGlides)->Arg(10)->Arg(100)->Arg(1000);

void BM_PeerBarePositionSets(benchmark::State& state) {
    const auto faders = MakeFaders(state.range(0));
    long value = 0;
    for (auto _ : state) {
        value = (value + 7) % 1000;
        for (const auto& fader : faders) fader->propPos.Set(value);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PeerBarePositionSets)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
