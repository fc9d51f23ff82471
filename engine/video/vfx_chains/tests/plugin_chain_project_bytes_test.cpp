// Objects' plug-in chains in project files, with the real test filters: read
// into the objects' live chains, written back to the same bytes, entries of
// missing plug-ins skipped, and lists that cannot be read kept as bytes.
#include "engine/video/vfx_chains/plugin_chain_project_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/vfx_chains/qz_plugin.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/tests/vfx_test_support.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/projects/object_file.h"
#include "model/projects/project_file.h"
#include "model/projects/video_plugin_chain_bytes.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_fields.h"
#include "model/records/project_clock.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/tests/file_bytes.h"

namespace plugin_chain_project_bytes_test {

using chain_test_support::PluginFolder;

// Sends plug-in chains through object files and whole project files and compares what comes back,
// both as live entries and as the raw bytes of the chain list. Objects are saved from the
// fixture's movie and loaded into a second project, so a loaded chain has to be built for a
// different object in a different project. Saving the loaded object again and comparing the lists
// shows that nothing was lost or reordered. The plug-in chain service can be taken out between
// calls, which turns reading into live chains off while the rest of the loader keeps working.
// Plug-in files have to exist on disk when an object is loaded, since entries are matched to them
// again.
int64_t FixedClock() { return 1797498000; }

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Every LIST "vpli" of a file, header included, in file order.
std::vector<std::string> ChainLists(const std::string& bytes) {
    std::vector<std::string> lists;
    for (size_t at = bytes.find("vpli"); at != std::string::npos; at = bytes.find("vpli", at + 4)) {
        // The type code stands 8 bytes into its list, after "LIST" and the size. The first test
        // keeps at - 8 from wrapping below zero, and the second passes over the same four letters
        // found elsewhere in the file.
        if (at < 8 || bytes.compare(at - 8, 4, "LIST") != 0) continue;
        const uint32_t size = file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data() + at - 4));
        // The size counts the type code and the body but not the 8 bytes before them, so a size of
        // 40 yields 48 bytes.
        lists.push_back(bytes.substr(at - 8, 8 + size));
    }
    return lists;
}

std::vector<std::string> NamesOf(PlayListEntry* ple) {
    std::vector<std::string> names;
    for (auto* e = ListFirstAs<VideoPluginChainEntry>(&ple->ple_VideoPlugins); e != nullptr; e = ListNextAs(e))
        names.emplace_back(e->name);
    return names;
}

class ChainsInProjectFiles : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        SetVideoPluginManagerEntryRegistry(&manager_);
        InstallVfxChainsServices({.singleEffectPluginMaker = &SingleEffectPlugins()});
        RegisterVideoPluginChainHooks();
        SetVideoPluginChainBytes(&PluginChainProjectBytes());
        // With a constant clock, a time taken from it is the same in two saves, as the comparison
        // of whole project files needs.
        SetProjectClock(&FixedClock);
        ObjectFixture::SetUp();
        // Saving and loading use this same table, so an object's source written from the movie can
        // be found again for the back project.
        sources_ = {media_};
        ProjektParams v = VirtualParams("Back");
        back_ = CreateProjekt(&v, 0);
        ASSERT_NE(back_, nullptr);
        backTrack_ = ListFirstAs<SampleInfo>(&back_->pi_SampleInfoList);
        object_ = AddObject(0, 4000, 0);
        ASSERT_NE(object_, nullptr);
    }
    void TearDown() override {
        // The chains are released here, which is why the hooks, services and registry are removed
        // afterwards.
        ObjectFixture::TearDown();  // frees the objects, and with them their chains
        SetProjectClock(nullptr);
        SetVideoPluginChainBytes(nullptr);
        UnregisterVideoPluginChainHooks();
        InstallVfxChainsServices({});
        SetVideoPluginManagerEntryRegistry(nullptr);
        ClearPluginParams();
        RestartModulePool();
    }

    bool AddFilter(PlayListEntry* ple, const std::string& kind) {
        // The filter's file is written on each call, and a loaded filter's file must not be
        // written over. Add a kind once per test, as the tests here do.
        const std::string path = plugins_.Add(kind);
        void* data = nullptr;
        int32_t size = 0;
        return AddVideoPluginFromChunk(movie_, ple, kind + ".vdf", path, kVideoPluginVirtualDub, &data, &size, 1) &&
               !NamesOf(ple).empty() && NamesOf(ple).back() == kind + ".vdf";
    }

    std::string Path(const char* name) const { return TempFolder() + "/" + name; }

    // The assertions need a function returning void. A failed one leaves this helper but not the
    // calling test, which goes on to its next statement.
    void SaveObject(const std::string& path, ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple) {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(file, nullptr);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        ASSERT_EQ(SaveObjectInFile(vip, track, ple, path, *file, SOF_WITH_SOURCE_NAME, sources_), 1);
        // Ascending from a created chunk writes its final size into the header, so it must come
        // after the object and before the file is closed.
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(file->Close(), MMSYSERR_NOERROR);
    }

    // The first object of the file, read onto the back project's track.
    PlayListEntry* LoadObject(const std::string& path, bool makerOnly = false) {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
        if (file == nullptr) return nullptr;
        MMCKINFO form{}, list{};
        // The first descent enters the outer form; its extent then bounds the search for lists
        // below.
        if (file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return nullptr;
        ObjectLoadContext context;
        context.sources = &sources_;
        // The file kind is handed over by the caller and not taken from the form, which SaveObject
        // marks differently.
        context.fileKind = mmioFOURCC('S', 'V', 'I', 'P');
        context.makerPluginsOnly = makerOnly;
        while (file->Descend(&list, &form, 0) == MMSYSERR_NOERROR) {
            if (list.ckid == FOURCC_LIST && list.fccType == kObjectListType)
                return LoadObjectFromFile(path, *file, list, backTrack_, back_, -1, context);
            // Chunks that are not object lists are left by moving to their end, so that the next
            // descent meets the following chunk and not the contents of this one.
            if (file->Ascend(&list, 0) != MMSYSERR_NOERROR) break;
        }
        return nullptr;
    }

    static bool KeepsChainBytes(PlayListEntry* ple) {
        // The chunk store can be null, so it is tested before the search. A kept "vpli" list means
        // the chain was not turned into live entries; the tests expect one or the other on a
        // loaded object.
        return ple->ple_FileChunks != nullptr &&
               !FindObjectFileChunks(ple, FOURCC_LIST, mmioFOURCC('v', 'p', 'l', 'i')).empty();
    }

    VideoPluginManager manager_;
    VfxTestFolders vfx_;
    PluginFolder plugins_;
    PhysicalProjectTable sources_;
    ProjektInfo* back_ = nullptr;
    SampleInfo* backTrack_ = nullptr;
    PlayListEntry* object_ = nullptr;
};

