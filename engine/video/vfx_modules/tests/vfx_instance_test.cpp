/*
 * Runs VFX plug-in instances against small test modules and a fake frame source, inside a real
 * two-track project. The fixture builds the project, installs the services and hooks, and loads
 * the plug-in module a second time to read the counters it keeps. The tests then take an instance
 * through loading, settings, private data, copying and rendering, and call the connector as a
 * plug-in would. Teardown checks that no plug-in object and no byte of the VFX memory type is
 * left, so a reference a test forgets to release can show up there.
 */
#include "engine/video/vfx_modules/vfx_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/memory/node_list.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/vfx_modules/legacy_effects.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_media.h"
#include "engine/video/vfx_modules/vfx_object_hooks.h"
#include "engine/video/vfx_modules/vfx_plugin_objects.h"
#include "engine/video/frames/video_allocator.h"
#include "platform/base/media_subtypes.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/vfx_plugin_host.h"
#include "platform/module/module.h"
#include "vfx_test_support.h"

namespace vfx_instance_test {

// The test plug-in's effect and parameter ids.
constexpr GUID kEffectId = {0x7E1D4C11, 0x0A5B, 0x4C57, {0x9F, 0x52, 0x3A, 0x1C, 0x2B, 0x6D, 0x00, 0x01}};
// The seventh byte of the tail is 1 here and 0 in kEffectId, so no parameter id can equal the
// effect id, not even Param(1).
GUID Param(uint8_t n) { return {0x7E1D4C11, 0x0A5B, 0x4C57, {0x9F, 0x52, 0x3A, 0x1C, 0x2B, 0x6D, 0x01, n}}; }

// Stands in for the engine's renderer. It notes which object, time, mode and flags were asked for
// and answers with a newly allocated frame, so tests check the request and not the picture.
class FrameFake : public IVfxFrameServices {
public:
    HRESULT GetSourceFrame(PlayListEntry* source, int32_t time, int32_t sourceMode, uint32_t renderFlags,
                           IQZVideoAllocator* pool, IQZVideoFrame** out) override {
        lastSource = source;
        lastTime = time;
        lastMode = sourceMode;
        lastFlags = renderFlags;
        // The frame comes from the caller's pool and belongs to the caller, who has to release it.
        return pool->AllocateFrame(out, &format, 0, __FILE__, __LINE__);
    }
    bool GetProjectFrameFormat(ProjektInfo*, VideoFrameFormat* f) override {
        *f = format;
        return true;
    }
    FrameFake() { format.Set(MEDIASUBTYPE_RGB24, 16, 8, 2.0); }
    VideoFrameFormat format;
    PlayListEntry* lastSource = nullptr;
    int32_t lastTime = -1;
    int32_t lastMode = -1;
    // Start values such as 99 and -1 differ from what the tests expect, so a match shows that a
    // request really arrived.
    uint32_t lastFlags = 99;
};

class CurrentProject : public IArrangerServices {
public:
    ProjektInfo* GetCurrentPI() override { return project; }
    ProjektInfo* project = nullptr;
};

// Holds the project, the fakes and the counters that the tests share. The services are installed
// as plain pointers to members, so TearDown has to take them out again before the fixture is
// destroyed.
class VfxInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before anything is created, as the mark that the last line of TearDown compares
        // with.
        bytesBefore_ = MemTypeBytes[kVfxMemType].load();
        ASSERT_TRUE(CreateSampleBase());
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Movie.VIP";
        p.pp_TrackCount = 2;
        movie_ = CreateProjekt(&p, 0);
        ASSERT_NE(movie_, nullptr);
        // At 48000 samples a second and 25 frames a second one frame lasts 1920 samples. The frame
        // numbers expected in the tests follow from this.
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_AspectRatio = 16.0 / 9.0;
        current_.project = movie_;
        SetArrangerServices(&current_);
        SetVfxFrameServices(&frames_);
        RegisterVfxObjectHooks();
        plugin_ = VfxTestFolders::Install(TEST_PLUGIN_MODULE, dir_.Plugins() + "/glow.so");
        ASSERT_TRUE(probe_.LoadFile(plugin_));  // the same loaded module: counters are shared
        counter_ = probe_.Function<int64_t (*)(const char*)>("TestPluginCounter");
        // Counts start from zero for each test, whatever the module has counted before.
        probe_.Function<void (*)()>("TestPluginReset")();
    }
    void TearDown() override {
        // Projects go first, while the record hooks are still in and the sample base that lists
        // them still exists. Each loop takes the head of its list until the list is empty, so it
        // relies on DeleteProjekt unlinking the project.
        if (SampleBase* root = GetSampleBase()) {
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        }
        UnregisterVfxObjectHooks();
        ReleaseSampleBase();
        SetVfxFrameServices(nullptr);
        SetArrangerServices(nullptr);
        ClearPluginParams();
        // Has to come before Unload, because counter_ points to a function inside the module.
        EXPECT_EQ(counter_("objects"), 0);
        probe_.Unload();
        RestartModulePool();
        FreeLegacyHostTables();
        // Comes last, since the module pool and the legacy host tables must have given back their
        // memory before the totals can agree.
        EXPECT_EQ(MemTypeBytes[kVfxMemType].load(), bytesBefore_);
    }
    // Places an object on a track of the project; start and end are in samples, so 48000 is one
    // second. The entry then belongs to the track and goes with the project, so tests do not
    // delete it.
    PlayListEntry* AddObject(int32_t track, int32_t start, int32_t end) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = end;
        ple->ple_TempEndZeit = end;
        InsertObjectSorted(ple, GetTrack(movie_, track), true);
        return ple;
    }
    // Fills in a description directly, which lets the load tests work without a file or its
    // reader. A module name too long for the field would be cut off by snprintf.
    static VfxPluginDescription Description(const char* module, int32_t type = kVfxPluginSingleFx) {
        VfxPluginDescription d;
        d.PluginType = type;
        d.Creation = kVfxCreationComDll;
        d.InterfaceId = IID_IQZVFXPlugin;
        std::snprintf(d.ComDll, sizeof d.ComDll, "%s", module);
        return d;
    }

    VfxTestFolders dir_;
    CurrentProject current_;
    FrameFake frames_;
    ProjektInfo* movie_ = nullptr;
    std::string plugin_;
    plat::Module probe_;
    int64_t (*counter_)(const char*) = nullptr;
    int64_t bytesBefore_ = 0;
};

