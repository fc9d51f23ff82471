// The effect base: states and their checks, switches, properties, reference
// counting and clones, parameters, presets and the parameter snapshot.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/effect/effect_type_names.h"
#include "engine/audio/effect/preset_file_name.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"

using audio_test::FakeAudioEffect;

namespace {
// Releases a test effect at the end of a scope.
struct EffectRef {
    CAudioEffect* e;
    explicit EffectRef(CAudioEffect* effect) : e(effect) {}
    // The release is forced because a test may leave the effect marked to be kept after closing,
    // and a plain release would then not delete it.
    ~EffectRef() {
        if (e != nullptr) e->Release(true);
    }
    // A copied EffectRef would release the same single reference a second time.
    EffectRef(const EffectRef&) = delete;
    EffectRef& operator=(const EffectRef&) = delete;
    CAudioEffect* operator->() const { return e; }
};

class FakeFactory final : public IAudioEffectFactory {
public:
    // The requested type is passed on to the fake, so a copy reports the type of its source. The
    // caller receives the new effect's first reference and has to release it.
    CAudioEffect* CreateEffect(int32_t type, AudioEffectInitData* init, int32_t, CAudioHost*) override {
        return new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, init, type);
    }
};

// Installs the test factory for a scope.
struct FactoryScope {
    // Members are constructed before the constructor body runs, so the factory is complete when
    // its address is installed.
    FactoryScope() { SetAudioEffectFactory(&fake); }
    // The destructor body runs before the member is destroyed, so the global pointer never refers
    // to a dead factory.
    ~FactoryScope() { SetAudioEffectFactory(nullptr); }
    FakeFactory fake;
};
}  // namespace

// Without an init record the effect has to fill in its own defaults: the rate of 48000, the
// asynchronous play mode and the global host.
TEST(AudioEffect, NewEffectWithoutRecord) {
    EffectRef e(new FakeAudioEffect());
    EXPECT_EQ(e->GetState(), EFFECT_OPENED);
    EXPECT_EQ(e->GetStateFlags(), EFFECT_DEFAULT);
    EXPECT_EQ(e->GetRefCount(), 1);
    int32_t rate = 0;
    EXPECT_EQ(e->GetProperty(1, &rate), 0);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(e->GetInitData()->playModes, kPlayModeAsynchron);
    EXPECT_TRUE(e->IsPlayModeSupported(0x10, false));
    // 0x30 joins the supported bit 0x10 with the unsupported bit 0x20; asked with true, the
    // mixture is refused.
    EXPECT_FALSE(e->IsPlayModeSupported(0x30, true));
    EXPECT_FALSE(e->IsPlayModeSupported(0x20, false));
    EXPECT_EQ(e->GetCapabilities(), AFX_PROPERTY_SUPPORT_SYNCHRON | 0x800u | 0x1000u);
    EXPECT_STREQ(e->GetName(), "Compressor");
    EXPECT_EQ(e->GetEffectGroup(), 3);
    EXPECT_EQ(e->GetHost(), GetGlobalAudioHost());
    AudioEffectInitData record;
    record.sampleRate = -5;  // not positive: the default rate
    EffectRef withRecord(new FakeAudioEffect(0, 0, &record));
    withRecord->GetProperty(1, &rate);
    EXPECT_EQ(rate, 48000);
    // -3 answers a missing pointer, as it does for GetProperty, LoadEffectSpecFromDWORDBuf and
    // QueryEffectInterface in the later tests.
    EXPECT_EQ(e->GetEffectInfo(nullptr), -3);
    // Zeroed first, so the 1 and the 2 expected below can only come from the call.
    AudioEffectInfo info{};
    EXPECT_EQ(e->GetEffectInfo(&info), 0);
    EXPECT_EQ(info.synchron, 1);
    EXPECT_EQ(info.channels, 2);
}

TEST(AudioEffect, StatesAndStateFlags) {
    EffectRef e(new FakeAudioEffect());
    // 11 is not a known state. It is not ignored: the effect really moves to EFFECT_STATE_UNKNOWN,
    // as the next check shows.
    EXPECT_EQ(e->SetState(11), EFFECT_STATE_UNKNOWN);
    EXPECT_EQ(e->GetState(), EFFECT_STATE_UNKNOWN);
    // 0x107 is 0x100 plus 7. The low byte 7 becomes the state and the rest is dropped, so no flag
    // bit can slip in through SetState.
    EXPECT_EQ(e->SetState(0x107), 7u);
    EXPECT_EQ(e->GetState(), EFFECT_CALC_ASYNCH);
    EXPECT_EQ(e->GetStateFlags(), EFFECT_DEFAULT);  // the low byte only
    // The result holds state and flags in one word. The 5 in the low byte is dropped, which leaves
    // the state at EFFECT_CALC_ASYNCH, and the modified bit joins the default bit that was already
    // set.
    EXPECT_EQ(e->SetStateFlags(EFFECT_MODIFIED | 0x5), EFFECT_DEFAULT | EFFECT_MODIFIED | EFFECT_CALC_ASYNCH);
    EXPECT_TRUE(e->TestAndClearModified(true));
    // The first call cleared the mark, so a second question in a row has to answer false.
    EXPECT_FALSE(e->TestAndClearModified(true));
    // Back to EFFECT_OPENED before the scope ends, since that is the state in which the last
    // reference can be released normally.
    e->SetState(EFFECT_OPENED);
}

