// The picture cache: levels, replacement, eviction under the memory limit,
// the frame pipeline's bookkeeping, and picture objects end to end from a
// picture file on disk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/geometry/object_picture_answers.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/pictures/picture_pipeline.h"
#include "engine/video/titles/title_data.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_effects_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_close.h"
#include "model/media/picture_length.h"
#include "model/projects/object_file.h"
#include "model/templates/template_placeholders.h"
#include "model/templates/template_services.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"

namespace {

namespace fs = std::filesystem;
namespace img = vidcraft::image;

// Fills each colour byte with the shade, so the picture is an even grey. The fill covers whole
// padded rows: at 24 bits a DIB row is rounded up to four bytes, so a width of 3 takes 12 bytes
// rather than 9. The caller owns the returned reference and has to release it. With alpha set, the
// frame also gets an opaque alpha plane, which the memset does not touch.
IQZVideoFrame* PicCacheFrame(int32_t width, int32_t height, uint8_t shade = 0x40, bool alpha = false) {
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, width, height, -1.0);
    IQZVideoFrame* frame =
        CreateVideoFrame(&f, alpha ? VIDEOFRAME_CREATE_OPAQUE_ALPHA : 0, kBitmapCacheMemType, __FILE__, __LINE__);
    if (frame != nullptr) std::memset(frame->GetBits(), shade, static_cast<size_t>(DibRowBytes(width, 24) * height));
    return frame;
}

// Lists the keys in the order the cache holds them, which is what the tests compare. TakeEntries
// leaves the entries in the cache and hands out references, so each call needs its ReleaseEntries;
// otherwise the frames would stay alive and count as held by someone else.
std::vector<uint32_t> PicCacheKeys(const BMProject& cache) {
    std::vector<uint32_t> keys;
    const auto entries = cache.TakeEntries();
    for (const BMCacheEntry* e : entries) keys.push_back(e->key);
    BMProject::ReleaseEntries(entries);
    return keys;
}

// Inserts a frame of the size under the key; the cache keeps its own reference.
void PicCachePut(BMProject& cache, uint32_t key, int32_t width = 8, int32_t height = 8) {
    // The new frame starts with this function's own reference, which is released once the cache
    // has taken one. ASSERT_TRUE leaves only this helper, not the test that called it, so a
    // refused insert shows up in the caller as a missing key.
    IQZVideoFrame* f = PicCacheFrame(width, height);
    ASSERT_TRUE(cache.InsertFrame(f, key, 0, 0, -1.0, -1, 0));
    f->Release();
}

// The trace sink is a lambda without captures and reaches the running test's list through this
// pointer. It is valid only between SetUp and TearDown, which removes the sink before the
// fixture's list is destroyed.
std::vector<std::string>* g_picCacheTraces = nullptr;

// Gives each test a private folder and a trace list, and puts the process-wide cache settings
// (trace sink, clock, limit) back afterwards. Those settings outlive a test, so one left changed
// would alter the results of the tests that run after it.
class PicCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_picCacheTraces = &traces_;
        SetPictureCacheTraceSink([](const std::string& line) { g_picCacheTraces->push_back(line); });
        // The setter returns the previous limit, so setting the current value again records it
        // without changing anything.
        savedLimit_ = SetBitmapCacheLimit(GetBitmapCacheLimit());
        std::string pattern = (fs::temp_directory_path() / ("vidcraft-piccache-" + std::to_string(getpid()) + "-XXXXXX")).string();
        // mkdtemp replaces the X characters in the string itself, which is why the pattern is a
        // mutable string and dir_ is taken from it only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // The clock has to go as well as the sink: the eviction test installs one that refers to a
    // local variable of its body, and that variable no longer exists when this runs.
    void TearDown() override {
        SetPictureCacheTraceSink(nullptr);
        SetBitmapCacheClock(nullptr);
        SetBitmapCacheLimit(savedLimit_);
        fs::remove_all(dir_);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    // Writes a JPEG whose left half has the shade and whose right half has 255 minus the shade.
    // The split is counted in bytes: at width 32 a row has 96 bytes, the first 48 (16 pixels) get
    // 60 and the rest 195 when the shade is 60. JPEG is lossy, so tests should compare against a
    // decoded frame, not against the shade itself.
    std::string WriteJpeg(const std::string& name, int width, int height, uint8_t shade) {
        img::Picture p;
        EXPECT_EQ(img::AllocatePicture(p, width, height, img::Layout::Bgr24, img::kDefaultMaxPixels), img::Status::Ok);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 3; ++x) p.Row(y)[x] = static_cast<uint8_t>(x < width * 3 / 2 ? shade : 255 - shade);
        std::vector<uint8_t> out;
        EXPECT_EQ(img::EncodeJpeg(p, {90, img::ChromaSampling::S444, true}, out), img::Status::Ok);
        const std::string path = PathOf(name);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                    static_cast<std::streamsize>(out.size()));
        return path;
    }
    // Counts the warnings that a frame was made although its key was already cached. Each match
    // adds 1 because the comparison yields a bool. The text must stay in step with the message the
    // cache traces.
    int Recalculations() const {
        int n = 0;
        for (const std::string& t : traces_) n += t.find("recalculated a frame") != std::string::npos;
        return n;
    }

    std::vector<std::string> traces_;
    // The limit found by SetUp; also the value the limit test expects back from its first call to
    // the setter.
    uint64_t savedLimit_ = 0;
    fs::path dir_;
};

// The highest stage bit in a key decides its level: 0x019 holds 0x001, 0x008 and 0x010 and is
// level 4 because of 0x010. Bits such as 0x100, 0x400, 0x800 and 0x1000 do not raise it, so 0x100
// alone is level 0 and 0x405 is level 2 through 0x004. The masks go the other way, from a level to
// the key bits a flush drops; levels 3 and 4 share 0x18, and levels without a flush give 0.
TEST(PicCacheKeys, LevelsAndFlushMasks) {
    const struct {
        uint32_t key;
        int32_t level;
    } levels[] = {{0x000, 0}, {0x001, 1}, {0x002, 1}, {0x405, 2}, {0x009, 3}, {0x019, 4},
                  {0x0D1, 5}, {0x100, 0}, {0x941, 5}, {0x1001, 1}};
    for (const auto& c : levels) EXPECT_EQ(CacheKeyLevel(c.key), c.level) << std::hex << c.key;
    EXPECT_EQ(CacheLevelMask(2), 0x04u);
    EXPECT_EQ(CacheLevelMask(3), 0x18u);
    EXPECT_EQ(CacheLevelMask(4), 0x18u);
    EXPECT_EQ(CacheLevelMask(5), 0x40u);
    EXPECT_EQ(CacheLevelMask(1), 0u);
    EXPECT_EQ(CacheLevelMask(7), 0u);
}

// Level changes: what each one stores and which keys survive it.
TEST_F(PicCacheTest, CacheLevelChangesFlushTheStagesTheyGiveUp) {
    // The expected keys are listed largest frame first, as the cache orders them. An entry goes
    // when its key shares a bit with the flushed mask: with 0x18, both 0x008 and 0x019 go while
    // 0x041 stays. In the last row the mask is 0x04, so only 0x004 is lost although the other
    // stages lie above the new level.
    const struct {
        int32_t from, to, stored;
        std::vector<uint32_t> left;
    } cases[] = {
        {5, 2, 3, {0x001, 0x004, 0x041}},         // 2 is kept as 3; lowering flushes 0x08 and 0x10
        {5, 3, 3, {0x001, 0x004, 0x041}},
        {3, 5, 5, {0x001, 0x004, 0x041}},         // raising from 3 flushes them too
        {5, 4, 4, {0x001, 0x004, 0x008, 0x019}},  // lowering to 4 flushes level 5 (0x40)
        {5, 5, 5, {0x001, 0x004, 0x008, 0x019, 0x041}},
        {4, 1, 1, {0x001, 0x008, 0x019, 0x041}},  // to 1: the flush of level 2 (0x04)
    };
    for (const auto& c : cases) {
        BMProject cache("x.jpg", 0, 0, 0, c.from);
        // Sizes make the order predictable: larger first.
        PicCachePut(cache, 0x001, 20, 20);
        PicCachePut(cache, 0x004, 19, 19);
        PicCachePut(cache, 0x008, 18, 18);
        PicCachePut(cache, 0x019, 17, 17);
        PicCachePut(cache, 0x041, 16, 16);
        // The return value is the level before the change, so a caller can put it back later; the
        // level actually stored is read separately because it can differ from the one asked for.
        EXPECT_EQ(cache.SetCacheLevel(c.to), c.from);
        EXPECT_EQ(cache.CacheLevel(), c.stored);
        EXPECT_EQ(PicCacheKeys(cache), c.left) << c.from << "->" << c.to;
    }
}