TEST_F(VfxInstanceTest, LoadCreatesConnectsAndRegistersTheParameters) {
    PlayListEntry* ple = AddObject(0, 0, 48000);
    {
        // The inner block ends the instance's life before the object count is read below.
        VfxInstance instance(ple);
        ASSERT_TRUE(instance.Load(Description("glow.dll")));
        EXPECT_EQ(counter_("hostOffers"), 1);
        EXPECT_EQ(counter_("invites"), 2);  // the connector, then the host
        EXPECT_EQ(counter_("init"), 1);
        EXPECT_EQ(counter_("initMode"), 1);
        EXPECT_EQ(instance.GetSourceMode(), 2);
        // The instance and its connector must report the same mode, as the plug-in sees only the
        // connector's side.
        EXPECT_EQ(instance.Connector()->SourceMode(), 2);
        EXPECT_TRUE(instance.AnswersProperty32());
        EXPECT_TRUE(instance.AnswersProperty32());
        EXPECT_EQ(counter_("asked32"), 1);  // asked once
        EXPECT_EQ(instance.EffectId(), kEffectId);

        // Groups are walked, not listed; every parameter is listed; only one
        // with a double default is registered.
        ASSERT_EQ(instance.GetParameterIds().size(), 3u);
        EXPECT_EQ(instance.GetParameterIds()[0], Param(2));
        EXPECT_EQ(instance.GetParameterIds()[1], Param(3));
        EXPECT_EQ(instance.GetParameterIds()[2], Param(4));
        EXPECT_EQ(GetEffectDisplayName(FX_GENERAL_VFX_PLUGIN_EFFECT, kEffectId, Param(2), false), "Strength");
        // An unregistered parameter yields an empty name, even though its id is in the list above.
        EXPECT_EQ(GetEffectDisplayName(FX_GENERAL_VFX_PLUGIN_EFFECT, kEffectId, Param(3), false), "");
        PluginParamDescriptor d;
        ASSERT_TRUE(GetPluginParamDescriptor(kEffectId, Param(2), &d));
        EXPECT_EQ(d.row.DisplayMin, 0.0);
        EXPECT_EQ(d.row.DisplayMax, 100.0);
        // The row keeps its default in stored units, not display units, so the displayed 50 is
        // converted before comparing.
        EXPECT_EQ(d.row.DefaultValue, SFXDisplayToValue(FX_GENERAL_VFX_PLUGIN_EFFECT, 50.0, kEffectId, Param(2)));
        // Equal bounds never divide: the default is the lowest value.
        ASSERT_TRUE(GetPluginParamDescriptor(kEffectId, Param(4), &d));
        EXPECT_EQ(d.row.DefaultValue, d.row.MinValue);

        EXPECT_TRUE(instance.ShowSettings());
        EXPECT_TRUE(instance.CloseSettings());
        EXPECT_EQ(counter_("settingsShown"), 1);
    }
    EXPECT_EQ(counter_("objects"), 0);  // the plug-in went with its instance
}