TEST(AudioEffect, StateChecksWriteTheirLinesByLevel) {
    audio_test::TraceLines trace;
    EffectRef e(new FakeAudioEffect());
    struct Case {
        const char* name;
        bool flag;
        uint32_t what;
        int level;
        bool negate;
        const char* line;  // null: nothing written
    };
    // The effect stays in EFFECT_OPENED with only its initial flags for the whole table, so asking
    // for EFFECT_CALC fails and so does the negated question for EFFECT_OPENED. The two kinds of
    // check use different levels: a state check writes ERROR at 4 and PANIC at 5, while a flag
    // check writes at 3 and is silent at 4.
    const Case cases[] = {
        {"passing check", false, EFFECT_OPENED, 4, false, nullptr},
        {"level 2 is silent", false, EFFECT_CALC, 2, false, nullptr},
        {"level 4 prints as error", false, EFFECT_CALC, 4, false,
         "Audio Effect ERROR:actual state=EFFECT_OPENED -- required state=EFFECT_CALC  ctx\n"},
        {"negated", false, EFFECT_OPENED, 5, true, "Audio Effect PANIC:wrong state (EFFECT_OPENED)  ctx\n"},
        {"flag at level 4 is silent", true, EFFECT_LOCAL_PLAYING, 4, false, nullptr},
        {"flag at level 3", true, EFFECT_LOCAL_PLAYING, 3, false,
         "Audio Effect ERROR:state flag EFFECT_LOCAL_PLAYING not set  ctx\n"},
        {"negated flag", true, EFFECT_DEFAULT, 3, true, "Audio Effect ERROR:state flag EFFECT_DEFAULT set  ctx\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the size of 1 below counts the lines of this one check.
        trace.Clear();
        if (c.flag) e->CheckStateFlag(c.what, c.level, c.negate, "ctx");
        else e->CheckState(c.what, c.level, c.negate, "ctx");
        if (c.line == nullptr) {
            EXPECT_TRUE(trace.Get().empty());
        } else {
            ASSERT_EQ(trace.Get().size(), 1u);
            EXPECT_EQ(trace.Get()[0], c.line);
        }
    }
    trace.Clear();
    // The missing context suppresses only the line; the result still reports the failed check.
    EXPECT_FALSE(e->CheckState(EFFECT_CALC, 4, false, nullptr));  // no context: nothing
    // A kept, closed effect prints nothing.
    e->SetStateFlags(EFFECT_KEEP_AFTER_CLOSE);
    e->SetState(EFFECT_CLOSED);
    // At level 5 a failed check would normally write a PANIC line, as the negated row did. The
    // keep flag together with the closed state silences it, but the result remains false.
    EXPECT_FALSE(e->CheckState(EFFECT_OPENED, 5, false, "ctx"));
    EXPECT_TRUE(trace.Get().empty());
    e->SetState(EFFECT_OPENED);
}

TEST(AudioEffect, PropertiesAndFormats) {
    // With both force capabilities the processing format, property 11, starts as stereo float
    // before any format has been set.
    EffectRef e(new FakeAudioEffect(0, AFX_PROPERTY_FORCE_STEREO_CALC | AFX_PROPERTY_FORCE_FLOAT_CALC));
    int32_t v = -1;
    EXPECT_EQ(e->GetProperty(11, &v), 0);
    EXPECT_EQ(v, kFormatStereoFloat);
    struct Case {
        int32_t id, value, result, readBack;
    };
    // The rows run in order on one effect and build on each other: 8 and 3 are refused for
    // property 4, which still reads 0, and then 4 is accepted and reads back. A refused value
    // gives -8, whereas -1 marks an id that cannot be set, such as 2, 3 or the unknown 99.
    const Case cases[] = {
        {4, 8, -8, 0}, {4, 3, -8, 0}, {4, 4, 0, 4}, {5, 9, -8, 0}, {5, 6, 0, 6}, {11, 0, -8, 0},
        {11, 5, 0, 5}, {2, 2, -1, 1}, {3, 1, -1, 2}, {99, 1, -1, -99},
    };
    for (const Case& c : cases) {
        // The label joins both numbers, so property 4 with value 8 shows up as 408 in a failure
        // message.
        SCOPED_TRACE(c.id * 100 + c.value);
        EXPECT_EQ(e->SetProperty(c.id, c.value), c.result);
        // The preset -99 survives in the last row, which shows that GetProperty leaves its target
        // alone for an unknown id.
        v = -99;
        e->GetProperty(c.id, &v);
        EXPECT_EQ(v, c.readBack);
    }
    e->SetProperty(4, 4);  // mono 16-bit in: float and stereo added for processing
    e->GetProperty(11, &v);
    // Setting property 4 works out property 11 anew, so the 5 that the table stored there gives
    // way to 7, although property 4 already held 4.
    EXPECT_EQ(v, 7);
    EXPECT_EQ(e->GetProperty(4, nullptr), -3);
    // Property 12 is the number of data buffers. With 3 the indices 0 to 2 exist; after shrinking
    // to 1 only index 0 is left, so index 1 answers null.
    EXPECT_EQ(e->SetProperty(12, 3), 0);
    EXPECT_EQ(e->GetDataBufferCount(), 3);
    EXPECT_NE(e->GetDataBuffer(2), nullptr);
    EXPECT_EQ(e->SetProperty(12, 1), 0);
    EXPECT_EQ(e->GetDataBuffer(1), nullptr);
}

TEST(AudioEffect, SwitchesHonourCapabilitiesAndRememberedStates) {
    EffectRef noBypass(new FakeAudioEffect(0, kCapNoBypass));
    // With kCapNoBypass the switch is filtered out silently: the call returns the resulting
    // switches, 0, and not an error code.
    EXPECT_EQ(noBypass->SetSwitches(1, false), 0u);
    // Asking for the state the effect is already in succeeds even without the capability; only
    // turning bypass on is refused.
    EXPECT_TRUE(noBypass->SetBypass(false, 0, false));
    EXPECT_FALSE(noBypass->SetBypass(true, 0, false));
    EffectRef e(new FakeAudioEffect());
    // With true as the third argument the state before the change is stored in a switch bit of its
    // own. RestoreOn uses that bit up, which is why the bit is gone after it.
    EXPECT_TRUE(e->SetOn(false, 0, true));  // remembers "on"
    EXPECT_FALSE(e->IsOn());
    EXPECT_TRUE(e->TestSwitches(kSwitchOffRemembered));
    EXPECT_TRUE(e->RestoreOn());
    EXPECT_FALSE(e->TestSwitches(kSwitchOffRemembered));
    EXPECT_TRUE(e->SetBypass(true, 0, true));  // remembers "not bypassed"
    // The false matches the remembered state, not bypassed, just as RestoreOn gave true for the
    // remembered on.
    EXPECT_FALSE(e->RestoreBypass());
    auto* fake = static_cast<FakeAudioEffect*>(e.e);
    // The list is emptied so that announcements of the calls above cannot mix with the one
    // expected below.
    fake->changed.clear();
    e->SetSwitches(e->GetSwitches() | kSwitchOff, true);
    // -1 announces a change that belongs to no single parameter.
    EXPECT_EQ(fake->changed, (std::vector<int32_t>{-1}));
    EXPECT_NE(e->GetStateFlags() & EFFECT_MODIFIED, 0u);
    // Cleared here so that the next check proves that AddCapabilities sets the modified mark by
    // itself.
    e->TestAndClearModified(true);
    e->AddCapabilities(AFX_PROP_INVISIBLE);
    EXPECT_TRUE(e->TestAndClearModified(true));
}

TEST(AudioEffect, ReleaseCountsDownAndDeletesOnTheLastReference) {
    // The counter of living fakes is shared by the whole test program, so the checks compare with
    // its value at the start and not with zero.
    const int alive = FakeAudioEffect::Alive().load();
    auto* e = new FakeAudioEffect();
    // An argument of 0 adds a reference and returns the same object; the clone test passes 4 to
    // get a separate one.
    EXPECT_EQ(e->AddRefOrClone(0), e);
    EXPECT_EQ(e->Release(false), 1);
    e->SetState(EFFECT_CALC);
    EXPECT_EQ(e->Release(false), -1);  // the last reference needs EFFECT_OPENED
    // A refused release must take its releasing mark back, or the effect would look as if it were
    // on its way out although it lives on.
    EXPECT_EQ(e->GetStateFlags() & EFFECT_RELEASING, 0u);
    e->SetState(EFFECT_OPENED);
    e->SetStateFlags(EFFECT_GLOBAL_PLAYING | EFFECT_LOCAL_PLAYING);
    // The two playing flags do not hold the last release back; only the state decided above.
    EXPECT_EQ(e->Release(false), 0);
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive);
    // A kept effect closes and stays until a forced release.
    auto* kept = new FakeAudioEffect();
    kept->SetStateFlags(EFFECT_KEEP_AFTER_CLOSE);
    // The 0 is the reference count and does not mean that the object is gone: a kept effect still
    // exists afterwards, as the counter shows two checks later.
    EXPECT_EQ(kept->Release(false), 0);
    EXPECT_EQ(kept->GetState(), EFFECT_CLOSED);
    // Another plain release of the closed effect changes nothing, and the count does not drop
    // below 0.
    EXPECT_EQ(kept->Release(false), 0);
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive + 1);
    // After this call the pointer is dangling, so the last check reads only the shared counter.
    EXPECT_EQ(kept->Release(true), 0);
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive);
}

