/*
 * Holds the frame cache settings dialog as plain lists, checks and one radio choice, which a user
 * interface shows and changes. OnInitDialog fills them from the program settings and must run
 * before OnOK, which writes them back and passes some on to the running program. A list's
 * selection is an index, so the scale and offset used for loading and for saving must match; -1
 * stands for no selection. Changes that affect the memory estimate rebuild the status text.
 */
#include "engine/video/ui/frame_cache_settings_dialog.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "core/memory/memory_copy.h"
#include "core/messages/app_services.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/output/output_services.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/ui/frame_cache_debug_window.h"
#include "model/arrangement/project_info.h"
#include "model/editing/project_length_services.h"
#include "model/markers/play_cursor.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"

namespace {

// The index in this list is the stored CursorDrawMode, so the order of the entries must not
// change.
const char* const kCursorDrawModes[] = {"Standard", "After each frame", "In HighspeedTimer"};
const char* const kTimeDisplayPositions[] = {"Disabled", "Top", "Middle", "Bottom"};
// Bits set by "Top", "Middle" and "Bottom".
constexpr int32_t kTimeDisplayPositionSet[] = {0x5, 0x9, 0x11};
// The index is what goes into FastestCopyRoutine and the "MemCpyIndex" entry; the order and
// kCopyRoutineCount must stay in step with it.
const char* const kCopyRoutines[] = {"MyCopyMemory()",       "AMD optimized",
                                     "Standard memcpy()",    "MMX NoCache 16 Bytes",
                                     "MMX NoCache 16 Bytes Prefetch", "SSE C-Linux"};
constexpr int kCopyRoutineCount = 6;
// ListOf returns a reference, so its answer for an unknown control needs an object that outlives
// the call.
const CDynamicFrameCacheSettings::List kNoList{};
IFrameCacheSettingsUi g_headlessUi;
std::atomic<IFrameCacheSettingsUi*> g_ui{nullptr};

// The last value is included: 0 to 100 in steps of 5 gives 21 entries, "00" to "100". The counts
// passed to ItemFor in OnInitDialog depend on this.
std::vector<std::string> Numbers(int first, int last, int step) {
    std::vector<std::string> items;
    char text[16];
    for (int v = first; v <= last; v += step) {
        std::snprintf(text, sizeof text, "%02d", v);
        items.emplace_back(text);
    }
    return items;
}

// The item that shows the value, none outside the list.
int ItemFor(int value, int first, int step, size_t count) {
    // With first 0, step 5 and 21 entries, 45 gives index 9, 47 gives -1 as it is between two
    // steps, and 105 gives -1 as index 21 is past the end.
    if (value < first || (value - first) % step != 0) return -1;
    const int index = (value - first) / step;
    return static_cast<size_t>(index) < count ? index : -1;
}

const char* OnOff(bool on) { return on ? "ON" : "off"; }

const char* DrawingKindName(int32_t kind) {
    switch (kind) {
        case 0: return "VideoForWindows";
        case 3: return "VideoMixingRenderer9";
        case 6: return "Direct3DDraw";
        default: return "(unknown)";
    }
}

// The lowest set bit decides: flags 0x6 read as "half".
const char* ReadResolutionName(int32_t flags) {
    if (flags & 0x1) return "full";
    if (flags & 0x2) return "half";
    if (flags & 0x4) return "quarter";
    if (flags & 0x8) return "small";
    return "unknown";
}

}  // namespace

// Collects the facts from outside the dialog. Without a current project, or when sysinfo fails,
// the fields concerned keep their defaults.
FrameCacheStatusFacts ReadFrameCacheStatusFacts() {
    FrameCacheStatusFacts facts;
    facts.vbiWait = AppServices().GetIniInt("Video", "UseVBIWaitForVideoPlayback", 0) != 0;
    facts.readFlags = MediaProjectServices().DefaultReadFlags();
    if (ProjektInfo* current = ProjectServices().GetCurrentPI()) {
        facts.frameWidth = current->pi_Res[0];
        facts.frameHeight = current->pi_Res[1];
    }
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        facts.availableMemoryMb = static_cast<int64_t>(info.freeram) * info.mem_unit / (1024 * 1024);
    return facts;
}

