// Audio objects of master, track and object: the indexes they bind, calls
// forwarded to the bound effects, and edits that are committed or cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_services.h"
#include "engine/audio/chains/object_render.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/chains/tests/render_test_support.h"
#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/grouping/channel_grouper.h"
#include "engine/audio/objects/audio_object.h"
#include "engine/audio/objects/effect_tables.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/files/tests/settings_files_installed.h"
#include "model/arrangement/object_effects.h"

namespace audio_object_test {

struct Deleter {
    void operator()(CAudioObject* o) const { delete o; }
};
using AudioObjectPtr = std::unique_ptr<CAudioObject, Deleter>;

class AudioObjectFixture : public chains_test::ChainsObjectFixture {
protected:
    settings_test::SettingsFilesInstalled settingsFiles_;
    void SetUp() override {
        ChainsObjectFixture::SetUp();
        object_ = AddObject(0, 4000, 0);
        ASSERT_NE(object_, nullptr);
        InitObjectAudioFX(movie_, object_, nullptr, -1);
        InitTrackAudioFX(movie_, track_, nullptr, -1);
        trackOwner_ = {movie_, track_};
    }
    AudioObjectPtr Make(int32_t kind) {
        void* owner = kind == kAudioObjectMaster  ? static_cast<void*>(movie_)
                      : kind == kAudioObjectTrack ? static_cast<void*>(&trackOwner_)
                                                  : static_cast<void*>(object_);
        AudioObjectPtr made(CAudioObject_Instantiate(kind, owner));
        if (made != nullptr) made->BindEffects(kAudioIndexAll, true);
        return made;
    }
    IAudioEffect** Slots(int32_t* count) { return GetObjectAFXChains(object_, count); }
    int32_t Length() const { return object_->ple_EndZeit - object_->ple_StartZeit; }

