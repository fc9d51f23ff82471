// Objects' plug-in chains with the real test filters: adding and finding
// files, rendering by stage, copying, reordering, the stored chain lists and
// preset files (with damaged fixtures), and the manager entry's commands.
#include "engine/video/vfx_chains/video_plugin_chain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/memory/tracked_alloc.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/allocation_counter.h"
#include "engine/video/vfx_chains/plugin_chain_storage.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/vd_plugin.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/vfx/source_corrections.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "platform/base/tests/file_bytes.h"

namespace video_plugin_chain_test {

using chain_test_support::PluginFolder;
using chain_test_support::RecordedBoxes;
using chain_test_support::TestFrame;

struct Object {
    // The list starts out zeroed and has to be initialised together with its counter before a
    // connection may use the record.
    Object() { ListInit(&ple.ple_VideoPlugins, &ple.ple_VideoPluginCount); }
    PlayListEntry ple{};
};

// Lists the entries in render order; most chain checks below compare this list.
std::vector<std::string> NamesOf(VideoPluginTuvoConnection& c) {
    std::vector<std::string> names;
    for (VideoPluginChainEntry* e : c.GetChainEntries()) names.emplace_back(e->name);
    return names;
}

// Two objects share one manager, so plug-in user counts span both chains. Add builds chains from
// the real test filters, and the destructor empties them again.
class VideoPluginChainTest : public ::testing::Test {
protected:
    VideoPluginChainTest() { SetVideoPluginManagerEntryRegistry(&manager_); }
    ~VideoPluginChainTest() override {
        // Resetting releases the plug-ins' users and must happen in the destructor's body, while
        // the manager and the plug-in folder still exist.
        for (Object* o : {&a_, &b_}) VideoPluginTuvoConnection(&o->ple, &manager_).ResetChain(nullptr, true);
        SetVideoPluginManagerEntryRegistry(nullptr);
        SetVideoPluginManagerWindow(nullptr);
    }
    // Adds a copy of the test filter `kind` as stored data would (block given).
    VideoPluginChainEntry* Add(Object& o, const std::string& kind, const std::string& storedPath = "") {
        const std::string path = folder_.Add(kind);
        void* data = nullptr;
        int32_t size = 0;
        VideoPluginTuvoConnection c(&o.ple, &manager_);
        // The addresses of an empty block are passed, not null pointers. AddPlugin takes that for
        // stored data and does not open the settings, which it would do for a newly chosen
        // plug-in.
        return c.AddPlugin(kind + ".vdf", storedPath.empty() ? path : storedPath, kVideoPluginVirtualDub, &data,
                           &size, nullptr, 1);
    }
    std::string TempFile(const std::string& name) { return folder_.Path() + "/" + name; }

    RecordedBoxes boxes_;
    PluginFolder folder_;
    VideoPluginManager manager_;
    Object a_, b_;
};

// Adding appends an entry, registers a user with the manager and updates the stage summary kept in
// the object. Removing takes the entry and its user away again.
TEST_F(VideoPluginChainTest, AddedFiltersFormTheChainAndItsSummary) {
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    ASSERT_NE(Add(a_, "passthrough"), nullptr);
    ASSERT_NE(Add(a_, "invert"), nullptr);
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"passthrough.vdf", "invert.vdf"}));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 2);
    // Filters work on the source picture: stage 0x02 only.
    EXPECT_EQ(a_.ple.ple_VideoPluginStages, kStageSource);
    EXPECT_FALSE(vidcraft::video::vfx::HasActiveVideoPluginChain(&a_.ple, 0));
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 1u);

    VideoPluginChainEntry* second = c.GetChainEntries()[1];
    // Plug-in names are compared without regard to case, both here and in the removal below.
    EXPECT_EQ(c.GetPluginStateText("INVERT.VDF", second).empty(), false);
    EXPECT_EQ(c.GetPluginStateText("invert.vdf", nullptr), "Not Found");
    EXPECT_TRUE(c.RemovePlugin("Invert.vdf", second));
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"passthrough.vdf"}));
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 0u);
    EXPECT_NE(a_.ple.ple_Flags & 0x800u, 0u);
}

TEST_F(VideoPluginChainTest, StoredPathsOutsideThePluginFoldersAreNeverLoaded) {
    // A file of the same name outside the folders, named by the stored path.
    std::string outside = (std::filesystem::temp_directory_path() / "vidcraft-chain-outside-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so the variable names the real
    // folder from here on.
    ASSERT_NE(mkdtemp(outside.data()), nullptr);
    const std::string stranger = outside + "/stranger.vdf";
    // A working filter is copied, so the refusal can only come from where the file lies and not
    // from what it contains.
    std::filesystem::copy_file(std::string(TEST_FILTER_FOLDER) + "/invert.vdf", stranger);

    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    void* data = nullptr;
    int32_t size = 0;
    EXPECT_EQ(c.AddPlugin("stranger.vdf", stranger, 1, &data, &size, nullptr, 1), nullptr);
    EXPECT_FALSE(manager_.IsRegistered("stranger.vdf"));

    // The same name inside a plug-in folder is found there instead.
    const std::string inside = folder_.Add("passthrough", "stranger.vdf");
    // The stored path still names the outside file. Only its file name counts once the search goes
    // through the plug-in folders.
    VideoPluginChainEntry* e = c.AddPlugin("stranger.vdf", stranger, 1, &data, &size, nullptr, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->path), inside);
    // Names that are paths are refused.
    EXPECT_EQ(c.AddPlugin("../stranger.vdf", inside, 1, &data, &size, nullptr, 1), nullptr);
    std::error_code ec;
    // The form with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(outside, ec);
}

TEST_F(VideoPluginChainTest, AFailingEntryStopsTheWalkAndStaysInactive) {
    ASSERT_NE(Add(a_, "invert"), nullptr);
    ASSERT_NE(Add(a_, "othersize"), nullptr);
    ASSERT_NE(Add(a_, "passthrough"), nullptr);
    // A new TestFrame of the same size starts with the same pixels, so the second frame serves as
    // the unchanged picture to compare with.
    TestFrame frame(8, 4), original(8, 4);
    // Through the entry, as the video engine calls it.
    EXPECT_TRUE(RenderObjectVideoPlugins(&frame, nullptr, &a_.ple, 0, kStageSource));
    // The second filter asks for another picture size, which the host refuses by switching it off.
    EXPECT_FALSE(manager_.IsPluginActive("othersize.vdf"));
    // The frame keeps what the first filter did.
    EXPECT_NE(frame.Pixels(), original.Pixels());
    // A stage no entry asks for runs nothing; a missing frame is refused.
    TestFrame untouched(8, 4);
    EXPECT_TRUE(RenderObjectVideoPlugins(&untouched, nullptr, &a_.ple, 0, kStageRaw));
    EXPECT_EQ(untouched.Pixels(), original.Pixels());
    EXPECT_FALSE(RenderObjectVideoPlugins(nullptr, nullptr, &a_.ple, 0, kStageSource));
}

