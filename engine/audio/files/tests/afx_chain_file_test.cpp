// Effect chains in RIFF data and ".afx" files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/files/effect_type_filter.h"
#include "engine/audio/files/tests/settings_test_effect.h"
#include "engine/audio/files/tests/settings_files_installed.h"
#include "engine/audio/parameters/effect_parameter.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"
#include "platform/base/tests/program_folder.h"

namespace afx_file_test {

using settings_test::SettingsTestEffect;

class AfxFiles : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = GetAudioEffectFactory();
        InstallAudioEffectFactory();
        settings_test::RegisterSettingsTestEffects(true);
    }
    settings_test::SettingsFilesInstalled settingsFiles_;
    void TearDown() override {
        for (IAudioEffect*& c : slots_)
            if (c != nullptr) c->Release(true);
        for (IAudioEffect*& c : loaded_)
            if (c != nullptr) c->Release(true);
        ClearEffectTypeFilter();
        settings_test::RegisterSettingsTestEffects(false);
        SetAudioEffectFactory(previous_);
        std::remove(path_.c_str());
    }
    static SettingsTestEffect* Member(IAudioEffect* chain, int32_t i) {
        return dynamic_cast<SettingsTestEffect*>(chain->GetEffectAt(i));
    }
    // A chain of three effects with changed parameters, buffers, own data
    // and switches, in slot 0; slot 1 stays empty.
    void MakeSource() {
        slots_[0] = CreateAudioEffect(1, nullptr, 0, nullptr);
        ASSERT_NE(slots_[0], nullptr);
        const int32_t types[] = {24, 46, 84};
        for (int32_t n = 0; n < 3; ++n) {
            ASSERT_EQ(slots_[0]->AddEffectByType(types[n], nullptr, true), 0);
            SettingsTestEffect* e = Member(slots_[0], n);
            ASSERT_NE(e, nullptr);
            e->SetParameterValue(1, 1.5f + static_cast<float>(n), false, true);
            e->SetParameterValue(12, 0.125f * static_cast<float>(n + 1), false, true);
            e->SetParameterLinkValue(30, n);
            std::vector<float> curve(20 + n, 0.25f * static_cast<float>(n + 1));
            e->SetParameterBufferData(settings_test::kCurveId, curve.data(), static_cast<int32_t>(curve.size() * 4),
                                      false);
            e->SetParameterBufferString(n == 1 ? "two" : "one", settings_test::kTitleId, 0);
            e->extra = {'x', static_cast<char>('0' + n)};
        }
        Member(slots_[0], 1)->SetSwitches(kSwitchBypass, false);
    }
    void ExpectSameChain(IAudioEffect* a, IAudioEffect* b) {
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->GetEffectCount(), b->GetEffectCount());
        for (int32_t n = 0; n < a->GetEffectCount(); ++n) {
            SettingsTestEffect* x = Member(a, n);
            SettingsTestEffect* y = Member(b, n);
            ASSERT_NE(y, nullptr);
            ASSERT_NE(x, y);
            EXPECT_EQ(x->GetEffectType(), y->GetEffectType());
            EXPECT_EQ(x->GetSwitches() & ~0x800u, y->GetSwitches() & ~0x800u);
            for (int32_t id : {1, 12, 30}) {
                EXPECT_EQ(x->GetParameterValue(id), y->GetParameterValue(id)) << n << " " << id;
                EXPECT_EQ(x->GetParameterLinkValue(id), y->GetParameterLinkValue(id)) << n << " " << id;
            }
            EXPECT_EQ(settings_test::BufferFloats(x, settings_test::kCurveId),
                      settings_test::BufferFloats(y, settings_test::kCurveId));
            EXPECT_EQ(settings_test::BufferText(x, settings_test::kTitleId),
                      settings_test::BufferText(y, settings_test::kTitleId));
            EXPECT_EQ(x->extra, y->extra);
        }
    }
    std::vector<char> FileBytes() const {
        return test_files::ReadFileBytes<std::vector<char>>(path_);
    }
    void WriteBytes(const std::vector<char>& bytes) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string path_ = settings_test::TempName("chains", ".afx");
    IAudioEffect* slots_[2] = {nullptr, nullptr};
    IAudioEffect* loaded_[2] = {nullptr, nullptr};
    IAudioEffectFactory* previous_ = nullptr;
};

