/*
 * Checks the seam record from both sides. Each test installs a record that holds one fake living
 * on its stack, sees the engine's own entry points reach that fake, then installs an empty record
 * and sees the head-less answer return. The seams outlive a test, so the second install also keeps
 * a pointer to a destroyed fake from reaching the next one.
 */
#include <gtest/gtest.h>

#include "engine/video/index/video_services.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/transitions/transition_services.h"
#include "engine/video/vfx/source_corrections.h"

namespace {

class CoarseGrid final : public ITransitionServices {
public:
    // Integer division drops the remainder before multiplying back: 1234 / 100 * 100 = 1200, which
    // cannot be mistaken for the head-less answer of 1234.
    int32_t SnapToGrid(ProjektInfo* /*pi*/, int32_t position, int /*mode*/) override { return position / 100 * 100; }
};

TEST(VideoServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    CoarseGrid grid;
    VideoServices services;
    services.transitionServices = &grid;
    InstallVideoServices(services);
    EXPECT_EQ(&TransitionServices(), &grid);
    EXPECT_EQ(TransitionServices().SnapToGrid(nullptr, 1234, 2), 1200);

    InstallVideoServices({});
    EXPECT_NE(&TransitionServices(), &grid);
    EXPECT_EQ(TransitionServices().SnapToGrid(nullptr, 1234, 2), 1234) << "without a grid the position stays";
}

class AlwaysOk final : public qzv::IQzvWriterSettingsDialog {
public:
    int Run(qzv::QzvExportSettings* settings, const qzv::QzvSettingsDialogState& /*state*/) override {
        // A value the test can find again in the writer's settings, which shows that the writer
        // handed the dialog its settings and kept the change.
        settings->quality = 77;
        return 1;
    }
};

// The QZV writer shows its settings dialog through the record; without one it is Cancel.
TEST(VideoServicesIndex, TheWritersSettingsDialogIsInstalledAndReset) {
    AlwaysOk dialog;
    VideoServices services;
    services.qzvWriterSettingsDialog = &dialog;
    InstallVideoServices(services);
    qzv::CJpegVideoExport writer;
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), S_OK);
    EXPECT_EQ(writer.Settings().quality, 77u);

    InstallVideoServices({});
    qzv::QzvExportSettings untouched{};
    EXPECT_EQ(qzv::QzvWriterSettingsDialog().Run(&untouched, qzv::DefaultQzvDialogState()), 2);
    // The same writer answered S_OK before, so it must look the dialog up at each call rather than
    // keep the pointer.
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), S_FALSE) << "head-less: Cancel";
}

class CountingChain final : public vidcraft::video::vfx::IObjectPluginRenderer {
public:
    bool RenderObjectPlugins(IQZVideoFrame*, IQZVideoFrame*, PlayListEntry*, int32_t, uint32_t stageMask) override {
        lastMask = stageMask;
        return true;
    }
    uint32_t lastMask = 0;
};

// Objects' chains render through the record's renderer; without one no chain runs.
TEST(VideoServicesIndex, TheObjectPluginRendererIsInstalledAndReset) {
    CountingChain chain;
    VideoServices services;
    services.objectPluginRenderer = &chain;
    InstallVideoServices(services);
    using vidcraft::video::vfx::kPluginStageSource;
    EXPECT_TRUE(vidcraft::video::vfx::RenderObjectPluginStage(nullptr, nullptr, 0, kPluginStageSource));
    EXPECT_EQ(chain.lastMask, kPluginStageSource);

    InstallVideoServices({});
    // The earlier call left the mask set; cleared here, it proves that the removed chain was not
    // entered.
    chain.lastMask = 0;
    EXPECT_FALSE(vidcraft::video::vfx::RenderObjectPluginStage(nullptr, nullptr, 0, kPluginStageSource));
    EXPECT_EQ(chain.lastMask, 0u);
}

}  // namespace