TEST(AudioEffect, ClonesGoThroughTheFactoryOnly) {
    EffectRef e(new FakeAudioEffect());
    EXPECT_EQ(e->AddRefOrClone(4), nullptr);  // no factory installed: no stand-in copy
    // Installed only after the refusal above has been seen; from here on AddRefOrClone(4) has
    // something to make the copy with.
    FactoryScope factory;
    // Each of the settings below differs from what a new fake has, so a value found in the copy
    // must have been carried over by the clone.
    e->SetParameterValue(1, 1.5f, false, false);
    e->AddByteParameterBuffer(40, "Text", 4, nullptr, 0, 0);
    e->SetParameterBufferString("abcdefgh", 40, 0);
    e->SetSwitches(kSwitchBypass | 0x40, false);
    e->SetUserValue(77);
    e->SetProperty(12, 2);
    EffectRef copy(e->AddRefOrClone(4));
    ASSERT_NE(copy.e, nullptr);
    EXPECT_NE(copy.e, e.e);
    // The copy starts with a reference of its own and does not take over the source's count.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_FLOAT_EQ(copy->GetParameterValue(1), 1.5f);
    EXPECT_EQ(copy->GetSwitches(), kSwitchBypass | 0x40u);
    // The source is asked again because making a copy must not alter its switches.
    EXPECT_EQ(e->GetSwitches(), kSwitchBypass | 0x40u);
    EXPECT_EQ(copy->GetUserValue(), 77);
    EXPECT_EQ(copy->GetDataBufferCount(), 2);
    // Having taken over the source's values, the copy no longer counts as an effect in its default
    // settings.
    EXPECT_EQ(copy->GetStateFlags() & EFFECT_DEFAULT, 0u);
    EXPECT_EQ(copy->GetParameterBufferBytes(40), -1);  // the copy has no buffer 40 of its own
    // A calculating effect refuses to be cloned even though a factory is installed. The state goes
    // back to EFFECT_OPENED before the references are released.
    e->SetState(EFFECT_CALC);
    EXPECT_EQ(e->AddRefOrClone(4), nullptr);
    e->SetState(EFFECT_OPENED);
}

TEST(AudioEffect, ParameterRegistrationRules) {
    audio_test::TraceLines trace;
    EffectRef e(new FakeAudioEffect());
    struct Case {
        const char* name;
        bool internal;
        int32_t id;
        float min, max, def;
        int32_t result;
        const char* line;
    };
    // The rows run on one effect, so the order matters: the second row for id 50 is refused only
    // because the first was accepted, while id 12 may be entered twice. A refused id gives -17 and
    // a refused range or default -16. NaN has a row of its own because it compares false with both
    // limits, so a test for below or above alone would let it through.
    const Case cases[] = {
        {"common id refused", false, 16385, 0, 1, 0, -17, "\"Compressor\" ::AddParameter: the id you have choosen"},
        {"common id internally", true, 16385, 0, 2, 1, 0, nullptr},
        {"max below min", false, 10, 1, 0, 0, -16, "CAudioEffect::InternalAddParameter (\"Compressor\" 0x"},
        {"default outside", false, 11, 0, 1, 2, -16, "CAudioEffect::InternalAddParameter (\"Compressor\" 0x"},
        {"NaN default", false, 11, 0, 1, NAN, -16, "CAudioEffect::InternalAddParameter"},
        {"empty range", false, 12, 0, 0, 0, 0, nullptr},
        {"id 50", false, 50, 0, 1, 0, 0, nullptr},
        {"id 50 again", false, 50, 0, 1, 0, -17, nullptr},
        {"other ids may repeat", false, 12, 0, 1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.Clear();
        // The common id 16385 is refused by the public AddParameter and accepted by
        // InternalAddParameter, so the table needs both ways in.
        const int32_t r = c.internal ? e->InternalAddParameter(c.id, "p", c.min, c.max, c.def, 0)
                                     : e->AddParameter(c.id, "p", c.min, c.max, c.def, 0);
        EXPECT_EQ(r, c.result);
        if (c.line != nullptr) {
            EXPECT_TRUE(trace.Has(c.line));
        } else {
            // No line may appear at all here, so the repeated id 50 has to be refused silently,
            // unlike the other refusals.
            EXPECT_TRUE(trace.Get().empty());
        }
    }
    // Three parameters come with the fake. Four rows were accepted: the common id, id 50 and id 12
    // twice.
    EXPECT_EQ(e->GetParameterCount(), 3 + 4);
    EXPECT_EQ(e->RemoveParameter(1), -2);
    EXPECT_TRUE(trace.Has("AEC: ERROR - Tried to remove an unremovable parameter!"));
    EXPECT_EQ(e->RemoveParameter(3), 0);
    // An id that is already gone gives -2, the same code as an unremovable parameter; only the
    // trace line tells the two apart.
    EXPECT_EQ(e->RemoveParameter(3), -2);
    EXPECT_EQ(e->RemoveParameter(16385), -17);
    EXPECT_EQ(e->GetParameterId(0), 1);
    EXPECT_EQ(e->GetParameterId(99), -1);
    EXPECT_STREQ(e->GetParameterName(2), "Pan");
    EXPECT_STREQ(e->GetParameterName(999), "");
    EffectRef bare(new CAudioEffect(0, 0, nullptr));
    // An effect without parameters answers null, while one with a list answers an empty string for
    // an unknown id. Callers have to be ready for both.
    EXPECT_EQ(bare->GetParameterName(1), nullptr);  // no parameters at all
    EXPECT_EQ(bare->GetParameterId(0), 0);
    float min = 0, max = 0, def = 0;
    // The range calls return 1 for success and 0 for failure, the reverse of the zero and negative
    // codes used by the other parameter calls.
    EXPECT_EQ(e->GetParameterRange(1, &min, &max, &def), 1);
    EXPECT_EQ(max, 2.0f);
    // The default of 2 lies outside 0 to 1, so the change is refused; with the limits 0 to 4 the
    // same default is accepted.
    EXPECT_EQ(e->SetParameterRange(1, 0, 1, 2), 0);
    EXPECT_EQ(e->SetParameterRange(1, 0, 4, 2), 1);
    EXPECT_EQ(e->GetParameterRange(999, &min, &max, &def), 0);
}

// Entries made after a reservation share one block, the rest are allocated
// alone; removals from either kind keep the others whole and in order, an
// entry stays where it is while more are added, and freeing the effect
// gives each kind back its own way (the sanitizer build checks).
TEST(AudioEffect, ReservedParametersLiveInOneBlockBesideSingleOnes) {
    EffectRef e(new CAudioEffect(0, 0, nullptr));
    // The Held calls rely on the caller's lock, so it is kept from the reservation until the last
    // address has been compared.
    e->Lock(0, true);
    e->ReserveParameters(4);
    // The default equals the id, so the value 13 read for id 13 further down proves that removals
    // did not mix entries up.
    for (int32_t id = 10; id < 16; ++id)  // four in the block, two alone
        ASSERT_EQ(e->AddParameter(id, ("p" + std::to_string(id)).c_str(), 0.0f, 100.0f, float(id), kParamRemovable), 0);
    const AudioEffectParameter* first = e->HeldParameterAt(0);
    e->ReserveParameters(12);  // a later reservation grows the list only
    for (int32_t id = 16; id < 24; ++id) ASSERT_EQ(e->AddParameter(id, "later", 0.0f, 100.0f, 1.0f, kParamRemovable), 0);
    // The address is compared because code that holds an entry pointer must survive later growth
    // of the list.
    EXPECT_EQ(e->HeldParameterAt(0), first);
    e->Unlock(0);
    EXPECT_EQ(e->RemoveParameter(11), 0);  // in the block
    EXPECT_EQ(e->RemoveParameter(15), 0);  // alone
    EXPECT_EQ(e->RemoveParameter(20), 0);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < e->GetParameterCount(); ++i) ids.push_back(e->GetParameterId(i));
    // The ids 10 to 23 make fourteen; without 11, 15 and 20 eleven remain, still in the order of
    // adding.
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23}));
    EXPECT_STREQ(e->GetParameterName(14), "p14");
    EXPECT_EQ(e->GetParameterValue(13), 13.0f);
    EXPECT_EQ(e->AddParameter(11, "again", 0.0f, 1.0f, 0.5f, 0), 0);  // the freed slot is not reused
    EXPECT_EQ(e->GetParameterValue(11), 0.5f);
    // A new entry goes to the end, so list order is the order of adding and not of ids.
    EXPECT_EQ(e->GetParameterId(e->GetParameterCount() - 1), 11);
}