TEST_F(AfxFiles, ChainsRoundTripThroughAnEffectFile) {
    MakeSource();
    for (bool master : {false, true}) {
        SCOPED_TRACE(master ? "master" : "object");
        ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), slots_, 2, master), 1);
        const std::vector<char> bytes = FileBytes();
        ASSERT_GT(bytes.size(), 12u);
        EXPECT_EQ(std::string(bytes.data() + 8, 4), "KTRV");
        EXPECT_EQ(std::string(bytes.data() + 12, 4), master ? "MAFX" : "SAFX");

        loaded_[1] = CreateAudioEffect(1, nullptr, 0, nullptr);  // replaced by the stored empty slot
        ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 1);
        ExpectSameChain(slots_[0], loaded_[0]);
        EXPECT_EQ(loaded_[1], nullptr);

        // Saving what was loaded gives the same bytes.
        const std::string again = path_ + ".2";
        ASSERT_EQ(SaveChainsToEffectFile(again.c_str(), loaded_, 2, master), 1);
        EXPECT_EQ(test_files::ReadFileBytes<std::vector<char>>(again), bytes);
        std::remove(again.c_str());
        loaded_[0]->Release(true);
        loaded_[0] = nullptr;
    }
}

// The bytes of a saved file, pinned: a faster writer must write exactly
// these. Slot 0 holds the test effects with buffers and own data, slot 1 a
// chain of the program's stand-in effects with a value changed and one
// switched off; the chains are saved alone, beside an empty slot and twice.
TEST_F(AfxFiles, SavedBytesStayThoseOfTheFirstWriter) {
    MakeSource();
    slots_[1] = CreateAudioEffect(1, nullptr, 0, nullptr);
    ASSERT_NE(slots_[1], nullptr);
    for (int32_t type : {236, 238, 237}) ASSERT_EQ(slots_[1]->AddEffectByType(type, nullptr, true), 0);
    slots_[1]->GetEffectAt(0)->SetParameterValue(2, 0.75f, false, true);
    slots_[1]->GetEffectAt(2)->SetSwitches(kSwitchOff, false);
    auto fnv = [](const std::vector<char>& bytes) {
        uint64_t h = 1469598103934665603ull;
        for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return h;
    };
    struct Case {
        std::vector<int> slots;  // indices into slots_, -1 an empty slot
        bool master;
        uint64_t hash;
    };
    const Case cases[] = {
        {{0, 1}, false, 0xec0ee55ca50994dbull},
        {{1, -1}, true, 0xc2a40ba0cbffea95ull},
        {{-1, 1, 0}, false, 0x9f4e2e7644181fbbull},
        {{0, -1, 0}, false, 0x59fcdab60b44dabdull},  // one chain in two slots: stored once, in its last place
    };
    for (const Case& c : cases) {
        std::vector<IAudioEffect*> chains;
        for (int i : c.slots) chains.push_back(i < 0 ? nullptr : slots_[i]);
        ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), chains.data(), static_cast<int32_t>(chains.size()), c.master),
                  1);
        const std::vector<char> bytes = FileBytes();
        EXPECT_EQ(fnv(bytes), c.hash) << "size " << bytes.size() << std::hex << " 0x" << fnv(bytes);
    }
}

