/*
 * Checks that installing a CdServices record makes its save dialog the current one, and that an
 * empty record takes it away again.
 */
#include <gtest/gtest.h>

#include "engine/video/cd/cd_services.h"
#include "engine/video/cd/cd_track_save.h"

namespace {

class CancellingSaveDialog final : public ICdImportSaveDialog {
public:
    int Run(CdImportSaveChoice& /*choice*/) override { return 2; }
    void AddRecentFolder(const std::string& /*folder*/) override {}
};

TEST(CdServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    CancellingSaveDialog dialog;
    CdServices services;
    services.cdImportSaveDialog = &dialog;
    InstallCdServices(services);
    EXPECT_EQ(GetCdImportSaveDialog(), &dialog);

    // This also drops the pointer to the local dialog before that object ends.
    InstallCdServices({});
    EXPECT_EQ(GetCdImportSaveDialog(), nullptr) << "head-less: no save dialog";
}

}  // namespace
