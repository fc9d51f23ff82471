/*
 * Makes media projects from effect descriptions and from real plug-in modules, then checks what
 * may be loaded and how objects on such media get, copy and give back their effect data. The
 * fixture builds a sample base and a current project, installs the services and object hooks, and
 * afterwards compares the count of effect memory with its value at the start. A test places a file
 * in a temporary folder, passes it to CreateVfxMediaProject and inspects the media record. Objects
 * made on a media project are deleted before that project.
 */
#include "engine/video/vfx_modules/vfx_media.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/memory/node_list.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/vfx_modules/legacy_effect_call.h"
#include "engine/video/vfx_modules/legacy_effects.h"
#include "engine/video/vfx_modules/vfx_object_hooks.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object_services.h"
#include "model/model_services.h"
#include "vfx_test_support.h"

namespace vfx_media_test {

// The code under test asks this object for the current project. Changing `project` changes the
// answer at once, and null stands for no project being open.
class CurrentProject : public IArrangerServices {
public:
    ProjektInfo* GetCurrentPI() override { return project; }
    ProjektInfo* project = nullptr;
};

// A complete, acceptable description. Cases that append to it put their text after the
// CompatibleVersion=1 already present.
const std::string kTransition =
    "[Tovek VFX Plugin]\nInterface=IQZVFXPlugin\nPluginType=Transition\nCreation=ComDll\nComDll=fold.dll\n"
    "CompatibleVersion=1\n";

class VfxMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the fixture allocates anything, so TearDown compares against this baseline
        // and not against zero.
        bytesBefore_ = MemTypeBytes[kVfxMemType].load();
        ASSERT_TRUE(CreateSampleBase());
        current_.project = CreateMediaProjektRecord("/tmp", "movie", 44100, 0, PI_TYPE_WAVE, 0);
        ASSERT_NE(current_.project, nullptr);
        SetArrangerServices(&current_);
        RegisterVfxObjectHooks();
    }
    void TearDown() override {
        // Hooks and services go first: current_ must no longer be reachable through the services
        // when its project is deleted.
        UnregisterVfxObjectHooks();
        SetArrangerServices(nullptr);
        DeleteProjekt(current_.project);
        ReleaseSampleBase();
        FreeLegacyHostTables();
        // Comes after every release above. A block of this memory type left over by a test shows
        // up here as a difference.
        EXPECT_EQ(MemTypeBytes[kVfxMemType].load(), bytesBefore_);
    }
    // An object using the media project.
    static PlayListEntry* ObjectOf(ProjektInfo* media) {
        // The caller owns the object and frees it with DeletePlayListEntry while `media` is still
        // alive, because ple_Projekt points to it.
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        return ple;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the folders outlast
    // every module loaded from them.
    VfxTestFolders dir_;
    CurrentProject current_;
    int64_t bytesBefore_ = 0;
};

TEST_F(VfxMediaTest, DescriptionsBecomeTransitionProjectsOrNothing) {
    struct Case {
        const char* name;
        std::string text;
        bool made;
    };
    // Name and content both count: the text that makes fold.VXX a project gives nothing as
    // movie.avi. With CompatibleVersion, newer.VXX holds 1 and then 2 and is accepted, while
    // future.VXX holds just 2 and is refused.
    const Case cases[] = {
        {"fold.VXX", kTransition, true},
        {"cube.T3D", "", true},  // the 3D transition module stands behind it
        {"single.VXX", "[Tovek VFX Plugin]\nInterface=IQZVFXPlugin\nPluginType=SingleFx\nCreation=ComDll\nComDll=a.dll\n",
         false},
        {"newer.VXX", kTransition + "CompatibleVersion=2\n", true},  // the first key counts
        {"future.VXX",
         "[Tovek VFX Plugin]\nCompatibleVersion=2\nInterface=IQZVFXPlugin\nPluginType=Transition\nCreation=ComDll\n"
         "ComDll=a.dll\n",
         false},
        {"broken.VXX", "[Tovek VFX Plugin]\nPluginType=Transition\n", false},
        {"movie.avi", kTransition, false},
    };
    for (const Case& c : cases) {
        const std::string path = VfxTestFolders::Write(dir_.Media() + "/" + c.name, c.text);
        ProjektInfo* pi = CreateVfxMediaProject(path, nullptr);
        // An EXPECT, so one failing case is reported by name and the remaining ones still run.
        EXPECT_EQ(pi != nullptr, c.made) << c.name;
        if (pi == nullptr) continue;
        VfxMediaRecord* record = VfxMediaOf(pi);
        ASSERT_NE(record, nullptr);
        // Making a project from a description must not load the module the description names;
        // fold.dll does not even exist in these folders.
        EXPECT_FALSE(record->pi_VfxModule.IsLoaded());
        EXPECT_EQ(record->pi_VfxEntry, nullptr);
        EXPECT_EQ(record->pi_VfxDescription.PluginType, kVfxPluginTransition);
        EXPECT_EQ(pi->tuvo_FG, -1);
        // The same rate that SetUp gave the current project.
        EXPECT_EQ(pi->pi_Periods, 44100);
        // Masking and comparing with the whole constant demands every bit of it, where a plain
        // non-zero test would accept a part.
        EXPECT_EQ(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_Flags & SI_FLAG_3D_EFFECT, SI_FLAG_3D_EFFECT);
        EXPECT_EQ(VfxMediaPath(pi), path);
        DeleteProjekt(pi);
        EXPECT_EQ(VfxMediaOf(pi), nullptr);
    }
    // Without any project there is no rate to make one with.
    ProjektInfo* saved = current_.project;
    // The pointer is restored below because TearDown deletes the project through current_.project.
    current_.project = nullptr;
    EXPECT_EQ(CreateVfxMediaProject(dir_.Media() + "/fold.VXX", nullptr), nullptr);
    current_.project = saved;
}