// Each stored parameter record holds what the questions by its id answer:
// with two parameters of one id both records carry the first one's name,
// range, value and link, and an id whose first parameter is not stored is
// left out for every parameter of it.
TEST_F(AfxFiles, ParameterRecordsHoldWhatTheirIdAnswers) {
    MakeSource();
    SettingsTestEffect* e = Member(slots_[0], 0);
    ASSERT_EQ(e->AddParameter(1, "second one", -4.0f, 4.0f, 2.0f, 0), 0);  // a second parameter of id 1
    ASSERT_EQ(e->AddParameter(41, "hidden", 0.0f, 1.0f, 0.5f, kParamNotStored), 0);
    ASSERT_EQ(e->AddParameter(41, "shown twin", 0.0f, 1.0f, 0.5f, 0), 0);
    for (int32_t id = 100; id < 160; ++id) {
        ASSERT_EQ(e->AddParameter(id, "many", 0.0f, 10.0f, 1.0f, 0), 0);
        e->SetParameterValue(id, static_cast<float>(id % 7), false, true);
        e->SetParameterLinkValue(id, id * 3);
    }
    // The records as the questions by id give them, in list order.
    std::vector<std::vector<char>> expected;
    for (int32_t i = 0; i < e->GetParameterCount(); ++i) {
        const int32_t id = e->GetParameterId(i);
        if (e->TestParameterFlags(id, kParamNotStored)) continue;
        struct {
            int32_t id;
            char name[20];
            float min, max, def, value;
            int32_t link;
        } r{};
        r.id = id;
        ASSERT_NE(e->GetParameterRange(id, &r.min, &r.max, &r.def), 0);
        std::strncpy(r.name, e->GetParameterName(id), 18);
        r.value = e->GetParameterValue(id);
        r.link = e->GetParameterLinkValue(id);
        static_assert(sizeof r == 44);
        const char* b = reinterpret_cast<const char*>(&r);
        expected.emplace_back(b, b + sizeof r);
    }
    ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), slots_, 1, false), 1);
    // The first member's "AFXP" chunks, up to its "AFXE" list's end.
    const std::vector<char> bytes = FileBytes();
    std::vector<std::vector<char>> stored;
    const std::string text(bytes.begin(), bytes.end());
    const size_t first = text.find("AFXP");
    ASSERT_NE(first, std::string::npos);
    for (size_t at = first; at + 8 + 44 <= text.size() && text.compare(at, 4, "AFXP") == 0;
         at += 8 + ((plat::LoadLe32(&text[at + 4]) + 1) & ~1u)) {
        ASSERT_EQ(plat::LoadLe32(&text[at + 4]), 44u);
        stored.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + 44));
    }
    EXPECT_EQ(stored, expected);
}

// A test effect with a second parameter of id 1, a removable one (99) that
// a change of "Drive" takes away while `dropOnDrive` is set, and 60 more
// after it, whose places then move down by one.
class WideTestEffect : public SettingsTestEffect {
public:
    WideTestEffect(int32_t type, const AudioEffectInitData* init) : SettingsTestEffect(type, init) {
        AddParameter(1, "second one", -4.0f, 4.0f, 2.0f, 0);
        AddParameter(99, "goes away", 0.0f, 1.0f, 0.5f, kParamRemovable);
        for (int32_t id = 100; id < 160; ++id) AddParameter(id, "many", 0.0f, 10.0f, 1.0f, 0);
    }
    int32_t OnBeforeParameterChange(int32_t id, float) override {
        if (dropOnDrive && id == 1) RemoveParameter(99);
        return 0;
    }
    static inline bool dropOnDrive = false;
};

CAudioEffect* MakeWideTestEffect(int32_t type, AudioEffectInitData* init) { return new WideTestEffect(type, init); }

TEST_F(AfxFiles, LoadedRecordsSetTheFirstParameterOfTheirId) {
    RegisterBuiltInEffect(24, &MakeWideTestEffect);
    WideTestEffect::dropOnDrive = false;
    MakeSource();
    SettingsTestEffect* e = Member(slots_[0], 0);
    ASSERT_NE(dynamic_cast<WideTestEffect*>(e), nullptr);
    e->SetParameterLinkValue(1, 5);
    e->SetParameterValueByIndex(3, -3.0f, false, true);  // the second parameter of id 1
    for (int32_t id = 100; id < 160; ++id) {
        e->SetParameterValue(id, static_cast<float>(id % 7), false, true);
        e->SetParameterLinkValue(id, id * 3);
    }
    ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), slots_, 1, false), 1);

    WideTestEffect::dropOnDrive = true;  // the first record takes parameter 99 away
    ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 1, nullptr), 1);
    WideTestEffect::dropOnDrive = false;
    SettingsTestEffect* l = Member(loaded_[0], 0);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->GetParameterCount(), 64);
    EXPECT_EQ(l->GetParameterValueByIndex(0), 1.5f);
    EXPECT_EQ(l->GetParameterLinkValueByIndex(0), 5);
    EXPECT_EQ(l->GetParameterValueByIndex(3), 2.0f);  // both records of id 1 set the first one
    for (int32_t i = 4; i < 64; ++i) {
        const int32_t id = l->GetParameterId(i);
        ASSERT_EQ(id, 96 + i);
        EXPECT_EQ(l->GetParameterValueByIndex(i), static_cast<float>(id % 7)) << id;
        EXPECT_EQ(l->GetParameterLinkValueByIndex(i), id * 3) << id;
    }
}

