/*
 * Exercises the host callbacks largely as a module would, through the table pointers. The fixture
 * notes memory and dummy picture totals before each test and requires the same totals afterwards,
 * so a test must free what it allocates. Log lines are collected in a global list under a lock and
 * compared whole, newline included. A recording host and a loaded test module take the other side
 * where callbacks or entry calls leave the tested code.
 */
#include "engine/video/vfx_modules/legacy_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "platform/module/module.h"
#include "vfx_test_support.h"

namespace legacy_effects_test {

std::mutex g_linesLock;
std::vector<std::string> g_lines;
void Receive(const std::string& line) {
    std::lock_guard<std::mutex> hold(g_linesLock);
    g_lines.push_back(line);
}

class LegacyEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> hold(g_linesLock);
            g_lines.clear();
        }
        SetVfxLogReceiver(Receive);
        // Taken as baselines, so TearDown measures what the test itself left behind and not
        // absolute totals.
        bytesBefore_ = MemTypeBytes[kVfxMemType].load();
        usesBefore_ = DummyPictureUseCount();
    }
    void TearDown() override {
        SetVfxLogReceiver(nullptr);
        // Drops the pointer to a host object that lived in a test body, so later code does not
        // reach it.
        SetVfxHostServices(nullptr);
        Set3dRunning(false);
        Set3dStateWord(0);
        // Settings blocks, records and pixmap descriptors all use this memory type, so leaking one
        // of them fails the test.
        EXPECT_EQ(MemTypeBytes[kVfxMemType].load(), bytesBefore_);
        EXPECT_EQ(DummyPictureUseCount(), usesBefore_);
    }
    static bool Logged(const std::string& line) {
        std::lock_guard<std::mutex> hold(g_linesLock);
        for (const std::string& l : g_lines) {
            if (l == line) return true;
        }
        return false;
    }
    const LegacyMemoryCallbacks& memory_ = *LegacyHostUtility()->memory;
    int64_t bytesBefore_ = 0;
    int32_t usesBefore_ = 0;
};

TEST_F(LegacyEffectsTest, TablesHoldTheHostCallbacks) {
    const LegacyGraphicsCallbacks* g = LegacyHostGraphics();
    EXPECT_EQ(g->version, 14);
    EXPECT_NE(g->StretchBits, nullptr);
    EXPECT_EQ(g->AudioStretch, g->AudioStretch2);
    for (uint8_t b : g->reserved2) EXPECT_EQ(b, 0);
    EXPECT_EQ(LegacyHostUtility()->version, 1);
    ASSERT_NE(LegacyHostUtility()->windows, nullptr);
    ASSERT_NE(LegacyHostUtility()->pixmaps, nullptr);

    LegacyEffectData* data = AllocLegacyEffectData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->graphics, g);
    EXPECT_EQ(data->utility, LegacyHostUtility());
    EXPECT_EQ(data->fxCallBack(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(data->interfaceLevel, 0);
    // Allocating a record takes one use of the dummy pictures; TearDown checks that freeing it
    // gives the use back.
    EXPECT_EQ(DummyPictureUseCount(), usesBefore_ + 1);
    FreeLegacyEffectData(data);
    EXPECT_TRUE(Logged("Aufruf von FXCallBack\n"));
    EXPECT_EQ(g->MapPolygon(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(Logged("Aufruf von MapPolygon\n"));
}

// Takes one block through growth to 600, a shrink to 6 and a refused resize to 0. The refusal must
// leave the pointer usable, because the same block is disposed of afterwards.
TEST_F(LegacyEffectsTest, PointerBlocksKeepTheirSizeHeaderAndData) {
    auto* block = static_cast<uint8_t*>(memory_.newPtr(300));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memory_.getPtrSize(block), 0);  // zero-filled: the module writes the header
    // Little-endian 0x012C, which is 300.
    const uint8_t header[] = {0x2C, 0x01, 0x00, 0x00};
    std::memcpy(block, header, 4);
    std::memcpy(block + 4, "kept", 4);
    EXPECT_EQ(memory_.getPtrSize(block), 300);
    EXPECT_EQ(memory_.getPtrSize(nullptr), 0);

    // Resizing keeps the bytes both sizes share and zero-fills the rest.
    void* pointer = block;
    ASSERT_EQ(memory_.setPtrSize(&pointer, 600), 1);
    auto* grown = static_cast<uint8_t*>(pointer);
    // The header was copied with the data and still says 300, although 600 bytes are now
    // allocated.
    EXPECT_EQ(memory_.getPtrSize(grown), 300);
    EXPECT_EQ(std::memcmp(grown + 4, "kept", 4), 0);
    EXPECT_EQ(grown[599], 0);
    EXPECT_EQ(LegacyBlockAllocatedSize(grown), 600);
    ASSERT_EQ(memory_.setPtrSize(&pointer, 6), 1);
    // Of the 6 bytes kept, 4 are the header and 2 are text.
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(pointer) + 4, "ke", 2), 0);
    EXPECT_EQ(memory_.setPtrSize(&pointer, 0), 0);
    EXPECT_EQ(memory_.setPtrSize(nullptr, 10), 0);
    memory_.disposePtr(pointer);

    EXPECT_EQ(memory_.newPtr(0), nullptr);
    EXPECT_EQ(memory_.newPtr(-5), nullptr);
    // A block the host never gave out is left alone.
    uint8_t own[8] = {8, 0, 0, 0};
    memory_.disposePtr(own);
    EXPECT_EQ(memory_.getPtrSize(own), 0);
}