TEST_F(VfxMediaTest, FilesOutsideThePluginFoldersAreNeverLoaded) {
    const std::string marker = dir_.Root() + "/marker";
    // The module learns the marker's path from the environment. The file appears once the module's
    // code has run, which the plug-in folder case at the end confirms.
    setenv("VIDCRAFT_TEST_MARKER", marker.c_str(), 1);
    // The same loadable module under three names: neither its valid content nor a familiar
    // extension may get it loaded from the media folder.
    for (const char* name : {"clip.avi", "fx.so", "fold.VXX"}) {
        const std::string path = VfxTestFolders::Install(TEST_CONSTRUCTOR_MODULE, dir_.Media() + "/" + name);
        EXPECT_EQ(CreateVfxMediaProject(path, nullptr), nullptr) << name;
    }
    // A ".T3D" file is read as a description only: a transition of "tiles.dll".
    ProjektInfo* t3d =
        CreateVfxMediaProject(VfxTestFolders::Install(TEST_CONSTRUCTOR_MODULE, dir_.Media() + "/cube.T3D"), nullptr);
    ASSERT_NE(t3d, nullptr);
    EXPECT_FALSE(VfxMediaOf(t3d)->pi_VfxModule.IsLoaded());
    EXPECT_STREQ(VfxMediaOf(t3d)->pi_VfxDescription.ComDll, "tiles.dll");
    DeleteProjekt(t3d);
    // Checked after all the media folder cases and before the plug-in folder case, so one look
    // covers the four files.
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The same module in a plug-in folder is the program's own code.
    ProjektInfo* pi =
        CreateVfxMediaProject(VfxTestFolders::Install(TEST_CONSTRUCTOR_MODULE, dir_.Plugins() + "/wipe.so"), nullptr);
    ASSERT_NE(pi, nullptr);
    // The counter-check: the marker does appear when the module is loaded, so its absence above
    // means something.
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_NE(VfxMediaOf(pi)->pi_VfxEntry, nullptr);
    DeleteProjekt(pi);
    unsetenv("VIDCRAFT_TEST_MARKER");
}

