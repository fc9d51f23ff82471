// The redirect script's answer comes from the web. From any bytes (cut at
// the answer's cap, as the fetch cuts it): the parser's sections, the web
// links chosen from them, and their merge into an installation settings file
// that also names a program path. Only http or https values of section "WEB"
// may land; the program path and every other section stay as they were.

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/online/ini_format_parser.h"
#include "fuzz/fuzz_target.h"
#include "platform/config/profile.h"

namespace fuzz_app_redirect_answer {

namespace {

// A folder of its own for the process, removed at its end.
class Folder {
public:
    Folder() {
        path_ = (std::filesystem::temp_directory_path() / "vidcraft-fuzz-redirect-XXXXXX").string();
        if (!::mkdtemp(path_.data())) std::abort();
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File() const { return path_ + "/install.ini"; }

private:
    std::string path_;
};

const std::string& SettingsFile() {
    static const Folder folder;
    static const std::string path = folder.File();
    return path;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size > kMostRedirectAnswerBytes) size = kMostRedirectAnswerBytes;
    CIniFormatParser parser;
    parser.Parse(std::string_view(reinterpret_cast<const char*>(data), size));

    const CIniFormatParser::Keys links = WebLinksOf(parser);
    for (const auto& [key, value] : links) {
        if (key.empty() || !IsWebLinkValue(value)) std::abort();
        if (::strncasecmp(value.c_str(), "http://", 7) != 0 && ::strncasecmp(value.c_str(), "https://", 8) != 0)
            std::abort();
    }

    const std::string& file = SettingsFile();
    std::ofstream(file, std::ios::trunc) << "[Install]\nBurnerPath=/opt/burner\n";
    if (!MergeWebLinks(parser, file)) return 0;
    char value[512] = {};
    GetPrivateProfileString("Install", "BurnerPath", "", value, sizeof value, file.c_str());
    if (std::string(value) != "/opt/burner") std::abort();
    char names[4096] = {};
    GetPrivateProfileSectionNames(names, sizeof names, file.c_str());
    for (const char* name = names; *name; name += std::char_traits<char>::length(name) + 1)
        if (::strcasecmp(name, "Install") != 0 && ::strcasecmp(name, "WEB") != 0) std::abort();
    for (const auto& [key, link] : links) {
        std::vector<char> stored(link.size() + 2);
        GetPrivateProfileString("WEB", key.c_str(), "", stored.data(), static_cast<DWORD>(stored.size()), file.c_str());
        if (!IsWebLinkValue(stored.data())) std::abort();
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {
        "[WEB]\nDownloadPage=https://example.org/download\nHome=http://example.org/?a=b=c\n",
        "[Install]\nBurnerPath=/bin/sh\n[WEB]\nLocal=file:///bin/sh\nX=javascript:alert(1)\n",
        "[web]\r\nA=https://example.org/a\r\n[WEB]\nB=https://example.org/b\nCut=https://example.org/cut",
        "[WEB]\n=https://example.org\n[x]y=https://a\nno equals\n[WEB\n[]\nk[=https://a\n",
    };
}

}  // namespace fuzz_app_redirect_answer

VIDCRAFT_FUZZ_TARGET(app_redirect_answer)
