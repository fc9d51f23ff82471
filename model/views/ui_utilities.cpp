/*
 * Cuts bands out of dialogs, shortens texts with dots, picks help pictures, estimates the
 * processor clock, lists mount roots, raises tool windows and formats GUIDs. These jobs are
 * independent of each other and reach windows, fonts and the skin through interfaces passed in or
 * through UiUtilityServices(). The one value kept between calls is the help text offset, which the
 * first request fixes for the process. ListLogicalDrives only reads the system's mount table and
 * leaves the filtering to ListLogicalDrivesFrom.
 */
#include "model/views/ui_utilities.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
// Defined only where __rdtsc exists; on other processors MeasureProcessorClock answers 0 without
// sleeping.
#define VIDCRAFT_HAS_TSC 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/dialogs/requester_layout.h"
#include "core/text/string_table.h"
#include "model/views/ui_utilities_services.h"
#include "platform/fs/mount_table.h"
#include "platform/text/utf8.h"

// --- Collapsing a dialog band -------------------------------------------

namespace {
// These x limits matter only for destroying a child. Moving and squeezing ignore x.
constexpr LONG kBandLeft = -10000;
constexpr LONG kBandRight = 1000;

// A y coordinate after the band top..bottom is cut out of the plane.
LONG CollapseY(LONG y, int top, int bottom) {
    // For a band 100..200, 80 stays 80, 150 becomes 100 and 250 becomes 150. At y = 200 the last
    // line gives 100 as well, so there is no jump at the lower edge.
    if (y <= top) return y;
    if (y < bottom) return top;
    return y - (bottom - top);
}

// All edges are inclusive, so a child that exactly fills the band still counts as inside.
bool InBand(LONG x, LONG y, int top, int bottom) {
    return x >= kBandLeft && x <= kBandRight && y >= top && y <= bottom;
}
}  // namespace

// Left and right never change. CollapseY keeps the order of its inputs, so a rectangle cannot turn
// upside down, but one such as 110..190 in a band 100..200 shrinks to zero height.
DrawingRect CollapsedChildRect(const DrawingRect& child, int top, int bottom) {
    DrawingRect r = child;
    if (bottom <= top) return r;
    r.top = CollapseY(child.top, top, bottom);
    r.bottom = CollapseY(child.bottom, top, bottom);
    return r;
}

void CollapseDialogBand(ICollapsibleDialog* dialog, int top, int bottom, bool apply) {
    if (dialog == nullptr || bottom <= top) return;
    // Children() returns a vector by value, so the loop runs over a snapshot and destroying a
    // window does not disturb it.
    for (const ICollapsibleDialog::Child& c : dialog->Children()) {
        // Testing two opposite corners is enough to know that the whole rectangle lies in the
        // band.
        if (InBand(c.rect.left, c.rect.top, top, bottom) &&
            InBand(c.rect.right, c.rect.bottom, top, bottom)) {
            dialog->DestroyChild(c.handle);
            continue;
        }
        DrawingRect r = CollapsedChildRect(c.rect, top, bottom);
        if (r.top != c.rect.top || r.bottom != c.rect.bottom) dialog->MoveChild(c.handle, r, apply);
    }
}

// --- Processor clock ----------------------------------------------------

uint32_t MeasureProcessorClock(uint32_t ms) {
#ifndef VIDCRAFT_HAS_TSC
    (void)ms;
    return 0;
#else
    using clock = std::chrono::steady_clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The tick count has millisecond steps, the steady clock stands in for
    // the high-resolution counter (nanoseconds).
    const auto t0 = clock::now();
    const uint64_t tsc0 = __rdtsc();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const uint64_t tsc1 = __rdtsc();
    const auto t1 = clock::now();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    // The cast drops fractions: 17,700,000 ticks in 5.9 ms give 17,700,000 / 5 = 3,540,000 here
    // but 3,000,000 from the nanoseconds. Below one full millisecond this is 0, and only the
    // second estimate counts.
    const auto tickMs = std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count();
    const double ticks = static_cast<double>(tsc1 - tsc0);
    double byTicks = tickMs > 0 ? ticks / static_cast<double>(tickMs) : 0.0;
    const double micros = static_cast<double>(ns) / 1000.0;
    // Ticks per microsecond are MHz, so the factor 1000 brings the value to kHz like ticks per
    // millisecond.
    double byCounter = micros > 0 ? ticks / micros * 1000.0 : 0.0;
    const double best = std::max(byTicks, byCounter);
    if (!(best > 0)) return 0;
    // Converting a double beyond the range of uint32_t is undefined, hence the cap.
    return best >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(best);
#endif
}

// --- Shortening a text ----------------------------------------------------

namespace {
// Cuts the text into one string per character, so that later steps never split a UTF-8 sequence.
// The loop needs DecodeUtf8Char to return at least 1, or it would not advance.
std::vector<std::string> SplitCharacters(const std::string& text) {
    std::vector<std::string> chars;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        size_t n = plat::DecodeUtf8Char(text, pos, cp);
        chars.push_back(text.substr(pos, n));
        pos += n;
    }
    return chars;
}

std::string Join(const std::vector<std::string>& chars) {
    std::string s;
    for (const std::string& c : chars) s += c;
    return s;
}

bool TooWide(const ITextMetrics* metrics, const std::vector<std::string>& chars, int width) {
    int w = 0, h = 0;
    // A failed measurement counts as fitting, which leaves the text alone or ends the shortening.
    if (!metrics->MeasureLine(Join(chars), false, w, h)) return false;
    return w > width;
}
}  // namespace