TEST_F(VfxMediaTest, ModuleObjectsAreInitialisedOnceCopiedAndHandedBack) {
    const std::string path = VfxTestFolders::Install(TEST_LEGACY_MODULE, dir_.Plugins() + "/tiles.so");
    ProjektInfo* media = CreateVfxMediaProject(path, nullptr);
    ASSERT_NE(media, nullptr);
    VfxMediaRecord* record = VfxMediaOf(media);
    ASSERT_NE(record->pi_VfxEntry, nullptr);
    // A reference into the media record. It and the functions fetched from it can be used only
    // until `media` is deleted.
    plat::Module& module = record->pi_VfxModule;
    auto calls = module.Function<int32_t (*)(int32_t)>("TestCalls");
    // "tiles" had its start-up call and the host object was offered.
    EXPECT_EQ(calls(kLegacyTransitionStartUp), 1);
    EXPECT_EQ(module.Function<int32_t (*)()>("TestHostOffers")(), 1);

    PlayListEntry* ple = ObjectOf(media);
    SetUpVfxObjectData(ple);
    auto* data = static_cast<LegacyEffectData*>(ple->ple_pEffectData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(calls(kLegacyInitialise), 1);
    EXPECT_EQ(module.Function<int16_t (*)()>("TestLevelAtInit")(), 4);
    EXPECT_EQ(module.Function<uint32_t (*)()>("TestFlagsAtInit")(), 3u);
    InitLegacyEffect(ple);  // already initialised: the module is not called again
    SetUpVfxObjectData(ple);
    EXPECT_EQ(calls(kLegacyInitialise), 1);
    // The second set-up must keep the existing record; a new one would lose the settings the
    // module made at initialisation.
    EXPECT_EQ(ple->ple_pEffectData, data);

    std::snprintf(ple->ple_Name, sizeof ple->ple_Name, "Fold");
    ShowVfxSettings(ple);
    EXPECT_EQ(calls(kLegacyShowSettings), 1);
    EXPECT_EQ(std::string(module.Function<const char* (*)()>("TestSettingsFolder")()), dir_.Plugins() + "/");
    // The folder is lent to the module for the call only, so no pointer to it may stay in the
    // record.
    EXPECT_EQ(data->effectFolder, nullptr);

    // A copy of the object gets its own settings block with the same bytes.
    PlayListEntry* copy = DuplicatePlayListEntry(ple);
    ASSERT_NE(copy, nullptr);
    auto* copied = static_cast<LegacyEffectData*>(copy->ple_pEffectData);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, data);
    ASSERT_NE(copied->settings, nullptr);
    // With a shared block, a change to one object would alter the other, and freeing both would
    // free it twice.
    EXPECT_NE(copied->settings, data->settings);
    EXPECT_EQ(std::memcmp(copied->settings, data->settings, 300), 0);

    // The engine's record of one frame: place, data and direction.
    ple->ple_StartZeit = 1000;
    ple->ple_EndZeit = 5000;
    // Times in the record are relative to the object: position is 3000 - 1000 = 2000 and length is
    // 5000 - 1000 = 4000.
    LegacyEffectCall* call = BuildLegacyEffectCall(ple, 3000, 2);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(std::string(call->path), path);
    // The call refers to the object's own effect data and not to a copy, so position and length
    // are read from `data`.
    EXPECT_EQ(call->data, data);
    EXPECT_EQ(call->entry, record->pi_VfxEntry);
    EXPECT_EQ(data->position, 2000);
    EXPECT_EQ(data->length, 4000);
    EXPECT_EQ(call->track, 2);
    EXPECT_EQ(call->direction, 1);  // on no track
    EXPECT_EQ(call->rect[0], -1);
    EXPECT_EQ(call->rect[3], -1);
    EXPECT_TRUE(HasLegacyEffectFlag(call, 0x02));
    EXPECT_FALSE(HasLegacyEffectFlag(call, 0x04));
    EXPECT_FALSE(HasLegacyEffectFlag(nullptr, 0x01));
    FreeLegacyEffectCall(call);
    EXPECT_EQ(BuildLegacyEffectCall(nullptr, 0, 0), nullptr);

    // Freeing hands the initialised record back to its module first.
    DeletePlayListEntry(copy);
    EXPECT_EQ(calls(kLegacyDispose), 0);  // the copy was never initialised
    DeletePlayListEntry(ple);
    EXPECT_EQ(calls(kLegacyDispose), 1);
    // Last, because `calls` and `module` still reach into the loaded module up to the dispose
    // check.
    DeleteProjekt(media);
}

// A new effect object asks the model's loading for its set-up, which reaches the
// effect hosts once the model's index holds them; an empty record sets up nothing.
TEST_F(VfxMediaTest, TheModelsEffectObjectSetUpIsInstalledThroughItsIndex) {
    const std::string path = VfxTestFolders::Install(TEST_LEGACY_MODULE, dir_.Plugins() + "/tiles.so");
    ProjektInfo* media = CreateVfxMediaProject(path, nullptr);
    ASSERT_NE(media, nullptr);
    PlayListEntry* ple = ObjectOf(media);
    // Runs before anything is installed, to show that the later success comes from the installed
    // record.
    LoadFileServices().SetUpEffectObjectData(ple);
    EXPECT_EQ(ple->ple_pEffectData, nullptr) << "nothing installed: no set-up";
    ModelServices model;
    model.effectObjectSetUp = &VfxObjectSetUp();
    InstallModelServices(model);
    LoadFileServices().SetUpEffectObjectData(ple);
    // Emptied here so the set-up does not stay installed for the tests that follow.
    InstallModelServices({});
    EXPECT_NE(ple->ple_pEffectData, nullptr);
    // A fresh object is needed: the first one already has its data, so it could not show that
    // set-up has stopped.
    PlayListEntry* other = ObjectOf(media);
    LoadFileServices().SetUpEffectObjectData(other);
    EXPECT_EQ(other->ple_pEffectData, nullptr) << "an empty record: no set-up again";
    DeletePlayListEntry(other);
    DeletePlayListEntry(ple);
    DeleteProjekt(media);
}

// A module that loads but offers no entry still gives a project. Its media record must then look
// like one without a module.
TEST_F(VfxMediaTest, ModuleWithoutEntryIsFreedButTheProjectStays) {
    ProjektInfo* pi =
        CreateVfxMediaProject(VfxTestFolders::Install(TEST_PLAIN_MODULE, dir_.Plugins() + "/plain.so"), nullptr);
    ASSERT_NE(pi, nullptr);
    EXPECT_FALSE(VfxMediaOf(pi)->pi_VfxModule.IsLoaded());
    EXPECT_EQ(VfxMediaOf(pi)->pi_VfxEntry, nullptr);
    PlayListEntry* ple = ObjectOf(pi);
    SetUpVfxObjectData(ple);  // no module: no data
    EXPECT_EQ(ple->ple_pEffectData, nullptr);
    // Nothing to compare afterwards: the call only has to return normally for an object without
    // effect data.
    ShowVfxSettings(ple);
    DeletePlayListEntry(ple);
    DeleteProjekt(pi);
}

}  // namespace vfx_media_test
