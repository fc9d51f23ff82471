#pragma once
// An arrangement whose object plays a stereo wave project of a given element
// width, filled with a ramp, with a gain of 0.5 in the object's main chain.

#include <cmath>
#include <vector>

#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace render_test {

using audio_test::FakeAudioEffect;

inline constexpr int32_t kFrames = 3000;  // more than two render blocks

class RenderFixture : public chains_test::ChainsObjectFixture {
protected:
    // The object over a new stereo source of `bits`; its main chain holds a gain of 0.5.
    PlayListEntry* MakeObject(int32_t bits, uint32_t memory = SI_FLAG_RAM) {
        const char* name = memory != SI_FLAG_RAM ? "ramp.wav" : bits == 8 ? "ramp8" : bits == 16 ? "ramp16" : "rampf";
        ProjektParams w = WaveParams(name, mediaFolder_.c_str(), memory | SI_FLAG_STEREO, 1, kFrames);
        w.sp_Bits = bits;
        source_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (source_ == nullptr) return nullptr;
        sample_ = ListFirstAs<SampleInfo>(&source_->pi_SampleInfoList);
        if (sample_ == nullptr || sample_->si_Channels != 2) return nullptr;
        original_ = Ramp(bits);
        VPointer* vp = CreateVPointerForSample(sample_, 0, VP_WRITE);
        for (float v : original_) {
            switch (vp->vp_ElemSize) {
            case 1: *reinterpret_cast<int8_t*>(vp->vp_Cur) = static_cast<int8_t>(v); break;
            case 2: *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>(v); break;
            default: *reinterpret_cast<float*>(vp->vp_Cur) = v; break;
            }
            AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(sample_);
        ple->ple_Projekt = source_;
        ple->ple_StartZeit = 0;
        ple->ple_EndZeit = kFrames;
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = kFrames;
        InsertObjectSorted(ple, track_, true);
        InitObjectAudioFX(movie_, ple, nullptr, -1);
        gain_ = new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 84);
        gain_->SetParameterValue(1, 0.5f, false, false);
        GetObjectAFXChain(ple, 0)->AddEffect(gain_);
        return ple;
    }
    // Values on the element's own scale: both channels, opposite signs.
    static std::vector<float> Ramp(int32_t bits) {
        std::vector<float> values;
        const float full = bits == 8 ? 127.0f : 32767.0f;
        for (int32_t f = 0; f < kFrames; ++f) {
            const float x = static_cast<float>(f % 200) / 199.0f;
            const float v = bits == 32 ? x : std::round(x * full);  // as the element stores it
            values.push_back(v);
            values.push_back(-v);
        }
        return values;
    }
    std::vector<float> Read() {
        std::vector<float> out;
        VPointer* vp = CreateVPointerForSample(sample_, 0, VP_READ);
        for (int64_t i = 0; i < sample_->si_Size; ++i) out.push_back(ReadSampleAsFloat(vp));
        FreeVPointer(vp);
        return out;
    }

    ProjektInfo* source_ = nullptr;
    SampleInfo* sample_ = nullptr;
    std::vector<float> original_;
    FakeAudioEffect* gain_ = nullptr;
};

}  // namespace render_test