// A plug-in that states no source mode gets mode 3. The module is put in the common folder, which
// shows that this folder is searched too.
TEST_F(VfxInstanceTest, PluginWithoutSourceModeRendersThroughTheEngine) {
    VfxTestFolders::Install(TEST_SILENT_PLUGIN_MODULE, dir_.Common() + "/quiet.so");
    VfxInstance instance(AddObject(0, 0, 48000));
    ASSERT_TRUE(instance.Load(Description("quiet.dll", kVfxPluginTransition)));
    EXPECT_EQ(instance.GetSourceMode(), 3);
    EXPECT_TRUE(instance.IsSourceMode3());
}

TEST_F(VfxInstanceTest, ModulesComeOnlyFromThePluginFolders) {
    const std::string beside = VfxTestFolders::Install(TEST_PLUGIN_MODULE, dir_.Media() + "/beside.so");
    VfxInstance instance(AddObject(0, 0, 48000));
    // Covers a plain name found only beside the media, climbing out with either kind of slash, an
    // absolute path outside the plug-in folders, and a file that does not exist. Each must fail
    // before a plug-in object is made.
    for (const std::string& name : {std::string("beside.dll"), std::string("../media/beside.dll"),
                                    std::string("..\\media\\beside.dll"), beside, std::string("absent.dll")}) {
        EXPECT_FALSE(instance.Load(Description(name.c_str()))) << name;
    }
    EXPECT_EQ(counter_("objects"), 0);
    // Inside a plug-in folder, the absolute name and the plain one both do.
    EXPECT_TRUE(instance.Load(Description(plugin_.c_str())));
    VfxTestFolders::Install(TEST_PLUGIN_MODULE, dir_.RegModule() + "/regfx.so");
    // The file on disk is regfx.so, so this name matches only if case is ignored and .dll is
    // exchanged for .so. The same instance is used throughout, which shows that neither failed nor
    // earlier loads block a new one.
    EXPECT_TRUE(instance.Load(Description("REGFX.DLL")));
    // A class nobody registered cannot be created.
    VfxPluginDescription co = Description("");
    co.Creation = kVfxCreationCoCreate;
    co.ClassId = kEffectId;
    EXPECT_FALSE(instance.Load(co));
}