// The order depends on the frame size, not on the key or the time of insertion. Replacing an entry
// therefore can move it: the new frame is placed by its own size.
TEST_F(PicCacheTest, EntriesStandLargestFirstAndEqualKeysReplaceWithAWarning) {
    BMProject cache("x.jpg", 0, 0, 0, 5);
    PicCachePut(cache, 0x004, 10, 10);
    PicCachePut(cache, 0x001, 30, 30);
    PicCachePut(cache, 0x041, 20, 20);
    PicCachePut(cache, 0x019, 20, 20);  // equal size: after the one already there
    EXPECT_EQ(PicCacheKeys(cache), (std::vector<uint32_t>{0x001, 0x041, 0x019, 0x004}));
    EXPECT_EQ(Recalculations(), 0);

    // The replacement is 12 by 12 where the old frame was 20 by 20, so key 0x041 falls behind
    // 0x019 (20 by 20) but stays ahead of 0x004 (10 by 10). Exactly one warning follows, because
    // the key was already present.
    IQZVideoFrame* again = PicCacheFrame(12, 12);
    ASSERT_TRUE(cache.ReplaceAndInsert(again, 0x041, 0, 0, -1.0, -1, 0));
    EXPECT_EQ(Recalculations(), 1);
    EXPECT_EQ(PicCacheKeys(cache), (std::vector<uint32_t>{0x001, 0x019, 0x041, 0x004}));
    // Mode 0 wants the whole key to match; a search by shared bits would have stopped at 0x001,
    // which stands first. The result carries a reference of its own, hence the Release here and
    // after each later lookup.
    IQZVideoFrame* found = cache.FindEntryByKey(0x041, 0);
    EXPECT_EQ(found, again);
    found->Release();
    EXPECT_TRUE(cache.ContainsFrame(again));
    again->Release();

    // Mode 1 finds the first entry sharing a bit; the base frame is key 1.
    found = cache.FindEntryByKey(0x010, 1);
    // The entries now stand as 0x001, 0x019, 0x041, 0x004. The first has no bit in common with
    // 0x010, so the search ends at 0x019.
    ASSERT_NE(found, nullptr);
    found->Release();
    IQZVideoFrame* base = cache.GetBaseFrame();
    ASSERT_NE(base, nullptr);
    int32_t wh[2];
    base->GetDimensions(wh);
    // The width of 30 identifies the frame inserted under 0x001, since no other entry has that
    // size.
    EXPECT_EQ(wh[0], 30);
    base->Release();
    // No key in the cache contains 0x100, so a search by shared bits comes back empty.
    EXPECT_EQ(cache.FindEntryByKey(0x100, 1), nullptr);
}

// The replacement rules on a table of (new key, old key, cache level).
TEST_F(PicCacheTest, SupersededEntries) {
    // Each row asks whether storing newKey makes an entry under oldKey obsolete. The answer can
    // depend on more than the two keys: the cache level matters for plain bases, and others lists
    // entries that must already be present for the 0x400 and 0x800 rules to apply. Compare the two
    // rows with 0x411, 0x001 and level 5, which differ only in the 0x802 entry.
    const struct {
        uint32_t newKey, oldKey;
        int32_t level;
        std::vector<uint32_t> others;
        bool replaced;
    } cases[] = {
        {0x201, 0x001, 5, {}, false},     // differ in the variant mark
        {0x041, 0x041, 5, {}, true},      // equal: recalculated
        {0x002, 0x002, 5, {}, true},
        {0x006, 0x002, 5, {}, true},      // both previews, old level <= new
        {0x001, 0x002, 5, {}, false},
        {0x904, 0x801, 5, {}, true},      // both 0x800, 1 <= 2
        {0x004, 0x010, 5, {}, false},     // old lacks 0x001
        {0x005, 0x001, 3, {}, true},      // base 1 -> 2
        {0x411, 0x001, 3, {}, false},     // below level 4 plain bases stay
        {0x411, 0x001, 5, {0x802}, true}, // 0x400 while some entry has 0x802
        {0x411, 0x001, 5, {}, false},
        {0x811, 0x001, 5, {0x401}, true}, // 0x800 while some entry has 0x400
        {0x441, 0x401, 5, {}, true},      // both 0x400, 1 <= 5
    };
    for (const auto& c : cases) {
        // A fresh cache per row, because the rule looks at the level and at the entries present,
        // and leftovers from an earlier row would change the answer.
        BMProject cache("x.jpg", 0, 0, 0, c.level);
        for (uint32_t k : c.others) PicCachePut(cache, k);
        // The old entry is never put into the cache and has no frame; the key is the only thing
        // set on it, and that is enough for the rule.
        BMCacheEntry old;
        old.key = c.oldKey;
        EXPECT_EQ(cache.IsEntrySuperseded(c.newKey, &old), c.replaced) << std::hex << c.newKey << " " << c.oldKey;
    }
}

TEST_F(PicCacheTest, FrozenCachesRefuseEveryChange) {
    // Any one of the three marks is enough to freeze a cache, so each is tried alone. The entry is
    // put in before the mark is set, since afterwards the insert would be refused.
    for (uint32_t flag : {BMFLAG_FROZEN_LOAD, BMFLAG_FROZEN, BMFLAG_PRELOADED}) {
        BMProject cache("x.jpg", 0, 0, 0, 5);
        PicCachePut(cache, 0x001);
        cache.SetFlags(flag);
        IQZVideoFrame* f = PicCacheFrame(4, 4);
        EXPECT_FALSE(cache.InsertFrame(f, 0x041, 0, 0, -1, -1, 0));
        EXPECT_FALSE(cache.ReplaceAndInsert(f, 0x001, 0, 0, -1, -1, 0));
        // On a cache that is not frozen, a mask of 0 drops the entries whatever their keys. Here
        // neither this nor the flush of the base may remove the single entry.
        cache.FlushKeys(0);
        cache.FlushBase();
        EXPECT_EQ(cache.EntryCount(), 1);
        EXPECT_FALSE(cache.IsEvictable());
        f->Release();
        if (flag == BMFLAG_PRELOADED) {
            // Playback stopping lifts the preloaded mark of every registered cache.
            RegisterBitmapCache(&cache);
            ClearPreloadedMarks();
            UnregisterBitmapCache(&cache);
            // The mark is lifted only on caches in the registry, which is why this local one is
            // registered for the call and taken out again before it goes out of scope.
            EXPECT_FALSE(cache.IsFrozen());
        }
    }
    BMProject cache("x.jpg", 0, 0, 0, 5);
    // These refusals have nothing to do with freezing: the cache is unfrozen, but a null frame, a
    // null entry and an entry without a frame are each turned away.
    EXPECT_FALSE(cache.InsertFrame(nullptr, 1, 0, 0, -1, -1, 0));
    EXPECT_FALSE(cache.AddEntry(nullptr));
    BMCacheEntry empty;
    EXPECT_FALSE(cache.AddEntry(&empty));
}

// The target already holds a 10 by 10 frame, so of the two source entries only the 20 by 20 one
// under 0x455 is copied. It then stands first because it is the larger.
TEST_F(PicCacheTest, CopiedEntriesSkipFrameSizesAlreadyHeld) {
    BMProject from("x.jpg", 0, 0, 0, 5), to("x.jpg", 0, 0, 0, 5);
    PicCachePut(from, 0x455, 20, 20);
    PicCachePut(from, 0x001, 10, 10);
    PicCachePut(to, 0x001, 10, 10);
    const auto entries = from.TakeEntries();
    EXPECT_TRUE(to.CopyEntriesFrom(&entries));
    EXPECT_FALSE(to.CopyEntriesFrom(nullptr));
    // The taken references can go at once: the target keeps its own on what it copied, as the key
    // check after this shows.
    BMProject::ReleaseEntries(entries);
    EXPECT_EQ(PicCacheKeys(to), (std::vector<uint32_t>{0x455, 0x001}));
}

