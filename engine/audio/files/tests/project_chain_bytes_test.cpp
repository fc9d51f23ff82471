// The effect chains of objects and of the master section in project files:
// read into live chains at load, written from them at save (an unchanged
// chain gives the same bytes again); lists the engine cannot read, or read
// without the engine, stay bytes written back as they were.
#include "engine/audio/files/project_chain_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/files/tests/settings_files_installed.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/projects/effect_chain_bytes.h"
#include "model/projects/object_file.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/file_fields.h"
#include "model/records/project_clock.h"
#include "platform/base/tests/file_bytes.h"

namespace project_chain_bytes_test {

// PutGainChain creates the effect by this type and GainOf finds it by the same type, so the two
// must agree or the gain checks would find nothing.
constexpr int32_t kGainType = 400;
constexpr int32_t kGainId = 15;

// A constant time installed as the project clock, so two saves compared byte for byte cannot
// differ because of when they ran.
int64_t FixedClock() { return 1797498000; }

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every LIST "AUFX" of a file, header included, in file order.
std::vector<std::string> AufxLists(const std::string& bytes) {
    // Finds lists by scanning for the tag rather than walking chunks, so it works at whatever
    // depth a list sits in the file.
    std::vector<std::string> lists;
    for (size_t at = bytes.find("AUFX"); at != std::string::npos; at = bytes.find("AUFX", at + 4)) {
        // The list type follows an id and a size of four bytes each, so "LIST" must start 8 bytes
        // before the tag. The check on `at` comes first because `at - 8` is unsigned and would
        // wrap around near the start of the file.
        if (at < 8 || bytes.compare(at - 8, 4, "LIST") != 0) continue;
        // A RIFF size counts the bytes after the size field, the list type included. A size of 20
        // therefore means 28 bytes to copy, starting at "LIST". A pad byte after the list is not
        // part of the result.
        const uint32_t size = file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + at - 4));
        lists.push_back(bytes.substr(at - 8, 8 + size));
    }
    return lists;
}

IAudioEffect** Slots(void* array) { return static_cast<IAudioEffect**>(array); }

// The gain member of a chain; null when there is none.
IAudioEffect* GainOf(IAudioEffect* chain) {
    // The null test sits in the loop condition, so a missing chain falls through to the null
    // return. Only direct members are looked at, and the first gain wins.
    for (int32_t i = 0; chain != nullptr && i < chain->GetEffectCount(); ++i)
        if (chain->GetEffectAt(i)->GetEffectType() == kGainType) return chain->GetEffectAt(i);
    return nullptr;
}

// Slot 0 becomes a chain holding a gain effect at `gain`, the other slots empty chains.
void PutGainChain(void* array, int32_t count, float gain) {
    IAudioEffect** slots = Slots(array);
    for (int32_t i = 0; i < count; ++i) {
        // The old chain is released before its slot is overwritten, since the slot holds the only
        // pointer this function has to it.
        if (slots[i] != nullptr) slots[i]->Release(false);
        slots[i] = CreateAudioEffect(1, nullptr, 0, nullptr);
    }
    IAudioEffect* effect = CreateAudioEffect(kGainType, nullptr, 0, nullptr);
    // A fatal assertion returns from this helper only, and the caller carries on. It also requires
    // the function to return void.
    ASSERT_NE(effect, nullptr);
    effect->SetParameterValue(kGainId, gain, false, true);
    slots[0]->AddEffect(effect);
}