    PlayListEntry* object_ = nullptr;
    AudioObjectTrackOwner trackOwner_{};
};

// Each kind gathers its owner's chains and binds the effects of its default
// set-up to their indexes (families find their variants: 21 a reverb, 40 an
// echo, 80 a dynamics effect); kinds 1 and 2 are not made.
TEST_F(AudioObjectFixture, EachKindBindsTheEffectsOfItsOwnChains) {
    struct Case {
        int32_t kind;
        int32_t index;
        int32_t type;  // 3: unbound
    };
    const Case cases[] = {
        {kAudioObjectMaster, 0, 101}, {kAudioObjectMaster, 2, 24},   {kAudioObjectMaster, 3, 46},
        {kAudioObjectMaster, 4, 84},  {kAudioObjectMaster, 15, 238}, {kAudioObjectMaster, 20, 401},
        {kAudioObjectMaster, 10, 3},  {kAudioObjectTrack, 0, 101},   {kAudioObjectTrack, 4, 84},
        {kAudioObjectTrack, 2, 24},   {kAudioObjectTrack, 15, 3},    {kAudioObjectEntry, 5, 148},
        {kAudioObjectEntry, 10, 191}, {kAudioObjectEntry, 0, 101},  {kAudioObjectEntry, 12, 350},
        {kAudioObjectEntry, 7, 60},   {kAudioObjectEntry, 15, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index);
        AudioObjectPtr ao = Make(c.kind);
        ASSERT_NE(ao, nullptr);
        EXPECT_EQ(ao->GetObjectKind(), c.kind);
        EXPECT_EQ(ao->GetEffectType(c.index), c.type);
        EXPECT_EQ(ao->GetEffect(c.index) != nullptr, c.type != 3);
    }
    // The combined chain holds the owner's chains themselves, in slot order.
    int32_t count = 0;
    IAudioEffect** master = GetMasterAFXChains(movie_, &count);
    AudioObjectPtr ao = Make(kAudioObjectMaster);
    IAudioEffect* combined = ao->GetEffect(kAudioIndexChain);
    ASSERT_NE(combined, nullptr);
    ASSERT_EQ(combined->GetEffectCount(), count);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(combined->GetEffectAt(i), master[i]);
    // The track's handle works on the track's chains, not on the master's.
    AudioObjectPtr track = Make(kAudioObjectTrack);
    IAudioEffect** trackChains = GetTrackAFXChains(track_, &count);
    EXPECT_EQ(track->GetEffect(kAudioIndexChain)->GetEffectAt(0), trackChains[0]);
    EXPECT_NE(track->GetEffect(0), ao->GetEffect(0));

    audio_test::TraceLines trace;
    for (int32_t kind : {1, 2, 7}) EXPECT_EQ(CAudioObject_Instantiate(kind, movie_), nullptr);
    EXPECT_TRUE(trace.Has("CAudioObject::Instantiate: unknown object type"));
    EXPECT_EQ(CAudioObject_Instantiate(kAudioObjectEntry, nullptr), nullptr);
}

// Unbound indexes answer their fallbacks; effect files that cannot be
// written or read answer -2.
TEST_F(AudioObjectFixture, UnboundIndexesAndEffectFilesAnswerTheirFallbacks) {
    for (int32_t kind : {kAudioObjectMaster, kAudioObjectTrack, kAudioObjectEntry}) {
        SCOPED_TRACE(kind);
        AudioObjectPtr ao(CAudioObject_Instantiate(kind, kind == kAudioObjectMaster  ? static_cast<void*>(movie_)
                                                         : kind == kAudioObjectTrack ? static_cast<void*>(&trackOwner_)
                                                                                     : static_cast<void*>(object_)));
        ASSERT_NE(ao, nullptr);  // nothing bound before BindEffects
        for (int32_t index : {0, 5, 20, 30, -1}) {
            EXPECT_EQ(ao->GetEffectParameter(index, 0), kAudioObjectNoValue);
            EXPECT_EQ(ao->GetEffectAuxValue(index, 0), kAudioObjectNoValue);
            EXPECT_EQ(ao->GetEffectType(index), 3);
            EXPECT_STREQ(ao->GetEffectName(index), "");
            EXPECT_EQ(ao->GetEffectSwitches(index), kAudioObjectNoSwitches);
            EXPECT_EQ(ao->SetEffectSwitches(index, 0, 1), kAudioObjectNoSwitches);
            EXPECT_EQ(ao->GetEffectParameterCount(index), -1);
            EXPECT_EQ(ao->GetEffectPresetCount(index), -1);
            EXPECT_STREQ(ao->GetEffectPresetName(index, 1), "");
            EXPECT_EQ(ao->ReplaceBoundEffect(index, 102, true), nullptr);
            EXPECT_FALSE(ao->IsEffectOn(index));
        }
        EXPECT_FALSE(ao->SetEffectExtra(0, 1));
        EXPECT_EQ(ao->SaveEffects("/nonexistent/vidcraft/x.afx"), -2);
        EXPECT_EQ(ao->SaveEffects(nullptr), -2);
        EXPECT_EQ(ao->LoadEffects("/nonexistent/vidcraft/x.afx"), -2);
        EXPECT_EQ(ao->LoadEffects(nullptr), -2);
        EXPECT_NE(ao->GetEffect(kAudioIndexChain), nullptr);
    }
}

// Each kind saves its owner's chains and loads them back; a track's handle
// loads into the track's chains and leaves the master's alone.
TEST_F(AudioObjectFixture, EffectFilesSaveAndLoadTheOwnersChains) {
    const std::string path = "/tmp/vidcraft_aobj_" + std::to_string(getpid()) + ".afx";
    int32_t masterCount = 0;
    IAudioEffect** master = GetMasterAFXChains(movie_, &masterCount);
    ASSERT_GT(masterCount, 0);
    for (int32_t kind : {kAudioObjectMaster, kAudioObjectTrack, kAudioObjectEntry}) {
        SCOPED_TRACE(kind);
        AudioObjectPtr ao = Make(kind);
        ASSERT_NE(ao, nullptr);
        // The first bound effect is stored bypassed, and with a parameter
        // off its default where it has one.
        int32_t index = 0;
        while (index < kAudioObjectEffectCount && ao->GetEffect(index) == nullptr) ++index;
        ASSERT_LT(index, kAudioObjectEffectCount);
        IAudioEffect* e = ao->GetEffect(index);
        const int32_t type = e->GetEffectType();
        int32_t id = -1;
        float min = 0, max = 0, def = 0;
        if (e->GetParameterCount() > 0 && e->GetParameterRange(e->GetParameterId(0), &min, &max, &def) != 0 &&
            max > min)
            id = e->GetParameterId(0);
        const float stored = min + (max - min) * 0.75f;
        if (id >= 0) ao->SetEffectParameter(index, id, stored, 0);
        e->SetSwitches(e->GetSwitches() | kSwitchBypass, false);
        ASSERT_EQ(ao->SaveEffects(path.c_str()), 0);
        if (id >= 0) ao->SetEffectParameter(index, id, min, 0);
        e->SetSwitches(e->GetSwitches() & ~kSwitchBypass, false);
        IAudioEffect* const masterChain = master[0];
        const uint32_t masterSwitches = master[0]->GetSwitches();

        ASSERT_EQ(ao->LoadEffects(path.c_str()), 0);
        IAudioEffect* loaded = ao->GetEffect(index);
        ASSERT_NE(loaded, nullptr);
        EXPECT_NE(loaded, e);  // a new effect, bound in place of the old
        EXPECT_EQ(loaded->GetEffectType(), type);
        EXPECT_NE(loaded->GetSwitches() & kSwitchBypass, 0u);
        if (id >= 0) {
            EXPECT_FLOAT_EQ(ao->GetEffectParameter(index, id), stored);
        }
        if (kind != kAudioObjectMaster) {
            EXPECT_EQ(master[0], masterChain);
            EXPECT_EQ(master[0]->GetSwitches(), masterSwitches);
        }
    }
    std::remove(path.c_str());
}

// Parameters, presets, switches and ranges reach the bound effect; a tempo
// set through index 5 stretches the object.
TEST_F(AudioObjectFixture, CallsReachTheBoundEffect) {
    AudioObjectPtr master = Make(kAudioObjectMaster);
    IAudioEffect* dyn = master->GetEffect(15);
    ASSERT_NE(dyn, nullptr);
    master->SetEffectParameter(15, 110, 250.0f, 1);
    EXPECT_FLOAT_EQ(dyn->GetParameterValue(110), 250.0f);
    EXPECT_FLOAT_EQ(master->GetEffectParameter(15, 110), 250.0f);
    int32_t index = -1;
    float min = -1, max = -1;
    EXPECT_NE(master->GetEffectParameterRange({15, 110, &index, &min, &max}), 0);
    EXPECT_EQ(index, 15);
    EXPECT_FLOAT_EQ(max, 1000.0f);
    EXPECT_EQ(master->GetEffectPresetCount(15), 11);
    EXPECT_STREQ(master->GetEffectPresetName(15, 3), "Preset 3");
    master->ApplyEffectPreset(15, 2);
    EXPECT_FLOAT_EQ(dyn->GetParameterValue(110), 0.0f);
    master->SwitchEffect(15, false);
    EXPECT_FALSE(dyn->IsOn());
    EXPECT_FALSE(master->IsEffectOn(15));
    master->SwitchEffect(15, true);
    EXPECT_TRUE(master->IsEffectOn(15));
    master->BypassEffect(15, true);
    EXPECT_TRUE(dyn->IsBypassed());
    EXPECT_DOUBLE_EQ(master->GetValue(1), movie_->pi_BPM);
    EXPECT_DOUBLE_EQ(master->GetValue(2), movie_->pi_Periods);
    EXPECT_DOUBLE_EQ(master->GetValue(0), -1.0);
    EXPECT_EQ(master->GetValue(9), kAudioObjectNoValue);

    // A replaced effect keeps its index, its on and bypass states.
    IAudioEffect* made = master->ReplaceBoundEffect(15, 400, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(master->GetEffect(15), made);
    EXPECT_EQ(master->GetEffectType(15), 400);
    EXPECT_TRUE(made->IsBypassed());
    EXPECT_TRUE(IsEffectInChain(GetMasterAFXChains(movie_, nullptr)[0], made, 0));

    AudioObjectPtr ao = Make(kAudioObjectEntry);
    ao->SwitchEffect(kAudioIndexTempo, true);
    ao->SetEffectParameter(kAudioIndexTempo, 0, 1.25f, 1);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.25f);
    EXPECT_EQ(Length(), 3200);
    EXPECT_DOUBLE_EQ(ao->GetValue(2), media_->pi_Periods);  // the source's rate
    EXPECT_DOUBLE_EQ(ao->GetValue(0), 1.0);
    EXPECT_EQ(ao->GetProject(), movie_);
    EXPECT_EQ(ao->GetObjectDataSlot(), &object_->ple_DirectXPluginData);
}

// Range 24 switches the container's mode and binds the resampler in
// resample mode, the tempo-pitch effect otherwise.
TEST_F(AudioObjectFixture, TheTempoIndexFollowsTheContainerMode) {
    AudioObjectPtr ao = Make(kAudioObjectEntry);
    IAudioEffect* container = ao->GetEffect(kAudioIndexChain)->FindFirstEff(150, 0x40);
    ASSERT_NE(container, nullptr);
    const struct {
        float mode;
        int32_t bound;
    } steps[] = {{1.0f, 149}, {0.0f, 148}, {1.0f, 149}};
    for (const auto& s : steps) {
        EXPECT_EQ(ao->BindEffects(kAudioIndexTempoToggle, false), kAudioIndexTempo);
        EXPECT_FLOAT_EQ(container->GetParameterValue(5), s.mode);
        EXPECT_EQ(ao->GetEffectType(kAudioIndexTempo), s.bound);
    }
    // The switch-on-bind flag is off: binding switched nothing on.
    EXPECT_FALSE(ao->IsEffectOn(kAudioIndexTempo));
}

// An edit of an object works on copies of its chains: cancelling puts the
// chains as they were back (and the object's length with them), committing
// keeps the copies. A nested edit makes no further copies.
TEST_F(AudioObjectFixture, EditsAreCommittedOrCancelled) {
    int32_t count = 0;
    IAudioEffect* const original = Slots(&count)[0];
    AudioObjectPtr ao = Make(kAudioObjectEntry);

    ao->BeginEdit();
    EXPECT_EQ(ao->GetBackupCount(), 1);
    IAudioEffect* copy = Slots(&count)[0];
    EXPECT_NE(copy, original);
    EXPECT_TRUE(copy->HasBackup());
    EXPECT_EQ(ao->GetEffect(kAudioIndexChain)->GetEffectAt(0), copy);
    ao->SwitchEffect(kAudioIndexTempo, true);
    ao->SetEffectParameter(kAudioIndexTempo, 0, 1.25f, 1);
    EXPECT_EQ(Length(), 3200);
    ao->BeginEdit();
    EXPECT_EQ(ao->GetBackupCount(), 2);
    EXPECT_EQ(Slots(&count)[0], copy);

    ao->CancelEdit();
    EXPECT_EQ(ao->GetBackupCount(), 1);
    EXPECT_EQ(Slots(&count)[0], original);
    EXPECT_EQ(ao->GetEffect(kAudioIndexChain)->GetEffectAt(0), original);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.0f);
    EXPECT_EQ(Length(), 4000);
    EXPECT_FALSE(ao->IsEffectOn(kAudioIndexTempo));  // bound again, to the original's effect
    ao->CancelEdit();  // nothing left to put back
    EXPECT_EQ(ao->GetBackupCount(), 0);
    EXPECT_EQ(Slots(&count)[0], original);