TEST_F(AfxFiles, FilteredLoadReplacesOnlyMembersOfListedFamilies) {
    MakeSource();
    ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), slots_, 1, false), 1);
    // The target chain holds a 30 (family 24) and an 84 at their defaults.
    loaded_[0] = CreateAudioEffect(1, nullptr, 0, nullptr);
    ASSERT_EQ(loaded_[0]->AddEffectByType(30, nullptr, true), 0);
    ASSERT_EQ(loaded_[0]->AddEffectByType(84, nullptr, true), 0);
    AddEffectTypeToFilter(24, 4);
    ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 1, nullptr), 1);
    ASSERT_EQ(loaded_[0]->GetEffectCount(), 2);
    EXPECT_EQ(loaded_[0]->GetEffectAt(0)->GetEffectType(), 24);  // the stored one took the 30's place
    EXPECT_FLOAT_EQ(loaded_[0]->GetEffectAt(0)->GetParameterValue(1), 1.5f);
    EXPECT_EQ(loaded_[0]->GetEffectAt(1)->GetEffectType(), 84);
    EXPECT_FLOAT_EQ(loaded_[0]->GetEffectAt(1)->GetParameterValue(1), 2.0f);  // not listed: untouched
}

TEST_F(AfxFiles, FilteredSaveWritesOnlyListedFamilies) {
    MakeSource();
    AddEffectTypeToFilter(84, 4);
    AddEffectTypeToFilter(30, 4);  // family 24
    ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), slots_, 2, false), 1);
    ClearEffectTypeFilter();
    EXPECT_EQ(slots_[0]->GetEffectCount(), 3);  // the owner's chain keeps all its members
    ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 1);
    ASSERT_NE(loaded_[0], nullptr);
    ASSERT_EQ(loaded_[0]->GetEffectCount(), 2);
    EXPECT_EQ(loaded_[0]->GetEffectAt(0)->GetEffectType(), 24);
    EXPECT_EQ(loaded_[0]->GetEffectAt(1)->GetEffectType(), 84);
    EXPECT_FLOAT_EQ(loaded_[0]->GetEffectAt(1)->GetParameterValue(1), 3.5f);
}

TEST_F(AfxFiles, DamagedFilesAreRefusedAndLeaveTheSlotsAlone) {
    MakeSource();
    ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), slots_, 2, false), 1);
    const std::vector<char> good = FileBytes();
    loaded_[0] = CreateAudioEffect(1, nullptr, 0, nullptr);
    IAudioEffect* const before = loaded_[0];
    // Every cut of the file: refused (or, where only padding went, read whole).
    for (size_t cut = 0; cut < good.size(); cut += 5) {
        WriteBytes(std::vector<char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        if (LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr) == 0) {
            EXPECT_EQ(loaded_[0], before) << cut;
        } else {
            break;  // the rest of the file was no effect data
        }
    }
    EXPECT_EQ(loaded_[0], before);
    // Every byte flipped in turn: no crash, and a refusal leaves the slots.
    for (size_t at = 0; at < good.size(); at += 3) {
        std::vector<char> bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0xA5);
        WriteBytes(bad);
        IAudioEffect* const held = loaded_[0];
        if (LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr) == 0) {
            EXPECT_EQ(loaded_[0], held) << at;
        }
    }
    EXPECT_EQ(LoadChainsFromEffectFile("/nonexistent/vidcraft/x.afx", loaded_, 2, nullptr), 0);
    EXPECT_EQ(LoadChainsFromEffectFile(nullptr, loaded_, 2, nullptr), 0);
}

// An effect opened by hand: LIST "AFXE", its header, LIST "AFXD".
struct HandEffect {
    HandEffect(HMMIO f, const uint32_t (&header)[8]) : file(f) {
        effect.fccType = kFccAFXE;
        mmioCreateChunk(f, &effect, MMIO_CREATELIST);
        f->WriteChunk(kFccFXHD, header, sizeof header);
        data.fccType = kFccAFXD;
        mmioCreateChunk(f, &data, MMIO_CREATELIST);
    }
    void Close() {
        mmioAscend(file, &data, 0);
        mmioAscend(file, &effect, 0);
    }
    HMMIO file;
    MMCKINFO effect{};
    MMCKINFO data{};
};

constexpr uint32_t kChainHeader[8] = {0x0D250000, 0, 1, 1, 0, 3, 0, 0};

// A chain (type 1) per level, each inside the last.
void WriteNested(HMMIO file, int32_t levels) {
    std::vector<HandEffect> open;
    open.reserve(static_cast<size_t>(levels));
    for (int32_t n = 0; n < levels; ++n) open.emplace_back(file, kChainHeader);
    for (auto it = open.rbegin(); it != open.rend(); ++it) it->Close();
}