class ProjectChainBytes : public ple_test::ObjectFixture {
protected:
    // As a member it is built before SetUp runs and destroyed after TearDown, so the installed
    // settings files cover both.
    settings_test::SettingsFilesInstalled settingsFiles_;
    void SetUp() override {
        // Must be read before the next line installs another factory, because TearDown puts this
        // one back.
        previousFactory_ = GetAudioEffectFactory();
        InstallAudioEffectFactory();
        RegisterArrangerAudioFx();
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");
        // The hook through which chains and bytes are converted. It is global state, which the
        // last test switches off and on again around a load.
        SetEffectChainBytes(&EngineEffectChainBytes());
        SetProjectClock(&FixedClock);
        ObjectFixture::SetUp();
        sources_ = {media_};
        // A second project to load into, so what a test finds there came from the file and not
        // from the project that was saved.
        ProjektParams v = VirtualParams("Back");
        back_ = CreateProjekt(&v, 0);
        ASSERT_NE(back_, nullptr);
        backTrack_ = ListFirstAs<SampleInfo>(&back_->pi_SampleInfoList);
        object_ = AddObject(0, 4000, 0);
        ASSERT_NE(object_, nullptr);
        // Creates the slot array that PutGainChain fills, so it has to come first.
        InitObjectAudioFX(movie_, object_, nullptr, 0);
        ASSERT_NE(object_->ple_pAudioFXChains, nullptr);
        PutGainChain(object_->ple_pAudioFXChains, object_->ple_AudioFXChainCount, 6.5f);
    }
    void TearDown() override {
        // The base fixture is torn down while the factory, clock and byte converter are still
        // installed; the globals are reset only afterwards.
        ObjectFixture::TearDown();
        SetProjectClock(nullptr);
        SetEffectChainBytes(nullptr);
        UnregisterArrangerAudioFx();
        UnloadDspPlugins();
        SetDspPluginFolder("");
        SetAudioEffectFactory(previousFactory_);
    }

    std::string Path(const char* name) const { return TempFolder() + "/" + name; }

    // Wraps one object in a RIFF form of its own, so LoadObject can read it back without a whole
    // project file around it.
    void SaveObject(const std::string& path, ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple) {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(file, nullptr);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        ASSERT_EQ(SaveObjectInFile(vip, track, ple, path, *file, SOF_WITH_SOURCE_NAME, sources_), 1);
        // Leaving a created chunk completes its size field, so this must happen before the file is
        // closed.
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(file->Close(), MMSYSERR_NOERROR);
    }

