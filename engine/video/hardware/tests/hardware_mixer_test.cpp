/*
 * Checks the mixer path without graphics hardware, by comparing the text log of a recording mixer
 * with the exact calls expected. The tests pass their mixer directly to each function, so the
 * engine-wide pointer is left alone. Small helpers build an object with its media and an effect
 * set from ids. Between them the tests cover negotiation, the order of calls in one render,
 * geometry and background, and the size halving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/video/frames/frame_copies.h"
#include "engine/video/hardware/hardware_mixer.h"
#include "engine/video/mixing/mix_modes.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

// Turns layer ids into short words so a failed comparison of logs can be read; ids without a word
// of their own become "other".
std::string MixerLayerName(REFGUID layer) {
    if (layer == kMixerDefaultLayer) return "default";
    if (layer == kMixerPluginLayer) return "plugin";
    if (layer == kMixerCrossFadeLayer) return "crossfade";
    return "other";
}

// Answers every call and writes it down; the effect set it reports is its own.
class RecordingMixer final : public IHardwareMixer {
public:
    // One line per call, in order: the verb, the layer, then the numbers passed. Pointers are left
    // out, since their values differ between runs.
    std::vector<std::string> calls;
    CEffFlags effects;
    HRESULT frameResult = S_OK;

    HRESULT QueryInterface(REFIID, void** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOINTERFACE;
    }
    // The mixers here are locals of the tests, so the count is a constant and Release never
    // deletes.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT BeginLayer(REFGUID layer, const GUID*, uint32_t f1, uint32_t f2) override {
        calls.push_back("begin " + MixerLayerName(layer) + " " + std::to_string(f1) + " " + std::to_string(f2));
        return S_OK;
    }
    HRESULT EndLayer(REFGUID layer, uint32_t) override {
        calls.push_back("end " + MixerLayerName(layer));
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT SetLayerValue(REFGUID layer, const GUID*, const GUID*, uint32_t category, uint32_t id,
                          int64_t value) override {
        calls.push_back("value " + MixerLayerName(layer) + " " + std::to_string(category) + " " + std::to_string(id) +
                        " " + std::to_string(value));
        return S_OK;
    }
    HRESULT LayerProperty(REFGUID layer, const GUID*, const GUID*, uint32_t op, uint32_t,
                          MixerRequest* r) override {
        calls.push_back("property " + MixerLayerName(layer) + " " + std::to_string(op) + " " +
                        std::to_string(r->recordSize) + " " + std::to_string(r->valueSize) + " " +
                        std::to_string(r->category) + " " + std::to_string(r->kind));
        // Plays the mixer's side of QueryMixerEffects: only a get of category 9, kind 11 writes
        // through the value pointer. The set requests pass theirs as input, and it is left
        // untouched.
        if (op == kMixerPropertyGet && r->category == 9 && r->kind == 11) *static_cast<CEffFlags*>(r->value) = effects;
        return S_OK;
    }
    HRESULT SetLayerFrame(REFGUID layer, const GUID*, IQZVideoFrame*) override {
        calls.push_back("frame " + MixerLayerName(layer));
        // Settable by the test, so that a mixer refusing the frame can be played.
        return frameResult;
    }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT GetLayerOutput(REFGUID layer, const GUID*, IQZVideoFrame** out) override {
        calls.push_back("output " + MixerLayerName(layer));
        if (out != nullptr) *out = nullptr;
        return S_OK;
    }
};

// The object points at the media stored beside it, so a copy would still refer to the media of the
// original. The tests build each one in place and pass its address.
struct MixerObject {
    SampleInfo media{};
    PlayListEntry object{};
    explicit MixerObject(uint32_t material, uint32_t word0 = 0, uint32_t word2 = 0) {
        media.si_Flags = material;
        object.ple_SampleInfo = &media;
        // Word 0 carries the keying flags and word 2 the ghost flag; MixerAcceptsMixType sees them
        // through the object's mix type.
        VideoMixFlagWord(&object, 0) = word0;
        VideoMixFlagWord(&object, 2) = word2;
    }
};

CEffFlags MixerSetOf(std::initializer_list<int32_t> ids) {
    CEffFlags set;
    for (int32_t id : ids) set.UniteWith(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id)));
    return set;
}

TEST(HardwareMixer, WithoutMixerEveryEntryTakesTheSoftwarePath) {
    // Holds as long as no test in the same program leaves a mixer installed.
    EXPECT_EQ(nullptr, GetEngineHardwareMixer());
    MixerObject video(kMaterialVideoFile);
    MixerEntry entry;
    entry.object = &video.object;
    NegotiateHardwareMixer(nullptr, entry, {});
    EXPECT_EQ(0u, entry.hwFlags);
    EXPECT_EQ(E_FAIL, SetMixerLevel(nullptr, entry));
    EXPECT_EQ(E_FAIL, SetMixerLayerFlag(nullptr));
    EXPECT_EQ(E_FAIL, MixOnMixer(nullptr, entry));
    EXPECT_FALSE(QueryMixerEffects(nullptr).IsAnySet());
}

// Each row gives an object, its switched-on effects and the surrounding facts, with the flags
// expected from them. The results fall into steps: 0 is refused outright, 0x5 is layer and level,
// 0x15 adds the single effects, 0x35 the geometry, 0xF5 the two field flags, and 0x1F5 the plug-in
// chain.
TEST(HardwareMixer, NegotiationTable) {
    struct Case {
        const char* name;
        uint32_t material;
        uint32_t word0, word2;
        std::vector<int32_t> effects;  // switched on for the object
        MixerEntryFacts facts;
        uint32_t hwFlags;
    };
    // The mixer can do 12 and 15 only, so the row with 12 and 13 fails on 13 and stops at 0x5.
    const CEffFlags mixerSet = MixerSetOf({12, 15});
    const Case cases[] = {
        {"plain video", kMaterialVideoFile, 0, 0, {}, {}, 0x15 | 0x20 | 0x40 | 0x80},
        {"brightness and contrast on the mixer", kMaterialVideoFile, 0, 0, {12, 15}, {}, 0xF5},
        {"needs source preparation", kMaterialVideoFile, 0, 0, {12, 15}, {.needsSourcePreparation = true}, 0x35},
        {"an effect the mixer lacks", kMaterialVideoFile, 0, 0, {12, 13}, {}, 0x5},
        {"picture: geometry, no fields", kMaterialPicture, 0, 0, {}, {}, 0x35},
        {"title: never the geometry", kMaterialTitle, 0, 0, {}, {}, 0x15},
        {"ghost", kMaterialVideoFile, 0, GRAPHIC2_GHOST, {}, {}, 0},
        {"transparent key", kMaterialVideoFile, GRAPHIC_COLOR_KEYING, 0, {}, {}, 0},
        {"beside a matte transition", kMaterialVideoFile, 0, 0, {}, {.nextToTransitionMixed = true}, 0},
        {"beside a 3D transition off the mixer", kMaterialVideoFile, 0, 0, {}, {.next3DTransition = true}, 0},
        {"plug-in chain on the mixer", kMaterialVideoFile, 0, 0, {},
         {.pluginChainActive = true, .pluginChainOnMixer = true}, 0x1F5},
        {"plug-in chain off the mixer", kMaterialVideoFile, 0, 0, {}, {.pluginChainActive = true}, 0x5},
        {"reader with alpha", kMaterialVideoFile, 0, 0, {}, {.readerHasAlpha = true}, 0x5},
    };
    for (const Case& c : cases) {
        MixerObject o(c.material, c.word0, c.word2);
        for (int32_t id : c.effects) SFXSetActive(&o.object, id);
        // A new mixer and entry for each row keep the results independent of their order.
        RecordingMixer mixer;
        mixer.effects = mixerSet;
        MixerEntry entry;
        entry.object = &o.object;
        NegotiateHardwareMixer(&mixer, entry, c.facts);
        EXPECT_EQ(c.hwFlags, entry.hwFlags) << c.name;
    }
    // A ghost partner of a cross fade keeps the entry off the mixer too.
    MixerObject video(kMaterialVideoFile), ghost(kMaterialVideoFile, 0, GRAPHIC2_GHOST);
    RecordingMixer mixer;
    MixerEntry entry;
    entry.object = &video.object;
    NegotiateHardwareMixer(&mixer, entry, {.crossFadePartner = &ghost.object});
    EXPECT_EQ(0u, entry.hwFlags);
    // The refusal comes before the effect set is asked for, so not even a property call is made.
    EXPECT_TRUE(mixer.calls.empty());
}

TEST(HardwareMixer, LayerOfOneRenderSendsTheLevelBeforeTheFrame) {
    MixerObject video(kMaterialVideoFile);
    RecordingMixer mixer;
    MixerEntry entry;
    entry.object = &video.object;
    // Set by hand, because negotiation does not give kHwAppliesLevel; without that bit the level
    // call would be absent from the log.
    entry.hwFlags = kHwMixesLayer | kHwAppliesLevel | kHwLevelLeftToMixer;
    entry.mixLevel = 200;
    entry.mixType = 2;
    BeginEntryLayer(&mixer, entry);
    EXPECT_EQ(S_OK, MixOnMixer(&mixer, entry));
    EndEntryLayer(&mixer, entry, true);
    // In a "value" line the numbers are category, id and value: level 200 goes out under category
    // 2, then mix type 2 under category 1, both ahead of the frame.
    const std::vector<std::string> want = {"begin default 0 0", "value default 2 0 200", "value default 1 0 2",
                                           "frame default", "end default"};
    EXPECT_EQ(want, mixer.calls);

    // A refused frame is the caller's to mix; a plug-in chain on the mixer takes its own layer.
    mixer.calls.clear();
    mixer.frameResult = E_FAIL;
    // Both bits together select the plug-in layer for begin and end, while the mix type and frames
    // still go to the default one. The level bit is gone, so no level line is expected.
    entry.hwFlags = kHwMixesLayer | kHwSingleEffects | kHwPluginChain;
    BeginEntryLayer(&mixer, entry);
    EXPECT_EQ(E_FAIL, MixOnMixer(&mixer, entry));
    SetAsDstOnMixer(&mixer, entry);
    EndEntryLayer(&mixer, entry, true);
    // Ending twice is only to log both outcomes: a rendered entry names its own layer, an
    // unrendered one the default.
    EndEntryLayer(&mixer, entry, false);
    const std::vector<std::string> plugin = {"begin plugin 0 0", "value default 1 0 2", "frame default",
                                             "frame default", "end plugin", "end default"};
    EXPECT_EQ(plugin, mixer.calls);

    // An entry the mixer does not take makes no call at all.
    mixer.calls.clear();
    entry.hwFlags = 0;
    BeginEntryLayer(&mixer, entry);
    EXPECT_EQ(E_FAIL, MixOnMixer(&mixer, entry));
    EndEntryLayer(&mixer, entry, true);
    EXPECT_TRUE(mixer.calls.empty());
}

TEST(HardwareMixer, GeometryAndBackgroundGoToTheDefaultLayer) {
    const double quad[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    MixerObject video(kMaterialVideoFile), title(kMaterialTitle, GRAPHIC_WHITE_KEYING);
    // Setting a value makes the effect active for the video, so its own colour is sent. The title
    // has only its white keying and falls to the second branch.
    SFXSetValue(&video.object, FX_COLOR_BACKGROUND, 0x123456, 1);
    struct Case {
        PlayListEntry* object;
        std::string background;
    };
    // The log is decimal: 0x123456 reads 1193046 and 0xFFFFFF reads 16777215. The category tells
    // the cases apart, 7 for the effect's value and 18 for the default, both with effect id 107.
    for (const Case& c : {Case{&video.object, "value default 7 107 1193046"},
                          Case{&title.object, "value default 18 107 16777215"}}) {
        RecordingMixer mixer;
        MixerEntry entry;
        entry.object = c.object;
        HandGeometryToMixer(&mixer, entry, DibRect{1, 2, 3, 4}, quad);
        // Numbers of a property line: operation, record size, value size, category, kind. The
        // rectangle is 16 bytes and the quad 64.
        const std::vector<std::string> want = {"property default 1 24 16 5 4", "property default 1 24 64 9 6",
                                               c.background};
        EXPECT_EQ(want, mixer.calls);
    }
    RecordingMixer mixer;
    HandFieldFlagToMixer(&mixer, 1);
    EXPECT_EQ(S_OK, SetMixerLayerFlag(&mixer));
    const std::vector<std::string> want = {"value default 3 0 1", "value default 9 0 1"};
    EXPECT_EQ(want, mixer.calls);
}

TEST(HardwareMixer, FitToMixerMaxSizeHalvesBothSidesTogether) {
    struct Case {
        uint32_t hwFlags;
        int32_t width, height, fitW, fitH;
    };
    // 4000 × 2000 halves to 2000 × 1000, still too wide, then to 1000 × 500. 1920 × 1080 fits
    // already and answers 0 × 0, as does any size without kHwGeometry. 1921 × 3 becomes 960 × 1 by
    // integer division.
    for (const Case& c : {Case{kHwGeometry, 4000, 2000, 1000, 500}, Case{kHwGeometry, 1920, 1080, 0, 0},
                          Case{0, 4000, 2000, 0, 0}, Case{kHwGeometry, 1921, 3, 960, 1}}) {
        MixerEntry entry;
        entry.hwFlags = c.hwFlags;
        int32_t w = c.width, h = c.height;
        FitToMixerMaxSize(entry, 1920, 1080, &w, &h);
        EXPECT_EQ(c.fitW, w) << c.width;
        EXPECT_EQ(c.fitH, h) << c.width;
    }
}

}  // namespace