// Three caches with base pictures over the limit: the oldest that is not
// spared loses its base picture; with two nothing goes.
TEST_F(PicCacheTest, EvictionTakesTheOldestBaseAndNeverWithTwoPictures) {
    // A clock under the test's control makes the ages exact. It is read through a reference, so
    // assigning to the variable moves the time for the cache code as well.
    uint32_t now = 1000;
    SetBitmapCacheClock([&now] { return now; });
    BMProject a("a.jpg", 0, 0, 0, 5), b("b.jpg", 0, 0, 0, 5), c("c.jpg", 0, 0, 0, 5);
    // The comma sets the clock before the insert, so the base pictures are dated 100 for a, 50 for
    // b and 200 for c. That makes b the oldest and a the next, whatever the order of registration.
    now = 100, PicCachePut(a, 0x001);
    now = 50, PicCachePut(b, 0x001);
    PicCachePut(b, 0x041, 4, 4);
    now = 200, PicCachePut(c, 0x001);
    now = 1000;
    RegisterBitmapCache(&a);
    RegisterBitmapCache(&b);
    // A limit of 1 is exceeded by whatever the caches hold, so from here on only the rules about
    // picture count, sparing and use by others keep an entry in place.
    SetBitmapCacheLimit(1);
    EnforceBitmapCacheLimit(nullptr);
    // Only a and b are registered so far; their one and two entries are all still there, because
    // two pictures are too few for anything to be evicted.
    EXPECT_EQ(a.EntryCount() + b.EntryCount(), 3);

    RegisterBitmapCache(&c);
    EnforceBitmapCacheLimit(&b);  // b is the oldest but spared: a goes
    EXPECT_EQ(a.EntryCount(), 0);
    EXPECT_EQ(b.EntryCount(), 2);
    EXPECT_EQ(c.EntryCount(), 1);

    // The new base of a is dated 1000, so b with its date of 50 is again the oldest, and this time
    // it is not spared.
    PicCachePut(a, 0x001);
    EnforceBitmapCacheLimit(nullptr);  // b's base goes, its derived stage stays
    EXPECT_EQ(PicCacheKeys(b), (std::vector<uint32_t>{0x041}));

    // A base picture someone else still holds is not evictable.
    PicCachePut(b, 0x001);
    // This reference is what protects the base of b: while it is held, enforcing the limit leaves
    // both entries of b in place. It must be released again, or the frame would outlive the cache.
    IQZVideoFrame* held = b.GetBaseFrame();
    now = 10;
    EnforceBitmapCacheLimit(&c);
    EXPECT_EQ(b.EntryCount(), 2);
    held->Release();
    // The three caches are locals, so they leave the registry before they are destroyed; an
    // eviction run started by a later test must not meet them.
    UnregisterBitmapCache(&a);
    UnregisterBitmapCache(&b);
    UnregisterBitmapCache(&c);
}

// While a lift exists, the limit reads as the largest 64-bit value, so making a frame cannot
// trigger an eviction. Lifts nest: the end of the inner one leaves the limit lifted, and only the
// end of the outer one brings back 5000.
TEST_F(PicCacheTest, LimitComesFromPhysicalMemoryAndLiftsWhileAFrameIsMade) {
    EXPECT_GE(GetBitmapCacheLimit(), 40u);
    EXPECT_EQ(SetBitmapCacheLimit(5000), savedLimit_);
    {
        BitmapCacheLimitLift outer(nullptr);
        EXPECT_EQ(GetBitmapCacheLimit(), UINT64_MAX);
        {
            BitmapCacheLimitLift inner(nullptr);
            EXPECT_EQ(GetBitmapCacheLimit(), UINT64_MAX);
        }
        EXPECT_EQ(GetBitmapCacheLimit(), UINT64_MAX);
    }
    EXPECT_EQ(GetBitmapCacheLimit(), 5000u);
}

// A render entry whose answers a test sets.
class PicCacheEntry : public IPictureRenderEntry {
public:
    // The answers ignore the mask they are given, so a test sets one value for all stages. One
    // opacity field answers both whether opacity is needed and whether it is allowed.
    bool NeedsSingleFX(uint32_t) override { return effects; }
    bool NeedsOpacity(uint32_t) override { return opacity; }
    bool OpacityAllowed(uint32_t) override { return opacity; }
    bool FadeRampApplies(uint32_t) override { return ramp; }
    int32_t MixVolume(uint32_t) override { return volume; }
    // Leaves the frame as it is and only counts the call, so any change of pixels in a test comes
    // from the opacity step and not from here.
    HRESULT ApplySingleFX(IQZVideoFrame**, uint32_t) override {
        ++effectRuns;
        return S_OK;
    }
    bool effects = false, opacity = false, ramp = false;
    // 256 is full opacity; a level v scales a value to value * v / 256.
    int32_t volume = 256;
    int effectRuns = 0;
};

TEST_F(PicCacheTest, GetFrameArgumentsAndLookUpOnly) {
    const std::string path = WriteJpeg("a.jpg", 32, 24, 60);
    BMProject cache(path, 0, 0, 0, 5);
    // A non-null dummy pointer, so the null check after the first call proves that the output is
    // cleared even when the request is rejected. It is never dereferenced.
    IQZVideoFrame* frame = reinterpret_cast<IQZVideoFrame*>(1);
    uint32_t key = 0;
    BMFrameRequest r;
    r.frame = &frame;
    r.key = &key;
    // The key is still 0 here, so no stage at all is asked for, and that is an invalid argument
    // rather than a missing pointer.
    EXPECT_EQ(GetPictureFrame(&cache, r), E_INVALIDARG);
    EXPECT_EQ(frame, nullptr);
    // These keys ask for stages beyond the base, and the request carries no render entry to answer
    // for them. The call fails before any work and sets the key to 0, so a caller cannot mistake
    // the old key for a result.
    for (uint32_t wanted : {0x011u, 0x005u, 0x041u}) {
        key = wanted;
        EXPECT_EQ(GetPictureFrame(&cache, r), E_POINTER) << wanted;
        EXPECT_EQ(key, 0u);
    }
    BMFrameRequest noOut;
    EXPECT_EQ(GetPictureFrame(&cache, noOut), E_POINTER);

    key = 0x001;
    r.options = BMREQ_LOOKUP_ONLY;
    // The file exists and could be loaded, but a look-up may only return what is cached, so an
    // empty cache means failure.
    EXPECT_EQ(GetPictureFrame(&cache, r), E_FAIL);
    EXPECT_EQ(cache.EntryCount(), 0);  // nothing was loaded

    r.options = 0;
    key = 0x001;
    ASSERT_EQ(GetPictureFrame(&cache, r), S_OK);
    EXPECT_EQ(key, 0x001u);
    EXPECT_EQ(cache.SourceWidth(), 32);
    EXPECT_NE(frame->GetFlags() & FRAME_FLAG_CACHED, 0u);
    IQZVideoFrame* first = frame;
    // The key is both input and output: it goes in as the wanted stages and comes back as the
    // stages delivered. It therefore has to be set again before every call.
    key = 0x001;
    r.options = BMREQ_LOOKUP_ONLY;
    ASSERT_EQ(GetPictureFrame(&cache, r), S_OK);
    // The same frame came back, and each successful call added a reference. That is why both
    // pointers are released although they name one object.
    EXPECT_EQ(frame, first);
    frame->Release();
    first->Release();

    // A failed load clears both outputs: the frame pointer left over from the earlier request
    // becomes null and the key becomes 0.
    BMProject missing(PathOf("none.jpg"), 0, 0, 0, 5);
    key = 0x001;
    r.options = 0;
    EXPECT_EQ(GetPictureFrame(&missing, r), E_FAIL);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(key, 0u);
}

// A request that must not see the alpha plane of a cached frame gets a view
// of it; the cached frame, shared with other threads, is never changed.
TEST_F(PicCacheTest, AlphaVisibilityPerRequestLeavesTheCachedFrameAlone) {
    BMProject cache("x.png", 0, 0, 0, 5);
    IQZVideoFrame* cached = PicCacheFrame(8, 8, 0x40, true);
    // Inserting the base by hand means the file name is never opened, and the frame's alpha plane
    // does not depend on what a decoder would deliver.
    ASSERT_TRUE(cache.InsertFrame(cached, BMKEY_BASE, 0, 0, -1.0, -1, 0));
    IQZVideoFrame* frame = nullptr;
    uint32_t key = BMKEY_BASE;
    BMFrameRequest r;
    r.frame = &frame;
    r.key = &key;
    ASSERT_EQ(GetPictureFrame(&cache, r), S_OK);  // the picture has no alpha flag: hidden
    ASSERT_NE(frame, cached);
    EXPECT_EQ(frame->GetAlphaBitmapInfoHeader(), nullptr);
    // The view shares the pixel memory and differs only in hiding the alpha header. Because of
    // that sharing it refuses changes such as a new valid rectangle, which would otherwise touch a
    // picture other threads use.
    EXPECT_EQ(frame->GetBits(), cached->GetBits());
    EXPECT_NE(frame->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN, 0u);
    EXPECT_EQ(frame->SetValidRect(nullptr), E_ACCESSDENIED);
    EXPECT_NE(cached->GetAlphaBitmapInfoHeader(), nullptr);
    frame->Release();
    cache.SetFlags(BMFLAG_ALPHA);  // now every request sees it: the cached frame itself
    key = BMKEY_BASE;
    ASSERT_EQ(GetPictureFrame(&cache, r), S_OK);
    EXPECT_EQ(frame, cached);
    frame->Release();
    cached->Release();
}

