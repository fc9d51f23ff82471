/*
 * Answers help requests by mapping the request to a topic id, opening the page of that topic,
 * switching on context help for certain ids and recording the use. Request runs these steps in
 * that order, and the mapped id, not the raw one, is used throughout. InstallProgramHelp connects
 * an instance to the program's help handler.
 */
#include "app/documents/help_requests.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>

#include "core/log/logger.h"
#include "core/usage/feature_use.h"

namespace {

constexpr DWORD_PTR kMainFrameHelpRequest = 0x40002;
constexpr DWORD_PTR kMainFrameHelpId = HID_BASE_RESOURCE + 101;
constexpr uint32_t kHelpBurstMs = 1000;

uint32_t SystemMilliseconds() {
    using namespace std::chrono;
    // Cut to 32 bits, the value wraps after about 49.7 days, which the unsigned subtraction in
    // Request allows for.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool InRange(DWORD_PTR v, DWORD_PTR lo, DWORD_PTR hi) { return v >= lo && v <= hi; }

}  // namespace

// An empty clock is replaced by the system one; a caller can pass its own to control the time.
CHelpRequests::CHelpRequests(std::string helpFolder, Clock clock)
    : folder_(std::move(helpFolder)), clock_(clock ? std::move(clock) : Clock(SystemMilliseconds)) {}

DWORD_PTR CHelpRequests::MapHelpId(DWORD_PTR data) {
    if (data == kMainFrameHelpRequest) return kMainFrameHelpId;
    if (InRange(data, 98374, 98383)) return 98313;
    if (data == 123186 || data == 123187) return 329372;
    return data;
}

bool CHelpRequests::SwitchesContextHelpOn(DWORD_PTR id) {
    // These three are compared as whole ids; the table below holds offsets from HID_BASE_COMMAND,
    // so HID_BASE_COMMAND + 485 matches 482..491.
    if (id == 33190 || id == 33191 || id == 52370) return true;
    if (id < HID_BASE_COMMAND || id >= HID_BASE_COMMAND + 0x10000) return false;
    const DWORD_PTR n = id - HID_BASE_COMMAND;
    static constexpr DWORD_PTR kRanges[][2] = {
        {482, 491},     {1391, 1394},   {1406, 1406},   {1440, 1445},   {32784, 32784}, {32827, 32827},
        {32983, 32984}, {33060, 33060}, {33070, 33071}, {33114, 33116}, {33120, 33122}, {33169, 33169},
        {33190, 33192}, {33485, 33487}, {34730, 34730}, {52370, 52375},
    };
    for (const auto& r : kRanges)
        if (InRange(n, r[0], r[1])) return true;
    return false;
}

std::string CHelpRequests::StatisticsKey(DWORD_PTR id) {
    // Only the low 16 bits enter the key, padded to five digits: HID_BASE_RESOURCE + 101 becomes
    // DLG00101.
    const unsigned low = static_cast<unsigned>(id & 0xFFFF);
    char key[64];
    std::snprintf(key, sizeof key, "%s%05u%s", id < HID_BASE_RESOURCE ? "CMD" : "DLG", low,
                  low == 232 ? "_MAINFRAME_HELP" : "");
    return key;
}

std::string CHelpRequests::TopicFile(DWORD_PTR topic) const {
    std::string folder = folder_;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Topic 0 leads to index.html, and an empty folder gives a path relative to the working
    // directory.
    return folder + "help/" + (topic ? std::to_string(topic) : std::string("index")) + ".html";
}

bool CHelpRequests::ShowHelpTopic(DWORD_PTR topic) {
    const std::string file = TopicFile(topic);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        TraceLine("Help: no help page for topic %lu (%s is missing)\n", static_cast<unsigned long>(topic),
                  file.c_str());
        return false;
    }
    if (!viewer_) {
        TraceLine("Help: %s is there, but no viewer to open it is installed\n", file.c_str());
        return false;
    }
    return viewer_(file);
}

void CHelpRequests::Request(DWORD_PTR data, UINT) {
    const DWORD_PTR id = MapHelpId(data);
    // The result is ignored on purpose of the flow: a missing page stops neither the help mode nor
    // the count.
    ShowHelpTopic(id);
    if (SwitchesContextHelpOn(id))
        if (CWinApp* app = AfxGetApp()) app->m_bHelpMode = TRUE;
    const uint32_t now = clock_();
    // The time of every request is kept, counted or not, so requests at 0, 800 and 1600 ms are
    // recorded once. The first is always recorded, whatever the clock shows.
    if (!hadRequest_ || static_cast<uint32_t>(now - lastRequest_) > kHelpBurstMs)
        vidcraft::RecordFeatureUse(StatisticsKey(id).c_str(), "HELP", vidcraft::kFeatureUseExactKey);
    hadRequest_ = true;
    lastRequest_ = now;
}

void InstallProgramHelp(CHelpRequests* help) {
    if (!help) {
        AfxSetHelpHandler(nullptr);
        return;
    }
    // The handler keeps the bare pointer, so the object must outlive it or be removed first by a
    // call with null.
    AfxSetHelpHandler([help](DWORD_PTR data, UINT command) { help->Request(data, command); });
}