// Follows the way from a description file to a running plug-in: the file becomes a media project,
// an object takes that project's sample, and EnsureVfxInstance creates the plug-in for the object.
// Only the folder decides whether that last step works, as module and description lie side by side
// in both cases.
TEST_F(VfxInstanceTest, PluginBesideItsDescriptionIsCreatedOnlyInsideAPluginFolder) {
    struct Case {
        std::string folder;
        const char* module;
        bool created;
    };
    // glow.so is the module the test watches; fold.so lies only in the media folder.
    const Case cases[] = {{dir_.Media(), "fold", false}, {dir_.Plugins(), "glow", true}};
    for (const Case& c : cases) {
        VfxTestFolders::Install(TEST_PLUGIN_MODULE, c.folder + "/" + c.module + ".so");
        const std::string text = std::string("[Tovek VFX Plugin]\nInterface=IQZVFXPlugin\nPluginType=Transition\n") +
                                 "Creation=ComDll\nComDll=" + c.module + ".dll\n";
        ProjektInfo* media =
            CreateVfxMediaProject(VfxTestFolders::Write(c.folder + "/" + c.module + ".VXX", text), nullptr);
        ASSERT_NE(media, nullptr);
        PlayListEntry* ple = AddObject(1, 0, 48000);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        // The object sits on a track of movie_ but refers to the media project. Sample and project
        // are both set before the instance is asked for.
        ple->ple_Projekt = media;
        EXPECT_EQ(EnsureVfxInstance(ple), c.created) << c.folder;
        EXPECT_EQ(VfxHasClassId(ple, kEffectId), c.created);
        // Asking again must give the same answer without creating anything; the count of one
        // object after the loop confirms it.
        EXPECT_TRUE(EnsureVfxInstance(ple) == c.created);  // made once
        ShowVfxSettings(ple);
    }
    EXPECT_EQ(counter_("settingsShown"), 1);  // the plug-in's window, for the object that has one
    EXPECT_EQ(counter_("objects"), 1);
    EXPECT_EQ(counter_("initMode"), 2);  // a transition

    // A copy of the object gets a plug-in of its own; freeing closes its window first.
    PlayListEntry* ple = ListFirstAs<PlayListEntry>(&GetTrack(movie_, 1)->si_PlayListEntryList);
    while (ple != nullptr && ple->ple_VfxPluginInstance == nullptr) ple = ListNextAs(ple);
    // Track 1 holds the objects of both cases. The one from the media folder has no instance, so
    // the walk above passes over it.
    ASSERT_NE(ple, nullptr);
    PlayListEntry* copy = DuplicatePlayListEntry(ple);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->ple_VfxPluginInstance, nullptr);
    EXPECT_NE(copy->ple_VfxPluginInstance, ple->ple_VfxPluginInstance);
    // The copied instance must point to the new object; if it kept the old one, it would work with
    // the wrong entry.
    EXPECT_EQ(static_cast<VfxInstance*>(copy->ple_VfxPluginInstance)->Object(), copy);
    EXPECT_EQ(counter_("objects"), 2);
    // The duplicate was not put on a track, so deleting the project would not reach it and the
    // test frees it here.
    DeleteUnlinkedPlayListEntry(copy);
    EXPECT_EQ(counter_("settingsClosed"), 1);
    EXPECT_EQ(counter_("objects"), 1);
}

// Plug-ins open their windows over the main frame while the effects' record
// hooks are in; without them the host names no window.
TEST_F(VfxInstanceTest, TheHostNamesTheMainFrameAsParentWindowWhileTheHooksAreIn) {
    // The window handle is just the address of this object, which is enough to recognise it when
    // the host hands it back.
    struct MainFrame final : IVfxHostServices {
        void* GetMainFrameHwnd() override { return this; }
    } frame;
    SetVfxHostServices(&frame);
    CVFXPluginHost* host = GetVfxPluginHost();
    ASSERT_NE(host, nullptr);
    void* window = nullptr;
    EXPECT_EQ(host->GetParentWindow(&window), S_OK);
    EXPECT_EQ(window, &frame);
    EXPECT_EQ(host->GetParentWindow(nullptr), E_POINTER);
    // The host pointer fetched earlier stays in use after this call: it must answer with an error
    // and leave the window at null, not fall over.
    UnregisterVfxObjectHooks();
    window = nullptr;
    EXPECT_EQ(host->GetParentWindow(&window), E_POINTER);
    EXPECT_EQ(window, nullptr);
    // Puts the hooks back so that TearDown deletes the project in the same state as in the other
    // tests.
    RegisterVfxObjectHooks();
    // The frame object lives on this function's stack, so the pointer to it must be withdrawn
    // before the test returns.
    SetVfxHostServices(nullptr);
}