TEST(AudioEffect, ValueChangesAnnounceAndMarkTheEffect) {
    EffectRef e(new FakeAudioEffect());
    auto* fake = static_cast<FakeAudioEffect*>(e.e);
    e->SetParameterValueByIndex(0, 1.0f, true, false);  // the stored value: no hooks
    EXPECT_EQ(fake->beforeCalls, 0);
    EXPECT_TRUE(fake->changed.empty());
    // Even an assignment of the same value ends the default state and marks the effect modified,
    // although no hook ran.
    EXPECT_EQ(e->GetStateFlags() & EFFECT_DEFAULT, 0u);
    EXPECT_NE(e->GetStateFlags() & EFFECT_MODIFIED, 0u);
    EXPECT_EQ(e->SetParameterValue(2, 5.0f, true, true), 0);  // linked editing off: 0
    // The 5.0 given above lies over the maximum of parameter 2, so the stored value is 1.0 and no
    // error is returned.
    EXPECT_EQ(e->GetParameterValue(2), 1.0f);  // clamped
    EXPECT_EQ(fake->lastBeforeId, 2);
    EXPECT_EQ(fake->changed, (std::vector<int32_t>{2}));
    e->SetOn(false, 0, false);
    // Emptied after SetOn so that only an announcement from the next call could fill it.
    fake->changed.clear();
    e->SetParameterValue(2, 0.5f, true, false);  // off: no announcement
    EXPECT_TRUE(fake->changed.empty());
    // An unknown id reads as 0, which a caller cannot tell from a parameter that really holds 0.
    EXPECT_EQ(e->GetParameterValue(999), 0.0f);
    e->ResetToDefaults();
    EXPECT_EQ(e->GetParameterValue(2), 0.0f);
    EXPECT_EQ(fake->resetCalls, 1);
    EXPECT_TRUE(e->TestAndClearReset(true));
    // The assignments above had set the modified mark. A reset clears it and leaves the reset mark
    // in its place.
    EXPECT_FALSE(e->TestAndClearModified(false));
    e->SetParameterLinkValue(1, 7);
    EXPECT_EQ(e->GetParameterLinkValue(1), 7);
    EXPECT_EQ(e->GetParameterLinkValue(999), 0);
}

TEST(AudioEffect, CommonLevelsAreReadOnceInFullThenAtAQuarter) {
    EffectRef e(new FakeAudioEffect());
    ASSERT_EQ(e->InternalAddParameter(16642, "Level", -1, 4, -1, 0), 0);
    // A level at its default of -1 counts as not in use; setting a value is what makes the common
    // parameters active.
    EXPECT_FALSE(e->CommonParamsActive());
    e->SetParameterValue(16642, 1.0f, true, false);
    EXPECT_TRUE(e->CommonParamsActive());
    // Reading has a side effect: the first read after a change gives the full 1.0 and the next one
    // 0.25, so these two checks cannot change places.
    EXPECT_EQ(e->GetParameterValue(16642), 1.0f);
    EXPECT_EQ(e->GetParameterValue(16642), 0.25f);
    ASSERT_EQ(e->InternalAddParameter(16646, "Volume", -1, 1, -1, 0), 0);
    e->SetParameterValue(16646, 0.0f, true, false);
    // A volume of 0 is a real setting; only the default of -1 means that there is no override.
    EXPECT_TRUE(e->VolumeOverride());
}

TEST(AudioEffect, PresetsKeepTheirMarksAndMatchWithinTheTolerance) {
    EffectRef e(new FakeAudioEffect());
    // Values and ids are parallel arrays: 0.5 belongs to id 1 and 0 to id 2. A count of 1 uses the
    // first pair alone.
    const float values[] = {0.5f, 0.0f};
    const int32_t ids[] = {1, 2};
    // A missing name gives -11, missing values or a count of 0 give -12, and a list number of 2
    // gives -2.
    EXPECT_EQ(e->AddPreset(nullptr, values, ids, 2, 0), -11);
    EXPECT_EQ(e->AddPreset("x", nullptr, ids, 2, 0), -12);
    EXPECT_EQ(e->AddPreset("x", values, ids, 0, 0), -12);
    EXPECT_EQ(e->AddPreset("x", values, ids, 2, 2), -2);
    // The leading marks are cut off the name and kept as two separate fields, which the checks of
    // bright read back.
    EXPECT_EQ(e->AddPreset("--__--Bright", values, ids, 2, 0), 0);
    const std::string longName(70, 'n');
    EXPECT_EQ(e->AddPreset(longName.c_str(), values, ids, 1, 0), 0);
    // The new preset goes behind the given index: after 0 it becomes number 1 and pushes the long
    // name to 2. An index past the end, such as 9, appends.
    EXPECT_EQ(e->InsertPreset(0, "Second", values, ids, 1, 0), 0);
    EXPECT_EQ(e->InsertPreset(9, "Last", values, ids, 1, 0), 0);
    EXPECT_EQ(e->GetPresetCount(0), 4);
    EXPECT_FALSE(e->HasPresetList(1));
    const AudioEffectPreset* bright = e->GetPreset(0, 0);
    ASSERT_NE(bright, nullptr);
    EXPECT_EQ(bright->name, "Bright");
    EXPECT_EQ(bright->dashMark, 1);
    EXPECT_EQ(bright->underscoreMark, 1);
    EXPECT_STREQ(e->GetPresetName(1, 0), "Second");
    // The 70 characters are cut to 61 plus three dots, 64 in all.
    EXPECT_EQ(e->GetPresetName(2, 0), std::string(61, 'n') + "...");
    EXPECT_STREQ(e->GetPresetName(3, 0), "Last");
    bool dash = false, underscore = false;
    EXPECT_STREQ(e->GetFirstPresetName(&dash, 0), "Bright");
    EXPECT_TRUE(dash);
    // The walk continues from a place the effect remembers, so GetFirstPresetName has to come
    // before it. The marks are written anew for each name, hence the dash is false again.
    EXPECT_STREQ(e->GetNextPresetName(&underscore, &dash, 0), "Second");
    EXPECT_FALSE(dash);

    // The difference from the preset's 0.5 is about 4e-7 and still counts as equal; the 0.501 used
    // later is a thousandth off and does not.
    e->SetParameterValue(1, 0.5000004f, false, false);
    e->SetParameterValue(2, 0.0f, false, false);
    EXPECT_EQ(e->FindMatchingPresetIndex(0), 0);
    e->SetParameterValue(1, 0.501f, false, false);
    const int32_t onlyPan[] = {2};
    // All four presets hold 0.5 for id 1, so none of them can match now.
    EXPECT_EQ(e->FindMatchingPresetIndex(0), -1);
    // Compared by id 2 alone, Bright matches with its 0. The next call leaves id 2 out instead, so
    // the mismatch of id 1 decides again.
    EXPECT_EQ(e->FindMatchingPresetAmong(onlyPan, 1, 0), 0);
    EXPECT_EQ(e->FindMatchingPresetExcept(onlyPan, 1, 0), -1);
    e->ApplyPreset(0, 0, 0);
    EXPECT_EQ(e->GetParameterValue(1), 0.5f);
    // Applying a preset counts as a reset and not as a user's change, so the modified mark stays
    // clear.
    EXPECT_TRUE(e->TestAndClearReset(true));
    EXPECT_FALSE(e->TestAndClearModified(false));
    e->DeletePresets(-1);
    EXPECT_EQ(e->GetPresetCount(0), 0);
}