// Neighbouring filters may pass a picture on without converting it back to the frame in between.
// The result must be the same as if every filter had read and written the frame itself.
TEST_F(VideoPluginChainTest, FiltersInARowHandTheirPictureOnAsIfEachConvertedTheFrame) {
    // In place, separate destination (+1 a channel), in place needing the
    // previous frame (inverts): each kind next to the others, some filters
    // twice (one plug-in, two instance blocks).
    const std::pair<const char*, const char*> members[] = {
        {"passthrough", "one.vdf"}, {"swap", "swap.vdf"},     {"passthrough", "two.vdf"}, {"passthrough", "one.vdf"},
        {"invert", "invert.vdf"},   {"swap", "swap.vdf"},     {"passthrough", "three.vdf"}, {"passthrough", "two.vdf"}};
    // The eight entries use five files. A name that returns shares the module already loaded but
    // gets an instance block of its own.
    for (const auto& [kind, name] : members) {
        const std::string path = folder_.Path() + "/" + name;
        if (!std::filesystem::exists(path)) folder_.Add(kind, name);   // never over a loaded module
        void* data = nullptr;
        int32_t size = 0;
        ASSERT_NE(VideoPluginTuvoConnection(&a_.ple, &manager_).AddPlugin(name, path, 1, &data, &size, nullptr, 1),
                  nullptr);
    }
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    // 7 pixels: rows padded to a multiple of 4 bytes.
    for (int32_t width : {8, 7}) {
        SCOPED_TRACE(width);
        TestFrame frame(width, 3);
        for (int round = 0; round < 3; ++round) {
            // Changed between renders: no picture of the last render may be reused.
            for (uint8_t& b : frame.Pixels()) b = static_cast<uint8_t>(b * 3 + round);
            // The expected picture is worked out from the changed input, not from an earlier
            // result.
            std::vector<uint8_t> expected = frame.Pixels();
            // Only pixel bytes are touched. At width 7 a row has 21 of them and a stride of 24,
            // and the three padding bytes must stay as they are.
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < width * 3; ++x) {
                    uint8_t& b = expected[static_cast<size_t>(y * frame.Stride() + x)];
                    // The members that change pixels are swap, invert and swap again. A byte of 10
                    // becomes 11, then 244, then 245; the pass-through filters add nothing.
                    b = static_cast<uint8_t>(255 - static_cast<uint8_t>(b + 1) + 1);
                }
            }
            // A step of 1764 is one frame, 44100 / 25, so each round renders the following frame.
            EXPECT_TRUE(c.RenderChain(&frame, nullptr, round * 1764, kStageSource));
            EXPECT_EQ(frame.Pixels(), expected) << "round " << round;
        }
    }
    // A filter that failed would have been switched off, so this also shows that no run went wrong
    // unnoticed.
    for (VideoPluginChainEntry* e : c.GetChainEntries()) EXPECT_TRUE(manager_.IsPluginActive(e->name));
}

// The preview of a filter's settings, shown again on the dialog's thread by
// rendering the object's chain there.
class RenderingPreview final : public IVideoPluginPreviewActions {
public:
    explicit RenderingPreview(VideoPluginTuvoConnection& connection) : connection_(connection) {
        // The object installs itself as the preview service. It keeps a reference to the
        // connection, which therefore has to outlive it.
        InstallVfxChainsServices({.videoPluginPreviewActions = this});
    }
    ~RenderingPreview() override { InstallVfxChainsServices({}); }
    bool TogglePlayback() override { return false; }
    bool RedrawCurrentFrame() override {
        // This runs on the thread that shows the settings, in the middle of the filter's own
        // configuration call, and renders the chain that contains this very filter.
        ++redraws;
        return connection_.RenderChain(&frame_, nullptr, 0, kStageSource);
    }
    // Atomic because the settings thread counts and the main thread reads.
    std::atomic<int> redraws{0};

private:
    VideoPluginTuvoConnection& connection_;
    TestFrame frame_{8, 4};
};

// One thread renders without pause while another opens the settings, whose preview renders the
// same chain. If the two paths took their locks in different orders, each could wait for the other
// for good, so the test watches the clock instead of joining blindly.
TEST_F(VideoPluginChainTest, ASettingsPreviewRenderingWhileAnotherThreadRendersDoesNotDeadlock) {
    VideoPluginChainEntry* entry = Add(a_, "passthrough");
    ASSERT_NE(entry, nullptr);
    TestFilterReport* report = chain_test_support::ReportOf(folder_.Path() + "/passthrough.vdf");
    ASSERT_NE(report, nullptr);
    // Makes the filter ask for a redraw each time its settings are shown, and that request ends up
    // in RedrawCurrentFrame above.
    report->redoFrameInConfig = 1;
    VideoPluginTuvoConnection dialog(&a_.ple, &manager_);
    RenderingPreview preview(dialog);

    // Another thread renders the chain all the while, as playback does.
    std::atomic<bool> stop{false};
    std::atomic<int> renders{0};
    std::thread player([&] {
        // The render thread has its own connection and frame; what it shares with the dialog is
        // the object's chain and the manager.
        VideoPluginTuvoConnection engine(&a_.ple, &manager_);
        TestFrame frame(8, 4);
        while (!stop.load()) {
            // The result is not checked here, since only steady traffic is wanted. Whether the
            // filter stayed active is checked at the end.
            engine.RenderChain(&frame, nullptr, 0, kStageSource);
            ++renders;
        }
    });
    // The openings must not start before the other thread has rendered at least once, or the two
    // might never meet. The ten-second limit keeps a stuck thread from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (renders.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (renders.load() == 0) {
        // The thread has to be stopped and joined before FAIL returns, because destroying a
        // joinable std::thread ends the program.
        stop.store(true);
        player.join();
        FAIL() << "the render thread never ran";
    }
    // The dialog opens the settings (whose preview renders) again and again.
    constexpr int kOpenings = 20;
    // A packaged task on a separate thread allows a wait with a time limit. The future of
    // std::async would block in its destructor until the task ended, which a deadlocked task never
    // does.
    std::packaged_task<int()> openings([&] {
        int shown = 0;
        for (int i = 0; i < kOpenings; ++i) {
            shown += manager_.ShowPluginSettings(entry->name, &entry->data, reinterpret_cast<HWND>(1), nullptr) ? 1 : 0;
        }
        return shown;
    });
    std::future<int> shown = openings.get_future();
    std::thread settings(std::move(openings));
    if (shown.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Both threads wait on each other for good: nothing can be cleaned up.
        ADD_FAILURE() << "the settings preview and the render deadlocked";
        // _Exit need not flush open streams, so the failure message is written out first. No
        // destructors run either, which is right here, as they would wait for the stuck threads.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // The settings thread is joined before the player is told to stop, so rendering goes on
    // through every opening.
    settings.join();
    stop.store(true);
    player.join();
    EXPECT_EQ(shown.get(), kOpenings);
    // One redraw for each opening shows that the preview really rendered and was not skipped to
    // avoid the conflict.
    EXPECT_EQ(preview.redraws.load(), kOpenings);
    EXPECT_TRUE(manager_.IsPluginActive("passthrough.vdf"));
}

