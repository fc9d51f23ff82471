#pragma once
// An arrangement with one track whose chain hooks are installed, effects made
// through the factory and no DSP plug-in library to be found.

#include "engine/audio/audio_effect_factory.h"
#include "engine/audio/audio_effect_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/dsp_plugin_loader.h"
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
    CreateAudioEffectFn previousFactory_ = nullptr;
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
