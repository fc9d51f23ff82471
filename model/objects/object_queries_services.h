#pragma once
// What the object queries ask of the subsystems around the model: the
// focused object of the object editing part, the music data test of the audio
// engine, one property of the video engine's media objects, the multicam
// track synchronisation and the track redraw. The application installs its
// implementation at start-up; until then, and in tests, the defaults answer
// as a program without those parts would.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

class IObjectQueryServices {
public:
    virtual ~IObjectQueryServices() = default;

    // The object with the focus in the project, and giving an object the focus.
    virtual PlayListEntry* GetFocusObject(ProjektInfo* /*pi*/) { return nullptr; }
    virtual void SetFocusObject(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    // The music data of the object's media project says the object is
    // audible. Without the audio engine's analysis every audio object is.
    virtual bool HasMusicData(ProjektInfo* /*mediaPi*/, PlayListEntry* /*ple*/) { return true; }
    // The video engine's media object of the project reports property 3328.
    virtual bool MediaHasCoverProperty(ProjektInfo* /*mediaPi*/) { return false; }
    // The arranger's multicam audio check: when linked tracks are found the
    // user is asked for, and given, the track synchronisation; true then.
    virtual bool SynchronizeLinkedTracks(ProjektInfo* /*pi*/) { return false; }
    // Draws the tracks marked for redrawing in every view.
    virtual void DrawInvalidatedTracks(ProjektInfo* /*pi*/) {}
    // The span [start, end) the arranger shows the object over; the default
    // is the object's own start and end (no display extras).
    virtual void GetObjectDisplaySpan(PlayListEntry* ple, int32_t& start, int32_t& end);
    // The transition of the object (with its neighbours) as the transitions
    // subsystem reads it: its length in samples and its class (0, 1, 2, 4 or
    // 5, with the sub-kind for class 5). False when the object has none; the
    // default knows no transitions and says so once in the log.
    virtual bool GetObjectTransition(ProjektInfo* pi, PlayListEntry* ple, int32_t& lengthSamples,
                                     int32_t& transitionClass, int32_t& subKind);
};

// The installed services, or the process-wide defaults.
IObjectQueryServices& ObjectQueryServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectQueryServices(IObjectQueryServices* services);
