#pragma once
// What loading a file as an object asks of the subsystems around the model:
// the title and transition code, the 3D effects, the sound pool, the media
// explorer, the previews and the playback, the arranger's redraws, and a
// few program folders and option words.
// The owners install their implementation at start-up; until then, and in
// tests, the defaults answer as a program without those subsystems would:
// no title or transition is applied (such files fall back to the media
// path, where the loader refuses them), nothing is redrawn or refreshed, no
// folder is configured.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

class ILoadFileServices {
public:
    virtual ~ILoadFileServices() = default;

    // Program folders (each may be empty: not configured) and option words.
    virtual std::string BorderFolder() { return std::string(); }
    virtual std::string SlideFolder() { return std::string(); }
    // The program's option word (bit 0x10000000: object files and memos are
    // read with the reader flag 0x8000) and its second word (bit 0x10: audio
    // CD tracks go to the recording selection).
    virtual uint32_t ProgramOptionWord() { return 0; }
    virtual uint32_t ProgramOptionWord2() { return 0; }

    // Sound pool: a file's length (-1 when the pool does not know it), that
    // length adapted to a project, and the file's tempo (0 when unknown).
    virtual int32_t GetSoundFileLength(const char* /*path*/) { return -1; }
    virtual int32_t GetAdaptedSoundFileLength(ProjektInfo* /*pi*/, const char* /*path*/) {
        return -1;
    }
    virtual double GetSoundFileTempo(const char* /*path*/) { return 0.0; }
    // The start of a file inserted at a position, scaled from the tempo of the
    // file named by tempoPath to the project's: in a bars-and-beats project
    // (pi_GridMode 6) with no audible object yet, both tempos valid (2 to 480)
    // and different, position x project tempo / file tempo; else the position.
    // The default asks the sound pool (GetSoundFileTempo) and rounds; the
    // program's media module also knows the tempo of a loaded media project.
    virtual int32_t ScalePositionToFileTempo(ProjektInfo* pi, const char* tempoPath, int32_t position);

    // A rendered effect file with companion data (the video cleaning part).
    virtual bool HasCompanionFile(const char* /*path*/) { return false; }

    // Plug-ins: a folder named "Plugins" among the path's components holds ".vfx" files.
    virtual bool HasVfxFilesInPluginsFolder(const char* /*path*/) { return false; }

    // Transitions. The arranger's neighbour search around a drop position.
    virtual bool FindTransitionPair(ProjektInfo* /*pi*/, int32_t /*position*/, int32_t /*track*/,
                                    PlayListEntry** /*left*/, PlayListEntry** /*right*/) {
        return false;
    }
    // The length of the transition at the object's end (0 without one).
    virtual int32_t GetTransitionLength(PlayListEntry* /*ple*/) { return 0; }
    // Gives the object the transition of the file (type 9) with the old
    // length; the new transition length.
    virtual int32_t ApplyTransitionType(PlayListEntry* /*left*/, const char* /*path*/,
                                        int32_t oldLength) {
        return oldLength;
    }
    // The 3D transition of a base name between the object and the next one;
    // non-zero when it was set.
    virtual int Set3DTransition(PlayListEntry* /*left*/, const char* /*baseName*/,
                                int32_t /*defaultLength*/, int32_t /*staticLength*/) {
        return 0;
    }

    // Titles. ApplyTitleFile: 1 applied, 2 the file becomes a new object,
    // 0 the file is no title (it goes on as media).
    virtual int ApplyTitleFile(PlayListEntry* /*target*/, const char* /*path*/,
                               uint32_t /*flags*/) {
        return 0;
    }
    virtual std::string Get3DTitleText(PlayListEntry* /*ple*/) { return std::string(); }
    // A title object made from a title file at the position, or null.
    virtual PlayListEntry* AddTitleObject(ProjektInfo* /*pi*/, int32_t /*position*/,
                                          const char* /*nameAndExtension*/) {
        return nullptr;
    }
    // Replaces the title text of the object through the hidden rich-edit
    // control, keeping its character format and its paragraph alignment.
    virtual void ReplaceTitleText(PlayListEntry* /*ple*/, const std::string& /*text*/) {}
    // The title data of a title object: bit 0x800 set or cleared as the
    // program's title default settings have it, bit 0x10000000 cleared.
    virtual void ApplyTitleDefaults(PlayListEntry* /*title*/, bool /*bit800*/) {}
    // Runs the title editor on a new title object; false when the editing
    // removed the title.
    virtual bool EditNewTitle(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) { return true; }

    // Object curves (effects 69, 70 and 71 before 3D settings are read).
    virtual void DeleteObjectCurve(PlayListEntry* /*ple*/, int32_t /*effectId*/) {}

    // Previews, playback, media explorer, redraws.
    virtual void StopAllPreviews() {}
    virtual void StopArrangementPlayback() {}
    // Stops the pre-listen playback (there is a play-wave project).
    virtual void StopPreListenPlayback() {}
    virtual bool HasPreListenProject() { return false; }
    virtual void RefreshExplorerUsedMarks() {}
    virtual void DrawInvalidatedTracks(ProjektInfo* /*pi*/) {}
    virtual void DrawPreviewFrame(ProjektInfo* /*pi*/, int32_t /*position*/) {}
    // An audio CD track: the recording selection command goes to the project's view.
    virtual void StartRecordingSelection(ProjektInfo* /*pi*/) {}