TEST(AudioEffect, PresetNamesTranslateOrKeepTheGivenName) {
    audio_test::TraceLines trace;
    char target[64];
    // The catalogue has no texts for these ids: the given name is used.
    EXPECT_EQ(CAudioEffect::GetPresetTranslationFromResourceStringID(200, -1, "buzz_hiss_2", target, nullptr), 0);
    EXPECT_STREQ(target, "buzz_hiss_2");
    EXPECT_EQ(CAudioEffect::GetPresetTranslationFromResourceStringID(200, -1, "None", target, nullptr), 0);
    EXPECT_STREQ(target, "None");
    EXPECT_TRUE(trace.Get().empty());
    // Type 3 has no translation of its own and is reported with -1 and a trace line, unlike type
    // 200, where a missing text quietly falls back to the given name.
    EXPECT_EQ(CAudioEffect::GetPresetTranslationFromResourceStringID(3, 0, "Plain", target, nullptr), -1);
    EXPECT_TRUE(trace.Has("CAudioEffect::GetPresetTranslationFromResourceStringID called for effect without"));
    EXPECT_EQ(CAudioEffect::GetPresetTranslationFromResourceStringID(237, 0, "Adv", target, nullptr), 0);
    char file[64];
    TranslatePresetFileName("", file, sizeof file, false, false);
    // This is catalogue string 2945. If the catalogue lacked it, the function would fall back to
    // the shorter "User".
    EXPECT_STREQ(file, "User defined");
    TranslatePresetFileName(nullptr, file, sizeof file, true, false);
    EXPECT_STREQ(file, "None");
    // A size of 3 leaves room for two characters and the terminator.
    TranslatePresetFileName("Warm", file, 3, false, false);
    EXPECT_STREQ(file, "Wa");
    EffectRef e(new FakeAudioEffect());
    EXPECT_STREQ(e->TranslatePresetName(0, "Soft", nullptr, 0), "Soft");
    EXPECT_STREQ(e->TranslatePresetName(0, "Soft", nullptr, 2), "");
}

TEST(AudioEffect, SnapshotRoundTripAndRefusals) {
    EffectRef source(new FakeAudioEffect());
    source->SetParameterValue(1, 1.5f, false, false);
    source->SetParameterValue(2, -0.25f, false, false);
    source->SetParameterValue(3, 100.0f, false, false);
    source->SetSwitches(kSwitchBypass, false);
    int32_t n = 0;
    EXPECT_EQ(source->GetParameterSnapshot(nullptr), nullptr);
    const uint32_t* words = source->GetParameterSnapshot(&n);
    // Five leading words are followed by an id and a value for each parameter: 5 + 3 * 2 = 11.
    ASSERT_EQ(n, 11);
    // Copied out, so the test does not depend on how long the effect keeps the returned array.
    const std::vector<uint32_t> snapshot(words, words + n);
    EXPECT_EQ(snapshot[0], 11u);
    EXPECT_EQ(snapshot[1], 81u);
    EXPECT_EQ(snapshot[3], 3u);
    EXPECT_EQ(snapshot[4], 6u);
    // Word 10 is the value of the third pair. It is stored as a share of the parameter's range and
    // not as a float, so 100, the top of the range, becomes 2^31.
    EXPECT_EQ(snapshot[10], 0x80000000u);  // the maximum is 2^31

    EffectRef target(new FakeAudioEffect());
    EXPECT_EQ(target->LoadEffectSpecFromDWORDBuf(snapshot.data(), n), 0);
    // Scaling to the range and back may cost the last bits, so the values are compared with a
    // tolerance.
    EXPECT_FLOAT_EQ(target->GetParameterValue(1), 1.5f);
    EXPECT_FLOAT_EQ(target->GetParameterValue(2), -0.25f);
    EXPECT_FLOAT_EQ(target->GetParameterValue(3), 100.0f);
    EXPECT_EQ(target->GetSwitches(), kSwitchBypass);

    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint32_t>&);
        int32_t count;  // -1: the vector's size
        int32_t result;
    };
    // Each row damages one thing in a valid snapshot. The first passes 4 words, fewer than the
    // five leading ones; the second passes 10 while word 0 still claims 11. Writing 1 into word 9
    // replaces the id of the third pair.
    const Case cases[] = {
        {"short", [](std::vector<uint32_t>&) {}, 4, -2},
        {"count word beyond the block", [](std::vector<uint32_t>&) {}, 10, -2},
        {"other type", [](std::vector<uint32_t>& w) { w[1] = 82; }, -1, -2},
        {"other count", [](std::vector<uint32_t>& w) { w[3] = 2; }, -1, -2},
        {"pair out of order", [](std::vector<uint32_t>& w) { w[9] = 1; }, -1, -2},
        {"extra longer than the block",
         [](std::vector<uint32_t>& w) {
             w.push_back(100);
             // Word 0 is raised to 12 to agree with the longer block, so the refusal must come
             // from the length of 100 with no data behind it.
             w[0] = static_cast<uint32_t>(w.size());
         },
         -1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> w = snapshot;
        c.spoil(w);
        // Each row gets a new effect, so a loader that applied part of the block before refusing
        // it would show in the checks below.
        EffectRef fresh(new FakeAudioEffect());
        EXPECT_EQ(fresh->LoadEffectSpecFromDWORDBuf(w.data(), c.count < 0 ? static_cast<int32_t>(w.size()) : c.count),
                  c.result);
        EXPECT_EQ(fresh->GetParameterValue(1), 1.0f);  // nothing applied
        EXPECT_EQ(fresh->GetSwitches(), 0u);
        EXPECT_TRUE(static_cast<FakeAudioEffect*>(fresh.e)->appliedExtra.empty());
    }
    EXPECT_EQ(target->LoadEffectSpecFromDWORDBuf(nullptr, 5), -3);

    // A range without width snapshots as 0; extra data travels in whole words.
    EffectRef flat(new FakeAudioEffect());
    ASSERT_EQ(flat->AddParameter(9, "Flat", 0, 0, 0, 0), 0);
    auto* fake = static_cast<FakeAudioEffect*>(flat.e);
    fake->extra = {'a', 'b', 'c', 'd', 'e'};
    words = flat->GetParameterSnapshot(&n);
    // Four pairs take 8 words, the leading part 5 and the length of the extra data 1; its five
    // bytes round up to 2 words, which makes 16.
    ASSERT_EQ(n, 2 * 4 + 6 + 2);
    EXPECT_EQ(words[2 * 3 + 5 + 1], 0u);  // the fourth pair's value
    const std::vector<uint32_t> withExtra(words, words + n);
    EffectRef other(new FakeAudioEffect());
    // The target needs the same fourth parameter, since a snapshot with another parameter count is
    // refused.
    ASSERT_EQ(other->AddParameter(9, "Flat", 0, 0, 0, 0), 0);
    EXPECT_EQ(other->LoadEffectSpecFromDWORDBuf(withExtra.data(), n), 0);
    // Exactly five bytes must come back, so the padding of the second word may not reach the
    // effect.
    EXPECT_EQ(static_cast<FakeAudioEffect*>(other.e)->appliedExtra, fake->extra);
}