// A file of the older bare form "AUFX" holding what write puts in it.
void WriteBareForm(const std::string& path, void (*write)(HMMIO file)) {
    HMMIO file = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(file, nullptr);
    MMCKINFO form{};
    form.fccType = kFccAUFX;
    mmioCreateChunk(file, &form, MMIO_CREATERIFF);
    write(file);
    mmioAscend(file, &form, 0);
    mmioClose(file);
}

TEST_F(AfxFiles, HostileStructuresAreRefused) {
    struct Case {
        const char* name;
        void (*write)(HMMIO file);
    };
    const Case cases[] = {
        {"10,000 nested chains", [](HMMIO f) { WriteNested(f, 10000); }},
        {"an unknown chunk in the effect list",
         [](HMMIO f) {
             const uint32_t data[2] = {1, 2};
             f->WriteChunk(mmioFOURCC('J', 'U', 'N', 'K'), data, sizeof data);
         }},
        {"an effect without its header first",
         [](HMMIO f) {
             MMCKINFO e{};
             e.fccType = kFccAFXE;
             mmioCreateChunk(f, &e, MMIO_CREATELIST);
             const uint32_t junk[8] = {};
             f->WriteChunk(kFccAFXP, junk, sizeof junk);
             mmioAscend(f, &e, 0);
         }},
        {"a user data length beyond its chunk",
         [](HMMIO f) {
             HandEffect fx(f, {0x0D250000, 0, 3, 24, 0, 3, 0x80000000, 0x80000000});
             MMCKINFO u{};
             u.fccType = kFccFXUL;
             mmioCreateChunk(f, &u, MMIO_CREATELIST);
             const int32_t uh[3] = {100, 1 << 30, 2};
             f->WriteChunk(kFccFXUH, uh, sizeof uh);
             const char bytes[8] = {};
             f->WriteChunk(kFccFXUD, bytes, sizeof bytes);
             mmioAscend(f, &u, 0);
             fx.Close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBareForm(path_, c.write);
        EXPECT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 0);
        EXPECT_EQ(loaded_[0], nullptr);
    }
}

// The slot container as the writer stores it is read without being made;
// one holding data of its own is made and read as an effect. Both readings
// give the same chains, records and hosts, and an empty slot stays empty
// however its "no effect" is stored.
TEST_F(AfxFiles, SlotContainersReadAlikeWithAndWithoutTheirOwnData) {
    MakeSource();
    slots_[1] = CreateAudioEffect(1, nullptr, 0, nullptr);
    ASSERT_NE(slots_[1], nullptr);
    for (int32_t type : {236, 238}) ASSERT_EQ(slots_[1]->AddEffectByType(type, nullptr, true), 0);
    slots_[1]->GetEffectAt(1)->SetSwitches(kSwitchOff, false);
    // Slots: chain 0, an empty slot, chain 1.
    auto write = [this](const std::string& path, bool containerData, bool emptySlotData) {
        HMMIO f = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
        ASSERT_NE(f, nullptr);
        MMCKINFO form{};
        form.fccType = kFccKTRV;
        mmioCreateChunk(f, &form, MMIO_CREATERIFF);
        const char kind[52] = {};
        f->WriteChunk(kFccSAFX, kind, sizeof kind);
        MMCKINFO aufx{};
        aufx.fccType = kFccAUFX;
        mmioCreateChunk(f, &aufx, MMIO_CREATELIST);
        const uint32_t version = GetAFXFormatVersion();
        HandEffect container(f, {version, 0, 3, 1, 0, 0x1803, 0, 0});
        const char parameter[44] = {9};  // a parameter no container has: ignored
        if (containerData) f->WriteChunk(kFccAFXP, parameter, sizeof parameter);
        AfxRiffContext ctx;
        ctx.file = f;
        ctx.version = version;
        EXPECT_NE(slots_[0]->WriteRiffSettings(&ctx), 0);
        HandEffect empty(f, {version, 0, 0, 3, kSwitchOff, 0x1803, 0x80000000, 0x80000000});
        if (emptySlotData) f->WriteChunk(kFccAFXP, parameter, sizeof parameter);
        empty.Close();
        EXPECT_NE(slots_[1]->WriteRiffSettings(&ctx), 0);
        container.Close();
        mmioAscend(f, &aufx, 0);
        mmioAscend(f, &form, 0);
        mmioClose(f);
    };
    AudioEffectInitData record;
    record.sampleRate = 0;  // unknown: the default rate
    record.playModes = 0x410;
    record.option = 1;
    struct Reading {
        std::vector<char> bytes;  // what saving the loaded chains writes
        std::vector<int32_t> rates, modes, options;
        std::vector<CAudioHost*> hosts;
    };
    auto read = [&](bool containerData, bool emptySlotData, const AudioEffectInitData* init) {
        Reading r;
        write(path_, containerData, emptySlotData);
        IAudioEffect* back[3] = {nullptr, nullptr, nullptr};
        EXPECT_EQ(LoadChainsFromEffectFile(path_.c_str(), back, 3, nullptr, init), 1);
        EXPECT_EQ(back[1], nullptr);
        for (IAudioEffect* c : {back[0], back[2]}) {
            if (c == nullptr) {
                ADD_FAILURE() << "a chain is missing";
                continue;
            }
            for (int32_t i = -1; i < c->GetEffectCount(); ++i) {
                IAudioEffect* e = i < 0 ? c : c->GetEffectAt(i);
                r.rates.push_back(e->GetInitData()->sampleRate);
                r.modes.push_back(static_cast<int32_t>(e->GetInitData()->playModes));
                r.options.push_back(e->GetInitData()->option);
                r.hosts.push_back(e->GetHost());
            }
        }
        const std::string again = path_ + ".again";
        EXPECT_EQ(SaveChainsToEffectFile(again.c_str(), back, 3, false), 1);
        r.bytes = test_files::ReadFileBytes<std::vector<char>>(again);
        std::remove(again.c_str());
        for (IAudioEffect* c : back)
            if (c != nullptr) c->Release(true);
        return r;
    };
    for (const AudioEffectInitData* init : {static_cast<const AudioEffectInitData*>(nullptr),
                                            static_cast<const AudioEffectInitData*>(&record)}) {
        SCOPED_TRACE(init == nullptr ? "no record" : "a record");
        const Reading bare = read(false, false, init);
        ASSERT_FALSE(bare.bytes.empty());
        for (const auto& [containerData, emptySlotData] : {std::pair{true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(std::string(containerData ? "container data " : "") + (emptySlotData ? "empty slot data" : ""));
            const Reading made = read(containerData, emptySlotData, init);
            EXPECT_EQ(made.bytes, bare.bytes);
            EXPECT_EQ(made.rates, bare.rates);
            EXPECT_EQ(made.modes, bare.modes);
            EXPECT_EQ(made.options, bare.options);
            EXPECT_EQ(made.hosts, bare.hosts);
        }
    }
}

TEST_F(AfxFiles, NestingBelowTheCapLoads) {
    WriteBareForm(path_, [](HMMIO f) { WriteNested(f, kAfxMaxNesting - 1); });
    ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 1);
    int32_t depth = 1;
    for (IAudioEffect* e = loaded_[0]; e != nullptr && e->GetEffectCount() == 1; e = e->GetEffectAt(0)) ++depth;
    EXPECT_EQ(depth, kAfxMaxNesting - 2);  // the outer container's member took the slot
}

TEST_F(AfxFiles, ShortParameterChunkAndOlderVersions) {
    // A bare effect of type 24: "AFXP" of 40 bytes for parameter 12 (no link
    // value), stored version below the capability comparison.
    WriteBareForm(path_, [](HMMIO f) {
        HandEffect fx(f, {0x07000000, 0, 1, 24, 0, 0x12345, 0x80000000, 0x80000000});
        struct {
            int32_t id = 12;
            char name[20];
            float min = 0, max = 1, def = 0.25f, value = 0.75f;
        } p;
        std::memset(p.name, 'G', sizeof p.name);  // a name without its terminator
        f->WriteChunk(kFccAFXP, &p, 40);
        fx.Close();
    });

    ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 1);
    ASSERT_NE(loaded_[0], nullptr);
    EXPECT_EQ(loaded_[0]->GetEffectType(), 24);
    EXPECT_FLOAT_EQ(loaded_[0]->GetParameterValue(12), 0.75f);
    auto* fx = dynamic_cast<SettingsTestEffect*>(loaded_[0]);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetParameterLinkValue(12), 0);
    // An old file keeps the effect's own capabilities.
    SettingsTestEffect* fresh = new SettingsTestEffect(24, nullptr);
    EXPECT_EQ(fx->GetCapabilities(), fresh->GetCapabilities());
    fresh->Release(true);
}