    const int32_t undoSteps = movie_->pi_UndoCount;
    ao->BeginEdit();
    ao->SwitchEffect(kAudioIndexTempo, true);
    ao->SetEffectParameter(kAudioIndexTempo, 0, 0.8f, 1);
    ao->CommitEdit();
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);  // one undo step for the edit
    EXPECT_EQ(ao->GetBackupCount(), 0);
    EXPECT_NE(Slots(&count)[0], original);
    EXPECT_FALSE(Slots(&count)[0]->HasBackup());
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 0.8f);
    EXPECT_EQ(Length(), 5000);

    // Master and track keep no edits.
    for (int32_t kind : {kAudioObjectMaster, kAudioObjectTrack}) {
        AudioObjectPtr other = Make(kind);
        other->BeginEdit();
        EXPECT_EQ(other->GetBackupCount(), 0);
        other->CancelEdit();
    }
}

// An older effect file of settings tables loaded through an object's handle:
// the first record sets the effect at index 5 (a fraction of 2^32 of each
// parameter's range), the second the channel gains (times 4.5). A damaged
// table changes nothing.
TEST_F(AudioObjectFixture, OlderSettingsTablesSetTheTempoEffectAndChannelGains) {
    const std::string path = "/tmp/vidcraft_aobj_fxst_" + std::to_string(getpid()) + ".afx";
    const auto write = [&path](const std::vector<uint32_t>& table) {
        HMMIO file = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
        ASSERT_NE(file, nullptr);
        MMCKINFO form{};
        form.fccType = kFccAUFX;
        mmioCreateChunk(file, &form, MMIO_CREATERIFF);
        file->WriteChunk(kFccFXST, table.data(), static_cast<LONG>(table.size() * 4));
        mmioAscend(file, &form, 0);
        mmioClose(file);
    };
    write({
        2,                                         // records
        0, 3, 0, 1, 0x10000000 | 0, 0x80000000u,  // index 5: parameter 0 at half its range
        1, 9, 0, 2, 7, 0x1C71C71Cu, 7, 0x38E38E39u,  // gains by position: about 0.5 and 1.0
    });
    AudioObjectPtr ao = Make(kAudioObjectEntry);
    ASSERT_NE(ao, nullptr);
    object_->ple_Volume = 65535;
    object_->ple_Pan = 0.0f;
    ASSERT_EQ(ao->LoadEffects(path.c_str()), 0);
    ASSERT_EQ(ao->GetEffectType(kAudioIndexTempo), 148);
    int32_t index = 0;
    float min = 0, max = 0;
    ASSERT_NE(ao->GetEffectParameterRange({kAudioIndexTempo, 0, &index, &min, &max}), 0);
    EXPECT_NEAR(ao->GetEffectParameter(kAudioIndexTempo, 0), min + (max - min) / 2, 1e-4);
    EXPECT_NEAR(ao->GetChannelGain(0), 0.5f, 1e-3);
    EXPECT_NEAR(ao->GetChannelGain(1), 1.0f, 1e-3);

    const int32_t volume = object_->ple_Volume;
    const float pan = object_->ple_Pan;
    write({1, 0, 3, 0, 400, 0, 0});  // more pairs than the chunk holds
    EXPECT_EQ(ao->LoadEffects(path.c_str()), -2);
    EXPECT_FALSE(ApplyEffectTablesToAudioObject(path.c_str(), ao.get()));
    EXPECT_EQ(object_->ple_Volume, volume);
    EXPECT_EQ(object_->ple_Pan, pan);
    std::remove(path.c_str());
}

