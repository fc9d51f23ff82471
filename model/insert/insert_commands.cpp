// The insert commands and the focus classes they act on.

#include "model/insert/insert_commands.h"

#include <atomic>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object_services.h"
#include "model/insert/add_file.h"
#include "model/insert/dropped_files.h"
#include "model/insert/insert_commands_services.h"
#include "model/insert/insert_mode.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format.h"
#include "model/records/ntsc_country.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"

namespace {

constexpr const char* kFeatureSection = "ARRANGER_ACTIONS";
constexpr const char* kModeUnknown = "MODE_UNKNOWN";
// Usage-statistics names of the modes 1..6 (mode 7 has no command name).
constexpr const char* kModeNames[] = {"APPEND",       "INSERT",  "INSERT_TRACK",
                                      "INSERT_RANGE", "REPLACE", "OVERWRITE"};

// Program-wide focus state (user-interface thread; atomic so that a
// reader on another thread sees whole values).
std::atomic<int> g_currentClass{kFocusNone};
std::atomic<int> g_previousClass{kFocusNone};
std::atomic<ProjektInfo*> g_previewProject{nullptr};

// A project loaded later at the address of the one the preview showed is not
// what the preview shows.
void ForgetPreviewProject(const ProjektInfo* pi) {
    // compare_exchange_strong needs a non-const expected value and overwrites it on a mismatch,
    // hence the local copy.
    ProjektInfo* shown = const_cast<ProjektInfo*>(pi);
    // Clears the pointer only when the released project is the remembered one; the release of any
    // other project leaves it alone.
    g_previewProject.compare_exchange_strong(shown, nullptr);
}
// The initializer is there for its side effect: it registers the hook during static
// initialization, and the flag itself is not read.
[[maybe_unused]] const bool g_previewProjectReleased = AddProjektReleaseHook(ForgetPreviewProject);

// Graphics and preview windows count only when they are the main preview. Any other one gives
// kFocusNone, which OnFocusWindowChanged records as a class change like any other.
int FocusClassOf(const LayoutWindowInfo& info) {
    switch (info.kind) {
        case kLayoutKindExplorer:
            return kFocusExplorer;
        case kLayoutKindGraphics:
        case kLayoutKindPreview:
            return info.isMainPreview ? kFocusPreview : kFocusNone;
        case kLayoutKindProjectBin:
            return kFocusProjectBin;
        case kLayoutKindArranger:
        case kLayoutKindProjectWindow8:
        case kLayoutKindProjectWindow4096:
        case kLayoutKindProjectWindow8192:
            return kFocusProjectWindow;
        default:
            return kFocusNone;
    }
}

// Holds one reference to the current insert mode for the length of an add.
class CurrentModeRef {
public:
    // GetCurrentInsertMode has already added the reference that the destructor gives back, so the
    // mode object outlives a SetInsertMode that replaces it during an add.
    CurrentModeRef() : m_mode(GetCurrentInsertMode()) {}
    ~CurrentModeRef() {
        if (m_mode != nullptr) m_mode->Release();
    }
    // A copy would release the same reference a second time.
    CurrentModeRef(const CurrentModeRef&) = delete;
    CurrentModeRef& operator=(const CurrentModeRef&) = delete;
    IAddFileToArrangement* operator->() const { return m_mode; }
    explicit operator bool() const { return m_mode != nullptr; }

private:
    IAddFileToArrangement* m_mode;
};

// Only the Shift, Ctrl and Alt bits are taken from the keyboard word. With flags 0 and no key down
// the result is 0x4000.
uint32_t AddFlags(uint32_t flags) {
    return flags | (InsertCommandServices().KeyboardFlags() & (kAddShift | kAddCtrl | kAddAlt)) |
           kInsertCommandAddFlags;
}

// Unsupported files are dropped before the mode is asked, so a selection made up only of those
// gives false without an add. Only S_OK counts as inserted; any other success code is reported as
// false.
bool InsertExplorerSelection() {
    DroppedPaths files = InsertCommandServices().GetExplorerSelectedFiles();
    RemoveUnsupportedFromInsertList(&files);
    if (files.empty()) return false;
    CurrentModeRef mode;
    if (!mode) return false;
    return mode->Add(std::span<const std::string>(files), AddFlags(0)) == S_OK;
}

// The first object of the project's first track, when it is a video file.
PlayListEntry* LeadingVideoObject(ProjektInfo* pi) {
    SampleInfo* first = GetTrack(pi, 0);
    if (first == nullptr) return nullptr;
    auto* ple = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList);
    // Only the first entry is tested. A video further along the track, or on another track, does
    // not make the project a video source.
    return ple != nullptr && ObjectMatches(ple, kMaterialVideoFile) ? ple : nullptr;
}

}  // namespace

