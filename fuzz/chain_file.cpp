// Effect chain files (".afx": RIFF "KTRV" with "MAFX"/"SAFX" and LIST
// "AUFX", older bare "AUFX" forms): loaded into a chain array, with and
// without the effect-type filter, and what loaded saved and loaded again;
// loaded with members kept as bytes and read at once, with the same answer.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/audio/audio_services.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/files/effect_settings_files.h"
#include "engine/audio/files/effect_type_filter.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/byte_order.h"

namespace fuzz_chain_file {

namespace {

void EnsureFactory() {
    static const bool ready = [] {
        InstallAudioEffectFactory();
        // Effects read and write their settings through the chain files, as the program installs them.
        AudioServices audio;
        audio.effectSettingsFiles = &EffectSettingsFiles();
        InstallAudioServices(audio);
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");  // built-in stand-ins only
        return true;
    }();
    (void)ready;
}

// What a loaded chain holds, made: every member's type, switches,
// capabilities and parameter values (their bits; every NaN alike).
std::vector<uint32_t> Holds(IAudioEffect* chain) {
    std::vector<uint32_t> out;
    if (chain == nullptr) return out;
    const int32_t count = chain->GetEffectCount();
    out.push_back(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        IAudioEffect* m = chain->GetEffectAt(i);
        if (m == nullptr) {
            out.push_back(0xFFFFFFFFu);
            continue;
        }
        out.insert(out.end(), {static_cast<uint32_t>(m->GetEffectType()), m->GetSwitches(), m->GetCapabilities(),
                               static_cast<uint32_t>(m->GetParameterCount())});
        for (int32_t p = 0; p < m->GetParameterCount(); ++p) {
            const float v = m->GetParameterValueByIndex(p);
            uint32_t bits = 0x7FC00000u;
            if (!std::isnan(v)) std::memcpy(&bits, &v, sizeof bits);
            out.push_back(bits);
        }
    }
    return out;
}

void ReleaseAll(IAudioEffect** slots, int count) {
    for (int i = 0; i < count; ++i) {
        if (slots[i] != nullptr) slots[i]->Release(true);
        slots[i] = nullptr;
    }
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    EnsureFactory();
    const std::string path = fuzz::WriteTempFile("chains.afx", data, size);
    IAudioEffect* slots[2] = {nullptr, nullptr};
    // Read at once as well: keeping members as bytes never changes what loads.
    IAudioEffect* atOnce[2] = {nullptr, nullptr};
    SetChainMembersKeptOnLoad(false);
    const int32_t atOnceResult = LoadChainsFromEffectFile(path.c_str(), atOnce, 2, nullptr);
    SetChainMembersKeptOnLoad(true);
    const int32_t result = LoadChainsFromEffectFile(path.c_str(), slots, 2, nullptr);
    if (result != atOnceResult) std::abort();
    for (int i = 0; i < 2; ++i) {
        if ((slots[i] == nullptr) != (atOnce[i] == nullptr)) std::abort();
        // Half the inputs make the kept members before the save below, half save the kept bytes.
        if (slots[i] != nullptr && (size & 2) != 0 && Holds(slots[i]) != Holds(atOnce[i])) std::abort();
    }
    ReleaseAll(atOnce, 2);
    if (result != 0) {
        const std::string again = fuzz::TempFolder() + "/again.afx";
        if (SaveChainsToEffectFile(again.c_str(), slots, 2, (size & 1) != 0) != 0) {
            IAudioEffect* reloaded[2] = {nullptr, nullptr};
            (void)LoadChainsFromEffectFile(again.c_str(), reloaded, 2, nullptr);
            ReleaseAll(reloaded, 2);
        }
        std::remove(again.c_str());
    }
    // Selective loading into what is there: members replaced by family.
    AddEffectTypeToFilter(24, 4);
    AddEffectTypeToFilter(84, 4);
    (void)LoadChainsFromEffectFile(path.c_str(), slots, 1, nullptr);
    ClearEffectTypeFilter();
    ReleaseAll(slots, 2);
    return 0;
}

// A master and an object file of a chain holding effects with parameters,
// the older bare form of the same effect data, and the object file with data
// of the slot container's own.
static std::vector<std::string> FuzzSeeds() {
    EnsureFactory();
    std::vector<std::string> seeds;
    const int32_t types[] = {236, 241, 24, 149};
    IAudioEffect* slots[2] = {CreateAudioEffect(1, nullptr, 0, nullptr), nullptr};
    for (int32_t type : types) slots[0]->AddEffectByType(type, nullptr, true);
    for (int32_t i = 0; i < slots[0]->GetEffectCount(); ++i) {
        IAudioEffect* e = slots[0]->GetEffectAt(i);
        if (e->GetParameterCount() > 0) e->SetParameterValue(e->GetParameterId(0), 3.5f, false, true);
    }
    for (bool master : {true, false}) {
        const std::string path = fuzz::TempFolder() + "/seed.afx";
        if (SaveChainsToEffectFile(path.c_str(), slots, 2, master) != 0) seeds.push_back(fuzz::ReadWholeFile(path));
        std::remove(path.c_str());
    }
    ReleaseAll(slots, 2);
    if (!seeds.empty() && seeds.back().size() > 12 + 8 + 52) {
        // The bare form: "RIFF" size "AUFX" and the effect list's content.
        const std::string& file = seeds.back();
        const std::string list = file.substr(12 + 8 + 52 + 12);  // after "SAFX" and the LIST header
        std::string bare = "RIFF";
        plat::AppendLe32(bare, static_cast<uint32_t>(list.size() + 4));
        bare += "AUFX" + list;
        seeds.push_back(bare);
    }
    // The object file with a parameter record in the slot container's own
    // data: read by making the container.
    const std::string object = seeds.size() >= 2 ? seeds[1] : std::string();  // the "SAFX" file
    if (object.size() > 148 && object.compare(92, 8, "AFXEFXHD") == 0 &&
        object.compare(144, 4, "AFXD") == 0) {
        std::string withData = object;
        std::string record = "AFXP";
        plat::AppendLe32(record, 44);
        record.append(44, '\0');
        withData.insert(148, record);
        for (size_t at : {4u, 76u, 88u, 140u})
            plat::StoreLe32(withData.data() + at, plat::LoadLe32(withData.data() + at) + static_cast<uint32_t>(record.size()));
        seeds.push_back(withData);
    }
    // The settings table of still older files: two records, one with pairs.
    std::string table;
    for (uint32_t word : {2u, 0u, 9u, 1u, 1u, 0x1000000Cu, 0xFFFFFFFFu, 1u, 47u, 0u, 0u}) plat::AppendLe32(table, word);
    std::string older = "RIFF";
    plat::AppendLe32(older, static_cast<uint32_t>(4 + 8 + table.size()));
    older += "AUFXFXST";
    plat::AppendLe32(older, static_cast<uint32_t>(table.size()));
    seeds.push_back(older + table);
    {
        // Chains a load keeps as bytes (members of built-in types, settings
        // as made, a buffer-free effect among them), in both slots.
        IAudioEffect* kept[2] = {CreateAudioEffect(1, nullptr, 0, nullptr), CreateAudioEffect(1, nullptr, 0, nullptr)};
        for (int32_t type : {24, 84, 236}) kept[0]->AddEffectByType(type, nullptr, true);
        kept[1]->AddEffectByType(15, nullptr, true);
        const std::string path = fuzz::TempFolder() + "/kept.afx";
        if (SaveChainsToEffectFile(path.c_str(), kept, 2, false) != 0) seeds.push_back(fuzz::ReadWholeFile(path));
        std::remove(path.c_str());
        ReleaseAll(kept, 2);
    }
    return seeds;
}

}  // namespace fuzz_chain_file

VIDCRAFT_FUZZ_TARGET(chain_file)