TEST_F(LegacyEffectsTest, EveryHandleHasItsOwnCell) {
    void** a = memory_.newHandle(16);
    void** b = memory_.newHandle(32);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(*a, *b);
    // One byte is enough for the header, since the block is zero-filled and the size is below 256.
    static_cast<uint8_t*>(*a)[0] = 16;
    static_cast<uint8_t*>(*b)[0] = 32;
    EXPECT_EQ(memory_.getHandleSize(a), 16);
    EXPECT_EQ(memory_.getHandleSize(b), 32);

    // The fourth byte is the terminator, which the string comparison after the resize needs.
    std::memcpy(static_cast<uint8_t*>(*a) + 4, "abc", 4);
    ASSERT_EQ(memory_.setHandleSize(a, 64), 1);
    EXPECT_STREQ(static_cast<char*>(*a) + 4, "abc");
    EXPECT_EQ(memory_.getHandleSize(b), 32);

    // Its address has the type of a handle but is not among the host's cells, so both calls must
    // answer 0.
    void* notAHandle = nullptr;
    EXPECT_EQ(memory_.setHandleSize(&notAHandle, 8), 0);
    EXPECT_EQ(memory_.getHandleSize(&notAHandle), 0);
    memory_.disposeHandle(a);
    memory_.disposeHandle(b);
    memory_.disposeHandle(a);  // already gone: nothing happens
    EXPECT_TRUE(Logged("Aufruf von disposeHandle\n"));
}

TEST_F(LegacyEffectsTest, CopyTakesTheWholeSettingsBlockButNeverMoreThanItHolds) {
    LegacyEffectData* source = AllocLegacyEffectData();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(CopyLegacyEffectData(nullptr), nullptr);

    auto* block = static_cast<uint8_t*>(memory_.newPtr(20));
    block[0] = 20;
    // Header and text fill the block exactly: 4 + 16 = 20 bytes.
    std::memcpy(block + 4, "settings of twenty", 16);
    source->settings = block;
    // Set to a value other than 0, so the check on the copy shows that the level is not carried
    // over.
    source->interfaceLevel = 4;
    LegacyEffectData* copy = CopyLegacyEffectData(source);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->settings, nullptr);
    EXPECT_NE(copy->settings, source->settings);
    EXPECT_EQ(std::memcmp(copy->settings, block, 20), 0);
    EXPECT_EQ(copy->interfaceLevel, 0);  // the copy is initialised by its own module call
    FreeLegacyEffectData(copy);

    // A header claiming more than the block holds copies only the block.
    block[0] = 0xFF;
    // The header now reads 0x0000FFFF, which is 65535, against 20 real bytes.
    block[1] = 0xFF;
    copy = CopyLegacyEffectData(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(LegacyBlockAllocatedSize(copy->settings), 20);
    FreeLegacyEffectData(copy);
    // Works despite the false header, because the block is freed by its recorded size.
    FreeLegacyEffectData(source);
}

TEST_F(LegacyEffectsTest, PixmapCallbacksAndStretchBitsStayInsideThePixelAreas) {
    // The handles lead to null until the blocks exist, and the next lines dereference them.
    ASSERT_TRUE(EnsureLegacyWorkBlocks());
    LegacyPixmap* a = *LegacySourceAPixmap();
    LegacyPixmap* out = *LegacyOutputPixmap();
    std::vector<uint8_t> source(4 * 2, 0);  // two rows of 4 bytes
    std::vector<uint8_t> target(4 * 5, 0x77);  // five rows of 4 bytes
    const uint8_t values[] = {0x80, 0xFE, 0x02, 0x7F, 0x10, 0xFF, 0x00, 0x41};
    std::memcpy(source.data(), values, sizeof values);
    *a = LegacyPixmap{};
    a->bounds[2] = 1;
    a->bounds[3] = 2;
    a->rowBytes = 4;
    a->pixels = source.data();
    *out = LegacyPixmap{};
    out->bounds[2] = 1;
    out->bounds[3] = 5;
    out->rowBytes = 4;
    out->pixels = target.data();

    const LegacyPixmapCallbacks& p = *LegacyHostUtility()->pixmaps;
    EXPECT_EQ(p.ppixGetPixels(LegacySourceAPixmap()), source.data());
    EXPECT_EQ(p.ppixGetRowbytes(LegacyOutputPixmap()), 4);
    int32_t bounds[4] = {};
    p.ppixGetBounds(LegacyOutputPixmap(), bounds);
    EXPECT_EQ(bounds[3], 5);
    // Holds the address of a real descriptor, but the variable itself is not one of the host's
    // slots.
    LegacyPixmap* stray = a;
    EXPECT_EQ(p.ppixGetPixels(&stray), nullptr);  // not one of the host's pixmaps

    // The destination asks for 4 rows; the source has 2: only those are copied.
    LegacyHostGraphics()->StretchBits(LegacySourceAPixmap(), LegacyOutputPixmap());
    // Signed halves rounded down: 0xFE (-2) gives 0xFF (-1), 0xFF (-1) stays 0xFF, and 0x41 (65)
    // gives 0x20 (32).
    const uint8_t halved[] = {0xC0, 0xFF, 0x01, 0x3F, 0x08, 0xFF, 0x00, 0x20};
    EXPECT_EQ(std::memcmp(target.data(), halved, sizeof halved), 0);
    // The first byte after the 8 copied ones keeps its fill value.
    EXPECT_EQ(target[8], 0x77);
    EXPECT_TRUE(Logged("Aufruf von StretchBits\n"));
    *a = LegacyPixmap{};
    *out = LegacyPixmap{};
    // The descriptors count as effect memory, so they must go before TearDown compares the totals.
    FreeLegacyHostTables();
}