// Channel gains come from the object's volume and pan; setting one side
// keeps the other, the larger side becomes the volume.
TEST_F(AudioObjectFixture, ChannelGainsFollowVolumeAndPan) {
    AudioObjectPtr ao = Make(kAudioObjectEntry);
    const struct {
        int32_t volume;
        float pan;
        int32_t channel;
        float gain;
        int32_t newVolume;
        float newPan;
    } cases[] = {
        {65535, 0.0f, 0, 1.0f, 65535, 0.0f},  // full volume, centre: nothing changes
        {65535, 0.0f, 1, 0.5f, 65535, (32768.0f - 65535.0f) / 65535.0f},
        {65535, 0.5f, 0, 1.0f, 65535, 0.0f},
        {65535, 0.0f, 0, 0.0f, 65535, 1.0f},
        {32768, 0.0f, 0, 1.0f, 65535, (32768.0f - 65535.0f) / 65535.0f},
        {65535, 0.0f, 1, 0.99999f, 65535, 0.0f},  // within 0.0001 of the centre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan << " ch" << c.channel << " " << c.gain);
        object_->ple_Volume = c.volume;
        object_->ple_Pan = c.pan;
        EXPECT_TRUE(ao->SetChannelGain(c.channel, c.gain));
        EXPECT_EQ(object_->ple_Volume, c.newVolume);
        EXPECT_NEAR(object_->ple_Pan, c.newPan, 1e-6);
    }
    object_->ple_Volume = 65535;
    object_->ple_Pan = 0.5f;
    EXPECT_FLOAT_EQ(ao->GetChannelGain(0), 0.5f);
    EXPECT_FLOAT_EQ(ao->GetChannelGain(1), 1.0f);
    EXPECT_EQ(ao->GetChannelGain(2), -1.0f);
    EXPECT_FALSE(ao->SetChannelGain(2, 1.0f));
    EXPECT_FALSE(ao->SetChannelGain(0, -1.0f));

    // A cancelled edit puts both gains back.
    ao->BeginEdit();
    ao->SetChannelGain(1, 0.25f);
    ao->SetChannelGain(0, 0.1f);
    ao->CancelEdit();
    EXPECT_EQ(object_->ple_Volume, 65535);
    EXPECT_NEAR(object_->ple_Pan, 0.5f, 1e-4);  // within a volume unit
    EXPECT_EQ(Make(kAudioObjectMaster)->GetChannelGain(0), -1.0f);
}

