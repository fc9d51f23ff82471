#pragma once
// Opening one file the user picked (media explorer double click, import,
// shortcut): project files become the movie, disc and movie projects are
// loaded, everything else goes into the current movie, through the current
// insert mode or, in the append mode, by the program's own rules ending in
// LoadFileAsObject. A file is only ever read as data: nothing is run or
// loaded as a module because of it, and its path never reaches a shell.
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// Load flag of OpenFileByType: no usage count for disc and movie projects.
inline constexpr uint32_t kOpenNoUsageCount = 0x80000;

// path: at most 259 characters; track -1 or out of range: the file's own track.
void OpenFileByType(const char* path, int32_t track, uint32_t flags);
// 160 for a program effect clip or an effect file with a companion, else 32.
uint32_t GetRenderedEffectLoadFlags(const char* path);

// What opening a file asks of the parts around the model. The defaults
// answer as a program without them (nothing opens, nothing is selected, no
// key is down), except the collage, effect-file and template steps, which
// go to the model's own code.
class IOpenFileServices {
public:
    virtual ~IOpenFileServices() = default;
    // Shift 0x1, Ctrl 0x2, Alt 0x4.
    virtual uint32_t KeyboardFlags() { return 0; }
    virtual bool OpenMovie(const char* /*path*/, int /*flag*/) { return false; }
    virtual bool LoadProjectDefault(const char* /*path*/, int /*mode*/) { return false; }
    virtual void BroadcastProjectEvent(ProjektInfo* /*pi*/, int /*event*/) {}
    virtual void CountFeatureUse(const char* /*section*/, const char* /*key*/) {}
    virtual void StopAllPreviews() {}
    // A transition file (slide folder, or a "Plugins" folder with ".vfx" files).
    virtual bool IsTransitionFile(const char* /*path*/) { return false; }
    // Applies a collage template to the first selected object of the current project.
    virtual void ApplyCollageTemplate(ProjektInfo* pi, const char* path);
    virtual bool IsBackgroundPicturePath(const char* /*path*/) { return false; }
    // Background of the selected picture and video objects; false when none is selected.
    virtual bool ApplyBackgroundPicture(ProjektInfo* /*pi*/, const char* /*path*/) { return false; }
    virtual void ShowMessage(int /*id*/, const char* /*text*/) {}
    // True when the selection of the current project took the effect file
    // (asking first when several objects fit).
    virtual bool ApplyEffectFileToSelection(ProjektInfo* pi, const char* path);
    virtual int32_t GetPlayCursorPosition(ProjektInfo* /*pi*/) { return 0; }
    // True when the selected template place holder took the picture or video
    // (no undo step of its own: the caller records one).
    virtual bool AddFilesToTemplate(ProjektInfo* pi, const char* path);
    virtual bool IsProgramCfxFile(const char* /*path*/) { return false; }
    virtual bool HasCompanionFile(const char* /*path*/) { return false; }
    virtual void DrawInvalidatedTracks(ProjektInfo* /*pi*/) {}
    virtual void RefreshExplorerUsedMarks() {}
};

// Null restores the defaults.
void SetOpenFileServices(IOpenFileServices* services);
