/*
 * Keeps the choice of which work runs on threads, and at which priority, in the "system" section
 * of the program's ini settings. No value is cached here: each query reads the store again, so a
 * saved change counts from the next query on. The dialog class holds the state of the window
 * without drawing it. Init copies the stored values in, the setters change that copy, and Ok
 * writes it back. ShowThreadingSettings runs these steps around an installed runner, which is the
 * only state shared between calls.
 */
#include "engine/video/cache/threading_settings.h"

#include <atomic>
#include <string>

#include "core/messages/app_services.h"

namespace {

constexpr const char* kSection = "system";
constexpr const char* kFlagsKey = "ThreadedArrangerHandlingFlags";
constexpr const char* kPreloadKey = "BitmapPreloadTime";

std::string PriorityKey(int slot) { return "ThreadedArrangerHandlingPriority_" + std::to_string(slot); }

struct PriorityEntry {
    const char* name;
    int32_t value;
};
// The position in this table is the combo box index, so reordering it changes what a selection
// means. The first entry is also what an unlisted stored value shows as.
constexpr PriorityEntry kPriorities[] = {
    {"THREAD_PRIORITY_NORMAL", 0},
    {"THREAD_PRIORITY_BELOW_NORMAL", -1},
    {"THREAD_PRIORITY_IDLE", -15},
};

// Check box id → flag bit.
struct CheckEntry {
    int id;
    uint32_t bit;
};
constexpr CheckEntry kChecks[] = {
    {IDC_THREADING_USE, kThreadingUse},         {IDC_THREADING_PREVIEW, kThreadingPreview},
    {IDC_THREADING_THUMBNAILS, kThreadingThumbnails}, {IDC_THREADING_CURSOR, kThreadingCursor},
    {IDC_THREADING_PRELOAD, kThreadingPreload},
};
// Combo box id → priority slot.
int ComboSlot(int id) {
    switch (id) {
        case IDC_THREADING_ARRANGER_PRIORITY: return 0;
        case IDC_THREADING_CACHE_PRIORITY: return 1;
        case IDC_THREADING_PRELOAD_PRIORITY: return 2;
        // Tells the callers that the id is not a priority combo box.
        default: return -1;
    }
}
const CheckEntry* FindCheck(int id) {
    for (const CheckEntry& c : kChecks)
        if (c.id == id) return &c;
    return nullptr;
}

// Atomic, so that a runner can be set on one thread while another shows the dialog.
std::atomic<ThreadingDialogRunner> g_runner{nullptr};

}  // namespace

uint32_t ThreadingFlags() {
    return static_cast<uint32_t>(AppServices().GetIniInt(kSection, kFlagsKey, static_cast<int>(kThreadingDefaultFlags)));
}

// The fallback comes from a default-made ThreadingSettings, so the default is defined in one
// place. ThreadingPriority does the same.
int32_t ThreadingPreloadTimeMs() { return AppServices().GetIniInt(kSection, kPreloadKey, ThreadingSettings{}.bitmapPreloadTime); }

ThreadingSettings LoadThreadingSettings() {
    ThreadingSettings s;
    s.flags = ThreadingFlags();
    for (int slot = 0; slot < kThreadingPrioritySlots; ++slot) s.priorities[slot] = ThreadingPriority(slot);
    s.bitmapPreloadTime = ThreadingPreloadTimeMs();
    return s;
}

// Writes the flags and one key per priority slot. The preload time is not among the values
// written.
void SaveThreadingSettings(const ThreadingSettings& s) {
    IAppServices& app = AppServices();
    app.WriteIniInt(kSection, kFlagsKey, static_cast<int>(s.flags), nullptr);
    for (int slot = 0; slot < kThreadingPrioritySlots; ++slot)
        app.WriteIniInt(kSection, PriorityKey(slot), s.priorities[slot], nullptr);
}

