/*
 * Turns a named web setting into an address and hands it to the desktop only if it passes the web
 * address check. OpenWebLink runs the whole path: BuildRedirectUrl first tries to merge the
 * redirect script's links into the settings file and then reads the setting, AppendQuery joins the
 * query, and OpenUrl checks the result. A flag shared by the whole process ends the downloads
 * after the first success. The update reminder and the build date are separate from this path; the
 * reminder keeps its state in the profile.
 */
#include "app/online/redirect_links.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/online/ini_format_parser.h"
#include "app/online/online_services.h"
#include "core/log/logger.h"
#include "platform/net/http.h"

namespace {

constexpr uint32_t kWebSettingsKind = 0x3000b;
constexpr const char* kDefaultRedirectScript = "https://localhost/redirects/redirect.php";

// Set only after both the download and the merge succeeded, so a failure leaves the next link free
// to try again.
std::atomic<bool> g_refreshed{false};

}  // namespace

bool DownloadRedirectSettings(const std::string& address, const std::string& target) {
    plat::HttpsGetOptions options = OnlineServices().FetchOptions();
    // Set after FetchOptions, so the cap holds whatever the installed services return.
    options.maxBytes = kMostRedirectAnswerBytes;
    const plat::HttpsGetResult answer = plat::HttpsGet(address, options);
    if (answer.failure != plat::HttpsGetError::None) {
        TraceLine("Web links: the redirect script %s was not read: %s\n", address.c_str(), answer.error.c_str());
        return false;
    }
    // A completed fetch can still carry an error page, whose body must not reach the merge.
    if (answer.status != 200) {
        TraceLine("Web links: the redirect script %s answered %ld\n", address.c_str(), answer.status);
        return false;
    }
    CIniFormatParser parser;
    parser.Parse(answer.body);
    if (!MergeWebLinks(parser, target)) {
        TraceLine("Web links: the redirect answer could not be written to %s\n", target.c_str());
        return false;
    }
    return true;
}

bool RedirectSettingsRefreshed() { return g_refreshed.load(); }
void ResetRedirectSettingsRefreshed() { g_refreshed.store(false); }

std::string BuildRedirectUrl(const char* section, const char* key, const char* def, int mode) {
    IOnlineServices& s = OnlineServices();
    // The refresh comes before the read below so that a link merged just now is already found. A
    // failed download is no error here: the read goes on with the stored settings.
    if (!g_refreshed.load() && mode != 1) {
        const std::string script = s.ReadInstallSetting(kWebSettingsKind, "WEB", "URLScript", kDefaultRedirectScript);
        if (DownloadRedirectSettings(script, s.InstallationIniPath(kWebSettingsKind))) g_refreshed.store(true);
    }
    const uint32_t kind = mode == 1 ? 0x30009 : mode == 2 ? 0x3000a : kWebSettingsKind;
    return s.ReadInstallSetting(kind, section, key, def ? def : "");
}

std::string AppendQuery(const std::string& address, const char* query) {
    if (!query) return address;
    if (*query == '?' || *query == '&') ++query;
    return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

bool OpenUrl(const char* address) {
    if (!address) return false;
    if (!IsWebLinkValue(address)) {
        TraceLine("Web links: \"%s\" is not a web address; it is not opened\n", address);
        return false;
    }
    return OnlineServices().OpenWithDesktop(address);
}

bool OpenWebLink(const char* key, const char* def, const char* query) {
    if (!key || !def) return false;
    const std::string address = AppendQuery(BuildRedirectUrl("WEB", key, def, 0), query);
    return OpenUrl(address.c_str());
}

bool OpenWebLinkPlain(const char* key, const char* def) { return OpenWebLink(key, def, nullptr); }

void CheckUpdateAtStart(const CivilDate& today) {
    IOnlineServices& s = OnlineServices();
    constexpr const char* kSection = "Update";
    const std::optional<int> storedYear = s.ProfileInt(kSection, "LastCheckYear");
    const int lastDay = s.ProfileInt(kSection, "LastCheckDay").value_or(today.day);
    const int lastMonth = s.ProfileInt(kSection, "LastCheckMonth").value_or(today.month);
    const int lastYear = storedYear.value_or(today.year);
    const int interval = s.ProfileInt(kSection, "UpdateInterval").value_or(30);
    const auto storeToday = [&] {
        s.WriteProfileInt(kSection, "LastCheckDay", today.day);
        s.WriteProfileInt(kSection, "LastCheckMonth", today.month);
        s.WriteProfileInt(kSection, "LastCheckYear", today.year);
    };
    // Without a stored year this is the first run: the missing dates count as today, which gives 0
    // days.
    if (!storedYear) {
        storeToday();
        s.WriteProfileInt(kSection, "UpdateInterval", interval);
    }
    // Months count 31 days: a rough measure, but one that never goes backwards within a year.
    const long days = (long(today.year) - lastYear) * 365 + (long(today.month) - lastMonth) * 31 + (today.day - lastDay);
    // 31 January to 1 February: 0 * 365 + 1 * 31 + (1 - 31) = 1 day.
    if (days < interval) return;
    // Stored before the question, so a refusal also starts a new interval.
    storeToday();
    if (s.AskToUpdate()) s.LaunchSoftwareUpdate();
}

void CheckUpdateAtStart() {
    const time_t now = time(nullptr);
    struct tm utc {};
    gmtime_r(&now, &utc);
    CheckUpdateAtStart(CivilDate{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday});
}

time_t ParseBuildDate(const char* text) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (!text || std::strlen(text) < 4 || text[3] != ' ') return -1;
    const char* found = nullptr;
    // Steps of three compare only at the start of a month's name; "Feb" is found at offset 3,
    // which gives month 3 / 3 = 1, counted from 0.
    for (const char* m = kMonths; *m; m += 3)
        if (std::strncmp(m, text, 3) == 0) found = m;
    if (!found) return -1;
    int day = 0;
    int year = 0;
    if (std::sscanf(text + 3, "%i %i", &day, &year) != 2 || day < 1 || day > 31 || year < 1970) return -1;
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = static_cast<int>((found - kMonths) / 3);
    local.tm_mday = day;
    // Lets mktime decide on daylight saving; 0 would put a summer date an hour off local midnight.
    local.tm_isdst = -1;
    return mktime(&local);
}

time_t GetBuildDate() { return ParseBuildDate(__DATE__); }
