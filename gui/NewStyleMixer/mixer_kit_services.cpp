/*
 * Supplies the mixer kit's fallback answers, the switch between them and the installed services,
 * and the formatted warning box. MixerKitServices reads a plain pointer set by
 * SetMixerKitServices, and null selects the static default object. MixerWarningBox formats and
 * cuts its text, then sends it through whichever object is current.
 */
#include "gui/NewStyleMixer/mixer_kit_services.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/messages/message_box.h"
#include "gui/NewStyleMixer/sctrl_records.h"
#include "platform/ui/monitors.h"

namespace {

IMixerKitServices defaultServices;
IMixerKitServices* installed = nullptr;

}  // namespace

void IMixerKitServices::ShowWarning(const std::string& text) {
    ShowPlainMessageBox(text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}
void IMixerKitServices::ShowError(const std::string& text) { ShowPlainMessageBox(text.c_str(), "sctrl Error", MB_OK); }
void* IMixerKitServices::PanelProject(SctrlPanel* panel) {
    // The context pointer is handed out only for kind 1; other kinds, like a null panel, give
    // null.
    return panel != nullptr && panel->contextKind == 1 ? panel->context : nullptr;
}
std::vector<SctrlContainer*> IMixerKitServices::TrackGroups(SctrlPanel*) { return {}; }
SctrlContainer* IMixerKitServices::TrackControlGroup(void*, int) { return nullptr; }
void IMixerKitServices::CloseValueEditor(SctrlControl*, bool) {}
SctrlPanel* IMixerKitServices::MixerPanel(void*, int) { return nullptr; }
const SctrlMixerLayout* IMixerKitServices::MixerLayout(SctrlPanel*) { return nullptr; }
SctrlContainer* IMixerKitServices::MixerSection(SctrlPanel*, int32_t) { return nullptr; }
std::vector<SctrlTrack> IMixerKitServices::ProjectTracks(void*) { return {}; }
bool IMixerKitServices::IsSurroundActive(void*) { return false; }
bool IMixerKitServices::ReloadStripLayout(void*, SctrlContainer*) { return false; }
int32_t IMixerKitServices::ProjectMode(void*) { return 0; }
void* IMixerKitServices::FindMeter(void*, bool, int32_t, int32_t) { return nullptr; }
void IMixerKitServices::PlaceMeter(void*, const RECT&) {}
void IMixerKitServices::DrawMeter(void*, SctrlControl*, HDC) {}
bool IMixerKitServices::OpenValueEditor(SctrlControl*, const char*) { return false; }
// Without the mixer's own check a window may go where it stays on a screen.
bool IMixerKitServices::AcceptsWindowRect(HWND, const RECT& rect) {
    // MONITOR_DEFAULTTONULL gives null only when the rectangle touches no monitor, so one that is
    // partly visible passes.
    return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
}

IMixerKitServices& MixerKitServices() { return installed != nullptr ? *installed : defaultServices; }

void SetMixerKitServices(IMixerKitServices* services) { installed = services; }

void CutAtCharacter(std::string& text, size_t limit) {
    if (text.size() <= limit) return;
    // A two-byte character in bytes 126 and 127 is dropped whole at limit 127: byte 127 is a
    // continuation byte, so the cut moves to 126.
    size_t end = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

int MixerWarningBox(const char* format, ...) {
    if (format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring consumes the argument list, so it runs on a copy and the second pass still has
    // args from the start.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A format error or an empty result leaves the text empty; the box is shown all the same.
    if (needed > 0) {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    // 127 bytes and a terminator fill 128.
    CutAtCharacter(text, 127);
    MixerKitServices().ShowWarning(text);
    return 0;
}
