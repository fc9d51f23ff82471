// Online export entries and news links come from the network. From any
// bytes: each line is an entry's link text handed to the entry command with
// the web-link service type. Nothing but the desktop opener may be started,
// with one argument that is an http or https address; anything else starts
// nothing.

#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/document_commands.h"
#include "app/commands/tools_transport_commands.h"
#include "app/commands/tools_transport_services.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_app_online_links {

namespace {

constexpr size_t kMostLines = 32;
constexpr size_t kLongestLine = 1200;

class CheckingLauncher : public IToolsTransportServices {
public:
    bool OpenUrlOrDocument(const std::vector<std::string>& argv) override {
        if (argv.size() != 2 || argv[0] != "xdg-open" || !IsWebAddress(argv[1])) std::abort();
        // Checked again here, apart from the validator: the scheme of the address.
        std::string scheme = argv[1].substr(0, 8);
        for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (scheme.compare(0, 7, "http://") != 0 && scheme != "https://") std::abort();
        ++launched;
        return true;
    }
    bool UploadOnlineEntry(ProjektInfo*, const OnlineExportEntry&) override { std::abort(); }
    int launched = 0;
};

std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size && lines.size() <= kMostLines; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n')
            lines.emplace_back();
        else if (lines.back().size() < kLongestLine)
            lines.back() += c;
    }
    return lines;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    CheckingLauncher launcher;
    SetToolsTransportServices(&launcher);
    const std::vector<std::string> lines = SplitLines(data, size);
    UINT id = kFirstOnlineExportCommand;
    for (const std::string& line : lines) {
        SetOnlineExportEntry(id, {1, 0, kOnlineServiceWebLink, line});
        DocumentCommandContext context{nullptr, nullptr, id};
        const int before = launcher.launched;
        OnlineExportEntryCommand(context, id);
        // Exactly the web addresses open.
        if ((launcher.launched != before) != IsWebAddress(line)) std::abort();
        id = id == kLastOnlineExportCommand ? kFirstOnlineExportCommand : id + 1;
    }
    ClearOnlineExportEntries();
    SetToolsTransportServices(nullptr);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {
        "https://example.org/news/1\nhttp://example.org/a?b=c#d",
        "file:///bin/sh\n/bin/sh\nxdg-open\n-h",
        "HTTPS://EXAMPLE.ORG\nhttps:///etc/passwd\nhttps://\nhttps://a b",
        "javascript:alert(1)\nmailto:a@b\nhttps://example.org/\t--x",
    };
}

}  // namespace fuzz_app_online_links

VIDCRAFT_FUZZ_TARGET(app_online_links)