TEST_F(PicCacheTest, ThumbnailRequestOnAFileWithoutOneGivesTheBasePicture) {
    const std::string path = WriteJpeg("plain.jpg", 40, 30, 90);
    BMProject cache(path, 0, 0, 0, 5);
    IQZVideoFrame* frame = nullptr;
    uint32_t key = BMKEY_PREVIEW;
    BMFrameRequest r;
    r.frame = &frame;
    r.key = &key;
    ASSERT_EQ(GetPictureFrame(&cache, r), S_OK);
    // The key tells the caller what it really got: the preview was asked for, the base came back.
    // The flag checked next records that the file has no thumbnail, so later requests need not
    // look into the file for one.
    EXPECT_EQ(key, BMKEY_BASE);
    EXPECT_NE(cache.Flags() & BMFLAG_NO_PREVIEW, 0u);
    EXPECT_EQ(PicCacheKeys(cache), (std::vector<uint32_t>{BMKEY_BASE}));
    frame->Release();
    // Later requests go straight to the base picture, from the cache.
    fs::remove(path);
    key = BMKEY_PREVIEW;
    ASSERT_EQ(GetPictureFrame(&cache, r), S_OK);
    EXPECT_EQ(key, BMKEY_BASE);
    frame->Release();
}

// Opacity with a render entry: exactly 256 marks the stage without touching
// the pixels, a lower level fades a copy and leaves the cached frame alone.
TEST_F(PicCacheTest, OpacityStageAt256AndBelow) {
    const std::string path = WriteJpeg("o.jpg", 16, 16, 200);
    // The ramp column also switches the single effects on, so the first row runs them once and the
    // second not at all. In the second row only 0x041 is asked for, yet the report is 0x0C1,
    // because 0x080 was added for the opacity.
    const struct {
        int32_t volume;
        bool ramp;
        uint32_t wanted, reported;
        bool faded;
    } cases[] = {
        {256, true, 0x041, 0x041, false},  // single effects run, opacity 256 adds 0x080 without work
        {128, false, 0x041, 0x0C1, true},  // opacity joins the wanted stages and fades
    };
    for (const auto& c : cases) {
        // A new cache per row, so that stages kept from the first row cannot answer the second.
        BMProject cache(path, 0, 0, 0, 5);
        PicCacheEntry entry;
        entry.effects = c.ramp;
        entry.opacity = true;
        entry.ramp = c.ramp;
        entry.volume = c.volume;
        IQZVideoFrame* frame = nullptr;
        uint32_t key = c.wanted;
        BMFrameRequest r;
        r.frame = &frame;
        r.key = &key;
        r.entry = &entry;
        ASSERT_EQ(GetPictureFrame(&cache, r), S_OK) << c.volume;
        EXPECT_EQ(key, c.reported) << c.volume;
        IQZVideoFrame* base = cache.GetBaseFrame();
        ASSERT_NE(base, nullptr);
        // The expected value is derived from the decoded base, not from the 200 written, since
        // JPEG may shift it slightly. With a base of 200 and a level of 128 the faded byte is 200
        // * 128 / 256 = 100.
        const uint8_t original = base->GetBits()[0];
        EXPECT_EQ(frame->GetBits()[0], c.faded ? original * c.volume / 256 : original) << c.volume;
        EXPECT_EQ(entry.effectRuns, c.ramp ? 1 : 0);
        base->Release();
        // The cached picture itself is never written.
        IQZVideoFrame* again = cache.GetBaseFrame();
        EXPECT_EQ(again->GetBits()[0], original);
        again->Release();
        frame->Release();
    }
}

// A title cache renders its base frame from the object's title at the
// entry's output size and keeps it for that size only.
TEST_F(PicCacheTest, TitleBaseFramesFollowTheOutputSize) {
    // Supplies the two things a title needs in place of a file: the object that carries the text,
    // and the output size and aspect to render for. The remaining answers come from the
    // interface's defaults.
    struct TitleEntry : IPictureRenderEntry {
        PlayListEntry* Object() override { return object; }
        void OutputState(int32_t* w, int32_t* h, double* aspect) override {
            *w = width, *h = height, *aspect = 1.25;
        }
        PlayListEntry* object = nullptr;
        int32_t width = 720, height = 576;
    } entry;
    TitleData title{};
    ASSERT_TRUE(SetTitleRtf(title, "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs96 Hello}"));
    PlayListEntry ple{};
    ple.ple_pTitleData = &title;
    entry.object = &ple;
    BMProject cache("", 0, 0, BMFLAG_TITLE, 5);
    // Each call starts with a fresh key and request, because the key is overwritten with the
    // delivered stages. The entry is captured by reference, so a change of its size takes effect
    // in the next call.
    auto get = [&](IQZVideoFrame** frame) {
        uint32_t key = BMKEY_BASE;
        BMFrameRequest r;
        r.frame = frame;
        r.key = &key;
        r.entry = &entry;
        return GetPictureFrame(&cache, r);
    };
    IQZVideoFrame* first = nullptr;
    ASSERT_EQ(get(&first), S_OK);
    EXPECT_NE(first->GetAlphaBitmapInfoHeader(), nullptr);  // titles carry alpha
    EXPECT_NE(cache.Flags() & BMFLAG_ALPHA, 0u);
    IQZVideoFrame* again = nullptr;
    ASSERT_EQ(get(&again), S_OK);
    EXPECT_EQ(again, first);
    again->Release();
    entry.width = 1920, entry.height = 1080;
    IQZVideoFrame* large = nullptr;
    ASSERT_EQ(get(&large), S_OK);
    // The first frame is still referenced here, so its address cannot have been reused; a
    // different pointer really means a second rendering.
    EXPECT_NE(large, first);
    EXPECT_GT(large->GetSize(), first->GetSize());
    large->Release();
    first->Release();
    // The text buffer set by SetTitleRtf belongs to the title data and is freed by hand, as the
    // struct on the stack does not do it. The cache is not asked for another rendering after this.
    delete[] title.td_pText;

    // Without a render entry a title cannot be rendered.
    BMProject empty("", 0, 0, BMFLAG_TITLE, 5);
    IQZVideoFrame* none = nullptr;
    uint32_t key = BMKEY_BASE;
    BMFrameRequest r;
    r.frame = &none;
    r.key = &key;
    EXPECT_EQ(GetPictureFrame(&empty, r), E_FAIL);
}

TEST_F(PicCacheTest, UnknownDisabledEffectBitsAreTracedAndCountAsDisabled) {
    PicCacheEntry entry;
    // No bits set means nothing is disabled, and the ignored bit has no effect either. The opacity
    // bit counts only when the entry really needs opacity, which is why the same call gives false
    // before entry.opacity is set and true after.
    EXPECT_FALSE(IsSingleFXDisabled(&entry, 0, false));
    EXPECT_FALSE(IsSingleFXDisabled(&entry, DISABLE_SINGLEFX_IGNORED, false));
    EXPECT_FALSE(IsSingleFXDisabled(&entry, DISABLE_SINGLEFX_OPACITY, false));  // no opacity needed
    entry.opacity = true;
    EXPECT_TRUE(IsSingleFXDisabled(&entry, DISABLE_SINGLEFX_OPACITY, false));
    EXPECT_FALSE(IsSingleFXDisabled(&entry, DISABLE_SINGLEFX_OPACITY, true));  // the cache test drops it
    // Known bits, whether they count or not, leave no trace. The unknown bit tested next is
    // treated as disabled and adds exactly one line, so a stray flag shows up in the log.
    EXPECT_TRUE(traces_.empty());
    EXPECT_TRUE(IsSingleFXDisabled(&entry, 0x40, false));
    ASSERT_EQ(traces_.size(), 1u);
    EXPECT_NE(traces_[0].find("unknown DISABLE_SINGLEFX_* flag"), std::string::npos);
}