// Preloading depends on its own bit alone, while other work also needs "Use Threading". With flags
// 0x1E, preload gives true but thumbnails give false. A mask of several bits needs all of them
// set.
bool IsThreadingFor(uint32_t bit) {
    const uint32_t flags = ThreadingFlags();
    if (bit == kThreadingPreload) return (flags & kThreadingPreload) != 0;
    return (flags & bit) == bit && (flags & kThreadingUse) != 0;
}

int32_t ThreadingPriority(int slot) {
    // Also guards the array index into the defaults below. The 0 returned equals the value listed
    // for normal priority.
    if (slot < 0 || slot >= kThreadingPrioritySlots) return 0;
    return AppServices().GetIniInt(kSection, PriorityKey(slot), ThreadingSettings{}.priorities[slot]);
}

const char* ThreadingSettingsDialog::PriorityName(int index) {
    return index >= 0 && index < kPriorityCount ? kPriorities[index].name : nullptr;
}

int32_t ThreadingSettingsDialog::PriorityValue(int index) {
    // An index outside the list gives 0, the normal priority, and this is what Ok stores for such
    // a selection.
    return index >= 0 && index < kPriorityCount ? kPriorities[index].value : 0;
}

void ThreadingSettingsDialog::Init() {
    const ThreadingSettings s = LoadThreadingSettings();
    flags_ = s.flags;
    for (int slot = 0; slot < kThreadingPrioritySlots; ++slot) {
        selection_[slot] = 0;  // a value outside the list shows the first entry
        // Looks up the entry with the stored value, so -15 selects index 2. The listed values
        // differ, so at most one entry matches.
        for (int i = 0; i < kPriorityCount; ++i)
            if (kPriorities[i].value == s.priorities[slot]) selection_[slot] = i;
    }
}

bool ThreadingSettingsDialog::SetCheck(int id, bool checked) {
    const CheckEntry* c = FindCheck(id);
    if (c == nullptr) return false;
    // Touches just this box's bit, so bits without a check box pass through unchanged. Clearing
    // thumbnails (0x04) in 0x05 leaves 0x01.
    flags_ = checked ? flags_ | c->bit : flags_ & ~c->bit;
    return true;
}

bool ThreadingSettingsDialog::IsChecked(int id) const {
    const CheckEntry* c = FindCheck(id);
    return c != nullptr && (flags_ & c->bit) != 0;
}

// False has two meanings: an unknown id changes nothing, while an index outside the list is
// refused in the result but still kept.
bool ThreadingSettingsDialog::SetSelection(int id, int index) {
    const int slot = ComboSlot(id);
    if (slot < 0) return false;
    selection_[slot] = index;  // kept even outside the list: it stores 0
    return index >= 0 && index < kPriorityCount;
}

int ThreadingSettingsDialog::Selection(int id) const {
    const int slot = ComboSlot(id);
    return slot < 0 ? -1 : selection_[slot];
}

void ThreadingSettingsDialog::Ok() {
    // Starts from the stored settings so that fields the dialog does not hold keep their values.
    ThreadingSettings s = LoadThreadingSettings();
    s.flags = flags_;
    for (int slot = 0; slot < kThreadingPrioritySlots; ++slot) s.priorities[slot] = PriorityValue(selection_[slot]);
    SaveThreadingSettings(s);
}

void SetThreadingDialogRunner(ThreadingDialogRunner runner) { g_runner.store(runner); }

int ShowThreadingSettings() {
    // Loaded once, so the null check and the call use the same runner even if another thread
    // replaces it in between.
    ThreadingDialogRunner runner = g_runner.load();
    if (runner == nullptr) return -1;
    ThreadingSettingsDialog dialog;
    dialog.Init();
    const int answer = runner(dialog);
    // Only 1 (OK) stores the changes; any other answer counts as Cancel. The answer goes back to
    // the caller either way, and -1 above means that no dialog was shown.
    if (answer == 1)
        dialog.Ok();
    else
        dialog.Cancel();
    return answer;
}