int32_t ModeFromCommand(uint32_t command) {
    // The range test comes before the unsigned subtraction, which would wrap for small commands.
    // 34561 gives 34561 - 34558 = 3; 34558 and 34566 give 0.
    if (command < kCmdInsertModeFirst || command > kCmdInsertModeLast) return 0;
    return static_cast<int32_t>(command - (kCmdInsertModeFirst - 1));
}

uint32_t NormalizeInsertModeCommand(uint32_t command) {
    // 35196 becomes 35196 - 35194 + 34559 = 34561, mode 3. The alias range is wider than the mode
    // range: 35201..35204 become 34566..34569, for which ModeFromCommand gives 0.
    if (command >= kCmdInsertModeAliasFirst && command <= kCmdInsertModeAliasLast)
        return command - kCmdInsertModeAliasFirst + kCmdInsertModeFirst;
    return command;
}

const char* InsertModeCommandName(uint32_t command) {
    const int32_t mode = ModeFromCommand(command);
    // The upper bound keeps mode 7 from reading past the six names; the lower one catches the 0 of
    // a command without a mode.
    if (mode < 1 || mode > static_cast<int32_t>(std::size(kModeNames))) return kModeUnknown;
    return kModeNames[mode - 1];
}

HRESULT SetInsertModeFromCommand(uint32_t command) {
    return SetInsertMode(ModeFromCommand(command));
}

bool IsInsertModeCommandEnabled() {
    const int current = g_currentClass.load();
    if (current == kFocusNone) return false;
    // A project window lets the previous class act, so without one there is nothing to insert
    // from.
    return !(current == kFocusProjectWindow && g_previousClass.load() == kFocusNone);
}

bool RunInsertModeCommand(uint32_t command) {
    // Comes first so that the statistics name and the mode are both taken from the same command
    // number.
    command = NormalizeInsertModeCommand(command);
    IInsertCommandServices& services = InsertCommandServices();
    services.RecordFeatureUse(kFeatureSection, InsertModeCommandName(command));
    // The result is not checked, because E_FAIL also comes back when the mode is already current
    // and the insertion must still run then. A command without a mode leaves the current mode in
    // charge.
    SetInsertModeFromCommand(command);
    const bool inserted = InsertFocusedSelection();
    if (inserted) services.RefreshExplorerUsedMarks();
    return inserted;
}

void OnFocusWindowChanged(void* window) {
    LayoutWindowInfo info;
    // When no layout window is found the class is kFocusNone, so losing the focus altogether is
    // also a step in the history.
    const int cls = window != nullptr && InsertCommandServices().FindLayoutWindow(window, &info)
                        ? FocusClassOf(info)
                        : kFocusNone;
    // Stored before the class comparison, so a preview focused again with another project updates
    // the pointer although the class stays the same.
    if (cls == kFocusPreview) g_previewProject.store(info.shownProject);
    const int current = g_currentClass.load();
    // Moving between windows of one class must not overwrite the previous class. Explorer,
    // arranger, then another project window gives classes 1, 4, 4, and the previous class stays 1,
    // so the explorer still acts. Explorer, no window, arranger gives 1, 0, 4, and nothing acts.
    if (cls != current) {
        g_previousClass.store(current);
        g_currentClass.store(cls);
    }
}

int GetCurrentFocusClass() { return g_currentClass.load(); }
int GetPreviousFocusClass() { return g_previousClass.load(); }

int GetActingFocusClass() {
    const int current = g_currentClass.load();
    return current == kFocusProjectWindow ? g_previousClass.load() : current;
}

void ResetFocusTracking() {
    g_currentClass.store(kFocusNone);
    g_previousClass.store(kFocusNone);
    g_previewProject.store(nullptr);
}

bool InsertFocusedSelection() {
    switch (GetActingFocusClass()) {
        case kFocusExplorer:
            return InsertExplorerSelection();
        case kFocusPreview:
            return InsertPreviewProject();
        case kFocusProjectBin: {
            const std::vector<ProjektInfo*> projects =
                InsertCommandServices().GetSelectedBinProjects();
            return InsertProjects(projects, nullptr, -1, -1, 0);
        }
        // Reached with kFocusNone only: the previous class always differs from the current one, so
        // the acting class is never kFocusProjectWindow.
        default:
            return false;
    }
}