TEST_F(VideoPluginChainTest, RenderingAChainAllocatesNothingPerFrame) {
    // The names have 29 and 28 characters, more than the usual std::string implementations store
    // without the heap. A render that copied a name would therefore be counted.
    for (const char* name : {"a-rather-long-filter-name.vdf", "another-long-filter-name.vdf"}) {
        const std::string path = folder_.Add("passthrough", name);
        void* data = nullptr;
        int32_t size = 0;
        ASSERT_NE(VideoPluginTuvoConnection(&a_.ple, &manager_).AddPlugin(name, path, 1, &data, &size, nullptr, 1),
                  nullptr);
    }
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    TestFrame frame(64, 36);
    ASSERT_TRUE(c.RenderChain(&frame, nullptr, 0, kStageSource));   // buffers made on the first frame
    // Counting starts after the first frame and covers nothing but the loop, so one-time buffers
    // are left out.
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 1; i <= 5; ++i) {
        c.RenderChain(&frame, nullptr, i * 1764, kStageSource);
        // The second route goes through the manager entry, which has to do without allocations as
        // well.
        RenderObjectVideoPlugins(&frame, nullptr, &a_.ple, i * 1764, kStageSource);   // as the engine does
    }
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
}

// A copy holds entries of its own and is a further user of each plug-in, so emptying one chain
// must not disturb the other.
TEST_F(VideoPluginChainTest, CopiesHaveTheirOwnEntriesAndUsers) {
    ASSERT_NE(Add(a_, "passthrough"), nullptr);
    ASSERT_NE(Add(a_, "invert"), nullptr);
    // A copied record whose list fields still describe the source's list.
    b_.ple.ple_VideoPlugins = a_.ple.ple_VideoPlugins;
    // With these fields copied, both records point to the same entries. CopyVideoPluginChain has
    // to start a new list and must not free or append to what it finds there.
    b_.ple.ple_VideoPluginCount = a_.ple.ple_VideoPluginCount;
    EXPECT_TRUE(CopyVideoPluginChain(&a_.ple, &b_.ple));
    VideoPluginTuvoConnection ca(&a_.ple, &manager_), cb(&b_.ple, &manager_);
    EXPECT_EQ(NamesOf(cb), NamesOf(ca));
    EXPECT_NE(cb.GetChainEntries()[0], ca.GetChainEntries()[0]);
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 2u);
    EXPECT_TRUE(cb.ResetChain(nullptr, true));
    EXPECT_EQ(NamesOf(ca).size(), 2u);
    // Back from two users to one: the copy's user is gone, and the source still holds its filter.
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 1u);
}

// The caller passes pairs of name and entry pointer, and both must match an entry of the chain.
// Whatever the pairs say, no entry may be lost or linked twice, since each holds a plug-in user
// and a block.
TEST_F(VideoPluginChainTest, ReorderingFollowsThePairsAndKeepsEntriesNoPairNames) {
    VideoPluginChainEntry* first = Add(a_, "passthrough");
    VideoPluginChainEntry* second = Add(a_, "invert");
    VideoPluginChainEntry* third = Add(a_, "swap");
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    EXPECT_TRUE(c.ReorderChain({{"swap.vdf", third}, {"invert.vdf", second}, {"passthrough.vdf", first}}));
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"swap.vdf", "invert.vdf", "passthrough.vdf"}));
    // A pair whose text differs in case names nothing; entries no pair names
    // follow the named ones in their old order, still loaded.
    EXPECT_TRUE(c.ReorderChain({{"PASSTHROUGH.vdf", first}, {"invert.vdf", second}}));
    // Only the invert pair matches and comes first. Of the old order swap, invert, passthrough,
    // the other two follow as swap and passthrough.
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"invert.vdf", "swap.vdf", "passthrough.vdf"}));
    EXPECT_EQ(manager_.GetPluginUsers("passthrough.vdf"), 1u);
    EXPECT_EQ(manager_.GetPluginUsers("swap.vdf"), 1u);
    // An entry named twice, or by a pointer of no entry, is linked once.
    VideoPluginChainEntry stranger{};
    // The first pair moves passthrough to the front, its repetition is ignored, and the last pair
    // has the right name but a foreign pointer. Invert and swap keep their old order behind it.
    EXPECT_TRUE(c.ReorderChain({{"passthrough.vdf", first}, {"passthrough.vdf", first}, {"swap.vdf", &stranger}}));
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"passthrough.vdf", "invert.vdf", "swap.vdf"}));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 3);
    // Nothing named: the order stays.
    EXPECT_TRUE(c.ReorderChain({}));
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"passthrough.vdf", "invert.vdf", "swap.vdf"}));
}

// Writes a chain as a list and as a preset file, reads both into another object and writes that
// one again. Equal bytes show that nothing stored is lost on the way.
TEST_F(VideoPluginChainTest, ChainListsAndPresetsReadBackByteIdentical) {
    ASSERT_NE(Add(a_, "passthrough"), nullptr);
    ASSERT_NE(Add(a_, "invert"), nullptr);
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    // One entry is switched off, so the stored data also carries a state that differs from the
    // default.
    c.SetPluginEnabled("invert.vdf", c.GetChainEntries()[1], 0);
    const std::vector<uint8_t> list = WriteVideoPluginChainList(&a_.ple);
    // Twelve bytes hold the LIST id, its size and the form id; each entry then has at least an
    // eight-byte chunk head and the fixed header. Data chunks come on top, hence only a lower
    // bound.
    ASSERT_GE(list.size(), 12u + 2 * (8 + kVideoPluginHeaderSize));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.data()) + 8, 4), "vpli");

    VideoPluginTuvoConnection cb(&b_.ple, &manager_);
    ASSERT_TRUE(ReadVideoPluginChainList(list.data(), list.size(), cb, false));
    EXPECT_EQ(WriteVideoPluginChainList(&b_.ple), list);
    EXPECT_FALSE(cb.GetChainEntries()[1]->enabled);
    // Only the maker's kinds: nothing of type 1.
    Object c2;
    VideoPluginTuvoConnection cc(&c2.ple, &manager_);
    // With the last argument true, entries of other kinds are passed over. The list itself is
    // sound, so the call still succeeds.
    ASSERT_TRUE(ReadVideoPluginChainList(list.data(), list.size(), cc, true));
    EXPECT_EQ(c2.ple.ple_VideoPluginCount, 0);

    const std::string preset = TempFile("look.vdp");
    ASSERT_TRUE(SaveVideoPluginPreset(preset, &a_.ple, 720, 576));
    // The values -1 cannot come from the file, so each number checked below must have been read.
    int32_t info[3] = {-1, -1, -1};
    ASSERT_TRUE(ReadVideoPluginPresetInfo(preset, info));
    EXPECT_EQ(info[0], 0);
    EXPECT_EQ(info[1], 720);
    EXPECT_EQ(info[2], 576);
    ASSERT_TRUE(LoadVideoPluginPreset(preset, cb));   // replaces b's chain
    EXPECT_EQ(WriteVideoPluginChainList(&b_.ple), list);
    EXPECT_FALSE(ReadVideoPluginPresetInfo(TempFile("missing.vdp"), info));
}