// A 3 by 2 frame has different sides and one marked pixel, so a wrong direction or a mixed-up
// width and height cannot pass unnoticed. The colour and alpha planes have different row lengths
// (12 and 4 bytes here) and are checked separately.
TEST_F(PicCacheTest, RotationAndFadeOfFrames) {
    IQZVideoFrame* f = PicCacheFrame(3, 2, 0, true);
    // Mark the top-left pixel (bottom-up rows: the top row is the last).
    uint8_t* topLeft = f->GetBits() + DibRowBytes(3, 24);
    topLeft[0] = 9;
    f->GetAlphaBits()[DibRowBytes(3, 8)] = 77;
    // Turns are clockwise quarter turns. One turn makes 3 by 2 into 2 by 3 and takes the top-left
    // pixel to the top right, so x is 1 and y is 0; three turns take it to the bottom left at x 0,
    // y 2.
    const struct {
        uint32_t turns;
        int32_t w, h, x, y;  // where the top-left pixel lands (top-down)
    } cases[] = {{0, 3, 2, 0, 0}, {1, 2, 3, 1, 0}, {2, 3, 2, 2, 1}, {3, 2, 3, 0, 2}};
    for (const auto& c : cases) {
        IQZVideoFrame* t = RotateVideoFrame(f, c.turns);
        ASSERT_NE(t, nullptr);
        int32_t wh[2];
        t->GetDimensions(wh);
        EXPECT_EQ(wh[0], c.w);
        EXPECT_EQ(wh[1], c.h);
        // Converts the top-down y of the table to the bottom-up row in memory. For one turn this
        // is 3 - 1 - 0 = 2, so the colour byte is at 2 * 8 + 1 * 3 = 19 and the alpha byte at 2 *
        // 4 + 1 = 9.
        const int32_t row = c.h - 1 - c.y;
        EXPECT_EQ(t->GetBits()[row * DibRowBytes(c.w, 24) + c.x * 3], 9) << c.turns;
        EXPECT_EQ(t->GetAlphaBits()[row * DibRowBytes(c.w, 8) + c.x], 77) << c.turns;
        t->Release();
    }
    FadeBitmap(f, 256);
    EXPECT_EQ(f->GetAlphaBits()[DibRowBytes(3, 8)], 77);
    // 77 * 128 / 256 is 38.5, cut to 38. A frame with an alpha plane is faded through that plane
    // alone, unlike the frames without one in the opacity test, whose colour bytes are scaled.
    FadeBitmap(f, 128);
    EXPECT_EQ(f->GetAlphaBits()[DibRowBytes(3, 8)], 38);  // the alpha plane fades, the colour stays
    EXPECT_EQ(topLeft[0], 9);
    f->Release();
}

// A picture file on disk becomes a picture object whose frames come out at
// the requested size, turned by its rotation, the second time from the cache.
class PicObjectTest : public projekt_test::ProjektFixture {
protected:
    // The project fixture is set up first and taken down after the objects are freed, because the
    // objects refer to media and samples that live in the project data.
    void SetUp() override {
        ProjektFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / ("vidcraft-picobj-" + std::to_string(getpid()) + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Each sample is unlocked while its object still exists, since the pointer is read from the
    // object. A test that unlocks a sample itself has to set the field to null, or it would be
    // unlocked twice here.
    void TearDown() override {
        for (PlayListEntry* ple : objects_) {
            if (ple->ple_SampleInfo != nullptr) UnLockSample(ple->ple_SampleInfo);
            FreePlayListEntry(ple);
        }
        ProjektFixture::TearDown();
        fs::remove_all(dir_);
    }
    // Dark top half (30) and light bottom half (220), so that a flipped or turned picture can be
    // told from an upright one by looking at single pixels. Rows of the picture are counted from
    // the top, unlike those of the video frames.
    std::string Jpeg(const std::string& name, int width, int height) {
        img::Picture p;
        EXPECT_EQ(img::AllocatePicture(p, width, height, img::Layout::Bgr24, img::kDefaultMaxPixels), img::Status::Ok);
        for (int y = 0; y < height; ++y) std::memset(p.Row(y), y < height / 2 ? 30 : 220, static_cast<size_t>(width) * 3);
        std::vector<uint8_t> out;
        EXPECT_EQ(img::EncodeJpeg(p, {90, img::ChromaSampling::S444, true}, out), img::Status::Ok);
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                    static_cast<std::streamsize>(out.size()));
        return path;
    }
    // Builds an object that shows the first sample of the medium. The lock taken here is given
    // back by TearDown, which also frees the object; a test that hands the object to another owner
    // has to take it off the list.
    PlayListEntry* ObjectOf(ProjektInfo* media) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        objects_.push_back(ple);
        return ple;
    }
    static std::array<int32_t, 2> Size(IQZVideoFrame* f) {
        std::array<int32_t, 2> wh{};
        f->GetDimensions(wh.data());
        return wh;
    }
    fs::path dir_;
    // Objects TearDown has to unlock and free. An object inserted into a track must be removed
    // from here first, or it would be freed by two owners.
    std::vector<PlayListEntry*> objects_;
};