// A MIDI object's tempo lives in its own data: index 5 is a front end that
// reads and sets it, a cancelled edit puts it back, and its effects cannot
// be applied.
TEST_F(AudioObjectFixture, MidiObjectsGetATempoFrontEnd) {
    struct Restore {
        SampleInfo* track;
        uint32_t flags;
        ~Restore() { track->si_Flags = flags; }
    } restore{mediaTrack_, mediaTrack_->si_Flags};
    mediaTrack_->si_Flags |= SI_FLAG_MIDI;
    object_->ple_BPM = 140.0f;
    movie_->pi_BPMInitial = 0.0;
    movie_->pi_BPM = 100.0;
    AudioObjectPtr ao = Make(kAudioObjectEntry);
    ASSERT_EQ(ao->GetEffectType(kAudioIndexTempo), 148);
    EXPECT_NEAR(ao->GetEffectParameter(kAudioIndexTempo, 0), 1.4f, 1e-6);
    EXPECT_DOUBLE_EQ(ao->GetValue(1), 100.0);  // the arrangement's tempo is the reference
    ao->SetEffectParameter(kAudioIndexTempo, 0, 1.2f, 1);
    EXPECT_FLOAT_EQ(object_->ple_BPM, 120.0f);

    ao->BeginEdit();
    ao->SetEffectParameter(kAudioIndexTempo, 0, 1.5f, 1);
    EXPECT_FLOAT_EQ(object_->ple_BPM, 150.0f);
    ao->CancelEdit();
    EXPECT_FLOAT_EQ(object_->ple_BPM, 120.0f);
    EXPECT_NEAR(ao->GetEffectParameter(kAudioIndexTempo, 0), 1.2f, 1e-6);

    EXPECT_FALSE(ao->ApplyEffects(false));
    EXPECT_TRUE(BoxesMention("1957"));
}