// Chunk helpers for damaged fixtures.
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data) {
    // Appends one chunk: a four-letter id, the size in little-endian order, and the data. The size
    // leaves out the pad byte that keeps chunks at even offsets, so three data bytes are stored
    // with size 3 but take up twelve bytes in all.
    out.insert(out.end(), id, id + 4);
    plat::AppendLe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) out.push_back(0);
}
std::vector<uint8_t> Header(const std::string& name, const std::string& path, int32_t size) {
    // Builds an entry header by hand: the name at offset 0, the path at 260, the type at 520 and
    // the data size at 524. The buffer is zeroed first, which also ends both texts.
    std::vector<uint8_t> h(kVideoPluginHeaderSize, 0);
    std::copy(name.begin(), name.end(), h.begin());
    std::copy(path.begin(), path.end(), h.begin() + 260);
    h[520] = 1;
    // Writes the size byte by byte, lowest first, whatever the machine's byte order. A damaged
    // size of -2 becomes FE FF FF FF.
    for (int b = 0; b < 4; ++b) h[524 + b] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * b));
    h[528] = 1;
    return h;
}
std::vector<uint8_t> List(const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>& entries) {
    // The body starts with the form id and then alternates header and data chunks. The caller
    // chooses both parts freely, so a header can claim a size its data does not have.
    std::vector<uint8_t> body{'v', 'p', 'l', 'i'};
    for (const auto& [header, data] : entries) {
        PutChunk(body, "vdpf", header);
        PutChunk(body, "vdpd", data);
    }
    std::vector<uint8_t> out;
    PutChunk(out, "LIST", body);
    return out;
}

// Two kinds of damage are told apart. A bad entry inside a well-formed list is skipped and reading
// succeeds; a list whose own structure is broken is refused and adds nothing.
TEST_F(VideoPluginChainTest, DamagedChainListsSkipEntriesOrAreRefused) {
    const std::string path = folder_.Add("passthrough");
    const std::string name = "passthrough.vdf";
    // The header consists of letters only, so the name field has no terminating zero.
    std::vector<uint8_t> unterminated(kVideoPluginHeaderSize, 'a');
    const std::vector<uint8_t> good = List({{Header(name, path, 0), {}}});
    std::vector<uint8_t> truncated = good;
    // The cut goes into the only entry, while the sizes written before it still promise the full
    // length.
    truncated.resize(good.size() - 100);
    std::vector<uint8_t> oversized = good;
    oversized[4] = 0xFF;   // LIST size past the end
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        int32_t added;
    };
    // In the second case the header promises four data bytes but only two follow. That entry is
    // dropped, and the sound one after it is still added.
    const Case cases[] = {
        {"good", good, true, 1},
        {"data size differs", List({{Header(name, path, 4), {1, 2}}, {Header(name, path, 0), {}}}), true, 1},
        {"negative size", List({{Header(name, path, -2), {}}}), true, 0},
        {"unterminated name", List({{unterminated, {}}}), true, 0},
        {"name with separator", List({{Header("../" + name, path, 0), {}}}), true, 0},
        {"truncated", truncated, false, 0},
        {"list size past the end", oversized, false, 0},
        {"empty", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object o;
        VideoPluginTuvoConnection conn(&o.ple, &manager_);
        EXPECT_EQ(ReadVideoPluginChainList(c.bytes.data(), c.bytes.size(), conn, false), c.ok);
        EXPECT_EQ(o.ple.ple_VideoPluginCount, c.added);
        // The object lives for one case only, so its entries are released before it goes out of
        // scope.
        conn.ResetChain(nullptr, true);
    }
}

// Watches the byte counter for plug-in memory. Refused entries must give back all they took, on
// the path where the filter is loaded for the first time as well as on the one where it is already
// in use.
TEST_F(VideoPluginChainTest, StoredBlocksAndEntriesAreCountedAndFreedWhateverBecomesOfThem) {
    const std::string passthrough = folder_.Add("passthrough");
    const std::string version9 = folder_.Add("version9");
    const std::vector<uint8_t> block8(8, 0), block100(100, 0);
    // Header and data agree on 100 bytes, so the list is well formed. The filter is what refuses
    // the block, because its own instance block has another size.
    const std::vector<uint8_t> otherSize = List({{Header("passthrough.vdf", passthrough, 100), block100}});
    // Reads a list into the first object, notes how many entries came out of it, and empties the
    // chain again so that the counter can be compared.
    auto read = [&](const std::vector<uint8_t>& list) {
        VideoPluginTuvoConnection conn(&a_.ple, &manager_);
        EXPECT_TRUE(ReadVideoPluginChainList(list.data(), list.size(), conn, false));
        const int32_t added = a_.ple.ple_VideoPluginCount;
        conn.ResetChain(nullptr, true);
        return added;
    };
    // The first user of a filter: refused, and nothing stays counted.
    int64_t before = MemTypeBytes[kVideoPluginMemType].load();
    EXPECT_EQ(read(otherSize), 0);
    // Here the block is not at fault: the module has an unsupported version and never loads.
    EXPECT_EQ(read(List({{Header("version9.vdf", version9, 8), block8}})), 0);
    EXPECT_EQ(MemTypeBytes[kVideoPluginMemType].load(), before);

    // With the filter held by another entry (its object stays registered).
    ASSERT_NE(Add(b_, "passthrough"), nullptr);
    // The baseline is taken again, since the second object's entry now counts too.
    before = MemTypeBytes[kVideoPluginMemType].load();
    EXPECT_EQ(read(otherSize), 0) << "a second entry's block of another size is refused too";
    EXPECT_EQ(manager_.GetPluginUsers("passthrough.vdf"), 1u);
    EXPECT_EQ(MemTypeBytes[kVideoPluginMemType].load(), before);
    // An entry and its block are counted while they live.
    VideoPluginTuvoConnection conn(&a_.ple, &manager_);
    const std::vector<uint8_t> good = List({{Header("passthrough.vdf", passthrough, 8), block8}});
    ASSERT_TRUE(ReadVideoPluginChainList(good.data(), good.size(), conn, false));
    EXPECT_EQ(MemTypeBytes[kVideoPluginMemType].load(),
              before + static_cast<int64_t>(sizeof(VideoPluginChainEntry)) + 2 * 8);
    conn.ResetChain(nullptr, true);
    EXPECT_EQ(MemTypeBytes[kVideoPluginMemType].load(), before);
}

