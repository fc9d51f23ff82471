// An object's chain in the engine's real frame path: a clip whose chain holds
// the invert test filter renders inverted, and plain again without it.
#include <gtest/gtest.h>

#include <string>

#include "engine/video/cache/tests/worker_test_support.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx/source_corrections.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"

namespace plugin_chain_render_test {

using chain_test_support::PluginFolder;

// Positions and lengths in this test are counted in units of 1/44100 second, so 0.5 s becomes
// position 22050 in At and the four-second clip is 176400 long.
constexpr int32_t kRate = 44100;

// One pixel in the byte order of RGB24 memory, blue first. The channels are ints rather than bytes
// so that the -1 values At returns for a missing frame can never equal a real pixel.
struct Bgr {
    int b, g, r;
    bool operator==(const Bgr&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bgr& p) { return os << "{" << p.b << "," << p.g << "," << p.r << "}"; }

class ChainInTheFramePath : public worker_test::WorkerFixture {
protected:
    void SetUp() override {
        WorkerFixture::SetUp();
        // The chain functions called below take no manager argument, so the fixture's manager has
        // to be registered before a chain is built. The hooks then tie chains to the model's
        // records, and the renderer ties them to the frame path.
        SetVideoPluginManagerEntryRegistry(&manager_);
        RegisterVideoPluginChainHooks();
        vidcraft::video::vfx::SetObjectPluginRenderer(&ObjectVideoPluginRenderer());
        pool_ = CreateVideoAllocator("chain render test");
        format_.Set(MEDIASUBTYPE_RGB24, 64, 36, 16.0 / 9.0);
        ProjektParams v = VirtualParams("Movie");
        movie_ = CreateProjekt(&v, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = kRate;
        ProjektInfo* media = Video("clip");
        ASSERT_NE(media, nullptr);
        media->pi_Periods = kRate;
        clip_ = CreatePlayListEntry(__FILE__, __LINE__, false);
        ASSERT_NE(clip_, nullptr);
        clip_->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        clip_->ple_Projekt = media;
        clip_->ple_EndZeit = clip_->ple_TempEndZeit = 4 * kRate;
        clip_->ple_EndSample = clip_->ple_OrigEndSample = 4 * kRate;
        clip_->ple_KeyingFlags |= GRAPHIC_SOLID;
        InsertObjectSorted(clip_, ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList), true);
    }
    void TearDown() override {
        // The movie goes first, while the registry and the hooks are still installed, because
        // freeing the clip also frees its chain and that works through them.
        if (movie_ != nullptr) DeleteProjekt(movie_);  // frees the clip and its chain
        if (pool_ != nullptr) pool_->Release();
        vidcraft::video::vfx::SetObjectPluginRenderer(nullptr);
        UnregisterVideoPluginChainHooks();
        SetVideoPluginManagerEntryRegistry(nullptr);
        WorkerFixture::TearDown();
    }

    // The first and the last pixel of the arrangement's frame at the position.
    std::pair<Bgr, Bgr> At(double seconds) {
        IQZVideoFrame* frame = GetVIPVideoFrame(movie_, static_cast<int32_t>(seconds * kRate), &format_, 0, pool_);
        if (frame == nullptr) return {{-1, -1, -1}, {-1, -1, -1}};
        const uint8_t* p = frame->GetBits();
        const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
        // Rows are padded to a multiple of four bytes. For 64 pixels this gives (1536 + 31) / 32 *
        // 4 = 192 bytes, here without padding, so the last pixel of 36 rows starts at 35 * 192 +
        // 63 * 3 = 6909.
        const size_t row = ((size_t(h->biWidth) * 24 + 31) / 32) * 4;
        const uint8_t* last = p + row * size_t(h->biHeight - 1) + size_t(h->biWidth - 1) * 3;
        std::pair<Bgr, Bgr> result{{p[0], p[1], p[2]}, {last[0], last[1], last[2]}};
        frame->Release();
        return result;
    }

    VideoPluginManager manager_;
    PluginFolder plugins_;
    IQZVideoAllocator* pool_ = nullptr;
    VideoFrameFormat format_{};
    ProjektInfo* movie_ = nullptr;
    PlayListEntry* clip_ = nullptr;
};

TEST_F(ChainInTheFramePath, AClipWithTheInvertFilterRendersInverted) {
    const Bgr plain{12, 0x40, 0x80};  // frame 12 of the pattern reader at 0.5 s
    // The unfiltered picture is pinned down first; otherwise a wrong source frame could be
    // mistaken for an effect of the filter.
    ASSERT_EQ(At(0.5), std::make_pair(plain, plain));

    void* data = nullptr;
    int32_t size = 0;
    // data and size are empty, but their addresses are passed, which marks the entry as coming
    // from stored data; no settings dialog opens for it.
    ASSERT_TRUE(AddVideoPluginFromChunk(movie_, clip_, "invert.vdf", plugins_.Add("invert"), kVideoPluginVirtualDub,
                                        &data, &size, 1));
    ASSERT_EQ(clip_->ple_VideoPluginCount, 1);
    // Each channel is mirrored on its own: 12, 64 and 128 become 243, 191 and 127.
    const Bgr inverted{255 - 12, 255 - 0x40, 255 - 0x80};
    EXPECT_EQ(At(0.5), std::make_pair(inverted, inverted));
    // Again: the filter ran on a frame of the render's own, not on a picture
    // the reader or a cache keeps.
    EXPECT_EQ(At(0.5), std::make_pair(inverted, inverted));
    EXPECT_TRUE(manager_.IsPluginActive("invert.vdf"));

    // Emptying the chain must be enough to get the plain picture back, so no filtered frame may
    // survive in a cache.
    ReleaseObjectVideoPluginChain(clip_, 1);
    EXPECT_EQ(At(0.5), std::make_pair(plain, plain));
}

}  // namespace plugin_chain_render_test
