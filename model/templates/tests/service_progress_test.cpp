// The status-progress defaults of the import and collage services drive the
// real status-bar progress.

#include <gtest/gtest.h>

#include "model/media/wave_import_services.h"
#include "model/records/status_progress.h"
#include "model/records/status_progress_ui.h"
#include "model/templates/collage_services.h"

namespace service_progress_test {

// Runs the same checks on a plain object of each service class, so the methods under test are the
// defaults and not an installed implementation.
template <class Services>
void ExpectRealProgress() {
    // The headless status bar is shared by the whole process. It is reset before and after, so
    // that one run's leftovers cannot satisfy or spoil the checks of the next.
    ResetHeadlessStatusBar();
    Services services;
    services.OpenStatusProgress(40, 0);
    EXPECT_TRUE(IsStatusProgressOpen());
    EXPECT_FALSE(services.SetStatusProgress(25));  // no cancel button
    StatusBarProgressState shown = HeadlessStatusBar();
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.end, 40);
    EXPECT_EQ(shown.position, 25);
    services.CloseStatusProgress();
    EXPECT_FALSE(IsStatusProgressOpen());
    EXPECT_FALSE(HeadlessStatusBar().shown);
    ResetHeadlessStatusBar();
}

TEST(ServiceProgress, WaveImportDefaultsShowTheProgress) { ExpectRealProgress<IWaveImportServices>(); }
TEST(ServiceProgress, CollageDefaultsShowTheProgress) { ExpectRealProgress<ICollageServices>(); }

}  // namespace service_progress_test