TEST(AudioEffect, ParameterBuffersByIdAndKey) {
    EffectRef e(new FakeAudioEffect());
    const float init[] = {0.0f, 0.0f};
    EXPECT_EQ(e->AddFloatParameterBuffer(10, "Bands", 4, init, 2, 0), 0);
    // 9 says that the id exists already. It is positive, so a caller testing only for negative
    // codes takes it as success.
    EXPECT_EQ(e->AddFloatParameterBuffer(10, "Again", 4, nullptr, 0, 0), 9);  // the first stays
    EXPECT_EQ(e->AddByteParameterBuffer(11, "Title", 1, nullptr, 0, kParamNotStored), 0);
    EXPECT_EQ(e->AddParameterBuffer(12, nullptr), -2);
    // Four floats of 4 bytes; the two initial values do not limit the size.
    EXPECT_EQ(e->GetParameterBufferBytes(10), 16);
    EXPECT_EQ(e->GetParameterBufferCount(10), 4);
    EXPECT_EQ(e->GetParameterBufferBytes(99), -1);
    EXPECT_FALSE(e->ParameterBufferHasNonZero(10));
    // 2e-6 is small but has to count as non-zero.
    const float bands[] = {0.0f, 0.0f, 2e-6f, 0.0f};
    EXPECT_EQ(e->SetParameterBufferData(10, bands, 16, true), 0);
    EXPECT_TRUE(e->ParameterBufferHasNonZero(10));
    EXPECT_EQ(e->SetParameterBufferData(99, bands, 16, true), -2);
    // With no bytes to copy the call succeeds even for the unknown id 99, which gave -2 just
    // before.
    EXPECT_EQ(e->SetParameterBufferData(99, bands, 0, true), 0);
    EXPECT_EQ(e->SetParameterBufferString("hello", 10, 0), -2);  // not a text buffer
    // The buffer was made with a single byte, so the call has to enlarge it to take the text.
    EXPECT_EQ(e->SetParameterBufferString("hello", 11, 0), 0);
    char text[4];
    // Four bytes hold three characters and the terminator; the result counts the characters
    // without it.
    EXPECT_EQ(e->GetParameterBufferString(text, 11, sizeof text), 3);
    EXPECT_STREQ(text, "hel");
    EXPECT_TRUE(e->TestParameterBufferFlags(11, kParamNotStored));
    int32_t bytes = 0, id = 0;
    char name[4];
    // 32 bytes are asked for and the buffer has 16, so the answer is null and there is nothing to
    // release. The successful call below is paired with ReleaseParameterBufferData.
    EXPECT_EQ(e->GetParameterBufferData(10, &bytes, 32, &id, name, sizeof name), nullptr);  // smaller than asked
    char* data = e->GetParameterBufferData(10, &bytes, 16, &id, name, sizeof name);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(bytes, 16);
    EXPECT_STREQ(name, "Ban");
    EXPECT_EQ(e->ReleaseParameterBufferData(10), 0);
    EXPECT_EQ(e->ReleaseParameterBufferData(99), -2);
    e->LockParameterBuffers();
    std::vector<int32_t> walked;
    // -10 starts the walk and -9 continues it. Each buffer found comes with a use count that the
    // loop has to give back.
    for (CAudioParameterBuffer* b = e->FindParameterBuffer(-10); b != nullptr; b = e->FindParameterBuffer(-9)) {
        walked.push_back(b->GetId());
        EXPECT_EQ(e->GetParameterBufferBytes(b->GetId()) > 0, true);  // a find by id keeps the walk's place
        b->DecrementUseCount();
    }
    e->UnlockParameterBuffers();
    EXPECT_EQ(walked, (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(e->ResizeParameterBuffer(10, 32), 32);
    e->ResetToDefaults();
    EXPECT_FALSE(e->ParameterBufferHasNonZero(10));
}

// A walk over the buffers with questions inside it, on one thread, while
// another adds buffers: both take the effect's lock before the list's, so the
// two never wait on each other (ThreadSanitizer reports any other order).
TEST(AudioEffect, BufferWalksAndAddsOnTwoThreadsTakeTheLocksInOneOrder) {
    EffectRef e(new FakeAudioEffect());
    const float init[] = {1.0f, 2.0f};
    ASSERT_EQ(e->AddFloatParameterBuffer(10, "Bands", 4, init, 2, 0), 0);
    std::atomic<bool> go{false};
    // The thread spins until go is set, so that its adds overlap the walks instead of finishing
    // before they begin.
    std::thread adder([&] {
        while (!go.load()) std::this_thread::yield();
        for (int32_t i = 0; i < 200; ++i) {
            EXPECT_EQ(e->AddFloatParameterBuffer(100 + i, "More", 2, nullptr, 0, 0), 0);
            // The refused duplicate is tried as well, because it takes the same locks as a
            // successful add.
            EXPECT_EQ(e->AddFloatParameterBuffer(10, "Again", 2, nullptr, 0, 0), 9);
        }
    });
    go.store(true);
    int32_t walks = 0;
    for (int32_t i = 0; i < 200; ++i) {
        e->LockParameterBuffers();
        for (CAudioParameterBuffer* b = e->FindParameterBuffer(-10); b != nullptr; b = e->FindParameterBuffer(-9)) {
            EXPECT_GT(e->GetParameterBufferBytes(b->GetId()), 0);
            // Given back before the walk moves on, so no buffer stays marked as in use after the
            // loop.
            b->DecrementUseCount();
        }
        e->UnlockParameterBuffers();
        ++walks;
    }
    adder.join();
    EXPECT_EQ(walks, 200);
    // 299 is the last id added, 100 + 199, and two floats take 8 bytes.
    EXPECT_EQ(e->GetParameterBufferBytes(299), 8);
}

// The audio thread reads values while the user interface adds, removes and
// sets parameters: the reader never meets a removed entry.
TEST(AudioEffect, ParameterReadsRaceNoChangesOfTheArray) {
    EffectRef e(new FakeAudioEffect());
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        float sum = 0;
        while (!stop.load()) {
            // The ids 1 to 3 stay throughout, 4 to 11 come and go, and 12 never exists, so known,
            // vanishing and unknown ids are all read.
            for (int32_t id = 1; id <= 12; ++id) sum += e->GetParameterValue(id);
            const int32_t count = e->GetParameterCount();
            // The count may be out of date by the time of the read, so an index past the end has
            // to be answered without harm.
            for (int32_t i = 0; i < count; ++i) sum += e->GetParameterValueByIndex(i);
        }
        EXPECT_TRUE(std::isfinite(sum));
    });
    for (int round = 0; round < 2000; ++round) {
        // The ids run from 4 to 11 and repeat every eight rounds; each is removed before it is
        // added again.
        const int32_t id = 4 + round % 8;
        e->AddParameter(id, "temp", 0, 1, 0.5f, kParamRemovable);
        e->SetParameterValue(id, 0.25f, true, false);
        // The values 0, 1 and 2 all lie within the range of parameter 1, whose maximum is 2.
        e->SetParameterValue(1, static_cast<float>(round % 3), true, true);
        e->RemoveParameter(id);
    }
    stop.store(true);
    reader.join();
    // Every round removed what it had added, so the fake's own three parameters are left.
    EXPECT_EQ(e->GetParameterCount(), 3);
}

