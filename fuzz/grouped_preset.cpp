// Grouped-effects preset files (INI: "Grouper" and one section per channel
// with the member's settings, "SpeakerInfo" and "GroupInfo") loaded into a
// six-channel grouper on a 5.1 project: checked only, then loaded with the
// speaker matching and the groups rebuilt, and saved again.

#include <cstdio>

#include "engine/audio/audio_services.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/grouping/channel_grouper.h"
#include "engine/audio/host/access/host_access.h"
#include "engine/audio/files/effect_settings_files.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/surround_record.h"

namespace fuzz_grouped_preset {

namespace {

constexpr int32_t kMemberType = 81;

class FuzzMember : public CAudioEffect {
public:
    FuzzMember(int32_t type, const AudioEffectInitData* init)
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROP_SUPPORT_CHANNEL_GROUPS, init) {
        SetEffectType(type, 0);
        RegisterParameters();
    }
    int32_t RegisterParameters() override {
        AddParameter(1, "Gain", 0.0f, 2.0f, 1.0f, 0);
        AddParameter(2, "Pan", -1.0f, 1.0f, 0.0f, 0);
        return 0;
    }
};

CAudioEffect* MakeMember(int32_t type, AudioEffectInitData* init) { return new FuzzMember(type, init); }

void EnsureFactory() {
    static const bool ready = [] {
        InstallAudioEffectFactory();
        // Effects read and write their settings through the chain files, as the program installs them.
        AudioServices audio;
        audio.effectSettingsFiles = &EffectSettingsFiles();
        InstallAudioServices(audio);
        InstallHostAccess();  // the hosts' directories, as the program installs them
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");
        return true;
    }();
    (void)ready;
}

// The member type exists only while an input runs, so that the other
// targets of the replay program never meet it.
class MemberTypeRegistered {
public:
    MemberTypeRegistered() { RegisterBuiltInEffect(kMemberType, &MakeMember); }
    ~MemberTypeRegistered() { RegisterBuiltInEffect(kMemberType, nullptr); }
    MemberTypeRegistered(const MemberTypeRegistered&) = delete;
    MemberTypeRegistered& operator=(const MemberTypeRegistered&) = delete;
};

ProjektInfo* SurroundProject() {
    ProjektParams params;
    params.Init();
    params.pp_FileName = "Fuzz.VIP";
    ProjektInfo* pi = CreateProjekt(&params, 0);
    if (pi == nullptr) return nullptr;
    SurroundRecord& r = GetProjectFileSettings(pi).surround.emplace();
    const char* names[6] = {"Left", "Right", "Center", "LFE", "Left Surround", "Right Surround"};
    const int32_t codes[6] = {0xCEE2, 0xCE1E, 0xC400, 0x1000000, 0x28BA, 0x2846};
    for (int i = 0; i < 6; ++i) {
        r.names[static_cast<size_t>(i)] = names[i];
        r.valueD[static_cast<size_t>(i)] = codes[i];
    }
    return pi;
}

CAEChannelGrouperChain* MakeGrouper() {
    AudioEffectInitData init;
    init.playModes = kPlayModeSynchron | 0x800;
    init.sampleRate = 48000;
    auto* g = dynamic_cast<CAEChannelGrouperChain*>(CreateAudioEffect(kMemberType, &init, 0, nullptr));
    if (g != nullptr) g->SetChannelCount(6, -1);
    return g;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    EnsureFactory();
    const MemberTypeRegistered members;
    ProjektInfo* pi = SurroundProject();
    CAEChannelGrouperChain* g = MakeGrouper();
    if (pi != nullptr && g != nullptr) {
        const std::string path = fuzz::WriteTempFile("preset.grp06", data, size);
        (void)g->LoadNamedSettings(path.c_str(), -1, pi);
        if (g->LoadNamedSettings(path.c_str(), 0, pi) > 0) {
            const std::string again = fuzz::TempFolder() + "/again.grp06";
            (void)g->SaveNamedSettings(again.c_str(), 0, pi);
            std::remove(again.c_str());
        }
    }
    if (g != nullptr) g->Release(true);
    fuzz::DeleteAllProjects();
    return 0;
}

// A preset saved from groups {L,R} {C} {LFE} {LS,RS}, and one with broken
// group numbers and speaker codes.
static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureModel();
    EnsureFactory();
    const MemberTypeRegistered members;
    std::vector<std::string> seeds;
    ProjektInfo* pi = SurroundProject();
    CAEChannelGrouperChain* g = MakeGrouper();
    if (pi != nullptr && g != nullptr) {
        ChannelGroupingRecord r = *g->GetGroupingRecord();
        const int32_t groups[6] = {0, 0, 2, 3, 4, 4};
        for (int i = 0; i < 6; ++i) r.entries[i].group = groups[i];
        g->SetGroupingInfo(&r, false);
        const std::string path = fuzz::TempFolder() + "/seed.grp06";
        std::remove(path.c_str());
        if (g->SaveNamedSettings(path.c_str(), 0, pi) != 0) {
            const std::string saved = fuzz::ReadWholeFile(path);
            seeds.push_back(saved);
            std::string broken = saved;
            for (const char* from : {"GroupInfo=04", "SpeakerInfo=0x0000c400"}) {
                const size_t at = broken.find(from);
                if (at != std::string::npos) broken.replace(at, std::string(from).size(), "GroupInfo=NaN\nSpeakerInfo=0xzz");
            }
            seeds.push_back(broken);
        }
        std::remove(path.c_str());
    }
    if (g != nullptr) g->Release(true);
    fuzz::DeleteAllProjects();
    return seeds;
}

}  // namespace fuzz_grouped_preset

VIDCRAFT_FUZZ_TARGET(grouped_preset)