// A chain that others hold too is replaced by a copy of the object's own;
// slot backups through the free functions put the chain back.
TEST_F(AudioObjectFixture, SharedChainsAreReplacedByCopiesOfTheObjectsOwn) {
    int32_t count = 0;
    IAudioEffect* shared = Slots(&count)[0];
    EXPECT_FALSE(ShareChainsOfObject(object_));  // only the object holds them
    shared->AddRefOrClone(0);
    EXPECT_TRUE(ShareChainsOfObject(object_));
    IAudioEffect* own = Slots(&count)[0];
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->GetRefCount(), 1);
    EXPECT_FALSE(own->HasBackup());
    EXPECT_EQ(shared->GetRefCount(), 1);  // only the test's reference is left
    shared->Release(false);

    IAudioEffect** slot = &Slots(&count)[1];
    IAudioEffect* const before = *slot;
    IAudioEffect* copy = BackupChainSlot(slot);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*slot, copy);
    EXPECT_TRUE(RestoreChainSlot(slot));
    EXPECT_EQ(*slot, before);
    EXPECT_FALSE(RestoreChainSlot(slot));  // nothing backed up any more
    EXPECT_EQ(BackupChainSlot(nullptr), nullptr);
    EXPECT_FALSE(DiscardEffectBackup(nullptr));
    EXPECT_FALSE(DiscardEffectBackup(before));
}