TEST(AudioEffect, TypeNamesAndTheHost) {
    EXPECT_STREQ(GetAudioEffectTypeName(244, false), "QZ3DEffect");
    EXPECT_STREQ(GetAudioEffectTypeName(350, true), "Denoiser 2");
    EXPECT_STREQ(GetAudioEffectTypeName(350, false), "Denoiser");
    EXPECT_STREQ(GetAudioEffectTypeName(2, false), "unknown Effect ID");
    EXPECT_STREQ(GetAudioEffectTypeName(402, false), "unknown Effect ID");
    EXPECT_STREQ(GetAudioEffectTypeName(192, false), "unknown Effect ID");  // built, but without a name
    CAudioHost* host = GetGlobalAudioHost();
    EXPECT_NE(host->GetInterface(2), nullptr);  // the project access
    EXPECT_EQ(host->GetInterface(8), nullptr);
    EXPECT_EQ(host->GetPlayBufferBytes(), 0);  // no audio engine yet
    AudioHostInfo info;
    // Filled with a pattern so that a zero found afterwards was written by GetHostInfo and was not
    // there by chance.
    std::memset(&info, 0xAB, sizeof info);
    host->GetHostInfo(&info);
    EXPECT_EQ(info.baseId, 2);
    EXPECT_EQ(info.mainId, 2);
    EXPECT_EQ(info.interfaceMajor, 3);
    EXPECT_EQ(info.interfaceMinor, 1);
    EXPECT_EQ(info.zero2[1], 0);
    EXPECT_NE(std::strlen(info.name), 0u);
    host->GetHostInfo(nullptr);
    EffectRef e(new FakeAudioEffect());
    char name[32];
    EXPECT_TRUE(e->GetSettingsName(name, sizeof name, 3));
    // The number 3 is padded to two digits behind the effect's name. The settings file test
    // expects the same text as its section name.
    EXPECT_STREQ(name, "Compressor_G03");
}

// The settings files are reached through their seam: the effect hands over its
// settings name and marks itself as loading while they read; an effect that
// stores no RIFF settings writes nothing and succeeds. Without the seam nothing
// is read or written (0).
class RecordingSettingsFiles final : public IEffectSettingsFileServices {
public:
    int32_t ReadRiffSettings(CAudioEffect* /*effect*/, void* riff) override {
        riffSeen = riff;
        return 1;
    }
    int32_t WriteRiffSettings(CAudioEffect* /*effect*/, void* riff) override {
        riffSeen = riff;
        // Counted because riffSeen would hold the same pointer whether or not a second write took
        // place.
        ++writes;
        return 1;
    }
    int32_t LoadIniSettings(CAudioEffect* effect, const char* file, const char* section) override {
        fileSeen = file;
        sectionSeen = section;
        // Read during the call because the flag is gone again once LoadNamedSettings returns.
        loadingWhileRead = (effect->GetStateFlags() & EFFECT_LOADING_SETTINGS) != 0;
        return 1;
    }
    int32_t SaveIniSettings(CAudioEffect* /*effect*/, const char* file, const char* section) override {
        fileSeen = file;
        sectionSeen = section;
        return 1;
    }
    void* riffSeen = nullptr;
    int writes = 0;
    std::string fileSeen, sectionSeen;
    bool loadingWhileRead = false;
};

TEST(AudioEffect, SettingsFilesGoThroughTheirSeam) {
    EffectRef e(new FakeAudioEffect());
    // Only the address is used, to show that the pointer arrives unchanged.
    int riff = 0;
    EXPECT_EQ(e->ReadRiffSettings(&riff), 0) << "head-less: nothing is read";
    EXPECT_EQ(e->WriteRiffSettings(&riff), 0) << "head-less: nothing is written";
    EXPECT_EQ(e->LoadNamedSettings("x.ini", 3, nullptr), 0);
    EXPECT_EQ(e->SaveNamedSettings("x.ini", 3, nullptr), 0);
    EXPECT_EQ(e->GetStateFlags() & EFFECT_LOADING_SETTINGS, 0u);

    RecordingSettingsFiles files;
    SetEffectSettingsFileServices(&files);
    EXPECT_EQ(e->ReadRiffSettings(&riff), 1);
    EXPECT_EQ(files.riffSeen, &riff);
    EXPECT_EQ(e->LoadNamedSettings("x.ini", 3, nullptr), 1);
    EXPECT_EQ(files.fileSeen, "x.ini");
    EXPECT_EQ(files.sectionSeen, "Compressor_G03");
    EXPECT_TRUE(files.loadingWhileRead);
    EXPECT_EQ(e->GetStateFlags() & EFFECT_LOADING_SETTINGS, 0u);
    // Emptied so that the name checked after saving cannot be left over from loading.
    files.sectionSeen.clear();
    EXPECT_EQ(e->SaveNamedSettings("y.ini", 3, nullptr), 1);
    EXPECT_EQ(files.fileSeen, "y.ini");
    EXPECT_EQ(files.sectionSeen, "Compressor_G03");
    EXPECT_EQ(e->WriteRiffSettings(&riff), 1);
    EXPECT_EQ(files.writes, 1);
    e->AddCapabilities(kCapNoRiffSettings);
    // Still 1, as after a real write; only the counter below shows that the services were not
    // called.
    EXPECT_EQ(e->WriteRiffSettings(&riff), 1);
    EXPECT_EQ(files.writes, 1) << "an effect without RIFF settings writes nothing";

    // The services object is local, so the global pointer has to be cleared before the scope ends.
    SetEffectSettingsFileServices(nullptr);
    EXPECT_EQ(e->ReadRiffSettings(&riff), 0);
    EXPECT_EQ(e->LoadNamedSettings("x.ini", 3, nullptr), 0);
}

