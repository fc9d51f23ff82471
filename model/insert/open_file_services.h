#pragma once
// The open-file seam: what opening a file asks of the parts around the model, and the
// media explorer's sound pool.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The sound pool the media explorer shows: instruments whose parts are
// files of one set, one part chosen for each stretch of the movie.
class IExplorerSoundPool {
public:
    virtual ~IExplorerSoundPool() = default;
    // The file belongs to one of the pool's part sets.
    virtual bool ClaimsPath(const char* path) = 0;
    // The part for a position of the movie; -1 when none.
    virtual int32_t ChoosePart(int32_t position) = 0;
    // The part chosen in the explorer: its set and number (0: none chosen).
    virtual void GetChoice(std::string* partSet, int32_t* part) = 0;
    // The path of a part's file, folder and name as the pool composes them.
    virtual std::string PartPath(const std::string& partSet, int32_t part) = 0;
};

// What opening a file asks of the parts around the model. The defaults
// answer as a program without them (nothing is selected, no key is down),
// except opening movies and projects (the project loader) and the collage,
// effect-file and template steps, which go to the model's own code.
class IOpenFileServices {
public:
    virtual ~IOpenFileServices() = default;
    // Shift 0x1, Ctrl 0x2, Alt 0x4.
    virtual uint32_t KeyboardFlags() { return 0; }
    // A movie file read whole (LoadVirtualProjectFile); true when loaded.
    virtual bool OpenMovie(const char* path, int flag);
    // LoadProject in that mode without a parent; true when loaded.
    virtual bool LoadProjectDefault(const char* path, int mode);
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

    // The media explorer's sound pool (null: none) and whether it is shown.
    virtual IExplorerSoundPool* GetExplorerSoundPool() { return nullptr; }
    virtual bool IsExplorerSoundPoolShown() { return false; }
    // Length in samples of the movie and number of tracks a sound pool
    // file's material spans (0: the file is not known).
    virtual int32_t GetSoundFileLength(const char* /*path*/) { return 0; }
    virtual int32_t GetSoundFileTrackCount(const char* /*path*/, bool /*trace*/) { return 0; }

    // Smart pre-listening: whether it can take files now, the explorer's
    // preview value it is given, and inserting a file through it (null: nothing made).
    virtual bool IsSmartPreviewAvailable() { return false; }
    virtual int32_t GetExplorerPreviewValue() { return 0; }
    virtual PlayListEntry* SmartPreviewInsertFile(const char* /*path*/, int32_t /*previewValue*/) {
        return nullptr;
    }

    // The track header's label drawn again.
    virtual void DrawTrackHeaderName(SampleInfo* /*track*/) {}
    // Start of the object's own part (behind a transition into it).
    virtual int32_t GetObjectInnerStart(PlayListEntry* ple);
    // The movie's frame at a position drawn into the preview.
    virtual void DrawRealTimeBMPandAvi(ProjektInfo* /*pi*/, int32_t /*position*/) {}
};

// Null restores the defaults.
void SetOpenFileServices(IOpenFileServices* services);
