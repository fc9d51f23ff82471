// Effect files: the chains of N objects (four effects each) saved into one
// RIFF file and loaded back, against a plain write and read of the same
// bytes, and against making and freeing the effects a load makes and frees
// without any file (the part of the work that is not the file's); a load
// keeps a chain's members as bytes until first use, so two rows show the
// same save and load with every chain's members made afterwards, and with
// chains saved as a load left them (an opened project saved untouched); the
// save and the load apart, against the plain write and the plain read
// apart, and one empty chain made and freed per object (the floor of any
// load that hands each slot a chain); an effect of 100 parameters and a 64 KiB buffer saved to and loaded
// from an INI section, against zlib alone on the buffer plus the same number
// of profile writes and reads; an effect of 100 to 3,000 parameters saved
// to a chain file against a plain write of its bytes. Files live in /dev/shm
// where it exists.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/files/effect_settings_files.h"
#include "engine/audio/files/effect_settings_ini.h"
#include "platform/config/profile.h"

namespace {

std::string BenchPath(const char* name) {
    const std::string folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return folder + "/vidcraft_bench_" + std::to_string(getpid()) + "_" + name;
}

struct Objects {
    explicit Objects(int64_t n) {
        InstallAudioEffectFactory();
        SetEffectSettingsFileServices(&EffectSettingsFiles());  // as the program's start-up installs them
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");
        for (int64_t i = 0; i < n; ++i) {
            IAudioEffect* chain = CreateAudioEffect(1, nullptr, 0, nullptr);
            for (int32_t type : {236, 241, 24, 84}) chain->AddEffectByType(type, nullptr, true);
            slots.push_back(chain);
            slots.push_back(nullptr);
        }
    }
    ~Objects() {
        for (IAudioEffect* e : slots)
            if (e != nullptr) e->Release(true);
    }
    std::vector<IAudioEffect*> slots;  // two per object
};

void SaveAll(const std::string& path, Objects& objects) {
    HMMIO file = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
    MMCKINFO form{};
    form.fccType = kFccKTRV;
    mmioCreateChunk(file, &form, MMIO_CREATERIFF);
    for (size_t i = 0; i < objects.slots.size(); i += 2) SaveAFXChainsToRiff(file, &objects.slots[i], 2, 0);
    mmioAscend(file, &form, 0);
    mmioClose(file);
}

void LoadAll(const std::string& path, std::vector<IAudioEffect*>& targets) {
    HMMIO file = mmioOpen(path.c_str(), MMIO_READ);
    MMCKINFO form{};
    mmioDescend(file, &form, nullptr, 0);
    MMCKINFO list{};
    for (size_t i = 0; i < targets.size() && mmioDescend(file, &list, &form, 0) == 0; i += 2) {
        LoadAFXChainsFromRiff(file, &list, &targets[i], 2, nullptr);
        mmioAscend(file, &list, 0);
        list = {};
    }
    mmioClose(file);
}

void BM_ChainsSaveLoad(benchmark::State& state) {
    Objects objects(state.range(0));
    std::vector<IAudioEffect*> targets(objects.slots.size(), nullptr);
    const std::string path = BenchPath("chains.afx");
    for (auto _ : state) {
        SaveAll(path, objects);
        LoadAll(path, targets);
    }
    for (IAudioEffect* e : targets)
        if (e != nullptr) e->Release(true);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainsSaveLoad)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The save and the load of the row above on their own (the load reads the
// file the save wrote once), against BM_ChainsPlainWrite and
// BM_ChainsPlainRead.
void BM_ChainsSaveOnly(benchmark::State& state) {
    Objects objects(state.range(0));
    const std::string path = BenchPath("chains_save.afx");
    for (auto _ : state) SaveAll(path, objects);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainsSaveOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ChainsLoadOnly(benchmark::State& state) {
    Objects objects(state.range(0));
    std::vector<IAudioEffect*> targets(objects.slots.size(), nullptr);
    const std::string path = BenchPath("chains_load.afx");
    SaveAll(path, objects);
    for (auto _ : state) LoadAll(path, targets);
    for (IAudioEffect* e : targets)
        if (e != nullptr) e->Release(true);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainsLoadOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Save and load as above, and then every loaded chain's members made (a
// load keeps them as bytes until first use): what a load costs when every
// chain is used afterwards.
void BM_ChainsSaveLoadAndMake(benchmark::State& state) {
    Objects objects(state.range(0));
    std::vector<IAudioEffect*> targets(objects.slots.size(), nullptr);
    const std::string path = BenchPath("chains_made.afx");
    int64_t members = 0;
    for (auto _ : state) {
        SaveAll(path, objects);
        LoadAll(path, targets);
        members = 0;
        for (IAudioEffect* e : targets)
            if (e != nullptr) members += e->GetEffectCount();
    }
    for (IAudioEffect* e : targets)
        if (e != nullptr) e->Release(true);
    state.counters["members"] = static_cast<double>(members);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainsSaveLoadAndMake)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A project's chains as they are after it was opened (loaded from a file,
// not used yet) saved and loaded again: an untouched project saved.
void BM_ChainsSaveLoadedAndLoad(benchmark::State& state) {
    const std::string path = BenchPath("chains_loaded.afx");
    std::vector<IAudioEffect*> opened;
    {
        Objects objects(state.range(0));
        SaveAll(path, objects);
        opened.assign(objects.slots.size(), nullptr);
        LoadAll(path, opened);
    }
    Objects saved(0);
    saved.slots = opened;
    std::vector<IAudioEffect*> targets(opened.size(), nullptr);
    for (auto _ : state) {
        SaveAll(path, saved);
        LoadAll(path, targets);
    }
    for (IAudioEffect* e : targets)
        if (e != nullptr) e->Release(true);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainsSaveLoadedAndLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same bytes written and read through the same file functions in the
// same chunk sizes (one list per object), without the effects: both, the
// write alone and the read alone.
enum class PlainWork { WriteAndRead, Write, Read };

void PlainBytesRow(benchmark::State& state, PlainWork work, const char* name) {
    const std::string path = BenchPath(name);
    {
        Objects objects(1);
        SaveAll(path, objects);
    }
    const int64_t perObject = static_cast<int64_t>(std::filesystem::file_size(path)) - 12;
    std::vector<char> block(static_cast<size_t>(perObject), 1);
    auto writeAll = [&] {
        HMMIO out = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
        for (int64_t i = 0; i < state.range(0); ++i) mmioWrite(out, block.data(), static_cast<LONG>(perObject));
        mmioClose(out);
    };
    auto readAll = [&] {
        HMMIO in = mmioOpen(path.c_str(), MMIO_READ);
        for (int64_t i = 0; i < state.range(0); ++i) mmioRead(in, block.data(), static_cast<LONG>(perObject));
        mmioClose(in);
    };
    if (work == PlainWork::Read) writeAll();
    for (auto _ : state) {
        if (work != PlainWork::Read) writeAll();
        if (work != PlainWork::Write) readAll();
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_ChainsPlainBytes(benchmark::State& state) { PlainBytesRow(state, PlainWork::WriteAndRead, "plain.afx"); }
BENCHMARK(BM_ChainsPlainBytes)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
void BM_ChainsPlainWrite(benchmark::State& state) { PlainBytesRow(state, PlainWork::Write, "plain_write.afx"); }
void BM_ChainsPlainRead(benchmark::State& state) { PlainBytesRow(state, PlainWork::Read, "plain_read.afx"); }
BENCHMARK(BM_ChainsPlainWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainsPlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The effects of the load without the file: each object's chain made anew
// with the members the load gives it, and the chain it replaces freed, as
// the load does.
void BM_ChainsMakeAndFreeOnly(benchmark::State& state) {
    Objects objects(state.range(0));
    std::vector<int32_t> types;  // the members the factory made (some types need a library)
    for (int32_t i = 0; i < objects.slots[0]->GetEffectCount(); ++i)
        types.push_back(objects.slots[0]->GetEffectAt(i)->GetEffectType());
    std::vector<IAudioEffect*> targets(objects.slots.size(), nullptr);
    for (auto _ : state) {
        for (size_t i = 0; i < targets.size(); i += 2) {
            AudioEffectInitData init;  // a fresh record per effect, as the load gives each
            IAudioEffect* chain = CreateAudioEffect(1, &init, 2, nullptr);
            for (int32_t type : types) {
                AudioEffectInitData member = *chain->GetInitData();
                member.host = nullptr;
                chain->AddEffect(CreateAudioEffect(type, &member, 2, nullptr));
            }
            if (targets[i] != nullptr) targets[i]->Release(false);
            targets[i] = chain;
        }
    }
    for (IAudioEffect* e : targets)
        if (e != nullptr) e->Release(true);
    state.counters["members"] = static_cast<double>(types.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainsMakeAndFreeOnly)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The least a load that hands each slot a chain does: one empty chain made
// per object with the load's record and the chain it replaces freed, with
// no member and no file. Its cost beside BM_ChainsPlainRead is the floor of
// BM_ChainsLoadOnly's ratio.
void BM_ChainsMakeEmptyOnly(benchmark::State& state) {
    InstallAudioEffectFactory();
    std::vector<IAudioEffect*> targets(static_cast<size_t>(state.range(0)), nullptr);
    for (auto _ : state) {
        for (IAudioEffect*& target : targets) {
            AudioEffectInitData init;
            IAudioEffect* chain = CreateAudioEffect(1, &init, 2, nullptr);
            if (target != nullptr) target->Release(false);
            target = chain;
        }
    }
    for (IAudioEffect* e : targets)
        if (e != nullptr) e->Release(true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainsMakeEmptyOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

class WideEffect : public CAudioEffect {
public:
    WideEffect() : CAudioEffect(0, 3, nullptr) {
        SetEffectType(24, 0);
        for (int32_t id = 0; id < 100; ++id) AddParameter(id, "Param", 0.0f, 100.0f, 1.0f, 0);
        std::vector<unsigned char> data(kBytes);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>((i * 7) ^ (i >> 5));
        AddByteParameterBuffer(7, "Data", kBytes, data.data(), kBytes, 0);
    }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
    static constexpr int32_t kBytes = 64 * 1024;
};

void BM_IniSettings(benchmark::State& state) {
    auto* effect = new WideEffect();
    const std::string path = BenchPath("settings.ini");
    for (auto _ : state) {
        SaveEffectSettingsToIni(effect, path.c_str(), "Wide");
        LoadEffectSettingsFromIni(effect, path.c_str(), "Wide");
    }
    std::remove(path.c_str());
    effect->Release(true);
}
BENCHMARK(BM_IniSettings)->Unit(benchmark::kMillisecond);

// zlib on the same buffer plus as many profile writes and reads as the
// effect's section has entries, with values of the same lengths.
void BM_IniZlibAndProfileCalls(benchmark::State& state) {
    auto* effect = new WideEffect();
    const std::string path = BenchPath("baseline.ini");
    SaveEffectSettingsToIni(effect, path.c_str(), "Wide");
    std::vector<char> section(1 << 20);
    const DWORD length = GetPrivateProfileSectionA("Wide", section.data(), static_cast<DWORD>(section.size()),
                                                   path.c_str());
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* p = section.data(); p < section.data() + length && *p != '\0'; p += std::strlen(p) + 1) {
        const std::string line = p;
        const size_t eq = line.find('=');
        entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    std::remove(path.c_str());
    CAudioParameterBuffer* b = effect->FindParameterBuffer(7);
    const std::vector<unsigned char> data(b->Data(false), b->Data(false) + b->BufferSize(false));
    b->DecrementUseCount();
    std::vector<unsigned char> packed(compressBound(data.size()));
    std::vector<unsigned char> plain(data.size());
    char out[300];
    for (auto _ : state) {
        uLongf packedSize = packed.size();
        compress(packed.data(), &packedSize, data.data(), data.size());
        for (const auto& [key, value] : entries) WritePrivateProfileStringA("Wide", key.c_str(), value.c_str(), path.c_str());
        for (const auto& entry : entries)
            GetPrivateProfileStringA("Wide", entry.first.c_str(), "", out, sizeof out, path.c_str());
        uLongf plainSize = plain.size();
        uncompress(plain.data(), &plainSize, packed.data(), packedSize);
    }
    state.counters["entries"] = static_cast<double>(entries.size());
    std::remove(path.c_str());
    effect->Release(true);
}
BENCHMARK(BM_IniZlibAndProfileCalls)->Unit(benchmark::kMillisecond);

// An effect of N parameters in a chain, saved to a chain file, against the
// plain write of the same file's bytes through the same file functions, one
// write per parameter record. A record costs the same however many
// parameters the effect has: the ratio stays flat from 100 to 3,000.
class ManyParameters : public CAudioEffect {
public:
    explicit ManyParameters(int32_t count) : CAudioEffect(0, 3, nullptr) {
        SetEffectType(24, 0);
        for (int32_t id = 0; id < count; ++id) AddParameter(1000 + id, "Param", 0.0f, 100.0f, 1.0f, 0);
    }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
};

IAudioEffect* ChainOfMany(int32_t count) {
    InstallAudioEffectFactory();
    SetEffectSettingsFileServices(&EffectSettingsFiles());
    IAudioEffect* chain = CreateAudioEffect(1, nullptr, 0, nullptr);
    chain->AddEffect(new ManyParameters(count));
    return chain;
}

void BM_ManyParametersSave(benchmark::State& state) {
    IAudioEffect* chain = ChainOfMany(static_cast<int32_t>(state.range(0)));
    const std::string path = BenchPath("many.afx");
    for (auto _ : state) SaveChainsToEffectFile(path.c_str(), &chain, 1, false);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::remove(path.c_str());
    chain->Release(true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyParametersSave)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_ManyParametersPlainWrite(benchmark::State& state) {
    IAudioEffect* chain = ChainOfMany(static_cast<int32_t>(state.range(0)));
    const std::string path = BenchPath("many_plain.afx");
    SaveChainsToEffectFile(path.c_str(), &chain, 1, false);
    chain->Release(true);
    const std::vector<char> bytes = [&] {
        std::vector<char> out(std::filesystem::file_size(path));
        FILE* f = std::fopen(path.c_str(), "rb");
        out.resize(std::fread(out.data(), 1, out.size(), f));
        std::fclose(f);
        return out;
    }();
    constexpr size_t kRecord = 8 + 44;  // chunk header and parameter record
    for (auto _ : state) {
        HMMIO out = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
        for (size_t at = 0; at < bytes.size(); at += kRecord)
            mmioWrite(out, bytes.data() + at, static_cast<LONG>(std::min(kRecord, bytes.size() - at)));
        mmioClose(out);
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyParametersPlainWrite)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