CDynamicFrameCacheSettings::CDynamicFrameCacheSettings(FrameCacheStatusFacts facts) : facts_(facts) {}

void CDynamicFrameCacheSettings::OnInitDialog() {
    // Works on a snapshot, so that all controls come from one state of the settings.
    const ProgramSettings s = ProgramSettingsSnapshot();
    hiPrioTimer_ = s.UseHiPrioTimer != 0;
    aviPrio_ = (s.Flags & FLAG_AVI_PRIO) != 0;
    // An index outside the list becomes -1. OnOK then leaves that setting alone, so a stored value
    // the list cannot show survives the dialog.
    auto fill = [&](int control, std::vector<std::string> items, int selection) {
        List& list = lists_[control];
        list.items = std::move(items);
        list.selection = selection >= 0 && static_cast<size_t>(selection) < list.items.size() ? selection : -1;
    };
    fill(kFcsMaxFrames, Numbers(0, 100, 5), ItemFor(s.MaxFrameCaches, 0, 5, 21));
    fill(kFcsPreload, Numbers(0, 95, 5), ItemFor(s.NumberOfPreLoadFrames, 0, 5, 20));
    // This list starts at 1, so a value of 3 is index 2; OnOK adds the 1 again.
    fill(kFcsReload, Numbers(1, 10, 1), s.NumberOfReLoadFrames - 1);
    fill(kFcsBlockSize, Numbers(0, 40, 1), s.InFrameBlockSize);
    fill(kFcsMaxGpuFrames, Numbers(0, 25, 1), s.MaxGPUFrameCaches);
    // The two DVB lists start without a selection, and OnOK does not read them.
    fill(kFcsMaxDvbFrames, Numbers(0, 100, 5), -1);
    fill(kFcsDvbPreload, Numbers(0, 95, 5), -1);
    fill(kFcsCursorDrawMode, {std::begin(kCursorDrawModes), std::end(kCursorDrawModes)}, s.CursorDrawMode);
    int position = 0;
    // Bit 0x1 switches the display on, and 0x4 is tested before 0x8: flags 0x9 give 2 (Middle),
    // and 0x1 with neither of them gives 3 (Bottom).
    if (s.TimeWindowFlags & 0x1) position = s.TimeWindowFlags & 0x4 ? 1 : s.TimeWindowFlags & 0x8 ? 2 : 3;
    fill(kFcsTimeDisplayPos, {std::begin(kTimeDisplayPositions), std::end(kTimeDisplayPositions)}, position);
    fill(kFcsTimerPeriod, Numbers(0, 60, 1), s.TimerPeriodMillis);
    // A missing entry yields -1 and so no selection; an index beyond the table, such as 8, is
    // shown as the last entry, 5.
    const int copy = AppServices().GetIniInt("Special", "MemCpyIndex", -1);
    fill(kFcsCopyRoutine, {std::begin(kCopyRoutines), std::end(kCopyRoutines)},
         copy >= kCopyRoutineCount ? kCopyRoutineCount - 1 : copy);

    checks_[kFcsOutCache] = s.UseDynamicFrameCache != 0;
    checks_[kFcsInCache] = s.UseDynamicInFrameCache != 0;
    checks_[kFcsNoMemoryManagement] = s.NoUseDynamicFrameCacheMemoryManagement != 0;
    checks_[kFcsNoCursorControls] = false;
    checks_[kFcsFaultBeep] = s.CacheFaultBeep != 0;
    const int32_t marks = OutputSettings().debugMarkFrames.load();
    for (int bit = 0; bit < 6; ++bit) checks_[kFcsDebugMarkControls[bit]] = (marks & (1 << bit)) != 0;
    displayRadio_ = s.CacheDisplayMode == 1 ? kFcsModeFrameTime : s.CacheDisplayMode == 2 ? kFcsModeVbiSync : kFcsModeStandard;
    UpdateStatusText();
}

