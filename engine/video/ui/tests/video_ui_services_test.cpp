/*
 * Checks that one InstallVideoUiServices call puts a window layer in place and that an empty
 * record takes it out again, after which EditSize answers false.
 */
#include <gtest/gtest.h>

#include "engine/video/ui/qzv_settings_dialog.h"
#include "engine/video/ui/video_ui_services.h"

namespace {

class SizingUi final : public IQzvSettingsUi {
public:
    bool EditSize(int32_t* width, int32_t* height) override {
        *width = 320;
        *height = 240;
        return true;
    }
};

TEST(VideoUiServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    SizingUi ui;
    VideoUiServices services;
    services.qzvSettingsUi = &ui;
    InstallVideoUiServices(services);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_TRUE(QzvSettingsUi().EditSize(&width, &height));
    EXPECT_EQ(width, 320);

    // This also drops the pointer to the local ui before it goes out of scope.
    InstallVideoUiServices({});
    EXPECT_FALSE(QzvSettingsUi().EditSize(&width, &height)) << "head-less: the size stays";
}

}  // namespace