TEST_F(PicObjectTest, PictureFileToSizedFramesFromTheCache) {
    const std::string path = Jpeg("holiday.jpg", 64, 48);
    ProjektInfo* media = CreatePictureProjekt(path, nullptr, 0);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->pi_Size, GetDefaultPictureLength(nullptr));
    PlayListEntry* ple = ObjectOf(media);
    int32_t w = 0, h = 0;
    GetPictureObjectSourceSize(ple, &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_FALSE(PictureObjectHasAlpha(ple));

    IQZVideoFrame* first = GetPictureObjectFrameAtSize(ple, 32, 24);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Size(first), (std::array<int32_t, 2>{32, 24}));
    // Top half dark, bottom half light (bottom-up rows).
    EXPECT_NEAR(first->GetBits()[0], 220, 12);
    // Row 23 is the top row of a 24-row frame stored from the bottom up. The tolerance of 12
    // allows for the loss from JPEG and from scaling.
    EXPECT_NEAR(first->GetBits()[23 * DibRowBytes(32, 24)], 30, 12);

    // The file is gone: the frame can only come from the cache.
    fs::remove(path);
    IQZVideoFrame* second = GetPictureObjectFrameAtSize(ple, 32, 24);
    // Same pointer, so the scaled stage itself was cached and not merely rebuilt from the base.
    EXPECT_EQ(second, first);
    IQZVideoFrame* other = GetPictureObjectFrameAtSize(ple, 16, 12);  // from the cached base picture
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Size(other), (std::array<int32_t, 2>{16, 12}));
    other->Release();
    second->Release();
    first->Release();

    // A quarter turn: the picture is scaled to the turned size, then turned.
    EXPECT_TRUE(SetObjectPictureRotation(ple, 1));
    EXPECT_FALSE(SetObjectPictureRotation(ple, 1));
    EXPECT_NE(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // After the quarter turn a request for 24 by 32 is scaled to 32 by 24 first and turned
    // afterwards. The second call with the same rotation reported false, because nothing had
    // changed.
    IQZVideoFrame* turned = GetPictureObjectFrameAtSize(ple, 24, 32);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(Size(turned), (std::array<int32_t, 2>{24, 32}));
    // The dark top half now stands on the right.
    const uint8_t* top = turned->GetBits() + 31 * DibRowBytes(24, 24);
    EXPECT_NEAR(top[0], 220, 12);
    EXPECT_NEAR(top[23 * 3], 30, 12);
    turned->Release();

    IQZVideoFrame* plain = GetPictureObjectFrame(ple);
    ASSERT_NE(plain, nullptr);
    // Without a size the base picture is returned as it is in the file: 64 by 48, although the
    // object is turned.
    EXPECT_EQ(Size(plain), (std::array<int32_t, 2>{64, 48}));
    plain->Release();

    // Level 1 empties the cache and leaves the changed mark alone.
    ple->ple_Flags &= ~PLE_NEEDS_REDRAW;
    EXPECT_TRUE(FlushObjectPictureCache(ple, 1));
    EXPECT_EQ(GetObjectPictureCache(ple)->EntryCount(), 0);
    EXPECT_EQ(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // Level 3 raises the redraw mark even though the cache is already empty, so the mark follows
    // from the level asked for and not from whether an entry was dropped.
    EXPECT_TRUE(FlushObjectPictureCache(ple, 3));
    EXPECT_NE(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(GetPictureObjectFrameAtSize(ple, 32, 24), nullptr);  // nothing cached, no file
}

TEST_F(PicObjectTest, BadFilesAndObjectsWithoutCache) {
    // Begins like a JPEG but has no usable picture data, so recognising the type by its first
    // bytes is not enough; the project must be refused when decoding fails.
    std::ofstream(dir_ / "broken.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not a picture";
    EXPECT_EQ(CreatePictureProjekt((dir_ / "broken.jpg").string(), nullptr, 0), nullptr);
    EXPECT_EQ(CreatePictureProjekt((dir_ / "none.png").string(), nullptr, 0), nullptr);
    EXPECT_EQ(GetPictureObjectFrame(nullptr), nullptr);
    EXPECT_EQ(GetPictureObjectFrameAtSize(nullptr, 10, 10), nullptr);
    EXPECT_FALSE(FlushObjectPictureCache(nullptr, 3));
    // Without an object there is no level to return, so the answer is 5, the same level new
    // picture caches have.
    EXPECT_EQ(SetObjectPictureCacheLevel(nullptr, 3), 5);
    EXPECT_EQ(DuplicateBMPProject(nullptr, nullptr), nullptr);

    // Truncating the file after the project is made: the cached picture stays.
    const std::string path = Jpeg("cut.jpg", 20, 20);
    ProjektInfo* media = CreatePictureProjekt(path, nullptr, 0);
    ASSERT_NE(media, nullptr);
    // Forty bytes remain: the file can still be opened but no longer decoded. The frame after this
    // therefore has to come from the base picture cached when the project was made.
    fs::resize_file(path, 40);
    IQZVideoFrame* f = GetPictureProjektFrame(media);
    ASSERT_NE(f, nullptr);
    f->Release();
    // Without its cached base picture the damaged file gives nothing.
    GetProjektPictureCache(media)->FlushKeys(0);
    EXPECT_EQ(GetPictureProjektFrame(media), nullptr);

    // The size comes from the file's header when the cache does not know it.
    ProjektInfo* other = CreatePictureProjekt(Jpeg("size.jpg", 40, 30), nullptr, 0);
    ASSERT_NE(other, nullptr);
    // Setting 0 by 0 makes the cache forget the size, which forces the reading of the file's
    // header.
    GetProjektPictureCache(other)->SetSourceSize(0, 0);
    int32_t w = 0, h = 0;
    GetPictureProjektSize(other, &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    GetProjektPictureCache(media)->SetSourceSize(0, 0);
    GetPictureProjektSize(media, &w, &h);  // the damaged file: unknown
    // Both variables still held 40 and 30 from the other project, so the zeros show that an
    // unknown size is written out and not just left alone.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(PicObjectTest, DuplicatesKeepProcessedStagesAndReloadTheBase) {
    const std::string path = Jpeg("dup.jpg", 30, 20);
    ProjektInfo* media = CreatePictureProjekt(path, nullptr, 0);
    ASSERT_NE(media, nullptr);
    PlayListEntry* ple = ObjectOf(media);
    IQZVideoFrame* sized = GetPictureObjectFrameAtSize(ple, 15, 10);
    ASSERT_NE(sized, nullptr);
    // The object moves over to the copy, as its project pointer shows. The copy's cache starts
    // with the scaled stage only; the base under 0x001 is not taken along and is loaded from the
    // file when it is next needed.
    ProjektInfo* copy = DuplicateBMPProject(media, ple);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ple->ple_Projekt, copy);
    EXPECT_EQ(PicCacheKeys(*GetProjektPictureCache(copy)), (std::vector<uint32_t>{0x901}));
    IQZVideoFrame* again = GetPictureObjectFrameAtSize(ple, 15, 10);
    EXPECT_EQ(again, sized);  // the same processed frame, shared
    again->Release();
    sized->Release();
    IQZVideoFrame* base = GetPictureObjectFrame(ple);  // loaded again from the file
    ASSERT_NE(base, nullptr);
    base->Release();
    // The object has to let go of the copy before that is deleted: the lock is returned and both
    // pointers are cleared, which also makes TearDown skip the sample.
    UnLockSample(ple->ple_SampleInfo);
    ple->ple_SampleInfo = nullptr;
    ple->ple_Projekt = nullptr;
    DeleteProjekt(copy);
    EXPECT_EQ(GetProjektPictureCache(copy), nullptr);
}

// The model's template code drops a placeholder copy's cached picture
// through the installed services: even a frozen cache is emptied.
TEST_F(PicObjectTest, TemplateCopiesDropTheirCachedPicture) {
    ProjektInfo* media = CreatePictureProjekt(Jpeg("t.jpg", 16, 16), nullptr, 0);
    ASSERT_NE(media, nullptr);
    PlayListEntry* ple = ObjectOf(media);
    // Freezing first makes the check strict: an ordinary flush would leave the entry, so an empty
    // cache later proves that the template path overrides the mark.
    GetObjectPictureCache(ple)->SetFlags(BMFLAG_FROZEN_LOAD);
    ClearObjectPictureCache(ple);  // the default services keep it
    EXPECT_EQ(GetObjectPictureCache(ple)->EntryCount(), 1);
    SetTemplateServices(&PictureTemplateServices());
    ClearObjectPictureCache(ple);
    SetTemplateServices(nullptr);
    EXPECT_EQ(GetObjectPictureCache(ple)->EntryCount(), 0);
    EXPECT_NE(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

// The model's flush after an object's effect record reaches the picture
// cache through the services installed at start-up: the source stages go,
// the base picture and the other stages stay.
TEST_F(PicObjectTest, FlushAfterTheEffectRecordDropsTheCachedStages) {
    ProjektInfo* media = CreatePictureProjekt(Jpeg("fx.jpg", 16, 16), nullptr, 0);
    ASSERT_NE(media, nullptr);
    PlayListEntry* ple = ObjectOf(media);
    BMProject* cache = GetObjectPictureCache(ple);
    PicCachePut(*cache, BMKEY_SOURCE, 12, 12);
    PicCachePut(*cache, BMKEY_CROPPED, 10, 10);
    ASSERT_EQ(PicCacheKeys(*cache), (std::vector<uint32_t>{BMKEY_BASE, BMKEY_SOURCE, BMKEY_CROPPED}));

    // With the default services the flush reports false and the three entries stay. Only after the
    // picture services are installed does the model reach the cache.
    EXPECT_FALSE(ObjectPictureServices().FlushObjectPictureCache(ple, kPictureCacheFlushEffects));  // the default
    EXPECT_EQ(cache->EntryCount(), 3);
    SetObjectPictureServices(&GeometryObjectPictures());

    // The object written to a file and read back: its effect record is read.
    const std::string path = (dir_ / "fx.obj").string();
    // Loading resolves the object's source through this table, so the object read back points to
    // the medium already open and not to a second copy. It therefore shares the cache examined
    // here.
    const PhysicalProjectTable sources{media};
    {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(file, nullptr);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        ASSERT_EQ(SaveObjectInFile(nullptr, nullptr, ple, path, *file, SOF_WITH_SOURCE_NAME, sources), 1);
        // Leaving the RIFF chunk writes its final size into the header. The file must then be
        // closed, which the inner scope ensures, before it is opened again for reading.
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(file->Close(), MMSYSERR_NOERROR);
    }
    ProjektParams v = VirtualParams("Back");
    ProjektInfo* back = CreateProjekt(&v, 0);
    ASSERT_NE(back, nullptr);
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO form{}, list{};
    ASSERT_EQ(file->Descend(&form, nullptr, 0), MMSYSERR_NOERROR);
    // The first step enters the RIFF form, the second the first chunk inside it. The loader is
    // given the position inside the object list, so the type is checked before it is called.
    ASSERT_EQ(file->Descend(&list, &form, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(list.fccType, kObjectListType);
    ObjectLoadContext context;
    context.sources = &sources;
    context.fileKind = mmioFOURCC('S', 'V', 'I', 'P');
    PlayListEntry* read =
        LoadObjectFromFile(path, *file, list, ListFirstAs<SampleInfo>(&back->pi_SampleInfoList), back, -1, context);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ple_Projekt, media);
    // Only the source stage is gone. The flush was set off by reading the effect record, as
    // nothing else in between touched the cache.
    EXPECT_EQ(PicCacheKeys(*cache), (std::vector<uint32_t>{BMKEY_BASE, BMKEY_CROPPED}));
    EXPECT_NE(read->ple_Flags & PLE_NEEDS_REDRAW, 0u);

    EXPECT_TRUE(ObjectPictureServices().FlushObjectPictureCache(ple, kPictureCacheFlushAll));
    EXPECT_EQ(cache->EntryCount(), 0);
    PlayListEntry bare{};  // no media: no cache took part
    EXPECT_FALSE(ObjectPictureServices().FlushObjectPictureCache(&bare, kPictureCacheFlushEffects));
    // Null brings back the default services. They are global, so leaving the picture services
    // installed would change what the next test starts with.
    SetObjectPictureServices(nullptr);
}

// Changing an effect value of a picture object flushes its cached stages at
// the level the effect reaches through the services the program installs.
TEST_F(PicObjectTest, ChangingAnEffectValueFlushesTheCachedStages) {
    ProjektInfo* media = CreatePictureProjekt(Jpeg("value.jpg", 16, 16), nullptr, 0);
    ASSERT_NE(media, nullptr);
    PlayListEntry* ple = ObjectOf(media);
    BMProject* cache = GetObjectPictureCache(ple);
    PicCachePut(*cache, BMKEY_SOURCE, 12, 12);
    PicCachePut(*cache, BMKEY_CROPPED, 10, 10);
    ASSERT_NE(ple->ple_SampleInfo, nullptr);
    int32_t sourceEffect = -1;  // an effect that reaches the source corrections (level 2)
    // Looks for an identifier instead of naming one, so the test does not depend on the numbering
    // of the effects. It stops at the first whose changes reach level 2 for this sample's flags,
    // and fails below if none does.
    for (int32_t id = 0; id < 119 && sourceEffect < 0; ++id)
        if (InvalidateEffectCachesLevel(ple->ple_SampleInfo->si_Flags, id) == 2) sourceEffect = id;
    ASSERT_GE(sourceEffect, 0);

    // Adding 1 to the current value guarantees a real change, so the untouched cache is due to the
    // default services and not to an unchanged value.
    SFXSetValue(ple, sourceEffect, ple->ple_FXValues[sourceEffect] + 1, 0);  // the default services: nothing flushed
    EXPECT_EQ(cache->EntryCount(), 3);
    SetObjectEffectServices(&PictureEffectServices());
    SFXSetValue(ple, sourceEffect, ple->ple_FXValues[sourceEffect] + 1, 0);
    EXPECT_EQ(PicCacheKeys(*cache), (std::vector<uint32_t>{BMKEY_BASE, BMKEY_CROPPED}));
    // Writes back the value already set. The same two keys as before show that this does not flush
    // anything further.
    SFXSetValue(ple, sourceEffect, ple->ple_FXValues[sourceEffect], 0);  // no change: nothing more happens
    EXPECT_EQ(PicCacheKeys(*cache), (std::vector<uint32_t>{BMKEY_BASE, BMKEY_CROPPED}));
    SetObjectEffectServices(nullptr);
}

// Each quarter owns its upper limit: 45 still gives 0 and 45.5 gives 1, 135 gives 1, 225 gives 2,
// 315 gives 3 and 316 is 0 again. Angles outside one circle are wrapped first, so 810 becomes 90
// and gives 1, and -30 counts as 330 and gives 0.
TEST(PicObjectRotation, CodesDegreesAndPortraitTest) {
    const struct {
        double angle;
        int32_t code;
    } angles[] = {{-30, 0}, {0, 0}, {45, 0}, {45.5, 1}, {135, 1}, {180, 2}, {225, 2}, {300, 3}, {315, 3}, {316, 0}, {720 + 90, 1}};
    for (const auto& c : angles) EXPECT_EQ(AngleToRotationCode(c.angle), c.code) << c.angle;
    EXPECT_EQ(RotationToDegrees(3), 270);
    EXPECT_TRUE(IsQuarterRotation(1));
    EXPECT_FALSE(IsQuarterRotation(2));

    PlayListEntry ple{};
    // Upright, 700 by 800 counts as portrait and 700 by 799 does not, so being taller than wide is
    // not enough. A rotation of 1 turns both answers round.
    EXPECT_TRUE(IsPortraitAfterRotation(700, 800, &ple));
    EXPECT_FALSE(IsPortraitAfterRotation(700, 799, &ple));
    ple.ple_GeometryFlags = 1;
    EXPECT_FALSE(IsPortraitAfterRotation(700, 800, &ple));
    EXPECT_TRUE(IsPortraitAfterRotation(700, 799, &ple));
    ple.ple_GeometryFlags = 5;  // the whole word counts, not only its low bits
    // The value 5 has the low bits of a single quarter turn, but the answer is the one for an
    // unturned picture. Without an object the result is false even for 700 by 800.
    EXPECT_FALSE(IsPortraitAfterRotation(700, 799, &ple));
    EXPECT_FALSE(IsPortraitAfterRotation(700, 800, nullptr));
}

// GetFrame, flushes and eviction on three threads over shared caches.
TEST_F(PicCacheTest, ConcurrencyGetFrameFlushAndEviction) {
    const std::string path = WriteJpeg("t.jpg", 48, 32, 120);
    std::vector<BMProject*> caches;
    for (int i = 0; i < 4; ++i) {
        caches.push_back(new BMProject(path, 0, 0, 0, 5));
        RegisterBitmapCache(caches.back());
    }
    // With a limit of 1 the four caches are over it as soon as they hold pictures, so the evictor
    // has real work while the reader asks for frames.
    SetBitmapCacheLimit(1);
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    // Cache and key both follow n, so caches 0 and 2 always get base requests and caches 1 and 3
    // always get sized ones. The frame's own reference keeps it alive while its pixels are read,
    // even if another thread drops the entry at that moment.
    std::thread reader([&] {
        for (int n = 0; n < 300; ++n) {
            BMProject* cache = caches[static_cast<size_t>(n) % caches.size()];
            IQZVideoFrame* f = nullptr;
            uint32_t key = n % 2 == 0 ? BMKEY_BASE : BMKEY_OUTPUT | BMKEY_QUALITY2 | BMKEY_BASE;
            BMFrameRequest r;
            r.frame = &f;
            r.key = &key;
            r.width = 24;
            r.height = 16;
            if (SUCCEEDED(GetPictureFrame(cache, r))) {
                frames += f->GetBits()[0] != 0;
                f->Release();
            }
        }
        stop = true;
    });
    std::thread flusher([&] {
        // Two of three rounds flush level 5 and the third flushes level 1, moving on to the next
        // cache each time, so the flushes hit both kinds of request.
        for (size_t n = 0; !stop; ++n) caches[n % caches.size()]->FlushLevel(n % 3 == 0 ? 1 : 5);
    });
    std::thread evictor([&] {
        while (!stop) EnforceBitmapCacheLimit(nullptr);
    });
    // The reader is the one that sets stop, after its 300 requests; the other two loops run until
    // then. All three are joined before the caches are deleted.
    reader.join();
    flusher.join();
    evictor.join();
    EXPECT_GT(frames.load(), 0);
    // Out of the registry first, then deleted, so that the registry never holds a pointer to a
    // freed cache.
    for (BMProject* cache : caches) {
        UnregisterBitmapCache(cache);
        delete cache;
    }
}

}  // namespace

namespace {

TEST_F(PicObjectTest, TitleSourceStateRendersOncePerSize) {
    ProjektInfo* media = CreatePictureProjekt(Jpeg("title-stand.jpg", 16, 16), nullptr, 0);
    ASSERT_NE(media, nullptr);
    PlayListEntry* ple = ObjectOf(media);
    EXPECT_TRUE(SetTitleObjectSourceState(ple, 720, 576, 1.25));  // a picture: nothing to do
    BMProject* cache = GetObjectPictureCache(ple);
    ASSERT_EQ(cache->EntryCount(), 1);
    TitleData title{};
    ASSERT_TRUE(SetTitleRtf(title, "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs96 Title}"));
    // The picture object is turned into a title here by giving it title data and marking its
    // cache. The cached base still comes from the JPEG, so the next call has to replace it.
    ple->ple_pTitleData = &title;
    cache->SetFlags(BMFLAG_TITLE);
    EXPECT_TRUE(SetTitleObjectSourceState(ple, 720, 576, 1.25));  // the picture's base goes, the title renders
    EXPECT_EQ(cache->EntryCount(), 1);
    // False means that no new rendering was needed, not that something failed. Another size or
    // aspect gives true again and replaces the frame, so the count stays at 1.
    EXPECT_FALSE(SetTitleObjectSourceState(ple, 720, 576, 1.25));  // already there
    EXPECT_TRUE(SetTitleObjectSourceState(ple, 1920, 1080, 16.0 / 9.0));
    EXPECT_EQ(cache->EntryCount(), 1);
    // The title data is a local, so the object has to drop its pointer before the text is freed
    // and before TearDown deals with the object.
    ple->ple_pTitleData = nullptr;
    delete[] title.td_pText;
    EXPECT_FALSE(SetTitleObjectSourceState(nullptr, 720, 576, 1.25));
}

TEST(PicCacheHolder, HandsTheCacheAroundAndFreesIt) {
    // The holder takes over the cache created here; there is no delete in the test. Each
    // successful QueryInterface adds a reference to the same holder, so three releases are needed
    // before the cache is freed.
    IBMProject* holder = CreateBMProjectHolder(new BMProject("x.jpg", 0, 0, 0, 5));
    IUnknown* unknown = nullptr;
    ASSERT_EQ(holder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    IBMProject* again = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IBMProject, reinterpret_cast<void**>(&again)), S_OK);
    BMProject* cache = nullptr;
    EXPECT_EQ(again->GetBMProject(nullptr), E_POINTER);
    EXPECT_EQ(again->GetBMProject(&cache), S_OK);
    EXPECT_EQ(cache->FileName(), "x.jpg");
    EXPECT_EQ(holder->QueryInterface(IID_IQZVideoFrame, reinterpret_cast<void**>(&cache)), E_NOINTERFACE);
    again->Release();
    unknown->Release();
    holder->Release();  // frees the cache (ASan watches)
    // A holder without a cache can be created and released, but asking it for the cache fails. A
    // null output pointer, tested above, is a different error.
    IBMProject* empty = CreateBMProjectHolder(nullptr);
    EXPECT_EQ(empty->GetBMProject(&cache), E_FAIL);
    empty->Release();
}

}  // namespace

namespace {

TEST_F(PicObjectTest, PreloadedEntriesGoToTheObjectsShowingTheFile) {
    const std::string path = Jpeg("pre.jpg", 24, 16);
    ProjektInfo* media = CreatePictureProjekt(path, nullptr, 0);
    ASSERT_NE(media, nullptr);
    ProjektParams v = VirtualParams("Show.VIP");
    ProjektInfo* arrangement = CreateProjekt(&v, 0);
    ASSERT_NE(arrangement, nullptr);
    PlayListEntry* ple = ObjectOf(media);
    ple->ple_StartZeit = 0;
    // The object covers the positions 0 to 1000, so of the two positions used below 2000 misses it
    // and 500 hits it.
    ple->ple_EndZeit = ple->ple_TempEndZeit = 1000;
    objects_.pop_back();  // the track owns it now
    InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&arrangement->pi_SampleInfoList), true);

    auto* preloaded = new BMProject(path, 0, 0, 0, 5);
    PicCachePut(*preloaded, 0x455, 12, 8);
    IBMProject* holder = CreateBMProjectHolder(preloaded);
    // The request is shared with the callback, so changing its position or project later in the
    // test affects the callback already created.
    auto request = std::make_shared<PicturePreloadRequest>();
    request->project = arrangement;
    request->tracks = {0, 7};  // a track the arrangement lacks is skipped
    request->position = 2000;  // no object there
    CPreloadBMPCB callback(request);
    BMProject* cache = GetObjectPictureCache(ple);
    EXPECT_EQ(callback.OnFrameReady(holder), S_OK);
    EXPECT_EQ(cache->EntryCount(), 1);
    request->position = 500;
    EXPECT_EQ(callback.OnFrameReady(holder), S_OK);
    // The entry is added to the object's cache beside its own base and stands second, being 12 by
    // 8 against 24 by 16. The preloaded mark checked next freezes the cache until the marks are
    // cleared.
    EXPECT_EQ(PicCacheKeys(*cache), (std::vector<uint32_t>{0x001, 0x455}));
    EXPECT_NE(cache->Flags() & BMFLAG_PRELOADED, 0u);
    // The failures are told apart: no frame at all, a frame that is not a cache holder, a callback
    // without a request, and finally a project the program does not know.
    EXPECT_EQ(callback.OnFrameReady(nullptr), E_POINTER);
    IQZVideoFrame* notACache = PicCacheFrame(2, 2);
    EXPECT_EQ(callback.OnFrameReady(notACache), E_NOINTERFACE);
    notACache->Release();
    EXPECT_EQ(CPreloadBMPCB(nullptr).OnFrameReady(holder), E_UNEXPECTED);
    ProjektInfo stray{};
    request->project = &stray;
    EXPECT_EQ(callback.OnFrameReady(holder), E_INVALIDARG);
    holder->Release();
}

}  // namespace

TEST_F(PicObjectTest, TitleFilesBecomeTitleProjectsWithAnEmptyCache) {
    const std::string path = (dir_ / "Hello.rtf").string();
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi Hello}";
    ProjektParams tp = VirtualParams("movie.prv");
    tp.pp_Rate = 44100;
    tp.pp_DirName = "/videos/trip/";
    ProjektInfo* templ = CreateProjekt(&tp, 0);
    ASSERT_NE(templ, nullptr);
    SampleBase* root = GetSampleBase();
    const int32_t mediaBefore = root->sb_ProjektCount;

    ProjektInfo* title = CreateTitleProject(path.c_str(), templ);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->pi_Type, PI_TYPE_TITLE);
    EXPECT_EQ(title->pi_Periods, 44100);
    // 5 * 44100 = 220500: the length is counted in samples, so it depends on the rate taken from
    // the template.
    EXPECT_EQ(title->pi_Size, 220500);  // 5 s at the template's rate
    // The folder and name come from the title's own path; the template's folder is used only when
    // there is no path, as tested below.
    EXPECT_EQ(std::string(title->pi_DirName), dir_.string() + "/");
    EXPECT_STREQ(title->pi_FileName, "Hello.rtf");
    EXPECT_EQ(std::string(title->pi_SourceFileName), path);
    EXPECT_EQ(title->pi_WindowNumber, -1);
    ASSERT_EQ(title->pi_SampleInfoCount, 1);
    EXPECT_EQ(ListFirstAs<SampleInfo>(&title->pi_SampleInfoList)->si_Flags & SI_FLAG_TITLE, SI_FLAG_TITLE);
    EXPECT_EQ(root->sb_ProjektCount, mediaBefore + 1);
    BMProject* cache = GetProjektPictureCache(title);
    ASSERT_NE(cache, nullptr);
    // Compared as a whole, so no further flag may be set: a title has no thumbnail to look for,
    // and the alpha mark appears only when it is rendered.
    EXPECT_EQ(cache->Flags(), BMFLAG_NO_PREVIEW | BMFLAG_TITLE);
    EXPECT_EQ(cache->CacheLevel(), 5);
    EXPECT_EQ(cache->EntryCount(), 0);
    EXPECT_EQ(cache->FileName(), path);

    // An object of the project is a title; closing the unused project frees its cache.
    PlayListEntry* ple = ObjectOf(title);
    EXPECT_EQ(GetObjectPictureCache(ple), cache);
    // The object's lock counts as use of the project, so it is given back before the close. The
    // null afterwards keeps TearDown from unlocking the sample again.
    UnLockSample(ple->ple_SampleInfo);
    ple->ple_SampleInfo = nullptr;
    CloseProjekt(title);
    EXPECT_EQ(root->sb_ProjektCount, mediaBefore);
    EXPECT_EQ(GetProjektPictureCache(title), nullptr);

    // No path: the template's folder; no template: 48 kHz.
    ProjektInfo* unnamed = CreateTitleProject(nullptr, templ);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->pi_DirName, "/videos/trip/");
    EXPECT_STREQ(unnamed->pi_FileName, "");
    EXPECT_STREQ(unnamed->pi_SourceFileName, "");
    EXPECT_NE(GetProjektPictureCache(unnamed), nullptr);
    ProjektInfo* plain = CreateTitleProject(path.c_str(), nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->pi_Periods, 48000);
    EXPECT_EQ(plain->pi_Size, GetDefaultTitleLength(nullptr));
    DeleteProjekt(unnamed);
    DeleteProjekt(plain);

    // Without a cache nothing is left behind.
    const int32_t count = root->sb_ProjektCount;
    // The third argument replaces the function that creates the cache; here it returns null. The
    // project must then not be created at all, and the unchanged count shows that it is not left
    // in the global list.
    EXPECT_EQ(CreateTitleProject(path.c_str(), templ, [](const std::string&) { return nullptr; }), nullptr);
    EXPECT_EQ(root->sb_ProjektCount, count);
}