// Only the two cache boxes enter the memory estimate, so the others leave the status text alone.
void CDynamicFrameCacheSettings::SetCheck(int control, bool checked) {
    checks_[control] = checked;
    if (control == kFcsOutCache || control == kFcsInCache) UpdateStatusText();
}

// An index outside the list clears the selection, and a control without a list is ignored.
void CDynamicFrameCacheSettings::SetSelection(int control, int index) {
    auto it = lists_.find(control);
    if (it == lists_.end()) return;
    it->second.selection = index >= 0 && static_cast<size_t>(index) < it->second.items.size() ? index : -1;
    if (control == kFcsMaxFrames || control == kFcsBlockSize) UpdateStatusText();
}

void CDynamicFrameCacheSettings::SetDisplayMode(int radio) {
    if (radio == kFcsModeStandard || radio == kFcsModeFrameTime || radio == kFcsModeVbiSync) displayRadio_ = radio;
}

bool CDynamicFrameCacheSettings::IsChecked(int control) const {
    auto it = checks_.find(control);
    return it != checks_.end() && it->second;
}

const CDynamicFrameCacheSettings::List& CDynamicFrameCacheSettings::ListOf(int control) const {
    auto it = lists_.find(control);
    return it != lists_.end() ? it->second : kNoList;
}

std::string CDynamicFrameCacheSettings::SelectedText(int control) const {
    const List& list = ListOf(control);
    return list.selection >= 0 ? list.items[static_cast<size_t>(list.selection)] : std::string();
}

// Reckons 3 bytes per pixel, with the input cache counted as two blocks. For 720 x 576, a block
// size of 10, the frame limit at index 4 (20 frames) and both caches on, that is 40 frames or
// 49766400 bytes, shown as 47 MB. No selection counts as 0.
int64_t CDynamicFrameCacheSettings::EstimatedCacheMemoryMb() const {
    const int64_t blockSize = std::max(ListOf(kFcsBlockSize).selection, 0);
    const int64_t maxFrames = 5 * int64_t{std::max(ListOf(kFcsMaxFrames).selection, 0)};
    const int64_t frames = (IsChecked(kFcsInCache) ? 2 * blockSize : 0) + (IsChecked(kFcsOutCache) ? maxFrames : 0);
    return int64_t{facts_.frameHeight} * facts_.frameWidth * 3 * frames / (1024 * 1024);
}

void CDynamicFrameCacheSettings::UpdateStatusText() {
    char text[512];
    std::snprintf(text, sizeof text,
                  "Sound: %s  \tHiPrio Timer: %s  \tFLAG_AVI_PRIO: %s\nDrawing: %s  \tVBI wait: %s\tVideo Reader res: "
                  "%s\n\nUsing the settings above, Caches need at the current image resolution up to %ld MB of system "
                  "memory while playback, available %ld MB.",
                  facts_.directSound ? "DirectSound" : "Wave", OnOff(hiPrioTimer_), OnOff(aviPrio_),
                  DrawingKindName(facts_.drawingKind), OnOff(facts_.vbiWait), ReadResolutionName(facts_.readFlags),
                  static_cast<long>(EstimatedCacheMemoryMb()), static_cast<long>(facts_.availableMemoryMb));
    status_ = text;
}