TEST_F(ChainsInProjectFiles, ChainsLoadAsLiveChainsAndSaveToTheSameBytes) {
    ASSERT_TRUE(AddFilter(object_, "invert"));
    ASSERT_TRUE(AddFilter(object_, "passthrough"));
    SaveObject(Path("first.obj"), movie_, track_, object_);
    const std::vector<std::string> first = ChainLists(ReadAll(Path("first.obj")));
    // One list holds the whole chain, however many entries it has.
    ASSERT_EQ(first.size(), 1u);

    PlayListEntry* loaded = LoadObject(Path("first.obj"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(NamesOf(loaded), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));
    EXPECT_EQ(loaded->ple_VideoPluginCount, 2);
    EXPECT_EQ(loaded->ple_VideoPluginStages & kStageSource, kStageSource);
    EXPECT_FALSE(KeepsChainBytes(loaded));
    // The loaded chain shares the loaded filters with the first object's.
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 2u);

    SaveObject(Path("again.obj"), back_, backTrack_, loaded);
    // Just the chain lists are compared, as the object now belongs to another project and the rest
    // of the file is not at issue here.
    EXPECT_EQ(ChainLists(ReadAll(Path("again.obj"))), first);

    // A changed chain is what the next save writes; an emptied one writes no list.
    VideoPluginManagerExecuteParams remove;
    remove.object = loaded;
    remove.fileName = "invert.vdf";
    // The entry pointer picks the entry to remove, here the head of the chain, which is
    // "invert.vdf". Command 2 is the removal, so the pointer must not be used after the call.
    remove.entry = ListFirstAs<VideoPluginChainEntry>(&loaded->ple_VideoPlugins);
    ASSERT_TRUE(ExecuteVideoPluginManager(2, &remove));
    SaveObject(Path("changed.obj"), back_, backTrack_, loaded);
    PlayListEntry* changed = LoadObject(Path("changed.obj"));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(NamesOf(changed), (std::vector<std::string>{"passthrough.vdf"}));
    ReleaseObjectVideoPluginChain(changed, 1);
    SaveObject(Path("empty.obj"), back_, backTrack_, changed);
    // An empty chain leaves out the list altogether; a list with no entries would still be found
    // here.
    EXPECT_TRUE(ChainLists(ReadAll(Path("empty.obj"))).empty());
}