// With the multiband stereo enhancer installed (a test plug-in library) a
// stored "Stereo Enhancer" loads as one, keeping its on and bypass states.
TEST_F(AfxFiles, AStoredStereoEnhancerLoadsAsTheMultibandOne) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vidcraft_afx_dsp_" + std::to_string(::getpid())) / "DspDll";
    fs::create_directories(folder);
    fs::copy_file((ProgramFolder() / VIDCRAFT_TEST_PLUGIN_DIR) / "test_dsp_plugin_0.so", folder / "DSP_DLL_03.so",
                  fs::copy_options::overwrite_existing);
    UnloadDspPlugins();
    SetDspPluginFolder(folder.string());
    WriteBareForm(path_, [](HMMIO f) {
        HandEffect container(f, kChainHeader);
        HandEffect old(f, {0x0D250000, 0, 0, 171, kSwitchBypass, 3, 0x80000000, 0x80000000});
        old.Close();
        container.Close();
    });
    EXPECT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 1);
    // Checked and released while the library that made it is loaded.
    if (loaded_[0] != nullptr) {
        EXPECT_EQ(loaded_[0]->GetEffectType(), 235);
        EXPECT_TRUE(loaded_[0]->IsBypassed());
        loaded_[0]->Release(true);
        loaded_[0] = nullptr;
    } else {
        ADD_FAILURE() << "nothing loaded";
    }
    UnloadDspPlugins();
    SetDspPluginFolder("");
    fs::remove_all(folder.parent_path());
}