// Loading a preset replaces the whole chain, so a file has to be found good before the old entries
// are dropped. Each broken file here must leave the one existing entry in place.
TEST_F(VideoPluginChainTest, ABrokenPresetLeavesTheChainAlone) {
    ASSERT_NE(Add(a_, "passthrough"), nullptr);
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    const std::string broken = TempFile("broken.vdp");
    std::ofstream(broken, std::ios::binary) << "RIFF\x04\x00\x00\x00WAVE";
    EXPECT_FALSE(LoadVideoPluginPreset(broken, c));
    EXPECT_FALSE(LoadVideoPluginPreset(TempFile("missing.vdp"), c));
    // A folder by the preset's name is no preset (reading one used to throw).
    std::filesystem::create_directories(TempFile("folder.vdp"));
    EXPECT_FALSE(LoadVideoPluginPreset(TempFile("folder.vdp"), c));
    int32_t folderInfo[3] = {};
    EXPECT_FALSE(ReadVideoPluginPresetInfo(TempFile("folder.vdp"), folderInfo));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 1);

    // A list whose good entry is followed by a chunk running past the list's end.
    {
        const std::string path = folder_.Add("invert");
        std::vector<uint8_t> list{'v', 'p', 'l', 'i'};
        PutChunk(list, "vdpf", Header("invert.vdf", path, 0));
        PutChunk(list, "vdpd", {});
        // The chunk head claims 1000 data bytes (0xE8, 0x03 in little-endian order), but only four
        // follow before the list ends.
        list.insert(list.end(), {'v', 'd', 'p', 'f', 0xE8, 0x03, 0, 0, 1, 2, 3, 4});
        std::vector<uint8_t> body{'V', 'D', 'F', 'P'};
        // A presets' information block has twelve bytes; zeros are enough here, since the damage
        // sits in the list behind it.
        PutChunk(body, "vpbi", std::vector<uint8_t>(12, 0));
        PutChunk(body, "LIST", list);
        std::vector<uint8_t> file;
        PutChunk(file, "RIFF", body);
        const std::string cut = TempFile("cut.vdp");
        std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
        EXPECT_FALSE(LoadVideoPluginPreset(cut, c));
        // The sound invert entry in front of the damage must not have been added, nor the old
        // entry removed.
        EXPECT_EQ(NamesOf(c), std::vector<std::string>{"passthrough.vdf"});
    }

    // A form whose first chunk is not "vpbi": the block stays untouched.
    std::vector<uint8_t> body{'V', 'D', 'F', 'P'};
    // The file is well formed and has the right form id, but carries no information block where
    // one is expected.
    PutChunk(body, "junk", {1, 2, 3, 4});
    std::vector<uint8_t> file;
    PutChunk(file, "RIFF", body);
    const std::string odd = TempFile("odd.vdp");
    std::ofstream(odd, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    int32_t info[3] = {7, 8, 9};
    // Success alone does not mean that values were filled in, so callers should set the array
    // beforehand; here the 8 stays.
    EXPECT_TRUE(ReadVideoPluginPresetInfo(odd, info));
    EXPECT_EQ(info[1], 8);
}

// Notes which objects the manager dialog was asked to open for, without showing a window.
class RecordingRunner final : public IVideoPluginManagerDialogRunner {
public:
    void OpenForObject(PlayListEntry* object, VideoPluginManager&) override { opened.push_back(object); }
    std::vector<PlayListEntry*> opened;
};

// Goes through the numbered commands with one parameter block. Reset is called between groups so
// that no field of an earlier command is taken for input of the next.
TEST_F(VideoPluginChainTest, ManagerEntryCommands) {
    SampleInfo audio{}, video{};
    // The video flag decides how command 0 treats an object: the sample without it leads to the
    // message, the one with it to the dialog.
    video.si_Flags = SI_FLAG_VIDEO;
    a_.ple.ple_SampleInfo = &audio;
    b_.ple.ple_SampleInfo = &video;
    VideoPluginManagerExecuteParams p;

    // Command 0: an audio object explains itself; without a dialog nothing opens.
    p.object = &a_.ple;
    EXPECT_TRUE(ExecuteVideoPluginManager(0, &p));
    EXPECT_TRUE(boxes_.Contains("an object has not been selected yet"));
    p.object = &b_.ple;
    EXPECT_TRUE(ExecuteVideoPluginManager(0, &p));
    RecordingRunner runner;
    InstallVfxChainsServices({.videoPluginManagerDialogRunner = &runner});
    EXPECT_TRUE(ExecuteVideoPluginManager(0, &p));
    // The runner is a local object, so it is taken out of the services as soon as it has been
    // used.
    InstallVfxChainsServices({});
    // Command 0 ran twice for this object, but the first time no runner was installed, so one
    // opening is recorded.
    EXPECT_EQ(runner.opened, std::vector<PlayListEntry*>{&b_.ple});

    // Command 1 needs the data and size pointers.
    p.Reset();
    p.object = &a_.ple;
    p.fileName = "passthrough.vdf";
    p.path = folder_.Add("passthrough");
    p.type = kVideoPluginVirtualDub;
    // Everything else is filled in, so the missing data and size pointers alone make the command
    // fail, and nothing is added.
    EXPECT_FALSE(ExecuteVideoPluginManager(1, &p));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 0);
    void* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(AddVideoPluginFromChunk(nullptr, &a_.ple, p.fileName, p.path, 1, &data, &size, 1));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 1);

    // Commands 6 and 7: the registered window.
    EXPECT_FALSE(IsVideoPluginManagerOpen());
    int window = 0;
    // The window is kept as a plain pointer and only handed back, so the address of a local
    // variable is enough.
    SetVideoPluginManagerWindow(&window);
    // Command 6 reads no parameters and accepts null. It answers whether a window is registered.
    EXPECT_TRUE(ExecuteVideoPluginManager(6, nullptr));
    void* written = nullptr;
    p.Reset();
    p.windowOut = &written;
    EXPECT_TRUE(ExecuteVideoPluginManager(7, &p));
    EXPECT_EQ(written, &window);
    SetVideoPluginManagerWindow(nullptr);
    EXPECT_FALSE(IsVideoPluginManagerOpen());

    // Command 8 with no object still gives a connection, whose operations do nothing.
    EXPECT_TRUE(ExecuteVideoPluginManager(8, &p));
    ASSERT_NE(p.connection, nullptr);
    // The parameter block was reset and has no object, so the connection finds no chain and
    // answers with an empty list or an error text.
    EXPECT_TRUE(p.connection->GetChainEntries().empty());
    EXPECT_EQ(p.connection->GetPluginStateText("x", nullptr), "Error");
    // The connection made by command 8 belongs to the caller.
    delete p.connection;

    // Missing objects give false; unknown commands true.
    p.Reset();
    for (int32_t command : {1, 2, 3, 4, 5}) EXPECT_FALSE(ExecuteVideoPluginManager(command, &p)) << command;
    EXPECT_TRUE(ExecuteVideoPluginManager(42, &p));
    EXPECT_TRUE(ReleaseObjectVideoPluginChain(&a_.ple, 1));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 0);
}