TEST_F(VfxInstanceTest, PrivateDataKeepsItsBlock) {
    VfxInstance instance(AddObject(0, 0, 48000));
    EXPECT_EQ(instance.GetPrivateDataSize(), 0);
    EXPECT_EQ(instance.GetPrivateDataPointer(), nullptr);
    EXPECT_FALSE(instance.LoadPrivateData(nullptr, 4));
    EXPECT_FALSE(instance.LoadPrivateData("abc", 0));
    // Nine bytes are the eight letters and the closing zero, which lets the block be compared as a
    // string later.
    ASSERT_TRUE(instance.LoadPrivateData("settings", 9));
    EXPECT_EQ(instance.GetPrivateDataSize(), 9);
    EXPECT_STREQ(static_cast<const char*>(instance.GetPrivateDataPointer()), "settings");

    IQZVFXPrivateData* data = nullptr;
    // Hands out the holder that the instance itself reads, with a reference for the caller.
    // Changes made through it therefore show up in the instance.
    ASSERT_EQ(instance.Connector()->GetPrivateData(&data), S_OK);
    void* block = nullptr;
    // A size of zero or a missing result pointer has to be refused before the old block is let go,
    // or a failed call would lose the settings.
    EXPECT_EQ(data->Allocate(0, &block), E_FAIL);
    EXPECT_EQ(data->Allocate(4, nullptr), E_FAIL);
    EXPECT_STREQ(static_cast<const char*>(instance.GetPrivateDataPointer()), "settings");  // old block kept
    EXPECT_EQ(data->GetData(nullptr), E_FAIL);
    EXPECT_EQ(data->GetSize(nullptr), E_FAIL);
    void* unknown = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IQZVFXEngine, &unknown), E_NOINTERFACE);
    EXPECT_EQ(data->QueryInterface(IID_IQZVFXPrivateData, nullptr), E_POINTER);

    // A copy for another object takes the settings along.
    VfxInstance copy(AddObject(1, 0, 48000), instance);
    EXPECT_EQ(copy.GetPrivateDataSize(), 9);
    EXPECT_NE(copy.GetPrivateDataPointer(), instance.GetPrivateDataPointer());
    EXPECT_STREQ(static_cast<const char*>(copy.GetPrivateDataPointer()), "settings");

    // Makes a separate holder with its own block from whatever the plug-in's holder contains. The
    // caller owns it and gives it back with ReleasePrivateData.
    CVFXPluginPrivateData* copied = PrivateDataFromPlugin(data);
    ASSERT_NE(copied, nullptr);
    void* copiedBlock = nullptr;
    ASSERT_EQ(copied->GetData(&copiedBlock), S_OK);
    EXPECT_STREQ(static_cast<const char*>(copiedBlock), "settings");
    EXPECT_NE(copiedBlock, instance.GetPrivateDataPointer());
    ReleasePrivateData(copied);
    EXPECT_EQ(PrivateDataFromPlugin(nullptr), nullptr);

    EXPECT_EQ(data->Free(), S_OK);
    // The first call already gave the block away, so a second one has nothing to free and fails.
    EXPECT_EQ(data->Free(), E_FAIL);
    EXPECT_EQ(instance.GetPrivateDataSize(), 0);
    EXPECT_EQ(PrivateDataFromPlugin(data), nullptr);  // nothing to copy
    data->Release();  // the connector still holds its own reference
    EXPECT_EQ(PrivateDataFromBlock("x", 0), nullptr);
}

