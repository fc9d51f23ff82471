#pragma once
// What the transitions ask of the parts of the program above the video
// engine: the arranger's neighbour search and track room (ITransitionArranger,
// filled by the program), and the media, view and transport questions
// (ITransitionServices). The defaults do nothing they could not do: no
// neighbours, no room, no media loaded, no playback started.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// The result of the neighbour search around a cut. `near` is given by the
// caller: an object of the searched track close to the range, where the walk
// of that track starts (null: from the track's first object).
struct TransitionNeighbours {
    PlayListEntry* near = nullptr;
    PlayListEntry* a = nullptr;         // ends within the range
    PlayListEntry* aPartner = nullptr;  // its audio partner on the track below
    int32_t rowA = -1;
    PlayListEntry* b = nullptr;         // starts within the range
    PlayListEntry* bPartner = nullptr;
    int32_t rowB = -1;
};

class ITransitionArranger {
public:
    virtual ~ITransitionArranger() = default;
    // The visual objects on the tracks near `track` that end (A) and start
    // (B) within [from, to], the nearest rows first; false when none pair up.
    virtual bool FindTransitionNeighbours(ProjektInfo* pi, int32_t track, int32_t length, int32_t from,
                                          int32_t to, TransitionNeighbours* out, bool strict) = 0;
    // Moves up to three empty tracks from the end of the project in front of
    // the first blocked row; false when the conditions do not hold.
    virtual bool MakeRoomForTransition(ProjektInfo* pi, const int32_t* blockedRows, int32_t blockedCount,
                                       PlayListEntry* a, int32_t newRowA, PlayListEntry* b, int32_t rowT,
                                       int32_t newRowB) = 0;
};

// The installed arranger; a default that finds nothing and makes no room.
ITransitionArranger& TransitionArranger();
void SetTransitionArranger(ITransitionArranger* arranger);

class ITransitionServices {
public:
    virtual ~ITransitionServices() = default;
    // The transition file loaded as a media project for a transition object
    // of the arrangement `parent`; null when it cannot be loaded (the
    // default: no loader installed).
    virtual ProjektInfo* LoadTransitionMedia(const char* /*path*/, ProjektInfo* /*parent*/) { return nullptr; }
    // Length of an alpha video in samples at the project's rate; -1 unknown.
    virtual int32_t GetVideoFileLength(ProjektInfo* /*pi*/, const char* /*path*/) { return -1; }
    // The active view's grid (mode 1 up, 2 nearest); without a grid the position.
    virtual int32_t SnapToGrid(ProjektInfo* /*pi*/, int32_t position, int /*mode*/) { return position; }
    // The arranger's mouse mode bits in effect (0x4000: an edit that builds no entries).
    virtual bool IsMouseModeActive(uint32_t /*bits*/) { return false; }
    // Redraws after an apply.
    virtual void DrawInvalidatedTracks(ProjektInfo* /*pi*/) {}
    // Starts playback of the marked range; false when there is no transport.
    virtual bool PlayMarkedRange(ProjektInfo* /*pi*/) { return false; }
    // Style wizard hooks: a transition object is about to go, a transition was rendered.
    virtual void BeforeTransitionObjectRemoved(PlayListEntry* /*t*/) {}
    virtual void AfterTransitionApplied(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
};

ITransitionServices& TransitionServices();
void SetTransitionServices(ITransitionServices* services);
