// The ad recognition's program-wide values: the bytes as the application
// profile, read (each value a number of its kind or the default, the black
// value held to 0..255), saved and read back the same.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/dialogs/commercials/commercial_search_settings.h"
#include "fuzz/fuzz_target.h"
#include "platform/afx/app.h"

namespace fuzz_commercial_search_settings {

namespace {

bool Same(const CommercialSearchSettings& a, const CommercialSearchSettings& b) {
    return a.cut == b.cut && a.searchRange == b.searchRange && a.blackStripes == b.blackStripes &&
           std::fabs(a.threshold - b.threshold) <= 1e-3f * (1.0f + std::fabs(a.threshold));
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("commercial_profile.ini", data, size);
    CWinApp* app = AfxGetApp();
    std::unique_ptr<CWinApp> own;
    if (app == nullptr) {
        own = std::make_unique<CWinApp>("fuzz");
        app = own.get();
    }
    const char* before = app->m_pszProfileName;
    app->m_pszProfileName = path.c_str();
    const CommercialSearchSettings read = LoadCommercialSearchSettings();
    if (!std::isfinite(read.threshold) || read.threshold < 0.0f || read.threshold > 255.0f) std::abort();
    if (read.blackStripes != 0 && read.blackStripes != 1) std::abort();
    if (SaveCommercialSearchSettings(read) && !Same(LoadCommercialSearchSettings(), read)) std::abort();
    app->m_pszProfileName = before;
    std::filesystem::remove(path);
    return 0;
}

// Written values, values out of range and words where numbers belong.
static std::vector<std::string> FuzzSeeds() {
    return {"[Commercial Search Settings]\nCut=1\nSearchRange=1\nBlackStripes=0\nThreshold=41.5\n",
            "[Commercial Search Settings]\nCut=-7\nSearchRange=99999999999\nBlackStripes=2\nThreshold=1e39\n",
            "[Commercial Search Settings]\nCut=two\nThreshold=nan\n[Other]\nCut=0\n", "no profile at all"};
}

}  // namespace fuzz_commercial_search_settings

VIDCRAFT_FUZZ_TARGET(commercial_search_settings)