// The whole project file: the movie's object comes back with its chain, and
// the file saved again is the same file.
TEST_F(ChainsInProjectFiles, AMovieWithAChainLoadsItAndSavesTheSameFile) {
    std::string fmt(16, '\0');
    auto* f = reinterpret_cast<uint8_t*>(fmt.data());
    // A 16-byte PCM format: one channel, 8000 frames a second, 16 bits. A frame is therefore 2
    // bytes and a second 8000 * 2 = 16000 bytes, which is also the length of the data chunk below.
    file_fields::PutI16(f, 1);
    file_fields::PutI16(f + 2, 1);
    file_fields::PutI32(f + 4, 8000);
    file_fields::PutI32(f + 8, 16000);
    file_fields::PutI16(f + 12, 2);
    file_fields::PutI16(f + 14, 16);
    const std::string wave = Path("clip.wav");
    ASSERT_TRUE(riff_fixture::WriteBytes(
        wave, riff_fixture::Form("WAVE", riff_fixture::Chunk("fmt ", fmt) +
                                             riff_fixture::Chunk("data", std::string(16000, '\x11')))));
    ProjektParams p = VirtualParams("Chain.ZUZ");
    // The parameters keep a bare pointer to the text, so the folder needs a named string that
    // lives through CreateProjekt; a temporary would be gone after the assignment.
    const std::string folder = TempFolder();
    p.pp_DirName = folder.c_str();
    ProjektInfo* vip = CreateProjekt(&p, 0);
    ASSERT_NE(vip, nullptr);
    // The object gets a real wave file on disk as its source, in place of the fixture's media
    // project.
    ProjektInfo* media = LoadProject(wave.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(media, nullptr);
    PlayListEntry* object =
        projekt_test::PlaceObject(media, ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList), 0, 4000, 100);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(AddFilter(object, "invert"));
    ASSERT_TRUE(AddFilter(object, "passthrough"));

    std::string error;
    ASSERT_TRUE(SaveProjectFile(vip, Path("Chain.ZUZ"), 0, &error)) << error;
    ProjektInfo* back = LoadVirtualProjectFile(Path("Chain.ZUZ"), 0, &error);
    ASSERT_NE(back, nullptr) << error;
    // The object was placed on the first track, so it is looked for as the first entry of the
    // first track.
    PlayListEntry* loaded =
        ListFirstAs<PlayListEntry>(&ListFirstAs<SampleInfo>(&back->pi_SampleInfoList)->si_PlayListEntryList);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(NamesOf(loaded), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));
    ASSERT_TRUE(SaveProjectFile(back, Path("Again.ZUZ"), 0, &error)) << error;
    // The two files have different names yet must agree in every byte, so neither the file's own
    // name nor a reordered chain may show in the contents.
    EXPECT_EQ(ReadAll(Path("Chain.ZUZ")), ReadAll(Path("Again.ZUZ")));
}

// A colour-correction entry stores its instance's settings block and gets
// them back in a new instance.
TEST_F(ChainsInProjectFiles, InstanceSettingsTravelInTheDataChunk) {
    VfxTestFolders::Install(TEST_VFX_PLUGIN_MODULE, vfx_.Plugins() + "/glow.so");
    const std::string description = VfxTestFolders::Write(
        plugins_.Path() + "/glow.vsx",
        "[Tovek VFX Plugin]\nVersion=3\nInterface=IQZVFXPlugin\nCreation=ComDll\nComDll=glow.dll\n"
        "DisplayName=Soft Glow\nCompatibleVersion=1\nPluginType=SingleFx\n");
    const char settings[] = "settings of the glow";
    // The block comes from the plug-in allocator because the call below receives the address of
    // the pointer and may take the block over. If the pointer is still set afterwards, the block
    // is ours to free, with the size it was allocated with.
    void* block = AllocateVideoPluginBlock(sizeof settings);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, settings, sizeof settings);
    // The size includes the closing zero: 20 characters and 1 make 21 bytes.
    int32_t size = sizeof settings;
    ASSERT_TRUE(AddVideoPluginFromChunk(movie_, object_, "glow.vsx", description, kVideoPluginColourCorrection,
                                        &block, &size, 1));
    if (block != nullptr) FreeVideoPluginBlock(block, sizeof settings);  // the instance took a copy
    ASSERT_EQ(object_->ple_VideoPluginCount, 1);
    SaveObject(Path("first.obj"), movie_, track_, object_);
    const std::vector<std::string> first = ChainLists(ReadAll(Path("first.obj")));
    ASSERT_EQ(first.size(), 1u);
    // The search stops at the closing zero, so it looks for the 20 characters of text.
    EXPECT_NE(first[0].find(settings), std::string::npos);

    PlayListEntry* loaded = LoadObject(Path("first.obj"));
    ASSERT_NE(loaded, nullptr);
    auto* entry = ListFirstAs<VideoPluginChainEntry>(&loaded->ple_VideoPlugins);
    ASSERT_NE(entry, nullptr);
    auto* instance = static_cast<VfxInstance*>(entry->vfxInstance);
    ASSERT_NE(instance, nullptr);
    // The instance has to be tied to the loaded object; one shared with or copied from the first
    // object would point back there.
    EXPECT_EQ(instance->Object(), loaded);
    ASSERT_EQ(instance->GetPrivateDataSize(), static_cast<int32_t>(sizeof settings));
    EXPECT_EQ(std::memcmp(instance->GetPrivateDataPointer(), settings, sizeof settings), 0);
    // The settings live in the instance alone, so the entry holds no second copy that could fall
    // out of step with it.
    EXPECT_EQ(entry->data, nullptr);
    SaveObject(Path("again.obj"), back_, backTrack_, loaded);
    EXPECT_EQ(ChainLists(ReadAll(Path("again.obj"))), first);

    // Effect files read only the program's own kinds: a filter beside it stays out.
    ASSERT_TRUE(AddFilter(loaded, "invert"));
    SaveObject(Path("mixed.obj"), back_, backTrack_, loaded);
    PlayListEntry* own = LoadObject(Path("mixed.obj"), true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(NamesOf(own), (std::vector<std::string>{"glow.vsx"}));
    // The same file read without the restriction yields both entries, which shows that the filter
    // was written and is left out by the reader.
    EXPECT_EQ(NamesOf(LoadObject(Path("mixed.obj"))), (std::vector<std::string>{"glow.vsx", "invert.vdf"}));
}