// Older files hold only settings tables: each rebuilds one chain from menu
// indexes, switches and parameter fractions; a table that does not fit its
// chunk is refused.
TEST_F(AfxFiles, OlderSettingsTablesRebuildChains) {
    WriteBareForm(path_, [](HMMIO f) {
        const uint32_t table[] = {
            3,                                              // records
            0, 9, kSwitchBypass, 1, 0x10000000 | 12, 0xFFFFFFFFu,  // menu 9: type 24, Gain at its maximum
            5, 23, 0, 0,                                    // number not below the count: no effect
            1, 47, 0, 2, 7, 0, 0x7, 0x80000000u,            // menu 47: type 84; pair 1 sets Drive (id 1) to half
        };
        f->WriteChunk(kFccFXST, table, sizeof table);
    });
    ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 1);
    ASSERT_NE(loaded_[0], nullptr);
    EXPECT_EQ(loaded_[1], nullptr);
    ASSERT_EQ(loaded_[0]->GetEffectCount(), 3);
    IAudioEffect* gain = loaded_[0]->GetEffectAt(0);
    EXPECT_EQ(gain->GetEffectType(), 24);
    EXPECT_TRUE(gain->IsBypassed());
    EXPECT_FLOAT_EQ(gain->GetParameterValue(12), 1.0f);
    EXPECT_EQ(loaded_[0]->GetEffectAt(1)->GetEffectType(), 3);  // keeps the positions aligned
    IAudioEffect* drive = loaded_[0]->GetEffectAt(2);
    EXPECT_EQ(drive->GetEffectType(), 84);
    EXPECT_NEAR(drive->GetParameterValue(1), 5.0f, 1e-3f);

    IAudioEffect* const held = loaded_[0];
    using Writer = void (*)(HMMIO);
    const Writer damaged[] = {
        [](HMMIO f) {  // more records than the chunk holds
            const uint32_t table[] = {1000, 0, 9, 0, 0, 12};
            f->WriteChunk(kFccFXST, table, sizeof table);
        },
        [](HMMIO f) {  // more pairs than the chunk holds
            const uint32_t table[] = {1, 0, 9, 0, 400, 12, 0};
            f->WriteChunk(kFccFXST, table, sizeof table);
        },
    };
    for (Writer write : damaged) {
        WriteBareForm(path_, write);
        EXPECT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 0);
        EXPECT_EQ(loaded_[0], held);
    }
}

