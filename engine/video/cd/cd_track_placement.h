#pragma once
// Saved CD tracks in the arrangement: the new wave files are opened as wave
// projects and placed as objects in the shown arrangement, one marker per
// track, from the insertion position on the arrangement's target track.

#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;

struct CdPlacement {
    ProjektInfo* project = nullptr;  // the shown arrangement, or null
    int32_t track = 0;
    int32_t position = 0;            // where the next object goes
    int32_t firstPosition = 0;       // the play cursor goes back here at the end
    bool placed = false;             // an object was inserted
};

// One copied track of a save: its object and marker name and its copied
// length in frames at 44100 Hz.
struct CdPlacedItem {
    std::string name;
    long frames = 0;
};

// The target of a save: the shown project when it is an arrangement, its
// target track and the start of its marked range; when that track holds an
// object there or one second later, the end of the arrangement's content
// (and the play cursor moves there). Without an arrangement: position 0.
CdPlacement BeginCdPlacement();

// A file of one track: opened as a wave project with a general marker at 0
// named `item.name`, inserted over 0 .. min(copied length, its size) at the
// insertion position, which then moves on. Without an arrangement only the
// marker is added (none with program option 0x20). A track copied with no
// frames is left alone.
void PlaceCdTrackFile(CdPlacement& placement, const std::string& file, const CdPlacedItem& item);

// A file of several tracks: a marker at the running start of each item, and
// one object per item over its range.
void PlaceCdTracksFile(CdPlacement& placement, const std::string& file, const std::vector<CdPlacedItem>& items);

// With an arrangement: one undo step, the play cursor back to the first
// insertion position, the whole project shown and redrawn.
void FinishCdPlacement(const CdPlacement& placement);