// Goes through the connector's numbered properties: first the result codes for wrong types, null
// values and an unknown id, then the values themselves.
TEST_F(VfxInstanceTest, ConnectorProperties) {
    PlayListEntry* ple = AddObject(0, 0, 96000);  // two seconds: 50 frames
    // Connectors are counted by reference and start with one for their creator, so they end with
    // Release and not with delete.
    auto* connector = new CVFXPluginConnector(ple, kVfxConnectorSingleFx);
    int32_t i = -1;
    double d = -1;
    struct Case {
        int32_t id;
        int32_t type;
        void* value;
        HRESULT result;
    };
    // A null value is not treated alike everywhere: properties 13 and 16 accept it, while 14 and
    // the others tried with null fail. A known id with the wrong type gives E_FAIL, and an unknown
    // id gives E_NOTIMPL.
    const Case cases[] = {
        {13, kVfxTypeInteger, &i, S_OK},       {13, kVfxTypeInteger, nullptr, S_OK},
        {13, kVfxTypeDouble, &d, E_FAIL},      {14, kVfxTypeInteger, &i, E_FAIL},
        {14, kVfxTypeDouble, nullptr, E_FAIL}, {16, kVfxTypeDouble, nullptr, S_OK},
        {23, kVfxTypeInteger, nullptr, E_FAIL}, {24, kVfxTypeInteger, nullptr, E_FAIL},
        {25, kVfxTypeInteger, nullptr, E_FAIL}, {34, kVfxTypeEnumeration, nullptr, E_FAIL},
        {36, kVfxTypeDouble, &d, E_FAIL},      {36, kVfxTypeEnumeration, nullptr, E_FAIL},
        {99, kVfxTypeInteger, &i, E_NOTIMPL},
    };
    for (const Case& c : cases) {
        VfxPropertyRequest r{sizeof r, 4, c.type, c.id, 0, c.value};
        EXPECT_EQ(connector->GetProperty(&r), c.result) << c.id << " type " << c.type;
    }
    VfxPropertyRequest r{sizeof r, 4, kVfxTypeInteger, 13, 0, &i};
    ASSERT_EQ(connector->GetProperty(&r), S_OK);
    // 96000 samples at 1920 a frame make 50 frames.
    EXPECT_EQ(i, 50);
    r = {sizeof r, 8, kVfxTypeDouble, 14, 0, &d};
    ASSERT_EQ(connector->GetProperty(&r), S_OK);
    EXPECT_EQ(d, 25.0);
    r = {sizeof r, 8, kVfxTypeDouble, 16, 0, &d};
    ASSERT_EQ(connector->GetProperty(&r), S_OK);
    EXPECT_DOUBLE_EQ(d, 16.0 / 9.0);
    // Property 24 reads the value instead of filling it: passing 1 switches the 3D state on.
    int32_t one = 1;
    r = {sizeof r, 4, kVfxTypeInteger, 24, 0, &one};
    ASSERT_EQ(connector->GetProperty(&r), S_OK);
    EXPECT_TRUE(Is3dRunning());
    // That state is global and outlives the connector, so it is switched off again for the tests
    // that follow.
    Set3dRunning(false);
    EXPECT_EQ(connector->GetProperty(nullptr), E_POINTER);
    void* out = nullptr;
    EXPECT_EQ(connector->QueryInterface(IID_IQZVFXPrivateData, &out), E_NOINTERFACE);
    EXPECT_EQ(connector->QueryInterface(IID_IQZVFXPluginConnector, nullptr), E_POINTER);
    connector->Release();

    // An object on no project's track has nothing to answer about.
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    auto* unplaced = new CVFXPluginConnector(loose, kVfxConnectorSingleFx);
    r = {sizeof r, 4, kVfxTypeInteger, 13, 0, &i};
    EXPECT_EQ(unplaced->GetProperty(&r), E_POINTER);
    unplaced->Release();
    DeleteUnlinkedPlayListEntry(loose);
}

// Checks which object and time the connector asks for when a plug-in wants an input frame. Both
// connectors serve the same fade, but the transition kind looks at its neighbours and the single
// kind at the object itself.
TEST_F(VfxInstanceTest, ConnectorFrames) {
    PlayListEntry* before = AddObject(0, 0, 48000);
    PlayListEntry* fade = AddObject(0, 48000, 96000);
    auto* transition = new CVFXPluginConnector(fade, kVfxConnectorTransition);
    auto* single = new CVFXPluginConnector(fade, kVfxConnectorSingleFx);
    IQZVideoFrame* frame = nullptr;
    const double half = 0.5;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    EXPECT_EQ(transition->GetFrame(1, 1, &half, &frame), E_NOTIMPL);
    EXPECT_EQ(transition->GetFrame(1, 0, nullptr, &frame), E_POINTER);
    EXPECT_EQ(transition->GetFrame(1, 0, &half, nullptr), E_POINTER);
    // NaN has to be caught by itself, since it passes no range comparison and cannot be converted
    // to a sample time.
    EXPECT_EQ(transition->GetFrame(1, 0, &nan, &frame), E_INVALIDARG);
    // A single effect has one input, so asking it for number 2 fails.
    EXPECT_EQ(single->GetFrame(2, 0, &half, &frame), E_FAIL);
    EXPECT_EQ(frame, nullptr);

    // The object before, at the time inside the fade's span.
    ASSERT_EQ(transition->GetFrame(1, 0, &half, &frame), S_OK);
    EXPECT_EQ(frames_.lastSource, before);
    // The fade starts at 48000 and lasts 48000 samples, so position 0.5 gives 48000 + 24000 =
    // 72000.
    EXPECT_EQ(frames_.lastTime, 72000);
    EXPECT_EQ(frames_.lastFlags, 0u);
    frame->Release();
    // No object after the fade: an empty frame of the project's format.
    frames_.lastSource = nullptr;
    ASSERT_EQ(transition->GetFrame(2, 0, &half, &frame), S_OK);
    EXPECT_EQ(frames_.lastSource, nullptr);
    frame->Release();
    // The object itself, without its own processing; a huge position is clamped.
    ASSERT_EQ(single->GetFrame(1, 0, &huge, &frame), S_OK);
    EXPECT_EQ(frames_.lastSource, fade);
    EXPECT_EQ(frames_.lastFlags, 1u);
    // The time is limited while it is still a double, as converting a value beyond the int32_t
    // range is undefined in C++.
    EXPECT_EQ(frames_.lastTime, std::numeric_limits<int32_t>::max());
    frame->Release();
    transition->Release();
    single->Release();
}

