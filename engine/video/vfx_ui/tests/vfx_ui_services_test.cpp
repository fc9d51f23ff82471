/*
 * Checks that the installed service record decides which folder browser the video plug-in manager
 * dialog uses: a stub that picks a fixed folder answers first, and after an empty record is
 * installed browsing is refused and the folder text stays empty.
 */
#include <gtest/gtest.h>

#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"
#include "engine/video/vfx_ui/vfx_ui_services.h"

namespace {

using namespace vidcraft::video::vfx;

class ChosenFolder final : public IVideoPluginManagerDialogUi {
public:
    bool BrowseForFolder(const std::string& /*title*/, std::string& folder) override {
        folder = "/plug-ins";
        return true;
    }
};

TEST(VfxUiServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    ChosenFolder ui;
    VfxUiServices services;
    services.videoPluginManagerDialogUi = &ui;
    InstallVfxUiServices(services);
    std::string folder;
    EXPECT_TRUE(VideoPluginManagerDialogUi().BrowseForFolder("Plug-ins", folder));
    EXPECT_EQ(folder, "/plug-ins");

    // The empty record also drops the pointer to ui, a local that ends with this test.
    InstallVfxUiServices({});
    folder.clear();
    EXPECT_FALSE(VideoPluginManagerDialogUi().BrowseForFolder("Plug-ins", folder)) << "head-less: no folder browser";
    EXPECT_EQ(folder, "");
}

}  // namespace