// The model copies and frees objects without knowing about plug-ins. Only the registered hooks
// make those two calls reach the chain code.
TEST_F(VideoPluginChainTest, ModelCopiesAndFreesChainsThroughTheHooks) {
    ASSERT_NE(Add(a_, "invert"), nullptr);
    DuplicateVideoPluginChain(&a_.ple, &b_.ple);   // no hooks: nothing happens
    EXPECT_EQ(b_.ple.ple_VideoPluginCount, 0);
    RegisterVideoPluginChainHooks();
    DuplicateVideoPluginChain(&a_.ple, &b_.ple);
    EXPECT_EQ(b_.ple.ple_VideoPluginCount, 1);
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 2u);
    // Releasing has to come before the hooks are removed, because without them the call would do
    // nothing and the second user would stay.
    ReleaseObjectVideoPlugins(&b_.ple, 1);
    UnregisterVideoPluginChainHooks();
    EXPECT_EQ(b_.ple.ple_VideoPluginCount, 0);
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 1u);
}

// Stand-in plug-ins for what the test filters cannot do (failing by name,
// cancelling their settings, carrying no instance block).
struct StubLog {
    // Collects what all stub plug-ins of a test were asked to do, in call order, and holds the
    // switch for cancelling their settings.
    std::vector<std::string> runs;
    std::vector<int32_t> frames;
    bool cancelSettings = false;
    int settingsShown = 0;
    std::vector<std::pair<int32_t, int32_t>> loadSizes;
};
// The maker function receives only a type number, so the stubs reach the test's log through this
// pointer. The fixture sets it for the length of one test.
StubLog* g_stubs = nullptr;

class StubPlugin final : public VideoPlugin {
public:
    bool calculate(IQZVideoFrame*, IQZVideoFrame*, void**, int32_t frameNumber, void*) override {
        g_stubs->runs.push_back(name);
        g_stubs->frames.push_back(frameNumber);
        // The file name chooses the behaviour: a plug-in called "fails.vdf" fails each run, and
        // the others succeed.
        return name != "fails.vdf";
    }
    bool ShowPropertiesDialog(void**, HWND, void*) override {
        ++g_stubs->settingsShown;
        // False means that the user cancelled.
        return !g_stubs->cancelSettings;
    }
    bool VideoResolutionChanged(const BitmapInfoHeader*, const BitmapInfoHeader*, const uint8_t*, void**,
                                void*) override {
        return true;
    }
    bool LoadPlugin(void**, int32_t*, void*, int32_t, int32_t width, int32_t height, void*, void*) override {
        g_stubs->loadSizes.emplace_back(width, height);
        return true;
    }
    bool freeEverything(void**) override { return true; }
    // Reports success without making a block, so an entry's data stays as the caller gave it.
    bool CreateNewDataInstance(void**, int32_t*, void*) override { return true; }
    bool DestroyDataInstance(void**) override { return true; }
    bool ProbeFile(const std::string&, std::string*, std::string*, int32_t, int32_t, void*) override { return true; }
};
VideoPlugin* MakeStub(int32_t) { return new StubPlugin(); }

// Tests chain logic without loading modules. The manager gets the stub maker and is passed to each
// connection directly; it is not registered globally, so tests that go through the manager entry
// have to do that themselves.
class StubChainTest : public ::testing::Test {
protected:
    StubChainTest() { g_stubs = &log_; }
    ~StubChainTest() override {
        // The chain is emptied before the log pointer is cleared, so no stub is left in use
        // without its log.
        VideoPluginTuvoConnection(&a_.ple, &manager_).ResetChain(nullptr, true);
        g_stubs = nullptr;
    }
    // A plug-in file of that name in the plug-in folder, added as stored data would be.
    VideoPluginChainEntry* Add(const std::string& name, int32_t type = kVideoPluginVirtualDub) {
        const std::string path = folder_.Path() + "/" + name;
        // The contents do not matter, as the stub never reads the file, but it has to exist in the
        // plug-in folder to be found there.
        std::ofstream(path) << "plug-in";
        void* data = nullptr;
        int32_t size = 0;
        return VideoPluginTuvoConnection(&a_.ple, &manager_).AddPlugin(name, path, type, &data, &size, nullptr, 1);
    }

    StubLog log_;
    PluginFolder folder_;
    VideoPluginManager manager_{MakeStub};
    Object a_;
};

// The colour correction entry has a fixed place at the head of the chain, whatever the order of
// adding or the order asked for later.
TEST_F(StubChainTest, TheColourCorrectionEntryGoesFirstAndReorderingKeepsItThere) {
    VideoPluginChainEntry* one = Add("one.vdf");
    VideoPluginChainEntry* two = Add("two.vdf");
    VideoPluginChainEntry* colour = Add("color correction.vsx", kVideoPluginColourCorrection);
    ASSERT_TRUE(one != nullptr && two != nullptr && colour != nullptr);
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"color correction.vsx", "one.vdf", "two.vdf"}));
    // Callers pass the other entries; naming the colour entry too does not move or double it.
    EXPECT_TRUE(c.ReorderChain({{"two.vdf", two}, {"one.vdf", one}}));
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"color correction.vsx", "two.vdf", "one.vdf"}));
    // The colour entry is named second here and still ends up first; the other two follow in the
    // order of their pairs.
    EXPECT_TRUE(c.ReorderChain({{"one.vdf", one}, {"color correction.vsx", colour}, {"two.vdf", two}}));
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"color correction.vsx", "one.vdf", "two.vdf"}));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 3);
}

