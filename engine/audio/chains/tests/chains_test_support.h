#pragma once
// An arrangement with one track whose chain hooks are installed, effects made
// through the factory and no DSP plug-in library to be found.

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace chains_test {

// The effect factory and the chain hooks installed, with no DSP plug-in
// library to be found; Remove puts back what was there.
class ChainHooks {
public:
    void Install() {
        previousFactory_ = GetAudioEffectFactory();
        InstallAudioEffectFactory();
        RegisterArrangerAudioFx();
        UnloadDspPlugins();
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");
    }
    void Remove() {
        UnregisterArrangerAudioFx();
        UnloadDspPlugins();
        SetDspPluginFolder("");
        SetAudioEffectFactory(previousFactory_);
    }

private:
    IAudioEffectFactory* previousFactory_ = nullptr;
};

// The audio thread of the two-thread tests: runs the object's main chain
// block by block inside the output lock, as playback does, until stopped.
class ChainPlayer {
public:
    explicit ChainPlayer(PlayListEntry* ple)
        : thread_([this, ple] {
              std::vector<float> block(512, 0.25f);
              while (!stop_.load()) {
                  EnterAudioEngineLock();
                  if (IAudioEffect* chain = GetObjectAFXChain(ple, 0))
                      chain->DoEffect(block.data(), 2048, 2048, nullptr, nullptr, 0);
                  LeaveAudioEngineLock();
                  ++blocks_;
              }
          }) {}
    ~ChainPlayer() { Stop(); }
    // Stops after at least `minimum` blocks.
    void Stop(int64_t minimum = 0) {
        while (blocks_.load() < minimum) std::this_thread::yield();
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> blocks_{0};
    std::thread thread_;
};

class ChainsObjectFixture : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        hooks_.Install();
        ObjectFixture::SetUp();
    }
    void TearDown() override {
        ObjectFixture::TearDown();
        hooks_.Remove();
    }

private:
    ChainHooks hooks_;
};

}  // namespace chains_test