// Saves in three steps: the program settings, the output marks and copy routine with their ini
// entries, and last the parts of the running program that must notice the change.
void CDynamicFrameCacheSettings::OnOK() {
    // A list without a selection keeps its setting.
    auto take = [this](int control, int32_t& field, int scale, int offset) {
        const int index = ListOf(control).selection;
        // Reverses the index made in OnInitDialog: index 9 with scale 5 and offset 0 stores 45.
        if (index >= 0) field = index * scale + offset;
    };
    const int32_t mode = displayRadio_ == kFcsModeFrameTime ? 1 : displayRadio_ == kFcsModeVbiSync ? 2 : 0;
    {
        // The inner block ends the life of this access object before the services further down are
        // called.
        ProgramSettingsAccess s;
        s->UseDynamicFrameCache = IsChecked(kFcsOutCache) ? 1 : 0;
        // The high-priority timer has no control here and follows the output cache box.
        s->UseHiPrioTimer = s->UseDynamicFrameCache;
        take(kFcsMaxFrames, s->MaxFrameCaches, 5, 0);
        take(kFcsPreload, s->NumberOfPreLoadFrames, 5, 0);
        take(kFcsReload, s->NumberOfReLoadFrames, 1, 1);
        s->UseDynamicInFrameCache = IsChecked(kFcsInCache) ? 1 : 0;
        take(kFcsBlockSize, s->InFrameBlockSize, 1, 0);
        take(kFcsMaxGpuFrames, s->MaxGPUFrameCaches, 1, 0);
        s->NoUseDynamicFrameCacheMemoryManagement = IsChecked(kFcsNoMemoryManagement) ? 1 : 0;
        s->CacheFaultBeep = IsChecked(kFcsFaultBeep) ? 1 : 0;
        take(kFcsCursorDrawMode, s->CursorDrawMode, 1, 0);
        if (const int position = ListOf(kFcsTimeDisplayPos).selection; position >= 0) {
            // The old position must go first: Top (0x5) joined with Bottom (0x11) would be 0x15,
            // which OnInitDialog reads as Top again. "Disabled" adds nothing back.
            s->TimeWindowFlags &= ~kTimeDisplayPositionBits;
            if (position > 0) s->TimeWindowFlags |= kTimeDisplayPositionSet[position - 1];
        }
        take(kFcsTimerPeriod, s->TimerPeriodMillis, 1, 0);
        s->CacheDisplayMode = mode;
    }
    // The six boxes own the low six bits; the mask carries higher bits over unchanged.
    int32_t marks = OutputSettings().debugMarkFrames.load() & ~0x3F;
    for (int bit = 0; bit < 6; ++bit)
        if (IsChecked(kFcsDebugMarkControls[bit])) marks |= 1 << bit;
    OutputSettings().debugMarkFrames = marks;
    AppServices().WriteIniInt("Special", "DebugMarkFrames", marks, nullptr);
    if (const int copy = ListOf(kFcsCopyRoutine).selection; copy >= 0) {
        // Takes effect at once, and the ini entry lets OnInitDialog show the same choice later.
        FastestCopyRoutine = copy;
        AppServices().WriteIniInt("Special", "MemCpyIndex", copy, nullptr);
    }
    // An open debug window read its mode when it was made, so it has to be told.
    if (CDynamicFrameCache* window = FrameCacheDebugWindow()) window->SetDisplayMode(mode);
    // The preview is drawn again at the play cursor only while nothing plays.
    if (!FrameCachePlayback().IsPlaying())
        if (ProjektInfo* current = ProjectServices().GetCurrentPI())
            ProjectLengthServices().RefreshVideoPreview(current, GetPlayCursorPosition(current));
}

// Stores the bare pointer without taking ownership, so the object must outlive its use here. Null
// goes back to the built-in headless one.
void SetFrameCacheSettingsUi(IFrameCacheSettingsUi* ui) { g_ui.store(ui); }

// The dialog is a local object, so the user interface must not keep a reference to it after
// RunModal returns.
int ShowFrameCacheSettings() {
    IFrameCacheSettingsUi* ui = g_ui.load();
    CDynamicFrameCacheSettings dialog;
    return (ui != nullptr ? *ui : g_headlessUi).RunModal(dialog);
}