// The object's source size is used twice: when a plug-in is loaded, and when a preset is saved
// through the connection, which takes no size argument.
TEST_F(StubChainTest, PluginsAreLoadedForTheObjectsSourceSizeAndPresetsRecordIt) {
    a_.ple.ple_SourceWidth = 1280;
    a_.ple.ple_SourceHeight = 720;
    ASSERT_NE(Add("one.vdf"), nullptr);
    EXPECT_EQ(log_.loadSizes, (std::vector<std::pair<int32_t, int32_t>>{{1280, 720}}));
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    const std::string preset = folder_.Path() + "/sized.vdp";
    ASSERT_TRUE(c.SavePresetFile(preset));
    int32_t info[3] = {-1, -1, -1};
    ASSERT_TRUE(c.ReadPresetInfo(preset, info));
    EXPECT_EQ(info[0], 0);
    EXPECT_EQ(info[1], 1280);
    EXPECT_EQ(info[2], 720);
}

// The stage mask of a render call decides the zero point of the frame number. With the object-time
// stage frames are counted from the object's start, otherwise from the start of the arrangement.
TEST_F(StubChainTest, StageMaskChoosesWhereFramesAreCountedFrom) {
    VideoPluginChainEntry* e = Add("one.vdf");
    ASSERT_NE(e, nullptr);
    // The entry takes part in all three stages, so every mask below reaches it and only the frame
    // number differs.
    e->stageFlags = kStageObjectTime | kStageSource | kStageRaw;
    a_.ple.ple_StartZeit = 2 * 44100;   // 2 s: frame 50 at the default 25 frames a second
    struct Case {
        uint32_t mask;
        int32_t position;
        int32_t frame;
    };
    // One frame lasts 44100 / 25 = 1764 units. Three seconds are 132300, which is frame 75;
    // counted from the object's start at 88200, 44100 units remain, which is frame 25. Division
    // rounds down, so -1 and -1764 both give -1, -1765 gives -2, and position 0 gives -88200 /
    // 1764 = -50.
    const Case cases[] = {
        {kStageObjectTime, 3 * 44100, 25},
        {kStageObjectTime | kStageProperty22, 3 * 44100, 25},
        {kStageSource, 3 * 44100, 75},
        {kStageRaw, 3 * 44100, 75},
        {kStageObjectTime, 2 * 44100 + 1763, 0},   // just short of the object's first full frame
        {kStageObjectTime, 2 * 44100, 0},
        // Before the object's start frames count down from -1, not toward 0.
        {kStageObjectTime, 2 * 44100 - 1, -1},
        {kStageObjectTime, 2 * 44100 - 1764, -1},
        {kStageObjectTime, 2 * 44100 - 1765, -2},
        {kStageObjectTime, 0, -50},
    };
    TestFrame frame(8, 2);
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.mask << " at " << k.position);
        // Each case renders once, so after clearing exactly one frame number is expected.
        log_.frames.clear();
        EXPECT_TRUE(c.RenderChain(&frame, nullptr, k.position, k.mask));
        EXPECT_EQ(log_.frames, std::vector<int32_t>{k.frame});
    }
}

TEST_F(StubChainTest, TheSecondOfThreeFailingStopsTheFrameThere) {
    ASSERT_NE(Add("first.vdf"), nullptr);
    ASSERT_NE(Add("fails.vdf"), nullptr);
    ASSERT_NE(Add("third.vdf"), nullptr);
    // RenderObjectVideoPlugins finds the manager through the global registry, which this fixture
    // does not set.
    SetVideoPluginManagerEntryRegistry(&manager_);
    TestFrame frame(8, 2);
    // The call reports success although one plug-in failed, so the caller can go on using the
    // frame.
    EXPECT_TRUE(RenderObjectVideoPlugins(&frame, nullptr, &a_.ple, 0, kStageSource));   // command 4
    SetVideoPluginManagerEntryRegistry(nullptr);
    EXPECT_EQ(log_.runs, (std::vector<std::string>{"first.vdf", "fails.vdf"}));
    EXPECT_FALSE(manager_.IsPluginActive("fails.vdf"));
    // The third plug-in was not reached for this frame, but it is not to blame and stays active.
    EXPECT_TRUE(manager_.IsPluginActive("third.vdf"));
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    EXPECT_FALSE(c.IsPluginEnabled("fails.vdf", c.GetChainEntries()[1]));
}

// A plug-in chosen by the user shows its settings once while it is being added. Cancelling them
// must undo the whole step, including the user already counted by the manager.
TEST_F(StubChainTest, CancelledSettingsOfANewlyChosenPluginAddNothing) {
    ASSERT_NE(Add("kept.vdf"), nullptr);
    const std::string path = folder_.Path() + "/new.vdf";
    std::ofstream(path) << "plug-in";
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    int window = 0;
    const HWND owner = reinterpret_cast<HWND>(&window);
    log_.cancelSettings = true;
    // Null for data and size marks a new choice, as opposed to stored data, and so the settings
    // open for the given owner window.
    EXPECT_EQ(c.AddPlugin("new.vdf", path, kVideoPluginVirtualDub, nullptr, nullptr, owner, 1), nullptr);
    EXPECT_EQ(log_.settingsShown, 1);
    EXPECT_EQ(NamesOf(c), std::vector<std::string>{"kept.vdf"});
    // The earlier entry is untouched, and the refused plug-in has no user left.
    EXPECT_EQ(manager_.GetPluginUsers("new.vdf"), 0u);
    // Accepted settings keep it; stored entries never open them.
    log_.cancelSettings = false;
    EXPECT_NE(c.AddPlugin("new.vdf", path, kVideoPluginVirtualDub, nullptr, nullptr, owner, 1), nullptr);
    EXPECT_EQ(log_.settingsShown, 2);
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"kept.vdf", "new.vdf"}));
}

// The stubs neither take nor free instance blocks, so the entry remains responsible for a stored
// one. The byte counter shows whether it is freed by both ways of removing an entry.
TEST_F(StubChainTest, BlocksThePluginLeavesAreFreedWithTheirEntries) {
    // The maker's kinds keep no blocks of their own: a stored one stays with the entry.
    const std::string path = folder_.Path() + "/look.vsx";
    std::ofstream(path) << "plug-in";
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    // Adding and removing once leaves the plug-in registered, so what the registration itself
    // takes up is already part of the baseline.
    ASSERT_TRUE(c.RemovePlugin("look.vsx", Add("look.vsx", kVideoPluginSingleEffect)));   // registers the plug-in
    const int64_t before = MemTypeBytes[kVideoPluginMemType].load();
    for (int i = 0; i < 2; ++i) {
        // The two passes cover both cases: in the first the plug-in has no user yet, in the second
        // it has one.
        void* block = AllocateVideoPluginBlock(40);
        int32_t size = 40;
        ASSERT_NE(c.AddPlugin("look.vsx", path, kVideoPluginSingleEffect, &block, &size, nullptr, 1), nullptr);
        // A successful call takes over the block and clears the caller's pointer, so the caller
        // must not free it.
        EXPECT_EQ(block, nullptr);
    }
    EXPECT_GT(MemTypeBytes[kVideoPluginMemType].load(), before);
    EXPECT_TRUE(c.RemovePlugin("look.vsx", c.GetChainEntries()[0]));
    // The first entry went through RemovePlugin and the second goes here, and neither may leave
    // bytes counted.
    EXPECT_TRUE(c.ResetChain(nullptr, true));
    EXPECT_EQ(MemTypeBytes[kVideoPluginMemType].load(), before);
}

