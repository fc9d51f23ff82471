#pragma once
// The program's web links: settings of section "WEB" of the installation
// settings, refreshed once per run from the redirect script on the web, and
// the update reminder at start.
//
// Every link is opened only when it is an http or https address, through the
// desktop opener with the address as its one argument.

#include <cstdint>
#include <ctime>
#include <string>

// The redirect script's answer fetched over HTTPS (capped) and, with status
// 200, its web links merged into the INI file. False for any other status, a
// failed fetch or a failed write; nothing is written then.
bool DownloadRedirectSettings(const std::string& address, const std::string& target);

// The web setting after the web settings were refreshed once per run (mode 1
// never refreshes). The setting kind: 0x30009 for mode 1, 0x3000a for mode 2,
// 0x3000b otherwise.
std::string BuildRedirectUrl(const char* section, const char* key, const char* def, int mode);

// Whether this run fetched the redirect script; the reset is for tests.
bool RedirectSettingsRefreshed();
void ResetRedirectSettingsRefreshed();

// The address with the query appended ('?' or '&' as the address needs; one
// leading '?' or '&' of the query is dropped).
std::string AppendQuery(const std::string& address, const char* query);

// Opens the web link of section "WEB" (with the query); nothing when the key
// or the default is null. True when it opened.
bool OpenWebLink(const char* key, const char* def, const char* query);
bool OpenWebLinkPlain(const char* key, const char* def);
// Opens an address; nothing for null or for one that is not http or https.
bool OpenUrl(const char* address);

// The update reminder at start: asks once per interval ("Update" section of
// the profile), launching the software update when the user says so.
struct CivilDate {
    int year;
    int month;
    int day;
};
void CheckUpdateAtStart(const CivilDate& today);
void CheckUpdateAtStart();  // today in UTC

// The date text "Mmm dd yyyy" (as __DATE__ spells it) at local midnight; -1
// for a text that is not one.
time_t ParseBuildDate(const char* text);
// The program's build date at local midnight.
time_t GetBuildDate();
