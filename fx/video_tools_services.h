#pragma once
// What the document's video object commands ask of the video tools that are
// not built yet: the cleaning dialogs, scene detection, the stabiliser, the
// still frame, the key-frame animation window, the frame table, the
// attachment to a picture position, the zoom and camera moves of the
// placement, the aspect ratio and letterbox of a video, the video stream's
// information, and the video effect files. Until they install their own,
// the defaults answer as a program without them: nothing opens, nothing
// changes (false), no stream information (-1), nothing is in a preset, with
// one log line at first use. User-interface thread only.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

class IVideoToolServices {
public:
    virtual ~IVideoToolServices() = default;

    // Dialogs and windows for an object; true when it opened.
    virtual bool OpenVideoCleaningDialog(ProjektInfo* pi, PlayListEntry* ple);
    // The film effect settings of the master object (mode 0) or its mode 3.
    virtual bool OpenMasterCleaningDialog(ProjektInfo* pi, PlayListEntry* master, int mode);
    virtual bool OpenSceneDetection(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool OpenImageStabilizer(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool OpenKeyFrameAnimation(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool RunPanoramaTool(ProjektInfo* pi);

    // Edits of an object; true when the object changed.
    virtual bool CreateStillFrame(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool BuildFrameTable(PlayListEntry* ple);
    virtual bool AttachToPicturePosition(ProjektInfo* pi, PlayListEntry* ple);
    // Zoom sections: 0 zoom 2, 1 zoom 3, 2 free section, 3 fixed proportions, 4 reset.
    virtual bool ApplyZoomPreset(ProjektInfo* pi, PlayListEntry* ple, int preset);
    virtual bool IsZoomPreset(const PlayListEntry* ple, int preset);
    // Camera moves: n of the move commands (0..5 the moves, others reset).
    virtual bool ApplyMotionEffect(ProjektInfo* pi, PlayListEntry* ple, int n);
    // The media's aspect ratio between 16:9 and 4:3, and the letterbox section.
    virtual bool Toggle16to9(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool Is16to9(const PlayListEntry* ple);
    virtual bool ToggleLetterbox(ProjektInfo* pi, PlayListEntry* ple);

    // 0 when the object's video stream reports its information, else not 0.
    virtual int GetVideoStreamState(PlayListEntry* ple);

    // The object's video effects into and from an ".ifx" file chosen by the user.
    virtual bool SaveObjectVideoEffects(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool LoadObjectVideoEffects(ProjektInfo* pi, PlayListEntry* ple);
};

// The installed services, else the defaults.
IVideoToolServices& VideoToolServices();
// Null restores the defaults. The caller keeps ownership.
void SetVideoToolServices(IVideoToolServices* services);