// The chunk ids of a list's entries, in order.
std::vector<std::string> ChunkIds(const std::vector<uint8_t>& list) {
    std::vector<std::string> ids;
    // Reading starts behind the LIST id, its size and the form id, which take twelve bytes. The
    // loop ends when no full chunk head is left.
    for (size_t at = 12; at + 8 <= list.size();) {
        ids.emplace_back(reinterpret_cast<const char*>(list.data()) + at, 4);
        // The highest byte is made unsigned before the shift, because shifted as an int it could
        // reach the sign bit.
        const uint32_t size = list[at + 4] | list[at + 5] << 8 | list[at + 6] << 16 | static_cast<uint32_t>(list[at + 7]) << 24;
        // An odd size is followed by a pad byte that the size does not include.
        at += 8 + size + (size & 1);
    }
    return ids;
}

// Fixes the stored form byte by byte, because files written earlier have to stay readable: every
// entry is a header chunk followed by a data chunk, and a preset opens with its information block.
TEST_F(VideoPluginChainTest, EveryEntryIsStoredWithItsDataChunkAndPresetsStartWithTheirHeader) {
    ASSERT_NE(Add(a_, "passthrough"), nullptr);
    VideoPluginChainEntry* second = Add(a_, "invert");
    ASSERT_NE(second, nullptr);
    // An entry without a block still gets its (empty) data chunk.
    VideoPluginTuvoConnection c(&a_.ple, &manager_);
    const std::vector<uint8_t> withBlocks = WriteVideoPluginChainList(&a_.ple);
    EXPECT_EQ(ChunkIds(withBlocks), (std::vector<std::string>{"vdpf", "vdpd", "vdpf", "vdpd"}));
    // The block is taken out of the entry for one write and put back afterwards, so that the chain
    // still frees it at the end.
    void* block = second->data;
    const int32_t blockSize = second->dataSize;
    second->data = nullptr;
    second->dataSize = 0;
    const std::vector<uint8_t> list = WriteVideoPluginChainList(&a_.ple);
    second->data = block;
    second->dataSize = blockSize;
    ASSERT_EQ(ChunkIds(list), (std::vector<std::string>{"vdpf", "vdpd", "vdpf", "vdpd"}));
    // An empty chunk consists of its id and a zero size, so the last eight bytes are the whole
    // data chunk of the second entry.
    const size_t lastData = list.size() - 8;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.data()) + lastData, 4), "vdpd");
    EXPECT_EQ(list[lastData + 4], 0);
    // The header fields at their offsets.
    const uint8_t* header = list.data() + 12 + 8;
    EXPECT_STREQ(reinterpret_cast<const char*>(header), "passthrough.vdf");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header) + 260), folder_.Path() + "/passthrough.vdf");
    EXPECT_EQ(header[520], 1);
    EXPECT_EQ(header[524], blockSize);
    EXPECT_EQ(header[528], 1);

    const std::string preset = TempFile("header.vdp");
    ASSERT_TRUE(SaveVideoPluginPreset(preset, &a_.ple, 1920, 1080));
    std::vector<uint8_t> bytes = test_files::ReadFileBytes<std::vector<uint8_t>>(preset);
    // Four bytes each for RIFF, its size, the form id, the chunk id and the chunk size, then
    // twelve bytes of information, make 32.
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The explicit length of 16 is needed because the text contains zero bytes. The range covers
    // the form id, the chunk head with size 12, and the first of the three numbers, which is 0.
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 24), std::string("VDFPvpbi\x0c\0\0\0\0\0\0\0", 16));
    // Width and height in little-endian order: 1920 is 0x0780 and 1080 is 0x0438.
    const uint8_t size[8] = {0x80, 0x07, 0, 0, 0x38, 0x04, 0, 0};
    EXPECT_TRUE(std::equal(size, size + 8, bytes.begin() + 24));
    EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 36), "LIST");

    // A folder that cannot be written to: false, nothing made.
    const std::string blocked = TempFile("not-a-folder");
    std::ofstream(blocked) << "a file";
    EXPECT_FALSE(c.SavePresetFile(blocked + "/look.vdp"));
    EXPECT_FALSE(c.SavePresetFile(TempFile("missing/look.vdp")));
    // Saving must not create the missing folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(TempFile("missing")));
    EXPECT_FALSE(c.LoadPresetFile(TempFile("missing/look.vdp")));
    EXPECT_EQ(a_.ple.ple_VideoPluginCount, 2);
    // A connection without an object has no chain to save; it fails before a file is made.
    EXPECT_FALSE(VideoPluginTuvoConnection(nullptr, &manager_).SavePresetFile(TempFile("none.vdp")));
    EXPECT_FALSE(std::filesystem::exists(TempFile("none.vdp")));

    // Through the connection: the object's chain with its source size (none known here: 0 × 0).
    const std::string own = TempFile("own.vdp");
    ASSERT_TRUE(c.SavePresetFile(own));
    int32_t info[3] = {-1, -1, -1};
    ASSERT_TRUE(c.ReadPresetInfo(own, info));
    EXPECT_EQ(info[1], 0);
    VideoPluginTuvoConnection cb(&b_.ple, &manager_);
    ASSERT_TRUE(cb.LoadPresetFile(own));
    // The saved chain had its blocks back in place, so it must match the first list and not the
    // one with the empty chunk.
    EXPECT_EQ(WriteVideoPluginChainList(&b_.ple), withBlocks);
}

TEST(VideoPluginTextTest, FieldsHoldWholeTextsOnly) {
    char field[kVideoPluginTextSize];
    // A field has 260 bytes, so 259 characters and the terminating zero just fit.
    EXPECT_TRUE(CopyVideoPluginText(field, std::string(259, 'x')));
    EXPECT_FALSE(CopyVideoPluginText(field, std::string(260, 'x')));
    // A text that is too long leaves the field empty and is not cut off, since a shortened path or
    // name could mean another file.
    EXPECT_EQ(field[0], 0);
}

}  // namespace video_plugin_chain_test