void ShortenTextToWidth(const ITextMetrics* metrics, std::string& text, int width, bool atStart) {
    if (metrics == nullptr || text.empty()) return;
    std::vector<std::string> chars = SplitCharacters(text);
    if (!TooWide(metrics, chars, width)) return;
    const size_t n = chars.size();
    const std::string dot(1, '.');
    // A text of fewer than three characters turns wholly into dots: "ab" becomes "..".
    for (size_t i = 0; i < 3 && i < n; ++i) chars[atStart ? i : n - 1 - i] = dot;
    // The character next to the dots becomes the fourth dot before the one
    // at the far side goes; so the dots stay three and the last survivor is
    // a dot, even when not even two dots fit.
    while (chars.size() >= 2 && TooWide(metrics, chars, width)) {
        const size_t len = chars.size();
        // With atStart, "...defgh" first becomes "....efgh" and then loses its first dot. Below
        // four characters only dots are left, so one is just dropped.
        if (len >= 4) chars[atStart ? 3 : len - 4] = dot;
        if (atStart) {
            chars.erase(chars.begin());
        } else {
            chars.pop_back();
        }
    }
    text = Join(chars);
}

// --- Explorer help pictures -----------------------------------------------

namespace {
// Rows are found by page number, so their order does not matter as long as no page appears twice.
struct HelpPage {
    int page;
    const char* picture;
    const char* largePicture;  // null: the same on every screen layout
    long textId;
};

constexpr HelpPage kHelpPages[] = {
    {kExplorerPageRecordings, "help_myrecord", nullptr, 2079},
    {kExplorerPageProjects, "help_myav", "help_myav_1280", 2048},
    {kExplorerPageAudio, "help_audio", "help_audio_1280", 3511},
    {kExplorerPagePhotos, "help_foto", "help_foto_1280", 3510},
    {kExplorerPageStyles, "help_styles", "help_styles_1280", 3942},
    {kExplorerPageMoviesPortal, "Help_MoviesPortal", nullptr, 6381},
    {kExplorerPageOnlineMedia, "Help_KVB", nullptr, 2057},
};

constexpr int kLargeScreenClass = 2;
}  // namespace

int ShowExplorerHelpImage(int page, ExplorerHelpImage* out) {
    for (const HelpPage& p : kHelpPages) {
        if (p.page != page) continue;
        ExplorerHelpImage image;
        const bool large = UiUtilityServices().ScreenClass() == kLargeScreenClass;
        image.picture = (large && p.largePicture != nullptr) ? p.largePicture : p.picture;
        image.textId = p.textId;
        const char* text = FindProgramString(p.textId);
        // A std::string must not be built from a null pointer, so a missing text becomes an empty
        // one.
        image.text = text != nullptr ? text : "";
        GetHelpImageTextOffset(&image.textOffset, POINT{20, 173});
        // The help display takes the picture and the text and shows nothing
        // further; the caller may show them itself.
        if (out != nullptr) *out = image;
        return 1;
    }
    return 0;
}

// The default of the first call is the only one that can take effect; later values of def are
// ignored. Concurrent first calls wait for the one read, and if it throws, the next call tries
// again.
POINT GetHelpImageTextOffset(POINT* out, POINT def) {
    static std::once_flag once;
    static POINT offset{0, 0};
    std::call_once(once, [&] {
        offset = UiUtilityServices().GetSkinRectPair("HELP_IMAGE", "TextOffset", def);
    });
    if (out != nullptr) *out = offset;
    return offset;
}

// --- Drive roots, tool windows, GUID text ---------------------------------

namespace {
// Mounts that hold the user's files: block devices and network shares.
bool IsStorageMount(const plat::MountEntry& m) {
    static const char* const kNetwork[] = {"nfs",   "nfs4",       "cifs", "smb3",
                                           "smbfs", "fuse.sshfs", "9p"};
    // rfind with position 0 tests for a prefix: /dev/sda1 passes, /dev/loop0 does not and can then
    // qualify only by its file system type.
    if (m.source.rfind("/dev/", 0) == 0 && m.source.rfind("/dev/loop", 0) != 0) return true;
    for (const char* fs : kNetwork)
        if (m.fsType == fs) return true;
    return false;
}

// An empty path and "/" both give "/", so the result is never empty.
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}
}  // namespace

void ListLogicalDrivesFrom(const std::string& mountInfo, std::vector<std::string>& roots) {
    // Starting with "/" puts it first even when the table lists no storage, and the duplicate
    // check then skips its own mount line.
    std::vector<std::string> found{"/"};
    for (const plat::MountEntry& m : plat::ParseMountInfo(mountInfo)) {
        if (!IsStorageMount(m)) continue;
        std::string root = WithSlash(m.mountPoint);
        if (root.rfind("/boot", 0) == 0) continue;
        // Only this call's finds are compared; entries already in the caller's list are not looked
        // at.
        if (std::find(found.begin(), found.end(), root) == found.end()) found.push_back(root);
    }
    roots.insert(roots.end(), found.begin(), found.end());
}

void ListLogicalDrives(std::vector<std::string>& roots) {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    // If the file cannot be opened the text stays empty, and the caller still gets "/".
    text << in.rdbuf();
    ListLogicalDrivesFrom(text.str(), roots);
}

void KeepToolWindowsOnTop() {
    IUiUtilityServices& ui = UiUtilityServices();
    ui.BringMixerWindowsToTop();
    ui.BringRecordingWindowToTop();
    ui.BringDynamicEffectsDialogToTop();
    ui.BringRackWindowsToTop();
}

const std::string& GuidToText(std::string& out, const GUID& g) {
    // The text has 8 + 1 + 4 + 1 + 4 + 1 + 16 = 35 characters, so it fits with its terminator.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X-%04x-%04X-%02X%02X%02X%02X%02X%02X%02X%02X", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    out = buf;
    return out;
}
