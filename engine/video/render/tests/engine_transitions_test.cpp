/*
 * Drives the engine's two-sided transitions (cross fade, alpha matte, plug-in effect) on tiny
 * frames of one colour, so that one pixel tells which side survived or how the two were mixed. The
 * fixture builds a list of entries in the order left, transition, right; an engine made over that
 * list edits it in place, and the tests then read the entries that remain. Fake mixers and
 * plug-ins record or refuse calls where real ones would render. The cache of alpha mixes is shared
 * by the whole program, so it is emptied before and after each test, and its reference counting is
 * tested here too, also from two threads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/render/engine_transitions.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

// A width of 16 gives colour rows of 48 bytes and alpha rows of 16, both multiples of four. The
// rows therefore carry no padding, and filling width times height bytes covers the whole alpha
// plane.
constexpr int32_t kTransW = 16, kTransH = 8;

// Frames of the engine format from the default pool, one colour each.
struct EngineTransitionFixture : ::testing::Test {
    VideoFrameFormat format{};
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    // The engine changes this very list, so a test reads the outcome here after the call. Each
    // entry owns one reference to its frame.
    EngineTransitions::List entries;
    std::string traces;
    std::vector<SampleInfo*> media;
    std::vector<PlayListEntry*> objects;
    SampleInfo track{};

    EngineTransitionFixture() {
        format.Set(MEDIASUBTYPE_RGB24, kTransW, kTransH, -1.0);
        ClearAlphaMixCache();  // the cache is the program's; another test may have filled it
    }
    // Releases only the frames still in the list; a reference a test holds elsewhere is its own to
    // release. The cache is emptied before the pool is given up, because its entries hold
    // references to frames from that pool.
    ~EngineTransitionFixture() override {
        for (auto& e : entries)
            if (e.frame != nullptr) e.frame->Release();
        for (auto* o : objects) delete o;
        for (auto* m : media) delete m;
        ClearAlphaMixCache();
        pool->Release();
    }

    // Returns the frame with one reference, the caller's, which usually passes to an entry through
    // Add. With `alpha` the frame also gets an alpha plane, filled fully opaque.
    IQZVideoFrame* Frame(uint8_t value, bool alpha = false) {
        IQZVideoFrame* f = nullptr;
        EXPECT_EQ(S_OK, pool->AllocateFrame(&f, &format, alpha ? VA_FLAG_ALPHA : 0u, __FILE__, __LINE__));
        const int32_t bytes = f->GetBitmapInfoHeader()->biSizeImage;
        std::memset(f->GetBits(), value, static_cast<size_t>(bytes));
        if (alpha) std::memset(f->GetAlphaBits(), 255, static_cast<size_t>(kTransW * kTransH));
        const DibRect all{0, 0, kTransW, kTransH};
        f->SetValidRect(&all);
        return f;
    }
    // The entries hold plain pointers to the object, so the fixture keeps it and its media until
    // the destructor. An object may therefore be used again after the list was cleared.
    PlayListEntry* Object(uint32_t material, uint32_t word0 = 0) {
        auto* m = new SampleInfo{};
        m->si_Flags = material;
        auto* o = new PlayListEntry{};
        o->ple_SampleInfo = m;
        VideoMixFlagWord(o, 0) = word0;
        media.push_back(m);
        objects.push_back(o);
        return o;
    }
    // Takes over the caller's reference to `frame` without adding one. Entries are appended, so
    // the calls must come in the order left, transition, right: MixTransition is given a single
    // entry and has to find the partners beside it.
    EngineTransitions::It Add(PlayListEntry* object, IQZVideoFrame* frame, int32_t level, uint32_t flags = 0) {
        TransitionEntry e;
        e.object = object;
        e.track = &track;
        e.frame = frame;
        e.mixLevel = level;
        e.flags = flags;
        e.destRect = {0, 0, kTransW, kTransH};
        return entries.insert(entries.end(), e);
    }
    EngineTransitions Engine(IVfxTransitionRenderer* vfx = nullptr) {
        EngineTransitions::Services s;
        s.format = format;
        s.pool = pool;
        s.vfx = vfx;
        // The lambda keeps a pointer to the fixture, and lines from several engines run together
        // in `traces` until a test clears it.
        s.trace = [this](const char* line) { traces += line; };
        return EngineTransitions(entries, s);
    }
    static uint8_t Blue(IQZVideoFrame* f, int x, int yTop) {
        const BitmapInfoHeader* h = f->GetBitmapInfoHeader();
        const int64_t row = DibRowBytes(h->biWidth, 24);
        return f->GetBits()[row * (h->biHeight - 1 - yTop) + x * 3];
    }
    static uint8_t Alpha(IQZVideoFrame* f, int x, int yTop) {
        const BitmapInfoHeader* h = f->GetAlphaBitmapInfoHeader();
        const int64_t row = DibRowBytes(h->biWidth, 8);
        return f->GetAlphaBits()[row * (h->biHeight - 1 - yTop) + x];
    }
};

TEST_F(EngineTransitionFixture, CrossFadeAtHalfLeavesOneEntryWithTheSumAndTheUnion) {
    auto left = Add(Object(kMaterialVideoFile), Frame(200), 128, kEntryCrossFadeLeft);
    auto right = Add(Object(kMaterialVideoFile), Frame(100), 128, kEntryCrossFadeRight);
    // The rectangles share only columns 4 to 9, and the pixel checked below is in column 5, where
    // both sides contribute. Their union is the full 16 by 8.
    left->destRect = {0, 0, 10, kTransH};
    right->destRect = {4, 0, kTransW, kTransH};
    auto engine = Engine();
    auto kept = engine.MixTransition(right);
    ASSERT_EQ(1u, entries.size());
    ASSERT_TRUE(kept == entries.begin());
    // The levels add up, 128 + 128 = 256, and the cross-fade flags are gone, so the kept entry
    // counts as an ordinary one at full level.
    EXPECT_EQ(256, kept->mixLevel);
    EXPECT_EQ(0u, kept->flags & (kEntryCrossFadeLeft | kEntryCrossFadeRight));
    EXPECT_TRUE((kept->destRect == DibRect{0, 0, kTransW, kTransH}));
    EXPECT_EQ(150, Blue(kept->frame, 5, 3));  // (200 + 100) / 2
}

// A level of 256 on one side is no cross fade; a partner without a frame is
// dropped with its result code.
TEST_F(EngineTransitionFixture, CrossFadeShortCutsAndMissingFrames) {
    struct Case {
        const char* name;
        int32_t leftLevel, rightLevel;
        bool leftFrame, rightFrame;
        HRESULT result;
        // Tells which side was kept: 200 is the left frame's colour, 100 the right one's.
        uint8_t keptValue;
        const char* trace;
    };
    // The rows with a missing frame use level 100 on both sides, so the short cut for a level of
    // 256 cannot apply and the absent frame alone decides the result.
    const Case cases[] = {
        {"left full", 256, 100, true, true, 1, 200, ""},
        {"right full", 100, 256, true, true, 1, 100, "not a cross fade - just taking right"},
        {"right frame missing", 100, 100, true, false, kTransitionPartnerMissing, 200, ""},
        {"left frame missing", 100, 100, false, true, kTransitionPartnerMissing, 100, ""},
    };
    for (const Case& c : cases) {
        entries.clear();
        traces.clear();
        auto left = Add(Object(kMaterialVideoFile), c.leftFrame ? Frame(200) : nullptr, c.leftLevel, kEntryCrossFadeLeft);
        auto right =
            Add(Object(kMaterialVideoFile), c.rightFrame ? Frame(100) : nullptr, c.rightLevel, kEntryCrossFadeRight);
        auto engine = Engine();
        HRESULT result = S_OK;
        auto kept = engine.MixCrossFade(left, right, &result);
        EXPECT_EQ(c.result, result) << c.name;
        ASSERT_EQ(1u, entries.size()) << c.name;
        ASSERT_NE(nullptr, kept->frame) << c.name;
        EXPECT_EQ(c.keptValue, Blue(kept->frame, 0, 0)) << c.name;
        // An empty text is found in any string, so the rows with "" ask nothing of the traces.
        EXPECT_NE(std::string::npos, traces.find(c.trace)) << c.name;
    }
    HRESULT result = S_OK;
    auto engine = Engine();
    // The end of the list is no entry: the call answers with the end and an error code, which must
    // replace the S_OK set beforehand.
    EXPECT_TRUE(engine.MixCrossFade(engine.End(), entries.begin(), &result) == engine.End());
    EXPECT_EQ(E_INVALIDARG, result);
}

// A matte with nothing coming in cuts the outgoing object (which takes the
// incoming side, the matte's percents swapped) into what lies below: one
// entry remains, mixed through the alpha the matte made.
TEST_F(EngineTransitionFixture, AlphaMatteWithoutIncomingObjectCutsTheOutgoingOne) {
    auto left = Add(Object(kMaterialVideoFile), Frame(200), 256);
    IQZVideoFrame* matte = Frame(0);
    const BitmapInfoHeader* mh = matte->GetBitmapInfoHeader();
    const int64_t row = DibRowBytes(mh->biWidth, 24);
    // Fills 3 * 16 / 2 = 24 bytes of each row, which is 8 pixels: columns 0 to 7 turn white and 8
    // to 15 stay black. Every row is alike, so the bottom-up order does not matter here.
    for (int y = 0; y < kTransH; ++y) std::memset(matte->GetBits() + row * y, 255, 3 * kTransW / 2);  // white left half
    auto transition = Add(Object(kMaterialVideoFile, GRAPHIC_ALPHA_KEYING), matte, 256, kEntryAlphaTransition);
    auto engine = Engine();
    auto next = engine.MixTransition(transition);
    ASSERT_EQ(1u, entries.size());
    EXPECT_TRUE(next == left);
    EXPECT_EQ(kMixTypeOver, left->mixType);
    EXPECT_NE(0u, left->flags & kEntryMixesThroughAlpha);
    IQZVideoFrame* cut = left->frame;
    ASSERT_NE(nullptr, cut->GetAlphaBitmapInfoHeader());
    // Column 2 lies under the white half and column 12 under the black one. The colour is 200 in
    // both, so the cut shows in the alpha plane alone; the checks on it allow one step of
    // rounding.
    EXPECT_EQ(200, Blue(cut, 2, 2));
    EXPECT_EQ(200, Blue(cut, 12, 2));
    // Reversed: where the matte is white the outgoing object is gone, where black it stays.
    EXPECT_LE(Alpha(cut, 2, 2), 1);
    EXPECT_GE(Alpha(cut, 12, 2), 254);
}

TEST_F(EngineTransitionFixture, TheSameAlphaMixTwiceComesFromTheCache) {
    IQZVideoFrame* incoming = Frame(90, true);
    IQZVideoFrame* matte = Frame(255);
    IQZVideoFrame* results[2] = {};
    for (auto*& result : results) {
        entries.clear();
        // Each round gives one reference of each frame to the entries and keeps the test's own.
        // Both frames so stay alive, and the second round looks up the same pointers as the first.
        incoming->AddRef();
        matte->AddRef();
        auto left = Add(Object(kMaterialVideoFile), Frame(10), 256);
        auto transition = Add(Object(kMaterialVideoFile, GRAPHIC_ALPHA_KEYING), matte, 256, kEntryAlphaTransition);
        auto right = Add(Object(kMaterialVideoFile), incoming, 256);
        (void)left;
        (void)transition;
        auto engine = Engine();
        HRESULT hr = E_FAIL;
        engine.MixAlphaTransition(entries.begin(), std::next(entries.begin()), right, &hr);
        EXPECT_EQ(S_OK, hr);
        // The transition's entry is gone, while the outgoing and the incoming one remain; the
        // second of them now holds the mix.
        ASSERT_EQ(2u, entries.size());
        result = std::next(entries.begin())->frame;
    }
    // Compares pointers, not pixels: the second round must give the very frame the first one made,
    // although its outgoing frame was allocated anew.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(1u, AlphaMixCacheSize());
    incoming->Release();
    matte->Release();
}

TEST_F(EngineTransitionFixture, AlphaMixCacheDropsTheLeastRecentlyUsedOfSix) {
    std::vector<IQZVideoFrame*> frames;
    for (int i = 0; i < 6; ++i) frames.push_back(Frame(static_cast<uint8_t>(i)));
    IQZVideoFrame* matte = Frame(255);
    // Each frame is stored as the result for itself, so a hit is recognised by its pointer. After
    // the loop the order from oldest to newest is 0, 1, 2, 3, 4.
    for (int i = 0; i < 5; ++i) StoreAlphaMix(frames[i], frames[i], matte, 7, 0, 100);
    IQZVideoFrame* hit = FindAlphaMix(frames[0], matte, 7, 0, 100);  // the first is used again
    EXPECT_EQ(frames[0], hit);
    hit->Release();
    EXPECT_EQ(nullptr, FindAlphaMix(frames[0], matte, 7, 0, 99)) << "parameters are part of the key";
    // The lookup of frame 0 made the order 1, 2, 3, 4, 0. A sixth entry exceeds the five places,
    // so frame 1 has to go although frame 0 was stored earlier.
    StoreAlphaMix(frames[5], frames[5], matte, 7, 0, 100);
    EXPECT_EQ(5u, AlphaMixCacheSize());
    EXPECT_EQ(nullptr, FindAlphaMix(frames[1], matte, 7, 0, 100)) << "the oldest unused went";
    for (int i : {0, 2, 5}) {
        IQZVideoFrame* f = FindAlphaMix(frames[i], matte, 7, 0, 100);
        EXPECT_EQ(frames[i], f) << i;
        if (f != nullptr) f->Release();
    }
    ClearAlphaMixCache();
    // A count of 0 here shows that the cache gave back each reference it took and that every hit
    // was released.
    for (auto* f : frames) EXPECT_EQ(0u, f->Release());
    EXPECT_EQ(0u, matte->Release());
}

// Lookups hand out references while another thread's stores trim the cache.
TEST_F(EngineTransitionFixture, AlphaMixCacheConcurrency) {
    IQZVideoFrame* matte = Frame(255);
    std::vector<IQZVideoFrame*> frames;
    for (int i = 0; i < 8; ++i) frames.push_back(Frame(static_cast<uint8_t>(i)));
    // Eight frames compete for five places, so the threads keep pushing each other's entries out.
    // They start three frames apart, which lets one find what the other has just stored.
    const auto work = [&](int offset) {
        for (int n = 0; n < 3000; ++n) {
            IQZVideoFrame* f = frames[static_cast<size_t>((n + offset) % 8)];
            if (IQZVideoFrame* hit = FindAlphaMix(f, matte, 7, 0, 100)) {
                EXPECT_EQ(f, hit);
                hit->Release();
            } else {
                StoreAlphaMix(f, f, matte, 7, 0, 100);
            }
        }
    };
    std::thread a(work, 0), b(work, 3);
    a.join();
    b.join();
    // How the threads interleave decides what is left, so only the upper bound is checked.
    EXPECT_LE(AlphaMixCacheSize(), 5u);
    ClearAlphaMixCache();
    for (auto* f : frames) EXPECT_EQ(0u, f->Release());
    EXPECT_EQ(0u, matte->Release());
}

// Both sides of a cross fade on the mixer: its cross-fade layer gets each
// side's fade, mix type and frame, and its output becomes the left frame.
class CrossFadeRecorder final : public IHardwareMixer {
public:
    // One line for each call in the order received, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> calls;
    IQZVideoFrame* output = nullptr;
    static std::string Name(REFGUID g) {
        if (g == kMixerCrossFadeLayer) return "crossfade";
        if (g == kMixerTransitionLeft) return "left";
        if (g == kMixerTransitionRight) return "right";
        return "other";
    }
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The mixer lives on the test's stack, so the counts are constant and Release never deletes
    // it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // The number recorded after the layer's name tells the two passes over the cross-fade layer
    // apart: 0 for the left side, 1 for the right.
    HRESULT BeginLayer(REFGUID g, const GUID*, uint32_t a, uint32_t) override {
        calls.push_back("begin " + Name(g) + " " + std::to_string(a));
        return S_OK;
    }
    HRESULT EndLayer(REFGUID g, uint32_t) override {
        calls.push_back("end " + Name(g));
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT SetLayerValue(REFGUID g, const GUID*, const GUID*, uint32_t category, uint32_t, int64_t v) override {
        calls.push_back("value " + Name(g) + " " + std::to_string(category) + " " + std::to_string(v));
        return S_OK;
    }
    HRESULT LayerProperty(REFGUID, const GUID*, const GUID*, uint32_t, uint32_t, MixerRequest*) override { return S_OK; }
    HRESULT SetLayerFrame(REFGUID g, const GUID*, IQZVideoFrame*) override {
        calls.push_back("frame " + Name(g));
        return S_OK;
    }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    // Hands out `output` without adding a reference. The one reference made by the test passes to
    // the entry, and the fixture releases it from there.
    HRESULT GetLayerOutput(REFGUID g, const GUID*, IQZVideoFrame** out) override {
        calls.push_back("output " + Name(g));
        *out = output;
        return S_OK;
    }
};

TEST_F(EngineTransitionFixture, CrossFadeOnTheMixerHandsBothSidesToItsLayer) {
    auto left = Add(Object(kMaterialVideoFile), Frame(200), 128, kEntryCrossFadeLeft);
    auto right = Add(Object(kMaterialVideoFile), Frame(100), 200, kEntryCrossFadeRight);
    left->hwFlags = right->hwFlags = kHwMixesLayer;
    right->hwFlags |= kHwPluginChain;  // its chain runs on its own input layer
    CrossFadeRecorder mixer;
    mixer.output = Frame(42);
    // Filled by hand because Engine() sets no mixer.
    EngineTransitions::Services s;
    s.format = format;
    s.pool = pool;
    s.mixer = &mixer;
    EngineTransitions engine(entries, s);
    HRESULT hr = E_FAIL;
    auto kept = engine.MixCrossFade(left, right, &hr);
    EXPECT_EQ(S_OK, hr);
    ASSERT_EQ(1u, entries.size());
    EXPECT_TRUE(kept == left);
    EXPECT_EQ(mixer.output, kept->frame);
    // 128 + 200 = 328, above the full level of 256.
    EXPECT_EQ(328, kept->mixLevel) << "the mixer's sum is not capped";
    // The right side's plug-in chain opens and closes its own layer between the two passes; the
    // left side has no chain and so no such layer. The output is read before the second pass ends.
    // Comparing the whole list also catches an extra or a swapped call.
    const std::vector<std::string> want = {
        "begin crossfade 0", "value crossfade 20 256", "value crossfade 1 1", "frame crossfade",
        "end crossfade",     "begin right 0",          "end right",           "begin crossfade 1",
        "value crossfade 20 256", "value crossfade 1 1", "frame crossfade",  "output crossfade",
        "end crossfade"};
    EXPECT_EQ(want, mixer.calls);
}

// A plug-in that cannot render marks its object, which later renders leave
// out; the two objects are then shown without the effect.
class RefusingVfx final : public IVfxTransitionRenderer {
public:
    int calls = 0;
    // Leaves the output pointer alone and counts the attempt, which is how the test sees whether
    // the engine asked at all.
    HRESULT Render(PlayListEntry*, SampleInfo*, int32_t, IQZVideoFrame*, IQZVideoFrame*, IQZVideoFrame**) override {
        ++calls;
        return E_NOTIMPL;
    }
};

class MixingVfx final : public IVfxTransitionRenderer {
public:
    IQZVideoFrame* output = nullptr;
    // Passes on the test's single reference to `output`, as the recorder above does.
    HRESULT Render(PlayListEntry*, SampleInfo*, int32_t, IQZVideoFrame*, IQZVideoFrame*, IQZVideoFrame** out) override {
        *out = output;
        return S_OK;
    }
};

TEST_F(EngineTransitionFixture, VfxTransitionThatCannotRenderIsMarkedAndFallsBack) {
    auto left = Add(Object(kMaterialVideoFile), Frame(200), 256);
    // Kept in a variable because the second half of the test needs this same object, with the mark
    // the first render leaves on it.
    PlayListEntry* effect = Object(kMaterial3DEffect);
    auto transition = Add(effect, nullptr, 256, kEntryVfxTransition);
    auto right = Add(Object(kMaterialVideoFile), Frame(100), 256);
    (void)left;
    (void)transition;
    RefusingVfx vfx;
    auto engine = Engine(&vfx);
    auto kept = engine.MixTransition(std::next(entries.begin()));
    EXPECT_EQ(1, vfx.calls);
    EXPECT_NE(0u, effect->ple_Flags & kObjectFailedVfx);
    // Falling back removes the left entry and the transition, and the right one stays with its own
    // picture, 100.
    ASSERT_EQ(1u, entries.size());
    EXPECT_TRUE(kept == right);
    EXPECT_EQ(100, Blue(kept->frame, 0, 0));

    // Marked, it is not offered to the plug-in again.
    entries.clear();
    Add(Object(kMaterialVideoFile), Frame(200), 256);
    Add(effect, nullptr, 256, kEntryVfxTransition);
    Add(Object(kMaterialVideoFile), Frame(100), 256);
    HRESULT hr = S_OK;
    // Calls the plug-in step directly, without MixTransition around it, so its bare answer shows:
    // the end of the list and E_NOTIMPL. The plug-in's count stays at 1, since the mark on the
    // object is enough to refuse.
    auto again = Engine(&vfx);
    EXPECT_TRUE(again.MixVfxTransition(entries.begin(), std::next(entries.begin()), std::prev(entries.end()), &hr) ==
                again.End());
    EXPECT_EQ(E_NOTIMPL, hr);
    EXPECT_EQ(1, vfx.calls);
}

TEST_F(EngineTransitionFixture, VfxTransitionOutputReplacesBothPartners) {
    Add(Object(kMaterialVideoFile), Frame(200), 256);
    Add(Object(kMaterial3DEffect), nullptr, 256, kEntryVfxTransition);
    Add(Object(kMaterialVideoFile), Frame(100), 256);
    MixingVfx vfx;
    vfx.output = Frame(42);
    auto engine = Engine(&vfx);
    HRESULT hr = E_FAIL;
    auto kept = engine.MixTransition(std::next(entries.begin()));
    (void)hr;
    ASSERT_EQ(1u, entries.size());
    // The plug-in's frame, not a copy of it, ends up in the one entry left, at full level.
    EXPECT_EQ(vfx.output, kept->frame);
    EXPECT_EQ(256, kept->mixLevel);
}

}  // namespace