// The audio thread runs the object's main chain inside the output lock while
// the user-interface thread begins, changes and cancels edits through the
// audio object, each of which swaps the chain in its slot.
TEST_F(AudioObjectFixture, PlaybackNeverMeetsAChainSwappedByAnEdit) {
    AudioObjectPtr ao = Make(kAudioObjectEntry);
    chains_test::ChainPlayer audio(object_);
    for (int i = 0; i < 200; ++i) {
        ao->BeginEdit();
        ao->SetEffectParameter(kAudioIndexTempo, 0, 1.0f + (i % 5) * 0.1f, 1);
        if (i % 2 == 0) ao->CancelEdit();
        else ao->CommitEdit();
    }
    audio.Stop(50);
    EXPECT_EQ(ao->GetBackupCount(), 0);
}

class ApplyEffectsFixture : public render_test::RenderFixture {};

// Applying renders the bound effects only (the amp at index 17, not the
// second dynamics effect behind the bound one), puts them back to their
// defaults and off, and leaves every other effect as it was.
TEST_F(ApplyEffectsFixture, OnlyTheBoundEffectsAreRenderedAndThenReset) {
    PlayListEntry* ple = MakeObject(16);
    ASSERT_NE(ple, nullptr);
    auto* amp = new render_test::FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 241);
    amp->SetParameterValue(1, 0.5f, false, false);
    GetObjectAFXChain(ple, 0)->AddEffect(amp);
    AudioObjectPtr ao(CAudioObject_Instantiate(kAudioObjectEntry, ple));
    ao->BindEffects(kAudioIndexAll, true);
    ASSERT_EQ(ao->GetEffect(17), amp);
    ASSERT_NE(ao->GetEffect(4), gain_);

    const uint32_t selection = ple->ple_Flags & (PLE_SELECTED | PLE_WAS_SELECTED);
    ASSERT_TRUE(ao->ApplyEffects(false));
    const std::vector<float> now = Read();
    ASSERT_EQ(now.size(), original_.size());
    int bad = 0;
    for (size_t i = 0; i < now.size(); ++i)
        if (std::fabs(now[i] - original_[i] * 0.5f) > 1.0f) ++bad;
    EXPECT_EQ(bad, 0);
    EXPECT_FLOAT_EQ(amp->GetParameterValue(1), 1.0f);
    EXPECT_FALSE(amp->IsOn());
    EXPECT_EQ(amp->GetSwitches() & 0x100u, 0u);
    EXPECT_TRUE(gain_->IsOn());
    EXPECT_FLOAT_EQ(gain_->GetParameterValue(1), 0.5f);
    EXPECT_EQ(ple->ple_Flags & (PLE_SELECTED | PLE_WAS_SELECTED), selection);  // the render's selection is undone
    EXPECT_FALSE(IsApplyEffectsRunning());
}

// A bound channel grouper: the object names the grouper on request and, as
// its effect, the member of the selected group; switches reach both.
TEST_F(ApplyEffectsFixture, BoundGrouperNamesTheSelectedGroupsMember) {
    PlayListEntry* ple = MakeObject(16);
    ASSERT_NE(ple, nullptr);
    auto* grouper = new CAEChannelGrouperChain(241, nullptr);
    for (int i = 0; i < 2; ++i)
        grouper->AddEffect(new render_test::FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 241));
    GetObjectAFXChain(ple, 0)->AddEffect(grouper);
    AudioObjectPtr ao(CAudioObject_Instantiate(kAudioObjectEntry, ple));
    ao->BindEffects(kAudioIndexAll, true);
    ASSERT_EQ(ao->GetGrouperEffect(17), grouper);
    ChannelGroupingRecord r = *grouper->GetGroupingRecord();
    r.channelCount = 2;
    r.entries[1].group = 1;
    r.entries[0].flags = 0;
    r.entries[1].flags = kChannelSelected;
    ASSERT_TRUE(grouper->SetGroupingInfo(&r, false));
    EXPECT_EQ(ao->GetEffect(17), grouper->GetEffectAt(1));
    ao->BypassEffect(17, true);
    EXPECT_TRUE(grouper->GetEffectAt(1)->IsBypassed());
    EXPECT_EQ(ao->GetGrouperEffect(4), nullptr);
}

}  // namespace audio_object_test