    // Making an object from the import project.
    // The wait cursor while the object is made (on, then off).
    virtual void ShowWaitCursor(bool /*on*/) {}
    // Media on a CD drive: the disc's volume name is stored in the media project.
    virtual void StoreSourceVolumeName(ProjektInfo* /*media*/) {}
    // The position fitted to the beat grid of the media's own tempo.
    virtual int32_t AlignPositionToMediaTempo(ProjektInfo* /*pi*/, ProjektInfo* /*media*/,
                                              int32_t position) {
        return position;
    }
    // The first sound of a movie gives it its tempo: a musical-raster
    // project (pi_GridMode 6) adjusts its bars and raster as well. The
    // default takes the media's tempo when it is valid (2 to 480) and not
    // the 120 BPM every file without a tempo of its own reports. True when
    // the movie took the tempo.
    virtual bool AdoptMediaTempo(ProjektInfo* pi, ProjektInfo* media, bool musicalRaster);
    // A picture's side file (framing kept beside the picture), when the option asks for it.
    virtual void ApplyPictureSideFile(PlayListEntry* /*ple*/) {}
    // Storyboard draw modes that show the whole project fit their views to its length.
    virtual void FitViewsToProjectLength(ProjektInfo* /*pi*/, bool /*redraw*/) {}
    // Starts the synthesizer of a new synthesizer object (after the short
    // wait the engine needs between insertion and start).
    virtual void InitObjectSynth(PlayListEntry* /*ple*/) {}
    // Brings the music features of the movie up to date after an insertion.
    virtual void RefreshMusicFeatures(ProjektInfo* /*pi*/) {}

    // Inserting a media project as objects.
    // The media is an animated GIF: it loops like media without a length of its own.
    virtual bool IsAnimatedGifProjekt(ProjektInfo* /*media*/) { return false; }
    // Synthesizer objects: the first object of an insert gets new synthesizer
    // data (previous null), each later one shares the data of the previous one.
    virtual void AttachSynthData(PlayListEntry* /*ple*/, PlayListEntry* /*previous*/) {}
    // The synthesizer engine's sample rate; 0 without an engine.
    virtual int32_t GetSynthEngineSampleRate() { return 0; }
    // The sound pool records the object's file; true when it did.
    virtual bool RegisterSoundPoolObject(PlayListEntry* /*ple*/) { return false; }
    // A 3D title gets its 3D record, any other 3D or effect object its effect
    // data. The default runs the set-up the effect hosts installed
    // (IEffectObjectSetUp below); without one the object gets none.
    virtual void SetUpEffectObjectData(PlayListEntry* ple);
    // The object's effects re-applied for its new place.
    virtual void RefreshObjectEffects(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    // A video of mixed ".QZM" media gets its mixing record.
    virtual void CreateVideoMixingRecord(PlayListEntry* /*ple*/) {}
    // A title object gets its title data when it has none.
    virtual void EnsureTitleData(PlayListEntry* /*ple*/) {}
    // The frame window of the picture or title media has its first state bit set.
    virtual bool IsPictureWindowStateSet(ProjektInfo* /*media*/) { return false; }
    // A visual object without a frame size takes the size of its media.
    virtual void StoreObjectFrameSize(PlayListEntry* /*ple*/) {}

    // Replacing a title by a 3D title file.
    // The text of the title as the open title editor shows it; false when
    // the editor is not open (the title is then not replaced).
    virtual bool GetOpenTitleEditorText(PlayListEntry* /*title*/, std::string* /*text*/) {
        return false;
    }
    // Gives a 3D title object its text.
    virtual void Set3DTitleText(PlayListEntry* /*ple*/, const std::string& /*text*/) {}
    // Opens the 3D editor for a 3D title object.
    virtual void EditX3dObject(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}

    // How a new video object's media repeats itself (an animated GIF's
    // looping block): -1 it plays once, 0 for ever, else the repeat count.
    virtual int32_t MediaLoopCount(ProjektInfo* /*media*/) { return -1; }

    // The program-wide object broadcast (a seam so that the events this code
    // sends can be followed; the default is the real broadcast).
    virtual void BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event);
};

// The installed services, or the process-wide defaults.
ILoadFileServices& LoadFileServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetLoadFileServices(ILoadFileServices* services);

// The effect hosts' set-up of a new effect object; the default sets up nothing.
class IEffectObjectSetUp {
public:
    virtual ~IEffectObjectSetUp() = default;
    virtual void SetUpEffectObject(PlayListEntry* /*ple*/) {}
};
// Null restores the default. The caller keeps ownership.
void SetEffectObjectSetUp(IEffectObjectSetUp* setUp);

// ".S3D" files: true for the extension (any case), with the file's title in
// baseName (at most 255 characters; false when it is longer).
bool IsS3DFile(const char* path, std::string* baseName);
// The number after "DefaultLength=" ("StaticLength=") on the first line that
// holds that key; 3000 (2000) when there is none or the file cannot be read.
int32_t GetS3DDefaultLength(const char* path);
int32_t GetS3DStaticLength(const char* path);