// Takes one frame through the whole path: a curve on the object, the frame position, then Render,
// with the plug-in's counters showing what it received.
TEST_F(VfxInstanceTest, RenderHandsFramesValuesAndAnimatedParameters) {
    PlayListEntry* ple = AddObject(0, 48000, 96000);
    VfxInstance instance(ple);
    ASSERT_TRUE(instance.Load(Description("glow.dll")));
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    IQZVideoFrame* a = nullptr;
    IQZVideoFrame* out = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&a, &frames_.format, 0, __FILE__, __LINE__), S_OK);
    ASSERT_EQ(pool->AllocateFrame(&out, &frames_.format, 0, __FILE__, __LINE__), S_OK);
    // The first input and the output are both required. The second input may be null, as the
    // successful call further down shows.
    EXPECT_FALSE(instance.Render(nullptr, nullptr, out));
    EXPECT_FALSE(instance.Render(a, nullptr, nullptr));

    // One parameter animated and switched on, one animated but off.
    CurveKey plugin, strength, angle;
    // Curve keys are the 16 raw bytes of a GUID. The parameter ids are copied to named constants
    // first because memcpy needs an address.
    std::memcpy(plugin.data(), &kEffectId, 16);
    const GUID p2 = Param(2), p4 = Param(4);
    std::memcpy(strength.data(), &p2, 16);
    std::memcpy(angle.data(), &p4, 16);
    ObjectCurve* curve = ORFXFindOrCreateCurve(ple, FX_GENERAL_VFX_PLUGIN_EFFECT, plugin.data(), strength.data());
    ASSERT_NE(curve, nullptr);
    // Curve time: the object's media starts at 0, at arrangement 48000.
    SetCurvePointAt(curve, 0, SFXDisplayToValue(FX_GENERAL_VFX_PLUGIN_EFFECT, 20.0, kEffectId, p2));
    SetCurvePointAt(curve, 48000, SFXDisplayToValue(FX_GENERAL_VFX_PLUGIN_EFFECT, 80.0, kEffectId, p2));
    SetPluginCurveActive(ple, plugin, strength, true);
    ORFXFindOrCreateCurve(ple, FX_GENERAL_VFX_PLUGIN_EFFECT, plugin.data(), angle.data());
    // This curve exists but is switched off, so the count of parameters handed over must stay at
    // one.
    SetPluginCurveActive(ple, plugin, angle, false);

    ASSERT_TRUE(instance.SetFramePosition(72000));
    // 72000 lies 24000 samples into the object, and 24000 / 1920 = 12.5 is rounded down to frame
    // 12.
    EXPECT_EQ(instance.FrameNumber(), 12);
    ASSERT_TRUE(instance.Render(a, nullptr, out));
    EXPECT_EQ(counter_("begin"), 1);
    EXPECT_EQ(counter_("end"), 1);
    EXPECT_EQ(counter_("inputs"), 1);
    EXPECT_EQ(counter_("pools"), 1);
    EXPECT_EQ(counter_("outputs"), 1);
    EXPECT_EQ(counter_("value12"), 12);
    // The object is 48000 samples long, which is 25 frames; value12 above is the current frame.
    EXPECT_EQ(counter_("value13"), 25);
    EXPECT_EQ(counter_("kindTransition"), 0);
    EXPECT_EQ(counter_("parameters"), 1);
    // Frame 12 starts 23040 samples in: 48 % of the way from 20 to 80.
    EXPECT_NEAR(probe_.Function<double (*)()>("TestPluginLastParameterValue")(), 48.8, 0.01);
    a->Release();
    out->Release();
    // GetDefaultVideoAllocator gave the test a reference of its own, which is returned after the
    // frames taken from the pool.
    pool->Release();
}

}  // namespace vfx_instance_test