// Older files stored tempo/pitch effects as entries of their own: whether
// before or after the chain in the file, the effect goes into the tempo
// container of the loaded chain, takes no slot, and every stored member of
// that chain stays. The effect-type filter keeps an unlisted one out.
TEST_F(AfxFiles, OlderTempoEntriesMoveIntoTheTempoContainer) {
    RegisterObjectTempoEntries();  // the tempo container's own class
    MakeSource();
    IAudioEffect* tempo = CreateAudioEffect(148, nullptr, 0, nullptr);
    ASSERT_NE(tempo, nullptr);
    tempo->SetParameterValue(0, 1.25f, false, false);
    const struct {
        const char* name;
        bool tempoFirst;
        int32_t filter;  // 0: none
        bool inserted;
    } cases[] = {
        {"tempo entry first", true, 0, true},
        {"tempo entry last", false, 0, true},
        {"tempo type listed in the filter", true, 148, true},
        {"tempo type not listed", true, 24, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IAudioEffect* entries[2] = {c.tempoFirst ? tempo : slots_[0], c.tempoFirst ? slots_[0] : tempo};
        ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), entries, 2, false), 1);
        if (c.filter != 0) {
            // A filtered load merges into the chain already there.
            loaded_[0] = CreateAudioEffect(1, nullptr, 0, nullptr);
            ASSERT_EQ(loaded_[0]->AddEffectByType(84, nullptr, true), 0);
            AddEffectTypeToFilter(c.filter, 4);
        }
        ASSERT_EQ(LoadChainsFromEffectFile(path_.c_str(), loaded_, 2, nullptr), 1);
        ClearEffectTypeFilter();
        ASSERT_NE(loaded_[0], nullptr);
        EXPECT_EQ(loaded_[1], nullptr);
        std::vector<int32_t> types;
        IAudioEffect* container = nullptr;
        for (int32_t i = 0; i < loaded_[0]->GetEffectCount(); ++i) {
            IAudioEffect* m = loaded_[0]->GetEffectAt(i);
            types.push_back(m->GetEffectType());
            if (m->GetEffectType() == 150) container = m;
        }
        for (int32_t kept : c.filter != 0 ? std::vector<int32_t>{84} : std::vector<int32_t>{24, 46, 84})
            EXPECT_NE(std::find(types.begin(), types.end(), kept), types.end()) << kept;
        ASSERT_EQ(container != nullptr, c.inserted);
        if (container != nullptr) {
            IAudioEffect* moved = nullptr;
            for (int32_t i = 0; i < container->GetEffectCount(); ++i)
                if (container->GetEffectAt(i)->GetEffectType() == 148) moved = container->GetEffectAt(i);
            ASSERT_NE(moved, nullptr);
            EXPECT_FLOAT_EQ(moved->GetParameterValue(0), 1.25f);
        }
        loaded_[0]->Release(true);
        loaded_[0] = nullptr;
    }
    tempo->Release(true);
    UnregisterObjectTempoEntries();
}

std::vector<std::string>& TraceLines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST_F(AfxFiles, DifferingStoredCapabilitiesAreLoggedAndTaken) {
    SettingsTestEffect* fx = new SettingsTestEffect(24, nullptr);
    TraceLines().clear();
    const AudioTraceWatcher old = SetAudioTraceWatcher([](const std::string& line) { TraceLines().push_back(line); });
    EXPECT_TRUE(CheckStoredCapabilities(fx, 0x07000000, 0x10));  // too old: not compared
    EXPECT_TRUE(TraceLines().empty());
    EXPECT_FALSE(CheckStoredCapabilities(fx, 0x0D250000, 0));
    EXPECT_TRUE(CheckStoredCapabilities(fx, 0x0D250000, 0x1 | 0x8 | 0x80));
    SetAudioTraceWatcher(old);
    std::string all;
    for (const std::string& l : TraceLines()) all += l;
    EXPECT_NE(all.find("loading settings test effect: some of the effect properties are different"), std::string::npos);
    EXPECT_NE(all.find("   - AFX_PROPERTY_SUPPORT_SYNCHRON flag"), std::string::npos);  // the effect's own, kept
    EXPECT_NE(all.find("   - AFX_PROPERTY_FORCE_STEREO_CALC flag"), std::string::npos);
    EXPECT_NE(all.find("   - AFX_PROP_INVISIBLE flag"), std::string::npos);
    EXPECT_EQ(all.find("ASYNCHRON"), std::string::npos);
    EXPECT_EQ(fx->GetCapabilities(), 0x1u | 0x2u | 0x8u | 0x80u);  // stored, with the effect's own synchron
    fx->Release(true);
}

}  // namespace afx_file_test
