/*
 * Hands web addresses and files over to the desktop: two commands open pages, one function mails a
 * file. The update command reads the address and product id from the installation settings and the
 * presets' version from install.ini, then has one query built from them. Each AppendQuery call
 * extends the result of the one before, so the order of the calls is the order of the parameters.
 * Values are encoded before they are joined to their names, which keeps the "=" itself unencoded.
 */
#include "app/commands/web_album_mail_commands.h"

#include <sys/stat.h>

#include "app/online/online_services.h"
#include "app/online/redirect_links.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/system/version_info.h"
#include "platform/afx/frame.h"
#include "platform/config/profile.h"
#include "platform/fs/desktop_open.h"

namespace {

// The maker's web site, the default of the download page; the installation
// settings or the redirect script name the real page.
constexpr const char* kDefaultDownloadPage = "";

}  // namespace

void OpenDownloadPageCommand(DocumentCommandContext&) {
    const std::string address = BuildRedirectUrl("Web", "DownloadPage", kDefaultDownloadPage, 0);
    if (!OpenUrl(address.c_str())) TraceLine("Web links: no download page in the installation settings\n");
}

// Works on bytes, not characters: a blank becomes "%20" and a UTF-8 "é" (C3 A9) becomes "%C3%A9".
// Empty text stays empty.
std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and its shift would index
        // before kHex. Unsigned, it gives 12 and 3, hence "C3".
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string DevicePresetsVersion(const std::string& presetsFolder) {
    char version[64] = {};
    GetPrivateProfileString("main", "version", "1.0.0.0", version, sizeof version,
                            (presetsFolder + "/install.ini").c_str());
    return version;
}

std::string DevicePresetsUpdateAddress(const std::string& address, const std::string& productId,
                                       const std::string& version, const std::string& presetsVersion) {
    std::string result = AppendQuery(address, ("prodid=" + UrlEncode(productId)).c_str());
    result = AppendQuery(result, ("version=" + UrlEncode(version)).c_str());
    return AppendQuery(result, ("dp_version=" + UrlEncode(presetsVersion)).c_str());
}

void OpenDevicePresetsUpdateCommand(DocumentCommandContext&) {
    IOnlineServices& s = OnlineServices();
    const std::string address = s.ReadInstallSetting(3, "Device Manager", "URLDevicePresetUpdate", "");
    if (!address.empty()) {
        char folder[4096] = {};
        GetProgramFolderPath(folder, sizeof folder, "Default", nullptr, false);
        const std::string presets = std::string(folder) + "/Presets";
        const std::string productId = s.ReadInstallSetting(0x70009, "Install", "productno", "");
        OpenUrl(DevicePresetsUpdateAddress(address, productId, GetProductVersion(), DevicePresetsVersion(presets))
                    .c_str());
    }
    s.RecordFeatureUse("MODULES", "RunDevicePresetsUpdate");
}

bool SendFileByMail(CDocument* document, const std::string& path) {
    struct stat st {};
    // A folder or other non-regular file is refused too, before the document is changed.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Set before mailing, so the new path stays even when the mail program fails.
    if (document) document->SetPathName(path.c_str());
    return plat::SendMail(path);
}