// Through the interface: what a plain effect answers for chains, the parts not
// built yet, buffer 48 and copies of parameter buffers.
TEST(AudioEffect, InterfaceAnswersOfAPlainEffect) {
    EffectRef e(new FakeAudioEffect());
    IAudioEffect* i = e.e;
    EXPECT_EQ(i->AddEffect(nullptr), -21);
    EXPECT_EQ(i->RemoveAllEffects(), -21);
    EXPECT_EQ(i->GetEffectCount(), 0);
    // 81 is the fake's own type, the number that also stands in word 1 of its snapshot.
    EXPECT_EQ(i->FindFirstEff(81, 0), i);
    EXPECT_EQ(i->FindFirstEff(4, 0), i);
    EXPECT_EQ(i->FindFirstEff(82, 0), nullptr);
    i->AddCapabilities(AFX_PROP_INVISIBLE);
    // The same search found the effect above; with 8 as second argument it passes over an effect
    // marked invisible.
    EXPECT_EQ(i->FindFirstEff(81, 8), nullptr);
    EXPECT_TRUE(i->LockChain());
    EXPECT_FALSE(i->UnlockChain());
    EXPECT_EQ(i->GetInterfaceVersion(), 8001);
    EXPECT_EQ(i->FirstByteOf("Q"), 'Q');
    int32_t a = 0, b = 0;
    i->GetDrawRange(&a, &b);
    // Compared as unsigned because 0x80000000 is the most negative int32_t.
    EXPECT_EQ(static_cast<uint32_t>(a), 0x80000000u);
    EXPECT_EQ(i->GetAuxValue(2), -1.0f);
    EXPECT_EQ(i->SetAuxValue(0, 1.0f)[0], -1);
    EXPECT_EQ(i->GlobalPlayStart(nullptr), -14);                    // no record
    EXPECT_EQ(i->DoEffect(nullptr, 4, 1, nullptr, nullptr, 0), -3);  // no channel
    EXPECT_EQ(i->GetLatency(false, true), -4);                       // not determined yet
    EXPECT_EQ(i->DiscardBackup(), -2);  // no backup
    EXPECT_EQ(i->CopyEffectSettings(i), 0);  // onto itself: nothing changes
    // Not built yet: nothing is reported as done.
    EXPECT_EQ(i->WaitWhileCalculating(), 1000);
    EXPECT_EQ(i->GetPreferredBlockSize(), 0);  // no block size and no audio engine yet

    EXPECT_EQ(i->LockParameterBuffer48(false), nullptr);  // no buffer 48
    ASSERT_EQ(e->AddFloatParameterBuffer(48, "Display", 8, nullptr, 0, 0), 0);
    CAudioParameterBuffer* display = i->LockParameterBuffer48(true);
    ASSERT_NE(display, nullptr);
    // The lock from the line before is still held, so the exclusive request fails until display
    // has been given back.
    EXPECT_EQ(i->LockParameterBuffer48(true), nullptr);  // exclusive while another user holds it
    i->UnlockParameterBuffer48(display);
    EXPECT_TRUE(i->ClearParameterBuffer48());

    EffectRef other(new FakeAudioEffect());
    // Made with 2 floats, 8 bytes, on purpose, so the copy must enlarge it to the source's 32.
    ASSERT_EQ(other->AddFloatParameterBuffer(48, "Display", 2, nullptr, 0, 0), 0);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    i->SetParameterBufferData(48, values, sizeof values, false);
    EXPECT_EQ(other->CopyParameterBuffersFrom(i, -10, 0), 0);
    EXPECT_EQ(other->GetParameterBufferBytes(48), 32);  // resized to the source
    EXPECT_EQ(other->CopyParameterBuffersFrom(nullptr, -10, 0), -2);
    EXPECT_EQ(i->ExportParameterBuffers(nullptr), -2);
    EXPECT_EQ(i->ExportParameterBuffers(other.e), 0);

    const float preset[] = {1.0f};
    const int32_t ids[] = {1};
    e->AddPreset("First", preset, ids, 1, 1);
    e->AddPreset("Second", preset, ids, 1, 1);
    bool dash = true, underscore = true;
    EXPECT_STREQ(i->GetFirstPresetDisplayName(&dash, 1), "First");
    EXPECT_STREQ(i->GetNextPresetDisplayName(&underscore, &dash, 1), "Second");
    // Past the last preset the walk answers an empty string and not null.
    EXPECT_STREQ(i->GetNextPresetDisplayName(&underscore, &dash, 1), "");
    int32_t index = -1;
    // Both presets hold the same value for parameter 1, so both match and the lower index wins.
    EXPECT_STREQ(i->GetMatchingPresetName(&index, 1), "First");
    EXPECT_EQ(index, 0);
}

TEST(AudioEffect, InterfaceRequestsKeepTheEffectAlive) {
    audio_test::TraceLines trace;
    const int alive = FakeAudioEffect::Alive().load();
    // Held by a plain pointer because the test itself decides which release deletes the effect.
    auto* e = new FakeAudioEffect();
    EXPECT_EQ(e->ReleaseEffectInterface(nullptr), -2);  // never requested
    EXPECT_TRUE(trace.Has("CAFXInterface::ReleaseInterface error: unknown interface instance"));
    EXPECT_EQ(e->QueryEffectInterface(1, nullptr), -3);
    void* found = nullptr;
    EXPECT_EQ(e->QueryEffectInterface(6, &found), 0);  // types 6 count as 4
    EXPECT_EQ(found, static_cast<CAFXInterface*>(e));
    EXPECT_EQ(e->GetRequestedTypes(), 4);
    EXPECT_EQ(e->QueryEffectInterface(8, &found), 0);  // no known bit: every bit
    EXPECT_EQ(e->GetRequestedTypes(), -1);
    // Two successful requests were made, so after one return the effect is still registered.
    EXPECT_EQ(e->ReleaseEffectInterface(found), 0);
    EXPECT_TRUE(CAFXInterface::IsRegistered(e));
    // The result is the one reference that remains. Deleting now would leave the holder of the
    // requested interface with a dead pointer.
    EXPECT_EQ(e->Release(false), 1);  // still requested: the release is refused
    EXPECT_TRUE(e->ReleaseRefused());
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive + 1);
    EXPECT_EQ(e->ReleaseEffectInterface(found), 0);
    EXPECT_FALSE(CAFXInterface::IsRegistered(e));
    // The refused release used nothing up, so this repeated one takes the last reference and
    // deletes the effect.
    EXPECT_EQ(e->Release(false), 0);
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive);
}

TEST(AudioEffect, GraphicContextsMapOntoQueueEntries) {
    EffectRef e(new FakeAudioEffect());
    ASSERT_EQ(e->CreateGraphicContext(0, 3, 64), 0);
    ASSERT_EQ(e->CreateGraphicContext(0, 1, 32), 0);  // re-made: its old entry goes
    EXPECT_EQ(e->GetQueueEntryCount(), 1);
    ASSERT_EQ(e->CreateGraphicContext(1, 1, 0), 0);
    EXPECT_EQ(e->GetGraphicContextData(1, 0, nullptr), nullptr);  // no entry
    EXPECT_EQ(e->GetGraphicContextData(0, 0, nullptr), nullptr);  // nobody asked yet
    EXPECT_EQ(e->ForwardInterfaceCall(0), 0);
    EXPECT_FALSE(e->IsGraphicContextActive(0));
    void* found = nullptr;
    // The request succeeds, but type 1 alone does not let the queue entry be activated; that needs
    // the type 4 requested below.
    e->QueryEffectInterface(1, &found);  // a type the graphic contexts do not serve
    EXPECT_EQ(e->ActivateQueueEntry(0), -2);
    EXPECT_FALSE(e->IsGraphicContextActive(0));
    e->QueryEffectInterface(4, &found);
    // The same call returned 0 earlier without activating anything; what has changed is the
    // requested type.
    e->ForwardInterfaceCall(0);
    EXPECT_TRUE(e->IsGraphicContextActive(0));
    int32_t size = 0;
    EXPECT_EQ(e->DrawGraphicContext(0, &size, nullptr, 0), -2);  // no data yet
    char* data = static_cast<char*>(e->GetGraphicContextData(0, 0, &size));
    ASSERT_NE(data, nullptr);
    // 32 is the size from the second creation; the 64 of the first went with its entry.
    EXPECT_EQ(size, 32);
    std::memset(data, 1, static_cast<size_t>(size));
    int dc = 0;
    // A missing drawing target gives -21, a context that does not exist -2, and the base class,
    // which draws nothing, -1.
    EXPECT_EQ(e->CallInterfaceWithRecord(0, nullptr, 0, 0, 10, 10, 0), -21);
    EXPECT_EQ(e->CallInterfaceWithRecord(0, &dc, 0, 0, 10, 10, 0), -1);  // the base draws nothing
    EXPECT_EQ(e->CallInterfaceWithRecord(7, &dc, 0, 0, 10, 10, 0), -2);
    e->DeactivateGraphicContexts();
    EXPECT_FALSE(e->IsGraphicContextActive(0));
    EXPECT_EQ(e->RemoveQueueEntry(5), -2);
    e->DestroyGraphicContext(0);
    e->DestroyGraphicContext(42);
    // Context 1 was made with size 0 and never had an entry, so removing context 0 empties the
    // queue, and the unknown 42 changes nothing.
    EXPECT_EQ(e->GetQueueEntryCount(), 0);
    // One return for each of the two successful requests, types 1 and 4; while one is outstanding
    // the effect stays registered.
    e->ReleaseEffectInterface(found);
    e->ReleaseEffectInterface(found);
    EXPECT_FALSE(CAFXInterface::IsRegistered(e.e));
}