    // The first object of the file, read onto the back project's track.
    PlayListEntry* LoadObject(const std::string& path) {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
        if (file == nullptr) return nullptr;
        MMCKINFO form{}, list{};
        // No search flag is given, so the first chunk is entered whatever its form type is.
        if (file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return nullptr;
        ObjectLoadContext context;
        context.sources = &sources_;
        context.fileKind = mmioFOURCC('S', 'V', 'I', 'P');
        while (file->Descend(&list, &form, 0) == MMSYSERR_NOERROR) {
            if (list.ckid == FOURCC_LIST && list.fccType == kObjectListType)
                return LoadObjectFromFile(path, *file, list, backTrack_, back_, -1, context);
            // Moves to the end of a chunk that is not an object list, so the next Descend finds
            // its sibling.
            if (file->Ascend(&list, 0) != MMSYSERR_NOERROR) break;
        }
        return nullptr;
    }

    // Returns -1 when there is no array, no slot or no gain effect, a value none of the tests set,
    // so a missing chain cannot pass for a loaded one.
    static float GainIn(void* array, int32_t count) {
        if (array == nullptr || count < 1) return -1.0f;
        IAudioEffect* gain = GainOf(Slots(array)[0]);
        return gain != nullptr ? gain->GetParameterValue(kGainId) : -1.0f;
    }

    IAudioEffectFactory* previousFactory_ = nullptr;
    // Used for both saving and loading, so the source references in a written object are resolved
    // against the same table.
    PhysicalProjectTable sources_;
    ProjektInfo* back_ = nullptr;
    SampleInfo* backTrack_ = nullptr;
    PlayListEntry* object_ = nullptr;
};

TEST_F(ProjectChainBytes, ObjectChainsLoadAsLiveChainsAndSaveToTheSameBytes) {
    SaveObject(Path("first.obj"), movie_, track_, object_);
    const std::vector<std::string> first = AufxLists(ReadAll(Path("first.obj")));
    ASSERT_EQ(first.size(), 1u);

    PlayListEntry* loaded = LoadObject(Path("first.obj"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(GainIn(loaded->ple_pAudioFXChains, loaded->ple_AudioFXChainCount), 6.5f);
    // Once a list has become live chains, it must not also be kept as a raw chunk.
    EXPECT_TRUE(FindObjectFileChunks(loaded, FOURCC_LIST, mmioFOURCC('A', 'U', 'F', 'X')).empty());

    SaveObject(Path("again.obj"), back_, backTrack_, loaded);
    EXPECT_EQ(AufxLists(ReadAll(Path("again.obj"))), first);

    // A changed chain is what the next save writes.
    GainOf(Slots(loaded->ple_pAudioFXChains)[0])->SetParameterValue(kGainId, 2.0f, false, true);
    SaveObject(Path("changed.obj"), back_, backTrack_, loaded);
    PlayListEntry* changed = LoadObject(Path("changed.obj"));
    ASSERT_NE(changed, nullptr);
    EXPECT_FLOAT_EQ(GainIn(changed->ple_pAudioFXChains, changed->ple_AudioFXChainCount), 2.0f);
}

TEST_F(ProjectChainBytes, MasterChainsLoadAsLiveChainsAndSaveToTheSameBytes) {
    FreeObjectAudioFX(object_);  // the master's list alone in the file
    if (movie_->pi_pMasterAudioFXChains == nullptr) BuildMasterAudioFX(movie_);
    ASSERT_NE(movie_->pi_pMasterAudioFXChains, nullptr);
    PutGainChain(movie_->pi_pMasterAudioFXChains, movie_->pi_MasterAudioFXChainCount, 3.25f);
    std::string error;
    ASSERT_TRUE(SaveVirtualProjectRiff(movie_, Path("first.vip"), 0, &error)) << error;
    const std::vector<std::string> first = AufxLists(ReadAll(Path("first.vip")));
    ASSERT_EQ(first.size(), 1u);

    // Reads into the second project, so the 3.25 checked next can only come from the file.
    ASSERT_TRUE(ReadVirtualProjectFile(back_, Path("first.vip"), 0, &error)) << error;
    EXPECT_FLOAT_EQ(GainIn(back_->pi_pMasterAudioFXChains, back_->pi_MasterAudioFXChainCount), 3.25f);
    ASSERT_TRUE(SaveVirtualProjectRiff(back_, Path("again.vip"), 0, &error)) << error;
    EXPECT_EQ(AufxLists(ReadAll(Path("again.vip"))), first);
}

// Without the engine, and for a list the engine refuses, the chains stay
// as they were and the bytes go back unchanged.
TEST_F(ProjectChainBytes, UnreadListsStayBytesAndAreWrittenBackUnchanged) {
    SaveObject(Path("first.obj"), movie_, track_, object_);
    const std::string good = ReadAll(Path("first.obj"));
    const std::vector<std::string> lists = AufxLists(good);
    ASSERT_EQ(lists.size(), 1u);
    // The effect header's id damaged: no effect can be made from the list.
    std::string damaged = good;
    // The search starts at the effect list, so an equal tag earlier in the file is left alone.
    const size_t header = damaged.find("FXHD", good.find(lists[0]));
    ASSERT_NE(header, std::string::npos);
    // The replacement has the same length, so the chunk sizes around it still hold and only the id
    // is wrong.
    damaged.replace(header, 4, "FXHX");
    WriteAll(Path("damaged.obj"), damaged);

    struct Case {
        const char* name;
        const char* file;
        bool engine;
    };
    for (const Case& c : {Case{"no engine", "first.obj", false}, Case{"damaged list", "damaged.obj", true}}) {
        SCOPED_TRACE(c.name);
        // Has to be set before LoadObject, as the load is where the two cases differ.
        SetEffectChainBytes(c.engine ? &EngineEffectChainBytes() : nullptr);
        const std::string original = AufxLists(ReadAll(Path(c.file))).at(0);
        PlayListEntry* loaded = LoadObject(Path(c.file));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(GainOf(loaded->ple_pAudioFXChains != nullptr ? Slots(loaded->ple_pAudioFXChains)[0] : nullptr),
                  nullptr);
        // Both cases save with the engine present, so an object loaded without it must still give
        // back its kept bytes.
        SetEffectChainBytes(&EngineEffectChainBytes());
        SaveObject(Path("again.obj"), back_, backTrack_, loaded);
        // Comparing with a vector of one also fails if a second list were written from the live
        // chains beside the kept one.
        EXPECT_EQ(AufxLists(ReadAll(Path("again.obj"))), std::vector<std::string>{original});
    }
}

}  // namespace project_chain_bytes_test
