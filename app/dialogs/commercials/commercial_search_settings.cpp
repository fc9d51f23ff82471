/*
 * Loads and stores the ad recognition values in the application profile. Loading starts from the
 * struct's defaults and overwrites a value only when its text parses completely, so one bad key
 * does not affect the others.
 */
#include "app/dialogs/commercials/commercial_search_settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/afx/app.h"

namespace {

bool ReadInt(CWinApp* app, const char* key, int* value) {
    const std::string text = static_cast<const char*>(app->GetProfileString(kCommercialSearchSection, key, ""));
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number within plus or minus one million: "12x" is refused at the x.
    // errno is cleared beforehand because strtol sets it on overflow but does not reset it.
    if (end == text.c_str() || *end != '\0' || errno != 0 || v < -1000000 || v > 1000000) return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

CommercialSearchSettings LoadCommercialSearchSettings() {
    CommercialSearchSettings s;
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return s;
    int v = 0;
    if (ReadInt(app, "Cut", &v)) s.cut = v;
    if (ReadInt(app, "SearchRange", &v)) s.searchRange = v;
    if (ReadInt(app, "BlackStripes", &v)) s.blackStripes = v != 0 ? 1 : 0;
    const std::string text = static_cast<const char*>(app->GetProfileString(kCommercialSearchSection, "Threshold", ""));
    if (!text.empty()) {
        char* end = nullptr;
        const float t = std::strtof(text.c_str(), &end);
        // "300" becomes 255 and "-5" becomes 0, while "nan" fails the finite test and leaves the
        // default.
        if (end != text.c_str() && *end == '\0' && std::isfinite(t)) s.threshold = t < 0.0f ? 0.0f : t > 255.0f ? 255.0f : t;
    }
    return s;
}

bool SaveCommercialSearchSettings(const CommercialSearchSettings& s) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return false;
    char threshold[32];
    std::snprintf(threshold, sizeof threshold, "%g", static_cast<double>(s.threshold));
    bool ok = app->WriteProfileInt(kCommercialSearchSection, "Cut", s.cut) != FALSE;
    // The write stands left of && ok, so the remaining keys are still written after one has
    // failed.
    ok = app->WriteProfileInt(kCommercialSearchSection, "SearchRange", s.searchRange) != FALSE && ok;
    ok = app->WriteProfileInt(kCommercialSearchSection, "BlackStripes", s.blackStripes) != FALSE && ok;
    ok = app->WriteProfileString(kCommercialSearchSection, "Threshold", threshold) != FALSE && ok;
    return ok;
}
