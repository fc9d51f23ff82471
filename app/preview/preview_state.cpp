/*
 * Works out what the preview is doing and carries out requests to change it. The state is not
 * stored: it is derived on each query from the registered providers, the pending file name, the
 * host and the playback. A user command becomes one or more change requests, which stop the old
 * preview and open, run or pause the current file. The current file must be set before such a
 * request, and the state read again between two requests, since the first may have changed it. In
 * and Out points are remembered by file name and put back when the file is opened again.
 */
#include "app/preview/preview_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "app/preview/preview_host_services.h"
#include "app/preview/source_preview.h"
#include "app/preview/transport_commands.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/media/file_kinds.h"
#include "model/projects/project_close.h"
#include "model/records/sample_memory_playback.h"
#include "platform/text/nocase.h"
#include "platform/ui/message_queue.h"

namespace {

// What is remembered for one file. A new record starts with zeros, so a value that was not
// supplied reads as sample 0.
struct CacheRecord {
    std::string name;
    int32_t in = 0;
    int32_t out = 0;
    int32_t position = 0;
};

// The shared state behind the functions here. An empty name means no file, and a pending name is
// by itself enough to make the internal state pending.
struct PreviewFiles {
    std::string current;
    std::string pending;
    bool currentIsVideo = false;
    uint32_t modeFlags = 0;
    std::vector<CacheRecord> cache;
    // The pointers are borrowed and never deleted here; a provider has to be removed before it is
    // destroyed.
    std::vector<IPreviewStateProvider*> providers;
};

PreviewFiles& Files() {
    // Built at the first call, so the data is ready even for a caller that runs during static
    // initialization.
    static PreviewFiles files;
    return files;
}

bool Playing() { return IsPlaying(nullptr, 0); }

// A project of the preview: its file name ends in ".PRV" (an arrangement,
// or the wave project a quick look at a wave file opens).
bool IsPreviewNamed(const ProjektInfo* pi) { return pi != nullptr && plat::EndsWithNoCase(pi->pi_FileName, ".PRV"); }

// Requests nest; the main frame is asked for its refresh once, when the
// outermost one ends.
int g_requestDepth = 0;

bool IsRunState(uint32_t s) { return PreviewStateClass(s) == PREVIEW_STATECLASS_RUN; }
bool IsPlayWave(uint32_t s) {
    return s == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING || s == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING;
}
bool IsArrangerState(uint32_t s) { return PreviewStateClass(s) == PREVIEW_STATECLASS_ARRANGER_PLAYBACK; }

int ProfileInt(const char* section, const char* key, int def) { return AppServices().GetIniInt(section, key, def); }
// Bit 0 of the setting decides; the default 7 has it set, so showing first is on unless configured
// otherwise.
bool ShowsVideoFirst() { return (ProfileInt("system", "BasicsettingFlags", 7) & 1) != 0; }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}
bool ContainsNoCase(const std::string& text, const char* part) {
    std::string a = text;
    std::string b = part;
    // tolower is undefined for negative values other than EOF, so bytes above 127 are made
    // unsigned first.
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

// A usable file: it exists, is no folder and is not empty.
bool IsUsableFile(const char* name) {
    struct stat st {};
    return name != nullptr && *name != '\0' && ::stat(name, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// With WM_COMMAND as both bounds, commands are handled now and other messages stay in the queue.
// Their handlers run inside this call and may themselves change the preview.
void DispatchWaitingCommands() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

bool HasExtensionNoCase(const char* name, const char* extension) {
    const size_t n = std::strlen(name);
    const size_t e = std::strlen(extension);
    return n >= e && strcasecmp(name + n - e, extension) == 0;
}

// Opens a file by the first route that takes it: the smart preview, then CD playback, then plain
// pre-listening. ChangeState passes the current file's string by reference, so the name may still
// change while the waiting commands run.
void StartFilePreview(const std::string& fileName, bool closeIdleWaveProjects, bool run) {
    IPreviewHostServices& host = PreviewHostServices();
    DispatchWaitingCommands();
    host.StopTitlePreview();
    if (closeIdleWaveProjects) CloseUnusedWaveProjekte();
    // Copied after the waiting commands, so the steps below keep to one name even if the current
    // file is replaced meanwhile.
    const std::string file = fileName;  // the whole path: never cut
    PreviewFiles& f = Files();
    // The bit is set again further down, once a source project has received its range; the other
    // routes leave it off.
    f.modeFlags &= ~kPreviewModeRangeApplied;
    // The smart preview is created when it does not exist yet. If it cannot be created or does not
    // open the file, control falls through to the routes by file kind.
    if (host.SmartPreviewExists() || host.CreateSmartPreview()) {
        if (host.SmartPreviewOpen(file, host.ExplorerViewOption())) {
            host.SmartPreviewStart(1, run, (f.modeFlags & kPreviewModeCueing) == 0);
            if (ProjektInfo* source = GetPreviewSourceProject()) {
                // The lookup leaves its outputs alone when the file is not cached, so these zeros
                // become the range of a file seen for the first time.
                int32_t in = 0, out = 0, position = 0;
                FindInOutCacheEntry(file.c_str(), &in, &out, &position);
                if (IsVirtualProjekt(source)) {
                    StorePreviewInPoint(source, in);
                    StorePreviewOutPoint(source, out);
                    // Cueing returns to the remembered position, a normal start begins at the In
                    // point. With In 1000 and position 5000 cached, cueing puts the cursor at 5000
                    // and a normal start at 1000.
                    const int32_t at = (f.modeFlags & kPreviewModeCueing) != 0 ? position : in;
                    SetPlayCursorPosition(source, at, 0, Playing() ? PU_FLAG_JUMP_TO_START : 0);
                } else {
                    StorePreviewInPoint(source, in);
                    StorePreviewOutPoint(source, out);
                }
                f.modeFlags |= kPreviewModeRangeApplied;
            }
            return;
        }
    }
    const int32_t kind = GetFileKind(file.c_str());
    if (kind == 117) {
        host.PlayCdTrack(file);
        return;
    }
    // These two kinds need a non-empty regular file and, during playback, the host's consent.
    // Other kinds go straight to pre-listening.
    if (kind == 200 || kind == 201) {
        if (!IsUsableFile(file.c_str())) return;
        if (Playing() && !host.MayPreListenDuringPlayback(GetPlayingProject())) return;
    }
    if (!host.PreListenFile(file)) TraceLine("PREVIEW the file %s could not be pre-listened\n", file.c_str());
}

// Declared ahead because the two functions call each other: a pause request may have to make a run
// request first.
void ChangeState(uint32_t from, uint32_t to, bool internalRequest);

void PublishCurrentPosition() {
    NotifyPlayPositionChanged(GetPlayingProject() != nullptr ? GetPlayingProject() : PreviewHostServices().MainPreviewProject(),
                              -1, false);
}

}  // namespace

// Gives the trace text for states and for bare classes, since a request may name either. The
// result is a literal and need not be freed.
const char* PreviewStateName(uint32_t state) {
    switch (state) {
        case PREVIEW_STATECLASS_NONE: return "PREVIEW_STATECLASS_NONE";
        case PREVIEW_STATE_NONE: return "PREVIEW_STATE_NONE";
        case PREVIEW_STATECLASS_ARRANGER_PLAYBACK: return "PREVIEW_STATECLASS_ARRANGER_PLAYBACK";
        case PREVIEW_STATE_ARRANGER_PLAYBACK: return "PREVIEW_STATE_ARRANGER_PLAYBACK";
        case PREVIEW_STATE_PREVIEW_MONITOR_RUNNING: return "PREVIEW_STATE_PREVIEW_MONITOR_RUNNING";
        case PREVIEW_STATECLASS_RUN: return "PREVIEW_STATECLASS_RUN";
        case PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING: return "PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING";
        case PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING: return "PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING";
        case PREVIEW_STATE_SMARTPREVIEW_RUNNING: return "PREVIEW_STATE_SMARTPREVIEW_RUNNING";
        case PREVIEW_STATECLASS_PENDING: return "PREVIEW_STATECLASS_PENDING";
        case PREVIEW_STATE_PREVIEW_PENDING: return "PREVIEW_STATE_PREVIEW_PENDING";
        case PREVIEW_STATECLASS_PAUSED: return "PREVIEW_STATECLASS_PAUSED";
        case PREVIEW_STATE_SMARTPREVIEW_PAUSED: return "PREVIEW_STATE_SMARTPREVIEW_PAUSED";
        case PREVIEW_STATECLASS_SHOW: return "PREVIEW_STATECLASS_SHOW";
        default: return "unknown";
    }
}

void AddPreviewStateProvider(IPreviewStateProvider* provider) {
    if (provider != nullptr) Files().providers.push_back(provider);
}
void RemovePreviewStateProvider(IPreviewStateProvider* provider) {
    auto& p = Files().providers;
    // Removes each registration of this pointer, so a provider added twice is gone after one call.
    // An unknown pointer changes nothing.
    p.erase(std::remove(p.begin(), p.end(), provider), p.end());
}

uint32_t GetPreviewState() {
    // While a file is being cued the providers are passed over, so the answer rests on the
    // internal state alone.
    if ((Files().modeFlags & kPreviewModeCueing) == 0) {
        // The first provider to answer wins, in order of registration. A provider must not add or
        // remove providers while it is asked, as that would invalidate this loop.
        for (IPreviewStateProvider* provider : Files().providers) {
            uint32_t state = 0;
            if (provider->QueryPreviewState(&state)) return state;
        }
    }
    return GetInternalPreviewState();
}

// Derives the state without the providers. The order of the tests matters, as the first match
// hides the later ones. The smart preview's own running and paused states are not produced here,
// so they reach GetPreviewState through a provider.
uint32_t GetInternalPreviewState() {
    IPreviewHostServices& host = PreviewHostServices();
    // Tested first: a pending file counts as pending even while something else plays.
    if (!Files().pending.empty()) return PREVIEW_STATE_PREVIEW_PENDING;
    const bool playing = Playing();
    ProjektInfo* project = GetPlayingProject();
    if (host.SmartPreviewExists() && IsPreviewNamed(project)) {
        if (host.SmartPreviewModeSwitch() || host.SmartPreviewRunning()) return PREVIEW_STATE_PREVIEW_MONITOR_RUNNING;
        return playing ? PREVIEW_STATE_ARRANGER_PLAYBACK : PREVIEW_STATE_NONE;
    }
    if ((host.PreListenShowsPicture() || GetMainWindowSourceVideo()) && !playing)
        return PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING;
    // Playback of a project that is neither shown nor the main preview's counts as an audio
    // preview. With a shown project, the same playback is arranger playback.
    if (playing && project != nullptr && !IsShownProjekt(project) && project != host.MainPreviewProject())
        return PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING;
    return playing ? PREVIEW_STATE_ARRANGER_PLAYBACK : PREVIEW_STATE_NONE;
}

void RequestUserInterfaceRefresh() {
    // Inside a request this does nothing, because the outermost request posts the refresh when it
    // ends.
    if (g_requestDepth == 0) PreviewHostServices().PostUserInterfaceRefresh();
}

void RequestPreviewStateChange(uint32_t from, uint32_t to, bool internalRequest) {
    // Classes are compared, not exact states, so a request within one class is dropped without a
    // trace line or a refresh. Callers rely on this when they ask for no preview without checking
    // whether one is left.
    if (PreviewStateClass(from) == PreviewStateClass(to)) return;
    ++g_requestDepth;
    ChangeState(from, to, internalRequest);
    if (--g_requestDepth == 0) PreviewHostServices().PostUserInterfaceRefresh();
}

namespace {

// Carries out one transition. The caller's from is taken as given and not checked against the
// actual state, so a stale value would select the wrong branch.
void ChangeState(uint32_t from, uint32_t to, bool internalRequest) {
    TraceLine("PREVIEW StateChangeRequest %s -> %s (intstate=%s)\n", PreviewStateName(from), PreviewStateName(to),
              internalRequest ? "true" : "false");
    PreviewFiles& f = Files();
    // Arranger playback is stopped whatever the target is, and the rest then proceeds as if
    // nothing had been playing.
    if (IsArrangerState(from)) {
        StopPlaybackForEdit(nullptr, 1);
        from = PREVIEW_STATE_NONE;
    }
    const uint32_t fromClass = PreviewStateClass(from);
    switch (PreviewStateClass(to)) {
        case PREVIEW_STATECLASS_NONE:
            StopAllPreviews(internalRequest);
            // A name left here would keep the internal state at pending.
            f.pending.clear();
            PublishCurrentPosition();
            break;
        case PREVIEW_STATECLASS_PENDING:
            StopAllPreviews(false);
            // This assignment is what makes the state pending; nothing is opened yet. The lookup
            // below passes null outputs because it asks just whether the file has remembered
            // points.
            f.pending = f.current;
            if (!f.current.empty() && FindInOutCacheEntry(f.current.c_str(), nullptr, nullptr, nullptr))
                JumpSourcePreviewToIn();
            PublishCurrentPosition();
            break;
        case PREVIEW_STATECLASS_RUN:
        // Run and show share this path and differ in the run argument handed to StartFilePreview.
        // From a class other than none, pending or paused, nothing is started.
        case PREVIEW_STATECLASS_SHOW: {
            uint32_t cls = fromClass;
            if (cls == PREVIEW_STATECLASS_PENDING) {
                if (IsTutorialPreviewFile()) PreviewHostServices().SetSpecialModeWord(1);
                // The pending name replaces the current one, so a caller that wants a different
                // file must first clear the pending one. It is emptied before the start, since
                // otherwise the state would still read as pending.
                f.current = f.pending;
                f.currentIsVideo = true;
                f.pending.clear();
                cls = PREVIEW_STATECLASS_NONE;
            }
            if (cls == PREVIEW_STATECLASS_NONE) {
                StartFilePreview(f.current, true, PreviewStateClass(to) == PREVIEW_STATECLASS_RUN);
            } else if (cls == PREVIEW_STATECLASS_PAUSED) {
                // A paused preview is resumed by toggling the project that is still held by the
                // playback, without opening the file again.
                if (ProjektInfo* playing = GetPlayingProject()) TogglePlayMarkedRange(playing);
            }
            break;
        }
        case PREVIEW_STATECLASS_PAUSED: {
            bool pause = false;
            if (fromClass == PREVIEW_STATECLASS_NONE || fromClass == PREVIEW_STATECLASS_PENDING) {
                // A preview that is not open yet is started first and paused afterwards. The
                // nested request raises the depth to at least two, so the refresh is still posted
                // once.
                RequestPreviewStateChange(from, PREVIEW_STATE_SMARTPREVIEW_RUNNING, internalRequest);
                pause = true;
            } else if (fromClass == PREVIEW_STATECLASS_RUN) {
                // Of the run states, the smart preview's is paused; the others are stopped
                // instead.
                if (from == PREVIEW_STATE_SMARTPREVIEW_RUNNING)
                    pause = true;
                else
                    StopAllPreviews(internalRequest);
            }
            if (pause) {
                // The start may have failed or ended in plain pre-listening, so the state is read
                // again and the pause applied just to the two states named here.
                const uint32_t now = GetPreviewState();
                if (now == PREVIEW_STATE_SMARTPREVIEW_RUNNING || now == PREVIEW_STATE_PREVIEW_MONITOR_RUNNING)
                    PausePlayback(GetPlayingProject());
            }
            break;
        }
        default: break;  // the arranger-playback class: nothing beyond the stop
    }
}

}  // namespace

// The source preview and CD audio are ended unconditionally, the remaining players if a preview is
// still active after that. The result tells whether that second part ran, not whether anything at
// all was stopped.
bool StopAllPreviews(bool /*internalRequest*/) {
    IPreviewHostServices& host = PreviewHostServices();
    EndSourcePreview();
    host.StopCdAudio();
    bool stopped = false;
    if (IsPreviewActive()) {
        host.StopMidiPlayback(GetPlayingProject());
        host.StopMediaPreviewPlayer();
        AbortPlayback();
        stopped = true;
    }
    host.ForgetLastPreListenedFile();
    RequestUserInterfaceRefresh();
    return stopped;
}

// One common bit with the mask is enough. The test goes through GetPreviewState, so a provider's
// answer counts as well.
bool IsPreviewActive() { return (GetPreviewState() & 0x140002u) != 0; }

bool IsSourcePreviewActive() {
    // A pending file counts before it has been opened, hence without asking for a source project.
    return GetPreviewState() == PREVIEW_STATE_PREVIEW_PENDING ||
           (IsPreviewActive() && GetPreviewSourceProject() != nullptr);
}

// Opens a pending file and leaves it paused. True also when nothing was pending; false if the file
// is still pending afterwards or ended up in one of the two play-wave states.
bool PromotePendingPreview() {
    const bool cueing = (Files().modeFlags & kPreviewModeCueing) != 0;
    const uint32_t state = cueing ? GetInternalPreviewState() : GetPreviewState();
    if (state != PREVIEW_STATE_PREVIEW_PENDING) return true;
    RequestPreviewStateChange(state, PREVIEW_STATE_SMARTPREVIEW_PAUSED, false);
    const uint32_t now = cueing ? GetInternalPreviewState() : GetPreviewState();
    return !(IsPlayWave(now) || now == PREVIEW_STATE_PREVIEW_PENDING);
}

// Opens the current file at its remembered position. The cueing bit must be set for the whole
// promotion, because StartFilePreview reads it to choose the position. Without a current file the
// pending name stays empty and nothing is opened.
void CueCurrentPreviewFile() {
    PreviewFiles& f = Files();
    f.modeFlags |= kPreviewModeCueing;
    f.pending = f.current;
    PromotePendingPreview();
    f.modeFlags &= ~kPreviewModeCueing;
}

void SetPendingPreviewFile(const char* name) { Files().pending = name != nullptr ? name : ""; }
// The pointer leads into the stored string and holds until that string changes. Copy the text
// before requesting a state change, which may clear or replace it.
const char* GetPendingPreviewFile() { return Files().pending.empty() ? nullptr : Files().pending.c_str(); }
void SetCurrentPreviewFile(const char* name, bool video) {
    Files().current = name != nullptr ? name : "";
    Files().currentIsVideo = video;
}
// The same lifetime rule applies as for the pending name.
const char* GetCurrentPreviewFile() { return Files().current.empty() ? nullptr : Files().current.c_str(); }
bool CurrentPreviewFileIsVideo() { return Files().currentIsVideo; }
uint32_t PreviewModeFlags() { return Files().modeFlags; }
// Forgets files, flags and cached points but keeps the providers registered. It does not stop a
// running preview.
void ResetPreviewFileModel() {
    PreviewFiles& f = Files();
    f.current.clear();
    f.pending.clear();
    f.currentIsVideo = false;
    f.modeFlags = 0;
    f.cache.clear();
}

// Names are compared exactly, including case. The outputs are optional, and when there is no entry
// they keep their values, so callers set defaults beforehand.
bool FindInOutCacheEntry(const char* name, int32_t* in, int32_t* out, int32_t* position) {
    if (name == nullptr) return false;
    for (const CacheRecord& r : Files().cache) {
        if (r.name != name) continue;
        if (in != nullptr) *in = r.in;
        if (out != nullptr) *out = r.out;
        if (position != nullptr) *position = r.position;
        return true;
    }
    return false;
}

// Null values keep what was stored: with In 100 and Out 900 cached, passing In 200 alone gives 200
// and 900. The updated record moves to the end of the list, and a name occurs once.
void StoreInOutCacheEntry(const char* name, const int32_t* in, const int32_t* out, const int32_t* position) {
    if (name == nullptr) return;
    auto& cache = Files().cache;
    CacheRecord record{name};
    const auto old = std::find_if(cache.begin(), cache.end(), [&](const CacheRecord& r) { return r.name == name; });
    if (old != cache.end()) {
        // Copied out before the erase, which invalidates the iterator.
        record = *old;
        cache.erase(old);
    }
    if (in != nullptr) record.in = *in;
    if (out != nullptr) record.out = *out;
    if (position != nullptr) record.position = *position;
    cache.push_back(std::move(record));
}

void ClearInOutCache() { Files().cache.clear(); }
size_t InOutCacheSize() { return Files().cache.size(); }

// The class is the index of the preview_parameter setting that IsVideoPreviewFile reads; -1 means
// the kind has no preview class. Class 0 is provisional, since a file in a plug-in folder is moved
// to class 2.
int GetFilePreviewClass(int32_t kind, const char* fileName) {
    const std::string name = fileName != nullptr ? fileName : "";
    // Returns at once, so such a file gets class 0 where its kind would give 2, and the folder
    // tests are skipped.
    if (kind == 103 && HasExtensionNoCase(name.c_str(), ".tak")) return 0;
    int cls = -1;
    if ((kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 20) || kind == 22 || kind == 24 ||
        (kind >= 26 && kind <= 30) || kind == 40 || (kind >= 43 && kind <= 50) || kind == 53 || kind == 105 ||
        kind == 106 || (kind >= 112 && kind <= 115) || kind == 118 || (kind >= 123 && kind <= 125))
        cls = 0;
    else if (kind == 51)
        cls = 1;
    else if (kind == 103 || kind == 104 || kind == 107 || kind == 111 || kind == 117 || kind == 119 ||
             (kind >= 200 && kind <= 207))
        cls = 2;
    if (cls != 0 || name.size() < 2) return cls;
    char folder[1024] = {};
    if (GetProgramFolderPath(folder, sizeof folder, "VideoPlugins", nullptr, false) >= 0) {
        const std::string plugins = folder;
        // The folder ends with '/': its name without that must begin the path.
        if (plugins.size() >= 2 && strncasecmp(name.c_str(), plugins.c_str(), plugins.size() - 1) == 0) return 2;
    }
    for (const char* marker : {"\\Plugins", "/Plugins"}) {
        if (!ContainsNoCase(name, marker)) continue;
        const size_t at = name.rfind('/');
        // The host is asked about the file's folder: "/x/Plugins/a.avi" passes "/x/Plugins". A
        // name without a slash is passed whole.
        if (PreviewHostServices().FolderHoldsVideoEffects(at != std::string::npos ? name.substr(0, at) : name)) return 2;
    }
    return 0;
}

bool IsVideoPreviewFile(const char* fileName) {
    if (fileName == nullptr) return false;
    const std::string name = fileName;
    int cls;
    // Stream addresses with these prefixes are taken as class 0 without asking for a file kind.
    if (StartsWithNoCase(name, "ftp://") || StartsWithNoCase(name, "mms://") || StartsWithNoCase(name, "http://"))
        cls = 0;
    else
        cls = GetFilePreviewClass(GetFileKind(fileName), fileName);
    if (cls < 0) return false;
    char key[40];
    std::snprintf(key, sizeof key, "preview_parameter[%d]", cls);
    // Bit 1 means video. The default 3 for class 0 has it and the default 1 for the others does
    // not, so without settings just class 0 previews as video.
    return (ProfileInt("preview", key, cls == 0 ? 3 : 1) & 2) != 0;
}

bool IsTutorialPreviewFile() {
    const std::string& file = Files().current;
    const std::string folder = GetProgramFolder() + "Tutorials/";
    if (file.compare(0, folder.size(), folder) == 0) return true;
    // Without case only inside the program's own folder.
    const std::string program = GetProgramFolder();
    // With the program in "/App/", "/App/tutorials/a" is accepted but "/app/tutorials/a" is not.
    return file.compare(0, program.size(), program) == 0 && StartsWithNoCase(file, folder.c_str());
}

// Commands 0 to 6 are accepted. The state is read once here and decides the branch; later requests
// usually read it afresh because an earlier one may have changed it.
bool ExecutePreviewCommand(int command, const char* fileName) {
    if (command < 0 || command > 6) return false;
    IPreviewHostServices& host = PreviewHostServices();
    PreviewFiles& f = Files();
    const uint32_t s = GetPreviewState();
    switch (command) {
        case 0: {
            const std::string file = host.ExplorerFocusedFile();
            if (!IsUsableFile(file.c_str())) {
                host.ShowMessage(3632);
                return false;
            }
            // The focused file then takes the same path as a file named by the caller.
            return ExecutePreviewCommand(2, file.c_str());
        }
        case 1:
            if (s == PREVIEW_STATE_NONE || IsArrangerState(s)) return false;
            if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING) {
                RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATE_SMARTPREVIEW_PAUSED, false);
            } else if (IsPlayWave(s)) {
                // A video is stopped and then made pending, so that it stays ready to be started
                // again. Other files just end.
                if (f.currentIsVideo) {
                    RequestPreviewStateChange(s, PREVIEW_STATE_NONE, true);
                    RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATE_PREVIEW_PENDING, false);
                } else {
                    RequestPreviewStateChange(s, PREVIEW_STATE_NONE, false);
                    RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATE_NONE, false);
                }
            } else if (s == PREVIEW_STATE_PREVIEW_PENDING) {
                RequestPreviewStateChange(s, PREVIEW_STATE_NONE, false);
                RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATE_NONE, false);
            } else if (s == PREVIEW_STATE_SMARTPREVIEW_PAUSED) {
                RequestPreviewStateChange(GetPreviewState(), s, false);
            } else {
                RequestPreviewStateChange(s, PREVIEW_STATE_NONE, true);
                RequestPreviewStateChange(GetPreviewState(), s, false);
            }
            return true;
        case 3:
            // From no preview this opens the current file and pauses it. A preview already paused
            // is left alone, as the class does not change.
            if (PreviewStateClass(s) != PREVIEW_STATECLASS_PENDING)
                RequestPreviewStateChange(s, PREVIEW_STATECLASS_PAUSED, false);
            return true;
        case 4:
            if (fileName == nullptr || *fileName == '\0' || IsArrangerState(s) || !IsUsableFile(fileName)) return false;
            // The old preview is ended first, which also clears a pending name. Otherwise the step
            // from pending to paused would put that name over the file set below.
            if (PreviewStateClass(s) != PREVIEW_STATECLASS_NONE)
                RequestPreviewStateChange(s, PREVIEW_STATECLASS_NONE, true);
            SetCurrentPreviewFile(fileName, IsVideoPreviewFile(fileName));
            RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATECLASS_PAUSED, false);
            return true;
        case 5: {
            const uint32_t cls = PreviewStateClass(s);
            // In other classes the target is the class read at the start, so with an unchanged
            // state the request has no effect.
            const bool ends = cls == PREVIEW_STATECLASS_RUN || cls == PREVIEW_STATECLASS_PENDING ||
                              cls == PREVIEW_STATECLASS_PAUSED;
            RequestPreviewStateChange(GetPreviewState(), ends ? PREVIEW_STATECLASS_NONE : cls, false);
            return true;
        }
        default: break;
    }
    // Commands 2 and 6.
    if (s == PREVIEW_STATE_ARRANGER_PLAYBACK) return false;
    const bool named = fileName != nullptr && *fileName != '\0';
    // A call without a name means the current file, so it always counts as the same one.
    const bool same = !named || (!f.current.empty() && f.current == fileName);
    // Another file drops the remembered points of every file, not just those of the previous one.
    if (!same) ClearInOutCache();
    const bool video = command == 6 ? true : (named ? IsVideoPreviewFile(fileName) : f.currentIsVideo);
    const bool show = video && ShowsVideoFirst();
    // Set before the requests below, because ChangeState takes the file from there.
    if (named) SetCurrentPreviewFile(fileName, video);
    if (PreviewStateClass(s) == PREVIEW_STATECLASS_NONE) {
        if (command == 6) {
            RequestPreviewStateChange(s, PREVIEW_STATECLASS_PENDING, true);
            // The from class is given outright, so this request takes the pending branch, which
            // marks the file as video and starts it.
            RequestPreviewStateChange(PREVIEW_STATECLASS_PENDING, PREVIEW_STATECLASS_RUN, false);
        } else if (show) {
            // The file is opened without running, and whatever preview state results is then
            // ended.
            RequestPreviewStateChange(s, PREVIEW_STATECLASS_SHOW, true);
            RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATECLASS_NONE, false);
        } else {
            // A video waits as pending until the next command; other files run at once.
            RequestPreviewStateChange(s, video ? PREVIEW_STATECLASS_PENDING : PREVIEW_STATECLASS_RUN, false);
        }
        return true;
    }
    if (same) {
        // Repeating the command on one file works as a toggle. A running video goes back to
        // pending and running audio ends, while a pending or paused preview runs.
        uint32_t target = PREVIEW_STATECLASS_RUN;
        if (s == PREVIEW_STATE_PREVIEW_MONITOR_RUNNING)
            target = s;
        else if (IsRunState(s))
            target = f.currentIsVideo ? PREVIEW_STATE_PREVIEW_PENDING : PREVIEW_STATE_NONE;
        RequestPreviewStateChange(s, target, false);
        return true;
    }
    // Ending the old preview also clears its pending name, which would otherwise replace the new
    // file at the next start.
    RequestPreviewStateChange(s, PREVIEW_STATECLASS_NONE, true);
    if (show) {
        RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATECLASS_SHOW, true);
        // A preview that was running carries on with the new file. From pending or paused, a video
        // becomes pending and other files run.
        RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATECLASS_NONE, false);
    } else if (IsRunState(s) || s == PREVIEW_STATE_PREVIEW_MONITOR_RUNNING) {
        RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATECLASS_RUN, false);
    } else {
        RequestPreviewStateChange(GetPreviewState(), video ? PREVIEW_STATECLASS_PENDING : PREVIEW_STATECLASS_RUN, false);
    }
    return true;
}
