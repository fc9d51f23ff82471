#pragma once
// The chunks of one track of a virtual project (inside LIST "trck", or
// "mtrc" for the master track): the track record "trci", the track's audio
// effect chain and plug-in list (kept as bytes for their owners), the track
// curves "cntr"/"rubb", the objects, the surround record "tsur" and the
// audio assignment "maud".
//
// The track words the track record has no field for (name, volume, levels,
// carried words, equaliser words, surround record, audio assignment) are
// kept beside the track in a TrackFileSettings, released with the project.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/projects/object_file.h"
#include "model/records/opaque_chunk.h"
#include "platform/riff/mmio_file.h"

struct FileVersionRecord;
struct ProjektInfo;
struct SampleInfo;

inline constexpr size_t kTrackRecordSize = 420;
inline constexpr size_t kTrackRecordDeclaredSize = 444;  // created at this size, closed at 420
inline constexpr size_t kTrackCurveHeaderSize = 48;
inline constexpr size_t kTrackCurvePointSize = 32;
inline constexpr size_t kTrackSurroundSize = 636;
inline constexpr size_t kTrackNameField = 40;
inline constexpr uint32_t kTrackWriteNoObjects = 0x04;
inline constexpr uint32_t kTrackWriteNoCurves = 0x20;
// Load flag: each track list is read into one given track, taking only the
// mix bit of its display flags.
inline constexpr uint32_t kLoadIntoGivenTrack = 0x400;

struct TrackFileSettings {
    std::string name;                  // at most 39 bytes in the file
    int32_t volume = 0;                // -32768 .. 32767
    float level1 = 1.0f;
    float level2 = 1.0f;
    std::array<uint32_t, 7> values{};  // the carried words si_Value1 .. si_Value7
    std::array<int32_t, 3> equaliserWords{};  // first word of each band
    uint32_t effectOptions = 0;        // option flags of the track effect set
    std::array<uint8_t, kTrackSurroundSize> surround;
    int32_t audioAssignment = -1;
    std::vector<OpaqueChunk> effectChain;  // LIST "AUFX"
    std::optional<OpaqueChunk> pluginList; // "tdrx"
    // Read but never written: older files' track equalisers and dynamics.
    std::array<std::array<uint8_t, 16>, 3> simpleEq{};
    std::array<uint8_t, 28> echo{};
    std::array<uint8_t, 116> compressor{};

    TrackFileSettings();
    bool operator==(const TrackFileSettings&) const = default;
};

// The surround record's defaults (also what a shorter "tsur" keeps).
std::array<uint8_t, kTrackSurroundSize> DefaultTrackSurround();

// The track's settings in the project (made with the defaults on first use).
TrackFileSettings& GetTrackFileSettings(const ProjektInfo* vip, const SampleInfo* track);

// Writes the track's chunks at the file's position (inside its list). 1 on
// success, 0 at the first failure (text in *error).
int WriteTrackChunks(ProjektInfo* vip, SampleInfo* track, const std::string& fileName, plat::MmioFile& file,
                     uint32_t flags, const ObjectWriteIndex& index, std::string* error = nullptr);

// Whether the chunk's size, as its header claims it, stays inside the parent
// (the file layer cuts a longer one to what is there; a reader that must not
// take a damaged list as whole asks here).
bool ChunkFitsParent(plat::MmioFile& file, const MMCKINFO& chunk, const MMCKINFO& parent);

// Reads the children of one track list into the track. 1, or 0 at the first
// short read or damaged object list (the load then fails as a whole).
int ReadTrackChunks(const std::string& fileName, plat::MmioFile& file, const MMCKINFO& list, SampleInfo* track,
                    ProjektInfo* vip, const ObjectLoadContext& context, uint32_t loadFlags);
