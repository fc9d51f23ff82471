// The surround, beat-marker and audio-object services of the host, over a
// project's surround settings, fill-context marker lists and the audio
// objects of an arrangement.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/host/surround_setup.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/effect/fill_context.h"
#include "engine/audio/host/access/audio_object_access.h"
#include "engine/audio/host/access/beat_marker_access.h"
#include "engine/audio/host/access/project_access.h"
#include "engine/audio/host/access/surround_access.h"
#include "engine/audio/host/access/time_stretch_access.h"
#include "engine/audio/objects/audio_object.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/host/access/tests/plugins/host_calls.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/records/tests/support/riff_fixture.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/surround_record.h"
#include "platform/base/tests/program_folder.h"

namespace host_access_test {

// A 5.1 set-up followed by 26 further speakers: names, codes (horizontal
// position in the low byte, vertical in the second, hundredths) and a
// channel map that reverses the first six channels.
SurroundRecord SurroundFixture() {
    SurroundRecord record;
    const char* names[6] = {"Left", "Right", "Center", "Low Frequency", "Left Surround", "Right Surround"};
    // As signed hundredths 0xC4 is -60 and 0x3C is +60, so left and right mirror each other; 0x38
    // in the second byte is +56. The fourth code sets only bit 24 and leaves both position bytes
    // zero.
    const int32_t codes[6] = {0x00C4, 0x003C, 0x0000, 0x1000000, 0x3800 | 0xC4, 0x3800 | 0x3C};
    for (size_t i = 0; i < kSurroundObjects; ++i) {
        // Entry 6 becomes "Speaker 7" and entry 31 "Speaker 32"; as no name is empty, the speaker
        // count is 32.
        record.names[i] = i < 6 ? names[i] : "Speaker " + std::to_string(i + 1);
        record.valueD[i] = i < 6 ? codes[i] : static_cast<int32_t>(i);
        // Reversing is its own inverse: index 0 maps to 5 and index 5 to 0. From 6 on the map is
        // identity.
        record.valueE[i] = i < 6 ? static_cast<int32_t>(5 - i) : static_cast<int32_t>(i);
    }
    return record;
}

// Fetches each service from the host by its slot, as a plug-in would. The casts are unchecked, so
// a slot constant must go with the interface type beside it. The host belongs to the test; only
// the last test goes through the global one.
class HostAccessTest : public chains_test::ChainsObjectFixture {
protected:
    ISurroundAccess* surround() { return static_cast<ISurroundAccess*>(host_.GetInterface(kHostSlotSurroundAccess)); }
    IBeatMarkerAccess* markers() {
        return static_cast<IBeatMarkerAccess*>(host_.GetInterface(kHostSlotBeatMarkerAccess));
    }
    IAudioObjectAccess* objects() {
        return static_cast<IAudioObjectAccess*>(host_.GetInterface(kHostSlotAudioObjectAccess));
    }
    CAudioHost host_;
};

// The order matters: the empty project is asked first, then the settings are stored, and the
// failing reverse lookup comes late because it overwrites the reversed map the earlier checks rely
// on.
TEST_F(HostAccessTest, SurroundSetUpOfAProject) {
    EXPECT_EQ(surround()->GetSpeakerCount2(movie_), 0);  // no settings
    EXPECT_EQ(surround()->MapChannel(movie_, 3), 3);
    GetProjectFileSettings(movie_).surround = SurroundFixture();

    EXPECT_EQ(surround()->GetSpeakerCount2(movie_), 32);
    EXPECT_EQ(surround()->GetSpeakerCount(movie_, 0), 32);
    EXPECT_EQ(surround()->GetSpeakerValue(movie_, 0), 0xC4);
    EXPECT_EQ(surround()->GetSpeakerValue(movie_, 31), 31);
    // 32 and -1 lie just outside the table on either side, so both give 0 rather than an entry.
    EXPECT_EQ(surround()->GetSpeakerValue(movie_, 32), 0);
    EXPECT_EQ(surround()->GetSpeakerValue(movie_, -1), 0);
    EXPECT_EQ(surround()->MapChannel(movie_, 0), 5);
    EXPECT_EQ(surround()->MapChannel(movie_, 40), 40);
    // Entry 0 of the reversed map holds 5, so the value 5 leads back to index 0.
    EXPECT_EQ(surround()->UnmapChannel(movie_, 5), 0);

    // Length 2 leaves room for one character and the terminator, which cuts "LS" to "L". Rows
    // without a text are refused calls, for which only the answer is compared.
    struct ShortName {
        int32_t index;
        int32_t length;
        bool taken;
        const char* text;
    } names[] = {{4, 10, true, "LS"}, {3, 10, true, "LF"}, {6, 10, true, "S7"}, {4, 2, true, "L"},
                 {0, 0, false, nullptr}, {32, 10, false, nullptr}, {-1, 10, false, nullptr}};
    for (const ShortName& c : names) {
        // Refilled for each row, so a short name from the row before cannot satisfy the
        // comparison.
        char buffer[16] = "untouched";
        EXPECT_EQ(surround()->GetSpeakerShortName(movie_, c.index, buffer, c.length), c.taken) << c.index;
        if (c.text != nullptr) {
            EXPECT_STREQ(buffer, c.text) << c.index;
        }
    }

    // A value outside the map resets it to identity.
    EXPECT_EQ(surround()->UnmapChannel(movie_, 77), 77);
    // Index 0 answered 5 earlier and must now answer 0, which shows that the reset reached the
    // stored map.
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(surround()->MapChannel(movie_, i), i);

    // Without a project the mixer's playing one counts; none plays here.
    EXPECT_EQ(surround()->GetSpeakerCount2(nullptr), 0);
    // May stay uninitialised: without settings the call returns before it touches the record.
    AfxSurroundInfo info;
    EXPECT_FALSE(surround()->GetSurroundInfo(&info));
}

TEST_F(HostAccessTest, SpeakerCodes) {
    // 0xC8 is -56 as a signed byte, giving -0.56, and 0x12 in the second byte is 18, giving 0.18.
    // The bytes 0x7F and 0x80 are the extremes, 1.27 and -1.28. Masks 7 and 0x1000000 select no
    // byte and give 0.
    struct Level {
        int32_t code, mask;
        double level;
    } levels[] = {{0xC8, 255, -0.56}, {0x3800, 65280, 0.56}, {0x7F, 15, 1.27}, {0x80, 240, -1.28},
                  {0xFF00, 3840, -0.01}, {0x1234, 61440, 0.18}, {0xC8, 7, 0.0}, {0xC8, 0x1000000, 0.0}};
    for (const Level& c : levels) {
        // Compared with a tolerance because 0.01 has no exact binary form.
        EXPECT_NEAR(surround()->DecodeLevel(c.code, c.mask), c.level, 1e-9) << c.code << " " << c.mask;
    }
    // Covers both signs and zero for the two bytes. 0x8000 makes the second byte -128, so it
    // passes mask 3840 and fails 61440; 0x00C4 has a zero second byte and passes 65280 whatever
    // its low byte holds.
    struct Test {
        int32_t code, mask;
        bool result;
    } tests[] = {{0x01, 15, true},     {0xFF, 15, false},     {0x80, 240, true},      {0x00, 255, true},
                 {0x8000, 3840, true}, {0x0100, 61440, true}, {0x8000, 61440, false}, {0x00C4, 65280, true},
                 {0x10000C4, 0x1000000, true}, {0x00C4, 0x1000000, false}, {0x01, 16, false}, {0, 0, false}};
    for (const Test& c : tests) EXPECT_EQ(surround()->TestCode(c.code, c.mask), c.result) << c.code << " " << c.mask;
}

// Follows three markers through adding, copying and exporting. They differ in name and second
// position, the two inputs that the class and second position of the exported records are checked
// against.
TEST_F(HostAccessTest, BeatMarkersAreAddedCopiedAndExported) {
    AudioFillContext list;
    AudioFillContext copy;
    NewFillContext(&list);
    NewFillContext(&copy);
    // Longer than a marker name can be: of the 40 characters 29 are kept, both in the list and in
    // the export.
    const std::string longName(40, 'n');
    ASSERT_NE(markers()->AddMarker(&list, 100, 0, nullptr, -1), nullptr);
    ASSERT_NE(markers()->AddMarker(&list, 200, 0, "Bar 2", 250), nullptr);
    MarkerListEntry* named = markers()->AddMarker(&list, 300, 0, longName.c_str(), -2);
    ASSERT_NE(named, nullptr);
    char name[64] = {};
    EXPECT_TRUE(markers()->GetMarkerName(named, name, sizeof name));
    EXPECT_EQ(std::string(name), longName.substr(0, 29));
    EXPECT_TRUE(markers()->IsMarkerFlagged(named));
    // The -2 is kept as given, while the -1 of the first marker is replaced by its own position on
    // export.
    EXPECT_EQ(markers()->GetMarkerSecondPosition(named), -2);
    EXPECT_EQ(markers()->GetNextMarker(named), nullptr);

    // Puts a marker in the target beforehand: a count of 3 rather than 4 after the copy shows that
    // copying replaces the target's list.
    markers()->AddMarker(&copy, 1, 0, "stale", -1);
    EXPECT_EQ(markers()->CopyMarkers(&list, &copy), 3);
    EXPECT_EQ(copy.markerCount, 3);

    DspMarkerExport* records = nullptr;
    int32_t count = 0;
    // The records are host memory, so they go back through FreeHostMemory, which also sets the
    // pointer to null.
    ASSERT_TRUE(markers()->ExportMarkers(&copy, &records, &count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(copy.markerCount, 0);  // consumed
    EXPECT_EQ(records[0].markerClass, 1);  // "Beat"
    EXPECT_EQ(records[0].position, 100);
    // Added with second position -1, so the marker's own position 100 stands in.
    EXPECT_EQ(records[0].secondPosition, 100);
    EXPECT_EQ(records[0].name[0], '\0');
    EXPECT_EQ(records[1].markerClass, 8);
    EXPECT_EQ(records[1].secondPosition, 250);
    // The marker added with second position -2 gets a class of its own, although it has a name
    // like the one before.
    EXPECT_EQ(records[2].markerClass, 32);
    EXPECT_EQ(std::string(records[2].name), longName.substr(0, 29));
    markers()->FreeHostMemory(&records);
    EXPECT_EQ(records, nullptr);

    EXPECT_FALSE(markers()->ExportMarkers(&copy, &records, &count));  // empty: nothing allocated
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(markers()->AddMarker(nullptr, 1, 0, "x", -1), nullptr);
    EXPECT_EQ(markers()->GetMarkerPosition(nullptr), 0);
    // Each context set up with NewFillContext is cleared again, as the markers added to it are not
    // on the stack with it.
    ClearFillContext(&list);
    ClearFillContext(&copy);
}

// Fill contexts made through the host name it and are freed through it; the
// chain flags reach an object's first chain.
TEST_F(HostAccessTest, FillContextsAndChainFlags) {
    auto* tempo = static_cast<ITimeStretchAccess*>(host_.GetInterface(kHostSlotTimeStretchAccess));
    AudioFillContext* context = tempo->CreateFillContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->host, &host_);
    EXPECT_EQ(context->markerCount, 0);
    markers()->AddMarker(context, 10, 0, "Beat", -1);
    // Clearing drops the markers but keeps the record, which takes another marker right after.
    tempo->ClearFillContextOf(context);
    EXPECT_EQ(context->markerCount, 0);
    markers()->AddMarker(context, 20, 0, "Beat", -1);  // freed with the record
    // Takes the address of the pointer so that it can set it to null. The two calls after it cover
    // a pointer that is already null and a null address.
    tempo->FreeHostMemory(&context);
    EXPECT_EQ(context, nullptr);
    tempo->FreeHostMemory(&context);
    tempo->FreeHostMemory(nullptr);

    PlayListEntry* ple = AddObject(0, 1000, 0);
    EXPECT_EQ(tempo->SetObjectChainFlags(ple, 0x10000), 0u);  // no chains yet
    // Creates the object's effect chains; the same flag call that answered 0 before now has a
    // chain to reach.
    InitObjectAudioFX(movie_, ple, nullptr, -1);
    IAudioEffect* chain = GetObjectAFXChain(ple, 0);
    ASSERT_NE(chain, nullptr);
    tempo->SetObjectChainFlags(ple, 0x10000);
    // Reads the flag from the chain itself rather than trusting the answer of the call.
    EXPECT_NE(chain->GetStateFlags() & 0x10000u, 0u);
    EXPECT_EQ(tempo->SetMasterChainFlags(nullptr, 0x10000), 0u);
    EXPECT_FALSE(tempo->InsertTempoEffect(nullptr, nullptr, 0));
    EXPECT_EQ(tempo->Reserved7(), -1);
}

// Changes go in through the access interface and are read back from the audio object, so the test
// fails if the two do not work on the same effect.
TEST_F(HostAccessTest, AnObjectsEffectChangesThroughItsAudioObject) {
    PlayListEntry* ple = AddObject(0, 4000, 0);
    ASSERT_NE(ple, nullptr);
    InitObjectAudioFX(movie_, ple, nullptr, -1);
    std::unique_ptr<CAudioObject> object(CAudioObject_Instantiate(kAudioObjectEntry, ple));
    ASSERT_NE(object, nullptr);
    // Comes before the search below, which asks the object about its effects' parameters.
    object->BindEffects(kAudioIndexAll, true);

    // Finds the first effect with at least one parameter instead of assuming a fixed index; the
    // loop ends as soon as one is found.
    int32_t index = -1;
    for (int32_t i = 0; i < kAudioObjectEffectCount && index < 0; ++i) {
        if (object->GetEffectParameterCount(i) > 0) index = i;
    }
    // Stops the test here, since an index of -1 would make the calls below meaningless.
    ASSERT_GE(index, 0);
    IAudioEffect* effect = objects()->GetAudioObjectEffect(object.get(), index);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect, object->GetEffect(index));
    float low = 0, high = 0;
    int32_t got = -1;
    ASSERT_GE(object->GetEffectParameterRange({index, 0, &got, &low, &high}), 0);
    // A quarter of the way up lies inside the range, so limiting the value to the range would not
    // alter it.
    const float wanted = low + (high - low) / 4;
    EXPECT_TRUE(objects()->SetAudioObjectParameter(object.get(), index, 0, wanted, 0));
    EXPECT_FLOAT_EQ(object->GetEffectParameter(index, 0), wanted);

    // Switched off first and then on, so both directions are seen to take effect.
    objects()->SwitchAudioObjectEffect(object.get(), index, false);
    EXPECT_FALSE(object->IsEffectOn(index));
    objects()->SwitchAudioObjectEffect(object.get(), index, true);
    EXPECT_TRUE(object->IsEffectOn(index));

    // The index that stands for all effects names no single one, so the answer is null.
    EXPECT_EQ(objects()->GetAudioObjectEffect(object.get(), kAudioIndexAll), nullptr);
    EXPECT_EQ(objects()->GetCombinedChain(object.get()), object->GetEffect(kAudioIndexChain));
    EXPECT_DOUBLE_EQ(objects()->GetAudioObjectValue(object.get(), 1), object->GetValue(1));
    // 9 is a value code the access does not answer, unlike 1 above, so it gives zero.
    EXPECT_DOUBLE_EQ(objects()->GetAudioObjectValue(object.get(), 9), 0.0);
    // Without an audio object the tempo value comes back unchanged.
    EXPECT_DOUBLE_EQ(objects()->ConvertTempoValue(nullptr, 123.5), 123.5);
    EXPECT_EQ(objects()->RebindTempoEffect(true, object.get(), 0, 0, 1), nullptr);
    EXPECT_FALSE(objects()->SetAudioObjectParameter(nullptr, index, 0, wanted, 0));
    EXPECT_FALSE(objects()->OpenFindBpmDialog());
}

// A plug-in library loaded by the DSP loader calls back through its effect's
// host: it opens a wave project and reads it, walks the arrangement's tracks
// and objects, adds beat markers, reads the surround set-up and the object's
// tempo, and changes the object's effect through its audio object.
TEST_F(HostAccessTest, APlugInCallsBackThroughItsHost) {
    const std::string wave = TempFolder() + "/tone.wav";
    // The ramp rises by 7 per sample, so sample 3 is 21 and sample 10 is 70; the checks on the
    // report rest on this.
    ASSERT_TRUE(riff_fixture::WriteBytes(wave, riff_fixture::MonoRampWave(22050, 300, 7)));
    PlayListEntry* first = AddObject(0, 1000, 0);
    // Only has to exist: the plug-in's walk over the arrangement must count two objects.
    ASSERT_NE(AddObject(2000, 2500, 0), nullptr);
    std::strcpy(first->ple_Name, "intro");
    InitObjectAudioFX(movie_, first, nullptr, -1);
    std::unique_ptr<CAudioObject> object(CAudioObject_Instantiate(kAudioObjectEntry, first));
    ASSERT_NE(object, nullptr);
    object->BindEffects(kAudioIndexAll, true);
    int32_t index = -1;
    for (int32_t i = 0; i < kAudioObjectEffectCount && index < 0; ++i) {
        if (object->GetEffectParameterCount(i) > 0) index = i;
    }
    ASSERT_GE(index, 0);
    float low = 0, high = 0;
    int32_t got = -1;
    object->GetEffectParameterRange({index, 0, &got, &low, &high});
    // Two thirds of the way up the parameter's range; the plug-in sets it and the test reads it
    // back from the object.
    const float wanted = high - (high - low) / 3;
    GetProjectFileSettings(movie_).surround = SurroundFixture();
    // The library is found only now: the object's chains above use the program's own effects.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(TempFolder()) / "DspDll";
    fs::create_directories(folder);
    // The library is copied under the file name the loader opens when asked for plug-in 150; the
    // dlopen below confirms that this very file was loaded.
    fs::copy_file((ProgramFolder() / VIDCRAFT_TEST_PLUGIN_DIR) / "test_dsp_plugin_4.so", folder / "DSP_DLL_15.so");
    UnloadDspPlugins();  // forget the failed look-ups of the chains above
    SetDspPluginFolder(folder.string());
    IAudioEffect* effect = LoadDspPlugin(150, nullptr, 0);
    ASSERT_NE(effect, nullptr);
    // The loaded effect calls back through the global host, not the test's own host_, so the
    // services it uses are looked up there.
    EXPECT_EQ(effect->GetHost(), GetGlobalAudioHost());
    // RTLD_NOLOAD succeeds only when the library is already in memory, so this reaches the
    // loader's copy and no second one. It still adds a reference, which the dlclose at the end
    // gives back.
    void* library = dlopen((folder / "DSP_DLL_15.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto run = reinterpret_cast<RunHostCallsFn>(dlsym(library, "RunHostCalls"));
    ASSERT_NE(run, nullptr);

    AudioFillContext markerList;
    NewFillContext(&markerList);

    // Taken before the run, as the plug-in's mark on the mixer's project must raise it by exactly
    // one.
    const int32_t changes = GetChangeCount(movie_);
    HostCallReport report{};
    // All the calls back into the host happen in here; what follows only compares the report and
    // the state left behind.
    run(effect, wave.c_str(), movie_, &markerList, object.get(), index, wanted, &report);

    EXPECT_EQ(report.missingSlots, 2);  // 8 and 12 are unused
    EXPECT_EQ(report.wave.kind, DSP_PROJECT_WAVE);
    EXPECT_EQ(report.wave.sampleRate, 22050);
    EXPECT_EQ(report.wave.length, 300);
    // The record still carries the pointer of a closed project, so it may be looked up but not
    // followed.
    EXPECT_FALSE(IsLoadedProjekt(report.wave.project));  // the tracking closed it again
    EXPECT_EQ(report.closedTracked, 1);
    // Still loaded although tracking closed one project, so it was left out of that sweep and has
    // to be closed below.
    ASSERT_TRUE(IsLoadedProjekt(report.made.project));
    EXPECT_STREQ(report.madeName, "made.HDP");
    EXPECT_EQ(report.made.sampleRate, 22050);
    EXPECT_EQ(report.made.length, 300);
    EXPECT_TRUE(report.copied);
    // The made project begins with samples 10 to 13 of the ramp: 70, 77, 84 and 91.
    for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(report.madeSamples[i], (10.0f + i) * 7) << i;
    EXPECT_TRUE(report.mixerMarked);
    EXPECT_EQ(GetMixerProject(), movie_);
    EXPECT_EQ(GetChangeCount(movie_), changes + 1);
    // The made project is the test's to close, with the sample pointer the plug-in left open over it.
    auto* projects = static_cast<IProjectAccess*>(GetGlobalAudioHost()->GetInterface(kHostSlotProjectAccess));
    DspTrackHandle madeTrack{};
    projects->GetFirstTrack(&madeTrack, &report.made);
    // A project made through the access has its first track's sample locked, so the lock is taken
    // off before the project is closed.
    projects->LockTrackSample(&madeTrack, false);
    projects->CloseProject(&report.made);
    EXPECT_FALSE(IsLoadedProjekt(report.made.project));
    // The plug-in left the arrangement as the mixer's project; cleared so that it does not outlast
    // this test.
    SetMixerProject(nullptr);
    EXPECT_FLOAT_EQ(report.samples[0], 0.0f);
    EXPECT_FLOAT_EQ(report.samples[3], 21.0f);
    EXPECT_EQ(report.arrangement.project, movie_);
    EXPECT_EQ(report.arrangement.trackCount, movie_->pi_SampleInfoCount);
    // The plug-in's own walk from track to track must reach as many as the project records.
    EXPECT_EQ(report.tracks, movie_->pi_SampleInfoCount);
    EXPECT_EQ(report.objects, 2);
    EXPECT_EQ(report.firstObject.object, first);
    EXPECT_EQ(report.firstObject.endTime, 1000);
    EXPECT_STREQ(report.firstObjectName, "intro");
    EXPECT_EQ(report.markersAdded, 4);
    EXPECT_EQ(markerList.markerCount, 4);
    EXPECT_EQ(report.speakers, 32);
    // The short form of "Left Surround", the fifth entry of the fixture.
    EXPECT_STREQ(report.shortName, "LS");
    EXPECT_DOUBLE_EQ(report.tempo, object->GetValue(1));
    EXPECT_TRUE(report.parameterSet);
    EXPECT_FLOAT_EQ(object->GetEffectParameter(index, 0), wanted);

    ClearFillContext(&markerList);
    // The effect's code lives in the library, so it is released before the references to the
    // library are given up.
    effect->Release(true);
    dlclose(library);
    UnloadDspPlugins();
}

}  // namespace host_access_test