bool InsertProjects(std::span<ProjektInfo* const> projects, ProjektInfo* target, int32_t position,
                    int32_t track, uint32_t flags) {
    if (projects.empty()) return false;
    ProjektInfo* into = target != nullptr ? target : ProjectServices().GetCurrentPI();
    if (into == nullptr) return false;
    // A movie without video yet may take over the format of the first video inserted.
    if (FindFirstVideoFileObject(into) == nullptr) {
        for (ProjektInfo* p : projects) {
            if (p == nullptr) continue;
            if (PlayListEntry* video = LeadingVideoObject(p)) {
                // Must happen before the add, after which the movie would have a video of its own.
                // The first project whose first track starts with a video decides the format;
                // later ones are not looked at.
                AdaptMovieToVideoFormat(into, video->ple_Projekt, true, false, true);
                break;
            }
        }
    }
    CurrentModeRef mode;
    if (!mode) return false;
    const uint32_t addFlags = AddFlags(flags);
    // The placed overload needs target, position and track together. If one is missing, the mode
    // picks the place itself.
    if (target != nullptr && position != -1 && track != -1)
        return mode->Add(projects, target, position, track, addFlags) == S_OK;
    return mode->Add(projects, addFlags) == S_OK;
}

bool InsertPreviewProject() {
    IInsertCommandServices& services = InsertCommandServices();
    ProjektInfo* shown = g_previewProject.load();
    // The remembered pointer is used only while IsLoadedProjekt accepts it; otherwise the project
    // is asked from the main preview window.
    if (!IsLoadedProjekt(shown)) shown = services.GetMainPreviewProject();
    if (shown == nullptr) return false;
    // A smart preview without a source is not inserted this way and falls through to the bin test.
    if (IsSmartPreviewProject(shown) && !services.GetSmartPreviewSource().empty())
        return InsertSmartPreviewSource(shown, nullptr, -1, -1, 0);
    if (IsBinProjekt(shown)) {
        // InsertProjects takes a list, so the single project is wrapped in an array of one.
        ProjektInfo* const one[] = {shown};
        return InsertProjects(one, nullptr, -1, -1, 0);
    }
    return false;
}

bool InsertSmartPreviewSource(ProjektInfo* pi, ProjektInfo* target, int32_t position, int32_t track,
                              uint32_t flags) {
    IInsertCommandServices& services = InsertCommandServices();
    if (!IsSmartPreviewProject(pi)) return false;
    FileToAdd file;
    file.path = services.GetSmartPreviewSource();
    // This return and the one above leave the smart preview running, since nothing was tried.
    if (file.path.empty()) return false;
    // The cursors belong to the preview project and bound the part of the source to insert, so
    // they are read before the smart preview is ended.
    file.start = GetStartCursorPos(pi);
    file.end = GetEndCursorPos(pi);
    // The template arrangement has the first chance. When it takes the file, the insert mode is
    // not asked, so the source is not added twice.
    bool added = services.InsertSourceIntoTemplate(file);
    if (!added) {
        CurrentModeRef mode;
        if (mode) {
            const uint32_t addFlags = AddFlags(flags);
            if (target != nullptr && position != -1 && track != -1)
                added = mode->Add(file, target, position, track, addFlags) == S_OK;
            else
                added = mode->Add(file, addFlags) == S_OK;
        }
    }
    // Runs after a failed attempt too: once an insertion was tried, the smart preview ends
    // whatever the result.
    services.EndSmartPreviewInsert();
    return added;
}

bool IsInterfaceSwitchSet() {
    return (LoadFileServices().ProgramOptionWord() & kOptionInterfaceSwitch) != 0;
}

bool IsObjectUsableInInterface(const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    // Null was rejected before this test, so a null object is unusable with the switch off as
    // well.
    if (!IsInterfaceSwitchSet()) return true;
    return IsSelectedObject(ple) || InsertCommandServices().IsMovingAlong(ple);
}

ProgramSettings GetProgramSettingsBlock() {
    ProgramSettings block{};
    // An open dialog's block wins over the defaults, which depend on whether the country uses
    // NTSC. The block is returned by value, so assigning to its fields does not alter the dialog's
    // own block.
    if (!InsertCommandServices().GetSettingsDialogBlock(&block))
        SetProgramSettingsDefaults(block, IsNtscCountry());
    return block;
}