TEST_F(ChainsInProjectFiles, EntriesOfMissingPluginsAreSkippedAndTheRestLoads) {
    // The plug-in that will go missing is first in the chain, so the loader has to carry on past
    // it to reach "invert.vdf".
    ASSERT_TRUE(AddFilter(object_, "passthrough"));
    ASSERT_TRUE(AddFilter(object_, "invert"));
    SaveObject(Path("first.obj"), movie_, track_, object_);
    // The chain is released before the file is deleted, so no entry still uses "passthrough.vdf"
    // when the object is loaded.
    ReleaseObjectVideoPluginChain(object_, 1);
    std::filesystem::remove(plugins_.Path() + "/passthrough.vdf");

    PlayListEntry* loaded = LoadObject(Path("first.obj"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(NamesOf(loaded), (std::vector<std::string>{"invert.vdf"}));
    // The object's position is checked too: a skipped entry must not upset the reading of the rest
    // of the object.
    EXPECT_EQ(loaded->ple_StartZeit, 0);
    EXPECT_EQ(loaded->ple_EndZeit, 4000);
    // The failed entry must not leave a user behind in the manager.
    EXPECT_EQ(manager_.GetPluginUsers("passthrough.vdf"), 0u);
}

// Without the plug-in code, and for a list it cannot read, the object carries
// no chain and the list goes back unchanged.
TEST_F(ChainsInProjectFiles, UnreadListsStayBytesAndAreWrittenBackUnchanged) {
    ASSERT_TRUE(AddFilter(object_, "invert"));
    SaveObject(Path("first.obj"), movie_, track_, object_);
    const std::string good = ReadAll(Path("first.obj"));
    const std::vector<std::string> lists = ChainLists(good);
    ASSERT_EQ(lists.size(), 1u);

    // The service is absent just for the load and is put back before the save. The kept bytes must
    // therefore be written even when the service is there and sees an object with no live chain.
    SetVideoPluginChainBytes(nullptr);
    PlayListEntry* plain = LoadObject(Path("first.obj"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ple_VideoPluginCount, 0);
    EXPECT_TRUE(KeepsChainBytes(plain));
    SetVideoPluginChainBytes(&PluginChainProjectBytes());
    SaveObject(Path("plain.obj"), back_, backTrack_, plain);
    EXPECT_EQ(ChainLists(ReadAll(Path("plain.obj"))), lists);

    // The second entry's header is cut short of its data chunk: the list is
    // refused, and the valid first entry does not stay behind as a half chain.
    const std::string body = lists[0].substr(12);
    std::vector<uint8_t> damaged(body.begin(), body.end());
    // A complete 8-byte chunk header that announces zero bytes, with no data chunk after it.
    // Appended to a valid body, it makes the reader fail after it has already met a good entry.
    const uint8_t lone[8] = {'v', 'd', 'p', 'f', 0, 0, 0, 0};
    damaged.insert(damaged.end(), lone, lone + sizeof lone);
    PlayListEntry* target = AddObject(5000, 6000, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(PluginChainProjectBytes().ReadObjectChain(damaged, movie_, target, false));
    EXPECT_EQ(target->ple_VideoPluginCount, 0);
    // The same object then accepts the undamaged body and ends with one entry, so the refused
    // attempt left nothing behind that would get in the way or appear twice.
    EXPECT_TRUE(PluginChainProjectBytes().ReadObjectChain(std::vector<uint8_t>(body.begin(), body.end()), movie_,
                                                          target, false));
    EXPECT_EQ(NamesOf(target), (std::vector<std::string>{"invert.vdf"}));
}

}  // namespace plugin_chain_project_bytes_test