// Stores posted messages for inspection and returns its own address as the window handle, so the
// test can recognise that the callback reached this object.
class RecordingHost : public IVfxHostServices {
public:
    bool PostMainFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        posts.push_back({message, wParam, lParam});
        return true;
    }
    bool VideoModeSupportsHardwareMixer() override { return mixer; }
    void* GetMainFrameHwnd() override { return this; }
    struct Post {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Post> posts;
    bool mixer = true;
};

// The state carries over between calls: bit 0 starts set and code 2 clears it, so the second code
// 0 answers 0 where the first gave 1.
TEST_F(LegacyEffectsTest, TransitionCallbackCodes) {
    RecordingHost host;
    SetVfxHostServices(&host);
    Set3dStateWord(1);
    EXPECT_EQ(TransitionModuleCallback(0, nullptr), 1);
    uint8_t value = 7;
    EXPECT_EQ(TransitionModuleCallback(1, &value), 1);
    ASSERT_EQ(host.posts.size(), 1u);
    EXPECT_EQ(host.posts[0].message, 0x400u + 25);
    EXPECT_EQ(host.posts[0].wParam, 1u);
    EXPECT_EQ(host.posts[0].lParam, 7);
    EXPECT_EQ(TransitionModuleCallback(3, nullptr), 1);
    EXPECT_TRUE(Is3dRunning());
    EXPECT_EQ(TransitionModuleCallback(2, nullptr), 1);
    EXPECT_FALSE(Is3dRunning());
    EXPECT_EQ(TransitionModuleCallback(0, nullptr), 0);
    EXPECT_EQ(TransitionModuleCallback(5, nullptr), 1);
    host.mixer = false;
    EXPECT_EQ(TransitionModuleCallback(5, nullptr), 0);
    // No case exists for 42, so the default answer 1 applies.
    EXPECT_EQ(TransitionModuleCallback(42, nullptr), 1);
    EXPECT_EQ(LegacyHostUtility()->windows->getMainWnd(), &host);
}

TEST_F(LegacyEffectsTest, OnlyTheTwoTransitionModulesGetTheStartUpCall) {
    VfxTestFolders dir;
    plat::Module module;
    ASSERT_TRUE(module.LoadFile(VfxTestFolders::Install(TEST_LEGACY_MODULE, dir.Plugins() + "/fx.so")))
        << module.ErrorText();
    auto entry = module.Function<LegacyEffectEntry>("xEffect");
    auto calls = module.Function<int32_t (*)(int32_t)>("TestCalls");
    auto answer = module.Function<int32_t (*)()>("TestCallbackAnswer");
    ASSERT_NE(entry, nullptr);
    Set3dStateWord(1);
    // The path serves only for the name match; the call goes to the entry of the module loaded
    // above, so no file is needed at this path.
    EXPECT_TRUE(StartTransitionModule("C:\\Programs\\RegModule\\MORPH.DLL", entry));
    EXPECT_EQ(calls(kLegacyTransitionStartUp), 1);
    EXPECT_EQ(answer(), 1);  // the module reached the host through the callback
    EXPECT_TRUE(StartTransitionModule(dir.RegModule() + "/tiles.so", entry));
    EXPECT_EQ(calls(kLegacyTransitionStartUp), 2);
    // The text morphing.so does not contain morph.so, and the empty path contains none of the
    // names.
    for (const char* other : {"/plugins/wipe.so", "/plugins/morphing.so", ""})
        EXPECT_FALSE(StartTransitionModule(other, entry)) << other;
    EXPECT_FALSE(StartTransitionModule("tiles.dll", nullptr));
    // The count has not moved, so the refused cases did not reach the entry.
    EXPECT_EQ(calls(kLegacyTransitionStartUp), 2);
}

}  // namespace legacy_effects_test
